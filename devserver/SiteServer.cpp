/*
 * Runs the development site server for one site root on cpp-httplib, over HTTP or HTTPS. Open
 * checks the options and opens the database. It then builds the session table, the shared
 * SiteContext and the five modules, registers the routes and binds the socket; Run or Start then
 * serves and Stop ends it. Requests to the servlet path go through HandleServlet, which reads and
 * parses the body, checks the session for every module except login and dispatches on the module
 * parameter. Other GETs go to HandlePublic, which maps the path to a file under the root. Every
 * answer carries a Site-return-code header. PrepareRoot is static and must have created the site
 * before Open can succeed.
 */
#include "devserver/SiteServer.h"

#include "devserver/ContentModule.h"
#include "devserver/DemoSite.h"
#include "devserver/FileModule.h"
#include "devserver/FormFields.h"
#include "devserver/Latin9.h"
#include "devserver/LoginModule.h"
#include "devserver/Module.h"
#include "devserver/RightsModule.h"
#include "devserver/SessionTable.h"
#include "devserver/SiteDatabase.h"
#include "devserver/SitePath.h"
#include "devserver/SiteSchema.h"
#include "devserver/SqlLog.h"
#include "devserver/TableModule.h"
#include "devserver/TextHelpers.h"

#include <httplib.h>

#include <atomic>
#include <cctype>
#include <fstream>

namespace orvex::devserver {

namespace fs = std::filesystem;

namespace {

// The request's Content-Type is kept under this name while the body is read; see Open().
const char* kBodyTypeHeader = "X-Orvex-Body-Type";

// Characters are cast to unsigned char before isspace because a negative char is not a valid
// argument; "  a b " becomes "a b".
std::string_view Trim(std::string_view text)
{
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

// The query of the raw request target, decoded. "+" stays "+": the client percent-encodes its
// values, and an unencoded "+" is part of a file name.
std::map<std::string, std::string> QueryOf(const std::string& target)
{
  // emplace keeps the first value of a repeated name, so "a=1&a=2" gives a=1. A pair without "="
  // maps its name to "", and an empty pair such as the one in "&&" is skipped.
  std::map<std::string, std::string> query;
  const std::size_t mark = target.find('?');
  if (mark == std::string::npos) return query;
  std::string_view rest = std::string_view(target).substr(mark + 1);
  while (!rest.empty()) {
    const std::size_t amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    if (pair.empty()) continue;
    const std::size_t eq = pair.find('=');
    query.emplace(FormFields::Decode(pair.substr(0, eq), false),
                  eq == std::string_view::npos ? std::string()
                                               : FormFields::Decode(pair.substr(eq + 1), false));
  }
  return query;
}

// The JSESSIONID of a Cookie header ("JSESSIONID=abc;" or among other cookies).
std::string SessionIdOf(const std::string& cookies)
{
  // The cookie name is trimmed and compared in lower case, and the first match wins: "a=1;
  // JSESSIONID = x ;" gives "x". The result is empty when there is no such cookie.
  std::string_view rest = cookies;
  while (!rest.empty()) {
    const std::size_t semi = rest.find(';');
    const std::string_view piece = Trim(rest.substr(0, semi));
    rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
    const std::size_t eq = piece.find('=');
    if (eq != std::string_view::npos && Lower(Trim(piece.substr(0, eq))) == "jsessionid")
      return std::string(Trim(piece.substr(eq + 1)));
  }
  return {};
}

const char* MimeTypeOf(const fs::path& path)
{
  // The extension is compared in lower case, so ".PNG" matches; unknown extensions are sent as
  // application/octet-stream.
  const std::string ext = Lower(path.extension().string());
  if (ext == ".html" || ext == ".htm") return "text/html; charset=ISO-8859-15";
  if (ext == ".css") return "text/css; charset=ISO-8859-15";
  if (ext == ".js") return "text/javascript; charset=ISO-8859-15";
  if (ext == ".txt") return "text/plain; charset=ISO-8859-15";
  if (ext == ".png") return "image/png";
  if (ext == ".gif") return "image/gif";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  return "application/octet-stream";
}

// Streams a file as the response body in pieces of 64 KiB.
bool SetFileContent(httplib::Response& response, const fs::path& path, const char* mimeType)
{
  // A missing or unreadable file sets ec or fails the open. Either way the result is false and the
  // response is left untouched.
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  // The stream is held by a shared_ptr that the provider lambda captures, so it lives on after
  // this function returns until cpp-httplib has finished sending.
  auto stream = std::make_shared<std::ifstream>(path, std::ios::binary);
  if (ec || !*stream) return false;
  response.set_content_provider(
      static_cast<std::size_t>(size), mimeType,
      [stream](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        // Each call seeks to the requested offset and reads at most 64 KiB, and cpp-httplib asks
        // again for the rest of the declared size. If the file yields no bytes (it shrank, for
        // example), the result is false and the response ends.
        char buffer[65536];
        stream->seekg(static_cast<std::streamoff>(offset));
        const std::size_t wanted = length < sizeof buffer ? length : sizeof buffer;
        stream->read(buffer, static_cast<std::streamsize>(wanted));
        const auto got = stream->gcount();
        if (got <= 0) return false;
        sink.write(buffer, static_cast<std::size_t>(got));
        return true;
      });
  return true;
}

// The name becomes a route pattern in Open, so only characters that are literal in a regex are
// allowed, plus ".", which Open escapes.
bool IsServletName(const std::string& name)
{
  if (name.empty()) return false;
  for (const char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
      return false;
  return true;
}

} // namespace

SiteServer::SiteServer(SiteServerOptions options) : options_(std::move(options)) {}

SiteServer::~SiteServer()
{
  Stop();
}

bool SiteServer::PrepareRoot(const fs::path& root, bool demo, std::string& error, bool* alreadySite)
{
  std::error_code ec;
  const fs::path databasePath = SiteSchema::DatabasePath(root);
  // exists decides two things: what alreadySite reports and whether the demo is seeded below.
  const bool exists = fs::exists(databasePath, ec);
  if (alreadySite) *alreadySite = exists;
  // A demo is refused only when there is no database yet and the folder exists with something in
  // it; a new or empty folder is accepted.
  if (!exists && demo && fs::exists(root, ec) && !fs::is_empty(root, ec)) {
    error = "the folder " + root.string() +
            " is not empty; a demo site is created only in an empty or new folder";
    return false;
  }
  fs::create_directories(root, ec);
  if (ec) {
    error = root.string() + ": " + ec.message();
    return false;
  }
  if (!SiteSchema::CreateFolders(root, error)) return false;
  auto database = SiteDatabase::Open(databasePath.string(), error);
  // The database is opened only for the preparation and closes when this unique_ptr goes out of
  // scope.
  if (!database || !SiteSchema::Create(*database, error)) return false;
  // The demo is seeded only into a new site. When a database already exists, its tables are
  // completed and nothing more is done.
  if (demo && !exists) return DemoSite::Seed(root, *database, error);
  return true;
}

bool SiteServer::Open(std::string& error)
{
  // The servlet name is checked before anything is opened, because it becomes a regex below.
  if (!IsServletName(options_.Servlet)) {
    error = "the servlet name may hold only letters, digits, \"_\", \"-\" and \".\"";
    return false;
  }
  const fs::path databasePath = SiteSchema::DatabasePath(options_.Root);
  std::error_code ec;
  // Open never creates a site, so PrepareRoot must have run first. Create is still called so that
  // an older database gains the tables it lacks.
  if (!fs::exists(databasePath, ec)) {
    error = "no site in " + options_.Root.string() + " (" + databasePath.string() + " is missing)";
    return false;
  }
  database_ = SiteDatabase::Open(databasePath.string(), error);
  if (!database_ || !SiteSchema::Create(*database_, error)) return false;
  // The order matters: the context holds references to database_ and sessions_, and each module is
  // built from the context.
  sessions_ = std::make_unique<SessionTable>(options_.SessionIdle);
  std::function<void(std::string_view)> logSql;
  if (!options_.SqlLogFile.empty()) {
    sqlLog_ = std::make_unique<SqlLog>();
    if (!sqlLog_->Open(options_.SqlLogFile, error)) return false;
    // The lambda keeps a raw pointer; sqlLog_ is a member and lives as long as the server.
    logSql = [log = sqlLog_.get()](std::string_view sql) { log->Write(sql); };
  }
  context_ =
      std::make_unique<SiteContext>(SiteContext{fs::absolute(options_.Root), *database_, *sessions_,
                                                options_.MaxUploadBytes, std::move(logSql)});
  login_ = std::make_unique<LoginModule>(*context_);
  file_ = std::make_unique<FileModule>(*context_);
  content_ = std::make_unique<ContentModule>(*context_);
  table_ = std::make_unique<TableModule>(*context_);
  rights_ = std::make_unique<RightsModule>(*context_);

  // Either TLS option selects HTTPS. With only one of them set, is_valid fails and Open refuses.
  const bool tls = !options_.TlsCertificate.empty() || !options_.TlsKey.empty();
  if (tls) {
    auto server = std::make_unique<httplib::SSLServer>(options_.TlsCertificate.c_str(),
                                                       options_.TlsKey.c_str());
    if (!server->is_valid()) {
      error = "the TLS certificate or key cannot be used: " + options_.TlsCertificate + ", " +
              options_.TlsKey;
      return false;
    }
    http_ = std::move(server);
  } else {
    http_ = std::make_unique<httplib::Server>();
  }
  // Multipart part headers and a little slack beyond the largest upload.
  http_->set_payload_max_length(options_.MaxUploadBytes + 1024 * 1024);
  // cpp-httplib parses a body itself whenever the request declares a multipart type, and refuses
  // the client's bodies (they end with the plain boundary line). Hiding the type before routing
  // makes it hand the raw body to the handler, which parses it.
  http_->set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
    // The pre-routing handler gets a const request, so the header is cast to mutable, moved to
    // kBodyTypeHeader for HandleServlet to read back, and Unhandled lets routing go on.
    auto& headers = const_cast<httplib::Headers&>(request.headers);
    const auto it = headers.find("Content-Type");
    if (it != headers.end()) {
      std::string value = it->second;
      headers.erase(it);
      headers.emplace(kBodyTypeHeader, std::move(value));
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  const std::string servlet = "/" + options_.Servlet;
  std::string pattern;
  // Dots are escaped so that they match only a dot: "manager.x" becomes the pattern "/manager\.x".
  for (const char c : servlet) {
    if (c == '.') pattern += '\\';
    pattern += c;
  }
  // cpp-httplib tries the handlers of a method in the order they were registered, so the servlet
  // routes must come before the ".*" catch-alls.
  http_->Get(pattern, [this](const httplib::Request& request, httplib::Response& response) {
    HandleServlet(request, response, nullptr);
  });
  // The reader form of POST leaves the body unread, so HandleServlet can apply its own size limit.
  http_->Post(pattern, [this](const httplib::Request& request, httplib::Response& response,
                              const httplib::ContentReader& reader) {
    HandleServlet(request, response, &reader);
  });
  http_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
    HandlePublic(request, response);
  });
  http_->Post(".*", [](const httplib::Request&, httplib::Response& response,
                       const httplib::ContentReader& reader) {
    // The body is drained before answering so the connection can carry the next request.
    reader([](const char*, std::size_t) { return true; });
    response.status = 404;
    response.set_header("Site-return-code", std::to_string(kRefused));
    response.set_content(Latin9("Osoitetta ei ole."), "text/plain; charset=ISO-8859-15");
  });

  // Answers cpp-httplib makes itself (a malformed request, a body it refuses) carry a return code
  // too.
  http_->set_error_handler([](const httplib::Request&, httplib::Response& response) {
    // A code that a handler has already set is kept; only answers without one get kRefused, and a
    // text body is added only when there is none.
    if (response.has_header("Site-return-code")) return;
    response.set_header("Site-return-code", std::to_string(kRefused));
    if (response.body.empty())
      response.set_content(Latin9("Virheellinen pyyntö (HTTP ") + std::to_string(response.status) +
                               ").",
                           "text/plain; charset=ISO-8859-15");
  });

  if (options_.Port == 0) {
    // bind_to_any_port returns the chosen port, or -1 on failure.
    port_ = http_->bind_to_any_port(options_.Host);
  } else {
    port_ = http_->bind_to_port(options_.Host, options_.Port) ? options_.Port : -1;
  }
  // Both -1 and 0 count as failure; with Port 0 the message shows ":0".
  if (port_ <= 0) {
    error = "cannot listen on " + options_.Host + ":" + std::to_string(options_.Port);
    return false;
  }
  return true;
}

void SiteServer::Run()
{
  // runStarted_ tells Stop to wait for the loop. If Stop came first, listening is skipped, and
  // runFinished_ releases a Stop that is still waiting.
  runStarted_ = true;
  if (!stopRequested_) http_->listen_after_bind();
  runFinished_ = true;
}

void SiteServer::Start()
{
  runStarted_ = true;
  // The flag is set on the caller's thread before the thread exists, so a Stop that follows at
  // once waits instead of calling stop() too early.
  thread_ = std::thread([this] { Run(); });
}

void SiteServer::Stop()
{
  // Without http_ (Open failed or never ran) there is nothing to stop; the destructor relies on
  // this.
  if (!http_) return;
  stopRequested_ = true;
  // stop() does nothing until the accept loop runs; wait for it, so that a Stop right after
  // Start cannot leave the loop running for ever.
  while (runStarted_ && !runFinished_ && !http_->is_running())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Once stop() ends the loop, join waits for the thread from Start; after Run was called
  // directly, thread_ is not joinable.
  http_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string SiteServer::BaseUrl() const
{
  const bool tls = !options_.TlsCertificate.empty();
  return std::string(tls ? "https://" : "http://") + options_.Host + ":" + std::to_string(port_) +
         "/";
}

void SiteServer::ExpireSessions()
{
  // sessions_ exists only once Open has run.
  if (sessions_) sessions_->ExpireAll();
}

void SiteServer::HandleServlet(const httplib::Request& request, httplib::Response& response,
                               const httplib::ContentReader* reader)
{
  const auto started = std::chrono::steady_clock::now();
  ModuleRequest call;
  // The query is taken from the raw target instead of cpp-httplib's parsed parameters, so "+"
  // reaches the modules unchanged.
  call.Query = QueryOf(request.target);
  call.Action = call.Param("action");
  const std::string module = call.Param("module");
  ModuleReply reply;
  Multipart parts;

  bool bodyRead = true;
  if (reader) {
    // This matches the payload limit set in Open: with the default of 64 MiB it is 65 MiB.
    const std::size_t limit = options_.MaxUploadBytes + 1024 * 1024;
    bool tooLarge = false;
    bodyRead = (*reader)([&](const char* data, std::size_t length) {
      // Reading stops once the limit would be passed. A Content-Length above the limit also sets
      // tooLarge, so the client is told about the size rather than about an incomplete body.
      if (call.Body.size() + length > limit) {
        tooLarge = true;
        return false;
      }
      call.Body.append(data, length);
      return true;
    });
    const std::string declared = request.get_header_value("Content-Length");
    if (!declared.empty() && std::strtoull(declared.c_str(), nullptr, 10) > limit) tooLarge = true;
    if (tooLarge)
      reply.Refuse(kRefused, Latin9("Pyyntö on liian suuri: tiedosto saa olla enintään ") +
                                 std::to_string(options_.MaxUploadBytes / (1024 * 1024)) + " MiB.");
    else if (!bodyRead)
      reply.Refuse(kRefused, Latin9("Pyynnön runko jäi vajaaksi."));
  }
  if (bodyRead) {
    // The boundary comes from the Content-Type that Open moved aside. It is empty for a body that
    // is not multipart, and such a body stays only in call.Body.
    const std::string boundary = Multipart::BoundaryOf(request.get_header_value(kBodyTypeHeader));
    std::string error;
    if (!boundary.empty() && !parts.Parse(call.Body, boundary, error)) {
      bodyRead = false;
      reply.Refuse(kRefused, Latin9("Virheellinen multipart-runko: ") + error);
    } else if (!boundary.empty()) {
      // call.Parts points at a local, so it is valid only while this request is handled.
      call.Parts = &parts;
    }
  }

  if (bodyRead) {
    try {
      // login is the only module that can be reached without a session.
      if (module == "login") {
        login_->Handle(call, reply);
      } else {
        const auto user = sessions_->Touch(SessionIdOf(request.get_header_value("Cookie")));
        // No user for the JSESSIONID cookie answers kSessionInvalid, which tells the client to log
        // in again.
        if (!user) {
          reply.Refuse(kSessionInvalid, Latin9("Istunto ei ole voimassa. Kirjaudu uudelleen."));
        } else {
          call.User = *user;
          if (module == "file")
            file_->Handle(call, reply);
          else if (module == "content")
            content_->Handle(call, reply);
          else if (module == "table")
            table_->Handle(call, reply);
          else if (module == "rights")
            rights_->Handle(call, reply);
          else
            reply.Refuse(kRefused, Latin9("Tuntematon moduuli: ") + module);
        }
      }
    } catch (const std::exception& e) {
      // Exceptions from the modules become a refusal carrying their message, so the client still
      // gets a return code.
      reply.Refuse(kRefused, Latin9("Palvelimen sisäinen virhe: ") + e.what());
    }
  }

  // The HTTP status is always 200; the outcome is carried only by Site-return-code.
  response.status = 200;
  for (const auto& [name, value] : reply.Headers)
    response.set_header(name, value);
  // If the file cannot be opened, the reply turns into a refusal. The return code is set after
  // this, so the header carries the refusal's code.
  if (!reply.File.empty() && !SetFileContent(response, reply.File, "application/octet-stream"))
    reply.Refuse(kRefused, Latin9("Tiedoston luku ei onnistunut."));
  response.set_header("Site-return-code", std::to_string(reply.Code));
  // Content is set only without a file, so the streaming provider is not replaced.
  if (reply.File.empty()) response.set_content(reply.Body, reply.ContentType.c_str());

  if (options_.Log) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - started)
                        .count();
    options_.Log(request.method + " " + module + " " + call.Action + " " +
                 std::to_string(reply.Code) + " " + std::to_string(ms) + " ms");
  }
}

void SiteServer::HandlePublic(const httplib::Request& request, httplib::Response& response)
{
  const auto started = std::chrono::steady_clock::now();
  int code = kOk;
  std::string error;
  std::optional<fs::path> file;
  std::string path = request.path;
  // Leading slashes are stripped so Normalise does not refuse the path as absolute; a request for
  // "/" becomes "" and is not served.
  while (!path.empty() && path.front() == '/')
    path.erase(0, 1);
  const auto relative = SitePath::Normalise(path, error);
  // The root itself and paths in WEB-INF are never resolved here, so they end in 404.
  if (relative && !relative->empty() && !SitePath::IsClosed(*relative))
    file = SitePath::Resolve(context_->Root, *relative);
  std::error_code ec;
  // This is the fallback when a files/ path is not an existing file. "files/12/a.png" and
  // "files/a.png?node_id=12" both give node "12" and name "a.png".
  if (relative && relative->rfind("files/", 0) == 0 && (!file || !fs::is_regular_file(*file, ec))) {
    // A node's file as the published site names it: files/NAME?node_id=N or files/N/NAME.
    std::string node = request.get_param_value("node_id");
    std::string name = relative->substr(6);
    const std::size_t slash = name.find('/');
    if (slash != std::string::npos) {
      node = name.substr(0, slash);
      name = name.substr(slash + 1);
    }
    // The lock is held while the query runs, as every use of the connection requires.
    auto lock = database_->Lock();
    SqlResult rows;
    std::string ignored;
    // IsPlainName keeps the name to a single component, and the stored nf_serverpath is normalised
    // like a client path, so neither can lead outside the root.
    if (!node.empty() && SitePath::IsPlainName(name) &&
        database_->Run("SELECT nf_serverpath FROM nodefiles WHERE nf_id = ? AND nf_filename = ?",
                       rows, ignored, {node, name}) &&
        !rows.Rows.empty()) {
      const auto folder = SitePath::Normalise(rows.Rows.front().front().value_or(""), ignored);
      if (folder)
        file = SitePath::Resolve(context_->Root, folder->empty() ? name : *folder + "/" + name);
    }
  }
  // The path relative to the root is checked again so that the database file is never served, even
  // when a node's file row points at it.
  if (file && fs::is_regular_file(*file, ec) &&
      !FileModule::IsDatabaseFile(fs::relative(*file, context_->Root, ec).generic_string()) &&
      SetFileContent(response, *file, MimeTypeOf(*file))) {
    response.status = 200;
  } else {
    // Every failure, whether a refused path, a missing file or an unreadable file, answers 404
    // with kRefused.
    code = kRefused;
    response.status = 404;
    response.set_content(Latin9("Tiedostoa ei löydy."), "text/plain; charset=ISO-8859-15");
  }
  response.set_header("Site-return-code", std::to_string(code));
  if (options_.Log) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - started)
                        .count();
    options_.Log(request.method + " " + request.path + " " + std::to_string(code) + " " +
                 std::to_string(ms) + " ms");
  }
}

} // namespace orvex::devserver
