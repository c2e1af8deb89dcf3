/*
 * Handles the content module's get and update actions. Handle first checks the action and the
 * node, version and language parameters. It then holds the database lock while it turns a version
 * of -1 into the node's active version. A get reads the matching nodecontents row into the reply
 * body; an update stores the "data" part under the same key, after UndoQuoteDoubling. Each failure
 * goes through reply.Refuse: kRefused for a bad request, kSqlError with the database's message for
 * a failed statement.
 */
#include "devserver/ContentModule.h"

#include "devserver/Latin9.h"
#include "devserver/SiteDatabase.h"

#include <charconv>

namespace orvex::devserver {

namespace {

// Accepts only text that is wholly one base-10 integer. "12" gives 12, while "12a", " 12" and ""
// fail, and from_chars also fails on a value beyond the range of long long.
bool ReadInteger(const std::string& text, long long& value)
{
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

} // namespace

// Copies the text in one pass and skips the second quote of each adjacent pair, so "a''''b"
// becomes "a''b". A single or trailing quote is kept as it is.
std::string ContentModule::UndoQuoteDoubling(std::string_view text)
{
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '\'' && i + 1 < text.size() && text[i + 1] == '\'') ++i;
  }
  return out;
}

void ContentModule::Handle(const ModuleRequest& request, ModuleReply& reply)
{
  // Any action other than get and update is refused before any parameter is read.
  const bool get = request.Action == "get";
  if (!get && request.Action != "update") {
    reply.Refuse(kRefused, Latin9("Tuntematon toiminto: content/") + request.Action);
    return;
  }
  long long node = 0, version = 0;
  const std::string language = request.Param("language");
  // Both numbers must parse in full, so a node or version such as "7x" refuses the request before
  // the database is touched.
  if (!ReadInteger(request.Param("node"), node) ||
      !ReadInteger(request.Param("version"), version)) {
    reply.Refuse(kRefused, Latin9("Kohdan ja version numerot puuttuvat tai eivät ole lukuja."));
    return;
  }
  if (language.empty()) {
    reply.Refuse(kRefused, Latin9("Kieli puuttuu."));
    return;
  }
  // The data part is looked up only when the request has parts at all; a get never needs it.
  const MultipartPart* data = request.Parts ? request.Parts->Find("data") : nullptr;
  if (!get && !data) {
    reply.Refuse(kRefused, Latin9("Pyynnöstä puuttuu kenttä \"data\"."));
    return;
  }

  // The lock is taken here, before the version lookup, so the lookup and the read or write that
  // uses its answer run under the same lock.
  auto lock = site_.Database.Lock();
  SqlResult result;
  std::string error;
  std::string versionText = std::to_string(version);
  // Only -1 is looked up; any other version number is used as given, whether or not such a version
  // exists.
  if (version == -1) { // the node's active version
    if (!site_.Database.Run("SELECT no_version FROM nodes WHERE no_id = ?", result, error,
                            {std::to_string(node)})) {
      reply.Refuse(kSqlError, "java.sql.SQLException: " + error);
      return;
    }
    // A node that is missing or has a null no_version gives a get an empty reply with no refusal,
    // but an update is refused.
    if (result.Rows.empty() || !result.Rows.front().front()) {
      if (get) return; // no such node: no content
      reply.Refuse(kRefused, Latin9("Kohtaa ei ole: ") + std::to_string(node));
      return;
    }
    versionText = *result.Rows.front().front();
  }
  const std::vector<SqlValue> key{std::to_string(node), language, versionText};
  if (get) {
    if (!site_.Database.Run("SELECT nc_content FROM nodecontents WHERE nc_id = ? AND nc_lang = ? "
                            "AND nc_version = ?",
                            result, error, key)) {
      reply.Refuse(kSqlError, "java.sql.SQLException: " + error);
      return;
    }
    // When there is no row the body is left as it was, and a null nc_content gives an empty body.
    if (!result.Rows.empty()) reply.Body = result.Rows.front().front().value_or("");
    return;
  }
  std::vector<SqlValue> params = key;
  // data is non-null here, since an update without it returned earlier; the stored content has its
  // doubled quotes undone.
  params.emplace_back(UndoQuoteDoubling(data->Data));
  // INSERT OR REPLACE overwrites a row that conflicts on a unique constraint and otherwise adds a
  // new one, so an update both creates and rewrites versions.
  if (!site_.Database.Exec("INSERT OR REPLACE INTO nodecontents (nc_id, nc_lang, nc_version, "
                           "nc_content) VALUES (?, ?, ?, ?)",
                           error, params)) {
    reply.Refuse(kSqlError, "java.sql.SQLException: " + error);
    return;
  }
}

} // namespace orvex::devserver
