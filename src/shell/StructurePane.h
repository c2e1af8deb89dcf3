#pragma once
// The left side of the main window: the structure tree tvSite of the loaded language, its
// captions and state icons, the selection guard, SelectNodeById, drag and drop, and the tree
// operations the node tabs call. It shows what the workspace's structure logic loads; the records
// belong to the workspace's registry, so it drops its items whenever they are released.

#include "site/SiteParticipant.h"
#include "site/TreeBuilder.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QTreeWidgetItem;

namespace orvex {

class SiteWorkspace;
class StructureTree;
struct TNode;

class StructurePane : public QWidget, public SiteParticipant
{
public:
  StructurePane(SiteWorkspace& workspace, QWidget* parent = nullptr);

  StructureTree* Tree() const { return tvSite_; }

  // --- Loading --------------------------------------------------------------------------------
  // Loads the structure of the current language (domainNode: the chosen domain of a user who is
  // not an administrator; rootName: the name of a new root) and shows its items, the top one and
  // a domain expanded, with Loading set and nothing selected. True when the load went through.
  bool Load(std::optional<int> domainNode, const std::string& rootName);
  // Selects, without the guard, the first item a user may work on: the top item for an
  // administrator, the second item in tree order for any other user.
  QTreeWidgetItem* SelectFirst();
  // The top item may be selected (administrator, or a domain whose node is a root).
  bool RootSelectable() const { return rootSelectable_; }

  // --- Captions and icons ---------------------------------------------------------------------
  // The label view ("Näytä teksti"): an item shows its label when not blank, else its name.
  void SetLabelView(bool on);
  bool LabelView() const { return labelView_; }
  QString Caption(const TNode& node) const;
  void SetItemIcon(QTreeWidgetItem* item);

  // --- Selection ------------------------------------------------------------------------------
  TNode* SelectedNode() const;
  TNode* SelectedParentNode() const;
  bool SelectedHasChildren() const;
  // Selects the first item in tree order whose record has the number, through the guard; true
  // when the selection moved there (the selection handling has then run).
  bool SelectNodeById(int id);
  // The selection guard: whether the selection may move to item.
  bool tvSiteChanging(QTreeWidgetItem* item);
  // The record is genuine and sits where the tree says; otherwise the user is told, the
  // structure is loaded again (once the running command has returned) and the answer is false.
  bool CheckNodeRecord(TNode* node);

  // --- Operations of the node tabs ----------------------------------------------------------
  void RecaptionSelected(const QString& name, const QString& label);
  void RefreshSelectedIcon();
  // A child item for a new record under the selected item, selected; the record is registered.
  TNode* AddChildOfSelected(const TNode& record);
  // Removes the selected item; the item that takes the selection is shown as any selected one.
  void RemoveSelectedItem();

  // --- Drag and drop --------------------------------------------------------------------------
  // Ctrl is held (a drop copies).
  bool CopyOnDrop() const { return copyOnDrop_; }
  void SetCopyOnDrop(bool value) { copyOnDrop_ = value; }
  // Whether the selected item may be dropped onto target.
  bool tvSiteDragOver(QTreeWidgetItem* target);
  // The drop of the selected item onto target: a move, or a copy through CopyDrop.
  void tvSiteDragDrop(QTreeWidgetItem* target);
  // Rewrites the levels of every node below item: its children get level, theirs level + 1 ...
  void RenumberLevels(QTreeWidgetItem* item, int level);

  // --- Seams ----------------------------------------------------------------------------------
  // The selection handling of the item now selected (the node-tab host shows it).
  std::function<void(QTreeWidgetItem* item)> NodeSelected;
  // Loads the structure again; called from inside commands, so it must run later.
  std::function<void()> ReloadStructure;
  // The right button on the selected item, at a global position.
  std::function<void(const QPoint& globalPos)> Popup;
  // Text of the first status panel.
  std::function<void(const QString&)> OnStatus;
  // The copy of a Ctrl-drop (source item, target item, whether the children are copied too):
  // answers the new item, or null when nothing was copied. Unset: copies are refused.
  std::function<QTreeWidgetItem*(QTreeWidgetItem* source, QTreeWidgetItem* target,
                                 bool withChildren)>
      CopyDrop;

  // SiteParticipant: items point into the records, so they go first.
  void RecordsReleasing() override;

private:
  void Place(const std::vector<TreeItem>& items);
  void Clear();
  void Status(const QString& text);
  QString FromBytes(const std::string& bytes) const;

  SiteWorkspace& workspace_;
  StructureTree* tvSite_ = nullptr;
  bool labelView_ = true;
  bool rootSelectable_ = false;
  bool copyOnDrop_ = false;
};

} // namespace orvex
