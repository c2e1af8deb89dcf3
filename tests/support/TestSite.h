#pragma once
// A real orvex-siteserver in the test's own process: a fresh site in a temporary folder, served
// on a free loopback port for the life of the object.

#include <memory>
#include <string>
#include <vector>

namespace orvex::devserver {
class SiteServer;
}

namespace orvex::test {

class TestSite
{
public:
  // A fresh temporary root (the demo site, or an empty site with the tables only) served on
  // 127.0.0.1 with a free port, appending the table module's SQL to sqlLogFile when one is given.
  // Throws std::runtime_error when the site cannot be started.
  explicit TestSite(bool demo = true, const std::string& sqlLogFile = {});
  // Stops the server and removes the root.
  ~TestSite();
  TestSite(const TestSite&) = delete;
  TestSite& operator=(const TestSite&) = delete;

  // "http://127.0.0.1:PORT/"
  std::string BaseUrl() const;
  // The site root folder.
  std::string Root() const;
  // Runs SQL directly on the site database (test set-up and checks); every value as text, NULL
  // as empty text. An SQL error fails the running test.
  std::vector<std::vector<std::string>> Query(const std::string& sql);
  void Exec(const std::string& sql);
  // Ends every session: the next request of each client answers code 100.
  void ExpireSessions();
  // The server stops listening (requests are refused, as when it is down) and comes back on the
  // same address with the same site; the sessions do not survive.
  void Stop();
  void Restart();

private:
  void Serve(int port);
  std::string root_;
  std::string sqlLogFile_;
  int port_ = 0;
  std::unique_ptr<devserver::SiteServer> server_;
};

} // namespace orvex::test
