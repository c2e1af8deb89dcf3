// The content tab's link, image, trim and fragment commands in the real main window against the
// real site server: their dialogs are driven as a user would (fields, lists, the copy of the
// structure tree, the buttons), and the markup they write is read back from the source editor. The
// visual view's side goes through a recording stand-in for the visual editor.

#include "site/ContentCommands.h"
#include "MainWindowFixture.h"
#include "editors/NodeFilesList.h"
#include "editors/SiteTreeCopy.h"
#include "editors/SourceEditorPanel.h"
#include "editors/THTMLImage.h"
#include "editors/THTMLLink.h"
#include "editors/TTrimDlg.h"
#include "editors/TdlgAddImg.h"
#include "editors/TdlgAddLink.h"
#include "editors/TdlgHTMLFrag.h"
#include "editors/VisualEditing.h"
#include "images/TSiteImage.h"
#include "platform/Folders.h"
#include "site/ContentTab.h"
#include "site/EditState.h"
#include "site/Session.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
  *out << '"' << text.toStdString() << '"';
}

namespace orvex::test {
namespace {

// The visual view as the commands see it: answers from the test, calls recorded.
class RecordingVisual : public VisualEditing
{
public:
  bool Shown() const override { return true; }
  bool GetLink(THTMLLink& out) override
  {
    out = link;
    return true;
  }
  void InsertLink(const THTMLLink& in) override { calls << "InsertLink " + Link(in); }
  bool GetImage(THTMLImage& out) override
  {
    out = image;
    return !image.Src.isEmpty();
  }
  void InsertImage(const THTMLImage& in) override
  {
    calls << "InsertImage " + in.Src + "|" + in.Alt + "|" + in.Width + "|" + in.Height + "|" +
                 in.Border + "|" + in.Align;
  }
  void InsertHTML(const QString& markup) override { calls << "InsertHTML " + markup; }
  std::optional<QString> GetBodyHTML() override { return body; }
  void SetBodyHTML(const QString& markup) override { calls << "SetBodyHTML " + markup; }

  static QString Link(const THTMLLink& in) { return in.Href + "|" + in.Target + "|" + in.Text; }

  THTMLLink link;
  THTMLImage image;
  std::optional<QString> body = QString();
  QStringList calls;
};

class ContentCommandsTest : public MainWindowFixture
{
protected:
  void SetUp() override
  {
    MainWindowFixture::SetUp();
    window_->RunDialog = [this](QDialog& dialog) {
      if (!dynamic_cast<TdlgAddLink*>(&dialog) && !dynamic_cast<TdlgAddImg*>(&dialog) &&
          !dynamic_cast<TTrimDlg*>(&dialog) && !dynamic_cast<TdlgHTMLFrag*>(&dialog))
        return Drive(dialog);
      shown_.push_back(&dialog);
      if (!play_) {
        ADD_FAILURE() << "no user for " << dialog.metaObject()->className();
        return int(QDialog::Rejected);
      }
      const auto play = std::move(play_);
      play_ = nullptr;
      return play(dialog);
    };
  }

  // Opens the structure as the administrator, selects node and shows the content tab.
  void Open(const QString& node = QStringLiteral("Historia"))
  {
    OpenAs("admin");
    Select(node);
    ShowTab("tsContent");
  }
  void Trigger(const char* action)
  {
    auto* found = content()->findChild<QAction*>(QLatin1String(action));
    ASSERT_NE(found, nullptr) << action;
    found->trigger();
  }
  // The next dialog is played by play, which answers as the dialog's exec() would.
  void Play(std::function<int(QDialog&)> play) { play_ = std::move(play); }
  // Clicks the dialog's button and answers its result.
  static int Click(QDialog& dialog, const char* button)
  {
    dialog.findChild<QPushButton*>(QLatin1String(button))->click();
    return dialog.result();
  }
  template <class T> static T* In(QDialog& dialog, const char* name)
  {
    auto* found = dialog.findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // The editor's whole text (LF line breaks) with the selection from..to.
  void EditorText(const QString& text, int from, int to)
  {
    content()->Editor()->SetText(text);
    QPlainTextEdit* editor = content()->Editor()->Editor();
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
  }
  QString Text() { return content()->Editor()->Text(); }
  ContentCommands* commands()
  {
    return content()->findChild<ContentCommands*>(QStringLiteral("ContentCommands"));
  }
  // Makes the item of node name the current one in a copy of the structure tree.
  static void Choose(SiteTreeCopy* tree, const QString& name)
  {
    const auto found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty()) << name.toStdString();
    tree->setCurrentItem(found.first());
  }
  // The captions of lvFiles' rows, column by column.
  static QStringList Rows(QDialog& dialog, int column = 1)
  {
    QStringList rows;
    auto* list = In<NodeFilesList>(dialog, "lvFiles");
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      rows << list->topLevelItem(i)->text(column);
    return rows;
  }
  static void ClickRow(QDialog& dialog, const QString& file)
  {
    auto* list = In<NodeFilesList>(dialog, "lvFiles");
    const auto found = list->findItems(file, Qt::MatchExactly, 1);
    ASSERT_FALSE(found.isEmpty()) << file.toStdString();
    list->setCurrentItem(found.first());
  }
  static void ChooseEntry(QComboBox* box, const QString& text)
  {
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
  }
  std::string Count(const std::string& where)
  {
    return Db("SELECT COUNT(*) FROM nodefiles" + where);
  }

  std::function<int(QDialog&)> play_;
  std::vector<QDialog*> shown_;
};

TEST_F(ContentCommandsTest, LinkWrapsTheSelectionInTheSourceView)
{
  Open();
  struct Case
  {
    QString text;
    int from, to;
    QString href;
    QString target; // an entry of cbTarget, or typed text
    QString result;
  };
  const Case cases[] = {
      {"Katso site ja muuta", 6, 11, "x.html", "Uuteen ikkunaan",
       "Katso <a href=\"x.html\" target=\"_blank\">site</a> ja muuta"},
      {"Katso site", 6, 10, "x.html", " ", "Katso <a href=\"x.html\" target=\"\">site</a>"},
      {"Katso site", 6, 10, "x.html", "Samaan ikkunaan",
       "Katso <a href=\"x.html\" target=\"_top\">site</a>"},
      {"Katso site", 6, 10, "x.html", "kehys",
       "Katso <a href=\"x.html\" target=\"kehys\">site</a>"},
      // Without a selection the typed link text goes to the caret.
      {"Katso ", 6, 6, "y.html", " ", "Katso <a href=\"y.html\" target=\"\">teksti</a>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result.toStdString());
    EditorText(c.text, c.from, c.to);
    Play([&](QDialog& dialog) {
      auto* text = In<QLineEdit>(dialog, "edLinkText");
      // The selection comes without its surrounding spaces; the address and target are empty.
      EXPECT_EQ(text->text(), c.from == c.to ? QString() : QStringLiteral("site"));
      EXPECT_EQ(In<QLineEdit>(dialog, "edLink")->text(), QString());
      auto* target = In<QComboBox>(dialog, "cbTarget");
      EXPECT_EQ(target->currentText(), QStringLiteral(" "));
      if (c.from == c.to) text->setText(QStringLiteral(" teksti "));
      In<QLineEdit>(dialog, "edLink")->setText(c.href);
      if (target->findText(c.target) >= 0)
        target->setCurrentIndex(target->findText(c.target));
      else
        target->setEditText(c.target);
      return Click(dialog, "OKBtn");
    });
    Trigger("Link");
    EXPECT_EQ(Text(), c.result);
  }

  // Cancel, or OK without an address, leaves the text as it was.
  for (const char* button : {"CancelBtn", "OKBtn"}) {
    EditorText(QStringLiteral("Katso site"), 6, 10);
    Play([&](QDialog& dialog) { return Click(dialog, button); });
    Trigger("Link");
    EXPECT_EQ(Text(), QStringLiteral("Katso site")) << button;
  }
  // One dialog for every use.
  ASSERT_GE(shown_.size(), 2u);
  EXPECT_EQ(shown_.front(), shown_.back());
}

TEST_F(ContentCommandsTest, LinkDialogLinksNodesAndFilesOfTheSite)
{
  Open();
  const int lomakkeet = IdOf(QStringLiteral("Lomakkeet"));
  const int etusivu = IdOf(QStringLiteral("Tervetuloa"));
  EditorText(QString(), 0, 0);
  Play([&](QDialog& dialog) {
    auto& link = dynamic_cast<TdlgAddLink&>(dialog);
    EXPECT_FALSE(link.LowerPartOpen());
    Click(dialog, "btnLocalLink");
    EXPECT_TRUE(link.LowerPartOpen());
    // The copy of the tree shows the node on show, without taking it as a choice.
    auto* tree = In<SiteTreeCopy>(dialog, "tvSiteClone");
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("Historia"));
    EXPECT_TRUE(tree->currentItem()->isExpanded());
    EXPECT_EQ(In<QLineEdit>(dialog, "edLink")->text(), QString());

    // Kohdat: a node gives its address and, with no link text at the start, its name (the tree
    // shows its label).
    Choose(tree, QStringLiteral("Tervetuloa"));
    EXPECT_EQ(In<QLineEdit>(dialog, "edLink")->text(), "site?node_id=" + QString::number(etusivu));
    EXPECT_EQ(In<QLineEdit>(dialog, "edLinkText")->text(), QStringLiteral("Etusivu"));
    Choose(tree, QStringLiteral("Lomakkeet"));
    EXPECT_EQ(In<QLineEdit>(dialog, "edLinkText")->text(), QStringLiteral("Lomakkeet"));

    // Tiedostot: the chosen node's files, sorted by the node's name.
    auto* pages = In<QTabWidget>(dialog, "pcUrl");
    pages->setCurrentIndex(1);
    EXPECT_EQ(Rows(dialog).size(), 3);
    ClickRow(dialog, QStringLiteral("tilauslomake.rtf"));
    EXPECT_EQ(In<QLineEdit>(dialog, "edLink")->text(),
              "files/" + QString::number(lomakkeet) + "/tilauslomake.rtf");
    EXPECT_EQ(In<QLineEdit>(dialog, "edLinkText")->text(), QStringLiteral("Lomakkeet"));

    // ".*" lists files of every name, an ending only its own, a folder only its files.
    auto* ending = In<QComboBox>(dialog, "cbExtension");
    ChooseEntry(ending, QStringLiteral(".*"));
    EXPECT_EQ(std::to_string(Rows(dialog).size()), Count(""));
    // A typed ending is applied by Enter, which does not close the dialog.
    dialog.show();
    ending->setEditText(QStringLiteral(".txt"));
    QTest::keyClick(ending, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(std::to_string(Rows(dialog).size()), Count(" WHERE nf_filename LIKE '%.txt'"));
    ChooseEntry(In<QComboBox>(dialog, "cbFilePaths"), QStringLiteral("tiedostot/"));
    EXPECT_EQ(Rows(dialog), QStringList{QStringLiteral("esite.txt")});
    // A public file is linked by its folder; an empty link text takes its description.
    In<QLineEdit>(dialog, "edLinkText")->clear();
    ClickRow(dialog, QStringLiteral("esite.txt"));
    EXPECT_EQ(In<QLineEdit>(dialog, "edLink")->text(), QStringLiteral("tiedostot/esite.txt"));
    EXPECT_EQ(In<QLineEdit>(dialog, "edLinkText")->text(), QStringLiteral("Esite 2004"));
    // "Kaikista" lifts the folder.
    Click(dialog, "btnAllDirs");
    EXPECT_EQ(In<QComboBox>(dialog, "cbFilePaths")->currentIndex(), -1);
    EXPECT_EQ(std::to_string(Rows(dialog).size()), Count(" WHERE nf_filename LIKE '%.txt'"));
    return Click(dialog, "OKBtn");
  });
  Trigger("Link");
  EXPECT_EQ(Text(), QStringLiteral("<a href=\"tiedostot/esite.txt\" target=\"\">Esite 2004</a>"));

  // The next showing starts with the upper part; a link text present at the start stays.
  EditorText(QStringLiteral("oma teksti"), 0, 10);
  Play([&](QDialog& dialog) {
    auto& link = dynamic_cast<TdlgAddLink&>(dialog);
    EXPECT_FALSE(link.LowerPartOpen());
    link.LocalLinkClick();
    Choose(In<SiteTreeCopy>(dialog, "tvSiteClone"), QStringLiteral("Tervetuloa"));
    EXPECT_EQ(In<QLineEdit>(dialog, "edLinkText")->text(), QStringLiteral("oma teksti"));
    return Click(dialog, "OKBtn");
  });
  Trigger("Link");
  EXPECT_EQ(Text(),
            "<a href=\"site?node_id=" + QString::number(etusivu) + "\" target=\"\">oma teksti</a>");
}

TEST_F(ContentCommandsTest, ImageNeedsASelectedNode)
{
  SignIn("admin");
  Trigger("Image");
  EXPECT_EQ(prompts_.Messages(), QStringList{QStringLiteral("Uudista näkymä.")});
  EXPECT_TRUE(shown_.empty());
}

TEST_F(ContentCommandsTest, ImageDialogListsPicturesAndWritesTheImage)
{
  // A public folder whose name holds a quote, with a picture of "Arkisto 2004".
  const std::string folder = "images/kev\xE4t '04/";
  std::filesystem::create_directories(std::filesystem::path(site_->Root()) / folder);
  std::ofstream(std::filesystem::path(site_->Root()) / (folder + "kevatjuhla.png")) << "png";
  site_->Exec("INSERT INTO nodefiles (nf_id, nf_filename, nf_serverpath, nf_originpath, "
              "nf_description) VALUES (" +
              Db("SELECT no_id FROM nodes WHERE no_lang='fi' AND no_name='Arkisto 2004'") +
              ", 'kevatjuhla.png', 'images/kev\xE4t ''04/', '', 'Kev\xE4tjuhla')");
  Open();
  const int dokumentit = IdOf(QStringLiteral("Dokumentit"));
  EditorText(QStringLiteral("Kuva: logo.png tähän"), 6, 15);
  Play([&](QDialog& dialog) {
    auto& image = dynamic_cast<TdlgAddImg&>(dialog);
    // The selection, without its spaces, is the picture's address.
    EXPECT_EQ(In<QLineEdit>(dialog, "edImg")->text(), QStringLiteral("logo.png"));
    EXPECT_EQ(In<QComboBox>(dialog, "cbAlign")->currentText(), QStringLiteral("Oletus"));
    EXPECT_TRUE(Rows(dialog).isEmpty());
    auto* tree = In<SiteTreeCopy>(dialog, "tvSiteClone");

    // A node's pictures: .jpg, .gif and .png only.
    Choose(tree, QStringLiteral("Tervetuloa"));
    EXPECT_EQ(Rows(dialog), (QStringList{"banneri.gif", "logo.png"}));
    ClickRow(dialog, QStringLiteral("logo.png"));
    EXPECT_EQ(In<QLineEdit>(dialog, "edImg")->text(), QStringLiteral("images/logo.png"));
    EXPECT_EQ(In<QLineEdit>(dialog, "edAltText")->text(), QStringLiteral("Lumoran logo"));

    // A closed folder's picture is reached through its node.
    Choose(tree, QStringLiteral("Dokumentit"));
    ClickRow(dialog, QStringLiteral("kartta.png"));
    EXPECT_EQ(In<QLineEdit>(dialog, "edImg")->text(),
              "files/kartta.png?node_id=" + QString::number(dokumentit));
    EXPECT_EQ(In<QLineEdit>(dialog, "edAltText")->text(), QStringLiteral("Ajo-ohje"));
    // A picture without a description empties the text.
    Choose(tree, QStringLiteral("Intranet"));
    ClickRow(dialog, QStringLiteral("organisaatio.png"));
    EXPECT_EQ(In<QLineEdit>(dialog, "edAltText")->text(), QString());

    // A folder's pictures on every node; a folder whose name holds a quote too.
    auto* folders = In<QComboBox>(dialog, "cbFilePaths");
    ChooseEntry(folders, QStringLiteral("images/kevät '04/"));
    EXPECT_EQ(Rows(dialog), QStringList{QStringLiteral("kevatjuhla.png")});
    EXPECT_EQ(Rows(dialog, 0), QStringList{QStringLiteral("Arkisto 2004")});
    // Rows sort by the node's name; one node's rows keep the query's order (by file name).
    ChooseEntry(folders, QStringLiteral("WEB-INF/files/asiakkaat/"));
    EXPECT_EQ(Rows(dialog), (QStringList{"kartta.png", "organisaatio.png", "tiimi.gif",
                                         "ryhmakuva.jpg", "tontti.png"}));
    EXPECT_EQ(Rows(dialog, 0),
              (QStringList{"Dokumentit", "Intranet", "Intranet", "Lomakkeet", "Projekti Ranta"}));
    // "Kaikista": every folder, the rows sorted by the node's name; a column header orders the
    // query again.
    Click(dialog, "btnAllDirs");
    EXPECT_EQ(folders->currentIndex(), -1);
    const std::string pictures = Count(" WHERE nf_filename LIKE '%.jpg' OR nf_filename LIKE "
                                       "'%.gif' OR nf_filename LIKE '%.png'");
    EXPECT_EQ(std::to_string(Rows(dialog).size()), pictures);
    QStringList nodes = Rows(dialog, 0);
    QStringList sorted = nodes;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
      return QString::localeAwareCompare(a, b) < 0;
    });
    EXPECT_EQ(nodes, sorted);
    emit In<NodeFilesList>(dialog, "lvFiles")->header()->sectionClicked(1);
    EXPECT_EQ(image.QueryOrder(), "nf_filename");
    EXPECT_EQ(std::to_string(Rows(dialog).size()), pictures);
    emit In<NodeFilesList>(dialog, "lvFiles")->header()->sectionClicked(2);
    EXPECT_EQ(image.QueryOrder(), "");

    // The preview shows the chosen row's picture while "Esikatselu" is ticked.
    ClickRow(dialog, QStringLiteral("logo.png"));
    auto* preview = In<TSiteImage>(dialog, "SiteImagePv");
    In<QCheckBox>(dialog, "cbPreview")->setChecked(true);
    EXPECT_FALSE(preview->isHidden());
    EXPECT_FALSE(preview->ShowsPlaceholder());
    EXPECT_EQ(preview->width(), 130);
    In<QCheckBox>(dialog, "cbPreview")->setChecked(false);
    EXPECT_TRUE(preview->isHidden());

    In<QLineEdit>(dialog, "edAltText")->setText(QStringLiteral(" Logo "));
    In<QLineEdit>(dialog, "edWidth")->setText(QStringLiteral("48"));
    ChooseEntry(In<QComboBox>(dialog, "cbAlign"), QStringLiteral("Oikealle"));
    return Click(dialog, "OKBtn");
  });
  Trigger("Image");
  // The source view writes the address and the text; the selection's last space stays.
  EXPECT_EQ(Text(), QStringLiteral("Kuva: <img src=\"images/logo.png\" alt=\"Logo\"> tähän"));

  // Cancel, or OK without an address, leaves the text.
  for (const char* button : {"CancelBtn", "OKBtn"}) {
    EditorText(QStringLiteral("abc"), 3, 3);
    Play([&](QDialog& dialog) {
      In<QLineEdit>(dialog, "edImg")->clear();
      return Click(dialog, button);
    });
    Trigger("Image");
    EXPECT_EQ(Text(), QStringLiteral("abc")) << button;
  }
}

TEST_F(ContentCommandsTest, AFailedQueryIsToldAndTheDialogStaysOpen)
{
  Open();
  Play([&](QDialog& dialog) {
    BreakServer();
    Choose(In<SiteTreeCopy>(dialog, "tvSiteClone"), QStringLiteral("Tervetuloa"));
    MendServer();
    EXPECT_TRUE(Rows(dialog).isEmpty());
    EXPECT_EQ(prompts_.Messages().size(), 1);
    EXPECT_TRUE(prompts_.Messages().value(0).startsWith(QStringLiteral("Virhe: ")));
    // The dialog goes on working.
    Choose(In<SiteTreeCopy>(dialog, "tvSiteClone"), QStringLiteral("Historia"));
    EXPECT_FALSE(Rows(dialog).isEmpty());
    return Click(dialog, "CancelBtn");
  });
  Trigger("Image");

  prompts_.ClearCalls();
  Play([&](QDialog& dialog) {
    Click(dialog, "btnLocalLink");
    BreakServer();
    In<QTabWidget>(dialog, "pcUrl")->setCurrentIndex(1);
    MendServer();
    EXPECT_TRUE(Rows(dialog).isEmpty());
    EXPECT_EQ(prompts_.Messages().size(), 1);
    EXPECT_TRUE(prompts_.Messages().value(0).startsWith(QStringLiteral("Virhe:")));
    return Click(dialog, "CancelBtn");
  });
  Trigger("Link");
}

TEST_F(ContentCommandsTest, FragmentDialogInsertsTheChosenFragment)
{
  Open();
  EditorText(QStringLiteral("alku VALINTA loppu"), 5, 12);
  Play([&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("HTML-katkelmat"));
    auto* list = In<QListWidget>(dialog, "lbHtmlFrags");
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
      names << list->item(i)->text();
    names.sort();
    EXPECT_EQ(names,
              (QStringList{"erotin.html", "huomio.html", "taulukko.html", "yhteystiedot.html"}));
    auto* add = In<QPushButton>(dialog, "btnAdd");
    EXPECT_FALSE(add->isEnabled());
    auto* status = In<QStatusBar>(dialog, "StatusBar1");
    // The description is the text of the first comment, spaces and all; none without one.
    list->setCurrentItem(list->findItems(QStringLiteral("taulukko.html"), Qt::MatchExactly)[0]);
    EXPECT_EQ(status->currentMessage(), QStringLiteral(" Kaksisarakkeinen taulukko "));
    EXPECT_TRUE(add->isEnabled());
    list->setCurrentItem(list->findItems(QStringLiteral("erotin.html"), Qt::MatchExactly)[0]);
    EXPECT_EQ(status->currentMessage(), QString());
    EXPECT_TRUE(add->isEnabled());
    return Click(dialog, "btnAdd");
  });
  Trigger("HtmlFrag");
  EXPECT_EQ(Text(), QStringLiteral("alku <hr>\n<p>&nbsp;</p>\n loppu"));
}

// The fetched fragment is read through the program's private temporary folder and is gone from
// there afterwards; no shared folder (the system's temporary folder, the working folder) gets a
// copy of it.
TEST_F(ContentCommandsTest, FragmentCopyStaysInThePrivateFolder)
{
  const std::string marker = "<p>katkelma-" + std::to_string(::getpid()) + "</p>";
  {
    std::ofstream out(std::filesystem::path(site_->Root()) /
                          "WEB-INF/templates/fi/htmlkatkelmat/oma.html",
                      std::ios::binary);
    out << "<!-- Oma -->\r\n" << marker << "\n<p>b</p>\r<p>c</p>\r\n";
  }
  const auto holdsMarker = [&](const QString& folder, bool recursive) {
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden,
                    recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
      QFile file(it.next());
      if (file.size() < 4096 && file.open(QIODevice::ReadOnly) &&
          file.readAll().contains(QByteArray::fromStdString(marker)))
        found << file.fileName();
    }
    return found;
  };
  Open();
  EditorText(QString(), 0, 0);
  Play([&](QDialog& dialog) {
    auto* list = In<QListWidget>(dialog, "lbHtmlFrags");
    list->setCurrentItem(list->findItems(QStringLiteral("oma.html"), Qt::MatchExactly)[0]);
    EXPECT_EQ(In<QStatusBar>(dialog, "StatusBar1")->currentMessage(), QStringLiteral(" Oma "));
    return Click(dialog, "btnAdd");
  });
  Trigger("HtmlFrag");
  // Each line as the file ends it (CR LF, LF or CR) is inserted with a line break of its own.
  EXPECT_EQ(Text(), "<!-- Oma -->\n" + QString::fromStdString(marker) + "\n<p>b</p>\n<p>c</p>\n");
  EXPECT_EQ(holdsMarker(QDir::tempPath(), false), QStringList());
  EXPECT_EQ(holdsMarker(QDir::currentPath(), false), QStringList());
  EXPECT_EQ(holdsMarker(QString::fromStdString(Folders::TempFolder()), true), QStringList());
}

TEST_F(ContentCommandsTest, AFragmentThatCannotBeFetchedIsToldAndCannotBeAdded)
{
  Open();
  Play([&](QDialog& dialog) {
    auto* list = In<QListWidget>(dialog, "lbHtmlFrags");
    std::filesystem::remove(std::filesystem::path(site_->Root()) /
                            "WEB-INF/templates/fi/htmlkatkelmat/huomio.html");
    list->setCurrentItem(list->findItems(QStringLiteral("huomio.html"), Qt::MatchExactly)[0]);
    EXPECT_EQ(prompts_.Messages().size(), 1);
    EXPECT_TRUE(prompts_.Messages().value(0).startsWith(QStringLiteral("Virhe:")));
    EXPECT_FALSE(In<QPushButton>(dialog, "btnAdd")->isEnabled());
    EXPECT_TRUE(dynamic_cast<TdlgHTMLFrag&>(dialog).Fragment().isEmpty());
    return Click(dialog, "CancelBtn");
  });
  Trigger("HtmlFrag");
}

TEST_F(ContentCommandsTest, TrimReplacesTheTextWithItsTrimmedForm)
{
  Open(QStringLiteral("Tekstinkäsittelystä"));
  // The demo's page pasted from a word processor.
  ASSERT_TRUE(Text().contains(QStringLiteral("<o:p></o:p>")));
  ASSERT_FALSE(edits().Modified());
  auto* bar = window_->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
  ASSERT_NE(bar, nullptr);

  // Without a type "Trimmaa" gives the text back as it was; "Sulje" too.
  for (const char* button : {"btnOk", "CancelBtn"}) {
    const QString before = Text();
    Play([&](QDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Trimmaa HTML"));
      EXPECT_FALSE(In<QRadioButton>(dialog, "rbMSWord")->isChecked());
      return Click(dialog, button);
    });
    Trigger("TrimHTML");
    EXPECT_EQ(Text(), before) << button;
  }

  Play([&](QDialog& dialog) {
    In<QRadioButton>(dialog, "rbMSWord")->setChecked(true);
    return Click(dialog, "btnOk");
  });
  Trigger("TrimHTML");
  const QString trimmed = Text();
  for (const char* gone : {"<o:p>", "class=", "style=", "<span", "<!--", "<head", "<body", "mso",
                           "<xml", "<div", "<![if"})
    EXPECT_FALSE(trimmed.contains(QLatin1String(gone), Qt::CaseInsensitive)) << gone;
  EXPECT_TRUE(trimmed.contains(QStringLiteral("<p><b>Kokousmuistio 12.3.2004</b></p>")));
  EXPECT_TRUE(trimmed.contains(QStringLiteral("<td width=148 valign=top>")));
  EXPECT_TRUE(trimmed.contains(QStringLiteral("<p align=right><i>Muistion kirjoitti Eeva</i>")));
  EXPECT_TRUE(edits().Modified());
  EXPECT_TRUE(bar->isHidden());

  // The type stays chosen for the next use.
  content()->Editor()->SetText(QStringLiteral("<P class=MsoNormal>Hei<o:p></o:p></P>"));
  Play([&](QDialog& dialog) {
    EXPECT_TRUE(In<QRadioButton>(dialog, "rbMSWord")->isChecked());
    return Click(dialog, "btnOk");
  });
  Trigger("TrimHTML");
  EXPECT_EQ(Text(), QStringLiteral("<p>Hei</p>"));
  // The trimmed text is an edit the user can take back.
  content()->Editor()->Undo();
  EXPECT_EQ(Text(), QStringLiteral("<P class=MsoNormal>Hei<o:p></o:p></P>"));
}

TEST_F(ContentCommandsTest, CommandsActOnTheVisualViewWhileItIsShown)
{
  Open();
  RecordingVisual visual;
  commands()->SetVisual(&visual);
  EditorText(QStringLiteral("lähde pysyy"), 0, 5);

  // The caret in a link: its address and target are offered and written back.
  visual.link = {QStringLiteral("a.html"), QStringLiteral("_top"), QStringLiteral("vanha")};
  Play([&](QDialog& dialog) {
    EXPECT_EQ(In<QLineEdit>(dialog, "edLinkText")->text(), QStringLiteral("vanha"));
    EXPECT_EQ(In<QLineEdit>(dialog, "edLink")->text(), QStringLiteral("a.html"));
    EXPECT_EQ(In<QComboBox>(dialog, "cbTarget")->currentText(), QStringLiteral("Samaan ikkunaan"));
    In<QLineEdit>(dialog, "edLink")->setText(QStringLiteral("b.html"));
    return Click(dialog, "OKBtn");
  });
  Trigger("Link");
  // Without an address the text replaces the link.
  Play([&](QDialog& dialog) {
    In<QLineEdit>(dialog, "edLink")->clear();
    return Click(dialog, "OKBtn");
  });
  Trigger("Link");
  // A selected picture becomes the link's content, every attribute written.
  visual.link = {};
  visual.image.Src = QStringLiteral("images/a.gif");
  Play([&](QDialog& dialog) {
    EXPECT_EQ(
        In<QLineEdit>(dialog, "edLinkText")->text(),
        QStringLiteral("<img src=\"images/a.gif\" alt=\"\" width=\"\" height=\"\" align=\"\">"));
    In<QLineEdit>(dialog, "edLink")->setText(QStringLiteral("iso.html"));
    return Click(dialog, "OKBtn");
  });
  Trigger("Link");

  // The image's alignment shows as its entry and comes back as its value; one none of the
  // entries stands for is kept.
  visual.image = {QStringLiteral("images/a.gif"),
                  QStringLiteral("10"),
                  QStringLiteral("20"),
                  QStringLiteral("A"),
                  QStringLiteral("0"),
                  QStringLiteral("middle")};
  Play([&](QDialog& dialog) {
    EXPECT_EQ(In<QComboBox>(dialog, "cbAlign")->currentText(), QStringLiteral("Keskelle"));
    EXPECT_EQ(In<QLineEdit>(dialog, "edBorder")->text(), QStringLiteral("0"));
    return Click(dialog, "OKBtn");
  });
  Trigger("Image");
  visual.image.Align = QStringLiteral("absmiddle");
  Play([&](QDialog& dialog) { return Click(dialog, "OKBtn"); });
  Trigger("Image");
  visual.image.Align.clear();
  Play([&](QDialog& dialog) {
    EXPECT_EQ(In<QComboBox>(dialog, "cbAlign")->currentText(), QStringLiteral("Oletus"));
    return Click(dialog, "OKBtn");
  });
  Trigger("Image");

  // A visual view that cannot be read is not trimmed: no dialog, nothing written over the page.
  visual.body.reset();
  const std::size_t shownBefore = shown_.size();
  Trigger("TrimHTML");
  EXPECT_EQ(shown_.size(), shownBefore);
  visual.body = QStringLiteral("<P class=x>a</P>");
  Play([&](QDialog& dialog) {
    In<QRadioButton>(dialog, "rbMSWord")->setChecked(true);
    return Click(dialog, "btnOk");
  });
  Trigger("TrimHTML");
  EXPECT_TRUE(edits().Modified()) << "a trimmed page is the user's edit";
  Play([&](QDialog& dialog) {
    auto* list = In<QListWidget>(dialog, "lbHtmlFrags");
    list->setCurrentItem(list->findItems(QStringLiteral("erotin.html"), Qt::MatchExactly)[0]);
    return Click(dialog, "btnAdd");
  });
  Trigger("HtmlFrag");

  EXPECT_EQ(visual.calls,
            (QStringList{"InsertLink b.html|_top|vanha", "InsertHTML vanha",
                         "InsertLink iso.html||<img src=\"images/a.gif\" alt=\"\" width=\"\" "
                         "height=\"\" align=\"\">",
                         "InsertImage images/a.gif|A|10|20|0|MIDDLE",
                         "InsertImage images/a.gif|A|10|20|0|absmiddle",
                         "InsertImage images/a.gif|A|10|20|0|", "SetBodyHTML <p>a</p>",
                         "InsertHTML <hr>\r\n<p>&nbsp;</p>\r\n"}));
  // The source view is left alone.
  EXPECT_EQ(Text(), QStringLiteral("lähde pysyy"));
}

TEST_F(ContentCommandsTest, DialogsAreFreedWhenTheSiteChanges)
{
  Open();
  for (int round = 0; round < 2; ++round) {
    Play([&](QDialog& dialog) { return Click(dialog, "CancelBtn"); });
    Trigger("Link");
  }
  ASSERT_EQ(shown_.size(), 2u);
  EXPECT_EQ(shown_[0], shown_[1]);
  QPointer<QDialog> first = shown_[0];

  selections_ = 1;
  Find<QAction>("Vaihdasivustoa1")->trigger();
  ASSERT_TRUE(session().LoggedIn);
  EXPECT_TRUE(first.isNull());
  auto* languages = Find<QComboBox>("cbLang");
  languages->setCurrentIndex(languages->findText(QStringLiteral("fi")));
  OpenStructure();
  Select(QStringLiteral("Historia"));
  ShowTab("tsContent");
  Play([&](QDialog& dialog) { return Click(dialog, "CancelBtn"); });
  Trigger("Link");
  ASSERT_EQ(shown_.size(), 3u);
  EXPECT_NE(shown_[2], nullptr);
}

} // namespace
} // namespace orvex::test
