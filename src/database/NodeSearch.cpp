/*
 * Builds the SQL text of the node search and the message about date input. Condition chains
 * AddCondition calls into one WHERE text, and ByConditionsSql wraps that text in a SELECT, adding
 * the content table and its join only when content is searched. The pattern functions rewrite the
 * fixed short formats into the letters the message uses.
 */
#include "database/NodeSearch.h"

#include "protocol/ValueHelpers.h"

namespace orvex {

namespace {

// The workstation's short date and short time formats.
const QString kShortDate = QStringLiteral("d.M.yyyy");
const QString kShortTime = QStringLiteral("H:mm");

} // namespace

std::string NodeSearch::ByNumberSql(long long id)
{
  return "SELECT * FROM nodes WHERE no_id=" + std::to_string(id);
}

void NodeSearch::AddCondition(std::string& where, std::string_view value, std::string_view joiner,
                              std::string_view op, std::string_view column,
                              std::string_view opening, std::string_view closing)
{
  // A blank value adds neither a condition nor a joiner, so the text never starts with a dangling
  // "AND" or "OR".
  if (Trimmed(value).empty()) return;
  if (!where.empty()) {
    where += ' ';
    where += joiner;
    where += ' ';
  }
  // The user's "*" wildcard becomes SQL's "%" before quoting, e.g. "ab*" gives LIKE 'ab%'.
  std::string pattern(value);
  for (char& c : pattern)
    if (c == '*') c = '%';
  where += opening;
  where += column;
  where += ' ';
  where += op;
  where += " '" + SqlEscape(pattern) + "'";
  where += closing;
}

std::string NodeSearch::Condition(const NodeConditions& c)
{
  std::string where;
  // These two calls both add or both skip on the same value, so the parentheses stay paired:
  // "(no_name LIKE 'x' OR no_label LIKE 'x')".
  AddCondition(where, c.Name, {}, "LIKE", "no_name", "(");
  AddCondition(where, c.Name, "OR", "LIKE", "no_label", {}, ")");
  // The check matters because "**" is not blank and would match everything. Content "abc" gives
  // nc_content LIKE '%abc%'.
  if (!c.Content.empty()) AddCondition(where, "*" + c.Content + "*", "AND", "LIKE", "nc_content");
  AddCondition(where, c.PublishBegin, "AND", ">=", "no_publishDate");
  AddCondition(where, c.PublishEnd, "AND", "<=", "no_unpublishDate");
  if (c.NotPublished) AddCondition(where, "1", "AND", "<>", "no_canPublish");
  if (c.Restricted) AddCondition(where, "1", "AND", "=", "no_restricted");
  return where;
}

std::string NodeSearch::ByConditionsSql(const NodeConditions& c)
{
  std::string where = Condition(c);
  if (where.empty()) return {};
  std::string tables = "nodes";
  if (!c.Content.empty()) {
    // Content lives in nodecontents, joined to nodes by id.
    tables += ", nodecontents";
    where += " AND no_id=nc_id";
    if (c.ActiveVersionOnly) where += " AND no_version = nc_version";
  }
  return "SELECT DISTINCT no_id FROM " + tables + " WHERE " + where;
}

QString NodeSearch::DatePattern()
{
  QString pattern = kShortDate;
  // Case is ignored, so "d.M.yyyy" becomes "p.k.vvvv".
  for (QChar& c : pattern) {
    const QChar lower = c.toLower();
    if (lower == u'd')
      c = u'p';
    else if (lower == u'm')
      c = u'k';
    else if (lower == u'y')
      c = u'v';
  }
  return pattern;
}

QString NodeSearch::TimePattern()
{
  QString pattern = kShortTime;
  // Only the hour letter changes: "H:mm" becomes "t:mm".
  for (QChar& c : pattern)
    if (c.toLower() == u'h') c = u't';
  return pattern;
}

QString NodeSearch::DateMessage(bool begin)
{
  return QStringLiteral("Julkaisun ") +
         (begin ? QStringLiteral("alkamisajan") : QStringLiteral("päättymisajan")) +
         QStringLiteral(" oltava muotoa pvm klo (") + DatePattern() + QStringLiteral(" ") +
         TimePattern() + QStringLiteral("). Klo voi puuttua.");
}

} // namespace orvex
