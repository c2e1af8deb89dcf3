/*
 * Parses multipart/form-data bodies into parts whose Data views point into the parsed body, so
 * that body must stay alive while the parts are read. BoundaryOf takes the boundary from a
 * Content-Type, Parse walks from delimiter to delimiter and reads each part's header lines, and
 * Find looks a part up by name. SplitParameters and ReadParameter read the "; name=value" lists
 * for both the Content-Type and each part's Content-Disposition.
 */
#include "devserver/Multipart.h"

#include "devserver/TextHelpers.h"

namespace orvex::devserver {

namespace {

// Only spaces and tabs are stripped; a stray CR or LF stays in the view.
std::string_view Trim(std::string_view text)
{
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

// Splits "a; b=\"x;y\"; c" at the semicolons that stand outside double quotes.
std::vector<std::string_view> SplitParameters(std::string_view text)
{
  std::vector<std::string_view> pieces;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A quote only toggles the state, with no backslash escapes, so an unmatched quote makes every
    // later semicolon count as text.
    if (text[i] == '"') quoted = !quoted;
    if (text[i] == ';' && !quoted) {
      pieces.push_back(Trim(text.substr(start, i - start)));
      start = i + 1;
    }
  }
  // The last piece is always pushed, so empty input gives one empty piece and a trailing semicolon
  // gives a trailing empty piece.
  pieces.push_back(Trim(text.substr(start)));
  return pieces;
}

// name=value or name="value"; the quoted form is taken literally (a Windows path keeps its "\").
bool ReadParameter(std::string_view piece, std::string& name, std::string& value)
{
  const std::size_t eq = piece.find('=');
  // A piece without '=', such as the leading form-data, is no parameter and callers skip it.
  if (eq == std::string_view::npos) return false;
  name = Lower(Trim(piece.substr(0, eq)));
  std::string_view raw = Trim(piece.substr(eq + 1));
  // Quotes are stripped only when both ends carry one, with no unescaping: filename="C:\dir\a.txt"
  // gives C:\dir\a.txt.
  if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"')
    raw = raw.substr(1, raw.size() - 2);
  value = std::string(raw);
  return true;
}

} // namespace

std::string Multipart::BoundaryOf(std::string_view contentType)
{
  const auto pieces = SplitParameters(contentType);
  // The first piece must be a media type starting with multipart/ in any letter case; the first
  // boundary parameter after it wins.
  if (pieces.empty() || Lower(pieces.front()).rfind("multipart/", 0) != 0) return {};
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    std::string name, value;
    if (ReadParameter(pieces[i], name, value) && name == "boundary") return value;
  }
  return {};
}

bool Multipart::Parse(std::string_view body, std::string_view boundary, std::string& error)
{
  parts_.clear();
  if (boundary.empty()) {
    error = "multipart boundary missing";
    return false;
  }
  // The separator is the delimiter with the line break before it, which belongs to the boundary
  // and not to the preceding part's data.
  const std::string delimiter = "--" + std::string(boundary);
  const std::string separator = "\r\n" + delimiter;
  // The first delimiter opens the body (anything before it is preamble).
  std::size_t pos = body.rfind(delimiter, 0) == 0 ? 0 : body.find(separator);
  if (pos == std::string_view::npos) {
    error = "multipart body does not begin with its boundary";
    return false;
  }
  // When found through the separator, skip its CR LF so that pos sits on the "--" of the
  // delimiter, as in the case of pos 0.
  if (pos != 0) pos += 2;
  for (;;) {
    pos += delimiter.size();
    const std::string_view rest = body.substr(pos);
    // Standard closing delimiter, the client's plain closing line, or the boundary at the end.
    if (rest.rfind("--", 0) == 0 || rest.empty() || rest == "\r\n" || rest == "\n") return true;
    // A bare LF after a boundary is accepted, but part ends are still only found through the CR LF
    // separator.
    if (rest.rfind("\r\n", 0) == 0)
      pos += 2;
    else if (rest.rfind("\n", 0) == 0)
      pos += 1;
    else {
      error = "multipart boundary is followed by neither a line break nor \"--\"";
      return false;
    }
    const std::size_t headersEnd = body.find("\r\n\r\n", pos);
    const std::size_t next = body.find(separator, pos);
    // The blank line ending the headers must come before the next separator; otherwise the part is
    // taken as having no header block.
    if (headersEnd == std::string_view::npos ||
        (next != std::string_view::npos && next < headersEnd)) {
      error = "multipart part without its header block";
      return false;
    }
    // A part that reaches the end of the body without a following delimiter is rejected.
    if (next == std::string_view::npos) {
      error = "multipart part is not closed by the boundary";
      return false;
    }
    MultipartPart part;
    std::string_view headers = body.substr(pos, headersEnd - pos);
    // Header lines are split at CR LF; the last line may lack one.
    while (!headers.empty()) {
      const std::size_t eol = headers.find("\r\n");
      const std::string_view line = headers.substr(0, eol);
      headers = eol == std::string_view::npos ? std::string_view() : headers.substr(eol + 2);
      const std::size_t colon = line.find(':');
      // Lines without a colon are skipped rather than rejected.
      if (colon == std::string_view::npos) continue;
      const std::string field = Lower(Trim(line.substr(0, colon)));
      const std::string_view value = Trim(line.substr(colon + 1));
      if (field == "content-type") {
        part.ContentType = std::string(value);
      } else if (field == "content-disposition") {
        // Only name and filename are used; a repeated parameter overwrites the earlier value.
        for (const std::string_view piece : SplitParameters(value)) {
          std::string name, parameter;
          if (!ReadParameter(piece, name, parameter)) continue;
          if (name == "name") {
            part.Name = parameter;
          } else if (name == "filename") {
            part.FileName = parameter;
            // HasFileName tells filename="" apart from no filename parameter at all.
            part.HasFileName = true;
          }
        }
      }
    }
    // Data runs from just after the blank line up to the separator's CR LF, so the line break
    // before the boundary is excluded.
    part.Data = body.substr(headersEnd + 4, next - (headersEnd + 4));
    parts_.push_back(std::move(part));
    // Skipping the CR LF leaves pos on the "--" of the next delimiter, which the loop's next round
    // steps over.
    pos = next + 2;
  }
}

const MultipartPart* Multipart::Find(std::string_view name) const
{
  // Linear scan, so for a repeated name the earliest part is returned.
  for (const MultipartPart& part : parts_)
    if (part.Name == name) return &part;
  return nullptr;
}

} // namespace orvex::devserver
