// Node search and bookmarks: the condition texts, the search dialog through the real main window
// against the demo site, and the bookmark window whose entries select nodes through the guard.

#include "DatabaseWindowFixture.h"

#include "database/NodeSearch.h"
#include "database/TdlgSearchNodes.h"
#include "database/TfrmBookmarks.h"
#include "shell/StructureTree.h"
#include "site/EditState.h"
#include "site/TNode.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace orvex::test {
namespace {

// Checks the SQL built from search conditions without any server.
TEST(NodeSearchConditions, ConditionsBecomeTheirStatements)
{
  struct Case
  {
    const char* What;
    NodeConditions Conditions;
    std::string Sql;
  };
  // Builds conditions that differ from the defaults only in Name.
  const auto name = [](std::string text) {
    NodeConditions c;
    c.Name = std::move(text);
    return c;
  };
  NodeConditions content;
  content.Content = "kissa";
  content.ActiveVersionOnly = true;
  // The copy differs only in the version flag, so the version equality drops out of the SQL.
  NodeConditions anyVersion = content;
  anyVersion.ActiveVersionOnly = false;
  NodeConditions restricted;
  restricted.Restricted = true;
  NodeConditions period;
  period.PublishBegin = "2004-01-01 00:00:00";
  period.PublishEnd = "2004-12-31 23:59:00";
  period.NotPublished = true;
  // Because it starts from name(), ActiveVersionOnly keeps its default, and the expected SQL has
  // no version clause.
  NodeConditions all = name("etu*");
  all.Content = "a'b";
  all.PublishBegin = "2004-01-01 00:00:00";
  all.Restricted = true;
  // In these cases '*' becomes '%' and single quotes are doubled. A name is matched against both
  // no_name and no_label, and content gets '%' on both sides. nodecontents is joined only when
  // content is given, with the join clause last. Conditions that are only blanks, or empty, give
  // an empty string.
  const std::vector<Case> cases = {
      {"part of a name", name("*etu*"),
       "SELECT DISTINCT no_id FROM nodes WHERE (no_name LIKE '%etu%' OR no_label LIKE '%etu%')"},
      {"whole name", name("Etusivu"),
       "SELECT DISTINCT no_id FROM nodes WHERE (no_name LIKE 'Etusivu' OR no_label LIKE "
       "'Etusivu')"},
      {"quote in a name", name("O'Brien*"),
       "SELECT DISTINCT no_id FROM nodes WHERE (no_name LIKE 'O''Brien%' OR no_label LIKE "
       "'O''Brien%')"},
      {"content of the active version", content,
       "SELECT DISTINCT no_id FROM nodes, nodecontents WHERE nc_content LIKE '%kissa%' AND "
       "no_id=nc_id AND no_version = nc_version"},
      {"content of any version", anyVersion,
       "SELECT DISTINCT no_id FROM nodes, nodecontents WHERE nc_content LIKE '%kissa%' AND "
       "no_id=nc_id"},
      {"restricted only", restricted, "SELECT DISTINCT no_id FROM nodes WHERE no_restricted = '1'"},
      {"publication period, not published", period,
       "SELECT DISTINCT no_id FROM nodes WHERE no_publishDate >= '2004-01-01 00:00:00' AND "
       "no_unpublishDate <= '2004-12-31 23:59:00' AND no_canPublish <> '1'"},
      {"everything", all,
       "SELECT DISTINCT no_id FROM nodes, nodecontents WHERE (no_name LIKE 'etu%' OR no_label "
       "LIKE 'etu%') AND nc_content LIKE '%a''b%' AND no_publishDate >= '2004-01-01 00:00:00' "
       "AND no_restricted = '1' AND no_id=nc_id"},
      {"blanks only", name("   "), ""},
      {"nothing", NodeConditions(), ""},
  };
  // c.What names the failing case in the test output.
  for (const Case& c : cases)
    EXPECT_EQ(NodeSearch::ByConditionsSql(c.Conditions), c.Sql) << c.What;
  EXPECT_EQ(NodeSearch::ByNumberSql(12), "SELECT * FROM nodes WHERE no_id=12");
  // true gives the begin-date message. The dialog test below uses it after a bad edPublishBegDate,
  // and uses false after a bad edPublishEndDate.
  EXPECT_EQ(NodeSearch::DateMessage(true),
            QStringLiteral("Julkaisun alkamisajan oltava muotoa pvm klo (p.k.vvvv t:mm). Klo voi "
                           "puuttua."));
  EXPECT_EQ(NodeSearch::DateMessage(false),
            QStringLiteral("Julkaisun päättymisajan oltava muotoa pvm klo (p.k.vvvv t:mm). Klo "
                           "voi puuttua."));
}

class NodeSearchTest : public DatabaseWindowFixture
{
public:
  void SetUp() override
  {
    DatabaseWindowFixture::SetUp();
    // The bookmark window floats over the main window, which the user has on the screen.
    window_->show();
  }
  // Null until the main window has created a bookmark window.
  TfrmBookmarks* Bookmarks() { return window_->findChild<TfrmBookmarks*>(); }
  // NodePath builds the path of the structure tree item that has this name.
  QString PathOf(const QString& name) { return TfrmBookmarks::NodePath(ItemNamed(name)); }
  // Runs "Hae kohtia" with script; answers whether the dialog closed with OK.
  bool Search(const std::function<void(TdlgSearchNodes&)>& script)
  {
    // Stays -1 when the dialog never runs, so Search then answers false.
    int result = -1;
    const bool ran = RunDialogOf<TdlgSearchNodes>("Haekohtia1", [&](TdlgSearchNodes& dialog) {
      script(dialog);
      // OK is clicked after the script. The result is read at once, because RunDialogOf hides the
      // dialog when the script returns.
      dialog.findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
      result = dialog.result();
    });
    EXPECT_TRUE(ran);
    return result == QDialog::Accepted;
  }
  static void Set(TdlgSearchNodes& dialog, const char* field, const QString& text)
  {
    dialog.findChild<QLineEdit*>(QLatin1String(field))->setText(text);
  }
  static void Click(QWidget& window, const char* button)
  {
    window.findChild<QPushButton*>(QLatin1String(button))->click();
  }
};

// Without an open structure, the command shows one prompt and runs no dialog.
TEST_F(NodeSearchTest, SearchingNeedsAnOpenStructure)
{
  SignIn("admin");
  int dialogs = 0;
  // Every dialog passes through here and is counted before being driven as usual.
  window_->RunDialog = [&](QDialog& dialog) {
    ++dialogs;
    return Drive(dialog);
  };
  Find<QAction>("Haekohtia1")->trigger();
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(prompts_.Messages(), QStringList{QStringLiteral("Avaa ensin rakenne.")});
}

TEST_F(NodeSearchTest, HitsOfTheOpenTreeGoToTheListWhichIsShownAfterwards)
{
  OpenAs("admin");
  const bool accepted = Search([&](TdlgSearchNodes& dialog) {
    // Button2 runs the search by conditions. Here the wildcard name matches two nodes in the open
    // tree.
    Set(dialog, "edName", QStringLiteral("*Arkisto*"));
    Click(dialog, "Button2");
    EXPECT_TRUE(dialog.Found());
  });
  EXPECT_TRUE(accepted);
  EXPECT_EQ(prompts_.Messages(),
            QStringList{QStringLiteral("2 kohtaa löydetty. Lisätty listaan.")});
  TfrmBookmarks* list = Bookmarks();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isVisible());
  ASSERT_EQ(list->Count(), 2);
  const int id2003 = IdOf(QStringLiteral("Arkisto 2003"));
  // An entry's caption is the node's path followed by its id in brackets.
  EXPECT_EQ(list->Caption(0), PathOf(QStringLiteral("Arkisto 2003")) + QStringLiteral(" [") +
                                  QString::number(id2003) + QStringLiteral("]"));
  // The path starts with the text of the tree's top item and a backslash.
  EXPECT_TRUE(list->Caption(0).startsWith(tree()->topLevelItem(0)->text(0) + QStringLiteral("\\")));
  EXPECT_EQ(list->NodeId(1), IdOf(QStringLiteral("Arkisto 2004")));

  // A click on an entry selects its node.
  QTreeWidget* entries = list->List();
  // Clicks at the middle of the first entry, in viewport coordinates, as a user would.
  const QRect rect = entries->visualItemRect(entries->topLevelItem(0));
  QTest::mouseClick(entries->viewport(), Qt::LeftButton, {}, rect.center());
  ASSERT_NE(window_->SelectedNode(), nullptr);
  EXPECT_EQ(window_->SelectedNode()->Id, id2003);

  // The next search empties the list first (unless told not to); the fields keep their values.
  prompts_.ClearCalls();
  Search([&](TdlgSearchNodes& dialog) {
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("edName"))->text(),
              QStringLiteral("*Arkisto*"));
    EXPECT_FALSE(dialog.Found()); // each showing starts without hits
    // With clearing off, the hit from the number search (Button1) is appended to the two entries
    // already listed.
    dialog.findChild<QCheckBox*>(QStringLiteral("cbClearBookmarks"))->setChecked(false);
    Set(dialog, "edNodeId", QString::number(IdOf(QStringLiteral("Tuki"))));
    Click(dialog, "Button1");
    dialog.findChild<QCheckBox*>(QStringLiteral("cbClearBookmarks"))->setChecked(true);
  });
  EXPECT_EQ(list->Count(), 3);
  EXPECT_EQ(list->NodeId(2), IdOf(QStringLiteral("Tuki")));
}

TEST_F(NodeSearchTest, RefusalsAndSearchesWithoutHitsLeaveTheListUnshown)
{
  // Looks up, before the tree opens, a non-root node in the 'en' language. Searching for its
  // number finds a row, but none in the open tree.
  const int english = std::stoi(Db("SELECT no_id FROM nodes WHERE no_lang = 'en' AND no_parent <> "
                                   "-1 ORDER BY no_id LIMIT 1"));
  OpenAs("admin");
  const bool accepted = Search([&](TdlgSearchNodes& dialog) {
    // Text that is not an integer as a number gives the first prompt.
    Set(dialog, "edNodeId", QStringLiteral("12a"));
    Click(dialog, "Button1");
    // Rows are found, but none is in this tree. The dialog still prompts with a count of zero, and
    // nothing is added.
    Set(dialog, "edNodeId", QString::number(english));
    Click(dialog, "Button1");
    EXPECT_TRUE(dialog.Found()); // rows were found, none of them in this tree
    dialog.hide();               // a new showing starts again
    dialog.show();
    // No conditions at all gives the no-conditions prompt.
    Set(dialog, "edName", QString());
    Click(dialog, "Button2");
    // 30.2.2004 is not a valid date, so the begin-date message comes. The field is left with its
    // blanks trimmed.
    Set(dialog, "edPublishBegDate", QStringLiteral(" 30.2.2004 "));
    Click(dialog, "Button2");
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("edPublishBegDate"))->text(),
              QStringLiteral("30.2.2004"));
    // With a valid begin date and a bad end date, the end-date message comes instead.
    Set(dialog, "edPublishBegDate", QStringLiteral("1.1.2004 9:30"));
    Set(dialog, "edPublishEndDate", QStringLiteral("huomenna"));
    Click(dialog, "Button2");
    Set(dialog, "edPublishEndDate", QString());
    // A name that matches nothing gives the no-hits prompt.
    Set(dialog, "edName", QStringLiteral("ei tällaista"));
    Click(dialog, "Button2");
  });
  // After all these searches, OK does not end the dialog as accepted.
  EXPECT_FALSE(accepted);
  EXPECT_EQ(prompts_.Messages(),
            (QStringList{QStringLiteral("Tunnuksen oltava kokonaisluku."),
                         QStringLiteral("0 kohtaa löydetty. Lisätty listaan."),
                         QStringLiteral("Hakuehtoja ei annettu."), NodeSearch::DateMessage(true),
                         NodeSearch::DateMessage(false),
                         QStringLiteral("Hakuehtoihin soveltuvia kohtia ei löydy.")}));
  // None of the searches above added an entry, so the list stays empty and hidden.
  EXPECT_EQ(Bookmarks()->Count(), 0);
  EXPECT_FALSE(Bookmarks()->isVisible());
}

TEST_F(NodeSearchTest, TheListTakesTheSelectedNodeAndLeadsBackThroughTheGuard)
{
  OpenAs("admin");
  Select(QStringLiteral("Historia"));
  // Both actions add the selected node. The list is filled without being shown.
  Find<QAction>("Lislistaan1")->trigger();
  Find<QAction>("Lislistaan2")->trigger();
  TfrmBookmarks* list = Bookmarks();
  ASSERT_EQ(list->Count(), 2); // no check for duplicates
  EXPECT_EQ(list->Caption(0), list->Caption(1));
  EXPECT_FALSE(list->isVisible());
  // This action is the one that shows the list.
  Find<QAction>("Nytlista1")->trigger();
  EXPECT_TRUE(list->isVisible());

  // Leaving edited data for a bookmark runs the guard: the edit is saved first.
  const int historia = IdOf(QStringLiteral("Historia"));
  Select(QStringLiteral("Yritys"));
  ShowTab("tsData");
  // The name edit marks the node data as modified before the bookmark is used.
  Find<QLineEdit>("edName")->setText(QStringLiteral("Yrityksemme"));
  ASSERT_TRUE(edits().Modified());
  // Choosing the first entry and pressing btnShow leaves the edited node. The pending edit is
  // saved before Historia is selected, as the database query then confirms.
  list->List()->setCurrentItem(list->List()->topLevelItem(0));
  Click(*list, "btnShow");
  EXPECT_EQ(window_->SelectedNode()->Id, historia);
  // The id is looked up by the new name, so the tree already shows the saved change.
  EXPECT_EQ(Db("SELECT no_name FROM nodes WHERE no_id = " +
               std::to_string(IdOf(QStringLiteral("Yrityksemme")))),
            "Yrityksemme");

  // btnClear empties the list, and btnClose hides the window without destroying it.
  Click(*list, "btnClear");
  EXPECT_EQ(list->Count(), 0);
  Click(*list, "btnClose");
  EXPECT_FALSE(list->isVisible());
}

} // namespace
} // namespace orvex::test
