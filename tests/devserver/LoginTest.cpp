// Sign-in, sessions and lock-out of the site server, at the HTTP level.

#include "SiteClient.h"
#include "support/TestSite.h"

#include "devserver/PasswordDigest.h"
#include "devserver/SiteServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

namespace orvex::test {
namespace {

// Returns the failure count stored for the user as text. It expects the row to exist.
std::string Count(TestSite& site, const std::string& user)
{
  return site.Query("SELECT count FROM user WHERE username = '" + user + "'")[0][0];
}

// Each demo account uses its name as its password. Return code 101 marks a successful sign-in.
TEST(Login, DemoAccountsSignInAndGetASessionCookie)
{
  TestSite site;
  for (const char* user : {"admin", "valvoja", "editor", "web"}) {
    SiteClient client(site.BaseUrl());
    const SiteAnswer answer = client.LoginAnswer(std::string("username=") + user +
                                                 "&password=" + user + "&managerversion=1.00");
    EXPECT_EQ(answer.Code, 101) << user;
    ASSERT_FALSE(answer.Cookies.empty()) << user;
    // rfind with position 0 tests that the first cookie starts with "JSESSIONID=".
    EXPECT_EQ(answer.Cookies.front().rfind("JSESSIONID=", 0), 0u) << answer.Cookies.front();
    // The cookie must be longer than its 11-character name prefix plus 16 characters.
    EXPECT_GT(answer.Cookies.front().size(), 11u + 16u);
  }
}

TEST(Login, FormValuesAreDecodedAndTheNameIgnoresCase)
{
  TestSite site;
  // The stored digest is built from the name "Anna" and a password holding "&", a blank, "+" and
  // "%".
  site.Exec("INSERT INTO user (username, name, password, role) VALUES ('Anna', 'Anna', '" +
            devserver::PasswordDigest("Anna", "a&b c+d%") + "', 1)");
  SiteClient client(site.BaseUrl());
  // In the form body, "+" decodes to a blank, %26 to "&", %2B to "+" and %25 to "%". The
  // lower-case name still matches "Anna".
  EXPECT_EQ(client.LoginAnswer("username=anna&password=a%26b+c%2Bd%25").Code, 101);
  EXPECT_EQ(client.LoginAnswer("username=ANNA&password=a%26b%20c%2Bd%25").Code, 101);
  // Sent raw, "&" splits the form, so the password field ends at "a" and the sign-in is refused.
  EXPECT_EQ(client.LoginAnswer("username=anna&password=a&b c+d%").Code, 2);
}

TEST(Login, RefusalsAreFinnishMessagesAndFailuresLockTheAccount)
{
  TestSite site;
  SiteClient client(site.BaseUrl());
  const SiteAnswer unknown = client.LoginAnswer("username=nobody&password=x");
  EXPECT_EQ(unknown.Code, 2);
  EXPECT_TRUE(unknown.Cookies.empty());
  EXPECT_NE(unknown.Body.find("salasana"), std::string::npos) << unknown.Body;
  // An empty user name is refused with the same code as an unknown one.
  EXPECT_EQ(client.LoginAnswer("username=&password=x").Code, 2);

  // Each wrong password raises the stored count by one, from 1 to 4, and the account still answers
  // 2 rather than 3.
  for (int failure = 1; failure <= 4; ++failure) {
    EXPECT_EQ(client.LoginAnswer("username=editor&password=wrong").Code, 2);
    EXPECT_EQ(Count(site, "editor"), std::to_string(failure));
  }
  // A success resets the count.
  EXPECT_EQ(client.LoginAnswer("username=editor&password=editor").Code, 101);
  EXPECT_EQ(Count(site, "editor"), "0");

  // Five failures in a row is enough to lock, where four was not.
  for (int failure = 1; failure <= 5; ++failure)
    EXPECT_EQ(client.LoginAnswer("username=editor&password=wrong").Code, 2);
  // Locked now, even with the right password, until an administrator clears the count.
  const SiteAnswer locked = client.LoginAnswer("username=editor&password=editor");
  // Code 3 marks a locked account, and no session cookie is handed out.
  EXPECT_EQ(locked.Code, 3);
  EXPECT_TRUE(locked.Cookies.empty());
  EXPECT_NE(locked.Body.find("lukittu"), std::string::npos) << locked.Body;
  site.Exec("UPDATE user SET count = 0 WHERE username = 'editor'");
  EXPECT_EQ(client.LoginAnswer("username=editor&password=editor").Code, 101);
}

TEST(Login, AccountsOutsideTheirValidityAreRefused)
{
  TestSite site;
  SiteClient client(site.BaseUrl());
  // validto in the past and validfrom in the future are both refused, with the same code 2 as a
  // wrong password. admin, with its dates untouched, still signs in.
  site.Exec("UPDATE user SET validto = '2005-12-31 23:59:59' WHERE username = 'editor'");
  site.Exec("UPDATE user SET validfrom = '2999-01-01 00:00:00' WHERE username = 'valvoja'");
  EXPECT_EQ(client.LoginAnswer("username=editor&password=editor").Code, 2);
  EXPECT_EQ(client.LoginAnswer("username=valvoja&password=valvoja").Code, 2);
  EXPECT_EQ(client.LoginAnswer("username=admin&password=admin").Code, 101);
}

// Code 100 means the request had no live session, whichever module it was for.
TEST(Sessions, EveryModuleButLoginNeedsALiveSession)
{
  TestSite site;
  SiteClient client(site.BaseUrl());
  const auto selectCode = [&] {
    return client.Post("table", "select", {{"query", "SELECT 1", ""}}).Code;
  };
  // No cookie, an unknown one, and the same after every session has ended.
  EXPECT_EQ(selectCode(), 100);
  EXPECT_EQ(client.Get("file", "list", "&path=/").Code, 100);
  // A well-formed but unknown id is treated like no cookie at all.
  client.SetSessionId("0123456789ABCDEF0123456789ABCDEF");
  EXPECT_EQ(selectCode(), 100);
  ASSERT_TRUE(client.Login("editor", "editor"));
  EXPECT_EQ(selectCode(), 0);
  // The client keeps sending its old cookie, and the server now refuses it.
  site.ExpireSessions();
  EXPECT_EQ(selectCode(), 100);
  EXPECT_EQ(client.Get("rights", "get_group_rights", "&node=1").Code, 100);
  // Logging in again renews it, with a new id.
  const std::string old = client.SessionId();
  ASSERT_TRUE(client.Login("editor", "editor"));
  EXPECT_NE(client.SessionId(), old);
  EXPECT_EQ(selectCode(), 0);
}

TEST(Sessions, IdleSessionsExpire)
{
  TestSite prepared;
  devserver::SiteServerOptions options;
  options.Root = prepared.Root();
  // With a zero idle limit, the sign-in succeeds, but the very next request already finds the
  // session expired.
  options.SessionIdle = std::chrono::minutes(0); // any idle time is too long
  devserver::SiteServer server(options);
  std::string error;
  ASSERT_TRUE(server.Open(error)) << error;
  server.Start();
  SiteClient client(server.BaseUrl());
  ASSERT_TRUE(client.Login("editor", "editor"));
  EXPECT_EQ(client.Post("table", "select", {{"query", "SELECT 1", ""}}).Code, 100);
}

TEST(Answers, EveryAnswerCarriesAReturnCode)
{
  TestSite site;
  SiteClient client(site.BaseUrl());
  ASSERT_TRUE(client.Login("admin", "admin"));
  // Bad modules, unknown actions, logout sent as a GET, and the database path all come back as 2.
  // A plain static file comes back as 0.
  const std::vector<std::pair<std::string, int>> gets = {
      {"/manager?module=nosuch&action=x", 2},
      {"/manager?module=file&action=nosuch", 2},
      {"/manager?module=login&action=logout", 2},
      {"/manager", 2},
      {"/style.css", 0},
      {"/WEB-INF/site.db", 2},
  };
  for (const auto& [path, code] : gets) {
    const SiteAnswer answer = client.GetPath(path);
    EXPECT_EQ(answer.Code, code) << path;
  }
  // A request that no handler takes (a PUT) is refused by cpp-httplib itself.
  const std::string base = site.BaseUrl();
  // The last character of BaseUrl is dropped before it is given to httplib::Client. The raw client
  // then asks for the same path under it.
  httplib::Client raw(base.substr(0, base.size() - 1));
  const auto put = raw.Put("/manager?module=table&action=select", "x", "text/plain");
  // The test asserts that a response arrived before reading its header.
  ASSERT_TRUE(put);
  // The raw response is read directly: even cpp-httplib's own refusal carries the Site-return-code
  // header, with the value "2".
  EXPECT_EQ(put->get_header_value("Site-return-code"), "2");
}

} // namespace
} // namespace orvex::test
