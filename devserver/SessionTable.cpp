/*
 * Keeps login sessions in a map keyed by random ids of 32 hex digits, with every public call under
 * one mutex. Open drops idle sessions and adds a new one, Touch checks and refreshes one session,
 * and ExpireAll empties the table.
 */
#include "devserver/SessionTable.h"

#include <openssl/rand.h>

#include <random>

namespace orvex::devserver {

namespace {

std::string RandomId()
{
  unsigned char bytes[16];
  // RAND_bytes returns 1 on success; otherwise each byte takes the low 8 bits of a
  // std::random_device draw.
  if (RAND_bytes(bytes, sizeof bytes) != 1) {
    std::random_device device; // the system's entropy source when OpenSSL's pool fails
    for (unsigned char& b : bytes)
      b = static_cast<unsigned char>(device());
  }
  static const char* digits = "0123456789ABCDEF";
  std::string id;
  for (const unsigned char b : bytes) {
    id += digits[b >> 4];
    id += digits[b & 15];
  }
  return id;
}

} // namespace

std::string SessionTable::Open(const std::string& userName)
{
  const auto now = Clock::now();
  std::lock_guard lock(mutex_);
  DropExpired(now);
  std::string id;
  // A new id is drawn again on a collision, so an existing session is never overwritten.
  do {
    id = RandomId();
  } while (sessions_.count(id));
  sessions_[id] = Session{userName, now};
  return id;
}

std::optional<std::string> SessionTable::Touch(const std::string& sessionId)
{
  const auto now = Clock::now();
  std::lock_guard lock(mutex_);
  const auto it = sessions_.find(sessionId);
  if (it == sessions_.end()) return std::nullopt;
  // A session idle for exactly the limit still passes; it expires only once the idle time goes
  // past the limit.
  if (now - it->second.LastUse > idleLimit_) {
    sessions_.erase(it);
    return std::nullopt;
  }
  it->second.LastUse = now;
  return it->second.User;
}

void SessionTable::ExpireAll()
{
  std::lock_guard lock(mutex_);
  sessions_.clear();
}

void SessionTable::DropExpired(Clock::time_point now)
{
  // The caller must hold mutex_. erase returns the next iterator, which keeps the loop valid while
  // it removes entries.
  for (auto it = sessions_.begin(); it != sessions_.end();) {
    if (now - it->second.LastUse > idleLimit_)
      it = sessions_.erase(it);
    else
      ++it;
  }
}

} // namespace orvex::devserver
