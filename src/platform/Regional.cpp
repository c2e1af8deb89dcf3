/*
 * Parses and formats dates, times of day and grouped whole numbers in the fixed forms the header's
 * separators define. Parsing works on string_view cursors: TakeNumber and TakeChar consume from
 * the front, TakeDate reads "yyyy-mm-dd" or "d.M.yyyy" and tells which, and ReadTime accepts only
 * a text that is exactly one time. ParseDate, ParseTime and ParseDateTime trim blanks and tabs and
 * chain these steps; a failed step never advances the caller's view. FormatDateTime joins
 * FormatShortDate and FormatLongTime.
 */
#include "platform/Regional.h"

#include <cstdio>

namespace orvex {

namespace {

bool IsLeapYear(int year)
{
  // Gregorian rule: 1900 is not a leap year (divisible by 100 but not 400), 2000 is.
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

std::string_view Trimmed(std::string_view text)
{
  // Only blanks and tabs are trimmed; a newline stays and makes the parse fail.
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

bool IsDigit(char c)
{
  return c >= '0' && c <= '9';
}

// Reads minDigits..maxDigits decimal digits from the front of text.
std::optional<int> TakeNumber(std::string_view& text, std::size_t minDigits, std::size_t maxDigits)
{
  std::size_t n = 0;
  int value = 0;
  // maxDigits is at most 4 in every call here, so value cannot overflow.
  while (n < text.size() && n < maxDigits && IsDigit(text[n])) {
    value = value * 10 + (text[n] - '0');
    ++n;
  }
  // On failure text is left untouched, so the caller can try another form.
  if (n < minDigits) return std::nullopt;
  text.remove_prefix(n);
  return value;
}

bool TakeChar(std::string_view& text, char c)
{
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

// Reads a date from the front of text; iso tells which form it was.
std::optional<DateTime> TakeDate(std::string_view& text, bool& iso)
{
  // Work on a copy so text stays unchanged on any failure; it is committed only at the end.
  std::string_view rest = text;
  DateTime value;
  const auto first = TakeNumber(rest, 1, 4);
  if (!first) return std::nullopt;
  // For "2004-03-07" four digits then '-' select the ISO form; for "7.3.2004" one digit then the
  // date separator selects the short form.
  const std::size_t firstDigits = text.size() - rest.size();
  if (firstDigits == 4 && TakeChar(rest, '-')) {
    const auto month = TakeNumber(rest, 1, 2);
    if (!month || !TakeChar(rest, '-')) return std::nullopt;
    const auto day = TakeNumber(rest, 1, 2);
    if (!day) return std::nullopt;
    value.Year = *first;
    value.Month = *month;
    value.Day = *day;
    iso = true;
  } else {
    // A four-digit number not followed by '-' fails here, since the short form allows at most two
    // day digits.
    if (firstDigits > 2 || !TakeChar(rest, DateSeparator)) return std::nullopt;
    const auto month = TakeNumber(rest, 1, 2);
    if (!month || !TakeChar(rest, DateSeparator)) return std::nullopt;
    // The short year needs exactly four digits, so "7.3.04" is rejected.
    const auto year = TakeNumber(rest, 4, 4);
    if (!year) return std::nullopt;
    value.Year = *year;
    value.Month = *month;
    value.Day = *first;
    iso = false;
  }
  // A fifth year digit, for example, is not a date.
  if (!rest.empty() && IsDigit(rest.front())) return std::nullopt;
  // Rejects impossible days such as "29.2.1900".
  if (!IsValidDate(value.Year, value.Month, value.Day)) return std::nullopt;
  text = rest;
  return value;
}

// Reads a whole time of day into value; false when text is not exactly one.
bool ReadTime(std::string_view text, DateTime& value)
{
  const auto hour = TakeNumber(text, 1, 2);
  if (!hour || !TakeChar(text, TimeSeparator)) return false;
  const auto minute = TakeNumber(text, 1, 2);
  if (!minute) return false;
  int second = 0;
  int millisecond = 0;
  if (TakeChar(text, TimeSeparator)) {
    const auto s = TakeNumber(text, 1, 2);
    if (!s) return false;
    second = *s;
    if (!text.empty() && (text.front() == '.' || text.front() == ',')) {
      text.remove_prefix(1);
      if (text.empty()) return false;
      // Fraction digits weigh 100, 10 and 1 ms: ".5" gives 500 and ".123" gives 123. From the
      // fourth digit on, scale is 0, so "1239" still gives 123.
      int scale = 100;
      while (!text.empty() && IsDigit(text.front())) {
        millisecond += (text.front() - '0') * scale;
        scale /= 10;
        text.remove_prefix(1);
      }
    }
  }
  // Any leftover character, such as a third time field or a letter, rejects the whole time.
  if (!text.empty()) return false;
  if (*hour > 23 || *minute > 59 || second > 59) return false;
  value.Hour = *hour;
  value.Minute = *minute;
  value.Second = second;
  value.Millisecond = millisecond;
  return true;
}

} // namespace

bool IsValidDate(int year, int month, int day)
{
  // The month checks come before DaysInMonth, so its table is only indexed with months 1-12.
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

bool IsValid(const DateTime& value)
{
  return IsValidDate(value.Year, value.Month, value.Day) && value.Hour >= 0 && value.Hour <= 23 &&
         value.Minute >= 0 && value.Minute <= 59 && value.Second >= 0 && value.Second <= 59 &&
         value.Millisecond >= 0 && value.Millisecond <= 999;
}

std::string FormatShortDate(const DateTime& value)
{
  char text[48];
  // Day and month are unpadded and the year is padded to four digits: {2004, 3, 7} gives
  // "7.3.2004".
  std::snprintf(text, sizeof text, "%d%c%d%c%04d", value.Day, DateSeparator, value.Month,
                DateSeparator, value.Year);
  return text;
}

std::string FormatLongTime(const DateTime& value)
{
  char text[48];
  // Milliseconds are not written.
  std::snprintf(text, sizeof text, "%d%c%02d%c%02d", value.Hour, TimeSeparator, value.Minute,
                TimeSeparator, value.Second);
  return text;
}

std::string FormatDateTime(const DateTime& value)
{
  std::string text = FormatShortDate(value);
  // A value whose only non-zero part is its milliseconds still gets the time, which then reads
  // "0:00:00".
  if (value.Hour != 0 || value.Minute != 0 || value.Second != 0 || value.Millisecond != 0) {
    text += ' ';
    text += FormatLongTime(value);
  }
  return text;
}

std::string FormatThousands(std::int64_t value)
{
  // Work on the magnitude as unsigned so the most negative value has a magnitude too.
  std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  std::string text;
  text.reserve(digits.size() + digits.size() / 3 + 1);
  if (value < 0) text += '-';
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes before digit i when the digits left are a multiple of three: "1234567" has
    // one before i=1 (6 left) and i=4 (3 left), giving "1 234 567".
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ThousandSeparator;
    text += digits[i];
  }
  return text;
}

std::optional<DateTime> ParseDate(std::string_view text)
{
  text = Trimmed(text);
  bool iso = false;
  auto value = TakeDate(text, iso);
  // Trailing text such as a time makes a bare date fail.
  if (!value || !text.empty()) return std::nullopt;
  return value;
}

std::optional<DateTime> ParseTime(std::string_view text)
{
  DateTime value;
  // The result keeps DateTime's default date fields.
  if (!ReadTime(Trimmed(text), value)) return std::nullopt;
  return value;
}

std::optional<DateTime> ParseDateTime(std::string_view text)
{
  text = Trimmed(text);
  bool iso = false;
  auto value = TakeDate(text, iso);
  if (!value) return std::nullopt;
  // A date alone means midnight.
  if (text.empty()) return value;
  // "T" is accepted only after an ISO date; "7.3.2004T9:05" fails.
  if (iso && text.front() == 'T') {
    text.remove_prefix(1);
  } else {
    // The date must be followed by a blank, not a tab; further blanks and tabs are then skipped.
    if (text.front() != ' ') return std::nullopt;
    text = Trimmed(text);
  }
  if (!ReadTime(text, *value)) return std::nullopt;
  return value;
}

} // namespace orvex
