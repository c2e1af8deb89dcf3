// The files tab through the real main window against a real site server: listing and filters,
// adding a file (upload byte-equal, the sanitized name, the same-name refusal that sends nothing),
// the batch with its folder check and description template, download byte-equal, removal and its
// failures, a failed upload that writes no row and keeps the edits, the file information, and
// external editing with a scripted desktop program.
#include "files/FilesTab.h"
#include "FilesWindowFixture.h"
#include "app/FolderComboBox.h"
#include "images/TSiteImage.h"
#include "platform/Folders.h"
#include "protocol/TSiteManager.h"
#include "shell/NodeTabHost.h"
#include "site/EditState.h"
#include "site/Session.h"
#include "site/SiteWorkspace.h"
#include "site/TNode.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

namespace orvex::test {

class FilesTabTest : public FilesWindowFixture
{
protected:
  // Signs in as admin, selects the node and shows the files tab; requests are recorded from here.
  void OpenFiles(const QString& node)
  {
    OpenAs("admin");
    Select(node);
    ShowTab("tsFiles");
    RecordRequests();
  }
  template <class T> T* Control(const char* name)
  {
    auto* found = files()->findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  QStringList Entries()
  {
    QStringList names;
    auto* list = Control<QTreeWidget>("lbFiles");
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      names << list->topLevelItem(i)->text(0);
    return names;
  }
  QString Current()
  {
    QTreeWidgetItem* item = Control<QTreeWidget>("lbFiles")->currentItem();
    return item ? item->text(0) : QString();
  }
  static QByteArray Bytes(int size, char seed)
  {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
      bytes[i] = static_cast<char>(seed + i * 7 + i / 251);
    return bytes;
  }
  // "Uusi tiedosto" with one chosen file into the folder.
  void NewFile(const QString& path, const std::string& folder)
  {
    prompts_.Answer(QStringList{path});
    Trigger("FileInsert");
    Control<FolderComboBox>("cbServerPath")->SelectFolder(folder);
  }
};

namespace {

TEST_F(FilesTabTest, ListsTheNodesFilesFiltersAllFilesAndPreviewsAPicture)
{
  OpenFiles("Historia");
  EXPECT_EQ(Entries(),
            (QStringList{"arkisto.tif", "toimitalo.jpeg", "valokuva.jpg", "vanha-toimisto.jpe"}));
  EXPECT_EQ(Current(), "arkisto.tif");
  EXPECT_EQ(files()->EntryMode(), 2);
  EXPECT_TRUE(Control<QGroupBox>("gbFiles")->isVisibleTo(files()));
  EXPECT_EQ(Control<QLineEdit>("edDescription")->text(), "Arkiston kansio");
  EXPECT_EQ(Control<QLineEdit>("edOriginPath")->text(), "C:\\Omat tiedostot\\arkisto.tif");
  EXPECT_FALSE(Control<QLineEdit>("edFilename")->isEnabled());
  EXPECT_EQ(Control<FolderComboBox>("cbServerPath")->Folder(), "images/");

  // The folder selectors: the public folders on lime green, the closed ones on the tooltip colour.
  auto* folders = Control<FolderComboBox>("cbServerPath");
  const int publicCount = session().PublicFolderCount;
  ASSERT_GT(publicCount, 0);
  ASSERT_GT(folders->count(), publicCount);
  EXPECT_EQ(folders->EntryColour(0), QColor(0, 255, 0));
  EXPECT_TRUE(folders->itemText(publicCount).startsWith("WEB-INF/files/"));
  EXPECT_NE(folders->EntryColour(publicCount), QColor(0, 255, 0));

  // The preview of the selected entry, fitted into the box of 200.
  Control<QTreeWidget>("lbFiles")->setCurrentItem(
      Control<QTreeWidget>("lbFiles")->findItems("toimitalo.jpeg", Qt::MatchExactly)[0]);
  Control<QCheckBox>("cbPreview")->click();
  EXPECT_FALSE(files()->Preview()->ShowsPlaceholder());
  EXPECT_EQ(files()->Preview()->maximumSize(), QSize(200, 150));
  Control<QCheckBox>("cbPreview")->click();
  EXPECT_TRUE(files()->Preview()->isHidden());

  // All-files mode: the buttons that change files are off, the filters on.
  Trigger("ShowAllFiles");
  EXPECT_FALSE(files()->findChild<QAction*>("FileInsert")->isEnabled());
  EXPECT_FALSE(files()->findChild<QAction*>("FileDel")->isEnabled());
  EXPECT_TRUE(Entries().contains("hinnasto.txt"));
  EXPECT_TRUE(Control<QLabel>("stKohta")->isVisibleTo(files()));
  auto* paths = Control<FolderComboBox>("cbFilePaths");
  paths->setCurrentIndex(paths->findText("WEB-INF/files/hinnasto/"));
  emit paths->activated(paths->currentIndex());
  EXPECT_EQ(Entries(), (QStringList{"hinnasto.txt", "hinnasto.txt", "hintalaskelma.csv"}));
  auto* extension = Control<QComboBox>("cbExtension");
  extension->setEditText(".csv");
  emit extension->activated(0);
  EXPECT_EQ(Entries(), (QStringList{"hintalaskelma.csv"}));
  extension->setEditText(".*");
  emit extension->activated(0);
  EXPECT_EQ(Entries().size(), 3);
  paths->setCurrentIndex(0); // the blank entry: every folder
  extension->setEditText(".png");
  emit extension->activated(0);
  EXPECT_TRUE(Entries().contains("kartta.png"));
  EXPECT_TRUE(Entries().contains("logo.png"));
  EXPECT_FALSE(Entries().contains("hinnasto.txt"));

  // Back to the node.
  Trigger("ShowAllFiles");
  EXPECT_EQ(Entries().size(), 4);
  EXPECT_TRUE(files()->findChild<QAction*>("FileInsert")->isEnabled());
  EXPECT_EQ(prompts_.Messages(), QStringList());
}

TEST_F(FilesTabTest, NewFileIsUploadedByteEqualUnderItsSanitizedNameAndDownloadedBack)
{
  OpenFiles("Sivukartta");
  EXPECT_EQ(Entries(), QStringList());
  const QByteArray bytes = Bytes(70000, 3);
  const QString path = Local(QStringLiteral("kuva ä.jpg"), bytes);
  NewFile(path, "images/");
  EXPECT_EQ(prompts_.Messages(),
            QStringList{"Tiedoston nimessä epäkelpoja merkkejä.\r\nMerkit korvattu merkillä x."});
  EXPECT_EQ(Control<QLineEdit>("edFilename")->text(), "kuvaxx.jpg");
  EXPECT_EQ(Control<QLineEdit>("edOriginPath")->text(), path);
  EXPECT_EQ(files()->EntryMode(), 1);
  Control<QLineEdit>("edDescription")->setText("Uusi kuva");
  emit Control<QLineEdit>("edDescription")->textEdited("Uusi kuva");
  EXPECT_TRUE(edits().Modified());

  Trigger("FileOk");
  EXPECT_EQ(ServerFile("images/kuvaxx.jpg"), bytes);
  const int node = IdOf("Sivukartta");
  EXPECT_EQ(Db("SELECT nf_description || '|' || nf_serverpath || '|' || nf_originpath FROM "
               "nodefiles WHERE nf_id=" +
               std::to_string(node)),
            "Uusi kuva|images/|" + path.toLatin1().toStdString());
  EXPECT_EQ(Entries(), QStringList{"kuvaxx.jpg"});
  EXPECT_EQ(Current(), "kuvaxx.jpg");
  EXPECT_EQ(files()->EntryMode(), 2);
  EXPECT_FALSE(edits().Modified());
  EXPECT_EQ(window_->StatusText(0), "Tiedosto lähetetty palvelimelle.");

  // "Tuo tiedosto" to a path the user chooses.
  const QString target = local_.filePath("takaisin.jpg");
  prompts_.Answer(target);
  Trigger("FileUpLoad");
  EXPECT_EQ(Read(target), bytes);
  EXPECT_EQ(window_->StatusText(0), "Tiedosto tuotu palvelimelta.");

  // The same name again on the node is refused before anything is sent.
  prompts_.ClearCalls();
  NewFile(Local("toinen.jpg", "other"), "images/");
  Control<QLineEdit>("edFilename")->setText("kuvaxx.jpg");
  requests_.clear();
  Trigger("FileOk");
  EXPECT_EQ(prompts_.Messages(),
            QStringList{"Samanniminen tiedosto (kuvaxx.jpg) on jo kohdassa.\r\nMuuta tiedoston "
                        "nimeä tai päivitä komennolla Vie tiedosto palvelimelle."});
  EXPECT_EQ(Requests("action=upload"), 0);
  EXPECT_EQ(Requests("action=executeupdate"), 0);
  EXPECT_EQ(ServerFile("images/kuvaxx.jpg"), bytes);
  EXPECT_EQ(files()->EntryMode(), 1);
}

TEST_F(FilesTabTest, FailedUploadWritesNoRowAndKeepsTheEditsOnEveryRoad)
{
  OpenFiles("Sivukartta");
  const int node = IdOf("Sivukartta");
  const QString path = Local("raportti.txt", "raportti");
  NewFile(path, "tiedostot/");
  // The local file disappears before the save: nothing is on the server, so no row is written.
  QFile::remove(path);
  Trigger("FileOk");
  EXPECT_EQ(prompts_.Messages(),
            QStringList{"Tietostoa ei voitu lähettää palvelimelle.\r\n1: Cannot find the local "
                        "source file!"});
  EXPECT_EQ(Db("SELECT COUNT(*) FROM nodefiles WHERE nf_id=" + std::to_string(node)), "0");
  EXPECT_EQ(files()->EntryMode(), 1);

  // The server is down while the guard saves on the way to another node: the user stays.
  Local("raportti.txt", "raportti");
  Control<QLineEdit>("edDescription")->setText("Vuosiraportti");
  emit Control<QLineEdit>("edDescription")->textEdited("Vuosiraportti");
  BreakServer();
  prompts_.ClearCalls();
  Select("Historia");
  EXPECT_EQ(window_->SelectedNode()->Id, node);
  EXPECT_TRUE(edits().Modified());
  EXPECT_EQ(Control<QLineEdit>("edDescription")->text(), "Vuosiraportti");
  EXPECT_EQ(Control<QLineEdit>("edFilename")->text(), "raportti.txt");
  ASSERT_FALSE(prompts_.Messages().isEmpty());
  EXPECT_TRUE(prompts_.Messages()[0].startsWith("Tietostoa ei voitu lähettää palvelimelle."));
  MendServer();
  EXPECT_EQ(Db("SELECT COUNT(*) FROM nodefiles WHERE nf_id=" + std::to_string(node)), "0");

  // Back up: the guard's save goes through, then the move.
  prompts_.ClearCalls();
  Select("Historia");
  EXPECT_EQ(window_->SelectedNode()->Id, IdOf("Historia"));
  EXPECT_EQ(Db("SELECT nf_description FROM nodefiles WHERE nf_id=" + std::to_string(node)),
            "Vuosiraportti");
  EXPECT_EQ(ServerFile("tiedostot/raportti.txt"), "raportti");
}

TEST_F(FilesTabTest, BatchNeedsAFolderAndTakesTheDescriptionTemplate)
{
  OpenFiles("Sivukartta");
  const QString a = Local("talo.jpg", Bytes(3000, 1));
  const QString b = Local("kartta 2.png", Bytes(2000, 2));
  const QString c = Local("ohita.txt", "ohita");
  // A chooser without a folder refuses a batch before anything is sent.
  prompts_.Answer(QStringList{a});
  Trigger("FileInsert"); // one file: afterwards no folder is selected (none saved yet)
  EXPECT_EQ(Control<FolderComboBox>("cbServerPath")->currentIndex(), -1);
  requests_.clear();
  prompts_.Answer(QStringList{a, b});
  Control<QToolButton>("sbSelectFile")->click();
  EXPECT_EQ(prompts_.Messages().last(),
            "Koska olet valinnut useita tiedostoja, on sinun ensin valittava kansio, johon "
            "tiedostot siirretään.");
  EXPECT_TRUE(requests_.empty());

  // With a folder: confirmed, the template, one file declined.
  Control<FolderComboBox>("cbServerPath")->SelectFolder("tiedostot/");
  prompts_.ClearCalls();
  prompts_.Answer(QStringList{a, b, c});
  prompts_.Answer(true);
  prompts_.Answer(QStringLiteral("Kuva: [nimi]"));
  prompts_.Answer(true);
  prompts_.Answer(true);
  prompts_.Answer(false);
  Control<QToolButton>("sbSelectFile")->click();
  ASSERT_GE(prompts_.Calls().size(), 3u);
  EXPECT_EQ(prompts_.Calls()[1].Text, "Viedäänkö 3 tiedostoa palvelimelle kansioon tiedostot/?");
  EXPECT_EQ(prompts_.Calls()[2].Title, "Kuvaus");
  EXPECT_EQ(prompts_.Calls()[2].Text,
            "Anna mahdollinen kuvaus.\r\n[nimi] korvautuu tiedoston nimellä : ");
  const std::string node = std::to_string(IdOf("Sivukartta"));
  EXPECT_EQ(Db("SELECT nf_description FROM nodefiles WHERE nf_id=" + node +
               " AND nf_filename='talo.jpg'"),
            "Kuva: talo");
  EXPECT_EQ(Db("SELECT nf_description || '|' || nf_serverpath FROM nodefiles WHERE nf_id=" + node +
               " AND nf_filename='karttax2.png'"),
            "Kuva: kartta 2|tiedostot/");
  EXPECT_EQ(Db("SELECT COUNT(*) FROM nodefiles WHERE nf_id=" + node), "2");
  EXPECT_EQ(ServerFile("tiedostot/talo.jpg"), Bytes(3000, 1));
  EXPECT_EQ(ServerFile("tiedostot/karttax2.png"), Bytes(2000, 2));
  EXPECT_EQ(Entries(), (QStringList{"talo.jpg", "karttax2.png"}));
  EXPECT_FALSE(edits().Modified());
  EXPECT_EQ(files()->LastFolderIndex(),
            Control<FolderComboBox>("cbServerPath")->findText("tiedostot/"));
}

TEST_F(FilesTabTest, RemovalKeepsTheEntryWhenTheServerOrTheStatementRefuses)
{
  OpenFiles("Lomakkeet");
  const std::string node = std::to_string(IdOf("Lomakkeet"));
  ASSERT_EQ(Entries(), (QStringList{"hintalaskelma.csv", "ryhmakuva.jpg", "tilauslomake.rtf"}));
  // The server's file is gone: its deletion fails, so the row and the entry stay.
  std::filesystem::remove(site_->Root() + "/WEB-INF/files/hinnasto/hintalaskelma.csv");
  prompts_.ClearCalls();
  prompts_.Answer(static_cast<int>(Prompts::AnswerYes));
  Trigger("FileDel");
  EXPECT_EQ(prompts_.Calls()[0].Text, "Poistetaanko tiedosto hintalaskelma.csv?.");
  EXPECT_EQ(prompts_.Calls()[0].Buttons, Prompts::Ok | Prompts::No);
  ASSERT_EQ(prompts_.Messages().size(), 1);
  EXPECT_TRUE(prompts_.Messages()[0].startsWith(
      "Peruutus tai poisto ei onnistunut.\r\n2: Tiedostoa ei ole"));
  EXPECT_EQ(Entries().size(), 3);
  EXPECT_EQ(Db("SELECT COUNT(*) FROM nodefiles WHERE nf_id=" + node), "3");

  // The DELETE statement fails: the entry stays while its row does.
  site_->Exec("CREATE TRIGGER keep BEFORE DELETE ON nodefiles BEGIN SELECT RAISE(ABORT, "
              "'lukittu'); END");
  Control<QTreeWidget>("lbFiles")->setCurrentItem(Control<QTreeWidget>("lbFiles")->topLevelItem(1));
  prompts_.ClearCalls();
  prompts_.Answer(static_cast<int>(Prompts::AnswerYes));
  Trigger("FileDel");
  ASSERT_EQ(prompts_.Messages().size(), 1);
  EXPECT_TRUE(prompts_.Messages()[0].contains("lukittu"));
  EXPECT_EQ(Entries().size(), 3);

  // "&Ei" removes nothing; a removal that goes through selects the entry now at its place.
  site_->Exec("DROP TRIGGER keep");
  prompts_.ClearCalls();
  prompts_.Answer(static_cast<int>(Prompts::AnswerNo));
  Trigger("FileDel");
  EXPECT_EQ(Entries().size(), 3);
  std::ofstream(site_->Root() + "/WEB-INF/files/asiakkaat/ryhmakuva.jpg") << "x";
  prompts_.Answer(static_cast<int>(Prompts::AnswerYes));
  Trigger("FileDel");
  EXPECT_EQ(Entries(), (QStringList{"hintalaskelma.csv", "tilauslomake.rtf"}));
  EXPECT_EQ(Current(), "tilauslomake.rtf");
  EXPECT_EQ(Control<QLineEdit>("edFilename")->text(), "tilauslomake.rtf");
  EXPECT_FALSE(std::filesystem::exists(site_->Root() + "/WEB-INF/files/asiakkaat/ryhmakuva.jpg"));
  EXPECT_EQ(Db("SELECT COUNT(*) FROM nodefiles WHERE nf_filename='ryhmakuva.jpg'"), "0");
}

TEST_F(FilesTabTest, FileInformationUsesBytesBelowOneKilobyteOnBothSides)
{
  OpenFiles("Sivukartta");
  struct Case
  {
    int Size;
    const char* Shown;
  };
  for (const Case& c : {Case{512, "512 tavua"}, Case{5000, "5 kt"}}) {
    const QString name = QStringLiteral("koko%1.bin").arg(c.Size);
    NewFile(Local(name, Bytes(c.Size, 5)), "tiedostot/");
    Trigger("FileOk");
    // The server records size and stored name for a row that names the upload: "Vie tiedosto"
    // again now that the row is there.
    Trigger("FileMove");
    if (Control<QCheckBox>("cbFileInfo")->isChecked()) Control<QCheckBox>("cbFileInfo")->click();
    Control<QCheckBox>("cbFileInfo")->click();
    EXPECT_TRUE(Control<QGroupBox>("gbSize")->isVisibleTo(files()));
    EXPECT_EQ(Control<QLabel>("lblLocalSize")->text(), c.Shown) << c.Size;
    EXPECT_EQ(Control<QLabel>("lblServerSize")->text(), c.Shown) << c.Size;
    EXPECT_EQ(Control<QLabel>("lblSpeed1")->text(), "56 kb/s");
    EXPECT_EQ(Control<QLabel>("lblTime1")->text(),
              "~ 0 min " + QString::number(c.Size == 512 ? 0 : 1) + " sek");
    EXPECT_EQ(Control<QLabel>("lblInternalName")->text(), "tiedostot/" + name);
    EXPECT_FALSE(Control<QLabel>("lblServerDate")->text().isEmpty());
    EXPECT_NE(Control<QLabel>("lblLocalDate")->text(), "-");
  }
  // A demo file from another workstation: no local file.
  Select("Historia");
  EXPECT_EQ(Control<QLabel>("lblLocalSize")->text(), "-");
  EXPECT_EQ(Control<QLabel>("lblLocalDate")->text(), "-");
  EXPECT_EQ(Control<QLabel>("lblServerDate")->text(), "2004-03-15 10:30:00");
  EXPECT_EQ(prompts_.Messages(), QStringList());
}

TEST_F(FilesTabTest, AllFilesModeSavesIntoTheRowOfTheEntryShown)
{
  OpenFiles("Sivukartta");
  Trigger("ShowAllFiles");
  auto* list = Control<QTreeWidget>("lbFiles");
  list->setCurrentItem(list->findItems("hintalaskelma.csv", Qt::MatchExactly)[0]);
  EXPECT_EQ(Control<QLabel>("stKohta")->text(), "Lomakkeet");
  Control<QLineEdit>("edDescription")->setText("Uusi pohja");
  emit Control<QLineEdit>("edDescription")->textEdited("Uusi pohja");
  // The pending save (Ctrl+S): the entry belongs to Lomakkeet, not to the selected node.
  EXPECT_TRUE(edits().PendingSave());
  EXPECT_EQ(Db("SELECT nf_description FROM nodefiles WHERE nf_filename='hintalaskelma.csv'"),
            "Uusi pohja");
  // Its origin is another workstation's path: the upload before the update is reported.
  EXPECT_EQ(prompts_.Messages().size(), 1);
}

// A desktop of its own whose program for text files either appends a line to the file or leaves
// it as it is, and returns at once (the edit notice is confirmed as soon as it shows).
class ExternalEditTest : public FilesTabTest
{
protected:
  void SetUp() override
  {
    FilesTabTest::SetUp();
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
        << "xdg-mime is missing: install the package xdg-utils (scripts/install-deps test)";
    const QString data = desktop_.filePath("data");
    const QString config = desktop_.filePath("config");
    QDir().mkpath(data + "/applications");
    QDir().mkpath(config);
    QDir().mkpath(desktop_.filePath("share"));
    QDir().mkpath(desktop_.filePath("home"));
    QFile::link(QStringLiteral("/usr/share/mime"), desktop_.filePath("share/mime"));
    const QString program = desktop_.filePath("editor.sh");
    Write(program, "#!/bin/sh\nif [ \"$ORVEX_TEST_EDIT\" = 1 ]; then echo muokattu >> \"$1\"; fi\n"
                   "echo \"$1\" > \"$ORVEX_TEST_OUT/args\"\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Write(data + "/applications/orvex-test-editor.desktop",
          "[Desktop Entry]\nType=Application\nName=Editor\nExec=" + program.toUtf8() +
              " %f\nMimeType=text/plain;\n");
    Write(config + "/mimeapps.list",
          "[Default Applications]\ntext/plain=orvex-test-editor.desktop\n");
    for (const auto& [name, value] : {std::pair{"XDG_DATA_HOME", data},
                                      {"XDG_CONFIG_HOME", config},
                                      {"XDG_DATA_DIRS", desktop_.filePath("share")},
                                      {"XDG_CONFIG_DIRS", desktop_.filePath("none")},
                                      {"XDG_CURRENT_DESKTOP", QString()},
                                      {"HOME", desktop_.filePath("home")},
                                      {"ORVEX_TEST_OUT", desktop_.path()}}) {
      saved_.emplace_back(name, qgetenv(name));
      qputenv(name, value.toUtf8());
    }
    QObject::connect(&watch_, &QTimer::timeout, [this] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmEditNotice" && w->isVisible()) {
          windowEnabledWhileEditing_ = window_->isEnabled();
          // The window's seam tells whoever shows it that an edit is under way.
          editRunningSeen_ = window_->ExternalEditRunning && window_->ExternalEditRunning();
          infoShown_ = Control<QLabel>("lblEditInfo")->isVisibleTo(files());
          w->findChild<QPushButton*>("btnEditDone")->click();
        }
    });
    watch_.start(20);
  }
  void TearDown() override
  {
    watch_.stop();
    for (const auto& [name, value] : saved_)
      qputenv(name, value);
    FilesTabTest::TearDown();
  }
  static void Write(const QString& path, const QByteArray& text)
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  QTemporaryDir desktop_;
  QTimer watch_;
  std::vector<std::pair<const char*, QByteArray>> saved_;
  bool windowEnabledWhileEditing_ = true;
  bool editRunningSeen_ = false;
  bool infoShown_ = false;
};

TEST_F(ExternalEditTest, ChangedFileIsUploadedAndAnUnchangedOneIsNot)
{
  OpenFiles("Hinnasto");
  ASSERT_EQ(Entries(), QStringList{"hinnasto.txt"});
  // The program leaves the file as it is: nothing is asked or sent after it.
  qputenv("ORVEX_TEST_EDIT", "0");
  prompts_.Answer(true);
  requests_.clear();
  Control<QToolButton>("btnEdit")->click();
  EXPECT_EQ(prompts_.Calls()[0].Text, "Avataanko tiedosto hinnasto.txt?");
  EXPECT_EQ(Requests("action=download"), 1);
  EXPECT_EQ(Requests("action=upload"), 0);
  EXPECT_FALSE(windowEnabledWhileEditing_);
  EXPECT_TRUE(editRunningSeen_);
  EXPECT_FALSE(window_->ExternalEditRunning());
  EXPECT_TRUE(infoShown_);
  EXPECT_TRUE(window_->isEnabled());
  EXPECT_FALSE(files()->ExternalEditActive());
  const QString copy = QString::fromStdString(Folders::TempFolder()) + "hinnasto.txt";
  EXPECT_EQ(Read(desktop_.filePath("args")).trimmed(), copy.toUtf8());
  EXPECT_FALSE(QFile::exists(copy)) << "the local copy is removed";
  EXPECT_EQ(prompts_.Messages(), QStringList());

  // Changed: asked, uploaded.
  const QByteArray original = ServerFile("WEB-INF/files/hinnasto/hinnasto.txt");
  qputenv("ORVEX_TEST_EDIT", "1");
  prompts_.ClearCalls();
  prompts_.Answer(true);
  prompts_.Answer(true);
  windowEnabledWhileEditing_ = true;
  Control<QToolButton>("btnEdit")->click();
  ASSERT_EQ(prompts_.Calls().size(), 2u);
  EXPECT_EQ(prompts_.Calls()[1].Text,
            "Tiedosto hinnasto.txt muuttunut. Päivitetäänkö se palvelimelle?");
  EXPECT_EQ(ServerFile("WEB-INF/files/hinnasto/hinnasto.txt"), original + "muokattu\n");
  EXPECT_FALSE(QFile::exists(copy));
}

TEST_F(ExternalEditTest, FailedUploadAfterAnEditIsReportedAndTheEditedCopyKept)
{
  OpenFiles("Hinnasto");
  const QByteArray original = ServerFile("WEB-INF/files/hinnasto/hinnasto.txt");
  // The edit happens while the server goes down.
  files()->OpenAndWait = [this](const QString& file) {
    QFile copy(file);
    EXPECT_TRUE(copy.open(QIODevice::Append));
    copy.write("tärkeä muutos\n");
    copy.close();
    BreakServer();
    return true;
  };
  prompts_.Answer(true);
  prompts_.Answer(true);
  Control<QToolButton>("btnEdit")->click();
  MendServer();
  ASSERT_EQ(prompts_.Messages().size(), 1);
  const QString message = prompts_.Messages()[0];
  EXPECT_TRUE(message.startsWith("Virhe: Tietostoa ei voitu lähettää palvelimelle.\r\n"))
      << message.toStdString();
  const QString marker = QStringLiteral("Muokattu tiedosto on tallessa: ");
  ASSERT_TRUE(message.contains(marker)) << message.toStdString();
  const QString kept = message.mid(message.indexOf(marker) + marker.size());
  EXPECT_TRUE(kept.startsWith(desktop_.filePath("home"))) << kept.toStdString();
  EXPECT_EQ(Read(kept), original + QByteArray("tärkeä muutos\n"));
  EXPECT_EQ(ServerFile("WEB-INF/files/hinnasto/hinnasto.txt"), original);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Folders::TempFolder()) + "hinnasto.txt"));
}

} // namespace
} // namespace orvex::test
