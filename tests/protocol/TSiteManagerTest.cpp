/*
 * Drives TSiteManager against a ScriptedHttpServer on loopback. Each test queues exact raw answers
 * and then inspects the raw requests the engine sent. The fixture points an engine at the server
 * with a fixed user and password and turns on SSL setup. LogIn queues a 101 answer with a session
 * cookie and logs in. Injected clock and sleeper hooks stand in for real time in the renewal and
 * throttle tests, while the stall tests measure real elapsed time.
 */
#include "protocol/TSiteManager.h"
#include "ScriptedHttpServer.h"
#include "protocol/TMIME.h"
#include "protocol/TSiteResultSet.h"
#include "support/FileBytes.h"
#include "support/SilentListener.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvex {
namespace {

using test::ScriptedHttpServer;

// A 101 answer with a JSESSIONID cookie is what these tests treat as a successful login.
const std::string LoginAnswer = ScriptedHttpServer::Response(
    101, "Tervetuloa", "Set-Cookie: JSESSIONID=abc123; Path=/manager\r\n");

// Builds the body the engine should post for these text parts with TMIME itself, so comparisons
// cover field order and values without restating the multipart layout.
std::string MultipartBody(const std::vector<std::pair<std::string, std::string>>& parts)
{
  TMIME mime;
  for (const auto& [name, value] : parts)
    mime.AddTextPart(name, value);
  mime.BuildBody();
  return mime.BodyStream().ReadAll();
}

class TSiteManagerTest : public ::testing::Test
{
protected:
  TSiteManagerTest()
  {
    // BaseUrl already ends in a slash, so this host needs no normalising.
    engine_.SetHost(server_.BaseUrl());
    engine_.SetUserName("editor");
    engine_.SetPassword("editor");
    engine_.InitSSL();
  }

  std::vector<std::string> Requests() const { return server_.Requests(); }
  std::string LastRequest() const
  {
    const auto all = server_.Requests();
    return all.empty() ? std::string() : all.back();
  }
  void LogIn()
  {
    // Queued before Login because the server answers connections strictly in queue order.
    server_.Script(LoginAnswer);
    ASSERT_TRUE(engine_.Login()) << engine_.LastError();
  }

  ScriptedHttpServer server_;
  TSiteManager engine_;
};

TEST_F(TSiteManagerTest, AnswersWithoutAUsableReturnCodeFailAsTabled)
{
  struct Case
  {
    const char* what;
    std::string response;
    std::string lastError;
  };
  // Every case ends in return code 1. A missing or empty header gives the generic text, a
  // non-number quotes the raw value, and a 500 status gives the status line.
  const std::vector<Case> cases = {
      {"no Site-return-code", ScriptedHttpServer::Response(-1, "body"), "1: Unknown error!"},
      {"empty Site-return-code", ScriptedHttpServer::Response(-1, "", "Site-return-code: \r\n"),
       "1: Unknown error!"},
      {"a code that is not a number",
       ScriptedHttpServer::Response(-1, "", "Site-return-code: 4x\r\n"),
       "1: Error! (ConversionError = '4x' is not a valid return code)"},
      {"an error status",
       "HTTP/1.1 500 Internal Server Error\r\nSite-return-code: 0\r\nContent-Length: 0\r\n\r\n",
       "1: (EIdHTTPProtocolException) Cannot connect to the server! \r\n"
       "HTTP/1.1 500 Internal Server Error"},
  };
  for (const Case& c : cases) {
    server_.Script(c.response);
    EXPECT_FALSE(engine_.GetText(engine_.RequestUrl("file", "list"))) << c.what;
    EXPECT_EQ(engine_.LastError(), c.lastError) << c.what;
    EXPECT_EQ(engine_.ReturnCode(), 1) << c.what;
  }
}

TEST_F(TSiteManagerTest, ARefusalCarriesTheBodyAndKeepsTheEarlierResponseText)
{
  // The first answer succeeds and its body becomes ResponseText. The second is a refusal whose
  // body goes only into LastError.
  server_.Script(ScriptedHttpServer::Response(0, "earlier"));
  // The header name is matched without regard to case and the value is trimmed.
  server_.Script("HTTP/1.1 200 OK\r\nX-First: 1\r\nsite-RETURN-code:  7 \r\nContent-Length: "
                 "3\r\nConnection: close\r\n\r\nabc");
  ASSERT_TRUE(engine_.GetText(engine_.RequestUrl("file", "list")));
  EXPECT_EQ(engine_.ResponseText(), "earlier");

  EXPECT_FALSE(engine_.GetText(engine_.RequestUrl("file", "list")));
  // Code 7 is read from the padded, mixed-case header, and the error text is the code, a colon and
  // the body.
  EXPECT_EQ(engine_.LastError(), "7: abc");
  EXPECT_EQ(engine_.ResponseText(), "earlier");
  const std::vector<std::string> headers = {"X-First: 1", "site-RETURN-code:  7 ",
                                            "Content-Length: 3", "Connection: close"};
  // The refused answer's raw header lines are listed without the status line and without trimming.
  EXPECT_EQ(engine_.ResponseHeaders(), headers);
}

TEST_F(TSiteManagerTest, ANetworkFailureIsAnErrorValue)
{
  // Creating and destroying a server yields a port that nothing listens on any more.
  int closedPort = 0;
  {
    ScriptedHttpServer gone;
    closedPort = gone.Port();
  }
  engine_.SetHost("http://127.0.0.1:" + std::to_string(closedPort) + "/");
  EXPECT_FALSE(engine_.GetText(engine_.RequestUrl("file", "list")));
  EXPECT_EQ(engine_.ReturnCode(), 1);
  // Only the start of the text is fixed: the libcurl error name after code 1.
  EXPECT_EQ(engine_.LastError().rfind("1: Error! (CURLE_COULDNT_CONNECT = ", 0), 0u)
      << engine_.LastError();
  EXPECT_FALSE(engine_.RequestBusy());
}

TEST_F(TSiteManagerTest, ARequestStartedDuringAnotherFailsAtOnce)
{
  // One thread cannot wait for itself: a request started from inside a running one (through the
  // wait hook's event processing, or from a sink) fails at once and leaves the running one whole.
  int count = 0;
  std::vector<std::string> nested;
  int sleeps = 0;
  // The sleeper counts pauses, and the test expects none; more than three throw, so a runaway wait
  // ends.
  engine_.SetSleeper([&sleeps](std::uint32_t) {
    if (++sleeps > 3) throw std::runtime_error("still waiting");
  });
  server_.HoldAnswers(true);
  // On its first call while nested is empty, the hook tries a GET and a login from inside the
  // running exchange. Both must fail at once, and then the hold is released so the running request
  // can finish.
  engine_.OnWait = [&](std::uint32_t, const std::string&) {
    if (nested.empty()) {
      EXPECT_TRUE(engine_.RequestBusy());
      EXPECT_FALSE(engine_.GetText(engine_.RequestUrl("file", "list")));
      nested.push_back(engine_.LastError());
      EXPECT_FALSE(engine_.Login());
      nested.push_back(engine_.LastError());
      server_.HoldAnswers(false);
    }
    return false;
  };
  // The hook first fires during this login; nested is cleared afterwards so that only the update's
  // nested attempts are checked.
  LogIn();
  server_.HoldAnswers(true);
  nested.clear();
  // The running post is answered 100: the renewal and the repeat keep the post's own type.
  server_.Script(ScriptedHttpServer::Response(100, ""));
  server_.Script(LoginAnswer);
  server_.Script(ScriptedHttpServer::Response(0, "4"));
  ASSERT_TRUE(engine_.ExecuteUpdate("DELETE FROM t", count)) << engine_.LastError();
  EXPECT_EQ(count, 4);
  // The two nested failures do not touch the running call's own result.
  EXPECT_EQ(engine_.LastError(), "0: ");
  const std::string busy = "1: Toinen palvelinkutsu on kesken.";
  EXPECT_EQ(nested, (std::vector<std::string>{busy, busy}));
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 4u);
  // The fourth request, the repeat, goes out as multipart again rather than with the login's form
  // encoding.
  EXPECT_EQ(ScriptedHttpServer::Header(requests[3], "Content-Type"),
            "multipart/form-data; boundary=Oyvpyc_OSAM_Lkyqxwv_Jjjulpow");

  engine_.OnWait = nullptr;
  const std::string url = engine_.RequestUrl("file", "list");
  std::string fromSink;
  // The sink receives body data while the exchange is still running, so a SendRequest inside it
  // meets a busy engine.
  const std::function<void(std::string_view)> sink = [&](std::string_view) {
    EXPECT_FALSE(engine_.SendRequest(url, false, {}, nullptr));
    fromSink = engine_.LastError();
  };
  server_.Script(ScriptedHttpServer::Response(0, "x"));
  EXPECT_TRUE(engine_.SendRequest(url, false, sink, nullptr)) << engine_.LastError();
  EXPECT_EQ(fromSink, busy);
  EXPECT_EQ(engine_.LastError(), "0: ");
  EXPECT_EQ(sleeps, 0);
  EXPECT_FALSE(engine_.RequestBusy());
  // Only the outer call reached the server; the nested one sent nothing.
  EXPECT_EQ(Requests().size(), 5u);
}

TEST_F(TSiteManagerTest, AnExchangeWithoutMovingBytesFailsAfterTheStallLimit)
{
  // Each failing case must take at least the 400 ms second value and well under the 15000 ms first
  // one.
  engine_.SetTimeouts(15000, 400);
  const auto timedOut = [](const TSiteManager& e) {
    return e.LastError().rfind("1: Error! (CURLE_OPERATION_TIMEDOUT = ", 0) == 0;
  };
  struct Case
  {
    const char* what;
    std::function<void()> script;
    bool ok;
  };
  const std::string answer = ScriptedHttpServer::Response(0, std::string(4000, 'a'));
  // The trickled answer has 8 pieces with 7 pauses of 80 ms, about 560 ms in all. That is longer
  // than 400 ms, yet no single gap reaches it.
  const std::vector<Case> cases = {
      {"no answer at all", [&] { server_.ScriptStalled(""); }, false},
      {"the answer stops halfway", [&] { server_.ScriptStalled(answer.substr(0, 2000)); }, false},
      // Bytes keep moving: an exchange longer than the limit is no stall.
      {"a slow answer", [&] { server_.ScriptTrickled(answer, 8, 80); }, true},
  };
  for (const Case& c : cases) {
    c.script();
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(engine_.GetText(engine_.RequestUrl("file", "list")), c.ok)
        << c.what << ": " << engine_.LastError();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - started)
                        .count();
    if (c.ok) {
      EXPECT_EQ(engine_.ResponseText(), std::string(4000, 'a')) << c.what;
      // Taking at least 400 ms and still succeeding shows that overall duration alone does not
      // fail an exchange.
      EXPECT_GE(ms, 400) << c.what;
    } else {
      EXPECT_TRUE(timedOut(engine_)) << c.what << ": " << engine_.LastError();
      EXPECT_GE(ms, 400) << c.what;
      // Ending under 10 s shows the 400 ms limit ended the exchange, not the 15000 ms one.
      EXPECT_LT(ms, 10000) << c.what;
    }
  }

  // A server that has stopped: the connection is made, the request is never read.
  test::SilentListener stopped;
  engine_.SetHost(stopped.BaseUrl());
  int count = 0;
  // A POST to a listener that never reads must time out the same way as a GET.
  EXPECT_FALSE(engine_.ExecuteUpdate("DELETE FROM t", count));
  EXPECT_TRUE(timedOut(engine_)) << engine_.LastError();
  EXPECT_FALSE(engine_.RequestBusy());
}

TEST_F(TSiteManagerTest, TheWaitHookSeesTheRequestAndCanCancelIt)
{
  test::SilentListener stopped;
  engine_.SetHost(stopped.BaseUrl());
  std::vector<std::uint32_t> elapsed;
  std::vector<std::string> descriptions;
  int ended = 0;
  // The hook receives elapsed milliseconds and a description, and returning true cancels. Here it
  // cancels once 150 ms have passed.
  engine_.OnWait = [&](std::uint32_t ms, const std::string& what) {
    elapsed.push_back(ms);
    descriptions.push_back(what);
    EXPECT_EQ(ended, 0);
    return ms >= 150;
  };
  engine_.OnWaitEnd = [&ended] { ++ended; };
  std::unique_ptr<TSiteResultSet> result;
  EXPECT_FALSE(engine_.Select("SELECT 1", result));
  EXPECT_EQ(engine_.LastError(), "1: Palvelinkutsu keskeytettiin.");
  EXPECT_EQ(ended, 1);
  // Called often, not only when libcurl reports progress (about once a second when idle).
  EXPECT_GE(elapsed.size(), 3u);
  // Elapsed values passed to the hook never go backwards.
  EXPECT_TRUE(std::is_sorted(elapsed.begin(), elapsed.end()));
  EXPECT_EQ(descriptions.front(), "Haetaan tietoja");
  EXPECT_FALSE(engine_.RequestBusy());

  // A cancelled renewal ends the operation: the request it was renewing for is not sent.
  std::uint32_t now = 1000;
  // With the fake clock, 16 minutes after login is past the 15 minutes that make the next call log
  // in first.
  engine_.SetClock([&now] { return now; });
  engine_.SetHost(server_.BaseUrl());
  engine_.OnWait = nullptr;
  LogIn();
  now += 16 * 60 * 1000;
  // The renewal login is held, so the hook runs during it and cancels it.
  server_.HoldAnswers(true);
  descriptions.clear();
  engine_.OnWait = [&](std::uint32_t, const std::string& what) {
    descriptions.push_back(what);
    return true;
  };
  EXPECT_FALSE(engine_.MakeDir("a/"));
  server_.HoldAnswers(false);
  EXPECT_EQ(engine_.LastError(), "1: Palvelinkutsu keskeytettiin.");
  // The hook saw only the renewal's description, never one for the mkdir itself.
  EXPECT_EQ(descriptions, std::vector<std::string>{"Kirjaudutaan sis\xe4\xe4n"});
  const auto requests = Requests();
  // Only the first login and the cancelled renewal reached the server; the mkdir GET was never
  // sent.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(ScriptedHttpServer::FirstLine(requests[1]),
            "POST /manager?module=login&action=login HTTP/1.1");
}

TEST_F(TSiteManagerTest, AnythingThrownInsideAnExchangeFailsItAsAValue)
{
  const std::string url = engine_.RequestUrl("file", "list");
  struct Case
  {
    const char* what;
    std::function<void(std::string_view)> sink;
    std::function<bool(std::uint32_t, const std::string&)> onWait;
    std::string lastError;
  };
  const std::vector<Case> cases = {
      {"a standard error in the sink",
       [](std::string_view) { throw std::runtime_error("levy t\xe4ynn\xe4"); }, nullptr,
       "1: Error! (StreamError = levy t\xe4ynn\xe4)"},
      {"anything else in the sink", [](std::string_view) { throw 42; }, nullptr,
       "1: Error! (StreamError = unknown exception)"},
      {"an error in the wait hook", nullptr,
       [](std::uint32_t, const std::string&) -> bool { throw std::runtime_error("ikkuna"); },
       "1: Error! (WaitError = ikkuna)"},
  };
  for (const Case& c : cases) {
    // The held answer keeps the exchange running until the wait hook has been called.
    server_.HoldAnswers(static_cast<bool>(c.onWait));
    server_.Script(ScriptedHttpServer::Response(0, "x"));
    engine_.OnWait = c.onWait;
    // Each thrown value is caught inside the exchange and becomes code 1 with a tagged text. A
    // throw of a non-standard type gets "unknown exception".
    EXPECT_FALSE(engine_.SendRequest(url, false, c.sink, nullptr)) << c.what;
    server_.HoldAnswers(false);
    EXPECT_EQ(engine_.LastError(), c.lastError) << c.what;
    EXPECT_FALSE(engine_.RequestBusy()) << c.what;
  }
}

TEST_F(TSiteManagerTest, ABodyIsBoundedInMemoryButNotOnItsWayToAFile)
{
  // Exactly 1000 bytes is allowed; 1001 is over the limit.
  engine_.SetMaxBodyBytes(1000);
  const std::string tooLarge =
      "1: Error! (ResponseTooLarge = The answer is larger than 1000 bytes)";
  server_.Script(ScriptedHttpServer::Response(0, std::string(1000, 'a')));
  EXPECT_TRUE(engine_.GetText(engine_.RequestUrl("file", "list"))) << engine_.LastError();
  EXPECT_EQ(engine_.ResponseText().size(), 1000u);
  server_.Script(ScriptedHttpServer::Response(0, std::string(1001, 'b')));
  EXPECT_FALSE(engine_.GetText(engine_.RequestUrl("file", "list")));
  EXPECT_EQ(engine_.LastError(), tooLarge);
  // A rejected body leaves the previous ResponseText in place.
  EXPECT_EQ(engine_.ResponseText(), std::string(1000, 'a'));
  // A refusal's body becomes the error text, in memory.
  int count = 0;
  server_.Script(ScriptedHttpServer::Response(1, std::string(1001, 'c')));
  EXPECT_FALSE(engine_.ExecuteUpdate("DELETE FROM t", count));
  // The limit covers a refusal's body too, since that body is kept in memory as error text.
  EXPECT_EQ(engine_.LastError(), tooLarge);

  const std::string local =
      (std::filesystem::temp_directory_path() / ("orvex-big-" + std::to_string(server_.Port())))
          .string();
  server_.Script(ScriptedHttpServer::Response(0, std::string(5000, 'd')));
  // A download body is written to the file, so 5000 bytes pass the 1000-byte limit.
  EXPECT_TRUE(engine_.DownloadFile(local, "iso.bin", "/")) << engine_.LastError();
  EXPECT_EQ(test::FileBytes(local), std::string(5000, 'd'));
  server_.Script(ScriptedHttpServer::Response(2, std::string(5000, 'e')));
  EXPECT_FALSE(engine_.DownloadFile(local, "iso.bin", "/"));
  EXPECT_EQ(engine_.LastError(), tooLarge);
  // A refused download still holds its body in memory, so it fails on the limit and leaves the
  // file as it was.
  EXPECT_EQ(test::FileBytes(local), std::string(5000, 'd'));
  std::filesystem::remove(local);
}

TEST_F(TSiteManagerTest, TheSessionCookieStaysWithItsHostAndNeverGoesWithALogin)
{
  LogIn();
  // A second login must not send the session cookie the first one received.
  LogIn();
  ScriptedHttpServer other;
  engine_.SetHost(other.BaseUrl());
  // Changing the host clears the session id.
  EXPECT_EQ(engine_.SessionId(), "");
  other.Script(ScriptedHttpServer::Response(0, ""));
  ASSERT_TRUE(engine_.MakeDir("a/")) << engine_.LastError();
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 2u);
  // The second login carried no cookie.
  EXPECT_FALSE(ScriptedHttpServer::HasHeader(requests[1], "Cookie"));
  ASSERT_EQ(other.Requests().size(), 1u);
  // The new host received no cookie either.
  EXPECT_FALSE(ScriptedHttpServer::HasHeader(other.Requests()[0], "Cookie"));
}

TEST_F(TSiteManagerTest, LoginTakesTheSessionFromAnySetCookieLineOfA101Answer)
{
  struct Case
  {
    const char* what;
    std::string response;
    bool ok;
    std::string sessionId;
  };
  // Any Set-Cookie line is searched, the cookie name is matched in any case, and spaces around "="
  // are trimmed. A missing cookie or an empty value fails the login, and so does any code other
  // than 101, even with a cookie.
  const std::vector<Case> cases = {
      {"first cookie", LoginAnswer, true, "abc123"},
      {"only in the second cookie, name in any case",
       ScriptedHttpServer::Response(
           101, "", "Set-Cookie: lang=fi; Path=/\r\nset-cookie: Path=/; jsessionid = s2 \r\n"),
       true, "s2"},
      {"no cookie", ScriptedHttpServer::Response(101, ""), false, ""},
      {"empty session value",
       ScriptedHttpServer::Response(101, "", "Set-Cookie: JSESSIONID=; Path=/\r\n"), false, ""},
      {"refused with a cookie",
       ScriptedHttpServer::Response(3, "Väärä salasana", "Set-Cookie: JSESSIONID=zzz\r\n"), false,
       ""},
  };
  for (const Case& c : cases) {
    TSiteManager engine;
    engine.SetHost(server_.BaseUrl());
    engine.SetUserName("editor");
    engine.SetPassword("editor");
    engine.InitSSL();
    // Each case uses a fresh engine, so OnLogin must fire exactly once per attempt, whether or not
    // it succeeds.
    int logins = 0;
    engine.OnLogin = [&logins] { ++logins; };
    server_.Script(c.response);
    EXPECT_EQ(engine.Login(), c.ok) << c.what;
    EXPECT_EQ(engine.Connected(), c.ok) << c.what;
    EXPECT_EQ(engine.SessionActive(), c.ok) << c.what;
    EXPECT_EQ(engine.SessionId(), c.sessionId) << c.what;
    EXPECT_EQ(logins, 1) << c.what;
  }
  // The body of any answer but 0 and 100 is the error text, a refused login's reason included.
  EXPECT_EQ(Requests().size(), cases.size());
}

TEST_F(TSiteManagerTest, LoginPostsTheFormFieldsInOrderFormEncoded)
{
  struct Case
  {
    std::string managerVersion, clientName, clientVersion, body;
  };
  // The password's & and = become %26 and %3D, and spaces become %20. An empty manager version is
  // left out. The client name and version appear only in the first case, where all three values
  // are set.
  const std::vector<Case> cases = {
      {"1.00", "Orvex Manager", "3.12.1.4",
       "username=editor&password=pass%26word%3D1&managerversion=1.00"
       "&clientname=Orvex%20Manager&clientversion=3.12.1.4"},
      {"", "Orvex Manager", "", "username=editor&password=pass%26word%3D1"},
      {"2", "", "3.12.1.4", "username=editor&password=pass%26word%3D1&managerversion=2"},
  };
  for (const Case& c : cases) {
    TSiteManager engine;
    // A host without a scheme or trailing slash and an empty servlet name must come out as the
    // values checked below.
    engine.SetHost("127.0.0.1:" + std::to_string(server_.Port()));
    engine.SetServletName("");
    engine.SetUserName("editor");
    engine.SetPassword("pass&word=1");
    engine.SetManagerVersion(c.managerVersion);
    engine.SetClientName(c.clientName);
    engine.SetClientVersion(c.clientVersion);
    engine.InitSSL();
    // Login posts form encoding whatever content type has been set, and the setting stays as it
    // was.
    engine.SetContentType("text/plain");
    server_.Script(LoginAnswer);
    ASSERT_TRUE(engine.Login()) << engine.LastError();

    const std::string request = LastRequest();
    EXPECT_EQ(ScriptedHttpServer::FirstLine(request),
              "POST /manager?module=login&action=login HTTP/1.1");
    EXPECT_EQ(ScriptedHttpServer::Header(request, "Content-Type"),
              "application/x-www-form-urlencoded");
    EXPECT_EQ(ScriptedHttpServer::Body(request), c.body);
    EXPECT_EQ(ScriptedHttpServer::Header(request, "Content-Length"), std::to_string(c.body.size()));
    EXPECT_EQ(engine.Host(), server_.BaseUrl());
    EXPECT_EQ(engine.ServletName(), "manager");
    EXPECT_EQ(engine.ContentType(), "text/plain");
    // 101 is neither 0 nor 100: its body is the error text.
    EXPECT_EQ(engine.LastError(), "101: Tervetuloa");
  }
}

TEST_F(TSiteManagerTest, LoginWithoutHostUserOrPasswordSendsNothing)
{
  // Each blank field on its own must stop Login before any request is sent and before OnLogin
  // fires.
  const std::vector<std::function<void(TSiteManager&)>> blanks = {
      [](TSiteManager& e) { e.SetHost(""); }, [](TSiteManager& e) { e.SetUserName(""); },
      [](TSiteManager& e) { e.SetPassword(""); }};
  for (const auto& blank : blanks) {
    bool fired = false;
    engine_.OnLogin = [&fired] { fired = true; };
    blank(engine_);
    EXPECT_FALSE(engine_.Login());
    EXPECT_FALSE(fired);
    engine_.SetHost(server_.BaseUrl());
    engine_.SetUserName("editor");
    engine_.SetPassword("editor");
  }
  EXPECT_TRUE(Requests().empty());
}

TEST_F(TSiteManagerTest, HostIsNormalisedWithACaseInsensitiveSchemeTest)
{
  // The scripted server acts as the proxy, so no name is ever looked up.
  engine_.SetProxyServer("127.0.0.1");
  engine_.SetProxyPort(server_.Port());
  struct Case
  {
    std::string host, normalised, target; // target: the address the request asks for
  };
  const std::vector<Case> cases = {
      {"www.example.fi", "http://www.example.fi/", "http://www.example.fi/"},
      {"www.example.fi/sivusto", "http://www.example.fi/sivusto/",
       "http://www.example.fi/sivusto/"},
      {"HTTP://WWW.EXAMPLE.FI", "HTTP://WWW.EXAMPLE.FI/", "http://WWW.EXAMPLE.FI/"},
      {"Http://www.example.fi/", "Http://www.example.fi/", "http://www.example.fi/"},
      {"httpd.example.fi", "http://httpd.example.fi/", "http://httpd.example.fi/"},
  };
  for (const Case& c : cases) {
    engine_.SetHost(c.host);
    server_.Script(LoginAnswer);
    EXPECT_TRUE(engine_.Login()) << c.host << ": " << engine_.LastError();
    EXPECT_EQ(engine_.Host(), c.normalised);
    EXPECT_EQ(ScriptedHttpServer::FirstLine(LastRequest()),
              "POST " + c.target + "manager?module=login&action=login HTTP/1.1");
  }
}

TEST_F(TSiteManagerTest, TheSessionCookieGoesWithEveryLaterRequest)
{
  // No Cookie header is sent before any login.
  server_.Script(ScriptedHttpServer::Response(0, ""));
  ASSERT_TRUE(engine_.GetText(engine_.RequestUrl("file", "list")));
  EXPECT_FALSE(ScriptedHttpServer::HasHeader(LastRequest(), "Cookie"));

  LogIn();
  ASSERT_TRUE(engine_.MakeDir("uusi/"));
  int count = -1;
  ASSERT_TRUE(engine_.ExecuteUpdate("DELETE FROM x", count));
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 4u);
  for (std::size_t i = 2; i < 4; ++i)
    EXPECT_EQ(ScriptedHttpServer::Header(requests[i], "Cookie"), "JSESSIONID=abc123;");
}

TEST_F(TSiteManagerTest, APostAnsweredWith100LogsInAndRepeatsOnce)
{
  LogIn();
  // Answers in order: 100 for the update, a renewal login with a new cookie, then 3 for the
  // repeat.
  server_.Script(ScriptedHttpServer::Response(100, ""));
  server_.Script(ScriptedHttpServer::Response(101, "", "Set-Cookie: JSESSIONID=fresh\r\n"));
  server_.Script(ScriptedHttpServer::Response(0, "3"));
  int count = 0;
  ASSERT_TRUE(engine_.ExecuteUpdate("UPDATE nodes SET no_name='x'", count)) << engine_.LastError();
  EXPECT_EQ(count, 3);

  auto requests = Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(ScriptedHttpServer::FirstLine(requests[2]),
            "POST /manager?module=login&action=login HTTP/1.1");
  // The repeat is the same request with the new session and the multipart type back in place.
  EXPECT_EQ(ScriptedHttpServer::FirstLine(requests[3]), ScriptedHttpServer::FirstLine(requests[1]));
  EXPECT_EQ(ScriptedHttpServer::Body(requests[3]), ScriptedHttpServer::Body(requests[1]));
  EXPECT_EQ(ScriptedHttpServer::Body(requests[3]),
            MultipartBody({{"query", "UPDATE nodes SET no_name='x'"}}));
  EXPECT_EQ(ScriptedHttpServer::Header(requests[3], "Content-Type"),
            "multipart/form-data; boundary=Oyvpyc_OSAM_Lkyqxwv_Jjjulpow");
  EXPECT_EQ(ScriptedHttpServer::Header(requests[3], "Cookie"), "JSESSIONID=fresh;");
  // The renewal's login goes without the old session.
  EXPECT_FALSE(ScriptedHttpServer::HasHeader(requests[2], "Cookie"));

  // A second 100 ends the call: no further renewal.
  server_.Script(ScriptedHttpServer::Response(100, ""));
  server_.Script(LoginAnswer);
  server_.Script(ScriptedHttpServer::Response(100, "ignored"));
  EXPECT_FALSE(engine_.ExecuteUpdate("UPDATE nodes SET no_name='y'", count));
  // The second 100 is reported as code 100 with empty text. Seven requests: the four above, then
  // the update, the login and the repeat.
  EXPECT_EQ(engine_.LastError(), "100: ");
  EXPECT_EQ(Requests().size(), 7u);
}

TEST_F(TSiteManagerTest, AGetRenewsTheSessionOnlyWhileItIsActive)
{
  // Without a login there is no active session, so a 100 is simply a failure and no renewal
  // follows.
  server_.Script(ScriptedHttpServer::Response(100, ""));
  EXPECT_FALSE(engine_.MakeDir("a/"));
  EXPECT_EQ(engine_.LastError(), "100: ");
  EXPECT_EQ(Requests().size(), 1u);

  LogIn();
  server_.Script(ScriptedHttpServer::Response(100, "old page"));
  server_.Script(LoginAnswer);
  server_.Script(ScriptedHttpServer::Response(0, "<p>sisältö</p>"));
  std::string text;
  ASSERT_TRUE(engine_.GetContent(1, 0, text, "fi")) << engine_.LastError();
  EXPECT_EQ(text, "<p>sisältö</p>");
  // The login, the 100 for the GET, the renewal login and the repeated GET make five requests.
  EXPECT_EQ(Requests().size(), 5u);

  // A new host ends the session's renewal until the next login.
  engine_.SetHost(server_.BaseUrl() + "toinen/");
  EXPECT_FALSE(engine_.SessionActive());
}

TEST_F(TSiteManagerTest, AnIdleSessionIsRenewedBeforeTheNextRequest)
{
  std::uint32_t now = 1000;
  engine_.SetClock([&now] { return now; });
  LogIn();

  // 14 idle minutes send the request straight away. The next gap of 15 minutes and 1 ms, counted
  // from that request rather than from the login, puts a login first.
  now += 14 * 60 * 1000;
  server_.Script(ScriptedHttpServer::Response(0, ""));
  ASSERT_TRUE(engine_.MakeDir("a/"));
  EXPECT_EQ(Requests().size(), 2u);

  now += 15 * 60 * 1000 + 1;
  server_.Script(LoginAnswer);
  server_.Script(ScriptedHttpServer::Response(0, ""));
  ASSERT_TRUE(engine_.MakeDir("b/"));
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(ScriptedHttpServer::FirstLine(requests[2]),
            "POST /manager?module=login&action=login HTTP/1.1");
}

TEST_F(TSiteManagerTest, TheThrottlePausesOnceWhenMoreThan25RequestsFallInFiveSeconds)
{
  std::uint32_t now = 50000;
  std::vector<std::uint32_t> sleeps;
  engine_.SetClock([&now] { return now; });
  // The sleeper records each requested pause instead of sleeping.
  engine_.SetSleeper([&sleeps](std::uint32_t ms) { sleeps.push_back(ms); });
  const auto request = [this] { engine_.GetText(engine_.RequestUrl("file", "list")); };

  // 25 requests, the last one carrying the window past 5 s: no pause, the window starts again.
  for (int i = 0; i < 25; ++i) {
    // The first 24 requests come 100 ms apart and the 25th 3 s later, 5.3 s after the first.
    now += i == 24 ? 3000 : 100;
    request();
  }
  EXPECT_TRUE(sleeps.empty());

  // 25 requests inside 5 s do not pause; the 26th, carrying the window past 5 s, does.
  for (int i = 0; i < 25; ++i) {
    now += 150;
    request();
  }
  EXPECT_TRUE(sleeps.empty());
  // The 25 requests above span 3.6 s. This 26th comes 2 s later, 5.6 s after the first of them,
  // and it pauses 1000 ms.
  now += 2000;
  request();
  EXPECT_EQ(sleeps, std::vector<std::uint32_t>{1000});

  // The pause started a new window.
  now += 5001;
  request();
  EXPECT_EQ(sleeps, std::vector<std::uint32_t>{1000});
}

TEST_F(TSiteManagerTest, EveryOperationFormsItsAddressWithEncodedQueryValues)
{
  struct Case
  {
    const char* firstLine;
    std::function<bool(TSiteManager&)> call;
    std::vector<std::pair<std::string, std::string>> parts = {}; // POST only
    std::string answer = "ok";
  };
  std::vector<std::string> list;
  std::string out;
  int count = 0;
  std::unique_ptr<TSiteResultSet> result;
  const std::string document = "<r><structure><field id=\"0\" name=\"A\"/></structure><data/></r>";
  const std::string local =
      (std::filesystem::temp_directory_path() / ("orvex-op-" + std::to_string(server_.Port())))
          .string();
  // Query values are percent-encoded: space as %20, & as %26, ? as %3F, # as %23, and the Latin-1
  // bytes as %C4 and %E4, while / is kept. POST cases list their expected multipart parts; GET
  // cases must carry the plain-text content type.
  const std::vector<Case> cases = {
      {"GET /manager?module=file&action=mkdir&path=my%20files/a%26b/ HTTP/1.1",
       [](TSiteManager& e) { return e.MakeDir("my files/a&b/"); }},
      {"GET /manager?module=file&action=rmdir&path=my%20files/a%26b/ HTTP/1.1",
       [](TSiteManager& e) { return e.RemoveDir("my files/a&b/"); }},
      {"GET /manager?module=file&action=delete&filename=a%20b%26c.txt&path=x%3Fy/ HTTP/1.1",
       [](TSiteManager& e) { return e.DeleteFile("a b&c.txt", "x?y/"); }},
      {"GET /manager?module=file&action=download&filename=%C4%E4.txt&path=x%23y/ HTTP/1.1",
       [&](TSiteManager& e) { return e.DownloadFile(local, "\xC4\xE4.txt", "x#y/"); }},
      {"GET /manager?module=file&action=list&path=WEB-INF/files/&recursive=true&files=true"
       "&dirs=true HTTP/1.1",
       [&](TSiteManager& e) { return e.ListFiles("WEB-INF/files/", true, &list); }},
      {"GET /manager?module=file&action=list&path=a%20b/&recursive=false&files=true&dirs=false "
       "HTTP/1.1",
       [&](TSiteManager& e) { return e.ListEntries("a b/", false, nullptr, false, true); }},
      {"GET /manager?module=file&action=list&path=/&recursive=true&files=false&dirs=true "
       "HTTP/1.1",
       [&](TSiteManager& e) { return e.ListAllFolders(&list); }},
      {"GET /manager?module=file&action=list&path=WEB-INF/files/&recursive=true&files=false"
       "&dirs=true HTTP/1.1",
       [&](TSiteManager& e) { return e.ListFileFolders(&list); }},
      {"GET /manager?module=file&action=list&path=WEB-INF/templates/&recursive=false"
       "&files=false&dirs=true HTTP/1.1",
       [&](TSiteManager& e) { return e.ListTemplates(&list); }},
      {"GET /manager?module=content&action=get&node=12&version=3&language=f%26i HTTP/1.1",
       [&](TSiteManager& e) { return e.GetContent(12, 3, out, "f&i"); }},
      {"POST /manager?module=content&action=update&node=-1&version=0&language=en HTTP/1.1",
       [](TSiteManager& e) { return e.UpdateContent(-1, 0, "<p>''</p>", "en"); },
       {{"data", "<p>''</p>"}}},
      {"POST /manager?module=table&action=executeupdate HTTP/1.1",
       [&](TSiteManager& e) { return e.ExecuteUpdate("DELETE FROM t", count); },
       {{"query", "DELETE FROM t"}},
       "1"},
      {"POST /manager?module=table&action=select HTTP/1.1",
       [&](TSiteManager& e) { return e.Select("SELECT 1", result); },
       {{"query", "SELECT 1"}},
       document},
      {"POST /manager?module=table&action=querytable HTTP/1.1",
       [&](TSiteManager& e) { return e.QueryTable("SELECT 2", "user", out); },
       {{"query", "SELECT 2"}, {"table", "user"}}},
      {"POST /manager?module=table&action=tablequerysql HTTP/1.1",
       [&](TSiteManager& e) { return e.TableQuerySql("SELECT 3", out); },
       {{"query", "SELECT 3"}}},
      {"POST /manager?module=table&action=tableinsert HTTP/1.1",
       [&](TSiteManager& e) { return e.TableInsert("<insert/>", "groups", out); },
       {{"query", "<insert/>"}, {"table", "groups"}}},
      {"POST /manager?module=table&action=tableupdate HTTP/1.1",
       [&](TSiteManager& e) { return e.TableUpdate("<update/>", "groups", out); },
       {{"query", "<update/>"}, {"table", "groups"}}},
      {"GET /manager?module=rights&action=get_group_rights&node=5 HTTP/1.1",
       [&](TSiteManager& e) { return e.GetGroupRights(5, result); },
       {},
       document},
  };
  for (const Case& c : cases) {
    // Every call gets code 0 with the case's body, so the result-set calls receive a parsable
    // document and ExecuteUpdate a count.
    server_.Script(ScriptedHttpServer::Response(0, c.answer));
    EXPECT_TRUE(c.call(engine_)) << c.firstLine << ": " << engine_.LastError();
    const std::string request = LastRequest();
    EXPECT_EQ(ScriptedHttpServer::FirstLine(request), c.firstLine);
    if (!c.parts.empty()) {
      EXPECT_EQ(ScriptedHttpServer::Body(request), MultipartBody(c.parts)) << c.firstLine;
      EXPECT_EQ(ScriptedHttpServer::Header(request, "Content-Type"),
                "multipart/form-data; boundary=Oyvpyc_OSAM_Lkyqxwv_Jjjulpow");
    } else {
      EXPECT_EQ(ScriptedHttpServer::Header(request, "Content-Type"),
                "text/html; charset=ISO-8859-15");
    }
  }
  std::filesystem::remove(local);
}

TEST_F(TSiteManagerTest, ResultsAreTakenFromTheAnswer)
{
  std::vector<std::string> list{"stale"};
  // Lines split on CR LF or LF and replace the stale entry. Template folder names lose their
  // trailing slash, while ListFiles keeps it.
  server_.Script(ScriptedHttpServer::Response(0, "fi/\r\nen/\r\n"));
  ASSERT_TRUE(engine_.ListTemplates(&list));
  EXPECT_EQ(list, (std::vector<std::string>{"fi", "en"}));

  server_.Script(ScriptedHttpServer::Response(0, "a b.txt\r\nkuvat/\nkuvat/c.gif"));
  ASSERT_TRUE(engine_.ListFiles("WEB-INF/files/", true, &list));
  EXPECT_EQ(list, (std::vector<std::string>{"a b.txt", "kuvat/", "kuvat/c.gif"}));

  std::string text = "stale";
  server_.Script(ScriptedHttpServer::Response(0, ""));
  ASSERT_TRUE(engine_.GetContent(1, 0, text, "fi"));
  EXPECT_EQ(text, "");

  struct Count
  {
    std::string answer;
    bool ok;
    int count;
    std::string lastError;
  };
  // A blank answer counts as 0, spaces and line endings around a number are trimmed, and negatives
  // are accepted. Trailing text fails with code 1 and leaves count at 99.
  for (const Count& c : std::vector<Count>{{" \r\n", true, 0, "0: "},
                                           {" 12\r\n", true, 12, "0: "},
                                           {"-1", true, -1, "0: "},
                                           {"12 rows", false, 99, "1: "}}) {
    int count = 99;
    server_.Script(ScriptedHttpServer::Response(0, c.answer));
    EXPECT_EQ(engine_.ExecuteUpdate("UPDATE t SET a=1", count), c.ok) << c.answer;
    EXPECT_EQ(count, c.count) << c.answer;
    EXPECT_EQ(engine_.LastError().substr(0, 3), c.lastError) << c.answer;
  }
}

TEST_F(TSiteManagerTest, ResultDocumentsAreCheckedAndAnEmptyAnswerFailsWithCodeZero)
{
  std::unique_ptr<TSiteResultSet> result;
  const std::string document = "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><r><structure>"
                               "<field id=\"0\" name=\"NO_ID\"/><field id=\"1\" name=\"no_name\"/>"
                               "</structure><data><row><f id=\"0\">12</f><f id=\"1\">Etusivu</f>"
                               "</row></data></r>";
  server_.Script(ScriptedHttpServer::Response(0, document));
  ASSERT_TRUE(engine_.Select("SELECT * FROM nodes WHERE no_id=12", result));
  ASSERT_NE(result, nullptr);
  ASSERT_TRUE(result->Next());
  EXPECT_EQ(result->FieldValue("no_name"), "Etusivu");

  struct Case
  {
    std::string answer;
    std::string lastErrorStart;
  };
  // A blank answer fails with code 0 and empty text, while a truncated or non-XML answer fails as
  // an invalid document. Either way the result pointer ends up null.
  for (const Case& c : std::vector<Case>{{" \r\n", "0: "},
                                         {"<r><structure>", "1: Invalid result document: "},
                                         {"Virhe", "1: Invalid result document: "}}) {
    server_.Script(ScriptedHttpServer::Response(0, c.answer));
    EXPECT_FALSE(engine_.Select("SELECT 1", result)) << c.answer;
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(engine_.LastError().rfind(c.lastErrorStart, 0), 0u) << engine_.LastError();
    if (c.lastErrorStart == "0: ") {
      EXPECT_EQ(engine_.LastError(), "0: ");
    }

    // A live result goes in first, so the reset to null is visible.
    result = TSiteResultSet::Parse(document);
    server_.Script(ScriptedHttpServer::Response(0, c.answer));
    EXPECT_FALSE(engine_.GetGroupRights(1, result)) << c.answer;
    EXPECT_EQ(result, nullptr);

    std::string out = "kept";
    server_.Script(ScriptedHttpServer::Response(0, c.answer));
    if (c.lastErrorStart == "0: ") {
      EXPECT_FALSE(engine_.QueryTable("SELECT 1", "t", out));
      EXPECT_EQ(out, "kept");
      EXPECT_EQ(engine_.LastError(), "0: ");
    } else {
      // QueryTable does not parse: any non-blank body is passed through, even one that Select
      // rejects.
      EXPECT_TRUE(engine_.QueryTable("SELECT 1", "t", out));
      EXPECT_EQ(out, c.answer);
    }
  }
}

class TSiteManagerFileTest : public TSiteManagerTest
{
protected:
  TSiteManagerFileTest()
  {
    folder_ =
        std::filesystem::temp_directory_path() / ("orvex-files-" + std::to_string(server_.Port()));
    std::filesystem::create_directories(folder_);
  }
  ~TSiteManagerFileTest() override { std::filesystem::remove_all(folder_); }
  std::string Write(const std::string& name, const std::string& bytes)
  {
    const auto path = folder_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  std::vector<std::string> Names() const
  {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      names.push_back(entry.path().filename().string());
    return names;
  }
  std::filesystem::path folder_;
};

TEST_F(TSiteManagerFileTest, UploadStreamsTheFileInOneHttp11PostWithoutExpect)
{
  // A missing local file fails before anything is sent.
  EXPECT_FALSE(engine_.UploadFile((folder_ / "missing.bin").string(), "a.bin", "WEB-INF/files/"));
  EXPECT_EQ(engine_.LastError(), "1: Cannot find the local source file!");
  EXPECT_TRUE(Requests().empty());

  // Large enough that a client would otherwise wait for "100 Continue".
  std::string bytes(1536 * 1024, 'x');
  // Every 997th byte is changed so the body is not one repeated value.
  for (std::size_t i = 0; i < bytes.size(); i += 997)
    bytes[i] = static_cast<char>(i);
  const std::string path = Write("iso kuva.bin", bytes);
  server_.Script(ScriptedHttpServer::Response(0, ""));
  ASSERT_TRUE(engine_.UploadFile(path, "iso kuva.bin", "WEB-INF/files/12/")) << engine_.LastError();

  const std::string request = LastRequest();
  EXPECT_EQ(ScriptedHttpServer::FirstLine(request),
            "POST /manager?module=file&action=upload HTTP/1.1");
  EXPECT_FALSE(ScriptedHttpServer::HasHeader(request, "Expect"));
  const std::string B = "--Oyvpyc_OSAM_Lkyqxwv_Jjjulpow";
  const std::string expected =
      B + "\r\nContent-Disposition: form-data; name=\"filename\"\r\n\r\niso kuva.bin\r\n" + B +
      "\r\nContent-Disposition: form-data; name=\"path\"\r\n\r\nWEB-INF/files/12/\r\n" + B +
      "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + path +
      "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + bytes + "\r\n" + B + "\r\n";
  // Content-Length covers the whole multipart body, the 1.5 MiB file included.
  EXPECT_EQ(ScriptedHttpServer::Header(request, "Content-Length"), std::to_string(expected.size()));
  EXPECT_TRUE(ScriptedHttpServer::Body(request) == expected);
}

TEST_F(TSiteManagerFileTest, ADownloadReplacesTheLocalFileOnlyOnSuccess)
{
  struct Case
  {
    const char* what;
    std::string response;
    bool ok;
    std::string content;
  };
  // Each failure must leave the old bytes and no extra file in the folder. The failures are a
  // refusal, a missing code, a 404, and a body closed before its Content-Length of 99.
  const std::vector<Case> cases = {
      {"refused", ScriptedHttpServer::Response(7, "Tiedostoa ei löydy"), false, "old"},
      {"no return code", ScriptedHttpServer::Response(-1, "partial"), false, "old"},
      {"error status", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnope", false, "old"},
      {"cut short", "HTTP/1.1 200 OK\r\nSite-return-code: 0\r\nContent-Length: 99\r\n\r\nab", false,
       "old"},
      {"success", ScriptedHttpServer::Response(0, std::string("new\0bytes", 9)), true,
       std::string("new\0bytes", 9)},
  };
  const std::string target = Write("sivu.html", "old");
  for (const Case& c : cases) {
    server_.Script(c.response);
    EXPECT_EQ(engine_.DownloadFile(target, "sivu.html", "WEB-INF/files/"), c.ok) << c.what;
    EXPECT_EQ(test::FileBytes(target), c.content) << c.what;
    // No temporary or partial file is left beside the target.
    EXPECT_EQ(Names(), std::vector<std::string>{"sivu.html"}) << c.what;
  }

  // A new file appears only with its whole content; a folder that is missing sends nothing.
  server_.Script(ScriptedHttpServer::Response(0, "uusi"));
  ASSERT_TRUE(engine_.DownloadFile((folder_ / "uusi.txt").string(), "uusi.txt", "/"));
  EXPECT_EQ(test::FileBytes(folder_ / "uusi.txt"), "uusi");
  const auto sent = Requests().size();
  // A missing parent folder fails with a FileError before any request goes out.
  EXPECT_FALSE(engine_.DownloadFile((folder_ / "none" / "x.txt").string(), "x.txt", "/"));
  EXPECT_EQ(engine_.LastError().rfind("1: Error! (FileError = ", 0), 0u) << engine_.LastError();
  EXPECT_EQ(Requests().size(), sent);
}

TEST_F(TSiteManagerTest, ConnectingReportsAFailureWithoutThePassword)
{
  TSiteManager engine;
  std::vector<std::string> messages;
  engine.OnMessage = [&messages](const std::string& m) { messages.push_back(m); };
  engine.SetHost(server_.BaseUrl());
  engine.SetUserName("editor");
  engine.SetPassword("Salainen1");
  // While loading the value is only stored.
  engine.SetConnected(true);
  EXPECT_TRUE(engine.Connected());
  EXPECT_TRUE(Requests().empty());
  engine.InitSSL();

  engine.SetConnected(false);
  EXPECT_FALSE(engine.Connected());
  server_.Script(ScriptedHttpServer::Response(3, "Tunnus lukittu"));
  // Once InitSSL has run, setting connected logs in. A refusal leaves it false and reports one
  // message with the password masked and the server's text.
  engine.SetConnected(true);
  EXPECT_FALSE(engine.Connected());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "PHost: " + server_.BaseUrl() +
                             " PUsername: editor PPassword: *** Could not connect to remote host! "
                             "Error: Tunnus lukittu");

  server_.Script(LoginAnswer);
  // A successful attempt connects and adds no message.
  engine.SetConnected(true);
  EXPECT_TRUE(engine.Connected());
  EXPECT_EQ(messages.size(), 1u);
}

} // namespace
} // namespace orvex
