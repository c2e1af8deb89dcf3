#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace orvex::test {

// A one-thread SOCKS proxy on 127.0.0.1 that never connects anywhere: it answers every
// connection's request with the scripted reply code and closes it, or stays silent.
class ScriptedSocksProxy
{
public:
  enum class Version
  {
    Socks4, // the reply code is the SOCKS4 one (90 granted, 91 rejected or failed, ...)
    Socks5, // the reply code is the SOCKS5 one (0 succeeded, 1 general failure, 5 refused, ...)
    Silent  // the greeting is read and never answered, as a stalled proxy would
  };
  ScriptedSocksProxy(Version version, std::uint8_t reply);
  ~ScriptedSocksProxy();
  ScriptedSocksProxy(const ScriptedSocksProxy&) = delete;
  ScriptedSocksProxy& operator=(const ScriptedSocksProxy&) = delete;

  int Port() const { return port_; }

private:
  void Handle(int fd);

  Version version_;
  std::uint8_t reply_;
  int port_ = 0;
  int listenFd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

} // namespace orvex::test
