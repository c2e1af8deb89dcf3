// The content tab's visual view in the real main window against the real site server: the
// frame made when the site is opened, with the site's base address and style sheets; content
// loaded into it and saved from it (an unedited page never rewritten); the view switch through
// the edit guard; the commands of the tab in the visual view; a failed read of the view keeping
// the user's edits.

#include "MainWindowFixture.h"
#include "WebTestSupport.h"
#include "editors/SourceEditorPanel.h"
#include "editors/THTMLEdit.h"
#include "editors/THTMLImage.h"
#include "editors/THTMLLink.h"
#include "editors/TdlgAddImg.h"
#include "editors/TdlgAddLink.h"
#include "protocol/TSiteManager.h"
#include "shell/SiteOpening.h"
#include "shell/StructureTree.h"
#include "site/ContentTab.h"
#include "site/EditState.h"
#include "site/Session.h"
#include "site/SiteWorkspace.h"
#include "site/TNode.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace orvex::test {
namespace {

class ContentVisualTest : public MainWindowFixture
{
protected:
  void SetUp() override
  {
    MainWindowFixture::SetUp();
    WriteSiteIni(false);
    NewWindow();
  }
  void WriteSiteIni(bool confirm)
  {
    WriteIni("[Settings]\nLastUsed=Demo\nConfirmUpdate=" + std::string(confirm ? "true" : "false") +
             "\n\n[System]\nHtmlEdit=TRUE\n\n[Demo]\nSiteName=Demo\nBaseURL=" + site_->BaseUrl() +
             "\nUser=admin\nStyleSheet1=style.css\nStyleSheet2=http://127.0.0.1:1/muu.css\n");
  }
  int MakeNode(const std::string& name, const std::string& text)
  {
    const int id = AddNode(RootId(), "fi", name, 90, 0);
    AddContent(id, 1, "fi", text);
    return id;
  }
  void Open()
  {
    OpenAs("admin");
    ShowTab("tsContent");
    RecordRequests();
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }
  ContentTab& tab() { return *content(); }
  THTMLEdit& html()
  {
    THTMLEdit* frame = tab().HtmlEdit();
    EXPECT_NE(frame, nullptr);
    return *frame;
  }
  QString Source() { return tab().Editor()->Text(); }
  QAction* Switch() { return tab().findChild<QAction*>(QStringLiteral("Wysiwyg")); }
  QVariant Js(const QString& source) { return RunInEditorWorld(*html().View()->page(), source); }
  // The user's typing at the end of the first paragraph, as the editing engine takes it (keys go
  // the same road; the frame's own tests type real keys).
  void TypeVisual(const QString& text)
  {
    Js(QStringLiteral("(function(t){var p=document.body.querySelector('p');var r=document."
                      "createRange();r.selectNodeContents(p);r.collapse(false);var s="
                      "getSelection();s.removeAllRanges();s.addRange(r);document.body.focus();"
                      "document.execCommand('insertText',false,t);})(%1)")
           .arg(JsString(text)));
    ASSERT_TRUE(Eventually([this] { return edits().Modified(); }));
  }

  int ContentUpdates() const { return Requests("module=content&action=update"); }
};

TEST_F(ContentVisualTest, OpeningMakesTheVisualEditorAgainstTheSiteWithItsStyleSheets)
{
  SignIn("admin");
  auto* button = tab().findChild<QToolButton*>(QStringLiteral("tbHtmlEdit"));
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->isEnabled());
  EXPECT_TRUE(button->isChecked());
  EXPECT_EQ(button->toolTip(), QStringLiteral("Näytä HTML-koodi"));
  // The web engine starts when the visual view is first needed, not with the opening.
  EXPECT_EQ(tab().findChild<THTMLEdit*>(), nullptr);
  EXPECT_TRUE(tab().VisualInUse());
  EXPECT_FALSE(tab().Editor()->isVisibleTo(&tab()));
  EXPECT_TRUE(tab().findChild<QWidget*>(QStringLiteral("pnlHtmlEdit"))->isVisibleTo(&tab()));
  const QString base = QString::fromStdString(site_->BaseUrl());
  EXPECT_EQ(html().BaseURL(), base);
  // StyleSheet1 relative to the base address, StyleSheet2 as written.
  EXPECT_EQ(html().StyleSheets(), (QStringList{base + QStringLiteral("style.css"),
                                               QStringLiteral("http://127.0.0.1:1/muu.css")}));
  EXPECT_FALSE(html().ToolPanel()->isVisibleTo(&html()));
  EXPECT_FALSE(html().DebugPanel()->isVisibleTo(&html()));

  // Opening the site again makes a new frame.
  THTMLEdit* first = tab().HtmlEdit();
  QPointer<THTMLEdit> watch(first);
  selections_ = 1;
  ASSERT_TRUE(window_->Opening().SelectAndOpenSite(true));
  EXPECT_TRUE(watch.isNull());
  ASSERT_NE(tab().HtmlEdit(), nullptr);
  EXPECT_EQ(tab().HtmlEdit()->StyleSheets().size(), 2);

  // A site that does not use it has the source view only.
  WriteIni("[Settings]\nLastUsed=Demo\n\n[Demo]\nSiteName=Demo\nBaseURL=" + site_->BaseUrl() +
           "\nUser=admin\n");
  selections_ = 1;
  ASSERT_TRUE(window_->Opening().SelectAndOpenSite(true));
  EXPECT_EQ(tab().HtmlEdit(), nullptr);
  EXPECT_FALSE(button->isEnabled());
  EXPECT_FALSE(button->isChecked());
  EXPECT_EQ(button->toolTip(), QStringLiteral("Näytä asettelu"));
  EXPECT_TRUE(tab().Editor()->isVisibleTo(&tab()));
}

TEST_F(ContentVisualTest, PageShowsWithTheSitesStyleAndPictures)
{
  MakeNode("Sivu", "<h1>Otsikko</h1>\r\n<p><img src=\"images/logo.png\" alt=\"logo\"></p>");
  Open();
  Select("Sivu");
  EXPECT_EQ(window_->StatusText(0), QStringLiteral("Sisältö haettu"));
  ASSERT_TRUE(Eventually([this] {
    return Js(QStringLiteral("document.images[0].naturalWidth")).toInt() == 48;
  })) << "the picture comes from the site";
  ASSERT_TRUE(Eventually([this] {
    return Js(QStringLiteral("getComputedStyle(document.querySelector('h1')).color")).toString() ==
           QStringLiteral("rgb(31, 78, 154)");
  })) << "the site's style sheet applies";
  EXPECT_TRUE(Source().isEmpty()) << "the text is in the visual view only";
}

TEST_F(ContentVisualTest, PageTheUserDidNotEditIsNeverRewritten)
{
  const std::string page =
      "<P ALIGN=center>Etusivu &auml; \"lainaus\"</P>\r\n<TABLE border=1><TR><TD>a<TD>b</TABLE>\r\n"
      "<p>loppu";
  const int id = MakeNode("Sivu", page);
  MakeNode("Toinen", "<p>toinen</p>");
  Open();
  Select("Sivu");
  EXPECT_FALSE(edits().Modified());
  EXPECT_EQ(html().GetBodyHTML(), QString::fromStdString(page));

  // To the source view and back: the text as stored, no question, nothing sent.
  prompts_.ClearCalls();
  Switch()->trigger();
  EXPECT_FALSE(tab().VisualInUse());
  EXPECT_EQ(Source(),
            QString::fromStdString(page).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  EXPECT_EQ(tab().Editor()->ServerText(), page);
  Switch()->trigger();
  EXPECT_TRUE(tab().VisualInUse());
  EXPECT_FALSE(edits().Modified());
  EXPECT_TRUE(prompts_.Calls().empty());

  // Saving, a new version and leaving the node send the page as it came, or nothing at all.
  EXPECT_TRUE(tab().SaveContentExecute());
  EXPECT_EQ(ContentUpdates(), 0);
  tab().NewVersionExecute();
  EXPECT_EQ(ContentUpdates(), 1);
  EXPECT_EQ(Stored(id, 2), page);
  EXPECT_TRUE(tab().CancelContentExecute());
  Select("Toinen");
  EXPECT_EQ(ContentUpdates(), 1);
  EXPECT_EQ(Stored(id, 1), page);
  EXPECT_TRUE(prompts_.Calls().empty());
}

TEST_F(ContentVisualTest, EditedPageIsSavedAsTheEngineWritesIt)
{
  const int id = MakeNode("Sivu", "<P>Hei ''maailma''</P>\r\n<p>toinen\r\nrivi</p>");
  MakeNode("Toinen", "<p>toinen</p>");
  Open();
  Select("Sivu");
  TypeVisual(QStringLiteral(" ja €"));
  EXPECT_TRUE(tab().findChild<QToolButton*>(QStringLiteral("tbSaveContent"))->isEnabled());
  // Leaving the node saves the edits (no confirmation asked by this site).
  Select("Toinen");
  EXPECT_EQ(ContentUpdates(), 1);
  // Lower-case tags, the engine's line breaks as CR LF, the euro in the server's charset.
  EXPECT_EQ(Stored(id, 1), "<p>Hei 'maailma' ja \xA4</p>\r\n<p>toinen\r\nrivi</p>");
  EXPECT_FALSE(edits().Modified());
}

TEST_F(ContentVisualTest, SwitchingViewsWithEditsGoesThroughTheGuard)
{
  WriteSiteIni(true);
  NewWindow();
  const int id = MakeNode("Sivu", "<p>alku</p>");
  Open();
  Select("Sivu");
  // Nothing edited, nothing asked: both ways.
  prompts_.ClearCalls();
  Switch()->trigger();
  ASSERT_FALSE(tab().VisualInUse());
  Switch()->trigger();
  ASSERT_TRUE(tab().VisualInUse());
  EXPECT_TRUE(prompts_.Calls().empty());
  Switch()->trigger();
  ASSERT_FALSE(tab().VisualInUse());
  TypeContent("<p>lisää</p>");
  ASSERT_TRUE(edits().Modified());

  // "&Peruuta": the button goes back up and the source view stays, edits and all.
  prompts_.Answer(Prompts::AnswerCancel);
  Switch()->trigger();
  EXPECT_FALSE(Switch()->isChecked());
  EXPECT_FALSE(tab().VisualInUse());
  EXPECT_TRUE(tab().Editor()->isVisibleTo(&tab()));
  EXPECT_EQ(Source(), QStringLiteral("<p>alku</p><p>lisää</p>"));
  EXPECT_TRUE(edits().Modified());
  EXPECT_EQ(Stored(id, 1), "<p>alku</p>");
  ASSERT_EQ(prompts_.Calls().size(), 1u);
  EXPECT_EQ(prompts_.Calls()[0].Text, QStringLiteral("Tietoja muutettu. Pävitetäänkö?"));

  // "&OK": saved, then the visual view shows the text.
  prompts_.Answer(Prompts::AnswerYes);
  Switch()->trigger();
  EXPECT_TRUE(tab().VisualInUse());
  EXPECT_EQ(Stored(id, 1), "<p>alku</p><p>lis\xE4\xE4</p>");
  EXPECT_FALSE(edits().Modified());
  EXPECT_EQ(html().GetBodyHTML(), QStringLiteral("<p>alku</p><p>lisää</p>"));
  EXPECT_EQ(Switch()->toolTip(), QStringLiteral("Näytä HTML-koodi"));

  // Back to the source view after an edit there: the question, and "&Ei" fetches the page again.
  TypeVisual(QStringLiteral("!"));
  prompts_.Answer(Prompts::AnswerNo);
  Switch()->trigger();
  EXPECT_FALSE(tab().VisualInUse());
  EXPECT_EQ(Source(), QStringLiteral("<p>alku</p><p>lisää</p>"));
  EXPECT_EQ(Stored(id, 1), "<p>alku</p><p>lis\xE4\xE4</p>");
  EXPECT_FALSE(edits().Modified());
}

TEST_F(ContentVisualTest, AVisualViewThatCannotBeReadKeepsTheEdits)
{
  const int id = MakeNode("Sivu", "<p>alku</p>");
  MakeNode("Toinen", "<p>toinen</p>");
  Open();
  Select("Sivu");
  TypeVisual(QStringLiteral(" uusi"));
  prompts_.ClearCalls();

  // The engine cannot answer in time: leaving the node fails the save, the user is told, and
  // the node stays with its edits marked.
  html().SetWaitLimit(0);
  Select("Toinen");
  EXPECT_EQ(window_->SelectedNode()->Id, id);
  EXPECT_TRUE(edits().Modified());
  EXPECT_EQ(prompts_.Messages(),
            QStringList{QStringLiteral("Asettelunäkymä ei vastannut ajoissa.")});
  EXPECT_EQ(Stored(id, 1), "<p>alku</p>");
  Switch()->trigger();
  EXPECT_TRUE(tab().VisualInUse()) << "the view switch cannot take the text either";

  html().SetWaitLimit(10000);
  EXPECT_TRUE(tab().SaveContentExecute());
  EXPECT_EQ(Stored(id, 1), "<p>alku uusi</p>");
  EXPECT_FALSE(edits().Modified());
}

TEST_F(ContentVisualTest, APageTheVisualViewCouldNotShowIsNeverWrittenOver)
{
  const int id = MakeNode("Sivu", "<p>arvokas sivu</p>");
  Open();
  html().SetWaitLimit(0);
  Select("Sivu");
  EXPECT_EQ(prompts_.Messages().value(0), QStringLiteral("Asettelunäkymä ei vastannut ajoissa."));
  // The engine is back; whatever its document holds now is not the page, edited or not.
  html().SetWaitLimit(10000);
  ASSERT_TRUE(html().SetBodyHTML(QStringLiteral("<p>tyhjä</p>")));
  TypeVisual(QStringLiteral(" ja uutta"));
  prompts_.ClearCalls();
  EXPECT_FALSE(tab().SaveContentExecute());
  EXPECT_EQ(prompts_.Messages(),
            QStringList{QStringLiteral("Sisällön päivitys ei onnistunut.\r\nSivua ei saatu "
                                       "asettelunäkymään; hae se uudelleen peruuttamalla "
                                       "muutokset.")});
  EXPECT_EQ(ContentUpdates(), 0);
  EXPECT_EQ(Stored(id, 1), "<p>arvokas sivu</p>");
  EXPECT_TRUE(edits().Modified());
  // Cancelling the changes fetches the page again, and the view is bound to it.
  EXPECT_TRUE(tab().CancelContentExecute());
  EXPECT_EQ(html().GetBodyHTML(), QStringLiteral("<p>arvokas sivu</p>"));
  EXPECT_FALSE(edits().Modified());
  TypeVisual(QStringLiteral("!"));
  EXPECT_TRUE(tab().SaveContentExecute());
  EXPECT_EQ(Stored(id, 1), "<p>arvokas sivu!</p>");
}

TEST_F(ContentVisualTest, TabCommandsActOnTheVisualView)
{
  const int id = MakeNode("Sivu", "<p>teksti</p>");
  for (const char* tag : {"uutiset", "haku"})
    site_->Exec("INSERT INTO nodemodules (nm_id, nm_tag, nm_module, nm_param, nm_run) VALUES(" +
                std::to_string(id) + ",'" + tag + "','com.lumora.site.modules.News','',1)");
  Open();
  Select("Sivu");
  html().FindText(QStringLiteral("teksti"));

  auto* tags = tab().findChild<QComboBox*>(QStringLiteral("cbTagsHtml"));
  ASSERT_NE(tags, nullptr);
  ASSERT_EQ(tags->count(), 2);
  tags->setCurrentIndex(tags->findText(QStringLiteral("haku")));
  tab().findChild<QAction*>(QStringLiteral("AddTagHtml"))->trigger();
  EXPECT_EQ(html().DocumentBodyHTML(), QStringLiteral("<p>haku</p>"));

  tab().findChild<QAction*>(QStringLiteral("Linebreak"))->trigger();
  EXPECT_EQ(html().DocumentBodyHTML(), QStringLiteral("<p>haku<br><br></p>"))
      << "a line break at the caret";
  tab().findChild<QAction*>(QStringLiteral("Undo"))->trigger();
  EXPECT_EQ(html().DocumentBodyHTML(), QStringLiteral("<p>haku</p>")) << "the visual view's undo";
  EXPECT_TRUE(Source().isEmpty()) << "the hidden source view is left alone";

  // Ctrl+F in the visual view opens the visual editor's find.
  html().View()->setFocus();
  QTest::keyClick(html().View()->focusProxy(), Qt::Key_F, Qt::ControlModifier);
  auto* find = html().findChild<QDialog*>(QStringLiteral("fdHtmlFind"));
  ASSERT_NE(find, nullptr);
  EXPECT_TRUE(find->isVisible());
  auto* sourceFind = tab().Editor()->findChild<QDialog*>(QStringLiteral("fdFind"));
  EXPECT_TRUE(sourceFind == nullptr || !sourceFind->isVisible());
  find->close();
}

TEST_F(ContentVisualTest, LinkAndImageCommandsGoThroughTheirDialogs)
{
  MakeNode("Sivu", "<p>Katso <a href=\"vanha.html\">vanha</a> ja kuva <img src=\"images/logo.png\" "
                   "alt=\"logo\" width=\"48\"></p>");
  Open();
  // The user in the link and picture dialogs: what the dialog was given is kept, and the answer
  // is the given link or picture with the user's changes.
  THTMLLink seen;
  THTMLLink answer;
  THTMLImage shown;
  int dialogs = 0;
  window_->RunDialog = [&](QDialog& dialog) {
    if (auto* link = dynamic_cast<TdlgAddLink*>(&dialog)) {
      ++dialogs;
      seen = link->Link();
      THTMLLink entered = seen;
      entered.Href = answer.Href;
      entered.Target = answer.Target;
      link->SetLink(entered, !entered.Text.isEmpty());
      return static_cast<int>(QDialog::Accepted);
    }
    if (auto* image = dynamic_cast<TdlgAddImg*>(&dialog)) {
      ++dialogs;
      shown = image->Image();
      THTMLImage entered = shown;
      entered.Border = QStringLiteral("1");
      image->SetImage(entered);
      return static_cast<int>(QDialog::Accepted);
    }
    return Drive(dialog);
  };
  QAction* linkCommand = tab().findChild<QAction*>(QStringLiteral("Link"));
  QAction* imageCommand = tab().findChild<QAction*>(QStringLiteral("Image"));
  ASSERT_TRUE(linkCommand && imageCommand);

  // Without a node the picture command has nothing to go on.
  tree()->setCurrentItem(nullptr);
  ASSERT_EQ(window_->SelectedNode(), nullptr);
  imageCommand->trigger();
  EXPECT_EQ(prompts_.Messages(), QStringList{QStringLiteral("Uudista näkymä.")});
  EXPECT_EQ(dialogs, 0);
  Select("Sivu");

  // The caret in the link: the dialog shows it, and an address from the dialog replaces it.
  answer.Href = QStringLiteral("uusi.html");
  answer.Target = QStringLiteral("_blank");
  html().FindText(QStringLiteral("vanh"));
  linkCommand->trigger();
  EXPECT_EQ(seen.Href, QStringLiteral("vanha.html"));
  EXPECT_EQ(seen.Text, QStringLiteral("vanha"));
  EXPECT_TRUE(html().DocumentBodyHTML()->startsWith(
      QStringLiteral("<p>Katso <a href=\"uusi.html\" target=\"_blank\">vanha</a> ja")));
  EXPECT_TRUE(edits().Modified());

  // A selected picture becomes the text of a new link.
  Js(QStringLiteral("(function(){var r=document.createRange();r.selectNode(document.images[0]);"
                    "var s=getSelection();s.removeAllRanges();s.addRange(r);})()"));
  linkCommand->trigger();
  EXPECT_EQ(seen.Text, QStringLiteral("<img src=\"images/logo.png\" alt=\"logo\" width=\"48\" "
                                      "height=\"\" align=\"\">"));

  // The picture command shows the selected picture with its address relative to the site.
  html().FindText(QStringLiteral("Katso"));
  Js(QStringLiteral("(function(){var r=document.createRange();r.selectNode(document.images[0]);"
                    "var s=getSelection();s.removeAllRanges();s.addRange(r);})()"));
  imageCommand->trigger();
  EXPECT_EQ(shown.Src, QStringLiteral("images/logo.png"));
  EXPECT_EQ(shown.Alt, QStringLiteral("logo"));
  EXPECT_EQ(Js(QStringLiteral("document.querySelectorAll('img[border=\"1\"]').length")).toInt(), 1);

  // In the source view the link goes around the selection, its trailing space after the link.
  Switch()->trigger();
  ASSERT_FALSE(tab().VisualInUse());
  prompts_.ClearCalls();
  tab().Editor()->SetText(QStringLiteral("sivu tässä"));
  QTextCursor cursor = tab().Editor()->Editor()->textCursor();
  cursor.setPosition(0);
  cursor.setPosition(5, QTextCursor::KeepAnchor);
  tab().Editor()->Editor()->setTextCursor(cursor);
  answer.Href = QStringLiteral("x.html");
  linkCommand->trigger();
  EXPECT_EQ(seen.Text, QStringLiteral("sivu"));
  EXPECT_EQ(Source(), QStringLiteral("<a href=\"x.html\" target=\"_blank\">sivu</a> tässä"));
}

TEST_F(ContentVisualTest, PageOfSeveralMegabytesLoadsWhole)
{
  std::string page = "<p>alku</p>\r\n";
  while (page.size() < 3 * 1024 * 1024)
    page += "<p>Rivi, jossa on tekstiä &auml; ja <b>lihavaa</b> tekstiä.</p>\r\n";
  page += "<p>loppu</p>";
  const int id = AddNode(RootId(), "fi", "Iso", 90, 0);
  site_->Exec("INSERT INTO nodecontents (nc_id, nc_lang, nc_version, nc_content) VALUES(" +
              std::to_string(id) + ",'fi',1,'" + page + "')");
  Open();
  Select("Iso");
  EXPECT_EQ(Js(QStringLiteral("document.body.lastChild.textContent")).toString(),
            QStringLiteral("loppu"));
  EXPECT_EQ(html().GetBodyHTML()->size(), static_cast<qsizetype>(page.size()));
  EXPECT_TRUE(tab().SaveContentExecute());
  EXPECT_EQ(ContentUpdates(), 0);
}

} // namespace
} // namespace orvex::test
