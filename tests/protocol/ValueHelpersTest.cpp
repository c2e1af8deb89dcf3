/*
 * Unit tests for the value helpers that turn numbers, dates, colours, hashes, hex and split text
 * into the forms the server uses, and for the pugixml element lookups. Most tests are tables that
 * pair an input with its expected output and print the input when a check fails. ConversionMessage
 * turns a raised ConversionError into its text, so invalid inputs can be checked inside loops.
 * XmlLookupTest parses one fixed document with nested and sibling field elements, a text node and
 * a processing instruction, which lets the tests pin down search order and scope.
 */
#include "protocol/ValueHelpers.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <optional>
#include <string>
#include <vector>

namespace orvex {
namespace {

using Pieces = std::vector<std::string>;

// Fields run year, month, day, hour, minute, second, millisecond, and the time parts default to
// midnight.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
  return DateTime{y, mo, d, h, mi, s, ms};
}

// The message of the ConversionError that call raises, or "no error".
template <typename Call> std::string ConversionMessage(Call call)
{
  // Any other exception type is not caught here, so it propagates and fails the test instead of
  // counting as a conversion error.
  try {
    call();
  } catch (const ConversionError& e) {
    return e.what();
  }
  return "no error";
}

TEST(ValueHelpersTest, SqlEscapeDoublesOnlyTheEnclosingQuote)
{
  // Only the quote given as the second argument, an apostrophe by default, is doubled. In the
  // third case the apostrophe stays single while the double quotes are doubled.
  EXPECT_EQ(SqlEscape("it's"), "it''s");
  EXPECT_EQ(SqlEscape("''"), "''''");
  EXPECT_EQ(SqlEscape("say \"hi\" it's", '"'), "say \"\"hi\"\" it's");
  EXPECT_EQ(SqlEscape(""), "");
}

TEST(ValueHelpersTest, QueryAndFormValuesArePercentEncoded)
{
  // The two encoders differ only on '/', which the query form keeps and the form encoding turns
  // into %2F. Spaces become %20 in both, never '+', and each byte is encoded alone, so \xE4 gives
  // %E4 and an embedded zero byte gives %00.
  const struct
  {
    std::string value;
    const char* query;
    const char* form;
  } cases[] = {
      {"my files/a&b/", "my%20files/a%26b/", "my%20files%2Fa%26b%2F"},
      {"AZaz09-._~", "AZaz09-._~", "AZaz09-._~"},
      {"p\xE4\xE4=1+2?#%", "p%E4%E4%3D1%2B2%3F%23%25", "p%E4%E4%3D1%2B2%3F%23%25"},
      {std::string("a\0b", 3), "a%00b", "a%00b"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeQueryValue(c.value), c.query) << c.value;
    EXPECT_EQ(EncodeFormValue(c.value), c.form) << c.value;
  }
}

TEST(ValueHelpersTest, NumbersAndDatesHaveTheFixedServerForms)
{
  EXPECT_EQ(FloatToSqlText(1.5), "1.5");
  EXPECT_EQ(FloatToSqlText(-0.25), "-0.25");
  EXPECT_EQ(FloatToSqlText(42), "42");
  // 0.1 + 0.2 is not exactly 0.3 in binary, yet the expected text is "0.3", so only a few
  // significant digits are written. Very large or very small values switch to exponent form with a
  // signed two-digit exponent.
  EXPECT_EQ(FloatToSqlText(0.1 + 0.2), "0.3");
  EXPECT_EQ(FloatToSqlText(1e20), "1e+20");
  EXPECT_EQ(FloatToSqlText(1.5e-7), "1.5e-07");

  const DateTime morning = At(2004, 3, 7, 9, 5, 0);
  EXPECT_EQ(DateToSqlText(morning), "2004-03-07");
  // DateTimeToSqlText writes the hour without a leading zero and drops the time entirely at exact
  // midnight, but keeps it for one second past. FixedDateTimeToSqlText always writes all six
  // fields, padded.
  EXPECT_EQ(DateTimeToSqlText(morning), "2004-03-07 9:05:00");
  EXPECT_EQ(DateTimeToSqlText(At(2004, 3, 7)), "2004-03-07");
  EXPECT_EQ(DateTimeToSqlText(At(2004, 3, 7, 0, 0, 1)), "2004-03-07 0:00:01");
  EXPECT_EQ(TimeToSqlText(morning), "09:05:00");
  EXPECT_EQ(FixedDateTimeToSqlText(morning), "2004-03-07 09:05:00");
  EXPECT_EQ(FixedDateTimeToSqlText(At(2004, 3, 7)), "2004-03-07 00:00:00");
}

TEST(ValueHelpersTest, SqlDateToDisplayGivesUnreadableTextBack)
{
  // Only a well-formed yyyy-mm-dd date that exists becomes d.m.yyyy without leading zeros;
  // 2004-02-29 passes because 2004 is a leap year. Anything else, such as 30 February, a time
  // suffix, a missing field or a leading minus, comes back unchanged.
  const struct
  {
    const char* sql;
    const char* display;
  } cases[] = {
      {"2004-03-07", "7.3.2004"},
      {"2004-12-31", "31.12.2004"},
      {"2004-02-29", "29.2.2004"},
      {"2004-02-30", "2004-02-30"},
      {"", ""},
      {"2004-03", "2004-03"},
      {"2004-xx-07", "2004-xx-07"},
      {"2004-03-07 10:00:00", "2004-03-07 10:00:00"},
      {"2004--07", "2004--07"},
      {"-2004-03-07", "-2004-03-07"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SqlDateToDisplay(c.sql), c.display) << c.sql;
}

TEST(ValueHelpersTest, DisplayTextsBecomeSqlFormsOrRaise)
{
  EXPECT_EQ(DisplayDateToSql("7.3.2004"), "2004-03-07");
  EXPECT_EQ(DisplayDateToSql("2004-03-07"), "2004-03-07");
  // A missing seconds field becomes :00, and the hour is padded to two digits.
  EXPECT_EQ(DisplayDateTimeToSql("7.3.2004 9:05"), "2004-03-07 09:05:00");
  EXPECT_EQ(DisplayDateTimeToSql("7.3.2004"), "2004-03-07 00:00:00");
  // Fractions of a second are cut rather than rounded, so 59.5 gives 59.
  EXPECT_EQ(DisplayDateTimeToSql("2004-03-07 23:59:59.5"), "2004-03-07 23:59:59");
  // Both functions must raise on each of these: an empty text, a nonexistent 31 February, a word,
  // and hour 25.
  for (const char* bad : {"", "31.2.2004", "huomenna", "7.3.2004 25:00"}) {
    EXPECT_NE(ConversionMessage([&] { DisplayDateToSql(bad); }), "no error") << bad;
    EXPECT_NE(ConversionMessage([&] { DisplayDateTimeToSql(bad); }), "no error") << bad;
  }
}

TEST(ValueHelpersTest, PasswordHashIsTheUpperCaseMd5OfUserAndPasswordEachFollowedByAmpersand)
{
  // Expected digests of the composed texts, computed independently with md5sum.
  const struct
  {
    std::string user;
    std::string password;
    const char* digest;
  } cases[] = {
      {"abc", "", "14F55281553D042D54CEC06DB2953B9F"}, // "abc&&"
      {"", "", "D3E6C58433B57B7AEAA0F363C50C1665"},    // "&&"
      {"admin", "admin", "9EBA7F8200558955190DD13047F58637"},
      {"a", "b&c", "D58D300749CC53B9788715BFA64BE6E7"}, // "a&b&c&"
      {"k\xE4ytt\xE4j\xE4", "p\xE4\xE4", "C08110869F3AE86712E8B93261475D77"},
  };
  // The user and password are joined as user&password& before hashing, so an empty password still
  // adds its ampersand.
  for (const auto& c : cases)
    EXPECT_EQ(PasswordHash(c.user, c.password), c.digest) << c.user;
  // The separators keep "a"+"b&c" apart from "a&b"+"c".
  EXPECT_NE(PasswordHash("a", "b&c"), PasswordHash("a&b", "c&"));
}

TEST(ValueHelpersTest, WebColoursRoundTripAndRejectBadPairs)
{
  // Each channel is written as two zero-padded upper-case hex digits after a '#'.
  EXPECT_EQ(ColorToWebHex({255, 0, 0}), "#FF0000");
  EXPECT_EQ(ColorToWebHex({255, 255, 213}), "#FFFFD5");
  EXPECT_EQ(ColorToWebHex({1, 2, 171}), "#0102AB");
  // Reading accepts either letter case.
  EXPECT_EQ(WebHexToColor("#ffffd5"), (Color{255, 255, 213}));
  EXPECT_EQ(WebHexToColor("#0102AB"), (Color{1, 2, 171}));
  EXPECT_EQ(WebHexToColor(ColorToWebHex({18, 52, 86})), (Color{18, 52, 86}));
  // Each text here is rejected: no digits, too few digits, a non-hex digit, and a space after the
  // '#'.
  for (const char* bad : {"", "#", "#FF00", "#FF00G0", "#FF000", "# FF000"})
    EXPECT_NE(ConversionMessage([&] { WebHexToColor(bad); }), "no error") << bad;
}

TEST(ValueHelpersTest, HexTextInThreeDigitGroups)
{
  // Each byte becomes three hex digits, so 'A' (65, hex 41) gives 041 and byte 255 gives 0FF.
  EXPECT_EQ(HexEncode3("A"), "041");
  EXPECT_EQ(HexEncode3(""), "");
  EXPECT_EQ(HexEncode3(std::string("\0\xFF", 2)), "0000FF");

  const struct
  {
    const char* text;
    std::string bytes;
  } decoded[] = {
      {"041042", "AB"},
      {"0410", "A"}, // a trailing part group is ignored
      {"04", ""},
      {"1FF", "\xFF"},        // a group above 255 keeps its low byte
      {"00a0ff", "\x0A\xFF"}, // lower-case digits read as well
      {"000", std::string(1, '\0')},
  };
  for (const auto& c : decoded)
    EXPECT_EQ(HexDecode3(c.text), c.bytes) << c.text;

  std::string all;
  for (int b = 0; b < 256; ++b)
    all += static_cast<char>(b);
  // A round trip over all 256 byte values must give the input back.
  EXPECT_EQ(HexDecode3(HexEncode3(all)), all);

  // HexToInt accepts either case and reads an empty text as 0. It rejects a sign, a space or a 0x
  // prefix with the same message that HexDecode3 gives for a bad digit.
  EXPECT_EQ(HexToInt("ff"), 255);
  EXPECT_EQ(HexToInt("7FffFFff"), 0x7FFFFFFF);
  EXPECT_EQ(HexToInt(""), 0);
  for (const char* bad : {"1g", " 1", "-1", "0x1"})
    EXPECT_EQ(ConversionMessage([&] { HexToInt(bad); }), "Illegal character in hex string") << bad;
  EXPECT_EQ(ConversionMessage([] { HexDecode3("041G42"); }), "Illegal character in hex string");
}

TEST(ValueHelpersTest, SplitTrimmedKeepsEmptyPiecesButNotBlankTexts)
{
  // Each piece is trimmed of spaces, and empty pieces before or between delimiters are kept. A
  // single trailing delimiter adds no empty piece, so ";" gives one empty piece. A text that is
  // empty or only spaces gives nullopt instead of a list.
  const struct
  {
    const char* text;
    std::optional<Pieces> pieces;
  } cases[] = {
      {"a ; b;", Pieces{"a", "b"}},
      {";x", Pieces{"", "x"}},
      {"a;;b", Pieces{"a", "", "b"}},
      {" JSESSIONID=abc; Path=/site ", Pieces{"JSESSIONID=abc", "Path=/site"}},
      {"single", Pieces{"single"}},
      {"   ", std::nullopt},
      {"", std::nullopt},
      {";", Pieces{""}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SplitTrimmed(c.text, ';'), c.pieces) << c.text;
}

TEST(ValueHelpersTest, SplitByDelimiterAppendsPiecesWithOrWithoutTheDelimiter)
{
  // With keep set, each piece followed by a delimiter keeps only the delimiter's first character,
  // and a trailing delimiter adds no empty piece. Without keep, "a;;b" still yields its empty
  // middle piece. An empty delimiter leaves the text whole.
  const struct
  {
    const char* text;
    const char* delimiter;
    bool keep;
    Pieces pieces;
  } cases[] = {
      {"a;b", ";", true, {"a;", "b"}},
      {"a;b;", ";", true, {"a;", "b;"}},
      {"a;b", ";", false, {"a", "b"}},
      {"a;;b", ";", false, {"a", "", "b"}},
      {"", ";", false, {""}},
      {"", ";", true, {""}},
      {"x=1;y=2", ";", true, {"x=1;", "y=2"}},
      {"a::b", "::", false, {"a", "b"}},
      {"a::b::", "::", true, {"a:", "b:"}},
      // Only the appended delimiter's one kept character is taken off the last piece.
      {"a::b", "::", true, {"a:", "b"}},
      {"abc", "", true, {"abc"}},
  };
  for (const auto& c : cases) {
    // The list starts non-empty to show that SplitByDelimiter appends rather than replaces.
    Pieces list{"before"};
    SplitByDelimiter(list, c.text, c.delimiter, c.keep);
    Pieces expected{"before"};
    expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
    EXPECT_EQ(list, expected) << c.text << " / " << c.delimiter << " / " << c.keep;
  }
}

class XmlLookupTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The document holds, in order: an x element; a fields element with two field children, the
    // second holding a nested field; a text node; a direct field named top; and a processing
    // instruction also named field.
    ASSERT_TRUE(doc.load_string("<root a=\"1\"><x/><fields><field name=\"id\" type=\"int\"/>"
                                "<field name=\"name\" type=\"text\"><field name=\"inner\"/></field>"
                                "</fields>text<field name=\"top\"/><?field pi?></root>"));
    root = doc.document_element();
  }
  pugi::xml_document doc;
  pugi::xml_node root;
};

TEST_F(XmlLookupTest, GetAttrNeverFails)
{
  EXPECT_EQ(GetAttr(root, "a"), "1");
  EXPECT_EQ(GetAttr(root, "b"), "");
  EXPECT_EQ(GetAttr(pugi::xml_node(), "a"), "");
  // The document node has no attributes of its own, so the root's attribute is not found through
  // it.
  EXPECT_EQ(GetAttr(doc, "a"), "");
  EXPECT_EQ(GetAttr(root.child("fields").next_sibling(), "a"), ""); // the text node
}

TEST_F(XmlLookupTest, FindElementSearchesDepthFirstOnlyWhenRecursive)
{
  // The start node itself matches when its name fits, before any child is checked.
  EXPECT_EQ(FindElement(root, "root", false), root);
  // Without recursion only direct children count: the direct "field" after the text.
  EXPECT_EQ(GetAttr(FindElement(root, "field", false), "name"), "top");
  // With recursion the first child is searched before the next one is tried.
  EXPECT_EQ(GetAttr(FindElement(root, "field", true), "name"), "id");
  EXPECT_FALSE(FindElement(root, "missing", true));
  EXPECT_FALSE(FindElement(pugi::xml_node(), "root", true));
  EXPECT_FALSE(FindElement(root, "", true));
  // Starting from the document node reaches elements below the root.
  EXPECT_EQ(FindElement(doc, "x", true), root.child("x"));
}

TEST_F(XmlLookupTest, FindElementByAttrMatchesNameAndAttributeValue)
{
  EXPECT_EQ(FindElementByAttr(root, "root", "a", false, "1"), root);
  EXPECT_EQ(GetAttr(FindElementByAttr(root, "field", "type", true, "text"), "name"), "name");
  // Recursion reaches a field nested inside another field.
  EXPECT_EQ(GetAttr(FindElementByAttr(root, "field", "name", true, "inner"), "name"), "inner");
  // Without recursion the nested fields are out of reach.
  EXPECT_FALSE(FindElementByAttr(root, "field", "name", false, "inner"));
  EXPECT_EQ(GetAttr(FindElementByAttr(root, "field", "name", false, "top"), "name"), "top");
  EXPECT_FALSE(FindElementByAttr(root, "field", "name", true, "nobody"));
  // An empty element name, attribute name or wanted value makes the search fail, even where a
  // match would otherwise exist.
  EXPECT_FALSE(FindElementByAttr(root, "", "name", true, "top"));
  EXPECT_FALSE(FindElementByAttr(root, "field", "", true, "top"));
  EXPECT_FALSE(FindElementByAttr(root, "field", "name", true, ""));
  EXPECT_FALSE(FindElementByAttr(pugi::xml_node(), "field", "name", true, "top"));
}

} // namespace
} // namespace orvex
