#pragma once
// A plain HTTP client of the servlet protocol for the server's tests: it sends exactly what the
// client program sends (form-encoded login, multipart bodies closed by the plain boundary line)
// and hands back the return code and the raw answer.

#include <string>
#include <utility>
#include <vector>

namespace orvex::test {

struct SiteAnswer
{
  int Status = 0; // HTTP status; 0 when the exchange failed
  int Code = -1;  // "Site-return-code", -1 when missing
  std::string Body;
  std::vector<std::string> Cookies; // Set-Cookie values in order
};

class SiteClient
{
public:
  // baseUrl "http://127.0.0.1:PORT/"
  explicit SiteClient(std::string baseUrl, std::string servlet = "manager");

  // The client's multipart body: each part opened by the boundary line, the body closed by the
  // boundary line itself. A part is {name, value} or, with a file name, a file part.
  struct Part
  {
    std::string Name;
    std::string Value;
    std::string FileName; // non-empty: a file part with this filename parameter
  };
  static std::string Multipart(const std::vector<Part>& parts);
  static const char* Boundary() { return "Oyvpyc_OSAM_Lkyqxwv_Jjjulpow"; }

  // Logs in; true when the answer is 101 with a JSESSIONID, which later requests carry.
  bool Login(const std::string& user, const std::string& password);
  SiteAnswer LoginAnswer(const std::string& formBody);
  // GET servlet?module=M&action=A + query (already encoded, beginning with "&" when not empty).
  SiteAnswer Get(const std::string& module, const std::string& action,
                 const std::string& query = "");
  // POST of a multipart body built from parts.
  SiteAnswer Post(const std::string& module, const std::string& action,
                  const std::vector<Part>& parts, const std::string& query = "");
  // POST of a raw body with the given Content-Type.
  SiteAnswer PostRaw(const std::string& target, const std::string& body,
                     const std::string& contentType);
  // A GET of any path below the base address.
  SiteAnswer GetPath(const std::string& path);

  // Shorthands of the table module: the answer body, failing the test on a refusal.
  std::string Select(const std::string& sql);
  std::string ExecuteUpdate(const std::string& sql);

  const std::string& SessionId() const { return sessionId_; }
  void SetSessionId(std::string id) { sessionId_ = std::move(id); }

private:
  std::string host_;
  int port_ = 0;
  std::string servlet_;
  std::string sessionId_;
};

} // namespace orvex::test
