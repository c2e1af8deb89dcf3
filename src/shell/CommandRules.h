#pragma once
// The rules the commands are shown and enabled by, over the session and the loaded structure.

#include "shell/CommandTable.h"
#include "site/Session.h"

#include <algorithm>
#include <initializer_list>

namespace orvex::rules {

inline bool SignedIn(const CommandState& state)
{
  return state.Site.LoggedIn;
}

inline bool NotOtherSite(const CommandState& state)
{
  return !state.Site.OtherSite;
}

inline bool StructureShown(const CommandState& state)
{
  return state.StructureShown;
}

// An administrator, or a user whose domain has the grant.
inline CommandRule Granted(bool Session::*grant)
{
  return [grant](const CommandState& state) { return state.Site.IsAdmin || state.Site.*grant; };
}

// The signed-in user has one of the roles.
inline CommandRule Role(std::initializer_list<int> roles)
{
  const std::vector<int> allowed(roles);
  return [allowed](const CommandState& state) {
    return std::find(allowed.begin(), allowed.end(), state.Site.UserRole) != allowed.end();
  };
}

} // namespace orvex::rules
