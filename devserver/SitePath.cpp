/*
 * Turns a path sent by the client into a path relative to the site root, and that into a
 * file-system path that still lies under the root. Normalise works on the text alone and refuses
 * anything that could leave the root before the file system is touched. Resolve then joins the
 * result to the root and checks it again after links are followed. IsPlainName checks single file
 * names, and IsClosed tells whether a normalised path falls in WEB-INF. Callers normalise first
 * and resolve the result afterwards.
 */
#include "devserver/SitePath.h"

#include "devserver/Latin9.h"

#include <algorithm>
#include <cctype>

namespace orvex::devserver {

namespace fs = std::filesystem;

namespace {

// The path for a message: control characters shown as "?".
std::string Shown(std::string_view path)
{
  // Only the copy used in the message is altered: "a\nb" is shown as "a?b".
  std::string out(path);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  return out;
}

} // namespace

std::optional<std::string> SitePath::Normalise(std::string_view clientPath, std::string& error)
{
  for (const char c : clientPath) {
    const auto byte = static_cast<unsigned char>(c);
    // std::filesystem treats a backslash as a separator on Windows, so refusing it here keeps a
    // ".." from slipping past the "/"-based component check below.
    if (c == '\\' || byte < 0x20) {
      error = Latin9("Polku ei kelpaa (kiellettyjä merkkejä): ") + Shown(clientPath);
      return std::nullopt;
    }
  }
  std::string_view rest = clientPath;
  // "/" or "///" gives "" (the root), while "/a" is refused as absolute.
  if (!rest.empty() && rest.front() == '/') {
    // "/" alone is the site root; any other path beginning with "/" is absolute.
    if (rest.find_first_not_of('/') != std::string_view::npos) {
      error = Latin9("Polku ei kelpaa (absoluuttinen polku): ") + Shown(clientPath);
      return std::nullopt;
    }
    return std::string();
  }
  std::string out;
  // Empty and "." parts are dropped, so "a//./b/" yields "a/b", with no leading or trailing "/".
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    // ".." is refused wherever it occurs, even in "a/../b", which would stay inside the root.
    if (part == "..") {
      error = Latin9("Polku ei kelpaa (viittaa sivuston ulkopuolelle): ") + Shown(clientPath);
      return std::nullopt;
    }
    if (!out.empty()) out += '/';
    out.append(part);
  }
  return out;
}

bool SitePath::IsPlainName(std::string_view name)
{
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

std::optional<fs::path> SitePath::Resolve(const fs::path& root, const std::string& relative)
{
  std::error_code ec;
  // weakly_canonical follows the links of the part that exists and keeps a missing tail as
  // written, so a file that is about to be created can still be resolved.
  const fs::path base = fs::weakly_canonical(root, ec);
  if (ec) return std::nullopt;
  const fs::path full = relative.empty() ? base : base / relative;
  const fs::path resolved = fs::weakly_canonical(full, ec);
  if (ec) return std::nullopt;
  // A link inside the tree must not lead out of it.
  const auto [rootEnd, unused] =
      std::mismatch(base.begin(), base.end(), resolved.begin(), resolved.end());
  (void)unused;
  if (rootEnd != base.end()) return std::nullopt;
  // The joined path is returned, not the resolved one; the resolved path is used only for the
  // check.
  return full;
}

bool SitePath::IsClosed(const std::string& relative)
{
  // "WEB-INF" has 7 characters. "web-inf/x" is closed and "WEB-INF" alone is closed, but
  // "WEB-INFO" is not, because its eighth character is neither the end nor "/".
  if (relative.size() < 7) return false;
  std::string head = relative.substr(0, 7);
  for (char& c : head)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return head == "WEB-INF" && (relative.size() == 7 || relative[7] == '/');
}

} // namespace orvex::devserver
