/*
 * Checks a posted user name and password against the user table and opens a session on success.
 * The database work runs under the database lock, and the row is found without regard to case. A
 * row whose failure count reaches kMaxFailures is refused as locked, and a wrong password adds one
 * to the count. A correct password outside the validity bounds is refused without touching the
 * count. Only a full success resets the count, leaves the lock and then opens the session, whose
 * id goes back in a JSESSIONID cookie.
 */
#include "devserver/LoginModule.h"

#include "devserver/FormFields.h"
#include "devserver/Latin9.h"
#include "devserver/PasswordDigest.h"
#include "devserver/SessionTable.h"
#include "devserver/SiteDatabase.h"
#include "devserver/SqlDialect.h"
#include "devserver/TextHelpers.h"

#include <cctype>
#include <cstdlib>

namespace orvex::devserver {

namespace {

// Compares without regard to letter case, so a stored digest whose letters differ only in case
// still matches.
bool EqualNoCase(std::string_view a, std::string_view b)
{
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

} // namespace

void LoginModule::Handle(const ModuleRequest& request, ModuleReply& reply)
{
  if (request.Action != "login") {
    reply.Refuse(kRefused, Latin9("Tuntematon toiminto: login/") + request.Action);
    return;
  }
  const FormFields form(request.Body);
  const std::string userName = form.Value("username");
  const std::string password = form.Value("password");
  // Empty names, unknown users and wrong passwords all get this same message.
  const std::string refused = Latin9("Virheellinen käyttäjätunnus tai salasana.");
  if (userName.empty()) {
    reply.Refuse(kRefused, refused);
    return;
  }

  std::string storedName;
  {
    auto lock = site_.Database.Lock();
    SqlResult result;
    std::string error;
    // The user name is matched without regard to case, as the client's own queries do.
    if (!site_.Database.Run("SELECT username, password, count, validfrom, validto FROM user "
                            "WHERE username = ? COLLATE NOCASE",
                            result, error, {userName})) {
      reply.Refuse(kSqlError, "java.sql.SQLException: " + error);
      return;
    }
    if (result.Rows.empty()) {
      reply.Refuse(kRefused, refused);
      return;
    }
    const SqlRow& row = result.Rows.front();
    // The stored spelling of the name is used from here on, for the digest, the counter updates
    // and the session. Typing "ADMIN" signs in as a stored "admin".
    storedName = row[0].value_or("");
    const long failures = std::strtol(row[2].value_or("0").c_str(), nullptr, 10);
    if (failures >= kMaxFailures) {
      reply.Refuse(kLocked, Latin9("Käyttäjätunnus on lukittu liian monen epäonnistuneen "
                                   "kirjautumisen vuoksi. Ota yhteyttä pääkäyttäjään."));
      return;
    }
    if (!EqualNoCase(row[1].value_or(""), PasswordDigest(storedName, password))) {
      std::string ignored;
      site_.Database.Exec("UPDATE user SET count = COALESCE(count, 0) + 1 WHERE username = ?",
                          ignored, {storedName});
      reply.Refuse(kRefused, refused);
      return;
    }
    // Validity bounds, when set, are "yyyy-mm-dd hh:mm:ss" texts.
    const std::string now = NowText();
    const std::string from = row[3] ? NormaliseDateTime(*row[3]) : std::string();
    const std::string to = row[4] ? NormaliseDateTime(*row[4]) : std::string();
    // Compared as text, which orders by time when both sides have the fixed-width form; an unset
    // bound sets no limit.
    if ((!from.empty() && now < from) || (!to.empty() && now > to)) {
      reply.Refuse(kRefused, Latin9("Käyttäjätunnus ei ole voimassa."));
      return;
    }
    std::string ignored;
    site_.Database.Exec("UPDATE user SET count = 0 WHERE username = ?", ignored, {storedName});
  }

  // Opened after the lock's scope has ended, so the session table is not used while the database
  // lock is held.
  const std::string sessionId = site_.Sessions.Open(storedName);
  reply.Code = kLoginAccepted;
  reply.Headers.emplace_back("Set-Cookie", "JSESSIONID=" + sessionId + "; Path=/");
  reply.Body.clear();
}

} // namespace orvex::devserver
