/*
 * Runs the main window against a test site whose server writes each SQL statement it receives as a
 * line of sql.log in the fixture's folder, and reads that log back for the tests. mark_ counts log
 * lines to skip: MarkLog moves it to the log's end, and Statements and StatementsStartingWith
 * return only the lines after it, so a test calls MarkLog before the action it checks. Refuse and
 * Allow add and drop triggers on the site's database.
 */
#include "NodeDataFixture.h"

#include "app/ServerText.h"
#include "shell/TfSite.h"

#include <fstream>

namespace orvex::test {

void NodeDataFixture::SetUp()
{
  MainWindowFixture::SetUp();
  log_ = folder_.filePath(QStringLiteral("sql.log")).toStdString();
  // The window made by the base SetUp is dropped, so the one NewWindow makes starts only after the
  // logging site and the settings below exist.
  window_.reset();
  site_ = std::make_unique<TestSite>(true, log_);
  WriteIni("[Settings]\nLastUsed=Demo\n\n[Demo]\nSiteName=Demo\nBaseURL=" + site_->BaseUrl() +
           "\nUser=admin\n");
  NewWindow();
}

std::vector<std::string> NodeDataFixture::Statements()
{
  std::vector<std::string> lines;
  std::ifstream in(log_, std::ios::binary);
  std::string line;
  for (std::size_t n = 0; std::getline(in, line); ++n)
    if (n >= mark_) lines.push_back(line);
  return lines;
}

void NodeDataFixture::MarkLog()
{
  // mark_ grows by the lines written since the previous mark, so it ends at the log's current line
  // count.
  mark_ += Statements().size();
}

std::vector<std::string> NodeDataFixture::StatementsStartingWith(const std::string& prefix)
{
  std::vector<std::string> found;
  for (const std::string& line : Statements())
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  return found;
}

std::string NodeDataFixture::Latin(const std::string& utf8)
{
  return ToServer(QString::fromStdString(utf8));
}

int NodeDataFixture::NodeId(const std::string& name)
{
  const std::string id = Db("SELECT no_id FROM nodes WHERE no_lang='fi' AND no_name='" +
                            Latin(name) + "' ORDER BY no_id");
  return id == "<none>" ? -1 : std::stoi(id);
}

std::string NodeDataFixture::Refuse(const std::string& kind, const std::string& table,
                                    const std::string& when)
{
  // Numbered, so several refusals can stand at once and Allow drops just one.
  const std::string name = "refuse" + std::to_string(++refusals_);
  site_->Exec("CREATE TRIGGER " + name + " BEFORE " + kind + " ON " + table +
              (when.empty() ? "" : " WHEN " + when) +
              " BEGIN SELECT RAISE(ABORT, 'kielletty'); END");
  return name;
}

void NodeDataFixture::Allow(const std::string& name)
{
  site_->Exec("DROP TRIGGER " + name);
}

void NodeDataFixture::AnswerQuestion(int answer)
{
  prompts_.Answer(answer);
}

std::vector<std::string> NodeDataFixture::Rows(const std::string& sql)
{
  std::vector<std::string> lines;
  for (const auto& row : site_->Query(sql)) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i)
      line += (i == 0 ? "" : "|") + row[i];
    lines.push_back(line);
  }
  return lines;
}

} // namespace orvex::test
