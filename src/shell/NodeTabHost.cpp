/*
 * Hosts the node tabs in a QTabWidget and keeps `entries_` (page, optional NodeTab, grant) in the
 * same order as the tabs, so a tab index is also an index into `entries_`. Every change of page
 * passes through the edit state's leave check, and the change is undone when edits must be kept;
 * `shownTab_` holds the last page that was accepted. Selecting a tree item re-reads its node (in
 * multi-user mode), fills every tab from it, then reloads only the shown tab. The SiteContext
 * members forward to the workspace or the structure pane. Structure reloads are posted so they run
 * after the command that asked for them.
 */
#include "shell/NodeTabHost.h"

#include "app/Prompts.h"
#include "app/UserError.h"
#include "app/WaitCursor.h"
#include "protocol/TSiteManager.h"
#include "shell/StructurePane.h"
#include "shell/StructureTree.h"
#include "site/EditState.h"
#include "site/NodeRegistry.h"
#include "site/Session.h"
#include "site/SiteWorkspace.h"
#include "site/StructureLogic.h"
#include "site/TNode.h"

#include <QApplication>
#include <QTimer>
#include <exception>

namespace orvex {

namespace {

// ShowSelected shows this when ShowNodeData returns false, including after ShowNodeData has
// already shown its own message for an exception.
const QString kNodeFetchFailed = QStringLiteral(
    "Kohdan tietojen haku epäonnistui!\r\nÄlä päivitä tietoja!\r\nYritä avata sivusto uudelleen.");

} // namespace

NodeTabHost::NodeTabHost(SiteWorkspace& workspace, StructurePane& pane, QWidget* parent)
    : QTabWidget(parent),
      workspace_(workspace),
      pane_(pane)
{
  // The window and other code can find this widget by the name "pcSite".
  setObjectName(QStringLiteral("pcSite"));
  // Every change of the current index, by the user or by code, reaches TabChanged unless signals
  // are blocked at the time.
  connect(this, &QTabWidget::currentChanged, this, [this](int index) { TabChanged(index); });
  // The edit state's modified flag is passed to each registered NodeTab; pages without a tab are
  // skipped. Assigning here replaces any earlier handler.
  workspace_.Edits().OnModifiedChanged = [this](bool on) {
    for (const Entry& entry : entries_)
      if (entry.Tab) entry.Tab->ModifiedChanged(on);
  };
}

void NodeTabHost::AddEntry(const Entry& entry, const QString& caption)
{
  // The entry is pushed before addTab so that entry i stays tab i, as long as pages are added only
  // through here.
  entries_.push_back(entry);
  // Adding the first tab makes it current, which would otherwise run TabChanged and its leave
  // check during setup.
  const QSignalBlocker quiet(this);
  addTab(entry.Page, caption);
  // With signals blocked TabChanged never records the first page, so it is recorded here; later
  // additions leave `shownTab_` alone.
  if (shownTab_ < 0) shownTab_ = currentIndex();
}

void NodeTabHost::Register(NodeTab& tab, const QString& caption, Grant grant)
{
  AddEntry({tab.Page(), &tab, grant}, caption);
}

void NodeTabHost::RegisterPage(QWidget* page, const QString& caption, Grant grant)
{
  // No NodeTab: Fill, Clear, Shown and the modified flag skip this entry.
  AddEntry({page, nullptr, grant}, caption);
}

NodeTab* NodeTabHost::Tab(const QString& pageName) const
{
  // Linear search by objectName; the first match wins. Null means either that no page has the name
  // or that the page has no tab.
  for (const Entry& entry : entries_)
    if (entry.Page->objectName() == pageName) return entry.Tab;
  return nullptr;
}

NodeTab* NodeTabHost::ShownTab() const
{
  // `shownTab_` is -1 until a page is added.
  if (shownTab_ < 0 || shownTab_ >= static_cast<int>(entries_.size())) return nullptr;
  return entries_[static_cast<std::size_t>(shownTab_)].Tab;
}

void NodeTabHost::ShowPageQuietly(int index)
{
  // No leave check and no Shown call happen here; `shownTab_` is set directly because TabChanged
  // does not run.
  const QSignalBlocker quiet(this);
  setCurrentIndex(index);
  shownTab_ = index;
}

void NodeTabHost::ApplyGrants()
{
  const Session& session = workspace_.CurrentSession();
  int first = -1;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Grant grant = entries_[i].Visible;
    // Grant is a pointer to a bool member of Session; a null grant shows the page to everyone, and
    // an administrator sees every page. Example for a non-administrator with grants null, X
    // (false), Y (true): visible true, false, true, and page 0 becomes active.
    const bool visible = session.IsAdmin || grant == nullptr || session.*grant;
    setTabVisible(static_cast<int>(i), visible);
    if (visible && first < 0) first = static_cast<int>(i);
  }
  // When no page is visible, nothing becomes active and no tab is told it is shown.
  if (first < 0) return;
  ShowPageQuietly(first);
  // Shown is called by hand because ShowPageQuietly suppresses TabChanged.
  if (NodeTab* tab = ShownTab()) tab->Shown();
}

void NodeTabHost::TabChanged(int index)
{
  // Set while the old index is restored below, so the currentChanged that this restore fires
  // returns here without asking again.
  if (tabGuard_) return;
  SetStatusText(QString());
  // Edits that must be kept put the previous page back; `shownTab_` stays as it was and the new
  // tab is not told it is shown.
  if (!workspace_.Edits().MayLeave()) {
    tabGuard_ = true;
    setCurrentIndex(shownTab_);
    tabGuard_ = false;
    return;
  }
  shownTab_ = index;
  if (NodeTab* tab = ShownTab()) tab->Shown();
}

// --- Showing a selected node ------------------------------------------------------------------

bool NodeTabHost::ShowNodeData(QTreeWidgetItem* item)
{
  // An item without a node record shows nothing and returns false without a message.
  TNode* node = StructureTree::Record(item);
  if (node == nullptr) return false;
  // The wait cursor holds for the whole scope, on every return and on the exception path.
  WaitCursor wait;
  if (!pane_.CheckNodeRecord(node)) return false;
  try {
    // In multi-user mode the node is read again from the server together with its parent's record.
    // A failed re-read returns false without a message here; ShowSelected reports it.
    if (workspace_.CurrentSession().MultiUser &&
        !workspace_.Structure().RereadNode(*node, StructureTree::Record(item->parent())))
      return false;
    // Every tab is filled, not only the shown one, so a later change of page needs no new fetch.
    for (const Entry& entry : entries_)
      if (entry.Tab) entry.Tab->Fill(*node);
    pane_.SetItemIcon(item);
    return true;
  } catch (const std::exception& e) {
    workspace_.UserPrompts().Message(
        DialogParent(), QStringLiteral("Kohdan tietojen haussa ennustamaton virhe (refresh).\r\n") +
                            QString::fromUtf8(e.what()));
    return false;
  }
}

void NodeTabHost::ShowSelected(QTreeWidgetItem* item)
{
  TNode* node = StructureTree::Record(item);
  if (node == nullptr) return;
  EditState& edits = workspace_.Edits();
  SetStatusText(QString());
  // Loading is on while the tabs are filled and reloaded, and it is switched off on both the
  // failure and the success path.
  edits.SetLoading(true);
  if (!ShowNodeData(item)) {
    workspace_.UserPrompts().Message(DialogParent(), kNodeFetchFailed);
    edits.SetLoading(false);
    return;
  }
  pane_.SetItemIcon(item);
  UpdateCaption();
  // Only the shown tab is reloaded. A UserError from it is shown and the selection still
  // completes, so loading ends and the change is notified.
  if (NodeTab* tab = ShownTab()) {
    try {
      tab->Reload();
    } catch (const UserError& error) {
      workspace_.UserPrompts().Message(DialogParent(), error.Message());
    }
  }
  edits.SetLoading(false);
  // NotifyChange runs after loading has ended and is passed the node's IsNew.
  edits.NotifyChange(node->IsNew);
}

void NodeTabHost::RecordsReleasing()
{
  // Each tab drops what it showed before the records it points to are released.
  for (const Entry& entry : entries_)
    if (entry.Tab) entry.Tab->Clear();
}

// --- SiteContext ------------------------------------------------------------------------------

TSiteManager& NodeTabHost::Engine()
{
  // This member and the SiteContext members below only forward, to the workspace or to the
  // structure pane, so tabs reach the window through this host.
  return workspace_.Engine();
}

Prompts& NodeTabHost::UserPrompts()
{
  return workspace_.UserPrompts();
}

Session& NodeTabHost::CurrentSession()
{
  return workspace_.CurrentSession();
}

EditState& NodeTabHost::Edits()
{
  return workspace_.Edits();
}

QWidget* NodeTabHost::DialogParent()
{
  return workspace_.DialogParent();
}

TNode* NodeTabHost::SelectedNode()
{
  return pane_.SelectedNode();
}

TNode* NodeTabHost::SelectedParentNode()
{
  return pane_.SelectedParentNode();
}

bool NodeTabHost::SelectedHasChildren()
{
  return pane_.SelectedHasChildren();
}

bool NodeTabHost::CheckNodeRecord(TNode* node)
{
  return pane_.CheckNodeRecord(node);
}

bool NodeTabHost::ShowSelectedNodeData()
{
  // Uses the tree's current item and the same path as a selection, but without the caption update
  // or the tab reload.
  return ShowNodeData(pane_.Tree()->currentItem());
}

void NodeTabHost::ReloadStructure()
{
  // Posted: the command that asked may still hold a record of the tree it is about to replace.
  if (reloadPosted_) return;
  // Repeated requests made before the timer fires collapse into one reload.
  reloadPosted_ = true;
  // A zero delay runs the reload after control returns to the event loop. Using `this` as the
  // context drops the timer if the host is destroyed.
  QTimer::singleShot(0, this, [this] { RunPostedReload(); });
}

void NodeTabHost::RunPostedReload()
{
  // A request's wait and a question run the event loop inside the command that asked: the
  // reload waits until that command has returned.
  if (workspace_.Engine().RequestBusy() || QApplication::activeModalWidget() != nullptr) {
    // Polls every 50 ms while a request runs or a modal dialog is open. `reloadPosted_` stays
    // true, so new requests do not post a second timer.
    QTimer::singleShot(50, this, [this] { RunPostedReload(); });
    return;
  }
  // Cleared before OnReload, so a reload requested during the reload is posted again.
  reloadPosted_ = false;
  if (OnReload) OnReload();
}

TNode* NodeTabHost::FindNode(int id, bool isNew)
{
  return workspace_.Registry().Find(id, isNew);
}

void NodeTabHost::RecaptionSelected(const QString& name, const QString& label)
{
  pane_.RecaptionSelected(name, label);
}

void NodeTabHost::RefreshSelectedIcon()
{
  pane_.RefreshSelectedIcon();
}

TNode* NodeTabHost::AddChildOfSelected(const TNode& record)
{
  return pane_.AddChildOfSelected(record);
}

void NodeTabHost::RemoveSelectedItem()
{
  pane_.RemoveSelectedItem();
}

void NodeTabHost::ActivateTab(const QString& name)
{
  // Every match is made current in turn, so the last one wins. Each change goes through
  // TabChanged, whose leave check may refuse it.
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].Page->objectName() == name) setCurrentIndex(static_cast<int>(i));
}

void NodeTabHost::SetStatusText(const QString& text)
{
  if (OnStatus) OnStatus(text);
}

void NodeTabHost::UpdateCaption()
{
  if (OnCaption) OnCaption();
}

} // namespace orvex
