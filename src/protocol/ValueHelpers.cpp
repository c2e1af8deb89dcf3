/*
 * Free functions that turn values into the text forms used in SQL, URL query strings, form bodies
 * and the display, and back again: quote doubling, percent encoding, numbers that ignore the
 * locale, dates and times, web colours, three-character hex byte groups, list splitting, a
 * password digest, and lookups in pugixml trees. They keep no state between calls; HexDigits and
 * HexValue are shared by the encoders and decoders. Conversions of user-entered text throw
 * ConversionError when they fail, while SqlDateToDisplay returns its input unchanged.
 */
#include "protocol/ValueHelpers.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <openssl/evp.h>

namespace orvex {

namespace {

// Upper-case digits, so both percent escapes and the password digest come out in upper case.
constexpr char HexDigits[] = "0123456789ABCDEF";

bool IsUnreserved(unsigned char c)
{
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// Each byte outside the unreserved set becomes "%XX", so a space becomes "%20" and the ISO byte
// 0xE9 becomes "%E9". keepSlash lets "/" through as it is.
std::string PercentEncode(std::string_view value, bool keepSlash)
{
  std::string out;
  out.reserve(value.size());
  for (char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c) || (keepSlash && c == '/')) {
      out += ch;
    } else {
      out += '%';
      out += HexDigits[c >> 4];
      out += HexDigits[c & 0x0F];
    }
  }
  return out;
}

int HexValue(char c)
{
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Whole decimal number without sign; nothing for anything else.
std::optional<int> StrictNumber(std::string_view text)
{
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars alone would accept a leading "-", so that case is rejected here. A value too large
  // for int gives an error code and also yields nothing.
  if (text.empty() || text.front() == '-' || error != std::errc() ||
      end != text.data() + text.size())
    return std::nullopt;
  return value;
}

std::string Printf(const char* format, int a, int b, int c)
{
  char text[64];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

bool IsMidnight(const DateTime& value)
{
  return value.Hour == 0 && value.Minute == 0 && value.Second == 0 && value.Millisecond == 0;
}

} // namespace

std::string_view Trimmed(std::string_view text)
{
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
    text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
    text.remove_suffix(1);
  return text;
}

// Doubles each quote character without adding the surrounding quotes, so "O'Neil" with quote "'"
// becomes "O''Neil".
std::string SqlEscape(std::string_view value, char quote)
{
  std::string out;
  out.reserve(value.size() + 2);
  for (char c : value) {
    out += c;
    if (c == quote) out += c;
  }
  return out;
}

std::string EncodeQueryValue(std::string_view value)
{
  return PercentEncode(value, true);
}

std::string EncodeFormValue(std::string_view value)
{
  return PercentEncode(value, false);
}

// The general format with 15 significant digits gives 2.5 as "2.5" and 1e20 as "1e+20", because an
// exponent of at least 15 switches to scientific notation.
std::string FloatToSqlText(double value)
{
  // to_chars never looks at the locale, so a Finnish decimal comma cannot sneak into SQL.
  char text[64];
  const auto result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
  return std::string(text, result.ptr);
}

std::string DateToSqlText(const DateTime& value)
{
  return Printf("%04d-%02d-%02d", value.Year, value.Month, value.Day);
}

std::string DateTimeToSqlText(const DateTime& value)
{
  std::string text = DateToSqlText(value);
  // A value at exactly midnight is written as a date alone, with no time part.
  if (!IsMidnight(value)) {
    text += ' ';
    text += FormatLongTime(value);
  }
  return text;
}

std::string TimeToSqlText(const DateTime& value)
{
  return Printf("%02d:%02d:%02d", value.Hour, value.Minute, value.Second);
}

// Unlike DateTimeToSqlText, this always writes the time, so midnight comes out as "00:00:00".
std::string FixedDateTimeToSqlText(const DateTime& value)
{
  return DateToSqlText(value) + ' ' + TimeToSqlText(value);
}

std::string SqlDateToDisplay(std::string_view sqlDate)
{
  if (sqlDate.empty()) return {};
  const auto firstDash = sqlDate.find('-');
  if (firstDash == std::string_view::npos) return std::string(sqlDate);
  const auto secondDash = sqlDate.find('-', firstDash + 1);
  if (secondDash == std::string_view::npos) return std::string(sqlDate);
  const auto year = StrictNumber(sqlDate.substr(0, firstDash));
  const auto month = StrictNumber(sqlDate.substr(firstDash + 1, secondDash - firstDash - 1));
  // The day is everything after the second dash, so input that carries a time fails StrictNumber
  // and comes back unchanged.
  const auto day = StrictNumber(sqlDate.substr(secondDash + 1));
  if (!year || !month || !day || !IsValidDate(*year, *month, *day)) return std::string(sqlDate);
  DateTime value;
  value.Year = *year;
  value.Month = *month;
  value.Day = *day;
  return FormatShortDate(value);
}

std::string DisplayDateToSql(std::string_view displayDate)
{
  const auto value = ParseDate(displayDate);
  if (!value) throw ConversionError("'" + std::string(displayDate) + "' is not a valid date");
  return DateToSqlText(*value);
}

std::string DisplayDateTimeToSql(std::string_view displayDateTime)
{
  const auto value = ParseDateTime(displayDateTime);
  if (!value)
    throw ConversionError("'" + std::string(displayDateTime) + "' is not a valid date and time");
  return FixedDateTimeToSqlText(*value);
}

// The digest is MD5 of user, "&", password, "&" in that order. Its 16 bytes come back as 32
// upper-case hex characters.
std::string PasswordHash(std::string_view user, std::string_view password)
{
  std::string input;
  input.reserve(user.size() + password.size() + 2);
  input.append(user).append("&").append(password).append("&");

  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(input.data(), input.size(), digest, &length, EVP_md5(), nullptr) != 1)
    throw std::runtime_error("MD5 digest failed");
  std::string hex;
  hex.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    hex += HexDigits[digest[i] >> 4];
    hex += HexDigits[digest[i] & 0x0F];
  }
  return hex;
}

std::string ColorToWebHex(const Color& color)
{
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", color.Red, color.Green, color.Blue);
  return text;
}

Color WebHexToColor(std::string_view text)
{
  // The check at + 1 < size makes sure both digits exist, so any text shorter than seven
  // characters throws. The first character is never looked at, and anything past index 6 is
  // ignored.
  auto component = [text](std::size_t at) {
    const int high = at + 1 < text.size() ? HexValue(text[at]) : -1;
    const int low = at + 1 < text.size() ? HexValue(text[at + 1]) : -1;
    if (high < 0 || low < 0)
      throw ConversionError("'" + std::string(text) + "' is not a valid colour (#RRGGBB)");
    return static_cast<std::uint8_t>(high * 16 + low);
  };
  Color color;
  // "#FF8000" gives Red 255, Green 128 and Blue 0.
  color.Red = component(1);
  color.Green = component(3);
  color.Blue = component(5);
  return color;
}

// Each byte takes three characters, "0" plus two hex digits, so byte 0x41 becomes "041".
std::string HexEncode3(std::string_view bytes)
{
  std::string out;
  out.reserve(bytes.size() * 3);
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    out += '0';
    out += HexDigits[c >> 4];
    out += HexDigits[c & 0x0F];
  }
  return out;
}

std::string HexDecode3(std::string_view text)
{
  std::string out;
  // Any trailing group of one or two characters is dropped. Each group is masked to one byte, so
  // "141" decodes to 0x41, and a character that is not hex throws through HexToInt.
  const std::size_t groups = text.size() / 3;
  out.reserve(groups);
  for (std::size_t k = 0; k < groups; ++k)
    out += static_cast<char>(static_cast<unsigned char>(HexToInt(text.substr(3 * k, 3)) & 0xFF));
  return out;
}

// Empty text gives 0, and "1F" gives 31.
std::int64_t HexToInt(std::string_view text)
{
  // Unsigned accumulation: an over-long text wraps instead of overflowing.
  std::uint64_t value = 0;
  for (char c : text) {
    const int digit = HexValue(c);
    if (digit < 0) throw ConversionError("Illegal character in hex string");
    value = value * 16 + static_cast<std::uint64_t>(digit);
  }
  return static_cast<std::int64_t>(value);
}

std::optional<std::vector<std::string>> SplitTrimmed(std::string_view text, char separator)
{
  text = Trimmed(text);
  // Returns nothing only for text that is empty once trimmed. Every byte up to and including the
  // space counts as blank.
  if (text.empty()) return std::nullopt;
  std::vector<std::string> pieces;
  // The loop ends as soon as nothing is left, so "a, b," gives "a" and "b" with no empty last
  // piece, while "a,,b" keeps an empty middle piece.
  while (!text.empty()) {
    const auto at = text.find(separator);
    pieces.emplace_back(Trimmed(text.substr(0, at)));
    text = at == std::string_view::npos ? std::string_view{} : text.substr(at + 1);
  }
  return pieces;
}

// Pieces are appended to list, which is never cleared. When keep is set, each piece keeps only the
// first character of the delimiter.
void SplitByDelimiter(std::vector<std::string>& list, std::string_view text,
                      std::string_view delimiter, bool keep)
{
  if (delimiter.empty()) {
    // Nothing to split at: the whole text is the one piece.
    list.emplace_back(text);
    return;
  }
  std::string rest(text);
  const bool appended =
      rest.size() < delimiter.size() ||
      rest.compare(rest.size() - delimiter.size(), delimiter.size(), delimiter) != 0;
  // The delimiter is appended so the last piece is also found by find. Empty text therefore gives
  // one empty piece. For example, "a;b" becomes "a;b;" and yields "a;" and "b;" before the trim
  // below.
  if (appended) rest.append(delimiter);
  std::string_view remaining = rest;
  for (auto at = remaining.find(delimiter); at != std::string_view::npos;
       at = remaining.find(delimiter)) {
    std::string piece(remaining.substr(0, at));
    if (keep) piece += delimiter.front();
    list.push_back(std::move(piece));
    remaining.remove_prefix(at + delimiter.size());
  }
  // Only the one character that keep added to the last piece came from the appended delimiter;
  // the text's own characters stay whatever the delimiter's length.
  if (keep && appended) list.back().pop_back();
}

std::string GetAttr(pugi::xml_node element, std::string_view name)
{
  if (element.type() != pugi::node_element) return {};
  // Attribute names are compared exactly, including case, and the first match wins.
  for (pugi::xml_attribute attribute : element.attributes())
    if (name == attribute.name()) return attribute.value();
  return {};
}

pugi::xml_node FindElement(pugi::xml_node node, std::string_view name, bool recursive)
{
  if (!node || name.empty()) return {};
  auto matches = [name](pugi::xml_node n) {
    return n.type() == pugi::node_element && name == n.name();
  };
  if (matches(node)) return node;
  // Depth first: each child is tested and then searched before its next sibling. Without
  // recursive, only node and its direct children are checked.
  for (pugi::xml_node child : node.children()) {
    if (matches(child)) return child;
    if (recursive && child.type() != pugi::node_pcdata && child.type() != pugi::node_cdata) {
      if (pugi::xml_node found = FindElement(child, name, true)) return found;
    }
  }
  return {};
}

pugi::xml_node FindElementByAttr(pugi::xml_node node, std::string_view name,
                                 std::string_view attribute, bool recursive, std::string_view value)
{
  // An empty value returns no node, so an attribute whose value is empty can never be matched.
  if (!node || name.empty() || attribute.empty() || value.empty()) return {};
  auto matches = [&](pugi::xml_node n) {
    // The node type is not checked here, but GetAttr gives empty text for non-elements, and value
    // is never empty at this point, so only elements can match.
    return name == n.name() && GetAttr(n, attribute) == value;
  };
  if (matches(node)) return node;
  for (pugi::xml_node child : node.children()) {
    // In recursive mode the child is tested by the recursive call itself, since that call checks
    // its own node first.
    if (recursive) {
      if (pugi::xml_node found = FindElementByAttr(child, name, attribute, true, value))
        return found;
    } else if (matches(child)) {
      return child;
    }
  }
  return {};
}

} // namespace orvex
