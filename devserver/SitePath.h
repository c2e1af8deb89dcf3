#pragma once
// Client paths inside the site root. A path names a folder or file relative to the root with "/"
// as separator ("WEB-INF/files/", "/" or "" for the root). Anything that could reach outside the
// root is refused before the file system is touched.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvex::devserver {

class SitePath
{
public:
  // The relative path of a client folder or file: "" for the root, otherwise components joined by
  // "/" without leading or trailing "/". Nothing (and the reason in error) when the text holds
  // "..", a backslash, a NUL or a control character, or is absolute (a leading "/" followed by
  // more than the root itself). The error is an ISO-8859-15 message naming the path.
  static std::optional<std::string> Normalise(std::string_view clientPath, std::string& error);

  // A plain file name: not empty, not "." or "..", no "/", backslash, NUL or control character.
  static bool IsPlainName(std::string_view name);

  // root / relative, checked again after resolving links that exist: nothing when the result lies
  // outside the root.
  static std::optional<std::filesystem::path> Resolve(const std::filesystem::path& root,
                                                      const std::string& relative);

  // Whether the relative path lies inside the site's closed folder WEB-INF (any letter case).
  static bool IsClosed(const std::string& relative);
};

} // namespace orvex::devserver
