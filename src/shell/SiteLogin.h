#pragma once
// The sign-in of the login dialog without its widgets: hands the name, password and proxy to the
// engine, logs in and checks from the user's first group row that the user may maintain the site.

#include <QString>
#include <string>

namespace orvex {

class TSiteManager;

// Proxy of a site as handed to the engine at sign-in.
struct ProxySettings
{
  bool Use = false;
  std::string Server;
  int Port = 0;
  std::string User;
  std::string Password;
  std::string Auth;
};

struct LoginOutcome
{
  bool Ok = false;
  QString Error; // the message to show when not Ok
  bool IsAdmin = false;
  int Role = 0;
  QString DisplayName;
};

class SiteLogin
{
public:
  // The group query of a user name (server bytes); the name is placed between double quotes with
  // every double quote in it doubled.
  static std::string GroupQuery(const std::string& user);
  // Sets UserName, Password and the proxy on engine, logs in and reads the first group row. On
  // success the engine's UserName becomes the name as the database writes it. user and password
  // are server bytes.
  static LoginOutcome SignIn(TSiteManager& engine, const std::string& user,
                             const std::string& password, const ProxySettings& proxy);
};

} // namespace orvex
