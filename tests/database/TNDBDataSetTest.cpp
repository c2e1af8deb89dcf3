// The remote dataset against the real site server: typed fields of every type code, NULL and
// "0000-00-00", navigation, the queries of the command types, the update and insert documents
// byte for byte, the return codes 400 to 404, delete, record refresh, Locate and Lookup.

#include "DataSetFixture.h"

#include "database/FieldInfo.h"
#include "protocol/ValueHelpers.h"

#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QTime>

namespace orvex::test {
namespace {

using enum TFieldType;
using Cmd = TNDBDataSetCommand;

// Subclass with no members of its own, so the TEST_F cases below are grouped under DataSetTest.
// Every helper they call (site, engine, Set, Open, Db, Statements, ErrorOf) comes from
// DataSetFixture.
class DataSetTest : public DataSetFixture
{
};

// This check needs no server. Each row gives a server type code and a declared column size,
// together with the field type and size that FieldTypeOf must return for them.
TEST(FieldTypes, EveryTypeCodeHasItsFieldTypeAndSize)
{
  struct Case
  {
    // Code and Size are the inputs. Type and ExpectedSize are the results, and ExpectedSize is 0
    // for types that carry no size.
    int Code;
    int Size;
    TFieldType Type;
    int ExpectedSize;
  };
  // Worked cases: code 1 with size 5 keeps 5, and code 12 with 40 keeps 40. Code 12 with -1
  // becomes 65535, and code -1 becomes 8192 although its size is 0. Codes outside the table, such
  // as 9 and -8 (even with size 30), give ftUnknown with size 0.
  const std::vector<Case> cases = {
      {-7, 0, ftBoolean, 0},      {-6, 0, ftBoolean, 0},     {-5, 0, ftLargeint, 0},
      {-4, 0, ftBlob, 0},         {-3, 0, ftBlob, 0},        {-2, 0, ftBlob, 0},
      {-1, 0, ftFixedChar, 8192}, {0, 0, ftVariant, 0},      {1, 5, ftFixedChar, 5},
      {2, 0, ftFloat, 0},         {3, 0, ftFloat, 0},        {4, 0, ftInteger, 0},
      {5, 0, ftSmallint, 0},      {6, 0, ftFloat, 0},        {7, 0, ftFloat, 0},
      {8, 0, ftFloat, 0},         {12, 40, ftFixedChar, 40}, {12, -1, ftFixedChar, 65535},
      {16, 0, ftBoolean, 0},      {91, 0, ftDate, 0},        {92, 0, ftTime, 0},
      {93, 0, ftDateTime, 0},     {1111, 0, ftBlob, 0},      {2000, 0, ftUnknown, 0},
      {2001, 0, ftUnknown, 0},    {2002, 0, ftUnknown, 0},   {2003, 0, ftArray, 0},
      {2004, 0, ftBlob, 0},       {2005, 0, ftBlob, 0},      {2006, 0, ftReference, 0},
      {9, 0, ftUnknown, 0},       {-8, 30, ftUnknown, 0},
  };
  for (const Case& c : cases) {
    const MappedType mapped = FieldTypeOf(c.Code, c.Size);
    // Types are compared by their names so that a failure prints readable types. The code is
    // streamed to show which row failed.
    EXPECT_EQ(FieldTypeName(mapped.Type), std::string(FieldTypeName(c.Type))) << c.Code;
    EXPECT_EQ(mapped.Size, c.ExpectedSize) << c.Code;
  }
}

// A table with a column of every type the server reports, one row of values, one of NULLs and one
// of empty texts.
TEST_F(DataSetTest, EveryServerTypeIsReadByItsFieldType)
{
  // The table has one column for each type the server reports. Its 28 columns line up, index by
  // index, with the columns list below.
  site.Exec("CREATE TABLE kinds (id INTEGER PRIMARY KEY, c_bit BIT, c_tinyint TINYINT, "
            "c_bigint BIGINT, c_longvarbinary LONGVARBINARY, c_varbinary VARBINARY, "
            "c_binary BINARY, c_longvarchar LONGVARCHAR, c_char CHAR(5), c_numeric NUMERIC, "
            "c_decimal DECIMAL(10,2), c_smallint SMALLINT, c_float FLOAT, c_real REAL, "
            "c_double DOUBLE, c_varchar VARCHAR(30), c_unbounded VARCHAR(-1), c_boolean BOOLEAN, "
            "c_date DATE, c_time TIME, c_timestamp TIMESTAMP, c_other OTHER, "
            "c_object JAVA_OBJECT, c_struct STRUCT, c_array ARRAY, c_blob BLOB, c_clob CLOB, "
            "c_ref REF)");
  // Row 1 fills every column. c_bigint gets a value above 32 bits, and the escaped bytes in the
  // two long texts must come back as the Unicode strings listed for c_longvarchar and c_varchar.
  site.Exec(
      "INSERT INTO kinds VALUES (1, '1', '0', 5000000000, 'lvb', 'vb', 'b', "
      "'pitk\xe4 teksti', 'abc', 1.5, 2.25, 7, 3.5, 4.5, 5.75, 'Hyv\xe4\xe4 p\xe4iv\xe4\xe4', "
      "'rajaton', '1', '2004-03-07', '09:05:07', '2004-03-07 09:05:07', 'o', 'j', 's', "
      "'a', 'blob', 'clob', 'r')");
  // Row 2 sets only the key, so every other column is NULL.
  site.Exec("INSERT INTO kinds (id) VALUES (2)");
  // Row 3 stores empty texts in a bigint, a varchar and a numeric, and the zero date in c_date.
  // None of these may turn into NULL.
  site.Exec("INSERT INTO kinds (id, c_bigint, c_varchar, c_date, c_numeric) VALUES "
            "(3, '', '', '0000-00-00', '')");
  auto set = Set("kinds");
  // Sorting by id fixes the row order, so each Next below reaches row 2 and then row 3.
  set->SetSortColumn("id");
  set->Open();
  ASSERT_EQ(set->RecordCount(), 3);

  struct Column
  {
    const char* Name;
    TFieldType Type;
    int Size;
    QVariant Value;
  };
  const QByteArray bytes("lvb");
  // Expected field for each column, in table order. Binary and unmapped types come back as
  // QByteArray, character types as QString with their declared size, and the timestamp as a UTC
  // QDateTime.
  const std::vector<Column> columns = {
      {"id", ftInteger, 0, 1},
      {"c_bit", ftBoolean, 0, true},
      {"c_tinyint", ftBoolean, 0, false},
      {"c_bigint", ftLargeint, 0, qlonglong(5000000000LL)},
      {"c_longvarbinary", ftBlob, 0, QByteArray("lvb")},
      {"c_varbinary", ftBlob, 0, QByteArray("vb")},
      {"c_binary", ftBlob, 0, QByteArray("b")},
      {"c_longvarchar", ftFixedChar, 8192, QStringLiteral("pitkä teksti")},
      {"c_char", ftFixedChar, 5, QStringLiteral("abc")},
      {"c_numeric", ftFloat, 0, 1.5},
      {"c_decimal", ftFloat, 0, 2.25},
      {"c_smallint", ftSmallint, 0, 7},
      {"c_float", ftFloat, 0, 3.5},
      {"c_real", ftFloat, 0, 4.5},
      {"c_double", ftFloat, 0, 5.75},
      {"c_varchar", ftFixedChar, 30, QStringLiteral("Hyvää päivää")},
      {"c_unbounded", ftFixedChar, 65535, QStringLiteral("rajaton")},
      {"c_boolean", ftBoolean, 0, true},
      {"c_date", ftDate, 0, QDate(2004, 3, 7)},
      {"c_time", ftTime, 0, QTime(9, 5, 7)},
      {"c_timestamp", ftDateTime, 0, QDateTime(QDate(2004, 3, 7), QTime(9, 5, 7), Qt::UTC)},
      {"c_other", ftBlob, 0, QByteArray("o")},
      {"c_object", ftUnknown, 0, QByteArray("j")},
      {"c_struct", ftUnknown, 0, QByteArray("s")},
      {"c_array", ftArray, 0, QByteArray("a")},
      {"c_blob", ftBlob, 0, QByteArray("blob")},
      {"c_clob", ftBlob, 0, QByteArray("clob")},
      {"c_ref", ftReference, 0, QByteArray("r")},
  };
  // ASSERT rather than EXPECT, because a column count mismatch would make the indexed loop read
  // past the set's fields.
  ASSERT_EQ(set->FieldCount(), static_cast<int>(columns.size()));
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const Column& column = columns[i];
    const int field = static_cast<int>(i);
    ASSERT_EQ(set->Field(field).Name, column.Name);
    EXPECT_EQ(FieldTypeName(set->Field(field).Type), std::string(FieldTypeName(column.Type)))
        << column.Name;
    EXPECT_EQ(set->Field(field).Size, column.Size) << column.Name;
    // Only id, field 0, is the primary key, so Key must be true for that field alone.
    EXPECT_EQ(set->Field(field).Key, field == 0) << column.Name;
    EXPECT_EQ(set->Value(field), column.Value) << column.Name;
    // Every column of row 1 holds a value, so none may report NULL.
    EXPECT_FALSE(set->IsNull(field)) << column.Name;
  }

  // A row of NULLs: no value of any type, and NULL is not an empty text.
  set->Next();
  // The loop starts at 1 because field 0 is the key, which holds 2 here and is not NULL.
  for (int field = 1; field < set->FieldCount(); ++field) {
    EXPECT_TRUE(set->IsNull(field)) << set->Field(field).Name;
    EXPECT_FALSE(set->Value(field).isValid()) << set->Field(field).Name;
    // Text returns an optional. An empty optional, not an empty string, is how NULL shows there.
    EXPECT_FALSE(set->Text(field).has_value()) << set->Field(field).Name;
  }

  // Empty texts: a value for strings, none for other types; "0000-00-00" is a date without one.
  set->Next();
  const int varchar = set->FieldIndex("c_varchar");
  // An empty string column yields a valid, empty QString, unlike the NULL row above.
  EXPECT_EQ(set->Value(varchar), QVariant(QString()));
  EXPECT_TRUE(set->Value(varchar).isValid());
  // These three fields hold empty text or the zero date. They are not NULL, yet they have no typed
  // value.
  for (const char* name : {"c_bigint", "c_numeric", "c_date"}) {
    const int field = set->FieldIndex(name);
    EXPECT_FALSE(set->IsNull(field)) << name;
    EXPECT_FALSE(set->Value(field).isValid()) << name;
  }
  // Text still returns the stored text where Value has none.
  EXPECT_EQ(set->Text(set->FieldIndex("c_date")), "0000-00-00");
}

TEST_F(DataSetTest, BigintBeyondThirtyTwoBitsKeepsItsValue)
{
  site.Exec("CREATE TABLE big (id BIGINT PRIMARY KEY, note VARCHAR(10))");
  // 9007199254740993 is above 2^53, so any path through a double would change it. The test needs
  // all 64 bits kept.
  site.Exec("INSERT INTO big VALUES (9007199254740993, 'a'), (-5000000000, 'b')");
  auto set = Set("big");
  // Descending order puts the large positive key first and the negative key second.
  set->SetSortColumn("id DESC");
  set->Open();
  EXPECT_EQ(set->Value(0), QVariant(qlonglong(9007199254740993LL)));
  set->Next();
  EXPECT_EQ(set->Value(0), QVariant(qlonglong(-5000000000LL)));
  // And it is written back whole, as a key too.
  set->Edit();
  set->SetFieldValue(1, QStringLiteral("c"));
  set->Post();
  EXPECT_EQ(Db("SELECT note FROM big WHERE id = -5000000000"), "c");
}

TEST_F(DataSetTest, NavigationStopsAtBothEndsAndAnEmptySetIsAtItsEndAtOnce)
{
  site.Exec("CREATE TABLE three (id INTEGER PRIMARY KEY, name VARCHAR(10))");
  // Open on an empty table: no rows, RecNo -1, and both Bof and Eof hold at once, even after
  // First.
  auto empty = Open("three");
  EXPECT_EQ(empty->RecordCount(), 0);
  EXPECT_EQ(empty->RecNo(), -1);
  empty->First();
  EXPECT_TRUE(empty->Eof());
  EXPECT_TRUE(empty->Bof());
  // With no current row, any field reads as NULL.
  EXPECT_TRUE(empty->IsNull(1));

  site.Exec("INSERT INTO three VALUES (1, 'a'), (2, 'b'), (3, 'c')");
  auto set = Set("three");
  set->SetSortColumn("id");
  set->Open();
  // After Open on a table with rows, the cursor is on row 0, and Bof holds until the cursor moves.
  EXPECT_EQ(set->RecNo(), 0);
  EXPECT_TRUE(set->Bof());
  EXPECT_FALSE(set->Eof());
  std::string seen;
  // The loop ends only when Next on the last row sets Eof, so seen collects the three names in id
  // order.
  for (set->First(); !set->Eof(); set->Next())
    seen += set->Value(1).toString().toStdString();
  EXPECT_EQ(seen, "abc");
  // Next at the last row sets Eof without moving, so RecNo stays 2, not 3.
  EXPECT_EQ(set->RecNo(), 2); // Next at the last row sets Eof and stays
  set->Prior();
  EXPECT_EQ(set->Value(1).toString(), QStringLiteral("b"));
  set->First();
  // Prior on row 0 does not move the cursor. It only sets Bof.
  set->Prior();
  EXPECT_TRUE(set->Bof());
  EXPECT_EQ(set->RecNo(), 0);
  set->Last();
  EXPECT_EQ(set->Value(1).toString(), QStringLiteral("c"));
  // Last sets Eof at once while on the last row, without a further Next.
  EXPECT_TRUE(set->Eof());
}

// Each case sets the command type, filter text, Filtered flag and sort. It then opens the set and
// checks the exact single statement sent, the row count, and whether the set can be modified.
TEST_F(DataSetTest, EachCommandTypeSendsItsQuery)
{
  struct Case
  {
    Cmd Type;
    std::string CommandText;
    std::string Filter;
    bool Filtered;
    std::string Sort;
    std::string Sent;
    int Rows;
  };
  // Worked cases: a table's filter is sent only when Filtered is true, and the sort becomes ORDER
  // BY after any WHERE. cmdFilteredTable sends CommandText as it is and ignores its sort. cmdSQL
  // ignores both filter and sort.
  const std::vector<Case> cases = {
      {Cmd::cmdTable, "groups", "gr_administrative = 1", false, "", "SELECT * FROM groups", 4},
      {Cmd::cmdTable, "groups", "gr_administrative = 1", true, "",
       "SELECT * FROM groups WHERE gr_administrative = 1", 1},
      {Cmd::cmdTable, "groups", "", true, "gr_name DESC",
       "SELECT * FROM groups ORDER BY gr_name DESC", 4},
      {Cmd::cmdTable, "groups", "gr_id <> 'x'", true, "gr_name",
       "SELECT * FROM groups WHERE gr_id <> 'x' ORDER BY gr_name", 4},
      {Cmd::cmdFilteredTable, "groups", "SELECT * FROM groups WHERE gr_id = 'yllapito'", false,
       "gr_name", "SELECT * FROM groups WHERE gr_id = 'yllapito'", 1},
      {Cmd::cmdSQL, "SELECT no_id FROM nodes WHERE no_id = 1", "x", true, "no_id",
       "SELECT no_id FROM nodes WHERE no_id = 1", 1},
  };
  // Expected counts are read from the site database, because this test does not create the groups
  // rows.
  const int groups = std::stoi(Db("SELECT COUNT(*) FROM groups"));
  const int administrative =
      std::stoi(Db("SELECT COUNT(*) FROM groups WHERE gr_administrative = 1"));
  for (Case c : cases) {
    // A case written with 4 rows is given the live group count. Queries on gr_administrative or
    // 'yllapito' are given their own counts.
    if (c.Rows == 4) c.Rows = groups;
    if (c.Sent.find("gr_administrative") != std::string::npos) c.Rows = administrative;
    if (c.Sent.find("'yllapito'") != std::string::npos)
      c.Rows = std::stoi(Db("SELECT COUNT(*) FROM groups WHERE gr_id = 'yllapito'"));
    auto set = Set(c.CommandText, c.Type);
    set->SetFilterText(c.Filter);
    set->SetFiltered(c.Filtered);
    set->SetSortColumn(c.Sort);
    // Calling Statements before Open discards what was recorded so far, so the next call returns
    // only the statements Open sent.
    Statements();
    set->Open();
    EXPECT_EQ(Statements(), std::vector<std::string>{c.Sent});
    EXPECT_EQ(set->RecordCount(), c.Rows) << c.Sent;
    // Table-based command types can be modified. A set opened on cmdSQL is read-only.
    EXPECT_EQ(set->CanModify(), c.Type != Cmd::cmdSQL);
  }
}

TEST_F(DataSetTest, OpenRefusalsLeaveTheSetClosed)
{
  auto noConnection = Set("groups");
  // A null connection is refused before anything else is checked.
  noConnection->SetConnection(nullptr);
  EXPECT_EQ(ErrorOf([&] { noConnection->Open(); }),
            QStringLiteral("ndsDataSet: No connection defined!"));

  auto empty = Set("");
  // Empty command text is refused, and the set stays inactive.
  EXPECT_EQ(ErrorOf([&] { empty->Open(); }),
            QStringLiteral("ndsDataSet: No table or SQL query specified!"));
  EXPECT_FALSE(empty->Active());

  auto broken = Set("SELECT nonsense FROM nowhere", Cmd::cmdSQL);
  const QString message = ErrorOf([&] { broken->Open(); });
  // The server's exception text follows this prefix and varies, so only the start is compared.
  EXPECT_TRUE(message.startsWith(
      QStringLiteral("ndsDataSet: Could not execute query. 1: java.sql.SQLException: ")))
      << message.toStdString();
  EXPECT_FALSE(broken->Active());
  // Calling FieldNames on the set whose Open failed shows that the set really is closed.
  EXPECT_EQ(ErrorOf([&] { broken->FieldNames(); }),
            QStringLiteral("ndsDataSet: Cannot get field names from a closed dataset!"));
  auto closed = Set("groups");
  // closed was never opened, so refreshing its record is refused with the closed-dataset message.
  EXPECT_EQ(ErrorOf([&] { closed->RefreshCurrentRecord(); }),
            QStringLiteral("ndsDataSet: Cannot perform this operation on a closed dataset"));

  // A separate site manager with a wrong password never gets an open connection. A set using it is
  // refused with the message about opening the connection first.
  TSiteManager stranger;
  stranger.InitSSL();
  stranger.SetHost(site.BaseUrl());
  stranger.SetUserName("admin");
  stranger.SetPassword("wrong");
  auto refused = Set("groups");
  refused->SetConnection(&stranger);
  EXPECT_EQ(ErrorOf([&] { refused->Open(); }),
            QStringLiteral("ndsDataSet: Connection must be opened first!"));

  // A set without a name raises the message alone.
  auto unnamed = Set("");
  // Without an object name the "ndsDataSet: " prefix is dropped. That shows the prefix in the
  // other messages comes from the set's object name.
  unnamed->setObjectName(QString());
  EXPECT_EQ(ErrorOf([&] { unnamed->Open(); }), QStringLiteral("No table or SQL query specified!"));
}

TEST_F(DataSetTest, LineBreaksOfStringsBecomeCrLfOnce)
{
  site.Exec("CREATE TABLE texts (id INTEGER PRIMARY KEY, body TEXT, code INTEGER)");
  // body holds one bare LF and one CR LF. Both must read as CR LF, and the existing CR must not be
  // doubled.
  site.Exec("INSERT INTO texts VALUES (1, 'a' || char(10) || 'b' || char(13) || char(10) || 'c', "
            "2)");
  auto set = Open("texts");
  EXPECT_EQ(set->Text(1), "a\r\nb\r\nc");
  // What is read is what goes back as the original: the server still finds the row.
  set->Edit();
  set->SetFieldValue(2, 3);
  set->Post();
  EXPECT_EQ(Db("SELECT code FROM texts WHERE id = 1"), "3");
  // After Post, body still reads with a single CR LF at each break.
  EXPECT_EQ(set->Text(1), "a\r\nb\r\nc");
}

// The update and insert documents the server expects, byte for byte, and what they do.
TEST_F(DataSetTest, UpdateAndInsertDocumentsAreExactlyTheServersOnes)
{
  site.Exec("CREATE TABLE t (id INTEGER PRIMARY KEY, title VARCHAR(40), note VARCHAR(40))");
  site.Exec("INSERT INTO t VALUES (7, 'Old', NULL)");
  auto set = Open("t");
  set->Edit();
  // The edit changes only title. values therefore carries title alone, while original carries the
  // whole row.
  set->SetFieldValue(1, QStringLiteral("New"));
  // keys lists each key field with its field index as value. original has every field, with NULL
  // written as an empty element marked n="1". values has only the changed fields.
  EXPECT_EQ(set->UpdateDocument(),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><update><keys><id value=\"0\">7</id>"
            "</keys><original><id>7</id><title>Old</title><note n=\"1\"/></original><values>"
            "<title>New</title></values></update>");
  set->Post();
  EXPECT_EQ(set->State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Db("SELECT title FROM t WHERE id = 7"), "New");
  EXPECT_EQ(set->Value(1).toString(), QStringLiteral("New"));

  // Insert does not count the new row yet: RecordCount stays 1, and the unassigned key reads NULL.
  set->Insert();
  EXPECT_EQ(set->RecordCount(), 1);
  EXPECT_TRUE(set->IsNull(0));
  set->SetFieldValue(1, QStringLiteral("New"));
  // An insert names each key field with an empty element and lists only the assigned values. Here
  // that is title; note is left out.
  EXPECT_EQ(set->InsertDocument(),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><insert><keys><id value=\"0\"/>"
            "</keys><values><title>New</title></values></insert>");
  set->Post();
  // The server's row: its new key, the cursor on it.
  ASSERT_EQ(set->RecordCount(), 2);
  EXPECT_EQ(set->RecNo(), 1);
  const int id = set->Value(0).toInt();
  EXPECT_GT(id, 7);
  EXPECT_TRUE(set->IsNull(2));
  EXPECT_EQ(Db("SELECT title FROM t WHERE id = " + std::to_string(id)), "New");
}

TEST_F(DataSetTest, NothingChangedSendsNothingAndAnEmptyInsertIsNotKept)
{
  site.Exec("CREATE TABLE t (id INTEGER PRIMARY KEY, title VARCHAR(40))");
  site.Exec("INSERT INTO t VALUES (1, 'One')");
  auto set = Open("t");
  int requests = 0;
  // Counts every request the engine receives from this point on.
  engine.OnRequest = [&](bool, const std::string&) { ++requests; };
  set->Edit();
  // Post with no field changed returns to browse without a request. So does the insert that
  // follows, because none of its values was set.
  set->Post();
  EXPECT_EQ(set->State(), TDataSetState::dsBrowse);
  set->Insert();
  set->Post();
  EXPECT_EQ(requests, 0);
  EXPECT_EQ(set->RecordCount(), 1);
  EXPECT_EQ(set->State(), TDataSetState::dsBrowse);
  // Cancelling an insert sends nothing either; cancelling an edit reads the row again.
  set->Insert();
  set->SetFieldValue(1, QStringLiteral("x"));
  // Cancel on an insert drops the new row locally, so the count stays 1 with no request.
  set->Cancel();
  EXPECT_EQ(requests, 0);
  EXPECT_EQ(set->RecordCount(), 1);
  // Another client changes the row before the edit starts. The edit's own value is then cancelled.
  site.Exec("UPDATE t SET title = 'Changed' WHERE id = 1");
  set->Edit();
  set->SetFieldValue(1, QStringLiteral("Mine"));
  set->Cancel();
  // Cancelling the edit makes exactly one request, a fresh read of the row. The held row therefore
  // shows the other client's title, and nothing is written.
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(set->Value(1).toString(), QStringLiteral("Changed"));
  EXPECT_EQ(Db("SELECT title FROM t"), "Changed");
}

TEST_F(DataSetTest, RefusedUpdatesGiveTheMessageOfTheirCodeAndKeepTheEdit)
{
  site.Exec("CREATE TABLE t (id INTEGER PRIMARY KEY, title VARCHAR(40))");
  site.Exec("CREATE TABLE loose (a VARCHAR(10), b VARCHAR(10))");
  site.Exec("INSERT INTO loose VALUES ('a', 'b')");
  struct Case
  {
    const char* What;
    std::string Table;
    std::function<void()> Meanwhile; // another client, after the set was read
    int Field;
    QString Value;
    QString Reason;
  };
  // Each case makes the server refuse the update in a different way. Reason is the text left after
  // the nested prefixes of the message.
  const std::vector<Case> cases = {
      {"row deleted", "t", [&] { site.Exec("DELETE FROM t"); }, 1, "x",
       QStringLiteral("Record not found")},
      {"row changed", "t", [&] { site.Exec("UPDATE t SET title = 'Theirs'"); }, 1, "x",
       QStringLiteral("Record not found or changed by another user")},
      {"no key fields", "loose", [] {}, 1, "x", QStringLiteral("Key values missing!")},
      {"row moved away", "t",
       [&] {
         // This trigger moves the updated row to a new key, so the server cannot read the row back
         // after updating it.
         site.Exec("CREATE TRIGGER hide AFTER UPDATE ON t BEGIN UPDATE t SET id = id + 100 "
                   "WHERE id = NEW.id; END");
       },
       1, "x", QStringLiteral("Cannot locate updated record!")},
      {"key taken", "t", [&] { site.Exec("INSERT INTO t VALUES (2, 'Two')"); }, 0, "2",
       QStringLiteral("Cannot execute update!")},
  };
  for (const Case& c : cases) {
    // Reset before each case, because the trigger from an earlier case would move the rows of
    // later ones.
    site.Exec("DROP TRIGGER IF EXISTS hide");
    site.Exec("DELETE FROM t");
    site.Exec("INSERT INTO t VALUES (1, 'Mine')");
    auto set = Set(c.Table);
    // loose has no key, so no sort column is given for it.
    set->SetSortColumn(c.Table == "t" ? "id" : "");
    set->Open();
    // The change runs after Open, so the set still holds the row as it was read.
    c.Meanwhile();
    set->Edit();
    set->SetFieldValue(c.Field, c.Value);
    try {
      set->Post();
      // Reaching this line means Post did not throw, which every case here requires.
      ADD_FAILURE() << c.What << ": posted";
    } catch (const EDatabaseError& error) {
      // Message carries two prefixed layers before the reason. Reason returns the reason alone.
      EXPECT_EQ(error.Message(), QStringLiteral("ndsDataSet: (EDatabaseError) ndsDataSet: "
                                                "(Exception) ") +
                                     c.Reason)
          << c.What;
      EXPECT_EQ(error.Reason(), c.Reason) << c.What;
    }
    // The edit stays to be corrected or cancelled.
    EXPECT_EQ(set->State(), TDataSetState::dsEdit) << c.What;
    EXPECT_TRUE(set->FieldChanged(c.Field)) << c.What;
    EXPECT_EQ(set->Value(c.Field).toString(), c.Value) << c.What;
  }
}

TEST_F(DataSetTest, AKeyChangedInAnEditIsSentWithItsOldValue)
{
  site.Exec("CREATE TABLE pairs (a VARCHAR(10), b VARCHAR(10), v INTEGER, PRIMARY KEY (a, b))");
  site.Exec("INSERT INTO pairs VALUES ('x', 'y', 1)");
  auto set = Open("pairs");
  set->Edit();
  // Field 1 is b, which is part of the key. keys still carries its old value y so the server finds
  // the row, while values carries z.
  set->SetFieldValue(1, QStringLiteral("z"));
  EXPECT_EQ(set->UpdateDocument(),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><update><keys><a value=\"0\">x</a>"
            "<b value=\"1\">y</b></keys><original><a>x</a><b>y</b><v>1</v></original><values>"
            "<b>z</b></values></update>");
  set->Post();
  EXPECT_EQ(Db("SELECT b FROM pairs WHERE a = 'x'"), "z");
  // After Post, the held row takes the new key value.
  EXPECT_EQ(set->Value(1).toString(), QStringLiteral("z"));
  // The held row has the new key: the next edit finds the row.
  set->Edit();
  set->SetFieldValue(2, 5);
  set->Post();
  EXPECT_EQ(Db("SELECT v FROM pairs WHERE b = 'z'"), "5");
}

TEST_F(DataSetTest, DeletingTheLastRowMovesBackAndTheOnlyRowLeavesNoCursor)
{
  site.Exec("CREATE TABLE t (id INTEGER PRIMARY KEY, title VARCHAR(40))");
  site.Exec("INSERT INTO t VALUES (1, 'a'), (2, 'b'), (3, 'c')");
  auto set = Set("t");
  set->SetSortColumn("id");
  set->Open();
  set->Last();
  Statements();
  // Delete on the last row sends one DELETE keyed by id, with the value quoted as text. The cursor
  // then moves back to the new last row.
  set->Delete();
  EXPECT_EQ(Statements(), std::vector<std::string>{"DELETE FROM t WHERE id = '3'"});
  EXPECT_EQ(set->RecordCount(), 2);
  EXPECT_EQ(set->RecNo(), 1);
  EXPECT_EQ(set->Value(1).toString(), QStringLiteral("b"));
  set->First();
  // Deleting row 0 keeps RecNo 0, which now holds the next row, b.
  set->Delete();
  EXPECT_EQ(set->RecNo(), 0);
  EXPECT_EQ(set->Value(1).toString(), QStringLiteral("b"));
  // Deleting the only row left gives an empty set with no cursor.
  set->Delete();
  EXPECT_EQ(set->RecordCount(), 0);
  EXPECT_EQ(set->RecNo(), -1);
  EXPECT_EQ(Db("SELECT COUNT(*) FROM t"), "0");
  // A read-only set deletes nothing.
  site.Exec("INSERT INTO t VALUES (4, 'd')");
  auto query = Open("SELECT * FROM t", Cmd::cmdSQL);
  // Delete on a cmdSQL set sends nothing and raises nothing.
  query->Delete();
  EXPECT_EQ(query->RecordCount(), 1);
  EXPECT_EQ(Db("SELECT COUNT(*) FROM t"), "1");
}

TEST_F(DataSetTest, DeleteOfATableWithoutKeyFieldsIsRefused)
{
  site.Exec("CREATE TABLE loose (a VARCHAR(10), b VARCHAR(10))");
  site.Exec("INSERT INTO loose VALUES ('a', '1'), ('b', '2')");
  auto set = Open("loose");
  Statements();
  // Without key fields there is no condition to find a single row, so Delete raises before any
  // statement is sent.
  EXPECT_EQ(ErrorOf([&] { set->Delete(); }),
            QStringLiteral("ndsDataSet: Cannot delete a row of a table without key fields!"));
  EXPECT_TRUE(Statements().empty());
  EXPECT_EQ(set->RecordCount(), 2);
  EXPECT_EQ(Db("SELECT COUNT(*) FROM loose"), "2");
}

// Keys are written as the server wrote them, whatever their type and letter case, and a NULL key
// is matched with IS NULL.
TEST_F(DataSetTest, DeleteFindsRowsByTheStoredTextOfTheirKeys)
{
  // The composite key mixes a datetime and a text containing a quote.
  site.Exec("CREATE TABLE events (At DATETIME, Kind VARCHAR(10), Done BOOLEAN, "
            "PRIMARY KEY (At, Kind))");
  site.Exec("INSERT INTO events VALUES ('2004-03-07 09:05:00', 'O''Brien', '1'), "
            "('2004-03-08 10:00:00', 'b', '0')");
  auto set = Set("events");
  set->SetSortColumn("At");
  set->Open();
  Statements();
  set->Delete();
  // Each key is compared with its text as the server sent it. The quote is doubled, and the
  // datetime is sent as stored.
  EXPECT_EQ(Statements(), std::vector<std::string>{"DELETE FROM events WHERE At = '2004-03-07 "
                                                   "09:05:00' AND Kind = 'O''Brien'"});
  EXPECT_EQ(Db("SELECT COUNT(*) FROM events"), "1");

  site.Exec("CREATE TABLE maybe (k VARCHAR(10) PRIMARY KEY, v VARCHAR(10))");
  // The ascending sort puts the NULL key first, as the ASSERT below requires.
  site.Exec("INSERT INTO maybe VALUES (NULL, 'none'), ('a', 'some')");
  auto nulls = Set("maybe");
  nulls->SetSortColumn("k");
  nulls->Open();
  ASSERT_TRUE(nulls->IsNull(0));
  // The NULL key must be matched with IS NULL, because comparing with = NULL matches no row.
  nulls->Delete();
  EXPECT_EQ(Db("SELECT COUNT(*) FROM maybe WHERE k IS NULL"), "0");
  EXPECT_EQ(Db("SELECT COUNT(*) FROM maybe"), "1");
}

TEST_F(DataSetTest, RecordRefreshQuotesKeysAndFindsANullKey)
{
  site.Exec("CREATE TABLE people (name VARCHAR(20) PRIMARY KEY, city VARCHAR(20))");
  site.Exec("INSERT INTO people VALUES ('O''Brien', 'Cork'), (NULL, 'Nowhere')");
  auto set = Set("people");
  // Descending order puts the name with the quote first and the NULL key last.
  set->SetSortColumn("name DESC");
  set->Open();
  ASSERT_EQ(set->Value(0).toString(), QStringLiteral("O'Brien"));
  site.Exec("UPDATE people SET city = 'Dublin' WHERE name = 'O''Brien'");
  site.Exec("UPDATE people SET city = 'Somewhere' WHERE name IS NULL");
  Statements();
  // The refresh reads the one row by its key, with the quote doubled, and replaces the held
  // values.
  set->RefreshCurrentRecord();
  EXPECT_EQ(Statements(), std::vector<std::string>{"SELECT * FROM people WHERE name = 'O''Brien'"});
  EXPECT_EQ(set->Value(1).toString(), QStringLiteral("Dublin"));
  set->Next();
  ASSERT_TRUE(set->IsNull(0));
  // The NULL key is refreshed with IS NULL.
  set->RefreshCurrentRecord();
  EXPECT_EQ(Statements(), std::vector<std::string>{"SELECT * FROM people WHERE name IS NULL"});
  EXPECT_EQ(set->Value(1).toString(), QStringLiteral("Somewhere"));

  // RefreshActive reads the row again on every scroll and before every edit.
  site.Exec("UPDATE people SET city = 'Galway' WHERE name = 'O''Brien'");
  // With RefreshActive set, the set reads the row again when the cursor moves and when Edit
  // starts.
  set->SetRefreshActive(true);
  // Prior from the NULL row moves back to the first row, which is read again on arrival.
  set->Prior();
  EXPECT_EQ(set->Value(1).toString(), QStringLiteral("Galway"));
  site.Exec("UPDATE people SET city = 'Limerick' WHERE name = 'O''Brien'");
  set->Edit();
  EXPECT_EQ(set->Value(1).toString(), QStringLiteral("Limerick"));
  set->SetFieldValue(1, QStringLiteral("Sligo"));
  // The edit sends the row it read at Edit as the original, so the update finds the row that
  // another client changed.
  set->Post();
  EXPECT_EQ(Db("SELECT city FROM people WHERE name = 'O''Brien'"), "Sligo");

  // A row another client deleted is reported, and so is a failed refresh; the held row stays.
  site.Exec("DELETE FROM people WHERE name = 'O''Brien'");
  // The row is gone, so the refresh raises and keeps the held values.
  EXPECT_EQ(ErrorOf([&] { set->RefreshCurrentRecord(); }),
            QStringLiteral("ndsDataSet: Record not found"));
  EXPECT_EQ(set->Value(1).toString(), QStringLiteral("Sligo"));
  // Dropping the table makes the refresh query itself fail, which gives the query error instead.
  site.Exec("DROP TABLE people");
  const QString message = ErrorOf([&] { set->RefreshCurrentRecord(); });
  EXPECT_TRUE(message.startsWith(QStringLiteral("ndsDataSet: Could not execute query. ")))
      << message.toStdString();
  EXPECT_EQ(set->Value(1).toString(), QStringLiteral("Sligo"));
}

// Saved text keeps every character ISO-8859-15 holds; "&", "<" and ">" are escaped; only what
// XML 1.0 cannot carry is dropped.
TEST(FieldEscaping, StringValuesKeepEveryCharacterTheCharsetHolds)
{
  struct Case
  {
    std::string Text;
    std::string Escaped;
  };
  // Bytes of the charset, 0x80 to 0x9F included, stay as they are. Markup characters become
  // entities, and an existing entity has its ampersand escaped again. Tab and CR LF stay, while
  // NUL and the other control bytes are removed.
  const std::vector<Case> cases = {
      {"plain", "plain"},
      {"caf\xe9 \xfc \xf1 \xdf \xc7 \xe0", "caf\xe9 \xfc \xf1 \xdf \xc7 \xe0"},
      {"\xe4\xf6\xe5\xc4\xd6\xc5\xb0", "\xe4\xf6\xe5\xc4\xd6\xc5\xb0"},
      {"\xa4 \xa6\xa8\xb4\xb8\xbc\xbd\xbe",
       "\xa4 \xa6\xa8\xb4\xb8\xbc\xbd\xbe"}, // euro, S caron ...
      {"a<b>&c", "a&lt;b&gt;&amp;c"},
      {"&lt;", "&amp;lt;"},
      {"tab\there", "tab\there"},
      {"line\r\nbreak", "line\r\nbreak"},
      {std::string("nul\0x", 5), "nulx"},
      {"bell\x07 back\x08 esc\x1b", "bell back esc"},
      {"\x80\x9f", "\x80\x9f"},
  };
  // All these cases use ftFixedChar, the type that string fields map to.
  for (const Case& c : cases)
    EXPECT_EQ(EscapeFieldText(ftFixedChar, c.Text), c.Escaped) << c.Text;
  // Values of other types are written as they are, escaped the same way.
  EXPECT_EQ(EscapeFieldText(ftInteger, "12"), "12");
  EXPECT_EQ(EscapeFieldText(ftDateTime, "2004-03-07 9:05:00"), "2004-03-07 9:05:00");
  // Blob text is escaped in the same way as strings.
  EXPECT_EQ(EscapeFieldText(ftBlob, "a<b"), "a&lt;b");
}

TEST_F(DataSetTest, AccentedLettersReachTheServer)
{
  site.Exec("CREATE TABLE t (id INTEGER PRIMARY KEY, title VARCHAR(40))");
  site.Exec("INSERT INTO t VALUES (1, 'x')");
  auto set = Open("t");
  set->Edit();
  // The Unicode text is converted to the site's charset on the way out. The stored bytes checked
  // next are its single-byte form, and the markup stays literal in storage.
  set->SetFieldValue(1, QStringLiteral("Café über niño Straße € <b>"));
  set->Post();
  EXPECT_EQ(Db("SELECT title FROM t"), "Caf\xe9 \xfc"
                                       "ber ni\xf1o Stra\xdf"
                                       "e \xa4 <b>");
  // Read back, the set holds the original Unicode string again.
  EXPECT_EQ(set->Value(1).toString(), QStringLiteral("Café über niño Straße € <b>"));
  // The original that goes back with the next edit still matches the row.
  set->Edit();
  set->SetFieldValue(1, QStringLiteral("é"));
  set->Post();
  EXPECT_EQ(Db("SELECT title FROM t"), "\xe9");
}

TEST_F(DataSetTest, AssignmentsAreCheckedAndWrittenInTheirTextForms)
{
  site.Exec("CREATE TABLE forms (id INTEGER PRIMARY KEY, s VARCHAR(5), i INTEGER, f DOUBLE, "
            "b BOOLEAN, d DATE, t TIME, dt DATETIME, big BIGINT)");
  site.Exec("INSERT INTO forms (id) VALUES (1)");
  auto set = Open("forms");
  set->Edit();
  // s is VARCHAR(5), so six characters are refused with the field's name in the message.
  EXPECT_EQ(ErrorOf([&] { set->SetFieldValue(1, QStringLiteral("abcdef")); }),
            QStringLiteral("ndsDataSet: s value too long!"));
  // A character the charset cannot hold is refused, and the message names its code point.
  const QString unheld = ErrorOf([&] { set->SetFieldValue(1, QStringLiteral("a\u2014b")); });
  EXPECT_TRUE(unheld.contains(QStringLiteral("U+2014"))) << unheld.toStdString();
  // Both refused assignments leave the field unchanged.
  EXPECT_FALSE(set->FieldChanged(1));
  set->SetFieldValue(1, QStringLiteral("ok"));
  set->SetFieldValue(2, 42);
  set->SetFieldValue(3, 1.25);
  set->SetFieldValue(4, true);
  set->SetFieldValue(5, QDate(2004, 3, 7));
  set->SetFieldValue(6, QTime(9, 5, 7));
  set->SetFieldValue(7, QDateTime(QDate(2004, 3, 7), QTime(9, 5, 0)));
  set->SetFieldValue(8, qlonglong(5000000000LL));
  // Text shows the form each value is sent in. The boolean is 1, the date is ISO, and the time is
  // zero-padded, while the datetime hour is not padded.
  EXPECT_EQ(set->Text(3), "1.25");
  EXPECT_EQ(set->Text(4), "1");
  EXPECT_EQ(set->Text(5), "2004-03-07");
  EXPECT_EQ(set->Text(6), "09:05:07");
  EXPECT_EQ(set->Text(7), "2004-03-07 9:05:00");
  EXPECT_EQ(set->Text(8), "5000000000");
  set->Post();
  // The server stores the datetime with a padded hour, and the other values as they were sent.
  EXPECT_EQ(site.Query("SELECT s, i, f, b, d, t, dt, big FROM forms")[0],
            (std::vector<std::string>{"ok", "42", "1.25", "1", "2004-03-07", "09:05:07",
                                      "2004-03-07 09:05:00", "5000000000"}));
  // NULL is a value of its own.
  set->Edit();
  // SetFieldNull, not an empty string, makes the field NULL.
  set->SetFieldNull(1);
  EXPECT_TRUE(set->IsNull(1));
  set->Post();
  EXPECT_EQ(Db("SELECT s IS NULL FROM forms"), "1");
  // After Post the set is back in browse, so any assignment is refused.
  EXPECT_EQ(ErrorOf([&] { set->SetFieldValue(1, QStringLiteral("x")); }),
            QStringLiteral("ndsDataSet: Dataset not in edit or insert mode"));
  auto query = Open("SELECT * FROM forms", Cmd::cmdSQL);
  // Edit on a cmdSQL set is refused as read-only.
  EXPECT_EQ(ErrorOf([&] { query->Edit(); }),
            QStringLiteral("ndsDataSet: Cannot modify a read-only dataset"));
}

TEST_F(DataSetTest, LocateAndLookupFindRowsByKeyFields)
{
  site.Exec("CREATE TABLE cities (id INTEGER PRIMARY KEY, name VARCHAR(20), land VARCHAR(20), "
            "Code VARCHAR(5), rank SMALLINT)");
  site.Exec("INSERT INTO cities VALUES (1, 'Helsinki', 'FI', 'HEL', 1), (2, 'Espoo', 'FI', 'ESP', "
            "2), (3, 'Tukholma', 'SE', 'STO', 1), (4, '', 'SE', 'X', 4)");
  auto set = Set("cities");
  set->SetSortColumn("id");
  set->Open();
  // Several fields are separated by ";", and their values come in a QVariantList in the same
  // order.
  EXPECT_TRUE(set->Locate("land;name", QVariantList{"SE", "Tukholma"}));
  EXPECT_EQ(set->RecNo(), 2);
  // The default comparison is exact and case-sensitive, so the lowercase name misses.
  EXPECT_FALSE(set->Locate("name", QStringLiteral("helsinki")));
  EXPECT_EQ(set->RecNo(), 2); // no match: the cursor stays
  // The options pair's first flag ignores letter case. The second allows a partial match, which
  // accepts the shorter esp but never a longer text.
  EXPECT_TRUE(set->Locate("name", QStringLiteral("helsinki"), {true, false}));
  EXPECT_EQ(set->RecNo(), 0);
  EXPECT_TRUE(set->Locate("name", QStringLiteral("esp"), {true, true}));
  EXPECT_EQ(set->RecNo(), 1);
  EXPECT_FALSE(set->Locate("name", QStringLiteral("Espooo"), {false, true}));
  EXPECT_TRUE(set->Locate("id", 3));
  // A small integer compares by its decimal text.
  EXPECT_TRUE(set->Locate("land;rank", QVariantList{"SE", 4}));
  EXPECT_EQ(set->RecNo(), 3);
  // An element without content compares as NULL.
  EXPECT_TRUE(set->Locate("name", QVariant()));
  EXPECT_EQ(set->RecNo(), 3);
  // Locate raises on an empty field list and on a field name in the wrong letter case, unlike
  // Lookup below.
  EXPECT_EQ(ErrorOf([&] { set->Locate("", 1); }),
            QStringLiteral("ndsDataSet: (EDatabaseError) ndsDataSet: (Locate)Field name missing"));
  EXPECT_EQ(ErrorOf([&] { set->Locate("Name", 1); }),
            QStringLiteral("ndsDataSet: (EDatabaseError) ndsDataSet: Invalid key field in Locate"));

  set->First();
  // Lookup returns a single value for one result field and a QVariantList for several. The cursor
  // does not move.
  EXPECT_EQ(set->Lookup("name", QStringLiteral("Espoo"), "land"), QVariant(QStringLiteral("FI")));
  EXPECT_EQ(set->Lookup("id", 3, "name;land"),
            QVariant(QVariantList{QStringLiteral("Tukholma"), QStringLiteral("SE")}));
  EXPECT_EQ(set->RecNo(), 0); // the cursor stays
  // By name in any letter case, capitals in the field's name included.
  EXPECT_EQ(set->Lookup("id", 1, "NAME;Code"),
            QVariant(QVariantList{QStringLiteral("Helsinki"), QStringLiteral("HEL")}));
  // FieldValue also matches names without regard to letter case.
  EXPECT_EQ(set->FieldValue("code"), QVariant(QStringLiteral("HEL")));
  EXPECT_EQ(ErrorOf([&] { set->Lookup("id", 1, "nothing"); }),
            QStringLiteral("ndsDataSet: (EDatabaseError) ndsDataSet: Field 'nothing' not found"));

  // No matching row: NULL, not the values of the current row; on an empty set as well.
  set->Last();
  EXPECT_FALSE(set->Lookup("name", QStringLiteral("Oslo"), "land").isValid());
  EXPECT_FALSE(set->Lookup("name", QStringLiteral("Oslo"), "land;Code").isValid());
  auto empty = Set("cities");
  // No row meets this filter, so the set opens with no rows.
  empty->SetFilterText("id > 100");
  empty->SetFiltered(true);
  empty->Open();
  EXPECT_FALSE(empty->Lookup("name", QStringLiteral("Oslo"), "land").isValid());
}

TEST_F(DataSetTest, BlobStreamReadsTheFieldsText)
{
  site.Exec("CREATE TABLE files (id INTEGER PRIMARY KEY, data BLOB)");
  site.Exec("INSERT INTO files VALUES (1, 'bytes & more'), (2, NULL)");
  auto set = Set("files");
  set->SetSortColumn("id");
  set->Open();
  // The stream is read-only and yields the bytes the field holds.
  std::unique_ptr<QIODevice> stream = set->CreateBlobStream(1);
  EXPECT_FALSE(stream->isWritable());
  EXPECT_EQ(stream->readAll(), QByteArray("bytes & more"));
  set->Next();
  // A NULL blob gives a stream that reads as empty.
  EXPECT_EQ(set->CreateBlobStream(1)->readAll(), QByteArray());
}

} // namespace
} // namespace orvex::test
