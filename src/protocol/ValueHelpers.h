#pragma once

#include "platform/Regional.h"

#include <cstdint>
#include <optional>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Small stateless helpers shared by the protocol and by every window that builds SQL text, XML
// documents or stored settings. Texts are ISO-8859-15 bytes.
namespace orvex {

// Raised by the helpers that read a text into a value when the text does not hold one.
class ConversionError : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

// A colour as red, green and blue components.
struct Color
{
  std::uint8_t Red = 0;
  std::uint8_t Green = 0;
  std::uint8_t Blue = 0;
  friend bool operator==(const Color&, const Color&) = default;
};

// Doubles every quote character of value, so that the caller's quote ... quote around it in a
// statement holds the value literally: "... no_lang = '" + SqlEscape(lang) + "'". Pass '"' for
// the statements that quote with double quotes.
std::string SqlEscape(std::string_view value, char quote = '\'');

// Percent-encodes a query-string value: every byte but A-Z a-z 0-9 - . _ ~ and "/" becomes %XX.
std::string EncodeQueryValue(std::string_view value);
// Encodes a login form value (application/x-www-form-urlencoded; "/" encoded too).
std::string EncodeFormValue(std::string_view value);

// Shortest general form, up to 15 significant digits, "." as decimal separator: 1.5, 1e+20.
std::string FloatToSqlText(double value);
// "yyyy-mm-dd"
std::string DateToSqlText(const DateTime& value);
// "yyyy-mm-dd" + " " + regional long time ("H:mm:ss"); only the date at exactly midnight.
std::string DateTimeToSqlText(const DateTime& value);
// "hh:nn:ss"
std::string TimeToSqlText(const DateTime& value);
// "yyyy-mm-dd hh:nn:ss"
std::string FixedDateTimeToSqlText(const DateTime& value);

// "yyyy-mm-dd" as regional short date ("d.M.yyyy"); anything unreadable comes back unchanged.
std::string SqlDateToDisplay(std::string_view sqlDate);
// Regional date (or an ISO date) as "yyyy-mm-dd"; throws ConversionError when unreadable.
std::string DisplayDateToSql(std::string_view displayDate);
// Regional date-time (or an ISO one) as "yyyy-mm-dd hh:nn:ss"; throws ConversionError.
std::string DisplayDateTimeToSql(std::string_view displayDateTime);

// MD5 of user + "&" + password + "&" as 32 upper-case hex digits (the stored user password).
std::string PasswordHash(std::string_view user, std::string_view password);

// "#RRGGBB", upper-case hex.
std::string ColorToWebHex(const Color& color);
// Reads "#RRGGBB" (characters 2-7); throws ConversionError for a missing or non-hex pair.
Color WebHexToColor(std::string_view text);

// Three upper-case hex digits per byte: "A" -> "041".
std::string HexEncode3(std::string_view bytes);
// Reverses HexEncode3; trailing characters that do not fill a group are ignored. Throws
// ConversionError ("Illegal character in hex string") for a non-hex digit.
std::string HexDecode3(std::string_view text);
// Hex digits as a number ("" is 0); throws ConversionError "Illegal character in hex string".
std::int64_t HexToInt(std::string_view text);

// The text without the blanks and control characters at its ends (the server pads its answers
// with them): " \r\n12\t" -> "12".
std::string_view Trimmed(std::string_view text);
// Splits the trimmed text at separator into trimmed pieces (empty ones kept); nothing for a text
// that is empty after trimming. "a ; b;" -> {"a", "b"}, ";x" -> {"", "x"}.
std::optional<std::vector<std::string>> SplitTrimmed(std::string_view text, char separator);
// Appends the pieces of text between delimiters to list; with keep each piece ends with the first
// character of the delimiter, as far as the text had one: "a;b" -> "a;", "b".
void SplitByDelimiter(std::vector<std::string>& list, std::string_view text,
                      std::string_view delimiter, bool keep);

// Text of the attribute, empty when the node is not an element or has no such attribute.
std::string GetAttr(pugi::xml_node element, std::string_view name);
// The node itself or the first child (depth first with recursive) named name; null if none.
pugi::xml_node FindElement(pugi::xml_node node, std::string_view name, bool recursive);
// As FindElement, but the element's attribute must equal value; null when any text is empty.
pugi::xml_node FindElementByAttr(pugi::xml_node node, std::string_view name,
                                 std::string_view attribute, bool recursive,
                                 std::string_view value);

} // namespace orvex
