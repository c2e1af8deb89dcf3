// The table model over the remote dataset, checked by Qt's model tester through open, edit,
// insert, post, delete, refresh and close against the real site server.

#include "DataSetFixture.h"

#include "database/DataSetModel.h"

#include <QAbstractItemModelTester>
#include <QFont>

namespace orvex::test {
namespace {

// Counts the warnings Qt's model tester writes while the test runs.
class WarningCount
{
public:
  // Resets the shared count and installs Handle as Qt's message handler. The handler that was
  // there before is kept so the destructor can put it back. The count is static, so it covers only
  // messages logged after the newest instance was made.
  WarningCount()
  {
    count_ = 0;
    previous_ = qInstallMessageHandler(&Handle);
  }
  // Restores the earlier handler, so messages logged after this object's scope are no longer
  // counted or turned into failures.
  ~WarningCount() { qInstallMessageHandler(previous_); }
  int Count() const { return count_; }

private:
  // Static because Qt's handler is a plain function pointer with no object to hold state. Warnings
  // and critical messages raise the count and each fails the running test with its text. Debug and
  // info messages are dropped; they are not passed on to the earlier handler.
  static void Handle(QtMsgType type, const QMessageLogContext&, const QString& message)
  {
    if (type == QtWarningMsg || type == QtCriticalMsg) {
      ++count_;
      ADD_FAILURE() << message.toStdString();
    }
  }
  static inline int count_ = 0;
  QtMessageHandler previous_ = nullptr;
};

// Table t holds three rows. Id 1 has a line feed in body, id 2 has an empty title with NULL n and
// body, and id 3 has a NULL body. With the set sorted on id, model row i is the row with id i + 1.
class DataSetModelTest : public DataSetFixture
{
protected:
  void SetUp() override
  {
    site.Exec("CREATE TABLE t (id INTEGER PRIMARY KEY, title VARCHAR(20), n INTEGER, "
              "body TEXT)");
    site.Exec("INSERT INTO t VALUES (1, 'One', 1, 'a' || char(10) || 'b'), (2, '', NULL, NULL), "
              "(3, 'Three', 3, NULL)");
    // The set is left closed, so each test starts from a model with no rows and no columns.
    set = Set("t");
    set->SetSortColumn("id");
    model = std::make_unique<DataSetModel>(*set);
    // Refused edits land here, so tests can compare the exact messages.
    model->OnRefused = [this](const QString& message) { refusals << message; };
  }

  QVariant Cell(int row, int column, int role = Qt::DisplayRole)
  {
    return model->data(model->index(row, column), role);
  }
  // Passes the text in the edit role, as an item editor would. The result is setData's answer,
  // which is false when the text or the post it causes is refused.
  bool Type(int row, int column, const QString& text)
  {
    return model->setData(model->index(row, column), text, Qt::EditRole);
  }

  std::unique_ptr<TNDBDataSet> set;
  std::unique_ptr<DataSetModel> model;
  QStringList refusals;
};

TEST_F(DataSetModelTest, ViewsFollowEveryChangeOfTheSet)
{
  WarningCount warnings;
  // Warning mode sends the tester's complaints through Qt's message handler, where warnings counts
  // them. warnings is declared first, so its handler is already installed when the tester checks
  // and is removed only after the tester is gone.
  QAbstractItemModelTester tester(model.get(),
                                  QAbstractItemModelTester::FailureReportingMode::Warning);
  EXPECT_EQ(model->rowCount(), 0);
  set->Open();
  ASSERT_EQ(model->rowCount(), 3);
  ASSERT_EQ(model->columnCount(), 4);
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("title"));
  // For the key column, the tooltip is the field type name followed by the key mark.
  EXPECT_EQ(model->headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(),
            QStringLiteral("ftInteger, avain"));
  // Vertical header sections are numbered from one: section 2 shows "3".
  EXPECT_EQ(model->headerData(2, Qt::Vertical).toString(), QStringLiteral("3"));

  // NULL apart from an empty text; line breaks shown on one line, edited as "\n".
  EXPECT_EQ(Cell(1, 1).toString(), QString());
  // Row 1 (id 2) has an empty title, which is not NULL. Its n is NULL and shows as the word NULL.
  EXPECT_FALSE(Cell(1, 1, DataSetModel::NullRole).toBool());
  EXPECT_EQ(Cell(1, 2).toString(), QStringLiteral("NULL"));
  EXPECT_TRUE(Cell(1, 2, DataSetModel::NullRole).toBool());
  // Only NULL cells get an italic font. Other cells return an invalid variant, so the view's own
  // font applies.
  EXPECT_TRUE(Cell(1, 2, Qt::FontRole).value<QFont>().italic());
  EXPECT_FALSE(Cell(1, 1, Qt::FontRole).isValid());
  // The edit role keeps the line feed, while the display role joins the lines with an arrow
  // between blanks.
  EXPECT_EQ(Cell(0, 3, Qt::EditRole).toString(), QStringLiteral("a\nb"));
  EXPECT_EQ(Cell(0, 3).toString(), QStringLiteral("a \u21b5 b"));

  // An edit: the cells set are marked until posted; moving to another row posts.
  ASSERT_TRUE(Type(0, 1, QStringLiteral("Uno")));
  ASSERT_TRUE(Type(0, 3, QStringLiteral("c\nd")));
  EXPECT_TRUE(Cell(0, 1, DataSetModel::ChangedRole).toBool());
  EXPECT_FALSE(Cell(0, 2, DataSetModel::ChangedRole).toBool());
  EXPECT_TRUE(Cell(0, 1, Qt::BackgroundRole).isValid());
  // A row with unposted changes shows " *" after its number.
  EXPECT_EQ(model->headerData(0, Qt::Vertical).toString(), QStringLiteral("1 *"));
  EXPECT_EQ(Db("SELECT title FROM t WHERE id = 1"), "One");
  // Typing into another row posts row 0 first. The line feed in body reaches the database as CR
  // LF, and the marks move from row 0 to row 2.
  ASSERT_TRUE(Type(2, 2, QStringLiteral("33")));
  EXPECT_EQ(site.Query("SELECT title, body FROM t WHERE id = 1")[0],
            (std::vector<std::string>{"Uno", "c\r\nd"}));
  EXPECT_FALSE(Cell(0, 1, DataSetModel::ChangedRole).toBool());
  EXPECT_TRUE(Cell(2, 2, DataSetModel::ChangedRole).toBool());
  ASSERT_TRUE(model->SetNull(model->index(2, 1)));
  EXPECT_EQ(Cell(2, 1).toString(), QStringLiteral("NULL"));
  // Both changes to id 3 reach the database. The query gives "33/1": n is 33, and (title IS NULL)
  // is 1.
  set->Post();
  EXPECT_EQ(Db("SELECT n || '/' || (title IS NULL) FROM t WHERE id = 3"), "33/1");

  // An insert shows after the last row until it is posted; an empty number is NULL.
  set->Insert();
  ASSERT_EQ(model->rowCount(), 4);
  EXPECT_EQ(model->headerData(3, Qt::Vertical).toString(), QStringLiteral("*"));
  ASSERT_TRUE(Type(3, 1, QStringLiteral("Four")));
  // A blank typed into the integer column becomes NULL, as the database check below confirms.
  ASSERT_TRUE(Type(3, 2, QStringLiteral(" ")));
  set->Post();
  ASSERT_EQ(model->rowCount(), 4);
  EXPECT_EQ(Cell(3, 1).toString(), QStringLiteral("Four"));
  EXPECT_TRUE(Cell(3, 2, DataSetModel::NullRole).toBool());
  EXPECT_EQ(Db("SELECT COUNT(*) FROM t WHERE title = 'Four' AND n IS NULL"), "1");
  // Cancelling an insert removes its row again, so the count stays at four.
  set->Insert();
  set->Cancel();
  EXPECT_EQ(model->rowCount(), 4);

  // Delete, refresh and close.
  set->MoveTo(1);
  // Deleting removes the row from the model, and the rows below it move up.
  set->Delete();
  EXPECT_EQ(model->rowCount(), 3);
  EXPECT_EQ(Cell(1, 1).toString(), QStringLiteral("NULL"));
  set->Refresh();
  EXPECT_EQ(model->rowCount(), 3);
  // Closing empties the model: no rows and no columns.
  set->Close();
  EXPECT_EQ(model->rowCount(), 0);
  EXPECT_EQ(model->columnCount(), 0);
  // No tester warnings across every change above.
  EXPECT_EQ(warnings.Count(), 0);
}

TEST_F(DataSetModelTest, TypedTextIsReadByTheFieldsTypeOrRefused)
{
  set->Open();
  // Text that is not an integer is refused for the integer column. setData answers false and the
  // message goes to OnRefused.
  EXPECT_FALSE(Type(0, 2, QStringLiteral("kolme")));
  // 24 characters do not fit the VARCHAR(20) column and get the length message.
  EXPECT_FALSE(Type(0, 1, QStringLiteral("much too long for twenty")));
  EXPECT_EQ(refusals, (QStringList{QStringLiteral("Arvo \"kolme\" ei ole kokonaisluku."),
                                   QStringLiteral("title value too long!")}));
  // A refused value leaves the cell as it was and unmarked.
  EXPECT_EQ(Cell(0, 2).toString(), QStringLiteral("1"));
  EXPECT_FALSE(Cell(0, 2, DataSetModel::ChangedRole).toBool());
  // A refused post keeps the row where it is, edited and marked.
  ASSERT_TRUE(Type(0, 1, QStringLiteral("Mine")));
  // The row with id 1 is changed behind the set, so the post of row 0 no longer finds its original
  // values.
  site.Exec("UPDATE t SET title = 'Theirs' WHERE id = 1");
  refusals.clear();
  // Moving to row 1 tries to post row 0. The failed post refuses this edit too. Its message joins
  // the client text and the server text with CR LF.
  EXPECT_FALSE(Type(1, 1, QStringLiteral("x")));
  EXPECT_EQ(refusals, QStringList{QStringLiteral("Rivin tallennus epäonnistui.\r\nRecord not "
                                                 "found or changed by another user")});
  EXPECT_EQ(set->EditingRow(), 0);
  EXPECT_EQ(Cell(0, 1).toString(), QStringLiteral("Mine"));
  EXPECT_TRUE(Cell(0, 1, DataSetModel::ChangedRole).toBool());
  // Row 1 was never edited and keeps its empty title.
  EXPECT_EQ(Cell(1, 1).toString(), QString());
}

} // namespace
} // namespace orvex::test
