// The templates window in the real main window against the real site server: the folder and
// template lists, tabs, saving, new and deleted templates and folders, uploads, the text tools,
// the command's rule and the question before the site is left. Lists are clicked with real mouse
// events; the server's files are read from the site's folder.

#include "MainWindowFixture.h"
#include "admin/TfTemplates.h"
#include "admin/UploadClashes.h"
#include "editors/FindDialog.h"
#include "platform/Folders.h"
#include "protocol/TSiteManager.h"
#include "shell/MainMenu.h"
#include "site/Session.h"
#include "site/SiteWorkspace.h"
#include "support/FileBytes.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace orvex::test {
namespace {

namespace fs = std::filesystem;

class TemplatesWindowTest : public MainWindowFixture
{
protected:
  void SetUp() override
  {
    MainWindowFixture::SetUp();
    ASSERT_TRUE(Folders::Start());
  }

  // Signs in and opens the templates window through the menu; requests are counted from here.
  TfTemplates& Open(const std::string& user = "admin", const std::string& language = "fi")
  {
    SignIn(user, language);
    window_->Menu().Mallipohjat->trigger();
    templates_ = window_->findChild<TfTemplates*>();
    EXPECT_NE(templates_, nullptr);
    RecordRequests();
    QApplication::processEvents();
    return *templates_;
  }
  TfTemplates& t() { return *templates_; }
  template <class T> T* Child(const char* name)
  {
    auto* found = templates_->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  void Trigger(const char* action) { Child<QAction>(action)->trigger(); }
  QPlainTextEdit* Editor() { return t().Editor(); }
  QTabWidget* Tabs() { return Child<QTabWidget>("pcTemplates"); }

  // A real click on the entry of a list (the window is shown for it).
  void ClickEntry(const char* list, const QString& text)
  {
    if (!templates_->isVisible()) templates_->show();
    QApplication::processEvents();
    auto* widget = Child<QListWidget>(list);
    const QList<QListWidgetItem*> found = widget->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << list << ": " << text.toStdString();
    widget->scrollToItem(found.first());
    const QPointF at = widget->visualItemRect(found.first()).center();
    const QPointF global = widget->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget->viewport(), &release);
  }
  void Folder(const QString& entry) { ClickEntry("lbDirs", entry); }
  void Template(const QString& name) { ClickEntry("lbTemplates", name); }
  QStringList Entries(const char* list)
  {
    QStringList texts;
    auto* widget = Child<QListWidget>(list);
    for (int i = 0; i < widget->count(); ++i)
      texts << widget->item(i)->text();
    return texts;
  }
  QStringList TabCaptions()
  {
    QStringList captions;
    for (int i = 0; i < Tabs()->count(); ++i)
      captions << Tabs()->tabText(i);
    return captions;
  }
  // The user types text at the end of the editor.
  void Type(const QString& text)
  {
    Editor()->moveCursor(QTextCursor::End);
    Editor()->insertPlainText(text);
  }
  void PlaceCaret(int position, int anchor = -1)
  {
    QTextCursor cursor = Editor()->textCursor();
    cursor.setPosition(anchor < 0 ? position : anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    Editor()->setTextCursor(cursor);
  }
  // Puts a file into the site's folder, as another program would.
  void PutServerFile(const std::string& path, const std::string& bytes)
  {
    std::ofstream(fs::path(site_->Root()) / path, std::ios::binary) << bytes;
  }
  // Pages, a text and a file of another kind beside the root's style sheet.
  void PutRootFiles()
  {
    PutServerFile("index.html", "<html></html>");
    PutServerFile("lueminut.txt", "lue");
    PutServerFile("sivukartta.xml", "<urlset></urlset>");
  }
  // The bytes of a file of the site, "<none>" when there is none.
  std::string ServerFile(const std::string& path)
  {
    const fs::path file = fs::path(site_->Root()) / path;
    return fs::exists(file) ? FileBytes(file.string()) : std::string("<none>");
  }
  std::string Fi(const std::string& name) { return ServerFile("WEB-INF/templates/fi/" + name); }
  std::vector<ScriptedPrompts::Call> CallsOf(const QString& kind)
  {
    std::vector<ScriptedPrompts::Call> calls;
    for (const ScriptedPrompts::Call& call : prompts_.Calls())
      if (call.Kind == kind) calls.push_back(call);
    return calls;
  }

  TfTemplates* templates_ = nullptr;
};

const QString kPerus = QString::fromUtf8(
    "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
    "charset=iso-8859-15\">\n<link rel=\"stylesheet\" href=\"style.css\">\n"
    "<title>$otsikko$</title>\n</head>\n<body>\n<div class=\"valikko\">$valikko$</div>\n"
    "<div class=\"sisalto\">$sisalto$</div>\n</body>\n</html>\n");

TEST_F(TemplatesWindowTest, OpensWithTheLanguagesFoldersAndListsAFoldersTemplates)
{
  PutRootFiles();
  Open();
  EXPECT_EQ(t().windowTitle(), QStringLiteral("Demo-fi- mallipohjat"));
  EXPECT_EQ(Entries("lbDirs"), (QStringList{".", "/", "htmlkatkelmat/", "tyylit/", "uutiset/"}));
  EXPECT_FALSE(Editor()->isEnabled());
  EXPECT_FALSE(Child<QAction>("SaveTmpl")->isEnabled());
  EXPECT_EQ(Child<QAction>("SaveTmpl")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));

  Folder(".");
  EXPECT_EQ(Entries("lbTemplates"),
            (QStringList{"etusivu.html", "perus.html", "style.css", "valikko.html"}));
  EXPECT_EQ(t().CurrentFolder(), QStringLiteral("WEB-INF/templates/fi/"));
  EXPECT_EQ(t().windowTitle(), QStringLiteral("Demo-fi- mallipohjat: ."));
  Folder("uutiset/");
  EXPECT_EQ(Entries("lbTemplates"), (QStringList{"arkisto.html", "uutinen.html", "uutiset.css"}));
  // The site root: only names with "htm", "css" or "txt", no folders.
  Folder("/");
  EXPECT_EQ(t().CurrentFolder(), QStringLiteral("/"));
  EXPECT_EQ(Entries("lbTemplates"), (QStringList{"index.html", "lueminut.txt", "style.css"}));
  EXPECT_TRUE(prompts_.Messages().isEmpty());
}

TEST_F(TemplatesWindowTest, AnOpenTemplateIsShownFromItsTabWithoutADownload)
{
  Open();
  Folder(".");
  Template("perus.html");
  EXPECT_EQ(Requests("action=download"), 1);
  EXPECT_EQ(Editor()->toPlainText(), kPerus);
  EXPECT_TRUE(Editor()->isEnabled());
  EXPECT_EQ(TabCaptions(), QStringList{"perus.html"});
  EXPECT_EQ(Tabs()->tabToolTip(0), QStringLiteral("."));
  EXPECT_EQ(t().windowTitle(), QStringLiteral("Demo-fi- mallipohjat: .perus.html"));

  Child<QCheckBox>("cbOpenToNew")->setChecked(true);
  Template("valikko.html");
  EXPECT_EQ(TabCaptions(), (QStringList{"perus.html", "valikko.html"}));
  Type("<li>x</li>");
  EXPECT_EQ(TabCaptions(), (QStringList{"perus.html", "valikko.html*"}));
  EXPECT_EQ(Requests("action=download"), 2);

  Template("perus.html");
  EXPECT_EQ(Requests("action=download"), 2);
  EXPECT_EQ(Tabs()->currentIndex(), 0);
  EXPECT_EQ(Editor()->toPlainText(), kPerus);
  // Back on the other tab its edits are there, still marked.
  Tabs()->setCurrentIndex(1);
  EXPECT_TRUE(Editor()->toPlainText().endsWith(QStringLiteral("</ul>\n<li>x</li>")));
  EXPECT_TRUE(Child<QAction>("SaveTmpl")->isEnabled());
  EXPECT_EQ(Requests("action=download"), 2);

  // Without "Avaa uuteen" the showing tab is taken, after the save question.
  Child<QCheckBox>("cbOpenToNew")->setChecked(false);
  prompts_.Answer(false);
  Template("etusivu.html");
  ASSERT_EQ(CallsOf("YesNo").size(), 1u);
  EXPECT_EQ(CallsOf("YesNo")[0].Text,
            QStringLiteral("valikko.html: Tiedot muuttuneet. Päivitetäänkö?"));
  EXPECT_EQ(TabCaptions(), (QStringList{"perus.html", "etusivu.html"}));
  EXPECT_EQ(Requests("action=upload"), 0);
  EXPECT_EQ(Fi("valikko.html"), "<ul class=\"valikko\">\r\n$kohdat$\r\n</ul>\r\n");
}

TEST_F(TemplatesWindowTest, SavingSendsTheTextAndARefusalKeepsTheEdits)
{
  Open();
  Folder("uutiset/");
  Template("uutinen.html");
  const std::string before = ServerFile("WEB-INF/templates/fi/uutiset/uutinen.html");
  EXPECT_TRUE(Editor()->toPlainText().contains(QString::fromUtf8("Päivämäärä")));
  Type("<!-- ä -->");
  EXPECT_EQ(TabCaptions(), QStringList{"uutinen.html*"});
  Trigger("SaveTmpl");
  // The untouched text goes back byte for byte, the typed part in the same charset.
  EXPECT_EQ(ServerFile("WEB-INF/templates/fi/uutiset/uutinen.html"), before + "<!-- \xE4 -->");
  EXPECT_EQ(TabCaptions(), QStringList{"uutinen.html"});
  EXPECT_FALSE(Child<QAction>("SaveTmpl")->isEnabled());

  Type("x");
  BreakServer();
  Trigger("SaveTmpl");
  MendServer();
  ASSERT_EQ(prompts_.Messages().size(), 1);
  EXPECT_TRUE(prompts_.Messages()[0].startsWith(QStringLiteral("Päivitys ei onnistunut.\r\n")));
  EXPECT_EQ(TabCaptions(), QStringList{"uutinen.html*"});
  EXPECT_TRUE(Editor()->toPlainText().endsWith(QStringLiteral("-->x")));
  EXPECT_EQ(ServerFile("WEB-INF/templates/fi/uutiset/uutinen.html"), before + "<!-- \xE4 -->");
  Trigger("SaveTmpl");
  EXPECT_EQ(ServerFile("WEB-INF/templates/fi/uutiset/uutinen.html"), before + "<!-- \xE4 -->x");

  // Taking the tab for another template: a save that fails keeps it as it is.
  Type("y");
  prompts_.ClearCalls();
  prompts_.Answer(true);
  BreakServer();
  Template("arkisto.html");
  MendServer();
  EXPECT_EQ(prompts_.Messages().size(), 1);
  EXPECT_EQ(TabCaptions(), QStringList{"uutinen.html*"});
  EXPECT_TRUE(Editor()->toPlainText().endsWith(QStringLiteral("-->xy")));

  // A style sheet holds no character references: a character its charset lacks is refused.
  Folder(".");
  Child<QCheckBox>("cbOpenToNew")->setChecked(true);
  Template("style.css");
  Type(QString::fromUtf8("/* — */"));
  prompts_.ClearCalls();
  ForgetRequests();
  Trigger("SaveTmpl");
  EXPECT_EQ(Requests("action=upload"), 0);
  ASSERT_EQ(prompts_.Messages().size(), 1);
  EXPECT_TRUE(prompts_.Messages()[0].contains(QStringLiteral("U+2014")));
  EXPECT_EQ(TabCaptions(), (QStringList{"uutinen.html*", "style.css*"}));
}

TEST_F(TemplatesWindowTest, ANewTemplateDroppedBeforeItsFirstSaveNeverReachesTheServer)
{
  Open();
  Folder(".");
  Child<QCheckBox>("cbOpenToNew")->setChecked(true);
  Template("perus.html");
  ForgetRequests();
  for (const char* drop : {"tbCancelTmp", "tbCloseTemplate"}) {
    prompts_.ClearCalls();
    prompts_.Answer(QStringLiteral("uusi.html"));
    Trigger("tbNewTmpl");
    EXPECT_EQ(TabCaptions(), (QStringList{"perus.html", "uusi.html*"})) << drop;
    EXPECT_EQ(t().windowTitle(),
              QStringLiteral("Demo-fi- mallipohjat: .uusi.html (Ei tallennettu)"));
    EXPECT_TRUE(Entries("lbTemplates").contains(QStringLiteral("uusi.html")));
    EXPECT_TRUE(Editor()->isEnabled());
    EXPECT_TRUE(Editor()->toPlainText().isEmpty());
    Type("<p>uusi</p>");
    prompts_.Answer(std::string(drop) == "tbCancelTmp"); // delete: yes; save question: no
    Trigger(drop);
    ASSERT_EQ(CallsOf("YesNo").size(), 1u) << drop;
    EXPECT_EQ(CallsOf("YesNo")[0].Text,
              std::string(drop) == "tbCancelTmp"
                  ? QStringLiteral("Poistetaanko mallipohja uusi.html?")
                  : QStringLiteral("uusi.html: Tiedot muuttuneet. Päivitetäänkö?"));
    EXPECT_EQ(TabCaptions(), QStringList{"perus.html"}) << drop;
    EXPECT_FALSE(Entries("lbTemplates").contains(QStringLiteral("uusi.html"))) << drop;
  }
  EXPECT_EQ(Requests(), 0);
  EXPECT_EQ(Fi("uusi.html"), "<none>");

  // Saved once, it is there.
  prompts_.Answer(QStringLiteral("uusi.html"));
  Trigger("tbNewTmpl");
  Type("<p>uusi</p>");
  Trigger("SaveTmpl");
  EXPECT_EQ(Fi("uusi.html"), "<p>uusi</p>");
  EXPECT_EQ(t().windowTitle(), QStringLiteral("Demo-fi- mallipohjat: .uusi.html"));
}

TEST_F(TemplatesWindowTest, DeletingAsksAndRemovesTheTemplate)
{
  Open();
  Folder(".");
  Template("valikko.html");
  // The question names the file that would go, whatever the lists show now.
  Folder("uutiset/");
  prompts_.Answer(false);
  Trigger("tbCancelTmp");
  EXPECT_EQ(CallsOf("YesNo")[0].Text, QStringLiteral("Poistetaanko mallipohja valikko.html?"));
  EXPECT_NE(Fi("valikko.html"), "<none>");
  EXPECT_EQ(TabCaptions(), QStringList{"valikko.html"});

  Folder(".");
  prompts_.Answer(true);
  Trigger("tbCancelTmp");
  ASSERT_EQ(CallsOf("YesNo").size(), 2u);
  EXPECT_EQ(CallsOf("YesNo")[1].Text, QStringLiteral("Poistetaanko mallipohja valikko.html?"));
  EXPECT_EQ(CallsOf("YesNo")[1].Title, QStringLiteral("Vahvistus"));
  EXPECT_EQ(Fi("valikko.html"), "<none>");
  EXPECT_EQ(Requests("action=delete"), 1);
  EXPECT_EQ(Entries("lbTemplates"), (QStringList{"etusivu.html", "perus.html", "style.css"}));
  // With no tab left the first template of the list is opened.
  EXPECT_EQ(TabCaptions(), QStringList{"etusivu.html"});
  EXPECT_TRUE(Editor()->toPlainText().startsWith(QStringLiteral("<html>")));
}

TEST_F(TemplatesWindowTest, TypedNamesAreRefusedBeforeAnyRequest)
{
  PutRootFiles();
  Open();
  Folder(".");
  ForgetRequests();
  // A file: a blank at position 3, the parent folder's name, a name differing only in case.
  for (const char* name : {"ab cd.html", "..", "Perus.HTML", "perus.html", ""})
    prompts_.Answer(QString::fromUtf8(name));
  Trigger("tbNewTmpl");
  EXPECT_EQ(prompts_.Messages(),
            (QStringList{"Nimen 3. merkki virheellinen.", "Nimi \"..\" ei kelpaa. Anna uusi nimi",
                         "Tiedosto on jo. Anna uusi nimi", "Tiedosto on jo. Anna uusi nimi"}));
  const auto asked = CallsOf("InputText");
  ASSERT_EQ(asked.size(), 5u);
  EXPECT_EQ(asked[0].Title, QStringLiteral("Tiedoston nimi"));
  EXPECT_EQ(asked[0].Text, QStringLiteral("Luodaan uusi tiedosto kansioon ."));
  EXPECT_EQ(Tabs()->count(), 0);

  // A folder: a "/", the parent, an existing folder in another case.
  prompts_.ClearCalls();
  for (const char* name : {"a/b", "..", "UUTISET", ""})
    prompts_.Answer(QString::fromUtf8(name));
  Trigger("NewFolder");
  EXPECT_EQ(prompts_.Messages(),
            (QStringList{"Nimen 2. merkki virheellinen.", "Nimi \"..\" ei kelpaa. Anna uusi nimi",
                         "Kansio on jo. Anna uusi nimi"}));
  EXPECT_EQ(CallsOf("InputText")[0].Title, QStringLiteral("Kansion nimi"));
  EXPECT_EQ(CallsOf("InputText")[0].Text, QStringLiteral("Kansioon ."));
  // The root lists only pages, but every name there is taken.
  Folder("/");
  prompts_.ClearCalls();
  for (const char* name : {"Sivukartta.xml", ""})
    prompts_.Answer(QString::fromUtf8(name));
  Trigger("tbNewTmpl");
  EXPECT_EQ(prompts_.Messages(), QStringList{"Tiedosto on jo. Anna uusi nimi"});
  EXPECT_EQ(Requests("action=upload") + Requests("action=mkdir") + Requests("action=delete"), 0);
  EXPECT_EQ(Entries("lbDirs"), (QStringList{".", "/", "htmlkatkelmat/", "tyylit/", "uutiset/"}));
}

TEST_F(TemplatesWindowTest, UploadAsksOnceForEachClashUnlessAnsweredForAll)
{
  QTemporaryDir local;
  const auto write = [&](const char* name, const std::string& bytes) {
    const QString path = local.filePath(QString::fromLatin1(name));
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;
    return path;
  };
  const QStringList files = {write("perus.html", "<p>uusi perus</p>"),
                             write("lisa.html", "<p>lisa</p>"),
                             write("style.css", "p { color: red; }")};
  const std::string perus = Fi("perus.html");
  PutRootFiles();
  Open();
  Folder(".");

  // Three files, two of them clash: "Yes to &All" at the first clash (the last file) answers
  // for the other one too.
  prompts_.Answer(files);
  prompts_.Answer(0);
  prompts_.Answer(int(UploadClashes::YesToAll));
  Trigger("tbUploadTempaltes");
  const auto chosen = CallsOf("Choose");
  ASSERT_EQ(chosen.size(), 2u);
  EXPECT_EQ(chosen[0].Title, QStringLiteral("Mallipohjien lataaminen"));
  EXPECT_EQ(chosen[0].Text,
            QStringLiteral("Ladataanko 3 mallipohjaa kansioon WEB-INF/templates/fi/?"));
  ASSERT_EQ(prompts_.ChooseButtons().size(), 2u);
  EXPECT_EQ(prompts_.ChooseButtons()[0], (QStringList{"OK", "Cancel"}));
  EXPECT_EQ(chosen[1].Text, QStringLiteral("Mallipohja style.css on jo olemassa. Korvataanko?"));
  EXPECT_EQ(prompts_.ChooseButtons()[1], (QStringList{"&Yes", "&No", "N&o to All", "Yes to &All"}));
  EXPECT_EQ(Fi("style.css"), "p { color: red; }");
  EXPECT_EQ(Fi("perus.html"), "<p>uusi perus</p>");
  EXPECT_EQ(Fi("lisa.html"), "<p>lisa</p>");
  EXPECT_EQ(Entries("lbTemplates"),
            (QStringList{"etusivu.html", "lisa.html", "perus.html", "style.css", "valikko.html"}));

  // "N&o to All" at the first clash skips every later one without asking.
  write("perus.html", "<p>kolmas</p>");
  write("lisa.html", "<p>kolmas</p>");
  write("style.css", "p { color: blue; }");
  prompts_.ClearCalls();
  prompts_.Answer(files);
  prompts_.Answer(0);
  prompts_.Answer(int(UploadClashes::NoToAll));
  Trigger("tbUploadTempaltes");
  EXPECT_EQ(CallsOf("Choose").size(), 2u);
  EXPECT_EQ(Fi("style.css"), "p { color: red; }");
  EXPECT_EQ(Fi("perus.html"), "<p>uusi perus</p>");
  EXPECT_EQ(Fi("lisa.html"), "<p>lisa</p>");
  EXPECT_NE(perus, Fi("perus.html"));

  // At the root every name there counts as a clash, also those its list leaves out.
  Folder("/");
  prompts_.ClearCalls();
  prompts_.Answer(QStringList{write("sivukartta.xml", "<urlset/>")});
  prompts_.Answer(0);
  prompts_.Answer(int(UploadClashes::No));
  Trigger("tbUploadTempaltes");
  EXPECT_EQ(CallsOf("Choose").size(), 2u);
  EXPECT_EQ(ServerFile("sivukartta.xml"), "<urlset></urlset>");
  Folder(".");

  // A modified tab must be saved or cancelled first; nothing is asked.
  Template("valikko.html");
  Type("x");
  prompts_.ClearCalls();
  Trigger("tbUploadTempaltes");
  EXPECT_EQ(prompts_.Messages(), QStringList{"Päivitä tai peru ensin muuttuneet tiedot."});
}

TEST_F(TemplatesWindowTest, ReplaceAllWithAReplacementHoldingTheSearchTextEnds)
{
  Open();
  Folder(".");
  Template("valikko.html");
  ASSERT_EQ(Editor()->toPlainText(), QStringLiteral("<ul class=\"valikko\">\n$kohdat$\n</ul>\n"));
  PlaceCaret(21); // the start of the second line: the run begins at "</ul>" and goes round
  Trigger("Replace");
  FindDialog* dialog = t().ReplaceBox();
  ASSERT_NE(dialog, nullptr);
  dialog->findChild<QLineEdit*>("edFindText")->setText(QStringLiteral("ul"));
  dialog->findChild<QLineEdit*>("edReplaceText")->setText(QStringLiteral("ul ul"));
  dialog->findChild<QPushButton*>("btnReplaceAll")->click();
  EXPECT_EQ(Editor()->toPlainText(),
            QStringLiteral("<ul ul class=\"valikko\">\n$kohdat$\n</ul ul>\n"));
  EXPECT_EQ(TabCaptions(), QStringList{"valikko.html*"});
  // One step to undo.
  Editor()->undo();
  EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("<ul class=\"valikko\">\n$kohdat$\n</ul>\n"));

  // Replace takes the selection only; find goes on from it, and wraps round.
  PlaceCaret(0);
  dialog->findChild<QLineEdit*>("edFindText")->setText(QStringLiteral("valikko"));
  dialog->findChild<QLineEdit*>("edReplaceText")->setText(QStringLiteral("menu"));
  dialog->findChild<QPushButton*>("btnFindNext")->click();
  EXPECT_EQ(Editor()->textCursor().selectedText(), QStringLiteral("valikko"));
  dialog->findChild<QPushButton*>("btnReplace")->click();
  EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("<ul class=\"menu\">\n$kohdat$\n</ul>\n"));
  dialog->findChild<QPushButton*>("btnFindNext")->click();
  EXPECT_EQ(prompts_.Messages(), QStringList{"Haku päättyi."});
  ASSERT_FALSE(prompts_.Calls().empty());
  EXPECT_EQ(prompts_.Calls().back().Title, QStringLiteral("Lumora Orvex Manager"));
}

TEST_F(TemplatesWindowTest, FindClosesItsDialogAndF3Repeats)
{
  Open();
  Folder(".");
  Template("perus.html");
  PlaceCaret(0);
  Trigger("Find");
  FindDialog* dialog = t().FindBox();
  ASSERT_NE(dialog, nullptr);
  // Placed at the editor's left edge, 120 pixels above its bottom.
  EXPECT_EQ(dialog->pos(), Editor()->mapToGlobal(QPoint(0, Editor()->height() - 120)));
  dialog->findChild<QLineEdit*>("edFindText")->setText(QStringLiteral("div"));
  dialog->findChild<QPushButton*>("btnFindNext")->click();
  EXPECT_FALSE(dialog->isVisible());
  const int first = Editor()->textCursor().selectionStart();
  EXPECT_EQ(first, kPerus.indexOf(QStringLiteral("div")));
  Trigger("FindAgain");
  EXPECT_EQ(Editor()->textCursor().selectionStart(),
            kPerus.indexOf(QStringLiteral("div"), first + 1));
  EXPECT_EQ(Child<QAction>("FindAgain")->shortcut(), QKeySequence(Qt::Key_F3));
  EXPECT_EQ(Child<QAction>("Find")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
  EXPECT_EQ(Child<QAction>("Replace")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
  Trigger("Replace");
  EXPECT_EQ(t().ReplaceBox()->pos(), Editor()->mapToGlobal(QPoint(0, Editor()->height() - 170)));
}

TEST_F(TemplatesWindowTest, ReloadAndCancelReplaceModifiedTextOnlyWhenAgreedAndFetched)
{
  Open();
  Folder(".");
  Template("perus.html");
  Type("<!-- oma -->");
  ForgetRequests();

  // Reload of modified text asks; "no" keeps everything.
  prompts_.Answer(false);
  Trigger("RefreshView");
  ASSERT_EQ(CallsOf("YesNo").size(), 1u);
  EXPECT_EQ(CallsOf("YesNo")[0].Text,
            QStringLiteral("perus.html: Tiedot muuttuneet. Hylätäänkö muutokset?"));
  EXPECT_EQ(Requests("action=download"), 0);
  EXPECT_TRUE(Editor()->toPlainText().endsWith(QStringLiteral("<!-- oma -->")));

  // A download that fails keeps the text, the tab and the mark: on reload and on cancel.
  BreakServer();
  for (const char* action : {"RefreshView", "tbCancelTmp"}) {
    prompts_.ClearCalls();
    prompts_.Answer(true);
    Trigger(action);
    ASSERT_EQ(prompts_.Messages().size(), 1) << action;
    EXPECT_TRUE(prompts_.Messages()[0].startsWith(
        QStringLiteral("Tiedoston lataamisessa palvelimelta tapahtui virhe.\r\n")));
    EXPECT_TRUE(Editor()->toPlainText().endsWith(QStringLiteral("<!-- oma -->"))) << action;
    EXPECT_TRUE(Editor()->isEnabled());
    EXPECT_EQ(TabCaptions(), QStringList{"perus.html*"}) << action;
  }
  MendServer();

  // Fetched, the server's copy replaces the edits.
  prompts_.Answer(true);
  Trigger("tbCancelTmp");
  EXPECT_EQ(Editor()->toPlainText(), kPerus);
  EXPECT_EQ(TabCaptions(), QStringList{"perus.html"});

  // A reload reads the tab's own file again, whatever the lists show now.
  Child<QCheckBox>("cbOpenToNew")->setChecked(true);
  Folder("uutiset/");
  Template("uutiset.css");
  Tabs()->setCurrentIndex(0);
  ForgetRequests();
  Trigger("RefreshView");
  ASSERT_EQ(Requests("action=download"), 1);
  EXPECT_NE(requests_.back().find("filename=perus.html"), std::string::npos);
  EXPECT_EQ(Editor()->toPlainText(), kPerus);
  EXPECT_EQ(TabCaptions(), (QStringList{"perus.html", "uutiset.css"}));
  EXPECT_EQ(t().windowTitle(), QStringLiteral("Demo-fi- mallipohjat: .perus.html"));
}

TEST_F(TemplatesWindowTest, ATabWhoseDownloadFailedSavesNothing)
{
  Open();
  Folder(".");
  const std::string before = Fi("etusivu.html");
  BreakServer();
  Template("etusivu.html");
  MendServer();
  ASSERT_EQ(prompts_.Messages().size(), 1);
  EXPECT_TRUE(prompts_.Messages()[0].startsWith(
      QStringLiteral("Tiedoston lataamisessa palvelimelta tapahtui virhe.\r\n")));
  EXPECT_EQ(TabCaptions(), QStringList{"etusivu.html"});
  EXPECT_TRUE(Editor()->toPlainText().isEmpty());
  EXPECT_FALSE(Editor()->isEnabled());
  ForgetRequests();
  Trigger("SaveTmpl");
  t().SaveTmplExecute();
  EXPECT_EQ(Requests("action=upload"), 0);
  EXPECT_EQ(Fi("etusivu.html"), before);
  // Reloading brings the text and the editor.
  Trigger("RefreshView");
  EXPECT_TRUE(Editor()->isEnabled());
  EXPECT_EQ(Editor()->toPlainText(),
            QString::fromLatin1(before).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

TEST_F(TemplatesWindowTest, FoldersAreMadeAndRemovedWithTheirSelection)
{
  Open();
  Folder(".");
  prompts_.Answer(QStringLiteral("osat"));
  Trigger("NewFolder");
  EXPECT_TRUE(fs::is_directory(fs::path(site_->Root()) / "WEB-INF/templates/fi/osat"));
  EXPECT_EQ(Child<QListWidget>("lbDirs")->currentItem()->text(), QStringLiteral("osat/"));
  EXPECT_EQ(t().CurrentFolder(), QStringLiteral("WEB-INF/templates/fi/osat/"));
  EXPECT_TRUE(Entries("lbTemplates").isEmpty());

  prompts_.Answer(QStringLiteral("osa.html"));
  Trigger("tbNewTmpl");
  Type("<p>osa</p>");
  Trigger("SaveTmpl");
  EXPECT_EQ(Fi("osat/osa.html"), "<p>osa</p>");

  // Not empty: the server refuses, and everything stays.
  prompts_.Answer(true);
  Trigger("RemoveFolder");
  ASSERT_EQ(CallsOf("YesNo").size(), 1u);
  EXPECT_EQ(CallsOf("YesNo")[0].Text, QStringLiteral("Poistetaanko kansio osat/?"));
  ASSERT_EQ(prompts_.Messages().size(), 1);
  EXPECT_TRUE(prompts_.Messages()[0].startsWith(QStringLiteral("Virhe\r\n")));
  EXPECT_EQ(Entries("lbTemplates"), QStringList{"osa.html"});

  prompts_.Answer(true);
  Trigger("tbCancelTmp");
  prompts_.Answer(true);
  Trigger("RemoveFolder");
  EXPECT_FALSE(fs::exists(fs::path(site_->Root()) / "WEB-INF/templates/fi/osat"));
  // The entry above the removed one is selected and listed.
  EXPECT_EQ(Child<QListWidget>("lbDirs")->currentItem()->text(), QStringLiteral("htmlkatkelmat/"));
  EXPECT_EQ(Entries("lbTemplates"),
            (QStringList{"erotin.html", "huomio.html", "taulukko.html", "yhteystiedot.html"}));

  // The root and the language's own folder are not removed.
  prompts_.ClearCalls();
  Folder(".");
  Trigger("RemoveFolder");
  EXPECT_EQ(prompts_.Messages(), QStringList{"Kansiota . ei voi poistaa."});
  EXPECT_TRUE(CallsOf("YesNo").empty());
}

TEST_F(TemplatesWindowTest, StyleClassesListAStyleSheetsSelectorsAndFindThem)
{
  Open();
  Folder("uutiset/");
  Template("uutiset.css");
  auto* classes = Child<QListWidget>("lbCss");
  EXPECT_FALSE(classes->isHidden());
  EXPECT_EQ(Entries("lbCss"),
            (QStringList{".arkisto li, .arkisto a", ".paivays", ".uutinen", ".uutinen h1"}));
  ClickEntry("lbCss", ".arkisto li, .arkisto a");
  EXPECT_EQ(Editor()->textCursor().selectedText(), QStringLiteral(".arkisto li,"));
  ClickEntry("lbCss", ".uutinen");
  const int first = Editor()->textCursor().selectionStart();
  EXPECT_EQ(Editor()->textCursor().selectedText(), QStringLiteral(".uutinen"));
  // Again: the next one after the caret, then round to the first.
  ClickEntry("lbCss", ".uutinen");
  EXPECT_GT(Editor()->textCursor().selectionStart(), first);
  ClickEntry("lbCss", ".uutinen");
  EXPECT_EQ(Editor()->textCursor().selectionStart(), first);

  // Ctrl+Tab moves between the editor and the list.
  templates_->activateWindow();
  QApplication::processEvents();
  Editor()->setFocus();
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
  QApplication::sendEvent(Editor(), &tab);
  EXPECT_TRUE(classes->hasFocus());
  QApplication::sendEvent(classes, &tab);
  EXPECT_TRUE(Editor()->hasFocus());

  // Another tab has its own list; the tool bar hides and shows it.
  Child<QCheckBox>("cbOpenToNew")->setChecked(true);
  Template("uutinen.html");
  EXPECT_TRUE(classes->isHidden());
  Tabs()->setCurrentIndex(0);
  EXPECT_FALSE(classes->isHidden());
  EXPECT_EQ(classes->currentItem()->text(), QStringLiteral(".uutinen"));
  Trigger("ParseCSS");
  EXPECT_TRUE(classes->isHidden());
  Type("\n.uusi { }");
  Trigger("ParseCSS");
  EXPECT_FALSE(classes->isHidden());
  EXPECT_TRUE(Entries("lbCss").contains(QStringLiteral(".uusi")));
}

TEST_F(TemplatesWindowTest, ColourCommandTakesAndWritesTheColourCode)
{
  Open();
  Folder(".");
  Template("style.css");
  const QString text = Editor()->toPlainText();
  const int code = static_cast<int>(text.indexOf(QStringLiteral("#C0C0C0")));
  ASSERT_GE(code, 0);
  PlaceCaret(code + 3);
  prompts_.Answer(QColor(0x12, 0x34, 0xAB));
  Trigger("ShowColor");
  ASSERT_EQ(CallsOf("ChooseColor").size(), 1u);
  EXPECT_EQ(CallsOf("ChooseColor")[0].Text, QStringLiteral("#c0c0c0"));
  EXPECT_EQ(Editor()->toPlainText().mid(code, 7), QStringLiteral("#1234AB"));
  EXPECT_EQ(TabCaptions(), QStringList{"style.css*"});

  // No code before the caret: the dialog keeps its colour, the choice goes to the caret.
  PlaceCaret(0);
  prompts_.Answer(QColor(0, 0, 0));
  Trigger("ShowColor");
  EXPECT_EQ(CallsOf("ChooseColor")[1].Text, QStringLiteral("#1234ab"));
  EXPECT_TRUE(Editor()->toPlainText().startsWith(QStringLiteral("#000000body")));

  // Word wrap follows the box and leaves the mark alone.
  Child<QCheckBox>("cbWordWrap")->click();
  EXPECT_EQ(Editor()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  Child<QCheckBox>("cbWordWrap")->click();
  EXPECT_EQ(Editor()->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(TabCaptions(), QStringList{"style.css*"});
}

TEST_F(TemplatesWindowTest, LocalFilesLoadIntoTheEditorAndTakeItsText)
{
  QTemporaryDir local;
  const QString loaded = local.filePath(QStringLiteral("levy.html"));
  std::ofstream(loaded.toStdString(), std::ios::binary) << "<p>levy\xE4</p>\r\n<p>2</p>";
  Open();
  Folder(".");
  Template("perus.html");
  prompts_.Answer(loaded);
  Trigger("tbToDisk");
  // An edit of the user's: marked, and undone in one step.
  EXPECT_EQ(Editor()->toPlainText(), QString::fromUtf8("<p>levyä</p>\n<p>2</p>"));
  EXPECT_EQ(TabCaptions(), QStringList{"perus.html*"});
  Editor()->undo();
  EXPECT_EQ(Editor()->toPlainText(), kPerus);
  Editor()->redo();

  const QString saved = local.filePath(QStringLiteral("tallennettu.html"));
  prompts_.Answer(saved);
  Trigger("tbFromDisks");
  EXPECT_EQ(FileBytes(saved.toStdString()), "<p>levy\xE4</p>\r\n<p>2</p>");
  EXPECT_EQ(CallsOf("SaveFileName")[0].Text, QStringLiteral("Tallenna levylle"));

  // Either way a file that cannot be read or written is reported, and nothing changes.
  prompts_.Answer(local.filePath(QStringLiteral("puuttuu.html")));
  Trigger("tbToDisk");
  prompts_.Answer(local.path());
  Trigger("tbFromDisks");
  const QStringList messages = prompts_.Messages();
  ASSERT_EQ(messages.size(), 2);
  for (const QString& message : messages)
    EXPECT_TRUE(message.startsWith(QStringLiteral("Tiedoston lataaminen ei onnistunut.\r\n")))
        << message.toStdString();
  EXPECT_EQ(Editor()->toPlainText(), QString::fromUtf8("<p>levyä</p>\n<p>2</p>"));
  EXPECT_EQ(Fi("perus.html").substr(0, 6), "<html>");
}

TEST_F(TemplatesWindowTest, TheCommandFollowsRoleAndGrant)
{
  struct Case
  {
    std::string user;
    bool grant;
    bool afterSignIn;
    bool afterLoad;
  };
  const Case cases[] = {
      {"admin", false, true, true},
      {"editor", false, false, false},
      {"editor", true, false, true},
  };
  for (const Case& c : cases) {
    NewWindow();
    site_->Exec(std::string("UPDATE nodedomains SET nd_grantedtemplates=") + (c.grant ? "1" : "0"));
    SignIn(c.user);
    QAction* command = window_->Menu().Mallipohjat;
    EXPECT_TRUE(command->isVisible()) << c.user;
    EXPECT_EQ(command->isEnabled(), c.afterSignIn) << c.user << c.grant;
    OpenStructure();
    EXPECT_EQ(command->isEnabled(), c.afterLoad) << c.user << c.grant;
  }
}

TEST_F(TemplatesWindowTest, AnotherLanguageFreesTheWindowAndTheNextOneListsItsFolders)
{
  Open();
  Folder(".");
  Template("perus.html");
  auto* languages = window_->findChild<QComboBox*>("cbLang");
  languages->setCurrentIndex(languages->findText(QStringLiteral("en")));
  EXPECT_EQ(window_->findChild<TfTemplates*>(), nullptr);
  window_->Menu().Mallipohjat->trigger();
  templates_ = window_->findChild<TfTemplates*>();
  ASSERT_NE(templates_, nullptr);
  EXPECT_EQ(t().windowTitle(), QStringLiteral("Demo-en- mallipohjat"));
  EXPECT_EQ(Entries("lbDirs"), (QStringList{".", "/", "htmlkatkelmat/", "news/", "styles/"}));
  EXPECT_EQ(Tabs()->count(), 0);
}

TEST_F(TemplatesWindowTest, LeavingTheSiteOffersUnsavedTemplatesForSaving)
{
  // "Sulje sivusto", answered yes: the window is shown modally and the user saves there.
  Open();
  Folder(".");
  Child<QCheckBox>("cbOpenToNew")->setChecked(true);
  Template("perus.html");
  Template("valikko.html");
  Type("<li>tallennettu</li>");
  Template("perus.html");
  bool modal = false;
  t().RunModal = [&](QDialog& dialog) {
    modal = true;
    // Only the modified template is left, and it is shown.
    EXPECT_EQ(TabCaptions(), QStringList{"valikko.html*"});
    dialog.findChild<QAction*>("SaveTmpl")->trigger();
    return 0;
  };
  prompts_.Answer(true);
  window_->Menu().Suljesivusto1->trigger();
  EXPECT_TRUE(modal);
  ASSERT_EQ(CallsOf("YesNo").size(), 1u);
  EXPECT_EQ(CallsOf("YesNo")[0].Text,
            QStringLiteral("Mallipohjiin tehtyjä muutoksia tallentamatta. Haluatko tallentaa?"));
  EXPECT_EQ(CallsOf("YesNo")[0].Title, QStringLiteral("Vahvistus"));
  EXPECT_EQ(Fi("valikko.html"),
            "<ul class=\"valikko\">\r\n$kohdat$\r\n</ul>\r\n<li>tallennettu</li>");
  EXPECT_EQ(window_->findChild<TfTemplates*>(), nullptr);

  // "Vaihda sivustoa", answered no: the edits are dropped with the window.
  NewWindow();
  prompts_.ClearCalls();
  Open();
  Folder(".");
  Template("perus.html");
  Type("<!-- ei -->");
  prompts_.Answer(false);
  selections_ = 1;
  window_->Menu().Vaihdasivustoa1->trigger();
  EXPECT_EQ(CallsOf("YesNo").size(), 1u);
  EXPECT_EQ(window_->findChild<TfTemplates*>(), nullptr);
  EXPECT_TRUE(session().LoggedIn);
  EXPECT_EQ(Fi("perus.html").find("<!-- ei -->"), std::string::npos);
}

} // namespace
} // namespace orvex::test
