#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;

namespace orvex::test {

// A one-thread HTTP server on 127.0.0.1 for the protocol's exact-byte cases: it records every raw
// request (head and body as received) and answers each connection with the next scripted raw
// response, then closes the connection. With a certificate and key it speaks TLS.
class ScriptedHttpServer
{
public:
  ScriptedHttpServer();
  // TLS on every connection with the PEM certificate chain and key.
  ScriptedHttpServer(const std::string& certFile, const std::string& keyFile);
  ~ScriptedHttpServer();
  ScriptedHttpServer(const ScriptedHttpServer&) = delete;
  ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:PORT/" (https with TLS).
  std::string BaseUrl() const;
  // Queues a raw response; connections are answered in order. With none queued, a connection
  // gets Response(0, "").
  void Script(std::string rawResponse);
  // Queues a raw response sent in pieces (as even as the length allows) with a pause before each
  // piece after the first: bytes keep moving, slowly.
  void ScriptTrickled(std::string rawResponse, int pieces, int pauseMs);
  // Queues a response that stops after prefix: the connection stays open and silent until the
  // client closes it (or the server stops).
  void ScriptStalled(std::string prefix);
  // While held, a received request is not answered; releasing answers it.
  void HoldAnswers(bool hold) { hold_ = hold; }
  // A raw HTTP/1.1 200 response with the Site-return-code header (left out when code < 0),
  // the extra header lines (each ending in CR LF) and the body.
  static std::string Response(int code, const std::string& body,
                              const std::string& extraHeaders = "");
  // Every request received so far, raw.
  std::vector<std::string> Requests() const;

  // Parts of a raw request.
  static std::string FirstLine(const std::string& request);
  static std::string Body(const std::string& request);
  // Value of the first header line named name (any case); empty when missing.
  static std::string Header(const std::string& request, const std::string& name);
  static bool HasHeader(const std::string& request, const std::string& name);

private:
  struct Answer
  {
    std::string Raw;
    int Pieces = 1;
    int PauseMs = 0;
    bool Stall = false;
  };
  void Start();
  void Handle(int fd);

  int listenFd_ = -1;
  int port_ = 0;
  SSL_CTX* tls_ = nullptr;
  std::atomic<bool> stop_{false};
  std::atomic<bool> hold_{false};
  mutable std::mutex mutex_;
  std::deque<Answer> script_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

} // namespace orvex::test
