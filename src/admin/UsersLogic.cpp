/*
 * Builds the SQL text and runs the checks for user maintenance without touching the server itself.
 * It builds list, single-user, owned-user and delete statements, and PrepareSave turns a typed
 * form either into a refusal that names the field to focus or into a finished INSERT or UPDATE.
 * String values go through Q and are quoted by SqlQuoted, while numbers are written bare. A signer
 * who is not the superuser sees only their own account and the users they own, and each user they
 * insert is stored with them as its owner.
 */
#include "admin/UsersLogic.h"

#include "platform/Regional.h"
#include "protocol/ValueHelpers.h"
#include "site/SiteValues.h"

#include <algorithm>
#include <cctype>

namespace orvex {

namespace {

std::string Q(std::string_view value)
{
  return SqlQuoted(value);
}

// A validity bound as the statement writes it: null for an empty box, else the date with the
// time of day between quotes; nothing when the typed date does not convert.
std::optional<std::string> ValidityBound(std::string_view typed, std::string_view timeOfDay)
{
  // An empty box gives SQL null. Otherwise the time of day is appended to the converted date and
  // the two are quoted together, so a start bound with 00:00:00 covers the whole first day and an
  // end bound with 23:59:59 the whole last day.
  if (TrimBlanks(typed).empty()) return std::string("null");
  try {
    return Q(DisplayDateToSql(typed) + std::string(timeOfDay));
  } catch (const ConversionError&) {
    return std::nullopt;
  }
}

} // namespace

int UsersLogic::RoleIndex(int number)
{
  // Searches Roles in order for a matching Number and gives that position, or -1 when no role has
  // the number.
  for (std::size_t i = 0; i < Roles.size(); ++i)
    if (Roles[i].Number == number) return static_cast<int>(i);
  return -1;
}

std::string UsersLogic::ListSql(const Signer& signer, const UserListFilter& filter)
{
  // The usergroups and nodedomains tables join the query only when their filter is set, and the
  // matching join conditions are added below. The first condition writes WHERE and each later one
  // AND: for a superuser with LockedOnly and the name "ann" this gives "... FROM user WHERE
  // count>0 AND (name LIKE '%ann%' OR username LIKE '%ann%') ORDER BY name", with the pattern
  // quoted by Q.
  std::string sql = "SELECT username, name FROM user";
  if (filter.GroupId) sql += ", usergroups";
  if (filter.DomainNode) sql += ", nodedomains";
  bool first = true;
  const auto condition = [&](const std::string& text) {
    sql += first ? " WHERE" : " AND";
    sql += text;
    first = false;
  };
  // Limits the list to the signer's own account and the users the signer owns.
  if (!signer.Superuser)
    condition(" (username=" + Q(signer.UserName) + " OR ownedbyuser=" + Q(signer.UserName) + ")");
  if (filter.LockedOnly) condition(" count>0");
  if (filter.GroupId) condition(" username = ug_user AND ug_group = " + Q(*filter.GroupId));
  // The node number is written as a bare integer, without quotes.
  if (filter.DomainNode)
    condition(" username = nd_username AND nd_node = " + std::to_string(*filter.DomainNode));
  if (!filter.Name.empty()) {
    const std::string like = Q("%" + filter.Name + "%");
    condition(" (name LIKE " + like + " OR username LIKE " + like + ")");
  }
  return sql + " ORDER BY name";
}

std::string UsersLogic::UserSql(std::string_view userName)
{
  return "SELECT * FROM user WHERE username=" + Q(userName);
}

std::string UsersLogic::ValidityToDisplay(std::string_view stored)
{
  // Empty text stays empty, and a stored value whose display form does not parse is returned
  // unchanged.
  if (stored.empty()) return {};
  const auto value = ParseDateTime(SqlDateToDisplay(stored));
  return value ? FormatShortDate(*value) : std::string(stored);
}

std::variant<UserRefusal, UserSave> UsersLogic::PrepareSave(const UserForm& form,
                                                            const Signer& signer)
{
  // The checks run in a fixed order and the first failure is returned, together with the field to
  // focus.
  if (form.Role < 0) return UserRefusal{"Valitse rooli.", UserField::Roles};
  // Reserved roles are refused only while the role box is enabled and the signer is not the
  // superuser.
  if (form.RoleEnabled && !signer.Superuser && ReservedRole(form.Role))
    return UserRefusal{"Rooli voi olla Ylläpitäjä tai Web-käyttäjä.", UserField::Roles};
  UserSave save;
  save.UserName = std::string(TrimBlanks(form.UserName));
  save.Name = std::string(TrimBlanks(form.Name));
  if (save.UserName.empty() || save.Name.empty())
    return UserRefusal{"Käyttäjätunnus ja nimi molemmat annettava.", UserField::Name};
  const std::string password(TrimBlanks(form.Password));
  // For an existing user, a password that is exactly "***" after trimming means "unchanged": no
  // hash is made and the UPDATE leaves the password column out.
  if (!form.Existing && (password.empty() || password == "***"))
    return UserRefusal{"Salasanaa ei ole tai se ei ole kelvollinen.", UserField::Password};
  // The password and its check are compared as typed, before trimming.
  if (form.Password != form.PassCheck)
    return UserRefusal{"Salasanan varmistus ei täsmää.", UserField::PassCheck};
  // The digest is made of the user name as it is stored, so the user can sign in with it.
  std::optional<std::string> hash;
  if (password != "***") hash = PasswordHash(save.UserName, password);
  const auto count = ReadInteger(form.Count);
  if (!count) return UserRefusal{"Virh. kirjautumisia on oltava luku.", UserField::Count};
  save.Count = *count;
  const auto start = ValidityBound(form.ValidFrom, " 00:00:00");
  if (!start) return UserRefusal{"Voimassa-ajan alkupäivä virheellinen.", UserField::ValidFrom};
  const auto end = ValidityBound(form.ValidTo, " 23:59:59");
  if (!end) return UserRefusal{"Voimassa-ajan loppupäivä virheellinen.", UserField::ValidTo};

  // The role is written as a bare number.
  const std::string role = std::to_string(form.Role);
  // The UPDATE matches on SelectedUser, the user that was loaded, and its SET list has no username
  // column, so a changed user name is never written.
  if (form.Existing) {
    save.Sql = "UPDATE user SET name=" + Q(save.Name) + "," +
               (hash ? "password=" + Q(*hash) + "," : std::string()) + "email=" + Q(form.Email) +
               ",count=" + std::to_string(save.Count) + ",address=" + Q(form.Address) +
               ",postcode=" + Q(form.Postcode) + ",postoffice=" + Q(form.Postoffice) +
               ",tel=" + Q(form.Tel) + ",fax=" + Q(form.Fax) + ",mobile=" + Q(form.Mobile) +
               ",role=" + role + ",department=" + Q(form.Department) +
               ",position=" + Q(form.Position) + ",validfrom=" + *start + ",validto=" + *end +
               " WHERE username=" + Q(form.SelectedUser);
  } else {
    // The hidden isadmin box holds "0" for every new user; it is written as a number.
    const std::string isAdmin = std::to_string(ReadInteger(form.IsAdmin).value_or(0));
    // The signer becomes the owner of the new user, and hash is always set here because "***" and
    // empty passwords were refused above.
    save.Sql = "INSERT INTO user (username,name,password,email,isadmin,count,address,postcode,"
               "postoffice,tel,fax,mobile,role,department,position,validfrom,validto,ownedbyuser)"
               " VALUES(" +
               Q(save.UserName) + "," + Q(save.Name) + "," + Q(hash.value_or("")) + "," +
               Q(form.Email) + "," + isAdmin + "," + std::to_string(save.Count) + "," +
               Q(form.Address) + "," + Q(form.Postcode) + "," + Q(form.Postoffice) + "," +
               Q(form.Tel) + "," + Q(form.Fax) + "," + Q(form.Mobile) + "," + role + "," +
               Q(form.Department) + "," + Q(form.Position) + "," + *start + "," + *end + "," +
               Q(signer.UserName) + ")";
  }
  return save;
}

bool UsersLogic::IsDataTruncation(std::string_view lastError)
{
  // Lowercases the text byte by byte so that the error class name is found whatever its case.
  std::string lower(lastError);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("mysqldatatruncation") != std::string::npos;
}

std::string UsersLogic::OwnedUsersSql(std::string_view userName)
{
  return "SELECT username FROM user WHERE ownedbyuser=" + Q(userName);
}

std::array<std::string, 3> UsersLogic::DeleteSql(std::string_view userName)
{
  // The domain rows and group memberships that refer to the user come before the user row itself.
  return {"DELETE FROM nodedomains WHERE nd_username=" + Q(userName),
          "DELETE FROM usergroups WHERE ug_user=" + Q(userName),
          "DELETE FROM user WHERE username=" + Q(userName)};
}

// A typed address is lowercased and its local part is swapped around the first full stop: "a.b@c"
// gives stop 1 and at 3, so the result is "b.a@c". A dotted address with no '@' gets one added
// first, so "a.b" becomes "b.a@". With no address, the lowercased name has ä, ö and å turned into
// a, o and a, and its first blank turned into a full stop: "Ab Cd" gives "ab.cd@".
QString UsersLogic::SuggestEmail(const QString& email, const QString& name)
{
  QString address = email.trimmed().toLower();
  if (!address.isEmpty()) {
    // An address with no full stop is returned as typed.
    const qsizetype stop = address.indexOf(QLatin1Char('.'));
    if (stop < 0) return address;
    if (!address.contains(QLatin1Char('@'))) address += QLatin1Char('@');
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    // Only a full stop inside the local part separates a first and a last name.
    if (stop > at) return address;
    return address.mid(stop + 1, at - stop - 1) + QLatin1Char('.') + address.left(stop) +
           address.mid(at);
  }
  QString plain = name.trimmed().toLower();
  const QString from = QStringLiteral("äöå");
  const QString to = QStringLiteral("aoa");
  for (qsizetype i = 0; i < from.size(); ++i)
    plain.replace(from[i], to[i]);
  const qsizetype blank = plain.indexOf(QLatin1Char(' '));
  if (blank < 0) return plain + QLatin1Char('@');
  return plain.left(blank) + QLatin1Char('.') + plain.mid(blank + 1) + QLatin1Char('@');
}

} // namespace orvex
