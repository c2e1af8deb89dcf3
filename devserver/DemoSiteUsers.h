#pragma once
// The users' side of the demo site beyond its accounts: an account with failed sign-ins (the users
// window offers to unlock it), groups owned by users (an administrative one that valvoja neither
// sees nor may hand out) and memberships in them.

#include <string>

namespace orvex::devserver {

class SiteDatabase;

class DemoSiteUsers
{
public:
  // Adds to a demo site whose users and groups are seeded; false with the message.
  static bool Seed(SiteDatabase& database, std::string& error);
};

} // namespace orvex::devserver
