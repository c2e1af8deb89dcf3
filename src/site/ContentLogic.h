#pragma once
// The rules of the content tab without its widgets: the form in which page content is sent, the
// version tab captions, and the rules for removing a version. Texts are server bytes; messages
// are UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace orvex {

class ContentLogic
{
public:
  // Content as sent to the server: an empty text becomes "<p>&nbsp;</p>" and every single quote
  // is doubled (the server undoes the doubling when it stores the text).
  static std::string ForSending(std::string_view text);

  // Caption of a version tab: "[3]" for the active version, "3" for the others.
  static std::string TabCaption(int version, int active);

  // Why version cannot be removed from the run first..last with active the active version;
  // nothing when it can.
  static std::optional<std::string> RemovalRefusal(int version, int active, int first, int last);
  // The bounds after removing version (the first or the last of the run).
  struct Bounds
  {
    int First = 1;
    int Last = 1;
  };
  static Bounds BoundsAfterRemoval(int version, int first, int last);
  // The question asked before a version is removed.
  static std::string RemovalQuestion(int version);
  // Deletes the content of one version in one language.
  static std::string RemovalSql(int node, std::string_view language, int version);

  // The node's tags for the tag list.
  static std::string TagsSql(int node);
};

} // namespace orvex
