// The database console through the real main window: who is offered it, the run with its coloured
// log and messages, loading a script, and the query whose rows show in the grid.

#include "DatabaseWindowFixture.h"

#include "database/DataSetModel.h"
#include "database/TNDBDataSet.h"
#include "database/TfDatabase.h"
#include "site/Session.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>

namespace orvex::test {
namespace {

// The colours the tests expect for success and error lines in the log.
const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);

// Adds helpers to DatabaseWindowFixture that read the console's log and drive its widgets by
// object name.
class TfDatabaseTest : public DatabaseWindowFixture
{
public:
  // The log as (line, colour) pairs.
  static std::vector<std::pair<QString, QColor>> LogLines(TfDatabase& console)
  {
    std::vector<std::pair<QString, QColor>> lines;
    // Walks each text block of the log document. A block's colour is the foreground of its first
    // fragment.
    for (QTextBlock block = console.LogView()->document()->begin(); block.isValid();
         block = block.next()) {
      QColor colour;
      // An empty block has no fragment, so its colour stays an invalid QColor.
      if (block.begin() != block.end())
        colour = block.begin().fragment().charFormat().foreground().color();
      lines.emplace_back(block.text(), colour);
    }
    return lines;
  }
  static void Type(TfDatabase& console, const QString& script)
  {
    // The widgets are found by object name. A missing name would give findChild a null pointer,
    // and the test would crash on use.
    console.findChild<QPlainTextEdit*>(QStringLiteral("meSQLStmt"))->setPlainText(script);
  }
  static void Click(TfDatabase& console, const char* button)
  {
    console.findChild<QPushButton*>(QLatin1String(button))->click();
  }
};

TEST_F(TfDatabaseTest, OnlyTheAdministratorIsOfferedTheDatabaseCommands)
{
  OpenAs("admin");
  // The admin sees both database actions in the main window.
  EXPECT_TRUE(Find<QAction>("mDatabase")->isVisible());
  EXPECT_TRUE(Find<QAction>("mTables")->isVisible());
  for (const char* user : {"valvoja", "editor"}) {
    // Each other user gets a fresh window, so nothing carries over from the admin sign-in.
    NewWindow();
    SignIn(user);
    EXPECT_FALSE(Find<QAction>("mDatabase")->isVisible()) << user;
    EXPECT_FALSE(Find<QAction>("mTables")->isVisible()) << user;
  }
}

TEST_F(TfDatabaseTest, EveryStatementIsLoggedInItsColourAndTheRunIsSummed)
{
  OpenAs("admin");
  // RunDialogOf opens the console through mDatabase and runs the lambda while it is shown. ran
  // reports that this happened.
  const bool ran = RunDialogOf<TfDatabase>("mDatabase", [this](TfDatabase& console) {
    EXPECT_EQ(console.windowTitle(), QStringLiteral("Tietokanta"));
    EXPECT_GE(console.minimumWidth(), 700);
    EXPECT_GE(console.minimumHeight(), 600);
    // The 'Yksi;' literal keeps its semicolon, because splitting ignores quoted text. The indented
    // comment line is dropped, and the UPDATE spans three lines. The INSERT into nosuch must fail,
    // and SHOW TABLES is not recognised.
    Type(console, QStringLiteral("INSERT INTO groups (gr_id, gr_name) VALUES ('k1', 'Yksi;');\n"
                                 "  -- an indented comment line\n"
                                 "UPDATE groups SET gr_administrative = 1\n"
                                 "WHERE gr_administrative = 0\n"
                                 "AND gr_id = 'k1';\n"
                                 "INSERT INTO nosuch VALUES (1);\n"
                                 "SHOW TABLES"));
    Click(console, "btnSQLExec");
    const auto lines = LogLines(console);
    // Each statement logs a header, its text line by line, and a result, all in green on success
    // and red on failure. The last red entry carries an empty command and the server's empty-query
    // error.
    const std::vector<std::pair<QString, QColor>> expected = {
        {QStringLiteral("*** Komento suoritettu ***"), kGreen},
        {QStringLiteral(" * Komento: INSERT INTO groups (gr_id, gr_name) VALUES ('k1', 'Yksi;');"),
         kGreen},
        {QStringLiteral(" * OK. "), kGreen},
        {QStringLiteral("*** Komento suoritettu ***"), kGreen},
        {QStringLiteral(" * Komento: UPDATE groups SET gr_administrative = 1"), kGreen},
        {QStringLiteral("WHERE gr_administrative = 0"), kGreen},
        {QStringLiteral("AND gr_id = 'k1';"), kGreen},
        {QStringLiteral(" * OK. "), kGreen},
        {QStringLiteral("*** Virhe komennossa ***"), kRed},
        {QStringLiteral(" * Komento: INSERT INTO nosuch VALUES (1);"), kRed},
        {QStringLiteral(" * Virheteksti: no such table: nosuch"), kRed},
        {QStringLiteral("*** Virhe komennossa ***"), kRed},
        {QStringLiteral(" * Komento: "), kRed},
        {QStringLiteral(" * Virheteksti: Query was empty"), kRed},
    };
    // Three summary lines follow the statement entries.
    ASSERT_GE(lines.size(), expected.size() + 3);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(lines[i].first, expected[i].first) << i;
      EXPECT_EQ(lines[i].second, expected[i].second) << i;
    }
    EXPECT_EQ(lines[expected.size()].first, QStringLiteral("*** Komennot suoritettu ***"));
    // The summary counts two successes and two failures.
    EXPECT_EQ(lines[expected.size() + 1].first, QStringLiteral(" * OK : 2 kpl."));
    EXPECT_EQ(lines[expected.size() + 2].first, QStringLiteral(" * Virheellisiä: 2 kpl."));
    // The summary header is in neither the success colour nor the error colour.
    EXPECT_NE(lines[expected.size()].second, kGreen);
    EXPECT_NE(lines[expected.size()].second, kRed);
    console.reject();
  });
  ASSERT_TRUE(ran);
  // The unrecognised SHOW TABLES raises its own prompt first, followed by the overall error prompt
  // of the run.
  EXPECT_EQ(prompts_.Messages(),
            (QStringList{QStringLiteral("Komentoa ei tunnistettu. SHOW TABLES;. Komentoa ei "
                                        "suoriteta."),
                         QStringLiteral("Komennoissa virheitä. Tarkista viestit.")}));
  // Both successful statements took effect: the name kept its semicolon, and the UPDATE's
  // conditions matched the new row.
  EXPECT_EQ(Db("SELECT gr_name || '/' || gr_administrative FROM groups WHERE gr_id = 'k1'"),
            "Yksi;/1");
}

TEST_F(TfDatabaseTest, AnEmptyBoxRunsNothingAndClearEmptiesBoth)
{
  OpenAs("admin");
  RunDialogOf<TfDatabase>("mDatabase", [](TfDatabase& console) {
    // Running an empty box logs only the three summary lines, with zero counts and no prompt.
    Click(console, "btnSQLExec");
    const auto lines = LogLines(console);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].first, QStringLiteral(" * OK : 0 kpl."));
    EXPECT_EQ(lines[2].first, QStringLiteral(" * Virheellisiä: 0 kpl."));
    Type(console, QStringLiteral("SELECT 1"));
    // Clear empties both the log and the statement box.
    Click(console, "btnClear");
    EXPECT_TRUE(console.LogView()->document()->isEmpty());
    EXPECT_TRUE(
        console.findChild<QPlainTextEdit*>(QStringLiteral("meSQLStmt"))->toPlainText().isEmpty());
  });
  EXPECT_TRUE(prompts_.Messages().isEmpty());
}

TEST_F(TfDatabaseTest, LoadedScriptsReplaceTheStatementsInTheirEncoding)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString utf8 = folder.filePath(QStringLiteral("utf8.sql"));
  const QString latin9 = folder.filePath(QStringLiteral("latin9.sql"));
  {
    QFile file(utf8);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The UTF-8 file ends in CR LF and the other file in LF, with the same letters as single
    // bytes. Both must load as the same text, ending in a single LF.
    file.write(QStringLiteral("UPDATE t SET a = 'äö€';\r\n").toUtf8());
  }
  {
    QFile file(latin9);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("UPDATE t SET a = '\xe4\xf6\xa4';\n");
  }
  OpenAs("admin");
  RunDialogOf<TfDatabase>("mDatabase", [&](TfDatabase& console) {
    auto* box = console.findChild<QPlainTextEdit*>(QStringLiteral("meSQLStmt"));
    for (const QString& path : {utf8, latin9}) {
      box->setPlainText(QStringLiteral("old"));
      // Answer queues the path that the next file dialog returns.
      prompts_.Answer(path);
      Click(console, "btnSQLLoad");
      EXPECT_EQ(box->toPlainText(), QStringLiteral("UPDATE t SET a = 'äö€';\n"))
          << path.toStdString();
    }
    // With an empty answer the box keeps its text.
    prompts_.Answer(QString()); // cancelled: the text stays
    Click(console, "btnSQLLoad");
    EXPECT_EQ(box->toPlainText(), QStringLiteral("UPDATE t SET a = 'äö€';\n"));
  });
  int dialogs = 0;
  for (const ScriptedPrompts::Call& call : prompts_.Calls())
    if (call.Kind == QStringLiteral("OpenFileName")) ++dialogs;
  // Each of the three clicks opened exactly one file dialog.
  EXPECT_EQ(dialogs, 3);
}

TEST_F(TfDatabaseTest, OneSelectShowsItsRowsInTheGridAndIsLogged)
{
  OpenAs("admin");
  const std::string groups = Db("SELECT COUNT(*) FROM groups");
  RunDialogOf<TfDatabase>("mDatabase", [&](TfDatabase& console) {
    // The comment line is left out of the logged statement, which starts at SELECT.
    Type(console,
         QStringLiteral("-- the groups\nSELECT gr_id, gr_name\nFROM groups ORDER BY gr_id"));
    Click(console, "btnSQLQuery");
    auto* grid = console.findChild<QTableView*>(QStringLiteral("dbgResult"));
    // Each group row appears in the grid, with the two selected columns.
    ASSERT_EQ(grid->model()->rowCount(), std::stoi(groups));
    EXPECT_EQ(grid->model()->columnCount(), 2);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(),
              QString::fromStdString(Db("SELECT MIN(gr_id) FROM groups")));
    // The result grid is read-only.
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable);
    const auto lines = LogLines(console);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1].first, QStringLiteral(" * Komento: SELECT gr_id, gr_name"));
    // The result line ends with the row count.
    EXPECT_EQ(lines[3].first, QStringLiteral(" * OK. ") + QString::fromStdString(groups) +
                                  QStringLiteral(" riviä."));
    EXPECT_EQ(lines[3].second, kGreen);

    // A failing query is logged in red; anything but one SELECT is refused before it is sent.
    Type(console, QStringLiteral("SELECT x FROM nowhere"));
    Click(console, "btnSQLQuery");
    const auto failed = LogLines(console);
    ASSERT_GE(failed.size(), 3u);
    EXPECT_EQ(failed[2].first, QStringLiteral(" * Virheteksti: no such table: nowhere"));
    EXPECT_EQ(failed[2].second, kRed);
    // A failing query leaves the grid with no rows.
    EXPECT_EQ(grid->model()->rowCount(), 0);
    // A non-SELECT statement, two statements and an empty box are each refused with the same
    // prompt before anything is sent.
    for (const QString& script :
         {QStringLiteral("DELETE FROM groups"), QStringLiteral("SELECT 1; SELECT 2"), QString()}) {
      Type(console, script);
      Click(console, "btnSQLQuery");
    }
  });
  EXPECT_EQ(prompts_.Messages(),
            (QStringList{QStringLiteral("Komennoissa virheitä. Tarkista viestit."),
                         QStringLiteral("Hae rivit suorittaa yhden SELECT-lauseen."),
                         QStringLiteral("Hae rivit suorittaa yhden SELECT-lauseen."),
                         QStringLiteral("Hae rivit suorittaa yhden SELECT-lauseen.")}));
  // The unchanged group count shows that the DELETE was never sent.
  EXPECT_EQ(Db("SELECT COUNT(*) FROM groups"), groups);
}

TEST_F(TfDatabaseTest, ACharacterTheCharsetLacksStopsTheRunBeforeAnythingIsSent)
{
  OpenAs("admin");
  RunDialogOf<TfDatabase>("mDatabase", [&](TfDatabase& console) {
    // U+2014 is outside the charset. The run stops with one prompt naming it, logs nothing and
    // inserts nothing.
    Type(console, QStringLiteral("INSERT INTO groups (gr_id, gr_name) VALUES ('k9', 'a\u2014b')"));
    Click(console, "btnSQLExec");
    EXPECT_TRUE(console.LogView()->document()->isEmpty());
  });
  ASSERT_EQ(prompts_.Messages().size(), 1);
  EXPECT_TRUE(prompts_.Messages()[0].contains(QStringLiteral("U+2014")));
  EXPECT_EQ(Db("SELECT COUNT(*) FROM groups WHERE gr_id = 'k9'"), "0");
}

} // namespace
} // namespace orvex::test
