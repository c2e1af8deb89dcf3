// The content tab in the real main window against the real site server: fetching and saving page
// content, the version tabs and the version commands, the tag list and the edit guard on leaving
// edited content. Nodes are selected through the window's tree.

#include "site/ContentTab.h"
#include "MainWindowFixture.h"
#include "editors/SourceEditorPanel.h"
#include "protocol/TSiteManager.h"
#include "shell/StructureTree.h"
#include "site/EditState.h"
#include "site/Session.h"
#include "site/SiteWorkspace.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace orvex::test {
namespace {

// Nodes are inserted straight into the site database before the window opens the structure. The
// checks then read the editor text, the visible version tabs, the database rows and the recorded
// requests.
class ContentTabTest : public MainWindowFixture
{
protected:
  // A node named name under the root with versions first..last (active) and the given contents
  // in fi; made before the structure is opened.
  int MakeNode(const std::string& name, int active, int first, int last,
               const std::vector<std::pair<int, std::string>>& contents = {})
  {
    // Only the fi content rows passed in are created, so a version inside first..last may have no
    // content row at all.
    const int id = AddNode(RootId(), "fi", name, 90, 0, active, first, last);
    for (const auto& [version, text] : contents)
      AddContent(id, version, "fi", text);
    return id;
  }
  // Opens the structure as the administrator with the content tab on show.
  void Open()
  {
    OpenAs("admin");
    ShowTab("tsContent");
    RecordRequests();
  }
  ContentTab& tab() { return *content(); }
  QString Text() { return tab().Editor()->Text(); }
  // Queries one node row and joins that row's values with single spaces. For example,
  // "no_firstversion, no_lastversion" gives "2 3". rows.at(0) throws if no row matches.
  std::string Column(int id, const std::string& columns)
  {
    const auto rows =
        site_->Query("SELECT " + columns + " FROM nodes WHERE no_id=" + std::to_string(id));
    std::string joined;
    for (const std::string& value : rows.at(0))
      joined += (joined.empty() ? "" : " ") + value;
    return joined;
  }
  QStringList Captions()
  {
    QStringList captions;
    // Hidden tabs are skipped, so the list holds only the captions a user can see.
    QTabBar* tabs = tab().VersionTabs();
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->isTabVisible(i)) captions << tabs->tabText(i);
    return captions;
  }

  // The number of update requests is the measure of whether a save actually reached the server.
  int ContentUpdates() const { return Requests("module=content&action=update"); }
};

TEST_F(ContentTabTest, VersionTabsBracketTheActiveVersionAndSelectIt)
{
  struct Case
  {
    int active, first, last;
    QStringList captions;
    int selected;
  };
  // The active version's caption is bracketed and selected. When the active version lies outside
  // first..last, as 5 in 1..2, no caption is bracketed and SelectedVersion is -1.
  const Case cases[] = {{2, 1, 3, {"1", "[2]", "3"}, 2},
                        {1, 1, 1, {"[1]"}, 1},
                        {3, 2, 4, {"2", "[3]", "4"}, 3},
                        {5, 1, 2, {"1", "2"}, -1}};
  for (const Case& c : cases) {
    tab().BuildVersionTabs(c.active, c.first, c.last);
    EXPECT_EQ(Captions(), c.captions);
    EXPECT_EQ(tab().SelectedVersion(), c.selected);
  }
}

TEST_F(ContentTabTest, FetchedTextComparesEqualUntilEdited)
{
  const int id = MakeNode("Sivu", 1, 1, 1, {{1, "<p>a</p>\r\n<p>b</p>"}});
  Open();
  Select("Sivu");
  // The editor shows CRLF turned into LF, while LastContent keeps the fetched text. The two still
  // compare equal, so nothing is marked modified.
  EXPECT_EQ(Text(), QStringLiteral("<p>a</p>\n<p>b</p>"));
  EXPECT_EQ(tab().LastContent(), "<p>a</p>\r\n<p>b</p>");
  EXPECT_EQ(window_->StatusText(0), QStringLiteral("Sisältö haettu"));
  EXPECT_FALSE(edits().Modified());

  // Saving unedited content succeeds but sends no update.
  EXPECT_TRUE(tab().SaveContentExecute());
  EXPECT_EQ(ContentUpdates(), 0);

  // After an edit, one update is sent. The stored text uses CRLF for every break again, including
  // the newly typed one.
  TypeContent("\nc");
  EXPECT_TRUE(edits().Modified());
  EXPECT_TRUE(tab().findChild<QToolButton*>("tbSaveContent")->isEnabled());
  EXPECT_TRUE(tab().SaveContentExecute());
  EXPECT_EQ(ContentUpdates(), 1);
  EXPECT_EQ(Stored(id, 1), "<p>a</p>\r\n<p>b</p>\r\nc");
  EXPECT_EQ(window_->StatusText(0), QStringLiteral("Sisältö päivitetty."));
  EXPECT_FALSE(edits().Modified());
}

TEST_F(ContentTabTest, SavedTextTakesTheWireForm)
{
  struct Case
  {
    QString typed;
    std::string sent; // LastContent after the save
    std::string stored;
  };
  // An empty editor is sent as a paragraph holding a non-breaking space. A single quote is doubled
  // on the wire but stored single. ä and € become single bytes, the typed doubled quotes double
  // again, and LF becomes CRLF.
  const Case cases[] = {{"", "<p>&nbsp;</p>", "<p>&nbsp;</p>"},
                        {"it's", "it''s", "it's"},
                        {QString::fromUtf8("ä''\n€"), "\xE4''''\r\n\xA4", "\xE4''\r\n\xA4"}};
  std::vector<int> ids;
  for (std::size_t i = 0; i < std::size(cases); ++i)
    ids.push_back(MakeNode("Sivu" + std::to_string(i), 1, 1, 1, {{1, "<p>vanha</p>"}}));
  Open();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.sent);
    Select(QString::fromStdString("Sivu" + std::to_string(i)));
    tab().Editor()->SetText(c.typed);
    tab().SaveContentExecute();
    EXPECT_EQ(tab().LastContent(), c.sent);
    EXPECT_EQ(Stored(ids[i], 1), c.stored);
  }

  // The doubled form is what was last sent, so the same editor text is sent again.
  const int before = ContentUpdates();
  // The editor text is unchanged, yet one more update goes out.
  tab().SaveContentExecute();
  EXPECT_EQ(ContentUpdates(), before + 1);
}

TEST_F(ContentTabTest, CharactersTheCharsetLacksAreStoredAsCharacterReferences)
{
  const int id = MakeNode("Sivu", 1, 1, 1, {{1, "<p>a</p>"}});
  Open();
  Select("Sivu");
  prompts_.ClearCalls();
  // prompts_ was cleared just before, so any message raised by these characters would show up in
  // the check below.
  TypeContent(QString::fromUtf8("— “x” ä€"));
  tab().SaveContentExecute();
  // The dash and curly quotes, which the single-byte charset lacks, are stored as decimal
  // references of their code points. ä and € are stored as single bytes.
  EXPECT_EQ(Stored(id, 1), "<p>a</p>&#8212; &#8220;x&#8221; \xE4\xA4");
  EXPECT_TRUE(prompts_.Messages().isEmpty());
  // The editor keeps what was typed; the stored page means the same.
  EXPECT_EQ(Text(), QString::fromUtf8("<p>a</p>— “x” ä€"));
}

TEST_F(ContentTabTest, ContentTheUserDidNotEditGoesBackAsItCame)
{
  // The three texts use LF with a trailing LF, bare CR, and a mix of CRLF with an LF-then-CR pair.
  const std::vector<std::string> texts = {"<p>a</p>\n<p>b</p>\n", "<p>a</p>\r<p>b</p>",
                                          "<p>a</p>\r\n<p>b</p>\n\r<p>c</p>"};
  std::vector<int> ids;
  for (std::size_t i = 0; i < texts.size(); ++i)
    ids.push_back(MakeNode("Sivu" + std::to_string(i), 1, 1, 1, {{1, texts[i]}}));
  const int edited = MakeNode("Muokattu", 1, 1, 1, {{1, "<p>a</p>\n<p>b</p>\n"}});
  Open();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i]);
    Select(QString::fromStdString("Sivu" + std::to_string(i)));
    ForgetRequests();
    tab().SaveContentExecute();
    EXPECT_EQ(ContentUpdates(), 0) << "nothing was edited, so nothing is sent";
    // A new version takes the text on show as it is.
    tab().NewVersionExecute();
    EXPECT_EQ(ContentUpdates(), 1);
    EXPECT_EQ(Stored(ids[i], 2), texts[i]);
    // NewVersionExecute leaves the edits marked. Cancelling drops them, so selecting the next node
    // does not save them into this one.
    tab().CancelContentExecute();
  }

  // Editing one line of an LF text keeps its line breaks LF.
  Select("Muokattu");
  TypeContent("<p>c</p>\n");
  tab().SaveContentExecute();
  EXPECT_EQ(Stored(edited, 1), "<p>a</p>\n<p>b</p>\n<p>c</p>\n");
}

TEST_F(ContentTabTest, CtrlFOpensFindWhileTypingInTheEditor)
{
  MakeNode("Sivu", 1, 1, 1, {{1, "<p>a</p>"}});
  Open();
  Select("Sivu");
  window_->show();
  window_->activateWindow();
  QApplication::processEvents();
  QPlainTextEdit* editor = tab().Editor()->Editor();
  editor->setFocus();
  QApplication::processEvents();
  // The key must reach the focused editor. The ASSERT stops the test if the window could not take
  // focus, rather than reporting a missing dialog.
  ASSERT_EQ(QApplication::focusWidget(), editor);
  QTest::keyClick(editor, Qt::Key_F, Qt::ControlModifier);
  auto* find = tab().findChild<QDialog*>("fdFind");
  ASSERT_NE(find, nullptr);
  EXPECT_TRUE(find->isVisible());
  // Ctrl+F opens the fdFind dialog instead of inserting a letter.
  EXPECT_EQ(Text(), QStringLiteral("<p>a</p>")) << "the key typed nothing";
}

TEST_F(ContentTabTest, FailedSaveIsReportedAndTheEditsStayMarked)
{
  MakeNode("Sivu", 1, 1, 1, {{1, "<p>a</p>"}});
  Open();
  Select("Sivu");
  TypeContent("b");
  // Renaming the content table makes the server-side update fail, while the client's state stays
  // intact.
  site_->Exec("ALTER TABLE nodecontents RENAME TO nodecontents_gone");
  prompts_.ClearCalls();
  EXPECT_FALSE(tab().SaveContentExecute());
  ASSERT_EQ(prompts_.Messages().size(), 1);
  EXPECT_TRUE(
      prompts_.Messages()[0].startsWith(QStringLiteral("Sisällön päivitys ei onnistunut.\r\n")));
  // After the failure, LastContent still holds the fetched text and the editor keeps the typed
  // one. The edits therefore stay marked, and a later save can send them.
  EXPECT_EQ(tab().LastContent(), "<p>a</p>");
  EXPECT_EQ(Text(), QStringLiteral("<p>a</p>b"));
  EXPECT_TRUE(edits().Modified());
}

TEST_F(ContentTabTest, ChangingTheVersionTabGoesThroughTheEditGuard)
{
  const int id = MakeNode("Sivu", 1, 1, 2, {{1, "<p>yksi</p>"}, {2, "<p>kaksi</p>"}});
  Open();
  Select("Sivu");
  // With confirmation on, a tab change asks first.
  edits().SetConfirmUpdate(true);
  TypeContent("!");

  // Cancel keeps version 1 selected along with its unsaved text.
  prompts_.Answer(Prompts::AnswerCancel);
  ClickVersionTab("2");
  EXPECT_EQ(tab().SelectedVersion(), 1);
  EXPECT_EQ(Text(), QStringLiteral("<p>yksi</p>!"));

  // Yes saves the edit to version 1, then loads version 2 and clears the modified mark.
  prompts_.Answer(Prompts::AnswerYes);
  ClickVersionTab("2");
  EXPECT_EQ(tab().SelectedVersion(), 2);
  EXPECT_EQ(Text(), QStringLiteral("<p>kaksi</p>"));
  EXPECT_EQ(Stored(id, 1), "<p>yksi</p>!");
  EXPECT_FALSE(edits().Modified());
}

TEST_F(ContentTabTest, SelectingAnotherNodeSavesTheEditsWithoutAskingWhenConfirmationIsOff)
{
  const int first = MakeNode("Eka", 1, 1, 1, {{1, "<p>a</p>"}});
  MakeNode("Toka", 1, 1, 1, {{1, "<p>b</p>"}});
  Open();
  Select("Eka");
  TypeContent("x");
  prompts_.ClearCalls();
  // Confirmation is off here, so the edits to Eka are saved without any prompt before Toka's
  // content is fetched.
  Select("Toka");
  EXPECT_TRUE(prompts_.Calls().empty());
  EXPECT_EQ(Stored(first, 1), "<p>a</p>x");
  EXPECT_EQ(Text(), QStringLiteral("<p>b</p>"));
}

TEST_F(ContentTabTest, RemovingAVersionFollowsTheRules)
{
  struct Case
  {
    int active, first, last;
    QString removed; // caption of the tab chosen
    int answer;      // answer to the question, 0 when none is asked
    QString message;
    QStringList captions; // after the removal
    int selected;
    std::string bounds; // no_firstversion no_lastversion afterwards
  };
  // A version can be removed only from either end of the range; the active version and a sole
  // version are refused. The first row traces it: with 1..3 active 3, removing 1 after Yes leaves
  // "2 [3]" with bounds "2 3". A refused or declined removal keeps the tab selected.
  const Case cases[] = {
      {3, 1, 3, "1", Prompts::AnswerYes, {}, {"2", "[3]"}, 3, "2 3"},
      {2, 1, 3, "3", Prompts::AnswerYes, {}, {"1", "[2]"}, 2, "1 2"},
      {1, 1, 1, "[1]", 0, "Aktiivista versiota ei voi poistaa.", {"[1]"}, 1, "1 1"},
      {1,
       1,
       3,
       "2",
       0,
       "Poisto sallittu vain järjestyksessä alusta tai lopusta lukien.",
       {"[1]", "2", "3"},
       2,
       "1 3"},
      {5, 2, 2, "2", 0, "Ainoaa versiota ei voi poistaa.", {"2"}, 2, "2 2"},
      {1, 1, 2, "2", Prompts::AnswerNo, {}, {"[1]", "2"}, 2, "1 2"},
  };
  std::vector<int> ids;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    std::vector<std::pair<int, std::string>> contents;
    for (int v = c.first; v <= c.last; ++v)
      contents.push_back({v, "<p>" + std::to_string(v) + "</p>"});
    const int id = MakeNode("Sivu" + std::to_string(i), c.active, c.first, c.last, contents);
    // Each node also gets an en row for the version to be removed, taken from the caption without
    // its brackets, to show that removal touches only fi.
    AddContent(id, QString(c.removed).remove(QLatin1Char('[')).remove(QLatin1Char(']')).toInt(),
               "en", "<p>en</p>");
    ids.push_back(id);
  }
  Open();
  window_->show();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const int id = ids[i];
    SCOPED_TRACE(c.removed.toStdString() + " of " + std::to_string(c.first) + ".." +
                 std::to_string(c.last));
    Select(QString::fromStdString("Sivu" + std::to_string(i)));
    ClickVersionTab(c.removed);
    const int version = tab().SelectedVersion();
    prompts_.ClearCalls();
    // An answer is queued only for rows that expect the question; refused rows must raise a
    // message instead.
    if (c.answer) prompts_.Answer(c.answer);

    tab().RemoveVersionExecute();

    if (c.answer) {
      ASSERT_EQ(prompts_.Calls().size(), 1u);
      // The question carries the number of the selected version and offers Ok and No.
      EXPECT_EQ(prompts_.Calls()[0].Text, QStringLiteral("Poistetanko versio %1?.").arg(version));
      EXPECT_EQ(prompts_.Calls()[0].Buttons, Prompts::Ok | Prompts::No);
    }
    EXPECT_EQ(prompts_.Messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    EXPECT_EQ(Captions(), c.captions);
    EXPECT_EQ(tab().SelectedVersion(), c.selected);
    EXPECT_EQ(Column(id, "no_firstversion, no_lastversion"), c.bounds);
    const bool removed = c.answer == Prompts::AnswerYes;
    EXPECT_EQ(Stored(id, version) == "<none>", removed);
    EXPECT_EQ(Stored(id, version, "en"), "<p>en</p>") << "other languages keep the version";
    if (removed) {
      // After a removal, the editor shows the active version, whose content is "<p>N</p>" by
      // construction.
      EXPECT_EQ(Text(), QString::fromStdString("<p>" + std::to_string(c.active) + "</p>"));
    }
  }
}

TEST_F(ContentTabTest, ActivatingAVersionRewritesTheRowAndKeepsTheText)
{
  // Version 2 has no content row. Activating 3 still works and moves the bracket to 3.
  const int id = MakeNode("Sivu", 1, 1, 3, {{1, "<p>1</p>"}, {3, "<p>3</p>"}});
  Open();
  window_->show();
  Select("Sivu");
  ClickVersionTab("3");
  // The activation rewrites only no_version. The selected tab and the text on show stay as they
  // were.
  tab().ActivateVerExecute();
  EXPECT_EQ(Column(id, "no_version"), "3");
  EXPECT_EQ(Captions(), (QStringList{"1", "2", "[3]"}));
  EXPECT_EQ(tab().SelectedVersion(), 3);
  EXPECT_EQ(Text(), QStringLiteral("<p>3</p>"));
}

TEST_F(ContentTabTest, NewVersionHoldsTheTextOnShow)
{
  const int id = MakeNode("Sivu", 1, 1, 2, {{1, "<p>yksi</p>"}});
  Open();
  Select("Sivu");
  tab().NewVersionExecute();
  // The new version is last + 1, here 3. The active and first versions stay unchanged, and the new
  // version is stored with the text on show and selected, still marked modified.
  EXPECT_EQ(Column(id, "no_version, no_firstversion, no_lastversion"), "1 1 3");
  EXPECT_EQ(Captions(), (QStringList{"[1]", "2", "3"}));
  EXPECT_EQ(tab().SelectedVersion(), 3);
  EXPECT_EQ(Stored(id, 3), "<p>yksi</p>");
  EXPECT_EQ(Text(), QStringLiteral("<p>yksi</p>"));
  EXPECT_TRUE(edits().Modified());
}

TEST_F(ContentTabTest, VersionOutsideTheBoundsIsFetchedAsMinusOne)
{
  // Active version 7 lies outside 1..2, so no tab is selected and the content fetch asks for
  // version -1.
  const int id = MakeNode("Sivu", 7, 1, 2, {{1, "<p>1</p>"}});
  Open();
  std::vector<std::string> urls;
  // The hook collects every URL the engine sends from here on; its bool argument is ignored.
  window_->Workspace().Engine().OnRequest = [&](bool, const std::string& url) {
    urls.push_back(url);
  };
  Select("Sivu");
  EXPECT_EQ(tab().SelectedVersion(), -1);
  bool asked = false;
  for (const std::string& url : urls)
    asked = asked ||
            url.find("action=get&node=" + std::to_string(id) + "&version=-1") != std::string::npos;
  EXPECT_TRUE(asked);
}

TEST_F(ContentTabTest, TagListHoldsTheNodesTagsForInsertion)
{
  const int id = MakeNode("Sivu", 1, 1, 1, {{1, "<p>a</p>"}});
  // Two module rows give the node two tags. The list order is not fixed, so the check uses
  // contains rather than positions.
  for (const char* tag : {"uutiset", "haku"})
    site_->Exec("INSERT INTO nodemodules (nm_id, nm_tag, nm_module, nm_param, nm_run) VALUES(" +
                std::to_string(id) + ",'" + tag + "','com.lumora.site.modules.News','',1)");
  Open();
  Select("Sivu");
  QComboBox* tags = tab().Editor()->TagList();
  ASSERT_EQ(tags->count(), 2);
  QStringList texts;
  for (int i = 0; i < tags->count(); ++i)
    texts << tags->itemText(i);
  EXPECT_TRUE(texts.contains("uutiset") && texts.contains("haku"));

  tags->setCurrentIndex(texts.indexOf("haku"));
  // The tag is inserted at the cursor, so moving it to the end makes the resulting text
  // predictable.
  tab().Editor()->Editor()->moveCursor(QTextCursor::End);
  tab().AddTagExecute();
  EXPECT_EQ(Text(), QStringLiteral("<p>a</p>haku"));
  EXPECT_TRUE(edits().Modified());
}

TEST_F(ContentTabTest, VersionCommandsFollowTheContentGrant)
{
  struct Case
  {
    bool admin;
    bool content;
    bool enabled;
  };
  for (const Case& c :
       {Case{true, false, true}, Case{false, true, true}, Case{false, false, false}}) {
    session().IsAdmin = c.admin;
    session().GrantContent = c.content;
    // Each case rebuilds the tabs after setting the session, and PopUpTab is checked after that.
    // Either the admin flag or the content grant enables all three actions; neither disables them.
    tab().BuildVersionTabs(1, 1, 2);
    QMenu* popup = tab().findChild<QMenu*>("PopUpTab");
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->actions().size(), 3);
    for (QAction* action : popup->actions())
      EXPECT_EQ(action->isEnabled(), c.enabled);
  }
}

} // namespace
} // namespace orvex::test
