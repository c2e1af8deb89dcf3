#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The workstation's "regional" forms are fixed Finnish conventions, so every run and every test
// sees the same texts whatever the machine's locale says.
namespace orvex {

// A calendar date with a time of day; the default is 30.12.1899 0:00:00.
struct DateTime
{
  int Year = 1899;
  int Month = 12;
  int Day = 30;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Millisecond = 0;

  friend bool operator==(const DateTime&, const DateTime&) = default;
};

inline constexpr char DateSeparator = '.';
inline constexpr char TimeSeparator = ':';
inline constexpr char DecimalSeparator = ',';
inline constexpr char ThousandSeparator = ' ';

// True when year, month and day name a day of the Gregorian calendar (years 1-9999).
bool IsValidDate(int year, int month, int day);

// True when the date is valid and the time of day lies in 0:00:00.000-23:59:59.999.
bool IsValid(const DateTime& value);

// Short date "d.M.yyyy", e.g. 7.3.2004.
std::string FormatShortDate(const DateTime& value);

// Long time "H:mm:ss", e.g. 9:05:00.
std::string FormatLongTime(const DateTime& value);

// Short date, a blank and the long time; the time is left out at exactly midnight.
std::string FormatDateTime(const DateTime& value);

// Whole number with a blank between groups of three digits, e.g. "1 234 567", "-12 000".
std::string FormatThousands(std::int64_t value);

// Reads a date: "d.M.yyyy" (one- or two-digit day and month) or the server's "yyyy-mm-dd".
// Surrounding blanks are ignored. Nothing for any other text or for an impossible day.
std::optional<DateTime> ParseDate(std::string_view text);

// Reads a time of day: "H:mm", "H:mm:ss", optionally with a fraction of a second after "." or ",".
std::optional<DateTime> ParseTime(std::string_view text);

// Reads a date as ParseDate does, optionally followed by a blank (or "T" after an ISO date) and a
// time as ParseTime reads it, e.g. "7.3.2004 9:05:00" or "2004-03-07 09:05:00.123".
std::optional<DateTime> ParseDateTime(std::string_view text);

} // namespace orvex
