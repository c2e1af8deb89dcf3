#include "protocol/TSiteManager.h"

#include "protocol/TBodyStream.h"
#include "protocol/TMIME.h"
#include "protocol/TSiteResultSet.h"
#include "protocol/ValueHelpers.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <curl/curl.h>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace orvex {
namespace {

constexpr const char* DefaultContentType = "text/html; charset=ISO-8859-15";
constexpr const char* ProtocolErrorPrefix =
    "(EIdHTTPProtocolException) Cannot connect to the server! \r\n";
constexpr const char* SslLibraryErrorPrefix =
    "(EIdOSSLCouldNotLoadSSLLibrary) Cannot load SSL library! \r\n";
constexpr const char* SocksRequestFailedPrefix =
    "(EIdSocksRequestServerFailed) Cannot connect to the server! \r\n";
constexpr const char* SocksRefusedPrefix =
    "(EIdSocksServerConnectionRefusedError) Server disconnected! \r\n";
// The longest wait for transfer activity before the wait hook and the stall watch run again, and
// the shortest time between two calls of the hook (a busy transfer would call it far too often).
constexpr int WaitSliceMs = 50;
constexpr int TickSpacingMs = 20;

void GlobalCurlInit()
{
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool CurlHasTls()
{
  GlobalCurlInit();
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  return info != nullptr && (info->features & CURL_VERSION_SSL) != 0;
}

char LowerAscii(char c)
{
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (LowerAscii(text[i]) != LowerAscii(prefix[i])) return false;
  return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
  return a.size() == b.size() && StartsWithNoCase(a, b);
}

std::optional<int> ParseDecimal(std::string_view text)
{
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// Value of the first header line named name (any case), trimmed; none when no line has it.
std::optional<std::string> HeaderValue(const std::vector<std::string>& lines, std::string_view name)
{
  for (const std::string& line : lines) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    if (EqualsNoCase(Trimmed(std::string_view(line).substr(0, colon)), name))
      return std::string(Trimmed(std::string_view(line).substr(colon + 1)));
  }
  return std::nullopt;
}

// One entry per line; CR LF, LF and a lone CR all end a line, and a final break adds no entry.
std::vector<std::string> SplitLines(std::string_view text)
{
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

const char* CurlCodeName(CURLcode code)
{
  switch (code) {
#define ORVEX_CURL_NAME(c)                                                                         \
  case c:                                                                                          \
    return #c;
    ORVEX_CURL_NAME(CURLE_UNSUPPORTED_PROTOCOL)
    ORVEX_CURL_NAME(CURLE_URL_MALFORMAT)
    ORVEX_CURL_NAME(CURLE_COULDNT_RESOLVE_PROXY)
    ORVEX_CURL_NAME(CURLE_COULDNT_RESOLVE_HOST)
    ORVEX_CURL_NAME(CURLE_COULDNT_CONNECT)
    ORVEX_CURL_NAME(CURLE_WEIRD_SERVER_REPLY)
    ORVEX_CURL_NAME(CURLE_HTTP_RETURNED_ERROR)
    ORVEX_CURL_NAME(CURLE_WRITE_ERROR)
    ORVEX_CURL_NAME(CURLE_READ_ERROR)
    ORVEX_CURL_NAME(CURLE_OUT_OF_MEMORY)
    ORVEX_CURL_NAME(CURLE_OPERATION_TIMEDOUT)
    ORVEX_CURL_NAME(CURLE_ABORTED_BY_CALLBACK)
    ORVEX_CURL_NAME(CURLE_SSL_CONNECT_ERROR)
    ORVEX_CURL_NAME(CURLE_GOT_NOTHING)
    ORVEX_CURL_NAME(CURLE_SSL_ENGINE_NOTFOUND)
    ORVEX_CURL_NAME(CURLE_SEND_ERROR)
    ORVEX_CURL_NAME(CURLE_RECV_ERROR)
    ORVEX_CURL_NAME(CURLE_SSL_CERTPROBLEM)
    ORVEX_CURL_NAME(CURLE_SSL_CIPHER)
    ORVEX_CURL_NAME(CURLE_PEER_FAILED_VERIFICATION)
    ORVEX_CURL_NAME(CURLE_SSL_CACERT_BADFILE)
    ORVEX_CURL_NAME(CURLE_PARTIAL_FILE)
    ORVEX_CURL_NAME(CURLE_PROXY)
#undef ORVEX_CURL_NAME
  default:
    return "CURLcode";
  }
}

// What one exchange collects while libcurl runs it. Nothing thrown may leave a libcurl callback:
// each one catches everything, records it here and makes libcurl end the transfer.
struct Exchange
{
  std::vector<std::string> headers; // lines of the latest response head
  std::string statusLine;
  const std::function<void(std::string_view)>* sink = nullptr;
  std::optional<bool> keepBody; // decided when the first body byte arrives
  std::string body;             // a copy, kept only when the body becomes the error text
  std::string streamError;      // a failure of the sink or of the request body
  TBodyStream* upload = nullptr;
  std::uint64_t sinkLimit = 0; // bound of the body given to the sink
  std::uint64_t keepLimit = 0; // bound of the kept copy
  std::uint64_t bodyBytes = 0;
  bool tooLarge = false;
  std::uint64_t received = 0; // head and body bytes: the stall watch sees them move
  bool connected = false;     // the connection phase is over; the stall watch starts
};

// The text of what was thrown. Never throws itself (it runs inside catch blocks of callbacks).
std::string ExceptionText(std::exception_ptr error) noexcept
{
  try {
    try {
      std::rethrow_exception(std::move(error));
    } catch (const std::exception& e) {
      return e.what();
    } catch (...) {
      return "unknown exception";
    }
  } catch (...) {
    return {}; // no memory for the text; the transfer still ends as a failure
  }
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user)
{
  auto& exchange = *static_cast<Exchange*>(user);
  try {
    std::string_view line(data, size * count);
    exchange.received += line.size();
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
      line.remove_suffix(1);
    // A new status line starts a new head (an interim 1xx answer or a proxy's CONNECT answer
    // came first); only the final response's lines count.
    if (line.substr(0, 5) == "HTTP/") {
      exchange.statusLine.assign(line);
      exchange.headers.clear();
    } else if (!line.empty()) {
      exchange.headers.emplace_back(line);
    }
    return size * count;
  } catch (...) {
    exchange.streamError = ExceptionText(std::current_exception());
    return 0; // ends the transfer
  }
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user)
{
  auto& exchange = *static_cast<Exchange*>(user);
  try {
    const std::string_view piece(data, size * count);
    exchange.received += piece.size();
    if (!exchange.keepBody) {
      // The whole head has arrived: a refusal's body is kept to become the error text.
      const auto code = HeaderValue(exchange.headers, "Site-return-code");
      const auto number = code ? ParseDecimal(*code) : std::nullopt;
      exchange.keepBody = code && !code->empty() && !(number && (*number == 0 || *number == 100));
    }
    exchange.bodyBytes += piece.size();
    if (exchange.bodyBytes > exchange.sinkLimit ||
        (*exchange.keepBody && exchange.bodyBytes > exchange.keepLimit)) {
      exchange.tooLarge = true;
      return 0;
    }
    if (*exchange.keepBody) exchange.body.append(piece);
    if (*exchange.sink) (*exchange.sink)(piece);
    return piece.size();
  } catch (...) {
    exchange.streamError = ExceptionText(std::current_exception());
    return 0; // ends the transfer with a write error
  }
}

std::size_t OnUpload(char* buffer, std::size_t size, std::size_t count, void* user)
{
  auto& exchange = *static_cast<Exchange*>(user);
  try {
    return exchange.upload->Read(buffer, size * count);
  } catch (...) {
    exchange.streamError = ExceptionText(std::current_exception());
    return CURL_READFUNC_ABORT;
  }
}

int OnSeek(void* user, curl_off_t offset, int origin)
{
  auto& exchange = *static_cast<Exchange*>(user);
  if (origin != SEEK_SET || offset != 0) return CURL_SEEKFUNC_CANTSEEK;
  try {
    exchange.upload->Rewind();
    return CURL_SEEKFUNC_OK;
  } catch (...) {
    exchange.streamError = ExceptionText(std::current_exception());
    return CURL_SEEKFUNC_FAIL;
  }
}

// Called once the connection (proxy and TLS handshakes included) is made, before the request.
int OnConnected(void* user, char*, char*, int, int)
{
  static_cast<Exchange*>(user)->connected = true;
  return CURL_PREREQFUNC_OK;
}

// The SOCKS row of a proxy failure: the proxy refused the connection, or its request to the
// server failed for another reason it answered with; none for failures of the proxy itself.
const char* SocksPrefix(long proxyCode)
{
  switch (static_cast<CURLproxycode>(proxyCode)) {
  case CURLPX_REPLY_CONNECTION_REFUSED:
    return SocksRefusedPrefix;
  case CURLPX_REQUEST_FAILED:
  case CURLPX_IDENTD:
  case CURLPX_IDENTD_DIFFER:
  case CURLPX_REPLY_GENERAL_SERVER_FAILURE:
  case CURLPX_REPLY_NOT_ALLOWED:
  case CURLPX_REPLY_NETWORK_UNREACHABLE:
  case CURLPX_REPLY_HOST_UNREACHABLE:
  case CURLPX_REPLY_TTL_EXPIRED:
  case CURLPX_REPLY_COMMAND_NOT_SUPPORTED:
  case CURLPX_REPLY_ADDRESS_TYPE_NOT_SUPPORTED:
  case CURLPX_REPLY_UNASSIGNED:
    return SocksRequestFailedPrefix;
  default:
    return nullptr;
  }
}

// A short Finnish description of the request (ISO-8859-15) for the wait notice, from the module
// and action of its address.
std::string Describe(std::string_view url)
{
  const auto query = [url](std::string_view key) -> std::string_view {
    for (const char* lead : {"?", "&"}) {
      const std::string pattern = std::string(lead) + std::string(key) + "=";
      const std::size_t at = url.find(pattern);
      if (at == std::string_view::npos) continue;
      const std::string_view rest = url.substr(at + pattern.size());
      return rest.substr(0, rest.find('&'));
    }
    return {};
  };
  struct Entry
  {
    std::string_view module, action;
    const char* text;
  };
  static constexpr Entry entries[] = {
      {"login", "login", "Kirjaudutaan sis\xe4\xe4n"},
      {"file", "upload", "L\xe4hetet\xe4\xe4n tiedostoa"},
      {"file", "download", "Haetaan tiedostoa"},
      {"file", "delete", "Poistetaan tiedostoa"},
      {"file", "list", "Haetaan tiedostoluetteloa"},
      {"file", "mkdir", "Luodaan kansiota"},
      {"file", "rmdir", "Poistetaan kansiota"},
      {"content", "get", "Haetaan sis\xe4lt\xf6\xe4"},
      {"content", "update", "Tallennetaan sis\xe4lt\xf6\xe4"},
      {"table", "select", "Haetaan tietoja"},
      {"table", "querytable", "Haetaan tietoja"},
      {"table", "tablequerysql", "Haetaan tietoja"},
      {"table", "executeupdate", "Tallennetaan tietoja"},
      {"table", "tableinsert", "Tallennetaan tietoja"},
      {"table", "tableupdate", "Tallennetaan tietoja"},
      {"rights", "get_group_rights", "Haetaan oikeuksia"},
  };
  const std::string_view module = query("module");
  const std::string_view action = query("action");
  for (const Entry& entry : entries)
    if (entry.module == module && entry.action == action) return entry.text;
  return "Odotetaan palvelimen vastausta";
}

// How a transfer run by RunTransfer ended when libcurl did not end it itself.
enum class Stop
{
  None,
  Stalled,
  Cancelled,
  HookFailed,
  MultiFailed
};

struct TransferEnd
{
  CURLcode code = CURLE_OK;
  Stop stop = Stop::None;
  std::string detail; // the hook's error or the multi interface's text
};

struct MultiDeleter
{
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

// Runs the transfer of h in short slices, so that tick (given the elapsed milliseconds, answering
// whether to cancel) runs at least every WaitSliceMs whatever the transfer does, and a connected
// transfer that moves no byte for stallMs is ended.
TransferEnd RunTransfer(CURL* h, const Exchange& exchange, std::uint32_t stallMs,
                        const std::function<bool(std::uint32_t)>& tick)
{
  using Clock = std::chrono::steady_clock;
  TransferEnd end;
  std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
  if (!multi || curl_multi_add_handle(multi.get(), h) != CURLM_OK) {
    end.stop = Stop::MultiFailed;
    end.detail = "cannot start the transfer";
    return end;
  }
  const auto started = Clock::now();
  auto lastMove = started;
  auto lastTick = started;
  std::uint64_t moved = 0;
  while (true) {
    int running = 0;
    const CURLMcode performed = curl_multi_perform(multi.get(), &running);
    if (performed != CURLM_OK) {
      end.stop = Stop::MultiFailed;
      end.detail = curl_multi_strerror(performed);
      break;
    }
    if (running == 0) {
      int left = 0;
      while (const CURLMsg* message = curl_multi_info_read(multi.get(), &left))
        if (message->msg == CURLMSG_DONE) end.code = message->data.result;
      break;
    }
    const auto now = Clock::now();
    curl_off_t sent = 0;
    curl_easy_getinfo(h, CURLINFO_SIZE_UPLOAD_T, &sent);
    const std::uint64_t bytes = exchange.received + static_cast<std::uint64_t>(sent);
    // Until the connection is made the connect time-out is libcurl's to keep.
    if (!exchange.connected || bytes != moved) {
      moved = bytes;
      lastMove = now;
    } else if (now - lastMove >= std::chrono::milliseconds(stallMs)) {
      end.stop = Stop::Stalled;
      break;
    }
    if (tick && now - lastTick >= std::chrono::milliseconds(TickSpacingMs)) {
      lastTick = now;
      const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - started);
      try {
        if (tick(static_cast<std::uint32_t>(elapsed.count()))) {
          end.stop = Stop::Cancelled;
          break;
        }
      } catch (...) {
        end.stop = Stop::HookFailed;
        end.detail = ExceptionText(std::current_exception());
        break;
      }
    }
    curl_multi_poll(multi.get(), nullptr, 0, WaitSliceMs, nullptr);
  }
  curl_multi_remove_handle(multi.get(), h);
  return end;
}

struct CurlDeleter
{
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct SlistDeleter
{
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Sets and, on leaving the scope, restores a value, also when an error escapes.
template <typename T> class Restorer
{
public:
  Restorer(T& target, T value) : target_(target), saved_(std::move(target)) { target_ = value; }
  ~Restorer() { target_ = std::move(saved_); }
  Restorer(const Restorer&) = delete;
  Restorer& operator=(const Restorer&) = delete;

private:
  T& target_;
  T saved_;
};

} // namespace

// The client's connection state between requests. Every request gets its own libcurl handle and
// connection; what stays is whether the TLS transport is attached.
struct TSiteManager::Http
{
  bool tlsAttached = false;
};

TSiteManager::TSiteManager() : http_(std::make_unique<Http>())
{
  GlobalCurlInit();
  nowMs_ = [] {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
  };
  sleepMs_ = [](std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  LapSeconds(throttleTimer_);
}

TSiteManager::~TSiteManager() = default;

void TSiteManager::SetClock(std::function<std::uint32_t()> nowMs)
{
  nowMs_ = std::move(nowMs);
  // Readings of the previous clock mean nothing to the new one: the timers start again.
  throttleTimer_ = 0;
  LapSeconds(throttleTimer_);
  accumulatedSeconds_ = 0;
  requestCount_ = 0;
  idleTimer_ = 0;
  LapSeconds(idleTimer_);
}

void TSiteManager::SetSleeper(std::function<void(std::uint32_t)> sleepMs)
{
  sleepMs_ = std::move(sleepMs);
}

void TSiteManager::SetHost(std::string value)
{
  // The session of one site never goes to another host.
  if (value != host_) {
    sessionActive_ = false;
    sessionId_.clear();
  }
  host_ = std::move(value);
}

void TSiteManager::SetConnected(bool value)
{
  if (loading_) {
    connected_ = value;
    return;
  }
  if (!value) {
    ResetConnection();
    return;
  }
  if (Login()) {
    connected_ = true;
    return;
  }
  // The password never appears in a message.
  if (OnMessage)
    OnMessage("PHost: " + host_ + " PUsername: " + userName_ +
              " PPassword: *** Could not connect to remote host! Error: " + errorText_);
  connected_ = false;
}

void TSiteManager::ResetConnection()
{
  connected_ = false;
  http_ = std::make_unique<Http>();
  contentType_ = DefaultContentType;
  if (sslAvailable_) {
    http_->tlsAttached = CurlHasTls();
    sslAvailable_ = http_->tlsAttached;
  }
}

void TSiteManager::InitSSL()
{
  loading_ = false;
  if (!useSSL_) return;
  // TLS can be used exactly when libcurl was built with a TLS library.
  sslAvailable_ = CurlHasTls();
  http_->tlsAttached = sslAvailable_;
}

double TSiteManager::LapSeconds(double& timer)
{
  const std::uint32_t now = nowMs_();
  if (now == 0) return 0;
  // The clock is a 32-bit counter: the difference is taken modulo 2^32 so a wrap costs nothing.
  const std::uint32_t elapsed = now - static_cast<std::uint32_t>(timer);
  timer = now;
  return elapsed / 1000.0;
}

std::string TSiteManager::LastError() const
{
  return std::to_string(returnCode_) + ": " + errorText_;
}

std::string TSiteManager::RequestUrl(std::string_view module, std::string_view action) const
{
  std::string url = host_ + servletName_ + "?module=";
  url.append(module);
  url += "&action=";
  url.append(action);
  return url;
}

bool TSiteManager::Login()
{
  if (host_.empty() || userName_.empty() || password_.empty()) return false;
  if (servletName_.empty()) servletName_ = "manager";

  // Only an address that already names the http or https scheme (in any case) keeps its own.
  std::string host = host_;
  if (!StartsWithNoCase(host, "http://") && !StartsWithNoCase(host, "https://"))
    host = "http://" + host;
  if (host.back() != '/') host += '/';
  if (useSSL_ && sslAvailable_ && http_->tlsAttached && StartsWithNoCase(host, "http://"))
    host = "https://" + host.substr(7);
  host_ = host; // the same site: SessionActive stays

  bool ok = false;
  {
    Restorer<std::string> contentType(contentType_, "application/x-www-form-urlencoded");
    // Form-encoded values, so a password holding "&" or "=" reaches the server whole.
    std::string body = "username=" + EncodeFormValue(userName_);
    body += "&password=" + EncodeFormValue(password_);
    if (!managerVersion_.empty()) body += "&managerversion=" + EncodeFormValue(managerVersion_);
    if (!clientName_.empty() && !clientVersion_.empty()) {
      body += "&clientname=" + EncodeFormValue(clientName_);
      body += "&clientversion=" + EncodeFormValue(clientVersion_);
    }
    TBodyStream stream(body);
    std::string scratch;
    const std::function<void(std::string_view)> sink = [&scratch](std::string_view piece) {
      scratch.append(piece);
    };
    ok = Transfer(RequestUrl("login", "login"), true, sink, &stream, {false, true}) &&
         ParseSessionCookie();
  }
  if (ok) {
    connected_ = true;
    // Set here, so that GET requests renew a timed-out session as well and idle renewal takes
    // place; the idle time counts from this login.
    sessionActive_ = true;
    idleTimer_ = 0;
    LapSeconds(idleTimer_);
  }
  if (OnLogin) OnLogin();
  return ok;
}

bool TSiteManager::ParseSessionCookie()
{
  if (returnCode_ != 101) return false;
  // Any Set-Cookie line may carry the session, not only the first.
  for (const std::string& line : responseHeaders_) {
    if (!StartsWithNoCase(line, "set-cookie:")) continue;
    std::string_view rest = std::string_view(line).substr(11);
    while (true) {
      const std::size_t semi = rest.find(';');
      const std::string_view piece = Trimmed(rest.substr(0, semi));
      const std::size_t eq = piece.find('=');
      if (eq != std::string_view::npos &&
          EqualsNoCase(Trimmed(piece.substr(0, eq)), "JSESSIONID")) {
        const std::string_view value = Trimmed(piece.substr(eq + 1));
        if (!value.empty()) {
          sessionId_.assign(value);
          return true;
        }
      }
      if (semi == std::string_view::npos) break;
      rest.remove_prefix(semi + 1);
    }
  }
  return false;
}

void TSiteManager::SetTimeouts(std::uint32_t connectMs, std::uint32_t stallMs)
{
  connectTimeoutMs_ = connectMs != 0 ? connectMs : 15000;
  stallLimitMs_ = stallMs != 0 ? stallMs : 60000;
}

const char* TSiteManager::CancelledText()
{
  return "Palvelinkutsu keskeytettiin.";
}

const char* TSiteManager::BusyText()
{
  return "Toinen palvelinkutsu on kesken.";
}

bool TSiteManager::SendRequest(const std::string& url, bool isPost,
                               const std::function<void(std::string_view)>& sink, TBodyStream* body)
{
  return Transfer(url, isPost, sink, body, ExchangeKind{});
}

bool TSiteManager::Transfer(const std::string& url, bool isPost,
                            const std::function<void(std::string_view)>& sink, TBodyStream* body,
                            ExchangeKind kind)
{
  // All calls come from one thread, so a request that finds another in flight was started from
  // inside it (the wait hook's event processing, a sink): waiting for it would never end.
  if (requestBusy_) {
    returnCode_ = 1;
    errorText_ = BusyText();
    return false;
  }

  ++requestCount_;
  accumulatedSeconds_ += LapSeconds(throttleTimer_);
  if (accumulatedSeconds_ > 5.0) {
    if (requestCount_ > 25) sleepMs_(1000);
    accumulatedSeconds_ = 0;
    requestCount_ = 0;
  }

  requestBusy_ = true;
  struct BusyClear
  {
    bool& flag;
    ~BusyClear() { flag = false; }
  } busyClear{requestBusy_};
  // A request refused meanwhile may have set its own Content-Type; this one's stays.
  Restorer<std::string> keepContentType(contentType_, contentType_);
  cancelled_ = false;
  const int previousCode = returnCode_;

  errorText_.clear();
  responseHeaders_.clear();

  Exchange exchange;
  exchange.sink = &sink;
  TBodyStream empty;
  exchange.upload = body != nullptr ? body : &empty;
  exchange.upload->Rewind();
  exchange.keepLimit = maxBodyBytes_;
  exchange.sinkLimit = kind.InMemory ? maxBodyBytes_ : std::numeric_limits<std::uint64_t>::max();

  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) {
    returnCode_ = 1;
    errorText_ = "Error! (CURLE_FAILED_INIT = cannot create an HTTP request)";
    return false;
  }
  CURL* h = curl.get();
  char errorBuffer[CURL_ERROR_SIZE] = {};

  std::unique_ptr<curl_slist, SlistDeleter> headers;
  auto addHeader = [&headers](const std::string& line) {
    curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
    if (grown != nullptr) {
      (void)headers.release();
      headers.reset(grown);
    }
  };
  addHeader("Content-Type: " + contentType_);
  // No "Expect: 100-continue" round trip before large bodies.
  addHeader("Expect:");
  // A login never carries the session it is about to replace.
  if (kind.WithCookie && !sessionId_.empty()) addHeader("Cookie: JSESSIONID=" + sessionId_ + ";");

  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  // Each request opens and closes its own connection.
  curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeoutMs_));
  curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, &OnConnected);
  curl_easy_setopt(h, CURLOPT_PREREQDATA, &exchange);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &exchange);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &exchange);

  // The proxy settings are copied for every request. An empty server means no proxy at all, not
  // the one the environment names; the configured one serves every host.
  curl_easy_setopt(h, CURLOPT_PROXY, proxyServer_.c_str());
  curl_easy_setopt(h, CURLOPT_NOPROXY, "");
  if (!proxyServer_.empty() && proxyPort_ > 0)
    curl_easy_setopt(h, CURLOPT_PROXYPORT, static_cast<long>(proxyPort_));
  if (useProxy_) {
    curl_easy_setopt(h, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, proxyUsername_.c_str());
    curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, proxyPassword_.c_str());
  }
  if (!caFile_.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, caFile_.c_str());

  if (isPost) {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(exchange.upload->Size()));
    curl_easy_setopt(h, CURLOPT_READFUNCTION, &OnUpload);
    curl_easy_setopt(h, CURLOPT_READDATA, &exchange);
    curl_easy_setopt(h, CURLOPT_SEEKFUNCTION, &OnSeek);
    curl_easy_setopt(h, CURLOPT_SEEKDATA, &exchange);
  } else {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  }

  if (OnRequest) OnRequest(isPost, url);
  bool waited = false;
  std::function<bool(std::uint32_t)> tick;
  if (OnWait) {
    tick = [this, &waited, what = Describe(url)](std::uint32_t elapsedMs) {
      waited = true;
      return OnWait(elapsedMs, what);
    };
  }
  const TransferEnd end = RunTransfer(h, exchange, stallLimitMs_, tick);
  if (waited && OnWaitEnd) {
    try {
      OnWaitEnd();
    } catch (...) {
      // The exchange's own outcome is what the caller is told.
    }
  }
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  long proxyCode = CURLPX_OK;
  curl_easy_getinfo(h, CURLINFO_PROXY_ERROR, &proxyCode);
  curl.reset();
  responseHeaders_ = std::move(exchange.headers);

  returnCode_ = 1;
  switch (end.stop) {
  case Stop::Cancelled:
    cancelled_ = true;
    errorText_ = CancelledText();
    return false;
  case Stop::Stalled:
    errorText_ = std::string("Error! (CURLE_OPERATION_TIMEDOUT = ") +
                 curl_easy_strerror(CURLE_OPERATION_TIMEDOUT) + ": no byte moved for " +
                 std::to_string(stallLimitMs_) + " ms)";
    return false;
  case Stop::HookFailed:
    errorText_ = "Error! (WaitError = " + end.detail + ")";
    return false;
  case Stop::MultiFailed:
    errorText_ = "Error! (CURLMcode = " + end.detail + ")";
    return false;
  case Stop::None:
    break;
  }

  const CURLcode result = end.code;
  if (result != CURLE_OK) {
    const std::string message = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(result);
    if (exchange.tooLarge) {
      errorText_ = "Error! (ResponseTooLarge = The answer is larger than " +
                   std::to_string(maxBodyBytes_) + " bytes)";
    } else if (!exchange.streamError.empty()) {
      errorText_ = "Error! (StreamError = " + exchange.streamError + ")";
    } else if (const char* socks = result == CURLE_PROXY ? SocksPrefix(proxyCode) : nullptr) {
      errorText_ = socks + message;
    } else if (result == CURLE_UNSUPPORTED_PROTOCOL && StartsWithNoCase(url, "https:") &&
               !CurlHasTls()) {
      // Later requests go out without TLS; the return code is left as it was.
      returnCode_ = previousCode;
      errorText_ = SslLibraryErrorPrefix + message;
      http_->tlsAttached = false;
      sslAvailable_ = false;
    } else {
      errorText_ = std::string("Error! (") + CurlCodeName(result) + " = " + message + ")";
    }
    return false;
  }
  if (status >= 400) {
    errorText_ = ProtocolErrorPrefix + exchange.statusLine;
    return false;
  }

  const auto code = HeaderValue(responseHeaders_, "Site-return-code");
  if (!code || code->empty()) {
    errorText_ = "Unknown error!";
    return false;
  }
  const auto number = ParseDecimal(*code);
  if (!number) {
    errorText_ = "Error! (ConversionError = '" + *code + "' is not a valid return code)";
    return false;
  }
  returnCode_ = *number;
  // Set in every case: a request refused meanwhile may have left its text.
  errorText_ = returnCode_ != 0 && returnCode_ != 100 ? std::move(exchange.body) : std::string();
  return true;
}

bool TSiteManager::RepeatAfterLogin(const std::string& url, bool isPost,
                                    const std::function<void(std::string_view)>& sink,
                                    TBodyStream* body, const std::function<void()>& rewindSink,
                                    ExchangeKind kind)
{
  const std::string contentType = contentType_;
  rewindSink();
  if (Login()) contentType_ = contentType;
  // A cancelled login ends the operation: the user has asked for nothing more.
  if (cancelled_) return false;
  return Transfer(url, isPost, sink, body, kind);
}

bool TSiteManager::GetText(const std::string& url)
{
  CheckSessionTimeout();
  if (cancelled_) return false;
  contentType_ = DefaultContentType;
  std::string text;
  const std::function<void(std::string_view)> sink = [&text](std::string_view piece) {
    text.append(piece);
  };
  bool ok = SendRequest(url, false, sink, nullptr);
  if (ok && returnCode_ == 100 && sessionActive_)
    ok = RepeatAfterLogin(url, false, sink, nullptr, [&text] { text.clear(); }, {});
  if (!ok || returnCode_ != 0) return false;
  responseText_ = std::move(text);
  return true;
}

bool TSiteManager::DownloadToFile(const std::string& url, std::FILE* file)
{
  responseText_.clear();
  CheckSessionTimeout();
  if (cancelled_) return false;
  contentType_ = DefaultContentType;
  const off_t start = ::ftello(file);
  const std::function<void(std::string_view)> sink = [file](std::string_view piece) {
    if (std::fwrite(piece.data(), 1, piece.size(), file) != piece.size())
      throw std::runtime_error(std::string("Cannot write the local file. ") + std::strerror(errno));
  };
  // The file is the bound: the body is not held in memory.
  const ExchangeKind toFile{true, false};
  bool ok = Transfer(url, false, sink, nullptr, toFile);
  if (ok && returnCode_ == 100 && sessionActive_) {
    const auto rewind = [file, start] {
      std::fflush(file);
      if (start >= 0 && ::fseeko(file, start, SEEK_SET) == 0)
        (void)::ftruncate(::fileno(file), start);
    };
    ok = RepeatAfterLogin(url, false, sink, nullptr, rewind, toFile);
  }
  // The repeat must end with code 0 as well: a refusal's text in the file is no download.
  return ok && returnCode_ == 0;
}

bool TSiteManager::PostStream(const std::string& url, TBodyStream& body)
{
  CheckSessionTimeout();
  if (cancelled_) return false;
  std::string text;
  const std::function<void(std::string_view)> sink = [&text](std::string_view piece) {
    text.append(piece);
  };
  bool ok = SendRequest(url, true, sink, &body);
  if (ok && returnCode_ == 100)
    ok = RepeatAfterLogin(url, true, sink, &body, [&text] { text.clear(); }, {});
  if (!ok || returnCode_ != 0) return false;
  responseText_ = std::move(text);
  return true;
}

void TSiteManager::CheckSessionTimeout()
{
  cancelled_ = false;
  if (!sessionActive_) return;
  if (LapSeconds(idleTimer_) > sessionTimeOut_ * 60.0) Login();
}

// --- Server operations ------------------------------------------------------------------------

std::string TSiteManager::EncodePathParam(std::string_view value)
{
  return EncodeQueryValue(value);
}

std::string TSiteManager::PasswordHash(std::string_view user, std::string_view password)
{
  return ::orvex::PasswordHash(user, password);
}

bool TSiteManager::PostParts(const std::string& url,
                             const std::vector<std::pair<std::string, std::string>>& parts)
{
  TMIME mime;
  for (const auto& [name, value] : parts)
    mime.AddTextPart(name, value);
  mime.BuildBody();
  contentType_ = mime.ContentType();
  return PostStream(url, mime.BodyStream());
}

bool TSiteManager::TakeResult(std::string& out)
{
  if (Trimmed(responseText_).empty()) {
    returnCode_ = 0;
    errorText_.clear();
    return false;
  }
  out = responseText_;
  return true;
}

bool TSiteManager::TakeResultSet(std::unique_ptr<TSiteResultSet>& result)
{
  std::string document;
  if (!TakeResult(document)) return false;
  std::string reason;
  result = TSiteResultSet::Parse(document, &reason);
  if (!result) {
    returnCode_ = 1;
    errorText_ = "Invalid result document: " + reason;
    return false;
  }
  return true;
}

bool TSiteManager::UploadFile(const std::string& localPath, const std::string& remoteName,
                              const std::string& remoteFolder)
{
  std::error_code ec;
  if (!std::filesystem::is_regular_file(localPath, ec)) {
    returnCode_ = 1;
    errorText_ = "Cannot find the local source file!";
    return false;
  }
  TMIME mime;
  mime.AddTextPart("filename", remoteName);
  mime.AddTextPart("path", remoteFolder);
  mime.AddPart("file", "name=\"file\"", localPath);
  try {
    mime.BuildBody();
  } catch (const std::exception& e) {
    returnCode_ = 1;
    errorText_ = std::string("Error! (FileError = ") + e.what() + ")";
    return false;
  }
  contentType_ = mime.ContentType();
  return PostStream(RequestUrl("file", "upload"), mime.BodyStream());
}

bool TSiteManager::DownloadFile(const std::string& localPath, const std::string& remoteName,
                                const std::string& remoteFolder)
{
  // The download goes to a new file beside the target, which replaces the target only when the
  // whole answer has arrived; a failure leaves an existing file as it was.
  const std::filesystem::path target(localPath);
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::random_device random;
  std::string tempPath;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tempPath = (folder / ("." + target.filename().string() + "." +
                          std::to_string(random() % 1000000000u) + ".part"))
                   .string();
    fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    returnCode_ = 1;
    errorText_ = "Error! (FileError = Cannot create file \"" + localPath + "\". " +
                 std::strerror(errno) + ")";
    return false;
  }
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    ::close(fd);
    ::unlink(tempPath.c_str());
    returnCode_ = 1;
    errorText_ = "Error! (FileError = Cannot create file \"" + localPath + "\". " +
                 std::strerror(errno) + ")";
    return false;
  }

  const std::string url = RequestUrl("file", "download") +
                          "&filename=" + EncodePathParam(remoteName) +
                          "&path=" + EncodePathParam(remoteFolder);
  bool ok = DownloadToFile(url, file);
  const bool closed = std::fclose(file) == 0;
  if (ok && !closed) {
    returnCode_ = 1;
    errorText_ = "Error! (FileError = Cannot write file \"" + localPath + "\". " +
                 std::strerror(errno) + ")";
    ok = false;
  }
  if (ok && std::rename(tempPath.c_str(), localPath.c_str()) != 0) {
    returnCode_ = 1;
    errorText_ = "Error! (FileError = Cannot replace file \"" + localPath + "\". " +
                 std::strerror(errno) + ")";
    ok = false;
  }
  if (!ok) ::unlink(tempPath.c_str());
  return ok;
}

bool TSiteManager::DeleteFile(const std::string& remoteName, const std::string& remoteFolder)
{
  return GetText(RequestUrl("file", "delete") + "&filename=" + EncodePathParam(remoteName) +
                 "&path=" + EncodePathParam(remoteFolder));
}

bool TSiteManager::ListFiles(const std::string& folder, bool recursive,
                             std::vector<std::string>* list)
{
  return ListEntries(folder, recursive, list, true, true);
}

bool TSiteManager::ListEntries(const std::string& folder, bool recursive,
                               std::vector<std::string>* list, bool dirs, bool files)
{
  const auto word = [](bool value) { return value ? "true" : "false"; };
  const std::string url = RequestUrl("file", "list") + "&path=" + EncodePathParam(folder) +
                          "&recursive=" + word(recursive) + "&files=" + word(files) +
                          "&dirs=" + word(dirs);
  if (!GetText(url)) return false;
  if (list != nullptr) *list = SplitLines(responseText_);
  return true;
}

bool TSiteManager::ListAllFolders(std::vector<std::string>* list)
{
  return ListEntries("/", true, list, true, false);
}

bool TSiteManager::ListFileFolders(std::vector<std::string>* list)
{
  return ListEntries("WEB-INF/files/", true, list, true, false);
}

bool TSiteManager::ListTemplates(std::vector<std::string>* list)
{
  if (!ListEntries("WEB-INF/templates/", false, list, true, false)) return false;
  if (list != nullptr)
    for (std::string& line : *list)
      std::erase(line, '/');
  return true;
}

bool TSiteManager::MakeDir(const std::string& folder)
{
  return GetText(RequestUrl("file", "mkdir") + "&path=" + EncodePathParam(folder));
}

bool TSiteManager::RemoveDir(const std::string& folder)
{
  return GetText(RequestUrl("file", "rmdir") + "&path=" + EncodePathParam(folder));
}

bool TSiteManager::GetContent(int node, int version, std::string& text, const std::string& language)
{
  const std::string url = RequestUrl("content", "get") + "&node=" + std::to_string(node) +
                          "&version=" + std::to_string(version) +
                          "&language=" + EncodePathParam(language);
  if (!GetText(url)) return false;
  text = responseText_;
  return true;
}

bool TSiteManager::UpdateContent(int node, int version, const std::string& text,
                                 const std::string& language)
{
  const std::string url = RequestUrl("content", "update") + "&node=" + std::to_string(node) +
                          "&version=" + std::to_string(version) +
                          "&language=" + EncodePathParam(language);
  return PostParts(url, {{"data", text}});
}

bool TSiteManager::ExecuteUpdate(const std::string& sql, int& count)
{
  if (!PostParts(RequestUrl("table", "executeupdate"), {{"query", sql}})) return false;
  const std::string_view answer = Trimmed(responseText_);
  if (answer.empty()) {
    count = 0;
    return true;
  }
  const auto number = ParseDecimal(answer);
  if (!number) {
    returnCode_ = 1;
    errorText_ = "The server's answer is not a row count: " + std::string(answer.substr(0, 200)) +
                 (answer.size() > 200 ? "..." : "");
    return false;
  }
  count = *number;
  return true;
}

bool TSiteManager::Select(const std::string& sql, std::unique_ptr<TSiteResultSet>& result)
{
  result.reset();
  return PostParts(RequestUrl("table", "select"), {{"query", sql}}) && TakeResultSet(result);
}

bool TSiteManager::QueryTable(const std::string& sql, const std::string& table, std::string& out)
{
  return PostParts(RequestUrl("table", "querytable"), {{"query", sql}, {"table", table}}) &&
         TakeResult(out);
}

bool TSiteManager::TableQuerySql(const std::string& sql, std::string& out)
{
  return PostParts(RequestUrl("table", "tablequerysql"), {{"query", sql}}) && TakeResult(out);
}

bool TSiteManager::TableInsert(const std::string& document, const std::string& table,
                               std::string& out)
{
  return PostParts(RequestUrl("table", "tableinsert"), {{"query", document}, {"table", table}}) &&
         TakeResult(out);
}

bool TSiteManager::TableUpdate(const std::string& document, const std::string& table,
                               std::string& out)
{
  return PostParts(RequestUrl("table", "tableupdate"), {{"query", document}, {"table", table}}) &&
         TakeResult(out);
}

bool TSiteManager::GetGroupRights(int node, std::unique_ptr<TSiteResultSet>& result)
{
  result.reset();
  return GetText(RequestUrl("rights", "get_group_rights") + "&node=" + std::to_string(node)) &&
         TakeResultSet(result);
}

} // namespace orvex
