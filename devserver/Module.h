#pragma once
// What the HTTP front hands to a module and what the module answers. Texts are ISO-8859-15 bytes.

#include "devserver/Multipart.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvex::devserver {

class SiteDatabase;
class SessionTable;

// Return codes of the protocol.
enum ReturnCode : int
{
  kOk = 0,
  kSqlError = 1, // "java.sql.SQLException: " + the database's message
  kRefused = 2,  // a request the server will not carry out; the body says why
  kLocked = 3,   // the account is locked after failed sign-ins
  kSessionInvalid = 100,
  kLoginAccepted = 101,
  kRecordNotFound = 400,
  kRecordChanged = 401,
  kKeysMissing = 402,
  kUpdatedRecordLost = 403,
  kStatementFailed = 404,
};

// The site a module works on.
struct SiteContext
{
  std::filesystem::path Root;
  SiteDatabase& Database;
  SessionTable& Sessions;
  std::size_t MaxUploadBytes = 0;
  // Told every SQL statement the table module receives; null: nobody listens.
  std::function<void(std::string_view)> LogSql;
};

struct ModuleRequest
{
  std::string Action;
  std::map<std::string, std::string> Query; // decoded query values
  std::string Body;                         // raw request body
  const Multipart* Parts = nullptr;         // the body's parts when it was multipart
  std::string User;                         // the session's user ("" for the login module)

  // The query value, or empty text.
  std::string Param(const std::string& name) const
  {
    const auto it = Query.find(name);
    return it == Query.end() ? std::string() : it->second;
  }
};

struct ModuleReply
{
  int Code = kOk;
  std::string Body;
  std::string ContentType = "text/plain; charset=ISO-8859-15";
  std::vector<std::pair<std::string, std::string>> Headers;
  std::filesystem::path File; // when set, the answer's body is this file's bytes

  void Refuse(int code, std::string message)
  {
    Code = code;
    Body = std::move(message);
    ContentType = "text/plain; charset=ISO-8859-15";
    File.clear();
  }
  void Xml(std::string document)
  {
    Body = std::move(document);
    ContentType = "text/xml; charset=ISO-8859-15";
  }
};

} // namespace orvex::devserver
