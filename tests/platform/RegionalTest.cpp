/*
 * Tests the fixed day.month.year forms with unpadded day, month and hour, the blank-grouped
 * thousands, Gregorian validity for years 1 to 9999, and the parser. The parser accepts the
 * regional form and the year-month-day server form and answers nullopt for anything else. The last
 * test ties formatter and parser together: each formatted value must read back to itself.
 */
#include "platform/Regional.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace orvex {
namespace {

// Fields in order: year, month, day, hour, minute, second, millisecond.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
  return DateTime{y, mo, d, h, mi, s, ms};
}

TEST(RegionalTest, FormatsUseTheFixedFinnishForms)
{
  EXPECT_EQ(FormatShortDate(At(2004, 3, 7)), "7.3.2004");
  // Years below 1000 are padded to four digits, e.g. 987 prints as 0987.
  EXPECT_EQ(FormatShortDate(At(987, 12, 31)), "31.12.0987");
  EXPECT_EQ(FormatLongTime(At(2004, 3, 7, 9, 5, 0)), "9:05:00");
  EXPECT_EQ(FormatLongTime(At(2004, 3, 7, 23, 59, 59)), "23:59:59");
  EXPECT_EQ(FormatDateTime(At(2004, 3, 7, 9, 5, 7)), "7.3.2004 9:05:07");
  // The time part is left out only when every time field, milliseconds included, is zero.
  EXPECT_EQ(FormatDateTime(At(2004, 3, 7)), "7.3.2004");
  // A single millisecond past midnight is not midnight.
  EXPECT_EQ(FormatDateTime(At(2004, 3, 7, 0, 0, 0, 1)), "7.3.2004 0:00:00");
}

TEST(RegionalTest, ThousandsAreGroupedByBlanks)
{
  const struct
  {
    std::int64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1 000"},
      {1234567, "1 234 567"},
      {-12000, "-12 000"},
      {-100, "-100"},
      {std::numeric_limits<std::int64_t>::min(), "-9 223 372 036 854 775 808"},
  };
  // The smallest int64 is included because its magnitude does not fit in int64, so negating it
  // before grouping would overflow.
  for (const auto& c : cases)
    EXPECT_EQ(FormatThousands(c.value), c.text) << c.value;
}

TEST(RegionalTest, DateValidityFollowsTheGregorianCalendar)
{
  EXPECT_TRUE(IsValidDate(2004, 2, 29));
  EXPECT_TRUE(IsValidDate(2000, 2, 29));
  EXPECT_FALSE(IsValidDate(1900, 2, 29));
  EXPECT_FALSE(IsValidDate(2003, 2, 29));
  EXPECT_FALSE(IsValidDate(2004, 4, 31));
  EXPECT_FALSE(IsValidDate(2004, 13, 1));
  EXPECT_FALSE(IsValidDate(0, 1, 1));
  EXPECT_FALSE(IsValidDate(10000, 1, 1));
  // IsValid also checks the time, which may run up to 23:59:59.999.
  EXPECT_TRUE(IsValid(At(2004, 1, 1, 23, 59, 59, 999)));
  EXPECT_FALSE(IsValid(At(2004, 1, 1, 24, 0, 0)));
  EXPECT_FALSE(IsValid(At(2004, 1, 1, 12, 60, 0)));
}

TEST(RegionalTest, ReadsRegionalAndServerForms)
{
  const struct
  {
    const char* text;
    std::optional<DateTime> expected;
  } cases[] = {
      {"7.3.2004", At(2004, 3, 7)},
      {"07.03.2004", At(2004, 3, 7)},
      {"  31.12.1999 ", At(1999, 12, 31)},
      {"2004-03-07", At(2004, 3, 7)},
      {"7.3.2004 9:05:00", At(2004, 3, 7, 9, 5, 0)},
      {"7.3.2004 9:05", At(2004, 3, 7, 9, 5, 0)},
      {"2004-03-07 09:05:07", At(2004, 3, 7, 9, 5, 7)},
      {"2004-03-07 09:05:07.123", At(2004, 3, 7, 9, 5, 7, 123)},
      {"2004-03-07 09:05:07.0", At(2004, 3, 7, 9, 5, 7, 0)},
      {"2004-03-07 09:05:07.5", At(2004, 3, 7, 9, 5, 7, 500)},
      {"2004-03-07T09:05:07", At(2004, 3, 7, 9, 5, 7)},
      {"7.3.2004 23:59:59,999", At(2004, 3, 7, 23, 59, 59, 999)},
      {"", std::nullopt},
      {"30.2.2004", std::nullopt},
      {"2004-02-30", std::nullopt},
      {"7.3.04", std::nullopt},
      {"7.3.20045", std::nullopt},
      {"7/3/2004", std::nullopt},
      {"7.3.2004x", std::nullopt},
      {"7.3.2004 24:00:00", std::nullopt},
      {"7.3.2004 9:60", std::nullopt},
      {"7.3.2004 9", std::nullopt},
      {"7.3.2004 9:05:00.", std::nullopt},
      {"7.3.2004T9:05", std::nullopt},
      {"2004.03.07 13.45.00", std::nullopt},
  };
  // Surrounding blanks are trimmed and the year must have exactly four digits; a fraction after
  // '.' or ',' counts as a decimal fraction, e.g. .5 gives 500 ms, a dot with no digits fails, and
  // 'T' is accepted only in the server form.
  for (const auto& c : cases)
    EXPECT_EQ(ParseDateTime(c.text), c.expected) << c.text;
}

TEST(RegionalTest, DateAndTimeReadersTakeOnlyTheirOwnPart)
{
  EXPECT_EQ(ParseDate("7.3.2004"), At(2004, 3, 7));
  EXPECT_EQ(ParseDate("7.3.2004 9:05"), std::nullopt);
  // A lone time gets the date 30.12.1899, as both expectations show.
  EXPECT_EQ(ParseTime("9:05:07"), At(1899, 12, 30, 9, 5, 7));
  EXPECT_EQ(ParseTime(" 09:05 "), At(1899, 12, 30, 9, 5, 0));
  EXPECT_EQ(ParseTime("7.3.2004"), std::nullopt);
  EXPECT_EQ(ParseTime("25:00"), std::nullopt);
}

TEST(RegionalTest, FormattedTextsReadBackToTheSameValue)
{
  for (const DateTime& value : {At(2004, 3, 7, 9, 5, 7), At(1, 1, 1), At(9999, 12, 31, 23, 59, 59),
                                At(2024, 2, 29, 0, 0, 1)}) {
    // Year 1, year 9999 and a leap day test the ends of the range and the calendar.
    EXPECT_EQ(ParseDateTime(FormatDateTime(value)), value) << FormatDateTime(value);
  }
}

} // namespace
} // namespace orvex
