// The content tab against the real site server: fetching and saving page content, the version
// tabs and the version commands, the tag list and the edit guard on leaving edited content.

#include "site/ContentTab.h"
#include "TabSiteDouble.h"
#include "editors/SourceEditorPanel.h"
#include "site/PublicationTab.h"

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

class ContentTabTest : public ::testing::Test
{
protected:
  ContentTabTest()
  {
    site.DataTab = &data;
    site.ContentPage = &tab;
    data.SetContentTab(&tab);
    site.ContentShown = true;
    site.Manager.OnRequest = [this](bool, const std::string& url) {
      if (url.find("module=content&action=update") != std::string::npos) ++contentUpdates;
    };
  }

  // A node with versions first..last (active version active) and the given contents in fi.
  int MakeNode(int active, int first, int last,
               const std::vector<std::pair<int, std::string>>& contents = {})
  {
    const int id = site.InsertNodeRow("Sivu", -1, -1, active, first, last);
    for (const auto& [version, text] : contents)
      Content(id, version, "fi", text);
    return id;
  }
  void Content(int id, int version, const std::string& language, const std::string& text)
  {
    site.Server.Exec("INSERT INTO nodecontents (nc_id, nc_lang, nc_version, nc_content) VALUES(" +
                     std::to_string(id) + ",'" + language + "'," + std::to_string(version) + ",'" +
                     text + "')");
  }
  std::string Stored(int id, int version, const std::string& language = "fi")
  {
    return site.Value("SELECT nc_content FROM nodecontents WHERE nc_id=" + std::to_string(id) +
                      " AND nc_lang='" + language + "' AND nc_version=" + std::to_string(version));
  }
  std::string Column(int id, const std::string& columns)
  {
    const auto rows =
        site.Server.Query("SELECT " + columns + " FROM nodes WHERE no_id=" + std::to_string(id));
    std::string joined;
    for (const std::string& value : rows.at(0))
      joined += (joined.empty() ? "" : " ") + value;
    return joined;
  }
  QStringList Captions()
  {
    QStringList captions;
    QTabBar* tabs = tab.VersionTabs();
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->isTabVisible(i)) captions << tabs->tabText(i);
    return captions;
  }
  void SelectVersionTab(const QString& caption)
  {
    QTabBar* tabs = tab.VersionTabs();
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i) == caption) {
        // A click, as the user changes the tab.
        const QPointF at = tabs->tabRect(i).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, tabs->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tabs, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, tabs->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(tabs, &release);
        return;
      }
    ADD_FAILURE() << "no tab " << caption.toStdString();
  }
  // The user types text at the end of the editor.
  void Type(const QString& text)
  {
    QPlainTextEdit* editor = tab.Editor()->Editor();
    editor->moveCursor(QTextCursor::End);
    editor->insertPlainText(text);
  }

  TabSiteDouble site;
  PublicationTab data{site};
  ContentTab tab{site};
  int contentUpdates = 0;
};

TEST_F(ContentTabTest, VersionTabsBracketTheActiveVersionAndSelectIt)
{
  struct Case
  {
    int active, first, last;
    QStringList captions;
    int selected;
  };
  const Case cases[] = {{2, 1, 3, {"1", "[2]", "3"}, 2},
                        {1, 1, 1, {"[1]"}, 1},
                        {3, 2, 4, {"2", "[3]", "4"}, 3},
                        {5, 1, 2, {"1", "2"}, -1}};
  for (const Case& c : cases) {
    tab.BuildVersionTabs(c.active, c.first, c.last);
    EXPECT_EQ(Captions(), c.captions);
    EXPECT_EQ(tab.SelectedVersion(), c.selected);
  }
}

TEST_F(ContentTabTest, FetchedTextComparesEqualUntilEdited)
{
  const int id = MakeNode(1, 1, 1, {{1, "<p>a</p>\r\n<p>b</p>"}});
  ASSERT_TRUE(site.SelectNode(id));
  EXPECT_EQ(tab.Editor()->Text(), QStringLiteral("<p>a</p>\n<p>b</p>"));
  EXPECT_EQ(tab.LastContent(), "<p>a</p>\r\n<p>b</p>");
  EXPECT_EQ(site.Status, QStringLiteral("Sisältö haettu"));
  EXPECT_FALSE(site.EditValues.Modified());

  tab.SaveContentExecute();
  EXPECT_EQ(contentUpdates, 0);

  Type("\nc");
  EXPECT_TRUE(site.EditValues.Modified());
  EXPECT_TRUE(tab.findChild<QToolButton*>("tbSaveContent")->isEnabled());
  tab.SaveContentExecute();
  EXPECT_EQ(contentUpdates, 1);
  EXPECT_EQ(Stored(id, 1), "<p>a</p>\r\n<p>b</p>\r\nc");
  EXPECT_EQ(site.Status, QStringLiteral("Sisältö päivitetty."));
  EXPECT_FALSE(site.EditValues.Modified());
}

TEST_F(ContentTabTest, SavedTextTakesTheWireForm)
{
  struct Case
  {
    QString typed;
    std::string sent; // LastContent after the save
    std::string stored;
  };
  const Case cases[] = {{"", "<p>&nbsp;</p>", "<p>&nbsp;</p>"},
                        {"it's", "it''s", "it's"},
                        {QString::fromUtf8("ä''\n€"), "\xE4''''\r\n\xA4", "\xE4''\r\n\xA4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    const int id = MakeNode(1, 1, 1, {{1, "<p>vanha</p>"}});
    ASSERT_TRUE(site.SelectNode(id));
    tab.Editor()->SetText(c.typed);
    tab.SaveContentExecute();
    EXPECT_EQ(tab.LastContent(), c.sent);
    EXPECT_EQ(Stored(id, 1), c.stored);
  }

  // The doubled form is what was last sent, so the same editor text is sent again.
  const int before = contentUpdates;
  tab.SaveContentExecute();
  EXPECT_EQ(contentUpdates, before + 1);
}

TEST_F(ContentTabTest, CharactersTheCharsetLacksAreStoredAsCharacterReferences)
{
  const int id = MakeNode(1, 1, 1, {{1, "<p>a</p>"}});
  ASSERT_TRUE(site.SelectNode(id));
  Type(QString::fromUtf8("— “x” ä€"));
  tab.SaveContentExecute();
  EXPECT_EQ(Stored(id, 1), "<p>a</p>&#8212; &#8220;x&#8221; \xE4\xA4");
  EXPECT_TRUE(site.Prompts.Messages().isEmpty());
  // The editor keeps what was typed; the stored page means the same.
  EXPECT_EQ(tab.Editor()->Text(), QString::fromUtf8("<p>a</p>— “x” ä€"));
}

TEST_F(ContentTabTest, ContentTheUserDidNotEditGoesBackAsItCame)
{
  for (const std::string& bytes :
       {std::string("<p>a</p>\n<p>b</p>\n"), std::string("<p>a</p>\r<p>b</p>"),
        std::string("<p>a</p>\r\n<p>b</p>\n\r<p>c</p>")}) {
    SCOPED_TRACE(bytes);
    const int id = MakeNode(1, 1, 1, {{1, bytes}});
    ASSERT_TRUE(site.SelectNode(id));
    contentUpdates = 0;
    tab.SaveContentExecute();
    EXPECT_EQ(contentUpdates, 0) << "nothing was edited, so nothing is sent";
    // A new version takes the text on show as it is.
    tab.NewVersionExecute();
    EXPECT_EQ(contentUpdates, 1);
    EXPECT_EQ(Stored(id, 2), bytes);
  }

  // Editing one line of an LF text keeps its line breaks LF.
  const int id = MakeNode(1, 1, 1, {{1, "<p>a</p>\n<p>b</p>\n"}});
  ASSERT_TRUE(site.SelectNode(id));
  Type("<p>c</p>\n");
  tab.SaveContentExecute();
  EXPECT_EQ(Stored(id, 1), "<p>a</p>\n<p>b</p>\n<p>c</p>\n");
}

TEST_F(ContentTabTest, CtrlFOpensFindWhileTypingInTheEditor)
{
  const int id = MakeNode(1, 1, 1, {{1, "<p>a</p>"}});
  ASSERT_TRUE(site.SelectNode(id));
  tab.show();
  tab.activateWindow();
  QApplication::processEvents();
  QPlainTextEdit* editor = tab.Editor()->Editor();
  editor->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), editor);
  QTest::keyClick(editor, Qt::Key_F, Qt::ControlModifier);
  auto* find = tab.findChild<QDialog*>("fdFind");
  ASSERT_NE(find, nullptr);
  EXPECT_TRUE(find->isVisible());
  EXPECT_EQ(tab.Editor()->Text(), QStringLiteral("<p>a</p>")) << "the key typed nothing";
}

TEST_F(ContentTabTest, FailedSaveIsReportedAndTheEditsStayMarked)
{
  const int id = MakeNode(1, 1, 1, {{1, "<p>a</p>"}});
  ASSERT_TRUE(site.SelectNode(id));
  Type("b");
  site.Server.Exec("ALTER TABLE nodecontents RENAME TO nodecontents_gone");
  tab.SaveContentExecute();
  ASSERT_EQ(site.Prompts.Messages().size(), 1);
  EXPECT_TRUE(site.Prompts.Messages()[0].startsWith(
      QStringLiteral("Sisällön päivitys ei onnistunut.\r\n")));
  EXPECT_EQ(tab.LastContent(), "<p>a</p>");
  EXPECT_EQ(tab.Editor()->Text(), QStringLiteral("<p>a</p>b"));
  EXPECT_TRUE(site.EditValues.Modified());
}

TEST_F(ContentTabTest, ChangingTheVersionTabGoesThroughTheEditGuard)
{
  const int id = MakeNode(1, 1, 2, {{1, "<p>yksi</p>"}, {2, "<p>kaksi</p>"}});
  ASSERT_TRUE(site.SelectNode(id));
  tab.show();
  site.EditValues.SetConfirmUpdate(true);
  Type("!");

  site.Prompts.Answer(Prompts::AnswerCancel);
  SelectVersionTab("2");
  EXPECT_EQ(tab.SelectedVersion(), 1);
  EXPECT_EQ(tab.Editor()->Text(), QStringLiteral("<p>yksi</p>!"));

  site.Prompts.Answer(Prompts::AnswerYes);
  SelectVersionTab("2");
  EXPECT_EQ(tab.SelectedVersion(), 2);
  EXPECT_EQ(tab.Editor()->Text(), QStringLiteral("<p>kaksi</p>"));
  EXPECT_EQ(Stored(id, 1), "<p>yksi</p>!");
  EXPECT_FALSE(site.EditValues.Modified());
}

TEST_F(ContentTabTest, SelectingAnotherNodeSavesTheEditsWithoutAskingWhenConfirmationIsOff)
{
  const int first = MakeNode(1, 1, 1, {{1, "<p>a</p>"}});
  const int second = MakeNode(1, 1, 1, {{1, "<p>b</p>"}});
  ASSERT_TRUE(site.SelectNode(first));
  tab.Shown();
  Type("x");
  ASSERT_TRUE(site.SelectNode(second));
  EXPECT_TRUE(site.Prompts.Calls().empty());
  EXPECT_EQ(Stored(first, 1), "<p>a</p>x");
  EXPECT_EQ(tab.Editor()->Text(), QStringLiteral("<p>b</p>"));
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
  tab.show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.removed.toStdString() + " of " + std::to_string(c.first) + ".." +
                 std::to_string(c.last));
    std::vector<std::pair<int, std::string>> contents;
    for (int v = c.first; v <= c.last; ++v)
      contents.push_back({v, "<p>" + std::to_string(v) + "</p>"});
    const int id = MakeNode(c.active, c.first, c.last, contents);
    Content(id, QString(c.removed).remove(QLatin1Char('[')).remove(QLatin1Char(']')).toInt(), "en",
            "<p>en</p>");
    ASSERT_TRUE(site.SelectNode(id));
    SelectVersionTab(c.removed);
    const int version = tab.SelectedVersion();
    site.Prompts.ClearCalls();
    if (c.answer) site.Prompts.Answer(c.answer);

    tab.RemoveVersionExecute();

    if (c.answer) {
      ASSERT_EQ(site.Prompts.Calls().size(), 1u);
      EXPECT_EQ(site.Prompts.Calls()[0].Text,
                QStringLiteral("Poistetanko versio %1?.").arg(version));
      EXPECT_EQ(site.Prompts.Calls()[0].Buttons, Prompts::Ok | Prompts::No);
    }
    EXPECT_EQ(site.Prompts.Messages(),
              c.message.isEmpty() ? QStringList() : QStringList{c.message});
    EXPECT_EQ(Captions(), c.captions);
    EXPECT_EQ(tab.SelectedVersion(), c.selected);
    EXPECT_EQ(Column(id, "no_firstversion, no_lastversion"), c.bounds);
    const bool removed = c.answer == Prompts::AnswerYes;
    EXPECT_EQ(Stored(id, version).empty(), removed);
    EXPECT_EQ(Stored(id, version, "en"), "<p>en</p>") << "other languages keep the version";
    if (removed) {
      EXPECT_EQ(tab.Editor()->Text(),
                QString::fromStdString("<p>" + std::to_string(c.active) + "</p>"));
    }
  }
}

TEST_F(ContentTabTest, ActivatingAVersionRewritesTheRowAndKeepsTheText)
{
  const int id = MakeNode(1, 1, 3, {{1, "<p>1</p>"}, {3, "<p>3</p>"}});
  ASSERT_TRUE(site.SelectNode(id));
  tab.show();
  SelectVersionTab("3");
  tab.ActivateVerExecute();
  EXPECT_EQ(Column(id, "no_version"), "3");
  EXPECT_EQ(Captions(), (QStringList{"1", "2", "[3]"}));
  EXPECT_EQ(tab.SelectedVersion(), 3);
  EXPECT_EQ(tab.Editor()->Text(), QStringLiteral("<p>3</p>"));
}

TEST_F(ContentTabTest, NewVersionHoldsTheTextOnShow)
{
  const int id = MakeNode(1, 1, 2, {{1, "<p>yksi</p>"}});
  ASSERT_TRUE(site.SelectNode(id));
  tab.NewVersionExecute();
  EXPECT_EQ(Column(id, "no_version, no_firstversion, no_lastversion"), "1 1 3");
  EXPECT_EQ(Captions(), (QStringList{"[1]", "2", "3"}));
  EXPECT_EQ(tab.SelectedVersion(), 3);
  EXPECT_EQ(Stored(id, 3), "<p>yksi</p>");
  EXPECT_EQ(tab.Editor()->Text(), QStringLiteral("<p>yksi</p>"));
  EXPECT_TRUE(site.EditValues.Modified());
}

TEST_F(ContentTabTest, VersionOutsideTheBoundsIsFetchedAsMinusOne)
{
  const int id = MakeNode(7, 1, 2, {{1, "<p>1</p>"}});
  std::vector<std::string> urls;
  site.Manager.OnRequest = [&](bool, const std::string& url) { urls.push_back(url); };
  ASSERT_TRUE(site.SelectNode(id));
  EXPECT_EQ(tab.SelectedVersion(), -1);
  bool asked = false;
  for (const std::string& url : urls)
    asked = asked ||
            url.find("action=get&node=" + std::to_string(id) + "&version=-1") != std::string::npos;
  EXPECT_TRUE(asked);
}

TEST_F(ContentTabTest, TagListHoldsTheNodesTagsForInsertion)
{
  const int id = MakeNode(1, 1, 1, {{1, "<p>a</p>"}});
  for (const char* tag : {"uutiset", "haku"})
    site.Server.Exec(
        "INSERT INTO nodemodules (nm_id, nm_tag, nm_module, nm_param, nm_run) VALUES(" +
        std::to_string(id) + ",'" + tag + "','com.lumora.site.modules.News','',1)");
  ASSERT_TRUE(site.SelectNode(id));
  QComboBox* tags = tab.Editor()->TagList();
  ASSERT_EQ(tags->count(), 2);
  QStringList texts;
  for (int i = 0; i < tags->count(); ++i)
    texts << tags->itemText(i);
  EXPECT_EQ(texts.size(), 2);
  EXPECT_TRUE(texts.contains("uutiset") && texts.contains("haku"));

  tags->setCurrentIndex(texts.indexOf("haku"));
  tab.Editor()->Editor()->moveCursor(QTextCursor::End);
  tab.AddTagExecute();
  EXPECT_EQ(tab.Editor()->Text(), QStringLiteral("<p>a</p>haku"));
  EXPECT_TRUE(site.EditValues.Modified());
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
    site.SessionValues.IsAdmin = c.admin;
    site.SessionValues.GrantContent = c.content;
    tab.BuildVersionTabs(1, 1, 2);
    QMenu* popup = tab.findChild<QMenu*>("PopUpTab");
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->actions().size(), 3);
    for (QAction* action : popup->actions())
      EXPECT_EQ(action->isEnabled(), c.enabled);
  }
}

} // namespace
} // namespace orvex::test
