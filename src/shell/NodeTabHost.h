#pragma once
// The page control pcSite with the node tabs. Each tab registers its page, caption and the grant
// that makes it visible; the host owns the tab guard, the grant pass after a structure load, the
// re-read and showing of a selected node with the reload of the tab on show, and gives the tabs
// their view of the window (SiteContext).

#include "site/SiteContext.h"
#include "site/SiteParticipant.h"

#include <QTabWidget>
#include <functional>
#include <vector>

class QTreeWidgetItem;

namespace orvex {

class SiteWorkspace;
class StructurePane;
struct Session;

class NodeTabHost : public QTabWidget, public SiteContext, public SiteParticipant
{
public:
  NodeTabHost(SiteWorkspace& workspace, StructurePane& pane, QWidget* parent = nullptr);

  // A grant flag of the session; a page is visible after a load when the user is an
  // administrator or the flag is set.
  using Grant = bool Session::*;
  // Adds the tab's page after the others with its caption (the page's objectName is its name).
  void Register(NodeTab& tab, const QString& caption, Grant grant);
  // Adds a page whose tab is not part of the program yet.
  void RegisterPage(QWidget* page, const QString& caption, Grant grant);
  // The tab on a page (null for a page without one).
  NodeTab* Tab(const QString& pageName) const;

  // Makes the page active without asking (the window does so when it hides the pages).
  void ShowPageQuietly(int index);
  // After a load: each page visible by its grant; the first visible one becomes active and is
  // told it is shown.
  void ApplyGrants();

  // Re-reads the item's node (when MultiUser) and fills the tabs from it; false on failure (the
  // messages are shown).
  bool ShowNodeData(QTreeWidgetItem* item);
  // The selection handling of the item now selected: the node is shown, the item's icon and the
  // window caption follow, and the tab on show is reloaded for the node.
  void ShowSelected(QTreeWidgetItem* item);

  // --- Seams ----------------------------------------------------------------------------------
  // Text of the first status panel.
  std::function<void(const QString&)> OnStatus;
  // The window caption for the selected node.
  std::function<void()> OnCaption;
  // Loads the structure again after the running command (ReloadStructure posts it here).
  std::function<void()> OnReload;

  // --- SiteContext ----------------------------------------------------------------------------
  TSiteManager& Engine() override;
  Prompts& UserPrompts() override;
  Session& CurrentSession() override;
  EditState& Edits() override;
  QWidget* DialogParent() override;
  TNode* SelectedNode() override;
  TNode* SelectedParentNode() override;
  bool SelectedHasChildren() override;
  bool CheckNodeRecord(TNode* node) override;
  bool ShowSelectedNodeData() override;
  void ReloadStructure() override;
  TNode* FindNode(int id, bool isNew) override;
  void RecaptionSelected(const QString& name, const QString& label) override;
  void RefreshSelectedIcon() override;
  TNode* AddChildOfSelected(const TNode& record) override;
  void RemoveSelectedItem() override;
  void ActivateTab(const QString& name) override;
  void SetStatusText(const QString& text) override;
  void UpdateCaption() override;

  // SiteParticipant: the tabs forget the nodes they showed.
  void RecordsReleasing() override;

private:
  struct Entry
  {
    QWidget* Page = nullptr;
    NodeTab* Tab = nullptr;
    Grant Visible = nullptr;
  };
  void AddEntry(const Entry& entry, const QString& caption);
  void TabChanged(int index);
  NodeTab* ShownTab() const;
  void RunPostedReload();

  SiteWorkspace& workspace_;
  StructurePane& pane_;
  std::vector<Entry> entries_;
  int shownTab_ = -1;
  bool tabGuard_ = false;
  bool reloadPosted_ = false;
};

} // namespace orvex
