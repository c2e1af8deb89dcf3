/*
 * Appends escaped statements to a file opened by Open; Write takes the mutex so that lines from
 * different threads never mix.
 */
#include "devserver/SqlLog.h"

#include <cerrno>
#include <cstring>

namespace orvex::devserver {

bool SqlLog::Open(const std::filesystem::path& file, std::string& error)
{
  file_.reset(std::fopen(file.c_str(), "ab"));
  if (!file_) {
    error = "cannot open the SQL log " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void SqlLog::Write(std::string_view sql)
{
  // The escaping is done before taking the lock, so the lock is held only for the file calls.
  std::string line = Escape(sql);
  line += '\n';
  std::lock_guard lock(mutex_);
  // Without a successful Open, every statement is dropped without a message.
  if (!file_) return;
  std::fwrite(line.data(), 1, line.size(), file_.get());
  // Flushed at once: the log is read while the server runs.
  std::fflush(file_.get());
}

std::string SqlLog::Escape(std::string_view sql)
{
  std::string line;
  line.reserve(sql.size());
  for (const char c : sql) {
    // For example, "a\nb" is written as the four characters a, backslash, n and b.
    if (c == '\r')
      line += "\\r";
    else if (c == '\n')
      line += "\\n";
    else if (c == '\\')
      line += "\\\\";
    else
      line += c;
  }
  return line;
}

} // namespace orvex::devserver
