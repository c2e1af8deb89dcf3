/*
 * Runs a loopback HTTP or TLS test server. Start launches the accept loop on a background thread,
 * and that loop hands each connection to Handle one at a time. Handle reads one whole request,
 * using the head's Content-Length to know where it ends. Under the mutex it records the request
 * and pops the next scripted answer, then writes that answer, possibly in timed pieces or followed
 * by a silent stall. The test thread sets the atomic stop and hold flags and Handle polls them.
 * The static helpers pick apart the recorded raw requests.
 */
#include "ScriptedHttpServer.h"
#include "support/LoopbackSocket.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace orvex::test {
namespace {

// Casting each byte to unsigned char keeps bytes above 127 within the range std::tolower accepts.
std::string Lower(std::string text)
{
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Waits up to five seconds for the socket to become readable; a silent client is given up.
bool WaitReadable(int fd)
{
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 5000) > 0;
}

} // namespace

ScriptedHttpServer::ScriptedHttpServer()
{
  Start();
}

ScriptedHttpServer::ScriptedHttpServer(const std::string& certFile, const std::string& keyFile)
{
  // The context must exist before Start so that tls_ is already set when BaseUrl and the first
  // Handle run. On a load failure it is freed here, because the destructor does not run after a
  // constructor throws.
  tls_ = SSL_CTX_new(TLS_server_method());
  if (tls_ == nullptr || SSL_CTX_use_certificate_chain_file(tls_, certFile.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(tls_, keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
    if (tls_ != nullptr) SSL_CTX_free(tls_);
    throw std::runtime_error("cannot load the test certificate " + certFile);
  }
  Start();
}

ScriptedHttpServer::~ScriptedHttpServer()
{
  // Stop is set before the join so that the hold, trickle and stall loops in Handle end, along
  // with the serve loop that shares the flag.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listenFd_ >= 0) ::close(listenFd_);
  if (tls_ != nullptr) SSL_CTX_free(tls_);
}

void ScriptedHttpServer::Start()
{
  // BaseUrl and Port read port_, which is set only through this call, so Start must run before
  // either is used.
  listenFd_ = ListenOnLoopback(port_);
  thread_ =
      std::thread([this] { ServeOneByOne(listenFd_, stop_, [this](int fd) { Handle(fd); }); });
}

std::string ScriptedHttpServer::BaseUrl() const
{
  return std::string(tls_ != nullptr ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) +
         "/";
}

void ScriptedHttpServer::Script(std::string rawResponse)
{
  std::lock_guard lock(mutex_);
  script_.push_back({std::move(rawResponse)});
}

void ScriptedHttpServer::ScriptTrickled(std::string rawResponse, int pieces, int pauseMs)
{
  std::lock_guard lock(mutex_);
  script_.push_back({std::move(rawResponse), pieces, pauseMs});
}

void ScriptedHttpServer::ScriptStalled(std::string prefix)
{
  std::lock_guard lock(mutex_);
  script_.push_back({std::move(prefix), 1, 0, true});
}

std::string ScriptedHttpServer::Response(int code, const std::string& body,
                                         const std::string& extraHeaders)
{
  // The status line is always 200, and the outcome travels in Site-return-code, which a negative
  // code omits. For example, Response(7, "abc") carries Site-return-code: 7 and Content-Length: 3.
  std::string response = "HTTP/1.1 200 OK\r\n";
  if (code >= 0) response += "Site-return-code: " + std::to_string(code) + "\r\n";
  response += extraHeaders;
  response += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
  return response + body;
}

std::vector<std::string> ScriptedHttpServer::Requests() const
{
  std::lock_guard lock(mutex_);
  return requests_;
}

void ScriptedHttpServer::Handle(int fd)
{
  SSL* ssl = nullptr;
  if (tls_ != nullptr) {
    ssl = SSL_new(tls_);
    SSL_set_fd(ssl, fd);
    // A client that refuses the certificate ends here; nothing is recorded.
    if (!WaitReadable(fd) || SSL_accept(ssl) != 1) {
      ERR_clear_error();
      SSL_free(ssl);
      return;
    }
  }
  const auto receive = [&](char* buffer, int size) -> int {
    // Under TLS, decrypted bytes can already wait inside SSL while the socket shows nothing, so
    // the poll is skipped when SSL_pending is nonzero. Five seconds of silence returns 0, which
    // ends the read loop.
    if ((ssl == nullptr || SSL_pending(ssl) == 0) && !WaitReadable(fd)) return 0;
    return ssl != nullptr ? SSL_read(ssl, buffer, size)
                          : static_cast<int>(::recv(fd, buffer, static_cast<size_t>(size), 0));
  };

  std::string request;
  std::size_t headEnd = std::string::npos;
  std::size_t wanted = 0;
  char buffer[65536];
  // Reads until the blank line is seen, then until headEnd+4+Content-Length bytes have arrived.
  // For example, a head whose blank line starts at 96 with Content-Length 10 needs 110 bytes.
  // Without a length the loop stops at the head, and a close or timeout keeps what was read.
  while (headEnd == std::string::npos || request.size() < wanted) {
    const int got = receive(buffer, sizeof buffer);
    if (got <= 0) break;
    request.append(buffer, static_cast<std::size_t>(got));
    if (headEnd == std::string::npos && (headEnd = request.find("\r\n\r\n")) != std::string::npos) {
      const std::string length = Header(request, "Content-Length");
      wanted = headEnd + 4 + (length.empty() ? 0 : std::stoul(length));
    }
  }

  Answer answer{Response(0, "")};
  {
    std::lock_guard lock(mutex_);
    // The request is recorded before the hold, so Requests shows it while the answer is still
    // held.
    requests_.push_back(request);
    if (!script_.empty()) {
      answer = std::move(script_.front());
      script_.pop_front();
    }
  }
  // The 5 ms poll lets another thread release the hold, and stop_ ends it too, so the destructor
  // never waits on a hold.
  while (hold_ && !stop_)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));

  const std::string& response = answer.Raw;
  const std::size_t pieces = static_cast<std::size_t>(std::max(answer.Pieces, 1));
  std::size_t sent = 0;
  for (std::size_t piece = 0; piece < pieces && !stop_; ++piece) {
    if (piece > 0) std::this_thread::sleep_for(std::chrono::milliseconds(answer.PauseMs));
    // Piece k ends at size*(k+1)/pieces, so piece sizes differ by at most one byte. For example,
    // 10 bytes in 3 pieces end at 3, 6 and 10.
    const std::size_t end = response.size() * (piece + 1) / pieces;
    while (sent < end) {
      const int n =
          ssl != nullptr
              ? SSL_write(ssl, response.data() + sent, static_cast<int>(end - sent))
              : static_cast<int>(::send(fd, response.data() + sent, end - sent, MSG_NOSIGNAL));
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
  }
  // A stalled answer says nothing more until the client gives up and closes.
  while (answer.Stall && !stop_) {
    pollfd p{fd, POLLIN, 0};
    // Polls every 20 ms. A readable socket whose recv gives 0 or an error means the client closed;
    // any bytes the client does send are read and dropped.
    if (::poll(&p, 1, 20) > 0 && ::recv(fd, buffer, sizeof buffer, 0) <= 0) break;
  }
  if (ssl != nullptr) {
    SSL_shutdown(ssl);
    SSL_free(ssl);
  }
  ::shutdown(fd, SHUT_RDWR);
}

std::string ScriptedHttpServer::FirstLine(const std::string& request)
{
  return request.substr(0, request.find("\r\n"));
}

std::string ScriptedHttpServer::Body(const std::string& request)
{
  const std::size_t end = request.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : request.substr(end + 4);
}

std::string ScriptedHttpServer::Header(const std::string& request, const std::string& name)
{
  // Only the head is searched, and starting at the first CR LF skips the request line. The name
  // plus colon is matched as a lowercase prefix. Leading spaces of the value are dropped and
  // trailing ones are kept, so "content-length:  12" gives "12".
  const std::string head = request.substr(0, request.find("\r\n\r\n"));
  const std::string wanted = Lower(name) + ":";
  std::size_t start = head.find("\r\n");
  while (start != std::string::npos) {
    start += 2;
    const std::size_t end = head.find("\r\n", start);
    const std::string line = head.substr(start, end == std::string::npos ? end : end - start);
    if (Lower(line.substr(0, wanted.size())) == wanted) {
      std::size_t v = wanted.size();
      while (v < line.size() && line[v] == ' ')
        ++v;
      return line.substr(v);
    }
    start = end;
  }
  return {};
}

bool ScriptedHttpServer::HasHeader(const std::string& request, const std::string& name)
{
  const std::string head = Lower(request.substr(0, request.find("\r\n\r\n")));
  return head.find("\r\n" + Lower(name) + ":") != std::string::npos;
}

} // namespace orvex::test
