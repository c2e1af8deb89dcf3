#pragma once
// The real main window against a demo site whose server logs every SQL statement it receives, so
// a test sees the exact statements and their order; with helpers for the demo's nodes and for a
// server that refuses one kind of statement (an SQLite trigger, as a database constraint would).

#include "MainWindowFixture.h"

#include <string>
#include <vector>

namespace orvex::test {

class NodeDataFixture : public MainWindowFixture
{
protected:
  void SetUp() override;

  // The statements the server received since the last MarkLog (or the start).
  std::vector<std::string> Statements();
  void MarkLog();
  // The statements since the mark that begin with prefix.
  std::vector<std::string> StatementsStartingWith(const std::string& prefix);

  // UTF-8 text of a test as the server's ISO-8859-15 bytes.
  static std::string Latin(const std::string& utf8);
  // The number of the fi node with this name (-1 when none).
  int NodeId(const std::string& name);
  // The server refuses every statement of kind ("INSERT", "UPDATE" or "DELETE") on table, or only
  // those on rows matching when (an SQL condition over NEW or OLD) is given, until Allow(name) with
  // the name answered.
  std::string Refuse(const std::string& kind, const std::string& table,
                     const std::string& when = {});
  void Allow(const std::string& name);
  // Rows of a query as "a|b|c" lines.
  std::vector<std::string> Rows(const std::string& sql);
  // Queues the answer of the next question (out of line: inlined into a test's loops, the
  // variant's construction trips the compiler's maybe-uninitialized warning).
  void AnswerQuestion(int answer);
  // The texts of the messages shown since the calls were last cleared.
  QStringList Messages() { return prompts_.Messages(); }

  std::string log_;
  std::size_t mark_ = 0;
  int refusals_ = 0;
};

} // namespace orvex::test
