// The multi-file dialogs opened from the files tab of the real window: a run stopped after two
// files, failures that do not end a run, a node without files, the folder check before a download
// into one folder, two origins with one name, a failed download that leaves the old local file,
// names that try to leave the folder, and "Päivitä alkuperä".
#include "FilesWindowFixture.h"
#include "files/FilesTab.h"
#include "files/TdlgDLMulti.h"
#include "files/TdlgULMulti.h"
#include "platform/Folders.h"
#include "protocol/TSiteManager.h"
#include "shell/NodeTabHost.h"
#include "site/EditState.h"
#include "site/SiteWorkspace.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <filesystem>
#include <fstream>

namespace orvex::test {
namespace {

class TransferDialogsTest : public FilesWindowFixture
{
protected:
  void SetUp() override
  {
    FilesWindowFixture::SetUp();
    SignIn("admin");
    node_ = AddNode(RootId(), "fi", "Siirrot", 90, 0);
    OpenStructure();
    prompts_.ClearCalls();
    Select("Siirrot");
    ShowTab("tsFiles");
    files()->RunDialog = [this](QDialog& dialog) { return Drive(dialog); };
    RecordRequests();
  }
  // Plays the user in an open dialog: Before (the settings), "Aloita", "Sulje".
  int Drive(QDialog& dialog)
  {
    dialog.show();
    QApplication::processEvents();
    shownTotal_ = dialog.findChild<QLabel*>("lblInfo")->text();
    auto* transfer = static_cast<MultiTransferDialog*>(&dialog);
    QObject::connect(transfer, &MultiTransferDialog::FileTransferred, [this, &dialog](int count) {
      progressSeen_ = dialog.findChild<QProgressBar*>("ProgressBar1")->isVisible();
      if (count == stopAfter_) dialog.findChild<QPushButton*>("btnStop")->click();
    });
    if (Before) Before(dialog);
    dialog.findChild<QPushButton*>("btnStart")->click();
    summary_ = transfer->Summary();
    dialog.findChild<QPushButton*>("OKBtn")->click();
    return dialog.result();
  }
  // A row of the node straight into the database, and its file on the server.
  void AddFile(const std::string& name, const std::string& folder, const QString& origin,
               const QByteArray& serverBytes)
  {
    site_->Exec("INSERT INTO nodefiles (nf_id, nf_filename, nf_serverpath, nf_originpath, "
                "nf_description) VALUES (" +
                std::to_string(node_) + ", '" + name + "', '" + folder + "', '" +
                origin.toLatin1().toStdString() + "', '')");
    if (serverBytes.isNull()) return;
    std::filesystem::create_directories(site_->Root() + "/" + folder);
    std::ofstream(site_->Root() + "/" + folder + name, std::ios::binary)
        .write(serverBytes.constData(), serverBytes.size());
  }
  // The download dialog into one folder.
  std::function<void(QDialog&)> IntoFolder(const QString& folder, bool updateOrigin = false)
  {
    return [folder, updateOrigin](QDialog& dialog) {
      dialog.findChild<QCheckBox*>("cbAllToSame")->click();
      EXPECT_TRUE(dialog.findChild<QLineEdit*>("edFolderName")->isVisible());
      dialog.findChild<QLineEdit*>("edFolderName")->setText(folder);
      if (updateOrigin) dialog.findChild<QCheckBox*>("cbUpdateOrigin")->click();
    };
  }

  int node_ = 0;
  std::function<void(QDialog&)> Before;
  int stopAfter_ = -1;
  bool progressSeen_ = false;
  QString shownTotal_;
  QString summary_;
};

TEST_F(TransferDialogsTest, UploadRunStoppedAfterTwoFilesAndAFailedFileThatDoesNotEndARun)
{
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
    AddFile(name, "tiedostot/", Local(name, QByteArray("uusi ") + name), "vanha");
  stopAfter_ = 2;
  Trigger("UpLoadMulti");
  EXPECT_EQ(shownTotal_, "Tiedostoja yhteensä 4");
  EXPECT_TRUE(progressSeen_);
  EXPECT_EQ(summary_, "Vienti keskeytetty.\r\nViety 2 tiedostoa.");
  EXPECT_EQ(prompts_.Messages(), QStringList{summary_});
  EXPECT_EQ(ServerFile("tiedostot/a.txt"), "uusi a.txt");
  EXPECT_EQ(ServerFile("tiedostot/b.txt"), "uusi b.txt");
  EXPECT_EQ(ServerFile("tiedostot/c.txt"), "vanha");
  EXPECT_EQ(Requests("action=upload"), 2);

  // A missing origin is reported and the run goes on; the count holds what was sent.
  QFile::remove(local_.filePath("b.txt"));
  stopAfter_ = -1;
  prompts_.ClearCalls();
  Trigger("UpLoadMulti");
  EXPECT_EQ(summary_, "Viety 3 tiedostoa.");
  ASSERT_EQ(prompts_.Messages().size(), 2);
  EXPECT_EQ(prompts_.Messages()[0], "Tietostoa " + local_.filePath("b.txt") +
                                        " ei voitu lähettää palvelimelle.\r\n1: Cannot find the "
                                        "local source file!");
  EXPECT_EQ(ServerFile("tiedostot/d.txt"), "uusi d.txt");
}

TEST_F(TransferDialogsTest, NodeWithoutFilesAndEditedDataOpenNothingOrEndAtOnce)
{
  Trigger("UpLoadMulti");
  EXPECT_EQ(shownTotal_, "Tiedostoja yhteensä 0");
  EXPECT_EQ(summary_, "Viety 0 tiedostoa.");
  Trigger("DownLoadMulti");
  EXPECT_EQ(summary_, "Tuotu 0 tiedostoa.");

  // Unsaved edits: the dialogs do not open.
  prompts_.Answer(QStringList{Local("x.txt", "x")});
  Trigger("FileInsert");
  ASSERT_TRUE(edits().Modified());
  prompts_.ClearCalls();
  summary_.clear();
  Trigger("DownLoadMulti");
  EXPECT_EQ(prompts_.Messages(), QStringList{"Päivitä ensin muuttuneet tiedot."});
  EXPECT_TRUE(summary_.isEmpty());
  edits().NotifyChange(false);
}

TEST_F(TransferDialogsTest, DownloadIntoOneFolderNeedsAnExistingFolder)
{
  AddFile("a.txt", "tiedostot/", "C:\\Omat\\a.txt", "a");
  for (const QString& folder : {QString(), local_.filePath("puuttuu")}) {
    Before = IntoFolder(folder);
    prompts_.ClearCalls();
    requests_.clear();
    Trigger("DownLoadMulti");
    EXPECT_EQ(prompts_.Messages(), QStringList{"Kansion nimi puuttuu tai on virheellinen."})
        << folder.toStdString();
    EXPECT_EQ(Requests("action=download"), 0);
    EXPECT_EQ(Requests("nodefiles WHERE nf_id") + Requests("action=select"), 1) << "only the count";
  }
}

TEST_F(TransferDialogsTest, OneFolderGetsDistinctNamesAndUpdatedOrigins)
{
  // Two origins with one name, from another workstation; a name that tries to climb out.
  AddFile("kuva.png", "images/", "C:\\kesa\\kuva.png", "kesakuva");
  AddFile("kuva2.png", "images/", "C:\\talvi\\kuva.png", "talvikuva");
  AddFile("pako.txt", "tiedostot/", "C:\\x\\..\\..\\pako.txt", "pako");
  const QString folder = local_.filePath("tuodut");
  QDir().mkpath(folder);
  Before = IntoFolder(folder, true);
  Trigger("DownLoadMulti");
  EXPECT_TRUE(summary_.startsWith("Tuotu 3 tiedostoa.")) << summary_.toStdString();
  const QString first = folder + "/kuva.png";
  const QString second = folder + "/kuva (2).png";
  EXPECT_TRUE(summary_.contains(second)) << summary_.toStdString();
  EXPECT_EQ(Read(first), "kesakuva");
  EXPECT_EQ(Read(second), "talvikuva");
  EXPECT_EQ(Read(folder + "/pako.txt"), "pako");
  EXPECT_EQ(QDir(local_.path()).entryList(QDir::Files), QStringList());
  EXPECT_EQ(Db("SELECT nf_originpath FROM nodefiles WHERE nf_filename='kuva2.png'"),
            second.toStdString());
  EXPECT_EQ(Db("SELECT nf_originpath FROM nodefiles WHERE nf_filename='kuva.png'"),
            first.toStdString());
}

TEST_F(TransferDialogsTest, FailedDownloadLeavesTheOldFileAndUnusableOriginsAreAskedFor)
{
  // Back to the origins: one whose server file is gone (its old local copy stays as it was), one
  // from another system and one whose name part is "..", both asked for with the save dialog.
  const QString kept = Local("omat/vanha.txt", "vanha sisältö");
  AddFile("poissa.txt", "tiedostot/", kept, QByteArray());
  AddFile("toinen.txt", "tiedostot/", "C:\\Omat tiedostot\\toinen.txt", "toinen");
  AddFile("ylos.txt", "tiedostot/", local_.filePath("omat/.."), "ylos");
  const QString chosen = local_.filePath("valittu.txt");
  prompts_.Answer(chosen);    // toinen.txt
  prompts_.Answer(QString()); // ylos.txt: cancelled, the run ends
  Trigger("DownLoadMulti");
  EXPECT_EQ(Read(kept), "vanha sisältö");
  EXPECT_EQ(Read(chosen), "toinen");
  EXPECT_EQ(summary_, "Tuonti keskeytetty.\r\nTuotu 1 tiedostoa.");
  const QStringList messages = prompts_.Messages();
  ASSERT_EQ(messages.size(), 4);
  EXPECT_TRUE(messages[0].startsWith("Tietostoa " + kept + " ei voitu tuoda palvelimelta.\r\n"));
  EXPECT_EQ(messages[1], "Tiedostonimeä ei saatu selville. Valitse kansio ja anna nimi.");
  EXPECT_EQ(messages[2], "Tiedostonimeä ei saatu selville. Valitse kansio ja anna nimi.");
  EXPECT_EQ(QDir(local_.filePath("omat")).entryList(QDir::Files | QDir::Hidden),
            QStringList{"vanha.txt"});
}

} // namespace
} // namespace orvex::test
