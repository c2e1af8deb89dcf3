// The table browser through the real main window: rows edited, inserted, set to NULL and deleted
// reach the site database; a row another client changed first is refused with the server's reason
// and keeps its edits; sorting and the condition reopen the table.

#include "DatabaseWindowFixture.h"

#include "app/Prompts.h"
#include "database/DataSetModel.h"
#include "database/TNDBDataSet.h"
#include "database/TfTables.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace orvex::test {
namespace {

// Fixture for the table browser tests: each test starts with two groups in the site database and
// an admin logged in, and the static helpers drive the browser through its named child widgets and
// its model, as a user would.
class TfTablesTest : public DatabaseWindowFixture
{
public:
  void SetUp() override
  {
    // The base setup runs first; the two groups are inserted and the admin opened only after it.
    DatabaseWindowFixture::SetUp();
    // The ids aaa1 and aaa2 are what RowOf looks up later, and the sorting test filters on their
    // shared aaa prefix.
    site_->Exec("INSERT INTO groups VALUES ('aaa1', 'Ensimm\xe4inen', 'kuvaus', 0, ''), "
                "('aaa2', 'Toinen', 'toinen kuvaus', 0, '')");
    OpenAs("admin");
  }

  // Opening takes two steps: the table is chosen by the cbTable combo's text, then btnOpen is
  // clicked.
  static void OpenTable(TfTables& browser, const QString& table)
  {
    browser.findChild<QComboBox*>(QStringLiteral("cbTable"))->setCurrentText(table);
    Click(browser, "btnOpen");
  }
  static void Click(TfTables& browser, const char* button)
  {
    // QAbstractButton::click emits clicked as a mouse press would, so the browser's own handler
    // runs.
    browser.findChild<QPushButton*>(QLatin1String(button))->click();
  }
  // The row showing the group; -1 when none does.
  static int RowOf(TfTables& browser, const QString& id)
  {
    // Linear scan of column 0; with duplicate ids the first match wins. Row numbers move after
    // inserts, deletes and sorts, so the tests call this again instead of keeping an old row
    // number.
    const DataSetModel& model = browser.Model();
    for (int row = 0; row < model.rowCount(); ++row)
      if (model.index(row, 0).data().toString() == id) return row;
    return -1;
  }
  static int Column(TfTables& browser, const char* name)
  {
    // The data set's field index is used directly as the model's column number.
    return browser.DataSet().FieldIndex(name);
  }
  // The user types text into a cell (the cell becomes the current one first, as a click does).
  static bool TypeInto(TfTables& browser, int row, const char* column, const QString& text)
  {
    const QModelIndex cell = browser.Model().index(row, Column(browser, column));
    // The cell is made current before setData, as a click would make it, so the browser knows
    // which row is being edited; leaving that row later is what posts it.
    browser.Grid()->setCurrentIndex(cell);
    // Callers assert on this result, so a value the model refuses stops the test at once.
    return browser.Model().setData(cell, text);
  }
};

TEST_F(TfTablesTest, EditedInsertedAndDeletedRowsReachTheDatabase)
{
  // ran records whether the lambda was run at all and is checked at the end, so a dialog that
  // never opened cannot pass silently.
  const bool ran = RunDialogOf<TfTables>("mTables", [this](TfTables& browser) {
    EXPECT_EQ(browser.findChild<QComboBox*>(QStringLiteral("cbTable"))->count(), 10);
    OpenTable(browser, QStringLiteral("groups"));
    ASSERT_TRUE(browser.DataSet().Active());
    const int first = RowOf(browser, QStringLiteral("aaa1"));
    ASSERT_GE(first, 0);

    // Edit two cells, one of them to NULL: marked until "Tallenna".
    ASSERT_TRUE(TypeInto(browser, first, "gr_name", QStringLiteral("Eka")));
    browser.Grid()->setCurrentIndex(
        browser.Model().index(first, Column(browser, "gr_description")));
    Click(browser, "btnSetNull");
    // A NULL is reported through NullRole rather than as an empty string.
    EXPECT_TRUE(browser.Model()
                    .index(first, Column(browser, "gr_description"))
                    .data(DataSetModel::NullRole)
                    .toBool());
    EXPECT_TRUE(browser.Model()
                    .index(first, Column(browser, "gr_name"))
                    .data(DataSetModel::ChangedRole)
                    .toBool());
    // Before the post the database still holds the old name.
    EXPECT_EQ(Db("SELECT gr_name FROM groups WHERE gr_id = 'aaa1'"), "Ensimm\xe4inen");
    Click(browser, "btnPost");
    // One query checks both cells: the name, then 1 because the description is NULL.
    EXPECT_EQ(Db("SELECT gr_name || '/' || (gr_description IS NULL) FROM groups WHERE gr_id = "
                 "'aaa1'"),
              "Eka/1");
    EXPECT_FALSE(browser.Model()
                     .index(first, Column(browser, "gr_name"))
                     .data(DataSetModel::ChangedRole)
                     .toBool());

    // An edit is posted when the user moves to another row.
    const int second = RowOf(browser, QStringLiteral("aaa2"));
    // An empty string, not NULL: the bracketed concatenation gives "[]" only for an empty value,
    // since a NULL would make the whole expression NULL.
    ASSERT_TRUE(TypeInto(browser, second, "gr_description", QStringLiteral("")));
    browser.Grid()->setCurrentIndex(browser.Model().index(first, 0));
    EXPECT_EQ(Db("SELECT '[' || gr_description || ']' FROM groups WHERE gr_id = 'aaa2'"), "[]");

    // A new row, posted by "Tallenna".
    const int rows = browser.Model().rowCount();
    Click(browser, "btnInsert");
    // Insert appends a row at the end and makes it current, so the new row's index equals the old
    // count.
    ASSERT_EQ(browser.Model().rowCount(), rows + 1);
    EXPECT_EQ(browser.Grid()->currentIndex().row(), rows);
    ASSERT_TRUE(TypeInto(browser, rows, "gr_id", QStringLiteral("aaa3")));
    ASSERT_TRUE(TypeInto(browser, rows, "gr_name", QStringLiteral("Kolmas")));
    ASSERT_TRUE(TypeInto(browser, rows, "gr_administrative", QStringLiteral("1")));
    Click(browser, "btnPost");
    EXPECT_EQ(Db("SELECT gr_name || '/' || gr_administrative FROM groups WHERE gr_id = 'aaa3'"),
              "Kolmas/1");
    // After posting, the new row is still shown once; the count does not grow again.
    EXPECT_EQ(browser.Model().rowCount(), rows + 1);

    // Deleting asks first.
    browser.Grid()->setCurrentIndex(
        browser.Model().index(RowOf(browser, QStringLiteral("aaa2")), 1));
    // A declined confirmation leaves the row in the database.
    prompts_.Answer(false);
    Click(browser, "btnDelete");
    EXPECT_EQ(Db("SELECT COUNT(*) FROM groups WHERE gr_id = 'aaa2'"), "1");
    prompts_.Answer(true);
    Click(browser, "btnDelete");
    EXPECT_EQ(Db("SELECT COUNT(*) FROM groups WHERE gr_id = 'aaa2'"), "0");
    EXPECT_EQ(RowOf(browser, QStringLiteral("aaa2")), -1);
    // Back to the count before the insert: one row added, one removed.
    EXPECT_EQ(browser.Model().rowCount(), rows);
    Click(browser, "btnClose");
    EXPECT_FALSE(browser.isVisible());
  });
  EXPECT_TRUE(ran);
  // No step showed any message; on failure the messages are printed joined.
  EXPECT_TRUE(prompts_.Messages().isEmpty()) << prompts_.Messages().join(" | ").toStdString();
}

TEST_F(TfTablesTest, ARowAnotherClientChangedFirstKeepsTheEditsAndShowsWhy)
{
  RunDialogOf<TfTables>("mTables", [this](TfTables& browser) {
    OpenTable(browser, QStringLiteral("groups"));
    const int row = RowOf(browser, QStringLiteral("aaa1"));
    ASSERT_GE(row, 0);
    // The edit is held in the browser only; the next line changes the same row in the database
    // behind its back, as another client would.
    ASSERT_TRUE(TypeInto(browser, row, "gr_name", QStringLiteral("Minun")));
    site_->Exec("UPDATE groups SET gr_name = 'Heid\xe4n' WHERE gr_id = 'aaa1'");

    const QString refused = QStringLiteral("Rivin tallennus epäonnistui.\r\nRecord not found or "
                                           "changed by another user");
    Click(browser, "btnPost");
    // Leaving the row is refused the same way; the user stays on it.
    browser.Grid()->setCurrentIndex(
        browser.Model().index(RowOf(browser, QStringLiteral("aaa2")), 0));
    // Two identical messages: one for the post and one for the refused row change.
    EXPECT_EQ(prompts_.Messages(), (QStringList{refused, refused}));
    EXPECT_EQ(browser.Grid()->currentIndex().row(), row);
    const QModelIndex name = browser.Model().index(row, Column(browser, "gr_name"));
    EXPECT_EQ(name.data().toString(), QStringLiteral("Minun"));
    EXPECT_TRUE(name.data(DataSetModel::ChangedRole).toBool());
    // The data set is still editing the same row, so the edits can be posted again or dropped.
    EXPECT_EQ(browser.DataSet().EditingRow(), row);

    // Closing asks; "Peruuta" stays, "Ei" drops the edits and closes.
    prompts_.Answer(static_cast<int>(Prompts::AnswerCancel));
    Click(browser, "btnClose");
    // Cancel keeps the dialog open with the edit intact.
    EXPECT_TRUE(browser.isVisible());
    EXPECT_EQ(name.data().toString(), QStringLiteral("Minun"));
    prompts_.Answer(static_cast<int>(Prompts::AnswerNo));
    Click(browser, "btnClose");
    EXPECT_FALSE(browser.isVisible());
  });
  // After closing with No, the other client's value remains; the dropped edit never reached the
  // database.
  EXPECT_EQ(Db("SELECT gr_name FROM groups WHERE gr_id = 'aaa1'"), "Heid\xe4n");
}

TEST_F(TfTablesTest, SortingAndTheConditionReopenTheTable)
{
  RunDialogOf<TfTables>("mTables", [this](TfTables& browser) {
    OpenTable(browser, QStringLiteral("groups"));
    const int name = Column(browser, "gr_name");
    // The first sort on a column is ascending; sorting the same column again switches to DESC.
    browser.SortByColumn(name);
    EXPECT_EQ(browser.DataSet().SortColumn(), "gr_name");
    // The expected first value comes from the database's own MIN, so it does not depend on how the
    // names were seeded.
    EXPECT_EQ(browser.Model().index(0, name).data().toString(),
              QString::fromLatin1(Db("SELECT MIN(gr_name) FROM groups")));
    browser.SortByColumn(name);
    EXPECT_EQ(browser.DataSet().SortColumn(), "gr_name DESC");
    EXPECT_EQ(browser.Grid()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(browser.Model().index(0, name).data().toString(),
              QString::fromLatin1(Db("SELECT MAX(gr_name) FROM groups")));

    browser.findChild<QLineEdit*>(QStringLiteral("edFilter"))
        ->setText(QStringLiteral("gr_id LIKE 'aaa%'"));
    Click(browser, "btnFilter");
    EXPECT_EQ(browser.Model().rowCount(), 2);
    // The descending name sort stays in force after filtering: aaa2's name, Toinen, sorts above
    // aaa1's, which starts with E.
    EXPECT_EQ(browser.Model().index(0, 0).data().toString(), QStringLiteral("aaa2"));
    // A condition the server refuses is shown, and the grid is empty.
    browser.findChild<QLineEdit*>(QStringLiteral("edFilter"))
        ->setText(QStringLiteral("nonsense ="));
    Click(browser, "btnFilter");
    // The refused condition leaves the grid with no rows.
    EXPECT_EQ(browser.Model().rowCount(), 0);
  });
  // Only the refused condition produced a message; sorting and the first filter showed none.
  ASSERT_EQ(prompts_.Messages().size(), 1);
  // Only the prefix is compared; the rest of the server's text follows it.
  EXPECT_TRUE(prompts_.Messages()[0].startsWith(
      QStringLiteral("Virhe: ndsTable: Could not execute query. 1: java.sql.SQLException: ")))
      << prompts_.Messages()[0].toStdString();
}

} // namespace
} // namespace orvex::test
