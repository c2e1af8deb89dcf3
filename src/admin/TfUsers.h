#pragma once
// The users window "Käyttäjät, ryhmät ja valtuusalue", shown modally for one showing: the user
// list with its filters, the user tab (tbUser) and the membership, group maintenance and domain
// tabs (their own classes). It keeps what the tabs share: the signer, the modified flag, the save
// and cancel actions of the tab on show and the pending-changes rules. A restricted signer (any
// role but 4) sees only their own account and the accounts they created.

#include "admin/UsersLogic.h"
#include "platform/Codec.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidgetItem;

namespace orvex {

class Prompts;
class SiteContext;
class TSiteManager;
class UsersDomainPage;
class UsersGroupPage;
class UsersListView;
class UsersMembershipPage;
class UsersRoleBox;
struct UsersNodeTree;

class TfUsers : public QDialog
{
public:
  // The window for the signed-in user of site; structure is the main window's tree, copied to the
  // domain tab.
  TfUsers(SiteContext& site, const UsersNodeTree& structure, QWidget* parent = nullptr);
  ~TfUsers() override;

  // Showing the window: the first tab, the domain tab's copy of the tree, the whole user list.
  void FormShow();

  // --- The user list and the user tab ---------------------------------------------------------
  // Loads the list by the search box and the filters and selects its first entry. Edits pending
  // are saved first; false (list and form as they were) when that save did not go through or the
  // list could not be read.
  bool LoadUserList();
  // Reads the user of a list entry into the form.
  void LoadUser(QTreeWidgetItem* item);
  // "Lisää uusi käyttäjä"; edits pending are saved first.
  void btnNewUserClick();
  // "Tallenna käyttäjän tiedot": the checks, then the UPDATE or INSERT. False when refused or
  // failed (the edits stay in the form, still marked modified).
  bool btnUpdateUserClick();
  // "Poista kaikki käyttäjän tiedot tai peruuta muutokset": a new or edited user is loaded again,
  // an unedited one deleted after the checks and the question.
  void btnRemoveUserClick();
  // Drops the edits of the user tab by loading the selected user again.
  bool CancelUser();
  // The lock notice: the count becomes 0 and the user is saved.
  void stUserLockedClick();
  // The double click in the e-mail box: the suggested address.
  void edEmailDblClick();

  // --- What the tabs share --------------------------------------------------------------------
  TSiteManager& Engine();
  Prompts& UserPrompts();
  const Signer& CurrentSigner() const { return signer_; }
  Charset TextCharset() const { return charset_; }
  QString FromBytes(const std::string& bytes) const;
  std::string ToBytes(const QString& text) const;
  void ShowMessage(const QString& text);
  // The message prefix + the engine's LastError.
  void ShowServerError(const QString& prefix);
  // The user name of the selected list entry; nothing when none is selected.
  std::optional<std::string> SelectedUser() const;
  // The modified flag, shared by the four tabs.
  bool Modified() const { return modified_; }
  void SetModified(bool on) { modified_ = on; }
  // Changes are pending: the modified flag, or grant changes while the domain tab shows.
  bool Pending() const;
  // The pending check: asks "Tietoja muutettu. Pävitetäänkö?" when the confirm flag is set (or
  // always), otherwise takes OK; OK runs the tab's save action, Ei its cancel action. True when
  // nothing is pending afterwards.
  bool ConfirmPending(bool alwaysAsk);
  // A group was selected, or a node in the domain tab's tree: the user list follows when its
  // filter box is ticked.
  void GroupFilterChanged();
  void DomainFilterChanged();
  // Closes the window without the pending check (the structure is being loaded again).
  void CloseAtOnce();

  UsersMembershipPage* Membership() const { return membership_; }
  UsersGroupPage* Groups() const { return groups_; }
  UsersDomainPage* Domains() const { return domains_; }

protected:
  // Every road that closes the window: edits pending are asked about first.
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  enum Tab
  {
    UserTab,
    MembershipTab,
    GroupTab,
    DomainTab,
  };
  void BuildControls();
  void ConnectControls();
  QWidget* BuildUserTab();
  void TabChanged(int index);
  void FilterClicked(QCheckBox* box);
  // Every user field emptied, count and isadmin "0", no role, the grant boxes cleared.
  void EmptyUserFields();
  // The form as for a new user: emptied, the user name editable, the role list enabled.
  void ClearUserForm();
  void NewUserMode();
  UserForm ReadUserForm() const;
  void FocusField(UserField field);
  void ShowLockNotice(const QString& count);
  bool SaveShownTab();
  void UserEdited();

  SiteContext& site_;
  Signer signer_;
  Charset charset_;
  bool confirm_ = false;
  bool modified_ = false;
  bool loading_ = false;
  bool closeAtOnce_ = false;
  // An existing user is loaded (clear while a new one is entered), and the list entry the form
  // belongs to.
  bool existing_ = false;
  std::string shownUser_;
  int shownTab_ = UserTab;
  std::function<bool()> saveAction_;
  std::function<bool()> cancelAction_;

  QToolBar* toolBar_ = nullptr;
  QToolButton* btnUpdateUser_ = nullptr;
  QToolButton* btnNewUser_ = nullptr;
  QToolButton* btnRemoveUser_ = nullptr;
  QLineEdit* edSearchName_ = nullptr;
  QPushButton* btnSearchName_ = nullptr;
  QCheckBox* cbOnlyGroup_ = nullptr;
  QCheckBox* cbOnlyDomain_ = nullptr;
  QCheckBox* cbLocked_ = nullptr;
  QPushButton* Button1_ = nullptr;
  UsersListView* lvUsers_ = nullptr;
  QTabWidget* pcUsers_ = nullptr;
  QPushButton* OKBtn_ = nullptr;

  QLineEdit* edUserName_ = nullptr;
  QLineEdit* edName_ = nullptr;
  QLineEdit* edPassword_ = nullptr;
  QLineEdit* edPassCheck_ = nullptr;
  QLineEdit* edEmail_ = nullptr;
  QLineEdit* edIsAdmin_ = nullptr;
  QLineEdit* edCount_ = nullptr;
  QLineEdit* edAddress_ = nullptr;
  QLineEdit* edPostcode_ = nullptr;
  QLineEdit* edPostoffice_ = nullptr;
  QLineEdit* edTel_ = nullptr;
  QLineEdit* edMobile_ = nullptr;
  QLineEdit* edFAx_ = nullptr;
  QLineEdit* edDepartment_ = nullptr;
  QLineEdit* edPosition_ = nullptr;
  UsersRoleBox* cbRoles_ = nullptr;
  QLineEdit* edValidFrom_ = nullptr;
  QLineEdit* edValidTo_ = nullptr;
  QLabel* lblUserOwnedBy_ = nullptr;
  QLineEdit* edUserOwnedBy_ = nullptr;
  QLabel* stUserLocked_ = nullptr;

  UsersMembershipPage* membership_ = nullptr;
  UsersGroupPage* groups_ = nullptr;
  UsersDomainPage* domains_ = nullptr;
};

} // namespace orvex
