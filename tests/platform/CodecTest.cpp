/*
 * Checks the charset conversions: which charset a language code selects, single bytes to code
 * points and back for ISO 8859-15 and Windows-1251, and whole strings to and from UTF-8. Calls
 * without a charset argument are expected to use ISO 8859-15, as the table and round-trip cases
 * show. A byte with no code point becomes a replacement sequence in UTF-8, and a code point with
 * no byte becomes '?'.
 */
#include "platform/Codec.h"

#include <gtest/gtest.h>

#include <string>

namespace orvex {
namespace {

TEST(CodecTest, LanguageRuSelectsWindows1251)
{
  // Only a two-letter ru, in either case, selects Windows-1251; a longer code such as rus, or an
  // empty one, falls back to ISO 8859-15.
  EXPECT_EQ(CharsetForLanguage("ru"), Charset::Windows1251);
  EXPECT_EQ(CharsetForLanguage("RU"), Charset::Windows1251);
  EXPECT_EQ(CharsetForLanguage("fi"), Charset::Iso8859_15);
  EXPECT_EQ(CharsetForLanguage("rus"), Charset::Iso8859_15);
  EXPECT_EQ(CharsetForLanguage(""), Charset::Iso8859_15);
}

TEST(CodecTest, Iso885915DiffersFromLatin1WhereItShould)
{
  // Each row must hold in both directions; bytes outside the positions the charset changed keep
  // their Latin-1 code point, e.g. 0xE4 stays 0xE4.
  const struct
  {
    unsigned char byte;
    int codePoint;
  } cases[] = {
      {0x41, 'A'},    {0xE4, 0xE4},   {0xF6, 0xF6},   {0xC5, 0xC5},   {0xA4, 0x20AC},
      {0xA6, 0x0160}, {0xA8, 0x0161}, {0xB4, 0x017D}, {0xB8, 0x017E}, {0xBC, 0x0152},
      {0xBD, 0x0153}, {0xBE, 0x0178}, {0xA0, 0xA0},   {0xFF, 0xFF},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ByteToCodePoint(c.byte), c.codePoint) << int(c.byte);
    // CodePointToByte answers -1 for a code point without a byte, so the unsigned char expectation
    // is compared as an int.
    EXPECT_EQ(CodePointToByte(static_cast<char32_t>(c.codePoint)), c.byte) << c.codePoint;
  }
  // The Latin-1 characters that the euro and its neighbours displaced have no byte.
  EXPECT_EQ(CodePointToByte(0xA4), -1);
  EXPECT_EQ(CodePointToByte(0xBD), -1);
  EXPECT_EQ(CodePointToByte(0x0416), -1);
}

TEST(CodecTest, Windows1251MapsCyrillicAndLeavesItsGapUndefined)
{
  EXPECT_EQ(ByteToCodePoint(0xC0, Charset::Windows1251), 0x0410);
  EXPECT_EQ(ByteToCodePoint(0xFF, Charset::Windows1251), 0x044F);
  EXPECT_EQ(ByteToCodePoint(0x88, Charset::Windows1251), 0x20AC);
  EXPECT_EQ(ByteToCodePoint(0x98, Charset::Windows1251), -1);
  EXPECT_EQ(CodePointToByte(0x0416, Charset::Windows1251), 0xC6);
  EXPECT_EQ(CodePointToByte(0xE4, Charset::Windows1251), -1);
  EXPECT_EQ(ToUtf8("\x98", Charset::Windows1251), "\xEF\xBF\xBD");
  EXPECT_EQ(ToUtf8("\xCC\xE8\xF0", Charset::Windows1251), "\xD0\x9C\xD0\xB8\xD1\x80");
  EXPECT_EQ(FromUtf8("\xD0\x9C\xD0\xB8\xD1\x80 \xC3\xA4", Charset::Windows1251), "\xCC\xE8\xF0 ?");
}

TEST(CodecTest, EveryIsoByteSurvivesTheRoundTrip)
{
  std::string all;
  for (int b = 0; b < 256; ++b)
    all += static_cast<char>(b);
  // Every byte 0 to 255 has a code point in the default charset, so the whole byte string must
  // come back unchanged.
  EXPECT_EQ(FromUtf8(ToUtf8(all)), all);
  EXPECT_EQ(ToUtf8("P\xE4iv\xE4 \xA4"), "P\xC3\xA4iv\xC3\xA4 \xE2\x82\xAC");
}

TEST(CodecTest, UnmappableAndMalformedUtf8BecomeQuestionMarks)
{
  const struct
  {
    const char* utf8;
    const char* bytes;
  } cases[] = {
      {"\xE2\x82\xAC", "\xA4"},     // euro
      {"\xC2\xA4", "?"},            // currency sign: not in the charset
      {"\xF0\x9F\x98\x80x", "?x"},  // outside the BMP
      {"\xC3", "?"},                // cut short at the end
      {"\xE2\x82x", "??x"},         // cut short before a plain character
      {"\x80\xBF", "??"},           // stray continuation bytes
      {"\xC0\x80", "??"},           // overlong NUL
      {"\xED\xA0\x80", "???"},      // surrogate
      {"\xF4\x90\x80\x80", "????"}, // above U+10FFFF
      {"\xFF"
       "a",
       "?a"},
  };
  // A valid but unmappable character gives one '?', while malformed input gives one '?' per byte
  // it used, e.g. a cut three-byte sequence before 'x' gives two '?' and keeps the 'x'.
  for (const auto& c : cases)
    EXPECT_EQ(FromUtf8(c.utf8), c.bytes) << c.utf8;
}

} // namespace
} // namespace orvex
