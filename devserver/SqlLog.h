#pragma once
// The SQL log of --log-sql: every statement the table module receives, appended to one file as
// one line, so developers and tests see exactly what a client sent. CR, LF and the backslash are
// written as \r, \n and \\, which keeps a statement on its line and lets it be read back exactly.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace orvex::devserver {

class SqlLog
{
public:
  // Opens the file for appending (created when missing); false with the message.
  bool Open(const std::filesystem::path& file, std::string& error);
  // Appends the statement's line and flushes it; safe from the server's threads.
  void Write(std::string_view sql);
  // The line a statement is written as, without its line end.
  static std::string Escape(std::string_view sql);

private:
  struct Closer
  {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::mutex mutex_;
  std::unique_ptr<std::FILE, Closer> file_;
};

} // namespace orvex::devserver
