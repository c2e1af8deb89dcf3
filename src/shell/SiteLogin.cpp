/*
 * Signs a user in through the engine and decides from the user's first group row whether the user
 * may maintain the site. The result is returned as a LoginOutcome rather than shown; each failure
 * sets Error and leaves Ok false.
 */
#include "shell/SiteLogin.h"

#include "app/ServerText.h"
#include "protocol/TSiteManager.h"
#include "protocol/TSiteResultSet.h"
#include "site/SiteValues.h"

#include <memory>

namespace orvex {

std::string SiteLogin::GroupQuery(const std::string& user)
{
  // Joins the user's group memberships with the groups and the user row; only the name comes from
  // outside and it is quoted.
  return "SELECT * FROM usergroups, groups, user WHERE ug_user=" + SqlQuoted(user, '"') +
         " AND ug_group = gr_id" + " AND ug_user = username";
}

LoginOutcome SiteLogin::SignIn(TSiteManager& engine, const std::string& user,
                               const std::string& password, const ProxySettings& proxy)
{
  LoginOutcome outcome;
  // The credentials and the proxy must be on the engine before Login runs.
  engine.SetUserName(user);
  engine.SetPassword(password);
  engine.SetUseProxy(proxy.Use);
  engine.SetProxyServer(proxy.Server);
  engine.SetProxyPort(proxy.Port);
  engine.SetProxyUsername(proxy.User);
  engine.SetProxyPassword(proxy.Password);
  engine.SetProxyAuthenticate(proxy.Auth);

  if (!engine.Login()) {
    outcome.Error = QStringLiteral("Toiminto ei onnistunut. \r\n") + FromServer(engine.LastError());
    return outcome;
  }
  std::unique_ptr<TSiteResultSet> groups;
  // The result set is read only after Select has succeeded.
  if (!engine.Select(GroupQuery(user), groups)) {
    outcome.Error = QStringLiteral("Virhe: ") + FromServer(engine.LastError());
    return outcome;
  }
  // No row means the user belongs to no group.
  if (!groups->Next()) {
    outcome.Error = QStringLiteral("Käyttäjää ei tunnistettu ylläpitäjäksi.");
    return outcome;
  }
  // Only the first group row counts; a role that is not a number is no role.
  const int role = ReadInteger(groups->FieldValue("role")).value_or(0);
  if (role == 0) {
    outcome.Error = QStringLiteral("Ei oikeutta ylläpitoon.");
    return outcome;
  }
  // The role decides; the row's isadmin column does not.
  outcome.Role = role;
  // Only role 4 is an administrator; a role of 2, for example, signs in without administrator
  // rights.
  outcome.IsAdmin = role == 4;
  engine.SetUserName(groups->FieldValue("username"));
  outcome.DisplayName = FromServer(groups->FieldValue("name"));
  outcome.Ok = true;
  return outcome;
}

} // namespace orvex
