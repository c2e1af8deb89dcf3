/*
 * Builds the literal texts that go into statements for the site database, and reads column and
 * field texts back into flags, whole numbers and date-times. Every reader trims blanks first with
 * TrimBlanks. The default DateTime stands for "no date" throughout: SqlDateLiteral writes null for
 * it, ReadDateTime and ParseDateText return it for blank text, and DateText shows it as empty.
 */
#include "site/SiteValues.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace orvex {

std::string_view TrimBlanks(std::string_view text)
{
  const auto first = text.find_first_not_of(" \t\r\n");
  // An empty or all-blank text gives an empty view. Otherwise the view runs from the first to the
  // last non-blank character, so "  12 \n" gives "12".
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

bool IsNoDate(const DateTime& value)
{
  return value == DateTime{};
}

std::string SqlDateLiteral(const DateTime& value)
{
  // A value that is not valid also becomes null rather than a malformed literal.
  if (IsNoDate(value) || !IsValid(value)) return "null";
  char text[32];
  std::snprintf(text, sizeof text, "'%04d.%02d.%02d %02d.%02d.%02d'", value.Year, value.Month,
                value.Day, value.Hour, value.Minute, value.Second);
  return text;
}

std::string SqlFlag(bool value)
{
  return value ? "1" : "0";
}

std::string SqlQuoted(std::string_view value, char quote)
{
  std::string quoted;
  quoted.reserve(value.size() + 2);
  quoted += quote;
  for (char c : value) {
    quoted += c;
    // Only the chosen quote character is doubled; every other character, backslashes included,
    // passes through unchanged.
    if (c == quote) quoted += c;
  }
  quoted += quote;
  return quoted;
}

bool ReadFlag(std::string_view text)
{
  const auto number = ReadInteger(text);
  // Unreadable text, 0 and negative numbers all read as no.
  return number && *number > 0;
}

std::optional<int> ReadInteger(std::string_view text)
{
  text = TrimBlanks(text);
  // from_chars takes no leading plus, so one is dropped here: "+5" reads 5, while "++5" and a lone
  // "+" fail.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed, so "12x" gives nothing. A number outside the int range fails
  // with a from_chars error.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<DateTime> ReadDateTime(std::string_view text)
{
  text = TrimBlanks(text);
  // Blank text is a valid "no date", which differs from nullopt (unreadable).
  if (text.empty()) return DateTime{};
  return ParseDateTime(text);
}

DateTime ParseDateText(std::string_view text)
{
  text = TrimBlanks(text);
  if (text.empty()) return {};
  return ParseDateTime(text).value_or(DateTime{});
}

std::string DateText(const DateTime& value)
{
  if (IsNoDate(value)) return {};
  return FormatDateTime(value);
}

int CompareDateTime(const DateTime& a, const DateTime& b)
{
  const int left[] = {a.Year, a.Month, a.Day, a.Hour, a.Minute, a.Second, a.Millisecond};
  const int right[] = {b.Year, b.Month, b.Day, b.Hour, b.Minute, b.Second, b.Millisecond};
  // The parts are compared from the most significant down, and the first difference decides.
  // Millisecond counts too.
  for (int i = 0; i < 7; ++i)
    if (left[i] != right[i]) return left[i] < right[i] ? -1 : 1;
  return 0;
}

DateTime Now()
{
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  // tm_year counts from 1900 and tm_mon from 0, hence the corrections below. Millisecond keeps its
  // DateTime default.
  localtime_r(&seconds, &local);
  DateTime value;
  value.Year = local.tm_year + 1900;
  value.Month = local.tm_mon + 1;
  value.Day = local.tm_mday;
  value.Hour = local.tm_hour;
  value.Minute = local.tm_min;
  value.Second = local.tm_sec;
  return value;
}

} // namespace orvex
