#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvex {

// A request body read front to back: pieces of memory and ranges of open files, in order.
// Files stay on disk and are read in chunks while the request is sent.
class TBodyStream
{
public:
  TBodyStream();
  explicit TBodyStream(std::string_view text); // one memory piece
  ~TBodyStream();
  TBodyStream(TBodyStream&&) noexcept;
  TBodyStream& operator=(TBodyStream&&) noexcept;

  // Drops every piece and closes the files.
  void Clear();
  // Appends bytes held in memory.
  void AppendText(std::string_view text);
  // Opens the file and appends its whole content as it is now. Throws std::runtime_error with the
  // system's message when the file cannot be opened.
  void AppendFile(const std::string& path);

  // Total number of bytes (the request's Content-Length).
  std::uint64_t Size() const;
  // Puts the read position back to the first byte.
  void Rewind();
  // Copies up to capacity next bytes, returns how many (0 at the end). Throws std::runtime_error
  // when a file cannot be read or has become shorter than it was when appended.
  std::size_t Read(char* buffer, std::size_t capacity);
  // The whole body from the first byte (rewinds first and afterwards).
  std::string ReadAll();

private:
  struct Piece;
  std::vector<Piece> pieces_;
  std::size_t current_ = 0;
  std::uint64_t offset_ = 0; // inside the current piece
};

} // namespace orvex
