#pragma once
// The client writes its statements for the original server's SQL; SQLite takes them after a few
// rewrites of their literals.

#include <string>
#include <string_view>

namespace orvex::devserver {

// Rewrites the statement text for SQLite: double-quoted string literals ("a""b") become
// single-quoted ones ('a"b'), and literals of the form 'yyyy.mm.dd hh.mm.ss' become
// 'yyyy-mm-dd hh:mm:ss'. Comments, back-quoted names and unterminated literals are kept.
std::string TranslateSql(std::string_view sql);

// A date or date-time text in one of the forms the client writes ("yyyy-mm-dd",
// "yyyy-mm-dd H:mm[:ss[.fff]]", "yyyy.mm.dd hh.mm.ss", "T" as separator) as "yyyy-mm-dd hh:mm:ss";
// any other text comes back unchanged.
std::string NormaliseDateTime(std::string_view text);

} // namespace orvex::devserver
