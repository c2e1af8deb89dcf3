// Sign-in, sessions and lock-out of the site server, at the HTTP level.

#include "SiteClient.h"
#include "support/TestSite.h"

#include <gtest/gtest.h>

namespace orvex::test {
namespace {

TEST(Login, DemoAccountsSignInAndGetASessionCookie)
{
  TestSite site;
  for (const char* user : {"admin", "valvoja", "editor", "web"}) {
    SiteClient client(site.BaseUrl());
    const SiteAnswer answer =
        client.LoginAnswer(std::string("username=") + user + "&password=" + user);
    EXPECT_EQ(answer.Code, 101) << user;
    ASSERT_FALSE(answer.Cookies.empty()) << user;
    EXPECT_EQ(answer.Cookies.front().rfind("JSESSIONID=", 0), 0u) << answer.Cookies.front();
  }
}

} // namespace
} // namespace orvex::test
