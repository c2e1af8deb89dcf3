#pragma once
// Loopback sockets of the test servers: a listening socket on a free port of 127.0.0.1, and the
// loop that answers its connections one at a time.

#include <arpa/inet.h>
#include <atomic>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace orvex::test {

// A listening socket on 127.0.0.1 with a free port (stored in port); throws when there is none.
inline int ListenOnLoopback(int& port)
{
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0) ::close(fd);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port = ntohs(address.sin_port);
  return fd;
}

// Accepts the connections of listenFd one at a time until stop is set, hands each to handle and
// closes it afterwards.
inline void ServeOneByOne(int listenFd, const std::atomic<bool>& stop,
                          const std::function<void(int)>& handle)
{
  while (!stop) {
    pollfd p{listenFd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    handle(fd);
    ::close(fd);
  }
}

} // namespace orvex::test
