#include "devserver/DemoSiteUsers.h"

#include "devserver/Latin9.h"
#include "devserver/SiteDatabase.h"

namespace orvex::devserver {

namespace {

struct OwnedGroup
{
  const char* Id;
  const char* Name;
  const char* Description;
  int Administrative;
  const char* Owner;
  const char* Member;
};

const OwnedGroup kOwnedGroups[] = {
    {"johto", "Johtoryhmä", "Yrityksen johto\r\nPääkäyttäjän oikeudet", 1, "admin", "admin"},
    {"vieraat", "Vieraat", "Valvojan kutsumat vierailijat", 0, "valvoja", "web"},
};

} // namespace

bool DemoSiteUsers::Seed(SiteDatabase& database, std::string& error)
{
  for (const OwnedGroup& group : kOwnedGroups) {
    if (!database.Exec("INSERT INTO groups VALUES (?, ?, ?, ?, ?)", error,
                       {group.Id, Latin9(group.Name), Latin9(group.Description),
                        std::to_string(group.Administrative), group.Owner}) ||
        !database.Exec("INSERT INTO usergroups VALUES (?, ?)", error, {group.Member, group.Id}))
      return false;
  }
  // web has failed to sign in three times (below the server's lock limit, so it still can) and
  // its account ends at a set date.
  return database.Exec("UPDATE user SET count = 3, validto = '2099-12-31 23:59:59', email = '' "
                       "WHERE username = 'web'",
                       error);
}

} // namespace orvex::devserver
