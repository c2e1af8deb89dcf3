#include "devserver/Latin9.h"

#include <array>
#include <cstdint>
#include <utility>

namespace orvex::devserver {

namespace {

// The eight places where ISO-8859-15 differs from ISO-8859-1.
constexpr std::array<std::pair<std::uint32_t, unsigned char>, 8> kLatin9Specials{{
    {0x20AC, 0xA4}, // euro sign
    {0x0160, 0xA6},
    {0x0161, 0xA8},
    {0x017D, 0xB4},
    {0x017E, 0xB8},
    {0x0152, 0xBC},
    {0x0153, 0xBD},
    {0x0178, 0xBE},
}};

// Reads one UTF-8 sequence at text[pos]; returns its length, or 0 when it is not valid UTF-8.
std::size_t DecodeUtf8(std::string_view text, std::size_t pos, std::uint32_t& codePoint)
{
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t length = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    codePoint = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    codePoint = lead & 0x07;
  } else {
    return 0;
  }
  if (pos + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  if (length == 2 && codePoint < 0x80) return 0; // overlong
  return length;
}

} // namespace

std::string Latin9(std::string_view utf8)
{
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    std::uint32_t cp = 0;
    const std::size_t length = DecodeUtf8(utf8, pos, cp);
    if (length == 0) {
      out += utf8[pos++];
      continue;
    }
    pos += length;
    char byte = '?';
    // Below 0x100 the byte itself: a document parsed as ISO-8859-1 gives back its own bytes.
    if (cp < 0x100) {
      byte = static_cast<char>(cp);
    } else {
      for (const auto& [special, value] : kLatin9Specials)
        if (special == cp) byte = static_cast<char>(value);
    }
    out += byte;
  }
  return out;
}

} // namespace orvex::devserver
