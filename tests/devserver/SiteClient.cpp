/*
 * Sends the servlet protocol's requests over cpp-httplib and turns each reply into a SiteAnswer.
 * Login posts the login form and keeps the JSESSIONID taken from the first Set-Cookie. Every later
 * Get, Post or PostRaw then sends that id as a Cookie header. Each request opens a new
 * httplib::Client from the host and port parsed out of the base address, so calls share no
 * connection. Select and ExecuteUpdate wrap Post for the table module and record a non-fatal
 * failure when the return code is not 0.
 */
#include "SiteClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>

namespace orvex::test {

namespace {

SiteAnswer ToAnswer(const httplib::Result& result)
{
  SiteAnswer answer;
  // A failed exchange keeps the defaults, Status 0 and Code -1, which a test can check for.
  if (!result) return answer;
  answer.Status = result->status;
  answer.Body = result->body;
  // atoi yields 0 for a non-numeric header, and Select and ExecuteUpdate accept 0 as success.
  if (result->has_header("Site-return-code"))
    answer.Code = std::atoi(result->get_header_value("Site-return-code").c_str());
  for (std::size_t i = 0; i < result->get_header_value_count("Set-Cookie"); ++i)
    answer.Cookies.push_back(result->get_header_value("Set-Cookie", i));
  return answer;
}

} // namespace

SiteClient::SiteClient(std::string baseUrl, std::string servlet) : servlet_(std::move(servlet))
{
  // "http://HOST:PORT/"
  const std::size_t hostStart = baseUrl.find("://") + 3;
  const std::size_t colon = baseUrl.find(':', hostStart);
  host_ = baseUrl.substr(hostStart, colon - hostStart);
  port_ = std::atoi(baseUrl.c_str() + colon + 1);
}

std::string SiteClient::Multipart(const std::vector<Part>& parts)
{
  const std::string line = std::string("--") + Boundary();
  std::string body;
  for (const Part& part : parts) {
    body += line + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + part.Name + "\"";
    if (!part.FileName.empty())
      body += "; filename=\"" + part.FileName + "\"\r\nContent-Type: application/octet-stream";
    body += "\r\n\r\n" + part.Value + "\r\n";
  }
  // The closing line is the same "--" plus boundary that opens each part; with no parts the body
  // stays empty.
  if (!parts.empty()) body += line + "\r\n";
  return body;
}

bool SiteClient::Login(const std::string& user, const std::string& password)
{
  const SiteAnswer answer = LoginAnswer("username=" + user + "&password=" + password +
                                        "&managerversion=1.00&clientname=Orvex%20Manager"
                                        "&clientversion=3.12.1.4");
  // Only code 101 counts as a login, and only the first cookie is searched for the session id.
  if (answer.Code != 101 || answer.Cookies.empty()) return false;
  const std::string& cookie = answer.Cookies.front();
  const std::size_t start = cookie.find("JSESSIONID=");
  if (start == std::string::npos) return false;
  const std::size_t end = cookie.find(';', start);
  // 11 is the length of "JSESSIONID=". For "JSESSIONID=abc; Path=/", start is 0 and end is 14, so
  // the length is 3 and the id is "abc"; without a ';', npos takes the rest of the cookie.
  sessionId_ = cookie.substr(start + 11, end == std::string::npos ? end : end - start - 11);
  return !sessionId_.empty();
}

SiteAnswer SiteClient::LoginAnswer(const std::string& formBody)
{
  return PostRaw("/" + servlet_ + "?module=login&action=login", formBody,
                 "application/x-www-form-urlencoded");
}

SiteAnswer SiteClient::Get(const std::string& module, const std::string& action,
                           const std::string& query)
{
  return GetPath("/" + servlet_ + "?module=" + module + "&action=" + action + query);
}

SiteAnswer SiteClient::GetPath(const std::string& path)
{
  httplib::Client client(host_, port_);
  httplib::Headers headers;
  if (!sessionId_.empty()) headers.emplace("Cookie", "JSESSIONID=" + sessionId_ + ";");
  return ToAnswer(client.Get(path, headers));
}

SiteAnswer SiteClient::Post(const std::string& module, const std::string& action,
                            const std::vector<Part>& parts, const std::string& query)
{
  return PostRaw("/" + servlet_ + "?module=" + module + "&action=" + action + query,
                 Multipart(parts), std::string("multipart/form-data; boundary=") + Boundary());
}

SiteAnswer SiteClient::PostRaw(const std::string& target, const std::string& body,
                               const std::string& contentType)
{
  httplib::Client client(host_, port_);
  // Only posts get these 30-second read and write timeouts; GetPath keeps the library's defaults.
  client.set_read_timeout(30, 0);
  client.set_write_timeout(30, 0);
  httplib::Headers headers;
  if (!sessionId_.empty()) headers.emplace("Cookie", "JSESSIONID=" + sessionId_ + ";");
  return ToAnswer(client.Post(target, headers, body, contentType));
}

std::string SiteClient::Select(const std::string& sql)
{
  const SiteAnswer answer = Post("table", "select", {{"query", sql, ""}});
  // EXPECT is non-fatal, so the body is still returned and then holds the refusal text.
  EXPECT_EQ(answer.Code, 0) << sql << "\n" << answer.Body;
  return answer.Body;
}

std::string SiteClient::ExecuteUpdate(const std::string& sql)
{
  const SiteAnswer answer = Post("table", "executeupdate", {{"query", sql, ""}});
  EXPECT_EQ(answer.Code, 0) << sql << "\n" << answer.Body;
  return answer.Body;
}

} // namespace orvex::test
