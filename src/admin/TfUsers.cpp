/*
 * Manages users through a filterable user list beside four tabs: the user's details, built here,
 * and group membership, group maintenance and domain grants, each a page object that calls back
 * into this window. Each tab installs its own saveAction_ and cancelAction_. Pending, SaveShownTab
 * and ConfirmPending use these whenever the shown user, a filter, the tab or the window itself is
 * about to be left, so edits are saved, cancelled or kept first. Text crosses to and from the
 * server in the session's charset through ToBytes and FromBytes. loading_ keeps the program's own
 * filling of fields from setting modified_.
 */
#include "admin/TfUsers.h"

#include "admin/UsersControls.h"
#include "admin/UsersDomainPage.h"
#include "admin/UsersGroupPage.h"
#include "admin/UsersListView.h"
#include "admin/UsersMembershipPage.h"
#include "admin/UsersRoleBox.h"
#include "app/Prompts.h"
#include "app/ServerText.h"
#include "app/WaitCursor.h"
#include "protocol/TSiteManager.h"
#include "protocol/TSiteResultSet.h"
#include "site/EditState.h"
#include "site/Session.h"
#include "site/SiteContext.h"
#include "site/SiteValues.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <memory>

namespace orvex {

namespace {

// A tool bar button that shows only its caption, with the object name and hint going through
// NamedControl like the other controls.
QToolButton* ToolButton(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
  auto* button = NamedControl<QToolButton>(parent, name, hint);
  button->setText(text);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}

} // namespace

// The signer, the charset and the confirm setting are read once from the session and edit state,
// so later changes there do not reach an open window.
TfUsers::TfUsers(SiteContext& site, const UsersNodeTree& structure, QWidget* parent)
    : QDialog(parent),
      site_(site)
{
  const Session& session = site.CurrentSession();
  signer_.UserName = session.UserLogin;
  signer_.Superuser = session.UserRole == 4;
  charset_ = session.LanguageCharset;
  confirm_ = site.Edits().ConfirmUpdate();
  setObjectName(QStringLiteral("fUsers"));
  setWindowTitle(QStringLiteral("Käyttäjät, ryhmät ja valtuusalue"));
  BuildControls();
  // The pages need pcUsers_ as parent, so they come after BuildControls. Their addTab order
  // follows the "Tiedot" tab added there, and that order must match the UserTab, MembershipTab,
  // GroupTab and DomainTab indexes that TabChanged compares with.
  membership_ = new UsersMembershipPage(*this, pcUsers_);
  groups_ = new UsersGroupPage(*this, pcUsers_);
  domains_ = new UsersDomainPage(*this, structure, pcUsers_);
  pcUsers_->addTab(membership_, QStringLiteral("Ryhmiin kuuluminen"));
  pcUsers_->addTab(groups_, QStringLiteral("Ryhmien ylläpito"));
  pcUsers_->addTab(domains_, QStringLiteral("Valtuusalue"));
  ConnectControls();
  // The window opens on the user tab, so its save and cancel are the first actions; FormShow
  // installs them again on each showing.
  saveAction_ = [this] { return btnUpdateUserClick(); };
  cancelAction_ = [this] { return CancelUser(); };
}

TfUsers::~TfUsers()
{
  // The lists go after this window's own parts: none of them may call back while it goes.
  for (QAbstractItemView* view : findChildren<QAbstractItemView*>()) {
    view->blockSignals(true);
    // A selection model emits its own signals, so blocking only the view would still let selection
    // changes reach the callbacks.
    if (QItemSelectionModel* selection = view->selectionModel()) selection->blockSignals(true);
  }
}

// Builds the tool bar, the search panel with the user list, the tab widget holding the user tab,
// and the close button.
void TfUsers::BuildControls()
{
  toolBar_ = NamedControl<QToolBar>(this, "ToolBar1");
  btnUpdateUser_ = ToolButton(toolBar_, "btnUpdateUser", QStringLiteral("Tallenna"),
                              QStringLiteral("Tallenna käyttäjän tiedot"));
  btnNewUser_ = ToolButton(toolBar_, "btnNewUser", QStringLiteral("Uusi"),
                           QStringLiteral("Lisää uusi käyttäjä"));
  btnRemoveUser_ =
      ToolButton(toolBar_, "btnRemoveUser", QStringLiteral("Poista / peruuta"),
                 QStringLiteral("Poista kaikki käyttäjän tiedot tai peruuta muutokset"));
  // Buttons appear on the tool bar in this order.
  for (QToolButton* button : {btnUpdateUser_, btnNewUser_, btnRemoveUser_})
    toolBar_->addWidget(button);

  auto* left = new QWidget(this);
  left->setObjectName(QStringLiteral("pnlUsers"));
  edSearchName_ = NamedControl<QLineEdit>(left, "edSearchName", QStringLiteral("Nimi tai tunnus"));
  btnSearchName_ = NamedButton(left, "btnSearchName", QStringLiteral("Hae"));
  cbOnlyGroup_ = NamedCheckBox(left, "cbOnlyGroup", QStringLiteral("Ryhmä"));
  cbOnlyGroup_->setToolTip(QStringLiteral("Vain ryhmien ylläpidossa valitun ryhmän jäsenet"));
  cbOnlyDomain_ = NamedCheckBox(left, "cbOnlyDomain", QStringLiteral("Valtuusalue"));
  cbOnlyDomain_->setToolTip(QStringLiteral("Vain käyttäjät, joilla on valittu valtuusalue"));
  cbLocked_ = NamedCheckBox(left, "cbLocked", QStringLiteral("Lukitut"));
  cbLocked_->setToolTip(QStringLiteral("Vain käyttäjät, joilla on virheellisiä kirjautumisia"));
  Button1_ = NamedButton(left, "Button1", QStringLiteral("Tark. haku"));
  lvUsers_ = new UsersListView("lvUsers", QStringLiteral("Nimi"), left);
  lvUsers_->SortByText();
  auto* search = new QHBoxLayout;
  search->addWidget(edSearchName_, 1);
  search->addWidget(btnSearchName_);
  auto* filters = new QHBoxLayout;
  for (QWidget* widget : std::initializer_list<QWidget*>{cbOnlyGroup_, cbOnlyDomain_, cbLocked_})
    filters->addWidget(widget);
  filters->addStretch(1);
  filters->addWidget(Button1_);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addLayout(search);
  leftLayout->addLayout(filters);
  leftLayout->addWidget(lvUsers_, 1);

  pcUsers_ = NamedControl<QTabWidget>(this, "pcUsers");
  pcUsers_->addTab(BuildUserTab(), QStringLiteral("Tiedot"));

  OKBtn_ = NamedButton(this, "OKBtn", QStringLiteral("Sulje"));
  // Enter in a field never closes the window or starts a search by itself.
  for (QPushButton* button : findChildren<QPushButton*>())
    button->setAutoDefault(false);

  // The list panel and the tabs share the width in the ratio 2 to 5.
  auto* middle = new QHBoxLayout;
  middle->addWidget(left, 2);
  middle->addWidget(pcUsers_, 5);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(OKBtn_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(toolBar_);
  layout->addLayout(middle, 1);
  layout->addLayout(bottom);
  resize(860, 560);
}

// The user's fields in a three-column grid. edIsAdmin_ stays hidden but carries the server's
// isadmin value, which ReadUserForm sends and btnRemoveUserClick checks. stUserLocked_ starts
// hidden until ShowLockNotice sees a nonzero count; a QLabel has no click signal, so its clicks
// arrive through eventFilter.
QWidget* TfUsers::BuildUserTab()
{
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("tbUser"));
  edUserName_ = NamedControl<QLineEdit>(page, "edUserName", QStringLiteral("Kirjautumistunnus"));
  edName_ = NamedControl<QLineEdit>(page, "edName", QStringLiteral("Käyttäjän nimi"));
  edPassword_ = NamedControl<QLineEdit>(page, "edPassword", QStringLiteral("Salasana"));
  edPassword_->setEchoMode(QLineEdit::Password);
  edPassCheck_ =
      NamedControl<QLineEdit>(page, "edPassCheck", QStringLiteral("Salasanan varmistus"));
  edPassCheck_->setEchoMode(QLineEdit::Password);
  edEmail_ = NamedControl<QLineEdit>(
      page, "edEmail", QStringLiteral("Sähköposti. Kaksoisnapsautus ehdottaa osoitetta."));
  edIsAdmin_ = NamedControl<QLineEdit>(page, "edIsAdmin");
  edIsAdmin_->hide();
  edCount_ = NamedControl<QLineEdit>(page, "edCount",
                                     QStringLiteral("Virheellisten kirjautumisten määrä"));
  edAddress_ = NamedControl<QLineEdit>(page, "edAddress");
  edPostcode_ = NamedControl<QLineEdit>(page, "edPostcode", QStringLiteral("Postinumero"));
  edPostoffice_ = NamedControl<QLineEdit>(page, "edPostoffice", QStringLiteral("Postitoimipaikka"));
  edTel_ = NamedControl<QLineEdit>(page, "edTel");
  edMobile_ = NamedControl<QLineEdit>(page, "edMobile");
  edFAx_ = NamedControl<QLineEdit>(page, "edFAx");
  edDepartment_ = NamedControl<QLineEdit>(page, "edDepartment");
  edPosition_ = NamedControl<QLineEdit>(page, "edPosition");
  cbRoles_ = new UsersRoleBox(page);
  edValidFrom_ =
      NamedControl<QLineEdit>(page, "edValidFrom", QStringLiteral("Voimassa alkaen (p.k.vvvv)"));
  edValidTo_ =
      NamedControl<QLineEdit>(page, "edValidTo", QStringLiteral("Voimassa asti (p.k.vvvv)"));
  edUserOwnedBy_ = NamedControl<QLineEdit>(page, "edUserOwnedBy");
  edUserOwnedBy_->setReadOnly(true);
  stUserLocked_ = NamedControl<QLabel>(page, "stUserLocked");
  stUserLocked_->setText(
      QStringLiteral("Tunnus saattaa olla lukittu. Poista lukitus klikkaamalla tässä."));
  stUserLocked_->setStyleSheet(QStringLiteral("color: red;"));
  stUserLocked_->setCursor(Qt::PointingHandCursor);
  stUserLocked_->hide();

  auto* grid = new QGridLayout(page);
  int row = 0;
  // One caption and one widget spans columns 1 and 2; a pair splits them. The label is returned so
  // a caller can keep it, as lblUserOwnedBy_ is kept.
  const auto addRow = [&](const QString& caption, QWidget* first, QWidget* second = nullptr) {
    auto* label = new QLabel(caption, page);
    label->setBuddy(first);
    grid->addWidget(label, row, 0);
    if (second == nullptr) {
      grid->addWidget(first, row, 1, 1, 2);
    } else {
      grid->addWidget(first, row, 1);
      grid->addWidget(second, row, 2);
    }
    ++row;
    return label;
  };
  addRow(QStringLiteral("Käyttäjätunnus"), edUserName_);
  addRow(QStringLiteral("Nimi"), edName_);
  addRow(QStringLiteral("Salasana"), edPassword_, edPassCheck_);
  addRow(QStringLiteral("Sähköposti"), edEmail_);
  addRow(QStringLiteral("Rooli"), cbRoles_);
  addRow(QStringLiteral("Voimassa"), edValidFrom_, edValidTo_);
  addRow(QStringLiteral("Osoite"), edAddress_);
  addRow(QStringLiteral("Postiosoite"), edPostcode_, edPostoffice_);
  addRow(QStringLiteral("Puhelin"), edTel_);
  addRow(QStringLiteral("Matkapuhelin"), edMobile_);
  addRow(QStringLiteral("Faksi"), edFAx_);
  addRow(QStringLiteral("Osasto"), edDepartment_);
  addRow(QStringLiteral("Tehtävä"), edPosition_);
  addRow(QStringLiteral("Virh. kirjautumisia"), edCount_);
  lblUserOwnedBy_ = addRow(QStringLiteral("Luonut"), edUserOwnedBy_);
  lblUserOwnedBy_->setObjectName(QStringLiteral("lblUserOwnedBy"));
  // The lock notice spans all three columns under the last row, and the stretch below pushes all
  // rows to the top.
  grid->addWidget(stUserLocked_, row++, 0, 1, 3);
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);
  return page;
}

// Both search buttons reload the list with the current name and filters. The filter boxes go
// through FilterClicked, which undoes a tick that could not be applied.
void TfUsers::ConnectControls()
{
  connect(btnUpdateUser_, &QToolButton::clicked, this, [this] { btnUpdateUserClick(); });
  connect(btnNewUser_, &QToolButton::clicked, this, [this] { btnNewUserClick(); });
  connect(btnRemoveUser_, &QToolButton::clicked, this, [this] { btnRemoveUserClick(); });
  connect(btnSearchName_, &QPushButton::clicked, this, [this] { LoadUserList(); });
  connect(Button1_, &QPushButton::clicked, this, [this] { LoadUserList(); });
  for (QCheckBox* box : {cbOnlyGroup_, cbOnlyDomain_, cbLocked_})
    connect(box, &QCheckBox::clicked, this, [this, box] { FilterClicked(box); });
  connect(OKBtn_, &QPushButton::clicked, this, &QDialog::accept);
  connect(pcUsers_, &QTabWidget::currentChanged, this, [this](int index) { TabChanged(index); });

  // Leaving the shown user with edits pending saves them first; a refused save keeps the user.
  lvUsers_->Changing = [this](QTreeWidgetItem*) { return !Pending() || SaveShownTab(); };
  // A null item is ignored, so clearing the list does not load anything.
  lvUsers_->Selected = [this](QTreeWidgetItem* item) {
    if (item != nullptr) LoadUser(item);
  };

  // Every field the user can type in marks the form modified. edPassword_ has its own handler
  // below; edIsAdmin_ and the read-only edUserOwnedBy_ are filled only by the program.
  for (QLineEdit* field : {edUserName_, edName_, edPassCheck_, edEmail_, edCount_, edAddress_,
                           edPostcode_, edPostoffice_, edTel_, edMobile_, edFAx_, edDepartment_,
                           edPosition_, edValidFrom_, edValidTo_})
    connect(field, &QLineEdit::textChanged, this, [this] { UserEdited(); });
  connect(edPassword_, &QLineEdit::textChanged, this, [this] {
    // While LoadUser fills both password fields with "***", the check field must not be cleared.
    if (loading_) return;
    // A new password has to be confirmed again.
    edPassCheck_->clear();
    UserEdited();
  });
  connect(cbRoles_, &QComboBox::currentIndexChanged, this, [this] { UserEdited(); });
  stUserLocked_->installEventFilter(this);
  edEmail_->installEventFilter(this);
}

// A left-button release on the lock notice unlocks the user, and a double click in the e-mail
// field fills in a suggestion. Both events are consumed; every other event goes on to QDialog.
bool TfUsers::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == stUserLocked_ && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    stUserLockedClick();
    return true;
  }
  if (watched == edEmail_ && event->type() == QEvent::MouseButtonDblClick) {
    edEmailDblClick();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// --- Shared
// ---------------------------------------------------------------------------------------

TSiteManager& TfUsers::Engine()
{
  return site_.Engine();
}

Prompts& TfUsers::UserPrompts()
{
  return site_.UserPrompts();
}

// Decoded with the session charset captured at construction; ToBytes below is its inverse.
QString TfUsers::FromBytes(const std::string& bytes) const
{
  return FromServer(bytes, charset_);
}

std::string TfUsers::ToBytes(const QString& text) const
{
  return ToServer(text, charset_);
}

void TfUsers::ShowMessage(const QString& text)
{
  UserPrompts().Message(this, text);
}

// Appends the server's last error, decoded, to prefix; an empty prefix shows the error alone.
void TfUsers::ShowServerError(const QString& prefix)
{
  ShowMessage(prefix + FromBytes(Engine().LastError()));
}

// The username bytes stored with the current list entry by AddEntry; nullopt when no entry is
// current.
std::optional<std::string> TfUsers::SelectedUser() const
{
  const QVariant value = lvUsers_->CurrentValue();
  if (!value.isValid()) return std::nullopt;
  return value.toByteArray().toStdString();
}

// User-form edits always count. Grant edits count only while the domain tab shows, since only that
// tab can save or cancel them.
bool TfUsers::Pending() const
{
  return modified_ || (shownTab_ == DomainTab && domains_->GrantsPending());
}

// A save that reports failure refuses. A save that reports success still refuses when something
// remains pending. With no save action, as on the membership tab, only Pending decides.
bool TfUsers::SaveShownTab()
{
  if (saveAction_ && !saveAction_()) return false;
  return !Pending();
}

// Without alwaysAsk and with confirmation off, the answer is taken as yes and the edits are saved
// silently. The result is true only when nothing is pending afterwards, so a failed save or cancel
// keeps the caller from going on.
bool TfUsers::ConfirmPending(bool alwaysAsk)
{
  int answer = Prompts::AnswerYes;
  if (alwaysAsk || confirm_)
    answer = UserPrompts().Question(this, QStringLiteral("Tietoja muutettu. Pävitetäänkö?"),
                                    Prompts::Ok | Prompts::No | Prompts::Cancel);
  if (answer == Prompts::AnswerYes) {
    if (saveAction_) saveAction_();
  } else if (answer == Prompts::AnswerNo) {
    if (cancelAction_) cancelAction_();
  } else {
    // "&Peruuta", and closing the question: nothing changes.
    return false;
  }
  return !Pending();
}

// Called by the pages when their selection changes; the list reloads only when the matching filter
// box is ticked.
void TfUsers::GroupFilterChanged()
{
  if (cbOnlyGroup_->isChecked()) LoadUserList();
}

void TfUsers::DomainFilterChanged()
{
  if (cbOnlyDomain_->isChecked()) LoadUserList();
}

// Skips the pending-edits question in done, so the window closes even with edits unsaved.
void TfUsers::CloseAtOnce()
{
  closeAtOnce_ = true;
  done(QDialog::Rejected);
}

// Accepting, rejecting with Esc and closing the window all end here. Pending edits are asked about
// whatever confirm_ says, and a cancelled question or failed save keeps the window open.
void TfUsers::done(int result)
{
  if (!closeAtOnce_ && Pending() && !ConfirmPending(true)) return;
  QDialog::done(result);
}

// --- Showing and tabs
// -----------------------------------------------------------------------------

void TfUsers::FormShow()
{
  WaitCursor wait;
  modified_ = false;
  // modified_ and the grants are cleared first so the Pending check in LoadUserList does not try
  // to save edits left from an earlier showing.
  domains_->ClearGrants();
  {
    const QSignalBlocker quiet(pcUsers_);
    // With signals blocked, TabChanged neither refuses nor runs, so shownTab_ and the actions are
    // set by hand below.
    pcUsers_->setCurrentIndex(UserTab);
  }
  shownTab_ = UserTab;
  toolBar_->setEnabled(true);
  lvUsers_->setEnabled(true);
  saveAction_ = [this] { return btnUpdateUserClick(); };
  cancelAction_ = [this] { return CancelUser(); };
  // The domain tree is filled before the list loads, because the domain filter in LoadUserList
  // reads its selected node.
  domains_->FillTree();
  edSearchName_->clear();
  LoadUserList();
  // The owner field and column show only for a superuser, and the reserved roles are marked for
  // everyone else.
  lblUserOwnedBy_->setVisible(signer_.Superuser);
  edUserOwnedBy_->setVisible(signer_.Superuser);
  groups_->ShowOwner(signer_.Superuser);
  cbRoles_->MarkReserved(!signer_.Superuser);
}

// Reselecting the shown tab does nothing. With edits pending, the tab widget is put back with its
// signals blocked so this method does not run again, and shownTab_ stays unchanged.
void TfUsers::TabChanged(int index)
{
  if (index == shownTab_) return;
  if (Pending()) {
    ShowMessage(QStringLiteral("Päivitä ensin tiedot."));
    const QSignalBlocker quiet(pcUsers_);
    pcUsers_->setCurrentIndex(shownTab_);
    return;
  }
  // The user list is disabled only on the group tab, so leaving that tab enables it again; the
  // tool bar works only on the user tab.
  if (shownTab_ == GroupTab) lvUsers_->setEnabled(true);
  shownTab_ = index;
  toolBar_->setEnabled(index == UserTab);
  switch (index) {
  case UserTab:
    saveAction_ = [this] { return btnUpdateUserClick(); };
    cancelAction_ = [this] { return CancelUser(); };
    break;
  case MembershipTab:
    saveAction_ = nullptr;
    cancelAction_ = nullptr;
    membership_->Shown();
    break;
  case GroupTab:
    lvUsers_->setEnabled(false);
    saveAction_ = [this] { return groups_->btnSaveGroupClick(); };
    cancelAction_ = [this] { return groups_->btnGroupCancelClick(); };
    groups_->Shown();
    break;
  case DomainTab:
    saveAction_ = [this] { return domains_->btnPrivUpdateClick(); };
    cancelAction_ = [this] { return domains_->btnPrivCancelClick(); };
    domains_->Shown();
    break;
  default:
    break;
  }
}

// --- The user list
// --------------------------------------------------------------------------------

void TfUsers::FilterClicked(QCheckBox* box)
{
  // A filter that could not be applied (the edits shown were kept) is not ticked either.
  if (LoadUserList()) return;
  const QSignalBlocker quiet(box);
  box->setChecked(!box->isChecked());
}

// Returns false when pending edits could not be saved or the query failed; in both cases the list
// and the form are left untouched.
bool TfUsers::LoadUserList()
{
  if (Pending() && !SaveShownTab()) return false;
  WaitCursor wait;
  UserListFilter filter;
  filter.LockedOnly = cbLocked_->isChecked();
  if (cbOnlyGroup_->isChecked()) filter.GroupId = groups_->SelectedGroupId();
  if (cbOnlyDomain_->isChecked()) filter.DomainNode = domains_->SelectedNodeId();
  // The name search is sent in the session charset, like every other value.
  filter.Name = ToBytes(edSearchName_->text());
  TSiteManager& engine = Engine();
  std::unique_ptr<TSiteResultSet> result;
  // A list that could not be read leaves the list and the form as they were.
  if (!engine.Select(UsersLogic::ListSql(signer_, filter), result)) {
    ShowServerError(QStringLiteral("Virhe: "));
    return false;
  }
  // The form is cleared before the list so no old user shows beside the new entries.
  ClearUserForm();
  lvUsers_->ClearQuietly();
  shownUser_.clear();
  while (result->Next())
    lvUsers_->AddEntry(FromBytes(result->FieldValue("name")),
                       QByteArray::fromStdString(result->FieldValue("username")));
  // An empty list puts the user tab into new-user mode. The membership and domain tabs refresh for
  // the now empty selection, and the group tab is left as it is.
  if (lvUsers_->topLevelItemCount() > 0) {
    lvUsers_->setCurrentItem(lvUsers_->topLevelItem(0));
  } else if (shownTab_ == UserTab) {
    NewUserMode();
    ShowMessage(QStringLiteral("Ei käyttäjiä. Lisäystilassa."));
  } else if (shownTab_ == MembershipTab) {
    membership_->ReloadLists();
  } else if (shownTab_ == DomainTab) {
    domains_->Shown();
  }
  // On the group tab the list is disabled and cannot take focus.
  if (lvUsers_->isEnabled()) lvUsers_->setFocus();
  return true;
}

// --- The user tab
// ---------------------------------------------------------------------------------

void TfUsers::UserEdited()
{
  if (!loading_) modified_ = true;
}

// Exactly "0" hides the notice; any other text shows it. For example "3" or an empty count shows
// it.
void TfUsers::ShowLockNotice(const QString& count)
{
  stUserLocked_->setVisible(count != QStringLiteral("0"));
}

// Callers hold loading_ so these changes do not mark the form modified. The count and isadmin
// return to "0", which hides the lock notice and lets a removal pass its admin check, and role
// index -1 selects no role.
void TfUsers::EmptyUserFields()
{
  for (QLineEdit* field : {edUserName_, edName_, edPassword_, edPassCheck_, edEmail_, edAddress_,
                           edPostcode_, edPostoffice_, edTel_, edMobile_, edFAx_, edDepartment_,
                           edPosition_, edValidFrom_, edValidTo_, edUserOwnedBy_})
    field->clear();
  edCount_->setText(QStringLiteral("0"));
  edIsAdmin_->setText(QStringLiteral("0"));
  cbRoles_->setCurrentIndex(-1);
  domains_->ClearGrants();
}

// Undoes what LoadUser sets for a loaded user: the username becomes editable again and the role
// box enabled. existing_ is cleared, so the form stands for a new user.
void TfUsers::ClearUserForm()
{
  loading_ = true;
  EmptyUserFields();
  edUserName_->setReadOnly(false);
  cbRoles_->setEnabled(true);
  loading_ = false;
  ShowLockNotice(edCount_->text());
  existing_ = false;
  modified_ = false;
}

void TfUsers::NewUserMode()
{
  ClearUserForm();
  edUserName_->setFocus();
}

// Pending edits are saved first; a refused save keeps the shown user.
void TfUsers::btnNewUserClick()
{
  if (Pending() && !SaveShownTab()) return;
  NewUserMode();
}

// On a failed query the list is moved back to the user the form still shows, without signals, so
// the form is not reloaded.
void TfUsers::LoadUser(QTreeWidgetItem* item)
{
  const std::string user = UsersListView::Value(item).toByteArray().toStdString();
  WaitCursor wait;
  TSiteManager& engine = Engine();
  std::unique_ptr<TSiteResultSet> result;
  if (!engine.Select(UsersLogic::UserSql(user), result)) {
    ShowServerError(QStringLiteral("Virhe: "));
    // The form still shows the user it was loaded for, and so does the list.
    lvUsers_->SelectQuietly(lvUsers_->FindValue(QByteArray::fromStdString(shownUser_)));
    return;
  }
  loading_ = true;
  if (result->Next()) {
    const auto text = [&](const char* column) { return FromBytes(result->FieldValue(column)); };
    edUserName_->setText(text("username"));
    edName_->setText(text("name"));
    // Both password fields hold the same placeholder, so they match until the user types a new
    // password, which also clears the check field.
    edPassword_->setText(QStringLiteral("***"));
    edPassCheck_->setText(QStringLiteral("***"));
    edEmail_->setText(text("email"));
    edIsAdmin_->setText(text("isadmin"));
    edCount_->setText(text("count"));
    edAddress_->setText(text("address"));
    edPostcode_->setText(text("postcode"));
    edPostoffice_->setText(text("postoffice"));
    edTel_->setText(text("tel"));
    edMobile_->setText(text("mobile"));
    edFAx_->setText(text("fax"));
    edDepartment_->setText(text("department"));
    edPosition_->setText(text("position"));
    edValidFrom_->setText(
        FromBytes(UsersLogic::ValidityToDisplay(result->FieldValue("validfrom"))));
    edValidTo_->setText(FromBytes(UsersLogic::ValidityToDisplay(result->FieldValue("validto"))));
    edUserOwnedBy_->setText(text("ownedbyuser"));
    edUserName_->setReadOnly(true);
    // A role that is not a number selects no role (-1).
    const auto role = ReadInteger(result->FieldValue("role"));
    cbRoles_->SetRole(role.value_or(-1));
    // The signer cannot change their own role.
    cbRoles_->setEnabled(user != signer_.UserName);
    existing_ = true;
  } else {
    // No row for this user: the fields are emptied, but shownUser_ still becomes this user below.
    EmptyUserFields();
  }
  loading_ = false;
  ShowLockNotice(edCount_->text());
  shownUser_ = user;
  modified_ = false;
  // An open membership or domain tab follows the newly shown user.
  if (shownTab_ == MembershipTab) membership_->ReloadLists();
  if (shownTab_ == DomainTab) domains_->Shown();
}

// Reads the form in the session charset. Also sent are whether the role box was enabled, whether
// the user exists and which user is shown, for PrepareSave to judge.
UserForm TfUsers::ReadUserForm() const
{
  UserForm form;
  form.UserName = ToBytes(edUserName_->text());
  form.Name = ToBytes(edName_->text());
  form.Password = ToBytes(edPassword_->text());
  form.PassCheck = ToBytes(edPassCheck_->text());
  form.Email = ToBytes(edEmail_->text());
  form.IsAdmin = ToBytes(edIsAdmin_->text());
  form.Count = ToBytes(edCount_->text());
  form.Address = ToBytes(edAddress_->text());
  form.Postcode = ToBytes(edPostcode_->text());
  form.Postoffice = ToBytes(edPostoffice_->text());
  form.Tel = ToBytes(edTel_->text());
  form.Mobile = ToBytes(edMobile_->text());
  form.Fax = ToBytes(edFAx_->text());
  form.Department = ToBytes(edDepartment_->text());
  form.Position = ToBytes(edPosition_->text());
  form.ValidFrom = ToBytes(edValidFrom_->text());
  form.ValidTo = ToBytes(edValidTo_->text());
  form.Role = cbRoles_->Role();
  form.RoleEnabled = cbRoles_->isEnabled();
  form.Existing = existing_;
  form.SelectedUser = shownUser_;
  return form;
}

void TfUsers::FocusField(UserField field)
{
  // In the order of UserField.
  const std::array<QWidget*, 7> fields = {cbRoles_, edName_,      edPassword_, edPassCheck_,
                                          edCount_, edValidFrom_, edValidTo_};
  // For example, the UserField at position 2 focuses edPassword_.
  fields[static_cast<std::size_t>(field)]->setFocus();
}

// The form is validated even when unchanged, so an invalid form always refuses. A valid, unchanged
// one returns true without contacting the server.
bool TfUsers::btnUpdateUserClick()
{
  const UserForm form = ReadUserForm();
  const auto prepared = UsersLogic::PrepareSave(form, signer_);
  if (const auto* refusal = std::get_if<UserRefusal>(&prepared)) {
    ShowMessage(QString::fromUtf8(refusal->Message));
    FocusField(refusal->Focus);
    return false;
  }
  if (!modified_) return true;
  // Each short field must fit when encoded in the session charset; a field that does not refuses
  // the save.
  if (!ShortFieldsFit(UserPrompts(), this,
                      {{edUserName_, charset_},
                       {edName_, charset_},
                       {edPassword_, charset_},
                       {edEmail_, charset_},
                       {edAddress_, charset_},
                       {edPostcode_, charset_},
                       {edPostoffice_, charset_},
                       {edTel_, charset_},
                       {edFAx_, charset_},
                       {edMobile_, charset_},
                       {edDepartment_, charset_},
                       {edPosition_, charset_}}))
    return false;
  const UserSave& save = std::get<UserSave>(prepared);
  WaitCursor wait;
  TSiteManager& engine = Engine();
  int count = 0;
  bool stored = engine.ExecuteUpdate(save.Sql, count);
  if (!stored) {
    const std::string error = engine.LastError();
    // Any error other than truncation fails the save and keeps modified_ set.
    if (!UsersLogic::IsDataTruncation(error)) {
      ShowMessage(QStringLiteral("Virhe.") + FromBytes(error));
      return false;
    }
    // The server took the row but cut a value that did not fit its column.
    ShowMessage(QStringLiteral("Tiedot tallennettiin, mutta palvelin lyhensi arvon, joka ei "
                               "mahtunut kenttäänsä.\r\n") +
                FromBytes(error));
  }
  modified_ = false;
  const QString name = FromBytes(save.Name);
  // An existing user's entry is renamed; a new user gets an entry that becomes current.
  if (form.Existing) {
    if (QTreeWidgetItem* item = lvUsers_->FindValue(QByteArray::fromStdString(shownUser_)))
      item->setText(0, name);
  } else if (stored) {
    lvUsers_->setCurrentItem(lvUsers_->AddEntry(name, QByteArray::fromStdString(save.UserName)));
  }
  // The lock notice follows the count that was saved.
  ShowLockNotice(QString::number(save.Count));
  return true;
}

// With no current entry, the form becomes a new user. Otherwise the user is reloaded from the
// server. If that reload fails, LoadUser returns before clearing modified_, so the result is
// false.
bool TfUsers::CancelUser()
{
  QTreeWidgetItem* item = lvUsers_->currentItem();
  if (item == nullptr) {
    NewUserMode();
    return true;
  }
  LoadUser(item);
  return !modified_;
}

void TfUsers::btnRemoveUserClick()
{
  // The same button cancels: a new or modified user is reset instead of deleted.
  if (!existing_ || modified_) {
    CancelUser();
    return;
  }
  // Anything but "0" in the isadmin value refuses, as does deleting oneself or a user who still
  // owns other users.
  if (edIsAdmin_->text() != QStringLiteral("0")) {
    ShowMessage(QStringLiteral("Järjestelmänvalvoja. Ei voi poistaa."));
    return;
  }
  const std::string user = shownUser_;
  if (user == signer_.UserName) {
    ShowMessage(QStringLiteral("Et voi poistaa itseäsi."));
    return;
  }
  TSiteManager& engine = Engine();
  {
    WaitCursor wait;
    std::unique_ptr<TSiteResultSet> owned;
    if (!engine.Select(UsersLogic::OwnedUsersSql(user), owned)) {
      ShowServerError({});
      return;
    }
    if (owned->Next()) {
      ShowMessage(
          QStringLiteral("Käyttäjällä on ylläpidettäviä käyttäjätunnuksia. Ei voi poistaa."));
      return;
    }
  }
  // Only "OK" deletes; closing the question changes nothing.
  if (UserPrompts().Question(
          this, QStringLiteral("Poistetaanko käyttäjä ") + FromBytes(user) + QStringLiteral("?"),
          Prompts::Ok | Prompts::No) != Prompts::AnswerYes)
    return;
  WaitCursor wait;
  int count = 0;
  // The statements run in order, and the first failure stops the rest; the ones already run are
  // not undone.
  for (const std::string& sql : UsersLogic::DeleteSql(user))
    if (!engine.ExecuteUpdate(sql, count)) {
      ShowServerError(QStringLiteral("Virhe:"));
      return;
    }
  QTreeWidgetItem* item = lvUsers_->FindValue(QByteArray::fromStdString(user));
  // A user not found in the list gives index 0, and deleting a null item does nothing.
  const int index = item != nullptr ? lvUsers_->indexOfTopLevelItem(item) : 0;
  // modified_ is cleared and the selection emptied quietly before the item goes, so no save
  // question or load runs on the deleted entry.
  modified_ = false;
  lvUsers_->SelectQuietly(nullptr);
  delete item;
  if (lvUsers_->topLevelItemCount() == 0) {
    shownUser_.clear();
    ClearUserForm();
    return;
  }
  // The entry above the deleted one becomes current. For example, deleting index 3 selects index
  // 2, and deleting index 0 selects the new first entry.
  lvUsers_->setCurrentItem(lvUsers_->topLevelItem(std::max(index - 1, 0)));
}

// modified_ is set by hand because a count already at "0" emits no textChanged. The reset count is
// saved at once.
void TfUsers::stUserLockedClick()
{
  edCount_->setText(QStringLiteral("0"));
  modified_ = true;
  btnUpdateUserClick();
}

// Replaces the e-mail with a suggestion built from the current e-mail and name.
void TfUsers::edEmailDblClick()
{
  edEmail_->setText(UsersLogic::SuggestEmail(edEmail_->text(), edName_->text()));
}

} // namespace orvex
