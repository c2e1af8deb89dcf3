/*
 * Builds the content tab's texts and SQL statements from plain values. It keeps no state, and each
 * result depends only on the arguments.
 */
#include "site/ContentLogic.h"

#include "site/SiteValues.h"

namespace orvex {

std::string ContentLogic::ForSending(std::string_view text)
{
  if (text.empty()) return "<p>&nbsp;</p>";
  std::string sent;
  sent.reserve(text.size() + text.size() / 64 + 8);
  for (char c : text) {
    sent += c;
    // For example, "it's" is sent as "it''s"; any other character is copied unchanged.
    if (c == '\'') sent += '\'';
  }
  return sent;
}

std::string ContentLogic::TabCaption(int version, int active)
{
  const std::string number = std::to_string(version);
  return version == active ? "[" + number + "]" : number;
}

std::optional<std::string> ContentLogic::RemovalRefusal(int version, int active, int first,
                                                        int last)
{
  // The checks run in this order. Version 2 of the run 1..3 with version 1 active gets the order
  // message, and a run of one version that is also active gets the active message.
  if (version == active) return "Aktiivista versiota ei voi poistaa.";
  if (version != first && version != last)
    return "Poisto sallittu vain järjestyksessä alusta tai lopusta lukien.";
  if (first == last) return "Ainoaa versiota ei voi poistaa.";
  return std::nullopt;
}

ContentLogic::Bounds ContentLogic::BoundsAfterRemoval(int version, int first, int last)
{
  // For example, removing 1 from the run 1..4 leaves 2..4, and removing 4 leaves 1..3.
  if (version == first) return {version + 1, last};
  return {first, version - 1};
}

std::string ContentLogic::RemovalQuestion(int version)
{
  return "Poistetanko versio " + std::to_string(version) + "?.";
}

std::string ContentLogic::RemovalSql(int node, std::string_view language, int version)
{
  // Only the language is quoted through SqlQuoted; the node and version are integers written as
  // digits.
  return "DELETE FROM nodecontents WHERE nc_id=" + std::to_string(node) +
         " AND nc_lang=" + SqlQuoted(language) + " AND nc_version=" + std::to_string(version);
}

std::string ContentLogic::TagsSql(int node)
{
  return "SELECT * FROM nodemodules WHERE nm_id=" + std::to_string(node);
}

} // namespace orvex
