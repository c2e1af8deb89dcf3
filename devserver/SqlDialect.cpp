/*
 * Rewrites client SQL and date texts into forms SQLite accepts. TranslateSql walks the statement
 * one character at a time and copies comments and back-quoted names unchanged. It hands each
 * quoted run to QuotedEnd and Unquote, then writes it back with SingleQuoted when it is a
 * double-quoted literal or a strict dotted date-time. NormaliseDateTime reads the date text with
 * ReadNumber and Expect on a shared position. Any text it cannot read is returned unchanged.
 */
#include "devserver/SqlDialect.h"

#include <cctype>
#include <cstdio>

namespace orvex::devserver {

namespace {

bool IsDigit(char c)
{
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Reads 1 or 2 digits at text[pos] (exactly `digits` when it is not 0) into value.
bool ReadNumber(std::string_view text, std::size_t& pos, int minDigits, int maxDigits, int& value)
{
  // Takes at most maxDigits digits and needs at least minDigits; with 4 and 4, "20245" yields 2024
  // and leaves pos at the '5'.
  int count = 0;
  value = 0;
  while (pos < text.size() && IsDigit(text[pos]) && count < maxDigits) {
    value = value * 10 + (text[pos] - '0');
    ++pos;
    ++count;
  }
  return count >= minDigits;
}

bool Expect(std::string_view text, std::size_t& pos, char c)
{
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

// Finds the end of a quoted run that starts at text[start] (the quote character); the quote is
// escaped by doubling. Returns the position after the closing quote, or npos when unterminated.
std::size_t QuotedEnd(std::string_view text, std::size_t start)
{
  // A doubled quote skips both characters, so in 'a''b' the scan ends after the last quote.
  const char quote = text[start];
  for (std::size_t i = start + 1; i < text.size(); ++i) {
    if (text[i] != quote) continue;
    if (i + 1 < text.size() && text[i + 1] == quote) {
      ++i;
      continue;
    }
    return i + 1;
  }
  return std::string_view::npos;
}

// The value of a quoted run, doubled quotes undone.
std::string Unquote(std::string_view quoted)
{
  const char quote = quoted.front();
  std::string value;
  // Stops before the closing quote; "'it''s'" gives "it's", because the second quote of each pair
  // is skipped.
  for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
    value += quoted[i];
    if (quoted[i] == quote) ++i;
  }
  return value;
}

// Doubles every single quote, so it's becomes 'it''s'.
std::string SingleQuoted(std::string_view value)
{
  std::string out = "'";
  for (const char c : value) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

bool IsDottedDateTime(std::string_view v)
{
  // yyyy.mm.dd hh.mm.ss
  if (v.size() != 19) return false;
  for (std::size_t i = 0; i < v.size(); ++i) {
    // Fixed positions of the 19-character form: dots at 4, 7, 13 and 16, a space at 10, and a
    // digit everywhere else.
    const bool dot = i == 4 || i == 7 || i == 13 || i == 16;
    if (i == 10) {
      if (v[i] != ' ') return false;
    } else if (dot ? v[i] != '.' : !IsDigit(v[i])) {
      return false;
    }
  }
  return true;
}

} // namespace

std::string NormaliseDateTime(std::string_view text)
{
  std::size_t pos = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // Exactly four year digits are needed, and a date with nothing after the year is kept as it is.
  if (!ReadNumber(text, pos, 4, 4, year) || pos >= text.size()) return std::string(text);
  const char dateSep = text[pos];
  if (dateSep != '-' && dateSep != '.') return std::string(text);
  ++pos;
  if (!ReadNumber(text, pos, 1, 2, month) || !Expect(text, pos, dateSep) ||
      !ReadNumber(text, pos, 1, 2, day))
    return std::string(text);
  if (pos < text.size()) {
    if (text[pos] != ' ' && text[pos] != 'T') return std::string(text);
    ++pos;
    // A dotted date takes dotted times, and a dashed date takes colon times.
    const char timeSep = dateSep == '.' ? '.' : ':';
    if (!ReadNumber(text, pos, 1, 2, hour) || !Expect(text, pos, timeSep) ||
        !ReadNumber(text, pos, 2, 2, minute))
      return std::string(text);
    if (pos < text.size() && text[pos] == timeSep) {
      ++pos;
      if (!ReadNumber(text, pos, 2, 2, second)) return std::string(text);
      // A fraction is allowed only in the colon form; it is checked and then dropped, because the
      // output has whole seconds.
      if (pos < text.size() && text[pos] == '.' && timeSep == ':') {
        ++pos;
        int fraction = 0;
        if (!ReadNumber(text, pos, 1, 9, fraction)) return std::string(text);
      }
    }
    // Trailing text after the time makes the whole value invalid, so it comes back unchanged.
    if (pos != text.size()) return std::string(text);
  }
  // A date alone gets 00:00:00; "2024.3.5 7.05.09" becomes "2024-03-05 07:05:09".
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
    return std::string(text);
  char buffer[64]; // room for any int, so the compiler can prove nothing is cut
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour,
                minute, second);
  return buffer;
}

std::string TranslateSql(std::string_view sql)
{
  std::string out;
  out.reserve(sql.size() + 16);
  std::size_t i = 0;
  while (i < sql.size()) {
    const char c = sql[i];
    // Both kinds of quote are judged on their unquoted value.
    if (c == '\'' || c == '"') {
      const std::size_t end = QuotedEnd(sql, i);
      if (end == std::string_view::npos) { // unterminated: SQLite reports it
        out.append(sql.substr(i));
        break;
      }
      const std::string_view quoted = sql.substr(i, end - i);
      const std::string value = Unquote(quoted);
      // Only the strict 19-character dotted form is rewritten, so '2024.03.05 07.05.09' becomes
      // '2024-03-05 07:05:09' and shorter dotted dates stay as written.
      if (IsDottedDateTime(value))
        out += SingleQuoted(NormaliseDateTime(value));
      else if (c == '"')
        out += SingleQuoted(value);
      else
        out.append(quoted);
      i = end;
    } else if (c == '`') {
      const std::size_t end = QuotedEnd(sql, i);
      const std::size_t stop = end == std::string_view::npos ? sql.size() : end;
      out.append(sql.substr(i, stop - i));
      i = stop;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      const std::size_t eol = sql.find('\n', i);
      const std::size_t stop = eol == std::string_view::npos ? sql.size() : eol;
      out.append(sql.substr(i, stop - i));
      i = stop;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      const std::size_t close = sql.find("*/", i + 2);
      const std::size_t stop = close == std::string_view::npos ? sql.size() : close + 2;
      out.append(sql.substr(i, stop - i));
      i = stop;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

} // namespace orvex::devserver
