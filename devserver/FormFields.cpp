/*
 * Parses form-encoded text into a name-to-value map when constructed, decoding names and values
 * with the same routine. Value and Has then only read that map.
 */
#include "devserver/FormFields.h"

namespace orvex::devserver {

namespace {

int HexValue(char c)
{
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

} // namespace

// Example: "a%2Bb+c" with plusIsSpace gives "a+b c". A "%4" at the end stays literal, because two
// characters must follow the "%".
std::string FormFields::Decode(std::string_view text, bool plusIsSpace)
{
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%' && i + 2 < text.size()) {
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += plusIsSpace && c == '+' ? ' ' : c;
  }
  return out;
}

FormFields::FormFields(std::string_view body)
{
  while (!body.empty()) {
    // Pairs are split on "&" before decoding, so an encoded %26 stays inside its value. Empty
    // pairs, as in "a=1&&b=2", are skipped.
    const std::size_t amp = body.find('&');
    const std::string_view pair = body.substr(0, amp);
    body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
    if (pair.empty()) continue;
    const std::size_t eq = pair.find('=');
    const std::string name = Decode(pair.substr(0, eq), true);
    // A pair without "=" gives the name with an empty value, so Has is still true for it.
    const std::string value =
        eq == std::string_view::npos ? std::string() : Decode(pair.substr(eq + 1), true);
    fields_.emplace(name, value);
  }
}

std::string FormFields::Value(const std::string& name) const
{
  const auto it = fields_.find(name);
  return it == fields_.end() ? std::string() : it->second;
}

} // namespace orvex::devserver
