#pragma once
// Login sessions by JSESSIONID, each ending after an idle time. Safe to use from many threads.

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace orvex::devserver {

class SessionTable
{
public:
  using Clock = std::chrono::steady_clock;

  explicit SessionTable(std::chrono::minutes idleLimit) : idleLimit_(idleLimit) {}

  // Starts a session for the user and returns its new random id (32 hex digits).
  std::string Open(const std::string& userName);
  // The user of a live session, which is touched (its idle time starts again); nothing for an
  // unknown or expired id (an expired one is removed).
  std::optional<std::string> Touch(const std::string& sessionId);
  // Ends every session at once, so that the next request of each client answers code 100.
  void ExpireAll();

private:
  struct Session
  {
    std::string User;
    Clock::time_point LastUse;
  };
  void DropExpired(Clock::time_point now);

  std::chrono::minutes idleLimit_;
  std::mutex mutex_;
  std::map<std::string, Session> sessions_;
};

} // namespace orvex::devserver
