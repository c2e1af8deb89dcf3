/*
 * Builds the SQL text that the tags tab sends for the nodemodules and moduleusage tables, and
 * holds the tab's checks that need no widgets. Every function is static and keeps no state, so
 * each call depends only on its arguments. A node number is written as plain decimal text, while
 * texts go through SqlQuoted, flags through SqlFlag and dates through SqlDateLiteral. The tag is
 * the key that, together with the node number, picks a row in both tables.
 */
#include "site/TagLogic.h"

#include "site/SiteValues.h"

namespace orvex {

namespace {

// Decimal text of the number, sign included: 42 gives "42" and -1 gives "-1".
std::string Number(int value)
{
  return std::to_string(value);
}

} // namespace

// Cuts the text just after each ";". For "a=1;b=2", find returns 3, so the first cut is 4 bytes
// ("a=1;"); the remaining "b=2" has no ";" and becomes the last line. Empty input gives no lines.
// A trailing ";" adds no empty line because the loop stops once nothing is left, and ";;" gives
// two lines of ";" each.
std::vector<std::string> TagLogic::SplitParams(std::string_view params)
{
  std::vector<std::string> lines;
  while (!params.empty()) {
    const std::size_t end = params.find(';');
    const std::size_t length = end == std::string_view::npos ? params.size() : end + 1;
    lines.emplace_back(params.substr(0, length));
    params.remove_prefix(length);
  }
  return lines;
}

// Plain concatenation, so joining the lines of SplitParams gives back the text that was split.
std::string TagLogic::JoinParams(const std::vector<std::string>& lines)
{
  std::string joined;
  for (const std::string& line : lines)
    joined += line;
  return joined;
}

// A failed check adds its line, and "\r\n" goes only between lines: three failures give three
// lines and two separators. Text made only of blanks counts as empty, and the start text is
// trimmed before it is parsed.
std::string TagLogic::CheckTag(std::string_view module, std::string_view tag,
                               std::string_view start)
{
  std::string message;
  const auto add = [&message](const char* line) {
    if (!message.empty()) message += "\r\n";
    message += line;
  };
  if (TrimBlanks(module).empty()) add("Modulin nimi annettava.");
  if (TrimBlanks(tag).empty()) add("Tunniste annettava.");
  if (!ParseDateTime(TrimBlanks(start))) add("Julkaisun alkamisaika virheellinen.");
  return message;
}

// A node start that does not parse gives nothing. An end that is blank leaves the period open, but
// a non-blank end that does not parse also gives nothing. If the node starts on 1.2. and s is
// 1.1., startsLater holds and the node's start is returned. If the node ended on 31.1. and s is
// 1.3., endedBefore holds, and the node's start is returned even though it is earlier than s. Both
// comparisons are strict, so an s equal to either node date stands.
std::optional<DateTime> TagLogic::AdjustedStart(std::string_view nodeStart,
                                                std::string_view nodeEnd, const DateTime& start)
{
  const auto begins = ParseDateTime(TrimBlanks(nodeStart));
  if (!begins) return std::nullopt;
  std::optional<DateTime> ends;
  if (!TrimBlanks(nodeEnd).empty()) {
    ends = ParseDateTime(TrimBlanks(nodeEnd));
    if (!ends) return std::nullopt;
  }
  const bool startsLater = CompareDateTime(*begins, start) > 0;
  const bool endedBefore = ends && CompareDateTime(*ends, start) < 0;
  if (startsLater || endedBefore) return begins;
  return std::nullopt;
}

std::string TagLogic::TagListSql(int node)
{
  return "SELECT nm_tag FROM nodemodules WHERE nm_id=" + Number(node);
}

std::string TagLogic::TagSql(int node, std::string_view tag)
{
  return "SELECT * FROM nodemodules WHERE nm_id=" + Number(node) + " AND nm_tag=" + SqlQuoted(tag);
}

// The tag is wrapped in "%" on both sides, so the pattern matches any tag that contains the text
// anywhere.
std::string TagLogic::LooseTagSql(int node, std::string_view tag)
{
  return "SELECT * FROM nodemodules WHERE nm_id=" + Number(node) + " AND nm_tag like" +
         SqlQuoted("%" + std::string(tag) + "%");
}

// The column list and the VALUES list follow the same order, so a field added to one must be added
// to the other at the same place.
std::string TagLogic::InsertSql(int node, const TagValues& values)
{
  return "INSERT INTO nodemodules (nm_id, nm_module,nm_param,nm_tag,nm_run,nm_startdate,"
         "nm_enddate,nm_tplonnotrun,nm_restricted,nm_tplonnotusg) VALUES(" +
         Number(node) + "," + SqlQuoted(values.Module) + "," + SqlQuoted(values.Params) + "," +
         SqlQuoted(values.Tag) + "," + SqlFlag(values.Run) + "," + SqlDateLiteral(values.Start) +
         "," + SqlDateLiteral(values.End) + "," + SqlQuoted(values.TemplateNotRun) + "," +
         SqlFlag(values.Restricted) + "," + SqlQuoted(values.TemplateNoRights) + ")";
}

// The tag is part of the WHERE clause and is not set here, so an update cannot rename a tag. A
// node and tag with no row update nothing.
std::string TagLogic::UpdateSql(int node, const TagValues& values)
{
  return "UPDATE nodemodules SET nm_param = " + SqlQuoted(values.Params) + "," +
         " nm_module = " + SqlQuoted(values.Module) + "," + " nm_run = " + SqlFlag(values.Run) +
         "," + " nm_startdate = " + SqlDateLiteral(values.Start) + "," +
         " nm_enddate = " + SqlDateLiteral(values.End) + "," +
         " nm_tplonnotrun = " + SqlQuoted(values.TemplateNotRun) + "," +
         " nm_tplonnotusg = " + SqlQuoted(values.TemplateNoRights) + "," +
         " nm_restricted = " + SqlFlag(values.Restricted) + " WHERE nm_id = " + Number(node) +
         " AND nm_tag =" + SqlQuoted(values.Tag);
}

// This removes the group rows of a tag. The tab runs it before DeleteTagSql, and a save of an
// unrestricted tag also runs it on its own.
std::string TagLogic::DeleteUsageSql(int node, std::string_view tag)
{
  return "DELETE FROM moduleusage WHERE mu_id = " + Number(node) + " AND mu_tag =" + SqlQuoted(tag);
}

std::string TagLogic::DeleteTagSql(int node, std::string_view tag)
{
  return "DELETE FROM nodemodules WHERE nm_id = " + Number(node) + " AND nm_tag =" + SqlQuoted(tag);
}

std::string TagLogic::TagGroupsSql(int node, std::string_view tag)
{
  return "SELECT mu_group, gr_name FROM moduleusage, groups WHERE mu_id=" + Number(node) +
         " AND mu_tag=" + SqlQuoted(tag) + " AND mu_group= gr_id ORDER BY gr_name";
}

// An administrator gets no owner filter. Anyone else gets groups with no owner or owned by
// userLogin. The exclusion text is inserted exactly as given, so it must already be a list of
// quoted ids and must hold at least one item; the tab starts that list with "' '".
std::string TagLogic::OtherGroupsSql(bool admin, std::string_view userLogin,
                                     std::string_view exclusion)
{
  std::string sql = "SELECT gr_id, gr_name FROM groups WHERE ";
  if (!admin) sql += "(gr_ownedbyuser='' OR gr_ownedbyuser=" + SqlQuoted(userLogin) + ") AND ";
  return sql + " gr_id NOT IN (" + std::string(exclusion) + ") ORDER BY gr_name";
}

// The group id is written as quoted text, as the lists store it, and not as a number.
std::string TagLogic::AddGroupSql(int node, std::string_view tag, std::string_view group)
{
  return "INSERT INTO moduleusage (mu_id, mu_tag, mu_group) VALUES(" + Number(node) + "," +
         SqlQuoted(tag) + "," + SqlQuoted(group) + ")";
}

std::string TagLogic::RemoveGroupSql(int node, std::string_view tag, std::string_view group)
{
  return "DELETE FROM moduleusage WHERE mu_id=" + Number(node) + " AND mu_tag=" + SqlQuoted(tag) +
         " AND mu_group=" + SqlQuoted(group);
}

} // namespace orvex
