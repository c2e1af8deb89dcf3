/*
 * Lower-cases texts one byte at a time and formats the current local time as yyyy-mm-dd hh:mm:ss.
 */
#include "devserver/TextHelpers.h"

#include <cctype>
#include <ctime>

namespace orvex::devserver {

std::string Lower(std::string_view text)
{
  std::string out(text);
  // std::tolower works on each byte as an unsigned char, so the length never changes.
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string NowText()
{
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's struct rather than a shared one.
  localtime_r(&now, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
  return buffer;
}

} // namespace orvex::devserver
