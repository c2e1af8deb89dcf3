#pragma once

#include <string>
#include <sys/types.h>

namespace orvex::test {

// A real HTTP proxy for the tests: tinyproxy on 127.0.0.1 with its own configuration and basic
// authentication, stopped with the object. A missing or failing tinyproxy shows in Error().
class TinyProxy
{
public:
  TinyProxy(const std::string& user, const std::string& password);
  ~TinyProxy();
  TinyProxy(const TinyProxy&) = delete;
  TinyProxy& operator=(const TinyProxy&) = delete;

  // Empty when the proxy accepts connections.
  const std::string& Error() const { return error_; }
  int Port() const { return port_; }

private:
  std::string folder_;
  std::string error_;
  int port_ = 0;
  pid_t pid_ = -1;
};

} // namespace orvex::test
