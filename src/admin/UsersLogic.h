#pragma once
// The rules of the users window's user list and user tab without its widgets: the list statement
// with its filters, the checks and statements of a save, the deletion statements and the e-mail
// suggestion. Texts of the form and of the statements are the server's bytes; messages are UTF-8.
// Every typed value is written between single quotes with its quotes doubled (SqlQuoted).

#include <QString>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace orvex {

// An entry of the role list: its caption and the number stored in user.role.
struct RoleEntry
{
  const char* Caption;
  int Number;
};

// Who is signed in to the users window.
struct Signer
{
  std::string UserName; // user.username as the database writes it
  bool Superuser = false;
};

// The filters of the user list.
struct UserListFilter
{
  bool LockedOnly = false;            // "Lukitut"
  std::optional<std::string> GroupId; // "Ryhmä" ticked and a group selected
  std::optional<int> DomainNode;      // "Valtuusalue" ticked and a node selected
  std::string Name;                   // the search box
};

// The controls of the user tab as a save reads them (server bytes, untrimmed).
struct UserForm
{
  std::string UserName;
  std::string Name;
  std::string Password;
  std::string PassCheck;
  std::string Email;
  std::string IsAdmin;
  std::string Count;
  std::string Address;
  std::string Postcode;
  std::string Postoffice;
  std::string Tel;
  std::string Mobile;
  std::string Fax;
  std::string Department;
  std::string Position;
  std::string ValidFrom;
  std::string ValidTo;
  int Role = -1;            // the selected role's number, -1 when none is selected
  bool RoleEnabled = true;  // the role list is enabled
  bool Existing = false;    // an existing user is loaded (not a new one being entered)
  std::string SelectedUser; // user name of the list entry the form belongs to
};

// The control a refused save gives the focus to.
enum class UserField
{
  Roles,
  Name,
  Password,
  PassCheck,
  Count,
  ValidFrom,
  ValidTo,
};

// A save refused before anything is sent: the message and the control to focus.
struct UserRefusal
{
  std::string Message;
  UserField Focus;
};

// A save that passed the checks: its statement and what the form holds after it.
struct UserSave
{
  std::string Sql;
  std::string UserName; // trimmed
  std::string Name;     // trimmed
  int Count = 0;
};

class UsersLogic
{
public:
  // The role list's entries, in order.
  static constexpr std::array<RoleEntry, 4> Roles = {
      {{"Pääkäyttäjä", 4}, {"Valtuusaluevalvoja", 2}, {"Ylläpitäjä", 1}, {"Web-käyttäjä", 0}}};
  // The entry of a stored role number; -1 when no entry has it.
  static int RoleIndex(int number);
  // Roles a restricted signer may not give.
  static bool ReservedRole(int number) { return number == 4 || number == 2; }

  // The statement that lists the users the signer may see, filtered.
  static std::string ListSql(const Signer& signer, const UserListFilter& filter);
  // The statement that reads one user.
  static std::string UserSql(std::string_view userName);
  // A stored validity bound as the form shows it: the short date when the text reads as a date,
  // else the text itself.
  static std::string ValidityToDisplay(std::string_view stored);

  // The checks of a save in their order, then the UPDATE (existing user) or INSERT (new user).
  static std::variant<UserRefusal, UserSave> PrepareSave(const UserForm& form,
                                                         const Signer& signer);
  // Whether a refused change is one the server made by shortening a value (it still counts as
  // done).
  static bool IsDataTruncation(std::string_view lastError);

  // The query that finds users owned by the user (deletion is refused while there are any).
  static std::string OwnedUsersSql(std::string_view userName);
  // The deletion statements, in the order they are sent.
  static std::array<std::string, 3> DeleteSql(std::string_view userName);

  // The e-mail suggestion of a double click: from the address when there is one, else from the
  // name ("Matti Meikäläinen" -> "matti.meikalainen@").
  static QString SuggestEmail(const QString& email, const QString& name);
};

} // namespace orvex
