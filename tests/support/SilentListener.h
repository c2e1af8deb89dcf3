#pragma once
// A loopback port that takes connections and never answers, as a server does whose process has
// been stopped: the system completes each connection and buffers the request, nobody reads it.

#include "support/LoopbackSocket.h"

#include <string>
#include <unistd.h>

namespace orvex::test {

class SilentListener
{
public:
  SilentListener() : fd_(ListenOnLoopback(port_)) {}
  ~SilentListener()
  {
    if (fd_ >= 0) ::close(fd_);
  }
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  // "http://127.0.0.1:PORT/"
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
  int port_ = 0;
  int fd_ = -1;
};

} // namespace orvex::test
