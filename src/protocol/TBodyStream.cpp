/*
 * Keeps a request body as an ordered list of pieces, each either text in memory or an open file
 * whose length was fixed when it was appended, and hands the bytes out front to back. A cursor of
 * piece index and offset moves forward only through Read; Rewind and Clear put it back to the
 * start. Pieces are move-only and own their descriptors, so clearing the list or destroying the
 * stream closes every file.
 */
#include "protocol/TBodyStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace orvex {

// Either bytes in memory or a range [0, length) of an open file that stays on disk.
struct TBodyStream::Piece
{
  std::string text;
  // -1 marks a memory piece; otherwise text is unused.
  int fd = -1;
  // Length taken from fstat at append time; later growth of the file is not sent.
  std::uint64_t length = 0;
  // Kept only for error messages.
  std::string path;

  Piece() = default;
  Piece(const Piece&) = delete;
  Piece& operator=(const Piece&) = delete;
  Piece(Piece&& other) noexcept
      : text(std::move(other.text)),
        fd(std::exchange(other.fd, -1)),
        length(other.length),
        path(std::move(other.path))
  {
  }
  Piece& operator=(Piece&& other) noexcept
  {
    if (this != &other) {
      // Closes this piece's own file before taking over another one.
      Close();
      text = std::move(other.text);
      fd = std::exchange(other.fd, -1);
      length = other.length;
      path = std::move(other.path);
    }
    return *this;
  }
  ~Piece() { Close(); }

  void Close()
  {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  bool IsFile() const { return fd >= 0; }
  std::uint64_t Size() const { return IsFile() ? length : text.size(); }
};

TBodyStream::TBodyStream() = default;

TBodyStream::TBodyStream(std::string_view text)
{
  AppendText(text);
}

TBodyStream::~TBodyStream() = default;
TBodyStream::TBodyStream(TBodyStream&&) noexcept = default;
TBodyStream& TBodyStream::operator=(TBodyStream&&) noexcept = default;

void TBodyStream::Clear()
{
  pieces_.clear();
  current_ = 0;
  offset_ = 0;
}

void TBodyStream::AppendText(std::string_view text)
{
  // An empty text adds no piece, so no empty memory piece exists.
  if (text.empty()) return;
  // Consecutive texts share one piece, so a body of many small headers stays a few pieces.
  if (!pieces_.empty() && !pieces_.back().IsFile()) {
    pieces_.back().text.append(text);
    return;
  }
  Piece piece;
  piece.text.assign(text);
  pieces_.push_back(std::move(piece));
}

void TBodyStream::AppendFile(const std::string& path)
{
  Piece piece;
  piece.path = path;
  piece.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // The local piece's destructor closes the descriptor when any throw below leaves this method.
  if (piece.fd < 0)
    throw std::runtime_error("Cannot open file \"" + path + "\". " + std::strerror(errno));
  struct stat info
  {
  };
  if (::fstat(piece.fd, &info) != 0)
    throw std::runtime_error("Cannot open file \"" + path + "\". " + std::strerror(errno));
  // A folder or a device has no fixed length to announce as Content-Length.
  if (!S_ISREG(info.st_mode))
    throw std::runtime_error("Cannot open file \"" + path + "\". Not a regular file");
  piece.length = static_cast<std::uint64_t>(info.st_size);
  if (piece.length == 0) return; // nothing to send; no need to keep the file open
  pieces_.push_back(std::move(piece));
}

std::uint64_t TBodyStream::Size() const
{
  std::uint64_t total = 0;
  for (const Piece& piece : pieces_)
    total += piece.Size();
  return total;
}

void TBodyStream::Rewind()
{
  current_ = 0;
  offset_ = 0;
}

std::size_t TBodyStream::Read(char* buffer, std::size_t capacity)
{
  std::size_t done = 0;
  while (done < capacity && current_ < pieces_.size()) {
    Piece& piece = pieces_[current_];
    const std::uint64_t left = piece.Size() - offset_;
    // An exhausted piece moves the cursor to the next one at offset 0.
    if (left == 0) {
      ++current_;
      offset_ = 0;
      continue;
    }
    // Bounded by capacity - done, so the cast to size_t cannot truncate.
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(left, capacity - done));
    if (!piece.IsFile()) {
      std::memcpy(buffer + done, piece.text.data() + offset_, want);
      offset_ += want;
      done += want;
      continue;
    }
    // pread reads at an explicit offset, so a rewind needs no seek and the descriptor's own
    // position is never used; a short read just loops again.
    const ssize_t got = ::pread(piece.fd, buffer + done, want, static_cast<off_t>(offset_));
    if (got < 0) {
      // An interrupted read is retried.
      if (errno == EINTR) continue;
      throw std::runtime_error("Cannot read file \"" + piece.path + "\". " + std::strerror(errno));
    }
    // The announced length is already on its way as Content-Length; a shorter file cannot keep it.
    if (got == 0) throw std::runtime_error("File \"" + piece.path + "\" became shorter while sent");
    offset_ += static_cast<std::uint64_t>(got);
    done += static_cast<std::size_t>(got);
  }
  // Returns 0 only when capacity is 0 or every piece has been read.
  return done;
}

std::string TBodyStream::ReadAll()
{
  // Rewinding before and after makes the result independent of earlier reads and lets the body
  // still be sent from byte 0.
  Rewind();
  std::string all;
  all.reserve(static_cast<std::size_t>(Size()));
  char chunk[65536];
  for (std::size_t got; (got = Read(chunk, sizeof chunk)) > 0;)
    all.append(chunk, got);
  Rewind();
  return all;
}

} // namespace orvex
