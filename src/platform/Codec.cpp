/*
 * Converts between UTF-8 and the two 8-bit charsets through lookup tables. CharsetTable asks iconv
 * once per byte value for its code point, then inverts that map into a direct array for code
 * points below 256 and a sorted vector, searched by binary search, for the rest. Both tables are
 * built on the first call of Table and kept afterwards. ToUtf8 and FromUtf8 pass ASCII straight
 * through and map every other byte or character through a table, while AppendUtf8 and DecodeUtf8
 * handle the UTF-8 side.
 */
#include "platform/Codec.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <utility>
#include <vector>

namespace orvex {

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

// Both directions of one 8-bit charset, built once from iconv and then used without it: a table
// lookup per character is far cheaper than an iconv call per text.
struct CharsetTable
{
  std::array<std::int32_t, 256> toCodePoint{}; // -1: undefined byte
  std::array<std::int16_t, 256> fromLatin{};   // byte of code points below 256, -1: none
  std::vector<std::pair<char32_t, unsigned char>> fromHigh; // sorted by code point

  explicit CharsetTable(const char* name)
  {
    toCodePoint.fill(-1);
    fromLatin.fill(-1);
    // UTF-32LE makes each converted byte yield exactly four little-endian bytes, which are
    // assembled below into the code point.
    iconv_t cd = iconv_open("UTF-32LE", name);
    if (cd != reinterpret_cast<iconv_t>(-1)) {
      for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        unsigned char out[8] = {};
        char* inPtr = &in;
        auto* outPtr = reinterpret_cast<char*>(out);
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        // Resets the conversion state before each byte, so a failed byte cannot affect the next
        // one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // A byte that fails to convert, or does not give exactly one code point, keeps -1.
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
            sizeof out - outLeft != 4)
          continue;
        toCodePoint[static_cast<std::size_t>(b)] = static_cast<std::int32_t>(
            out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<std::uint32_t>(out[3]) << 24));
      }
      iconv_close(cd);
    } else {
      // Without the conversion modules only ASCII is certain.
      for (int b = 0; b < 128; ++b)
        toCodePoint[static_cast<std::size_t>(b)] = b;
    }
    // The loop walks downward, so when two bytes share a code point the lowest byte is written
    // last in fromLatin. In fromHigh the lowest byte sorts first, so lower_bound in ToByte finds
    // it too.
    for (int b = 255; b >= 0; --b) {
      const std::int32_t cp = toCodePoint[static_cast<std::size_t>(b)];
      if (cp < 0) continue;
      if (cp < 256)
        fromLatin[static_cast<std::size_t>(cp)] = static_cast<std::int16_t>(b);
      else
        fromHigh.emplace_back(static_cast<char32_t>(cp), static_cast<unsigned char>(b));
    }
    // ToByte's lower_bound needs the pairs in order.
    std::sort(fromHigh.begin(), fromHigh.end());
  }

  int ToByte(char32_t cp) const
  {
    // A code point below 256 indexes the array directly and may yield -1.
    if (cp < 256) return fromLatin[cp];
    const auto it = std::lower_bound(fromHigh.begin(), fromHigh.end(),
                                     std::pair<char32_t, unsigned char>(cp, 0));
    if (it == fromHigh.end() || it->first != cp) return -1;
    return it->second;
  }
};

const CharsetTable& Table(Charset charset)
{
  static const CharsetTable iso(CharsetName(Charset::Iso8859_15));
  static const CharsetTable cyrillic(CharsetName(Charset::Windows1251));
  // Any charset other than Windows1251 uses the ISO-8859-15 table.
  return charset == Charset::Windows1251 ? cyrillic : iso;
}

void AppendUtf8(std::string& out, char32_t cp)
{
  // Example: U+00E9 becomes 0xC0|(0xE9>>6) = 0xC3 and 0x80|(0xE9&0x3F) = 0xA9.
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one well-formed UTF-8 sequence at the front of text (overlong forms, surrogates and
// values above U+10FFFF are malformed). Returns its length, 0 when malformed.
std::size_t DecodeUtf8(std::string_view text, char32_t& cp)
{
  const auto b0 = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  char32_t min = 0;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    cp = b0 & 0x1F;
    min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    cp = b0 & 0x0F;
    min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    cp = b0 & 0x07;
    min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text is malformed.
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Example: E0 80 80 decodes to 0, below the minimum of 0x800, so it is overlong; ED A0 80
  // decodes to 0xD800, a surrogate.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

} // namespace

Charset CharsetForLanguage(std::string_view languageCode)
{
  // OR-ing with 0x20 lower-cases ASCII letters, so "RU", "Ru" and "ru" all match.
  if (languageCode.size() == 2 && (languageCode[0] | 0x20) == 'r' &&
      (languageCode[1] | 0x20) == 'u')
    return Charset::Windows1251;
  return Charset::Iso8859_15;
}

const char* CharsetName(Charset charset)
{
  return charset == Charset::Windows1251 ? "WINDOWS-1251" : "ISO-8859-15";
}

std::string ToUtf8(std::string_view bytes, Charset charset)
{
  const CharsetTable& table = Table(charset);
  std::string out;
  // The extra quarter leaves room for non-ASCII bytes, which grow to two or three UTF-8 bytes.
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
      continue;
    }
    const std::int32_t cp = table.toCodePoint[b];
    // An undefined byte is written as U+FFFD, the three bytes EF BF BD.
    AppendUtf8(out, cp < 0 ? ReplacementCharacter : static_cast<char32_t>(cp));
  }
  return out;
}

std::string FromUtf8(std::string_view utf8, Charset charset)
{
  const CharsetTable& table = Table(charset);
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    const auto b0 = static_cast<unsigned char>(utf8[0]);
    if (b0 < 0x80) {
      out += utf8[0];
      utf8.remove_prefix(1);
      continue;
    }
    char32_t cp = 0;
    const std::size_t length = DecodeUtf8(utf8, cp);
    if (length == 0) {
      // Only the lead byte is consumed: the bytes after it are judged on their own.
      out += '?';
      utf8.remove_prefix(1);
      continue;
    }
    const int byte = table.ToByte(cp);
    // -1 from ToByte means the charset has no byte for the character.
    out += byte < 0 ? '?' : static_cast<char>(byte);
    utf8.remove_prefix(length);
  }
  return out;
}

int CodePointToByte(char32_t codePoint, Charset charset)
{
  return Table(charset).ToByte(codePoint);
}

int ByteToCodePoint(unsigned char byte, Charset charset)
{
  return Table(charset).toCodePoint[byte];
}

} // namespace orvex
