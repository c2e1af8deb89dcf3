#pragma once
// The request engine and session towards the site's management servlet, and every server
// operation the windows call. One engine per program (the main window's SiteManager); all calls
// come from one thread and block until the exchange is over. Texts are ISO-8859-15 bytes.
//
// Every operation returns a boolean; on false, LastError() is ReturnCode in decimal, ": " and
// ErrorText. Failures are values: nothing here throws to the caller.
//
// Every exchange ends: it fails after ConnectTimeoutMs without a connection and after
// StallLimitMs without a byte moving either way (not a limit on the whole exchange, so a large
// upload or download runs as long as it keeps moving). OnWait is called while an exchange runs
// and can cancel it. A response body held in memory (every request shape but DownloadToFile, and
// the body of a refusal, which becomes ErrorText) is bounded by MaxBodyBytes, 256 MiB unless set;
// DownloadToFile writes its body to the file unbounded.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvex {

class TBodyStream;
class TSiteResultSet;

class TSiteManager
{
public:
  TSiteManager();
  ~TSiteManager();
  TSiteManager(const TSiteManager&) = delete;
  TSiteManager& operator=(const TSiteManager&) = delete;

  // --- Properties ---------------------------------------------------------------------------
  bool Connected() const { return connected_; }
  // While loading only stores; false resets the connection; true logs in (on failure reports
  // the connect message through OnMessage, password shown as "***", and stays false).
  void SetConnected(bool value);
  const std::string& Host() const { return host_; }
  // A different host clears SessionActive and the session: its cookie never goes to another host.
  void SetHost(std::string value);
  const std::string& UserName() const { return userName_; }
  void SetUserName(std::string value) { userName_ = std::move(value); }
  const std::string& Password() const { return password_; }
  void SetPassword(std::string value) { password_ = std::move(value); }
  const std::string& ProxyServer() const { return proxyServer_; }
  void SetProxyServer(std::string value) { proxyServer_ = std::move(value); }
  int ProxyPort() const { return proxyPort_; }
  void SetProxyPort(int value) { proxyPort_ = value; }
  const std::string& ProxyUsername() const { return proxyUsername_; }
  void SetProxyUsername(std::string value) { proxyUsername_ = std::move(value); }
  const std::string& ProxyPassword() const { return proxyPassword_; }
  void SetProxyPassword(std::string value) { proxyPassword_ = std::move(value); }
  // Held only; no request uses it.
  const std::string& ProxyAuthenticate() const { return proxyAuthenticate_; }
  void SetProxyAuthenticate(std::string value) { proxyAuthenticate_ = std::move(value); }
  // Switches basic proxy authentication on.
  bool UseProxy() const { return useProxy_; }
  void SetUseProxy(bool value) { useProxy_ = value; }
  bool UseSSL() const { return useSSL_; }
  void SetUseSSL(bool value) { useSSL_ = value; }
  const std::string& ServletName() const { return servletName_; }
  void SetServletName(std::string value) { servletName_ = std::move(value); }
  // Idle limit of a session in minutes.
  int SessionTimeOut() const { return sessionTimeOut_; }
  void SetSessionTimeOut(int value) { sessionTimeOut_ = value; }
  const std::string& ClientName() const { return clientName_; }
  void SetClientName(std::string value) { clientName_ = std::move(value); }
  const std::string& ClientVersion() const { return clientVersion_; }
  void SetClientVersion(std::string value) { clientVersion_ = std::move(value); }
  const std::string& ManagerVersion() const { return managerVersion_; }
  void SetManagerVersion(std::string value) { managerVersion_ = std::move(value); }

  // Fired after every login attempt that sent a request.
  std::function<void()> OnLogin;
  // Shows a message to the user (the only message of the engine: the connect failure of
  // SetConnected(true)). Unset: the message is dropped.
  std::function<void(const std::string&)> OnMessage;

  // --- Seams ----------------------------------------------------------------------------------
  // Millisecond clock for the throttle and idle timers (default: steady clock, 32-bit).
  void SetClock(std::function<std::uint32_t()> nowMs);
  // Sleeper for the throttle pause (default: this thread sleeps).
  void SetSleeper(std::function<void(std::uint32_t)> sleepMs);
  // CA bundle that verifies TLS servers (default: the system's).
  void SetCaFile(std::string path) { caFile_ = std::move(path); }
  // Fired for every request just before it is sent: method and address (logs, tests).
  std::function<void(bool isPost, const std::string& url)> OnRequest;
  // Limits of every exchange in milliseconds: connecting (name lookup, proxy and TLS handshakes
  // included) and a stall (no byte moving either way once connected). 0 keeps the default.
  void SetTimeouts(std::uint32_t connectMs, std::uint32_t stallMs);
  std::uint32_t ConnectTimeoutMs() const { return connectTimeoutMs_; }
  std::uint32_t StallLimitMs() const { return stallLimitMs_; }
  // Bound of a response body held in memory (see the top of this file).
  void SetMaxBodyBytes(std::uint64_t bytes) { maxBodyBytes_ = bytes; }
  std::uint64_t MaxBodyBytes() const { return maxBodyBytes_; }

  // Called at least every 50 ms while an exchange runs (the UI repaints and notices a cancel
  // here), with the milliseconds since the exchange started and a short Finnish description of
  // the request (ISO-8859-15). Answering true cancels the exchange: it fails with code 1 and
  // CancelledText. A request started from inside the hook fails at once with BusyText.
  std::function<bool(std::uint32_t elapsedMs, const std::string& what)> OnWait;
  // Called when an exchange for which OnWait was called has ended, before the result is known
  // to the caller (the UI hides its notice here).
  std::function<void()> OnWaitEnd;
  // The error texts of a cancelled exchange and of a request started while another runs.
  static const char* CancelledText();
  static const char* BusyText();

  // --- State --------------------------------------------------------------------------------
  // Ends loading: clears the loading flag and, with UseSSL, checks that TLS can be used.
  void InitSSL();
  bool Loading() const { return loading_; }
  bool SSLAvailable() const { return sslAvailable_; }
  // Per-host flag that lets GET requests renew the session on code 100 and on idle time. Every
  // successful Login sets it (and starts the idle time); a different Host clears it.
  bool SessionActive() const { return sessionActive_; }
  void SetSessionActive(bool value) { sessionActive_ = value; }
  const std::string& SessionId() const { return sessionId_; }
  bool RequestBusy() const { return requestBusy_; }
  // Text of the last successful GetText or PostStream.
  const std::string& ResponseText() const { return responseText_; }
  int ReturnCode() const { return returnCode_; }
  const std::string& ErrorText() const { return errorText_; }
  // ReturnCode in decimal, ": ", ErrorText.
  std::string LastError() const;
  // Response header lines of the last request, in order, without line endings.
  const std::vector<std::string>& ResponseHeaders() const { return responseHeaders_; }
  // Content-Type of the next request (initially "text/html; charset=ISO-8859-15").
  const std::string& ContentType() const { return contentType_; }
  void SetContentType(std::string value) { contentType_ = std::move(value); }

  // --- Request engine -----------------------------------------------------------------------
  // Host + ServletName + "?module=" + module + "&action=" + action.
  std::string RequestUrl(std::string_view module, std::string_view action) const;
  bool Login();
  // Takes the JSESSIONID of the login answer (code 101) from any Set-Cookie line.
  bool ParseSessionCookie();
  // One exchange; true exactly when a "Site-return-code" value was received. The response body
  // goes to sink (called with each received piece, bounded by MaxBodyBytes); body is sent for a
  // POST. While another request runs it fails at once: one thread cannot wait for itself.
  bool SendRequest(const std::string& url, bool isPost,
                   const std::function<void(std::string_view)>& sink, TBodyStream* body);
  bool GetText(const std::string& url);
  // Writes the response bytes into file from its current position.
  bool DownloadToFile(const std::string& url, std::FILE* file);
  // Posts body with the Content-Type the caller set; renews the session once on code 100.
  bool PostStream(const std::string& url, TBodyStream& body);
  // Logs in again when SessionActive and the session has been idle longer than SessionTimeOut.
  void CheckSessionTimeout();

  // --- Server operations --------------------------------------------------------------------
  bool UploadFile(const std::string& localPath, const std::string& remoteName,
                  const std::string& remoteFolder);
  // Writes through a temporary file beside localPath, which replaces it only on success.
  bool DownloadFile(const std::string& localPath, const std::string& remoteName,
                    const std::string& remoteFolder);
  bool DeleteFile(const std::string& remoteName, const std::string& remoteFolder);
  // One entry per line of the answer; list may be null.
  bool ListFiles(const std::string& folder, bool recursive, std::vector<std::string>* list);
  bool ListEntries(const std::string& folder, bool recursive, std::vector<std::string>* list,
                   bool dirs, bool files);
  bool ListAllFolders(std::vector<std::string>* list);
  bool ListFileFolders(std::vector<std::string>* list);
  // Language folders of WEB-INF/templates/, every "/" removed.
  bool ListTemplates(std::vector<std::string>* list);
  bool MakeDir(const std::string& folder);
  bool RemoveDir(const std::string& folder);
  bool GetContent(int node, int version, std::string& text, const std::string& language);
  bool UpdateContent(int node, int version, const std::string& text, const std::string& language);
  // count: the trimmed answer as a decimal number (0 when blank). A non-number answer fails.
  bool ExecuteUpdate(const std::string& sql, int& count);
  // result is released first; on success a new result set over the answer. An empty answer or
  // one that is not a result document fails (the latter with ReturnCode 1 and the reason).
  bool Select(const std::string& sql, std::unique_ptr<TSiteResultSet>& result);
  bool QueryTable(const std::string& sql, const std::string& table, std::string& out);
  bool TableQuerySql(const std::string& sql, std::string& out);
  bool TableInsert(const std::string& document, const std::string& table, std::string& out);
  bool TableUpdate(const std::string& document, const std::string& table, std::string& out);
  bool GetGroupRights(int node, std::unique_ptr<TSiteResultSet>& result);

  // Percent-encodes a query value, keeping unreserved characters and "/":
  // "my files/a&b/" -> "my%20files/a%26b/".
  static std::string EncodePathParam(std::string_view value);
  // MD5 of user + "&" + password + "&", 32 upper-case hex digits.
  static std::string PasswordHash(std::string_view user, std::string_view password);

private:
  struct Http;
  // How one exchange is made: whether the session cookie goes with it (not with a login) and
  // whether its body is held in memory (bounded) or written to a file.
  struct ExchangeKind
  {
    bool WithCookie = true;
    bool InMemory = true;
  };
  bool Transfer(const std::string& url, bool isPost,
                const std::function<void(std::string_view)>& sink, TBodyStream* body,
                ExchangeKind kind);
  // The lap timer of the engine: seconds since the timer's reading, which becomes now.
  double LapSeconds(double& timer);
  void ResetConnection();
  // A POST of the given text parts to url, answering with ResponseText.
  bool PostParts(const std::string& url,
                 const std::vector<std::pair<std::string, std::string>>& parts);
  // The renewal step on code 100: log in again (Content-Type kept), rewind the sink, repeat once.
  bool RepeatAfterLogin(const std::string& url, bool isPost,
                        const std::function<void(std::string_view)>& sink, TBodyStream* body,
                        const std::function<void()>& rewindSink, ExchangeKind kind);
  // The answer as text: false, with code 0 and no error text, when it is empty.
  bool TakeResult(std::string& out);
  // The answer read as a result document: as TakeResult, and code 1 when it does not parse.
  bool TakeResultSet(std::unique_ptr<TSiteResultSet>& result);

  std::unique_ptr<Http> http_;
  std::function<std::uint32_t()> nowMs_;
  std::function<void(std::uint32_t)> sleepMs_;

  bool connected_ = false;
  std::string host_;
  std::string userName_;
  std::string password_;
  std::string proxyServer_;
  int proxyPort_ = 0;
  std::string proxyUsername_;
  std::string proxyPassword_;
  std::string proxyAuthenticate_;
  bool useProxy_ = false;
  bool useSSL_ = false;
  std::string servletName_ = "manager";
  int sessionTimeOut_ = 15;
  std::string clientName_;
  std::string clientVersion_;
  std::string managerVersion_ = "1.00";
  std::string caFile_;
  std::uint32_t connectTimeoutMs_ = 15000;
  std::uint32_t stallLimitMs_ = 60000;
  std::uint64_t maxBodyBytes_ = std::uint64_t{256} * 1024 * 1024;

  std::string responseText_;
  int returnCode_ = 0;
  std::string errorText_;
  std::string sessionId_;
  std::vector<std::string> responseHeaders_;
  std::string contentType_ = "text/html; charset=ISO-8859-15";
  bool requestBusy_ = false;
  // The last exchange was cancelled through OnWait: the operation that ran it goes no further.
  bool cancelled_ = false;
  bool sslAvailable_ = false;
  bool sessionActive_ = false;
  bool loading_ = true;

  int requestCount_ = 0;
  double accumulatedSeconds_ = 0;
  double throttleTimer_ = 0;
  double idleTimer_ = 0;
};

} // namespace orvex
