#pragma once
// The tags of a node (modules placed under a tag) without the tags tab's widgets: the parameter
// lines, the checks and the publication-period rule of a save, and every statement the tab sends.
// Texts are the server's bytes; messages are UTF-8.

#include "platform/Regional.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvex {

// The values of a tag as the tab saves them.
struct TagValues
{
  std::string Module;
  std::string Params;
  std::string Tag;
  bool Run = false;
  DateTime Start; // no date when default
  DateTime End;   // no date when default
  std::string TemplateNotRun;
  bool Restricted = false;
  std::string TemplateNoRights;
};

class TagLogic
{
public:
  // The parameters one item a line, each keeping its closing ";": "a=1;b=2" -> "a=1;", "b=2".
  static std::vector<std::string> SplitParams(std::string_view params);
  // The lines joined as they are, without separators.
  static std::string JoinParams(const std::vector<std::string>& lines);

  // The checks before a save, one line each: the module name and the tag must not be blank, the
  // start date must be a date. Empty when the values pass.
  static std::string CheckTag(std::string_view module, std::string_view tag,
                              std::string_view start);
  // The tag's start s against the node's publication period (the texts of the node's start and
  // end fields): when the node starts later than s, or has ended before s, the tag starts with the
  // node: the node's start. Nothing when s stands, and when a node date does not convert (a blank
  // end date is an open period).
  static std::optional<DateTime> AdjustedStart(std::string_view nodeStart, std::string_view nodeEnd,
                                               const DateTime& start);

  static std::string TagListSql(int node);
  static std::string TagSql(int node, std::string_view tag);
  // The lookup of a tag that the exact one did not find: any tag holding the text.
  static std::string LooseTagSql(int node, std::string_view tag);
  static std::string InsertSql(int node, const TagValues& values);
  static std::string UpdateSql(int node, const TagValues& values);
  static std::string DeleteUsageSql(int node, std::string_view tag);
  static std::string DeleteTagSql(int node, std::string_view tag);

  // The groups the tag is published to, by name.
  static std::string TagGroupsSql(int node, std::string_view tag);
  // The other groups a user may add: every group for an administrator, the site's common groups
  // and the user's own for anyone else; exclusion is the quoted ids already listed, comma
  // separated.
  static std::string OtherGroupsSql(bool admin, std::string_view userLogin,
                                    std::string_view exclusion);
  static std::string AddGroupSql(int node, std::string_view tag, std::string_view group);
  static std::string RemoveGroupSql(int node, std::string_view tag, std::string_view group);
};

} // namespace orvex
