#pragma once
// What the node tabs need from the main window: the engine, the prompts, the session and edit
// state, the selected node and the tree operations. The main window implements it; the tabs take
// a SiteContext& so they can be built and tested apart from the window.

#include <QString>

class QWidget;

namespace orvex {

class EditState;
class Prompts;
class TSiteManager;
struct Session;
struct TNode;

// A node tab hosted by the main window's page control (tsData, tsContent, tsFiles, tsModulit,
// tsRights). The window calls these; the tab registers its own PendingSave/PendingCancel, which
// answer whether they succeeded, and saves only into the node (and language and version) its
// shown data belong to.
class NodeTab
{
public:
  virtual ~NodeTab() = default;

  // The tab page widget placed into the page control (its objectName is the tab's name).
  virtual QWidget* Page() = 0;
  // The page became the active page: register the pending actions and load the selected node.
  virtual void Shown() = 0;
  // Another node was selected while this page is the active page: load that node.
  virtual void Reload() = 0;
  // ShowNodeData has the record fresh from the server and fills the publication data (only the
  // publication-data tab acts on it).
  virtual void Fill(TNode& node) { (void)node; }
  // The node records are being released (a structure load, a language or site change): forget
  // what was shown and the node it belonged to.
  virtual void Clear() {}
  // NotifyChange set the edit state: the tab enables its save and cancel buttons exactly when on
  // (the window forwards every change to every tab).
  virtual void ModifiedChanged(bool on) { (void)on; }
};

class SiteContext
{
public:
  virtual ~SiteContext() = default;

  virtual TSiteManager& Engine() = 0;
  virtual Prompts& UserPrompts() = 0;
  virtual Session& CurrentSession() = 0;
  virtual EditState& Edits() = 0;
  // Parent for message boxes and dialogs.
  virtual QWidget* DialogParent() = 0;

  // The record of the selected tree item; null when nothing (or an item without a record) is
  // selected.
  virtual TNode* SelectedNode() = 0;
  // The record of the selected item's parent item; null at the top or without a selection.
  virtual TNode* SelectedParentNode() = 0;
  // Whether the selected item has child items.
  virtual bool SelectedHasChildren() = 0;
  // The record is genuine and sits where the tree says; otherwise tells the user, reloads the
  // structure and answers false.
  virtual bool CheckNodeRecord(TNode* node) = 0;
  // Re-reads the selected node from the server (when MultiUser) and fills the publication-data
  // tab; false on failure (the messages are shown).
  virtual bool ShowSelectedNodeData() = 0;
  // Loads the structure again (the open button's refresh), once the running command has
  // returned: the reload releases every record, so it never runs under a command that holds one.
  virtual void ReloadStructure() = 0;
  // The record with this number and newness in the open tree (the one node not yet stored has
  // number 0); null when the tree no longer holds it. A tab saves into the node its data were
  // shown for, which it finds here, never into whatever is selected now.
  virtual TNode* FindNode(int id, bool isNew) = 0;
  // The selected item's caption follows the typed name and label (label view rules).
  virtual void RecaptionSelected(const QString& name, const QString& label) = 0;
  // Sets the selected item's state icon from its record.
  virtual void RefreshSelectedIcon() = 0;
  // Adds a child item for a new record under the selected item and selects it (the record is
  // registered and owned by the registry); returns the new record.
  virtual TNode* AddChildOfSelected(const TNode& record) = 0;
  // Removes the selected item from the tree (its record stays registered until the next load).
  virtual void RemoveSelectedItem() = 0;
  // Makes the tab page with this objectName ("tsData", "tsContent", ...) the active page.
  virtual void ActivateTab(const QString& name) = 0;
  // Text of the first status-bar panel.
  virtual void SetStatusText(const QString& text) = 0;
  // Caption of the main window for the selected node (site caption + " - Kohta #" + id).
  virtual void UpdateCaption() = 0;
};

} // namespace orvex
