/*
 * Drives TSiteManager through proxies and TLS against local test servers: a ScriptedHttpServer
 * answers each request with the next scripted response and records what it received, while a proxy
 * helper stands in between. The tests check when proxy credentials are sent, how SOCKS refusals
 * and a silent proxy end a request and how LastError reads then, and that HTTPS works only with a
 * certificate authority the engine was given. InitSSL is called on every engine before its first
 * request.
 */
#include "ScriptedHttpServer.h"
#include "ScriptedSocksProxy.h"
#include "TestCertificates.h"
#include "TinyProxy.h"
#include "protocol/TSiteManager.h"

#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace orvex {
namespace {

using test::ScriptedHttpServer;

TEST(ProxyTest, BasicProxyAuthenticationIsSentExactlyWhenUseProxyIsSet)
{
  // CI installs tinyproxy: its absence fails the test instead of skipping it.
  test::TinyProxy proxy("valvoja", "Proxy-Sala_1");
  ASSERT_EQ(proxy.Error(), "");
  ScriptedHttpServer server;

  struct Case
  {
    const char* what;
    bool useProxy;
    std::string password;
    bool ok;
    std::string refusal; // the proxy's status line
  };
  // With UseProxy off the password is held but not sent, so the proxy answers 407; a wrong
  // password gets 401, and both status lines must appear verbatim at the end of LastError.
  const std::vector<Case> cases = {
      {"right password", true, "Proxy-Sala_1", true, ""},
      {"wrong password", true, "vaara", false, "HTTP/1.0 401 Unauthorized"},
      {"credentials held but not switched on", false, "Proxy-Sala_1", false,
       "HTTP/1.0 407 Proxy Authentication Required"},
  };
  for (const Case& c : cases) {
    TSiteManager engine;
    engine.InitSSL();
    engine.SetHost(server.BaseUrl());
    engine.SetProxyServer("127.0.0.1");
    engine.SetProxyPort(proxy.Port());
    engine.SetProxyUsername("valvoja");
    engine.SetProxyPassword(c.password);
    engine.SetUseProxy(c.useProxy);
    // Counting the server's requests before each case lets one server serve all cases: a success
    // adds exactly one request, a refusal adds none.
    const auto before = server.Requests().size();
    server.Script(ScriptedHttpServer::Response(0, "kansiot/\r\n"));
    std::vector<std::string> list;
    EXPECT_EQ(engine.ListAllFolders(&list), c.ok) << c.what << ": " << engine.LastError();
    if (c.ok) {
      EXPECT_EQ(list, std::vector<std::string>{"kansiot/"}) << c.what;
      ASSERT_EQ(server.Requests().size(), before + 1) << c.what;
      // rfind at position 0 checks that the request line starts with the recursive list call for
      // the root folder.
      EXPECT_EQ(ScriptedHttpServer::FirstLine(server.Requests().back())
                    .rfind("GET /manager?module=file&action=list&path=/&recursive=true", 0),
                0u);
    } else {
      // The proxy refused: the answer never reached the site.
      EXPECT_EQ(engine.LastError(),
                "1: (EIdHTTPProtocolException) Cannot connect to the server! \r\n" + c.refusal)
          << c.what;
      EXPECT_EQ(server.Requests().size(), before) << c.what;
      server.Script(ScriptedHttpServer::Response(0, "")); // unused answers do no harm
    }
  }
}

TEST(ProxyTest, SocksRefusalsAndFailuresFailAsTabled)
{
  using Socks = test::ScriptedSocksProxy;
  // Both messages have a fixed beginning ending in CR LF; libcurl's own text follows it.
  const std::string requestFailed =
      "1: (EIdSocksRequestServerFailed) Cannot connect to the server! \r\n";
  const std::string refused = "1: (EIdSocksServerConnectionRefusedError) Server disconnected! \r\n";
  struct Case
  {
    const char* scheme;
    Socks::Version version;
    std::uint8_t reply;
    std::string lastErrorStart;
  };
  // Reply 5 on SOCKS5 gets the refused message; every other failing reply in the table, 91 and 92
  // for SOCKS4 included, gets the request-failed message.
  const std::vector<Case> cases = {
      {"socks5://", Socks::Version::Socks5, 5, refused},
      {"socks5h://", Socks::Version::Socks5, 5, refused},
      {"socks5://", Socks::Version::Socks5, 1, requestFailed},
      {"socks5://", Socks::Version::Socks5, 2, requestFailed},
      {"socks5://", Socks::Version::Socks5, 3, requestFailed},
      {"socks5://", Socks::Version::Socks5, 4, requestFailed},
      {"socks5://", Socks::Version::Socks5, 6, requestFailed},
      {"socks4://", Socks::Version::Socks4, 91, requestFailed},
      {"socks4a://", Socks::Version::Socks4, 92, requestFailed},
  };
  for (const Case& c : cases) {
    Socks proxy(c.version, c.reply);
    TSiteManager engine;
    engine.InitSSL();
    engine.SetHost("http://127.0.0.1:9/");
    // The scheme prefix on the proxy host selects the SOCKS version, and the scripted proxy's
    // reply code, not the target host, decides the failure.
    engine.SetProxyServer(std::string(c.scheme) + "127.0.0.1");
    engine.SetProxyPort(proxy.Port());
    const std::string what = c.scheme + std::to_string(c.reply);
    EXPECT_FALSE(engine.MakeDir("a/")) << what;
    EXPECT_EQ(engine.LastError().rfind(c.lastErrorStart, 0), 0u)
        << what << ": " << engine.LastError();
    // libcurl's own words follow the fixed beginning.
    EXPECT_GT(engine.LastError().size(), c.lastErrorStart.size()) << what;
  }
}

TEST(ProxyTest, AProxyThatNeverAnswersEndsTheRequestAtTheConnectTimeOut)
{
  test::ScriptedSocksProxy proxy(test::ScriptedSocksProxy::Version::Silent, 0);
  TSiteManager engine;
  engine.InitSSL();
  // The first argument is the connect limit the test name refers to, 300 ms, far below the second.
  engine.SetTimeouts(300, 60000);
  engine.SetHost("http://127.0.0.1:9/");
  engine.SetProxyServer("socks5://127.0.0.1");
  engine.SetProxyPort(proxy.Port());
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(engine.MakeDir("a/"));
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - started)
                      .count();
  EXPECT_EQ(engine.LastError().rfind("1: Error! (CURLE_OPERATION_TIMEDOUT = ", 0), 0u)
      << engine.LastError();
  // It waited for the limit (libcurl's own clock may read a little less than this one) and ended.
  EXPECT_GE(ms, 250);
  // Ten seconds stays far under the 60000 given as the second limit, so reaching it would mean the
  // connect limit did not apply.
  EXPECT_LT(ms, 10000);
}

// Each test gets fresh test certificates and a TLS-serving scripted server built from their
// certificate and key; the engine uses TLS and logs in as admin but gets no CA file here, so trust
// is added per test.
class TlsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_EQ(certificates_.Error(), "");
    server_ =
        std::make_unique<ScriptedHttpServer>(certificates_.CertFile(), certificates_.KeyFile());
    engine_.SetUseSSL(true);
    engine_.InitSSL();
    engine_.SetHost("127.0.0.1:" + std::to_string(server_->Port()));
    engine_.SetUserName("admin");
    engine_.SetPassword("admin");
  }

  test::TestCertificates certificates_;
  std::unique_ptr<ScriptedHttpServer> server_;
  TSiteManager engine_;
};

TEST_F(TlsTest, UseSslSpeaksHttpsWithAServerItsAuthoritySigned)
{
  ASSERT_TRUE(engine_.SSLAvailable());
  engine_.SetCaFile(certificates_.CaFile());
  // The first scripted answer gives the login its session cookie; the second serves the content.
  server_->Script(ScriptedHttpServer::Response(101, "", "Set-Cookie: JSESSIONID=tls1; Path=/\r\n"));
  server_->Script(ScriptedHttpServer::Response(0, "<p>salattu</p>"));
  ASSERT_TRUE(engine_.Login()) << engine_.LastError();
  EXPECT_EQ(engine_.Host(), "https://127.0.0.1:" + std::to_string(server_->Port()) + "/");

  std::string text;
  ASSERT_TRUE(engine_.GetContent(3, 1, text, "fi")) << engine_.LastError();
  EXPECT_EQ(text, "<p>salattu</p>");
  const auto requests = server_->Requests();
  ASSERT_EQ(requests.size(), 2u);
  // The login posts name, password and manager version as a form body, and the content request
  // must send back the cookie from the login answer.
  EXPECT_EQ(ScriptedHttpServer::Body(requests[0]),
            "username=admin&password=admin&managerversion=1.00");
  EXPECT_EQ(ScriptedHttpServer::Header(requests[1], "Cookie"), "JSESSIONID=tls1;");
}

TEST_F(TlsTest, AServerCertificateNobodyTrustsIsRefused)
{
  server_->Script(ScriptedHttpServer::Response(101, "", "Set-Cookie: JSESSIONID=x\r\n"));
  EXPECT_FALSE(engine_.Login());
  // Without SetCaFile the certificate check fails before any HTTP request, so the server records
  // none and the error mentions the certificate.
  EXPECT_EQ(engine_.LastError().rfind("1: Error! (", 0), 0u) << engine_.LastError();
  EXPECT_NE(engine_.LastError().find("certificate"), std::string::npos) << engine_.LastError();
  EXPECT_TRUE(server_->Requests().empty());
}

} // namespace
} // namespace orvex
