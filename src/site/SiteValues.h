#pragma once
// The value conventions of every statement the client builds for the site database, and the
// readers of the values that come back. Texts are ISO-8859-15 bytes.

#include "platform/Regional.h"

#include <optional>
#include <string>
#include <string_view>

namespace orvex {

// The text without blanks, tabs and line breaks at its ends.
std::string_view TrimBlanks(std::string_view text);

// True when value is the "no date" value (the default DateTime).
bool IsNoDate(const DateTime& value);

// 'yyyy.mm.dd hh.mm.ss' between single quotes, or the bare word null for no date (or a value
// that cannot be formatted).
std::string SqlDateLiteral(const DateTime& value);

// "1" or "0".
std::string SqlFlag(bool value);

// A value placed between quote characters: every quote character in it doubled, quotes around.
// SqlQuoted("it's") == "'it''s'"; SqlQuoted("a\"b", '"') == "\"a\"\"b\"".
std::string SqlQuoted(std::string_view value, char quote = '\'');

// A yes/no column: yes when the text is a whole number greater than 0.
bool ReadFlag(std::string_view text);

// Strict whole-number reading (surrounding blanks allowed); nothing for anything else.
std::optional<int> ReadInteger(std::string_view text);

// Strict date-time reading of a column or field (regional or the server's ISO form); an empty text
// is no date; nothing when the text is not a date-time.
std::optional<DateTime> ReadDateTime(std::string_view text);

// Lenient reading for fields typed by the user and for no_unpublishdate: blank or unreadable text
// gives no date.
DateTime ParseDateText(std::string_view text);

// Regional text of a date-time for the edit fields: short date and long time, the time left out
// at exactly midnight; empty for no date.
std::string DateText(const DateTime& value);

// Orders two date-times: negative when a is earlier, 0 when equal, positive when later.
int CompareDateTime(const DateTime& a, const DateTime& b);

// The current local time.
DateTime Now();

} // namespace orvex
