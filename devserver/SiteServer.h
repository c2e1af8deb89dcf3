#pragma once
// The development site server: HTTP front of the management servlet over one site root. Answers
// GET and POST <base>/<servlet>?module=M&action=A&... with the header "Site-return-code" (HTTP
// status 200 for every protocol answer) and serves the public files of the site (outside
// WEB-INF) at their paths, as a published site would for the visual editor.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
class ContentReader;
} // namespace httplib

namespace orvex::devserver {

class SiteDatabase;
class SessionTable;
struct SiteContext;
class LoginModule;
class FileModule;
class ContentModule;
class TableModule;
class RightsModule;
class SqlLog;

struct SiteServerOptions
{
  std::filesystem::path Root;
  std::string Host = "127.0.0.1";
  int Port = 0; // 0: a free port
  std::string Servlet = "manager";
  std::chrono::minutes SessionIdle{30};
  std::string TlsCertificate; // both set: HTTPS
  std::string TlsKey;
  std::size_t MaxUploadBytes = std::size_t{64} * 1024 * 1024;
  // When set, every SQL statement the table module receives is appended to this file.
  std::filesystem::path SqlLogFile;
  // One line per request (method, module, action, return code, milliseconds); null: none.
  std::function<void(const std::string&)> Log;
};

class SiteServer
{
public:
  explicit SiteServer(SiteServerOptions options);
  ~SiteServer();
  SiteServer(const SiteServer&) = delete;
  SiteServer& operator=(const SiteServer&) = delete;

  // Prepares a site root: creates the folders and the tables that are missing and, with demo,
  // seeds the demo site into it. A demo needs an empty (or new) folder; a folder that already
  // holds a site is left as it is (alreadySite tells). False with the message on failure.
  static bool PrepareRoot(const std::filesystem::path& root, bool demo, std::string& error,
                          bool* alreadySite = nullptr);

  // Opens the site's database and binds the listening socket; false with the message.
  bool Open(std::string& error);
  // Serves until Stop (blocking).
  void Run();
  // Serves on a thread of its own.
  void Start();
  // Stops serving (safe from any thread) and waits for a started thread.
  void Stop();

  int Port() const { return port_; }
  // "http://HOST:PORT/" (https with TLS).
  std::string BaseUrl() const;
  SiteDatabase& Database() { return *database_; }
  // Ends every session: the next request of each client answers code 100.
  void ExpireSessions();

private:
  void HandleServlet(const httplib::Request& request, httplib::Response& response,
                     const httplib::ContentReader* reader);
  void HandlePublic(const httplib::Request& request, httplib::Response& response);

  SiteServerOptions options_;
  std::unique_ptr<SqlLog> sqlLog_;
  std::unique_ptr<SiteDatabase> database_;
  std::unique_ptr<SessionTable> sessions_;
  std::unique_ptr<SiteContext> context_;
  std::unique_ptr<LoginModule> login_;
  std::unique_ptr<FileModule> file_;
  std::unique_ptr<ContentModule> content_;
  std::unique_ptr<TableModule> table_;
  std::unique_ptr<RightsModule> rights_;
  std::unique_ptr<httplib::Server> http_;
  std::thread thread_;
  std::atomic<bool> runStarted_{false};
  std::atomic<bool> runFinished_{false};
  std::atomic<bool> stopRequested_{false};
  int port_ = 0;
};

} // namespace orvex::devserver
