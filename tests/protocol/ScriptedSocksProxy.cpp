#include "ScriptedSocksProxy.h"
#include "support/LoopbackSocket.h"

#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace orvex::test {
namespace {

// Reads until the received bytes hold at least wanted(received) bytes; false when the client
// goes quiet for a second or away first. wanted answers 0 while it cannot tell yet.
template <typename Wanted> bool ReadMessage(int fd, std::string& received, Wanted wanted)
{
  while (true) {
    const std::size_t need = wanted(received);
    if (need != 0 && received.size() >= need) return true;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 1000) <= 0) return false;
    char buffer[512];
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) return false;
    received.append(buffer, static_cast<std::size_t>(got));
  }
}

void Send(int fd, const std::string& bytes)
{
  (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

} // namespace

ScriptedSocksProxy::ScriptedSocksProxy(Version version, std::uint8_t reply)
    : version_(version),
      reply_(reply),
      listenFd_(ListenOnLoopback(port_))
{
  thread_ =
      std::thread([this] { ServeOneByOne(listenFd_, stop_, [this](int fd) { Handle(fd); }); });
}

ScriptedSocksProxy::~ScriptedSocksProxy()
{
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listenFd_ >= 0) ::close(listenFd_);
}

void ScriptedSocksProxy::Handle(int fd)
{
  std::string in;
  if (version_ == Version::Silent) {
    // Holds the connection until the client gives up.
    while (!stop_) {
      pollfd p{fd, POLLIN, 0};
      char buffer[512];
      if (::poll(&p, 1, 20) > 0 && ::recv(fd, buffer, sizeof buffer, 0) <= 0) return;
    }
    return;
  }
  if (version_ == Version::Socks4) {
    // VN CD DSTPORT(2) DSTIP(4) USERID NUL, and the host name NUL after it for SOCKS4a.
    const auto request = [](const std::string& r) -> std::size_t {
      if (r.size() < 9) return 0;
      const std::size_t user = r.find('\0', 8);
      if (user == std::string::npos) return 0;
      const bool named = r[4] == 0 && r[5] == 0 && r[6] == 0 && r[7] != 0;
      if (!named) return user + 1;
      const std::size_t host = r.find('\0', user + 1);
      return host == std::string::npos ? 0 : host + 1;
    };
    if (!ReadMessage(fd, in, request)) return;
    Send(fd, std::string{'\0', static_cast<char>(reply_), 0, 0, 0, 0, 0, 0});
    return;
  }
  // Greeting: VER NMETHODS METHODS; answered with "no authentication".
  const auto greeting = [](const std::string& r) -> std::size_t {
    return r.size() < 2 ? 0 : 2 + static_cast<unsigned char>(r[1]);
  };
  if (!ReadMessage(fd, in, greeting)) return;
  in.erase(0, greeting(in));
  Send(fd, std::string{5, 0});
  // Request: VER CMD RSV ATYP ADDR PORT(2).
  const auto request = [](const std::string& r) -> std::size_t {
    if (r.size() < 5) return 0;
    switch (r[3]) {
    case 1:
      return 4 + 4 + 2;
    case 3:
      return 4 + 1 + static_cast<unsigned char>(r[4]) + 2;
    default:
      return 4 + 16 + 2;
    }
  };
  if (!ReadMessage(fd, in, request)) return;
  Send(fd, std::string{5, static_cast<char>(reply_), 0, 1, 0, 0, 0, 0, 0, 0});
}

} // namespace orvex::test
