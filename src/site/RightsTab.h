#pragma once
// The rights tab tsRights ("Oikeudet"): one entry per group with the rights in force on the
// selected node and where they are defined, six boxes that edit the rights of the entry on show,
// and the group's members on request. UpdateRightsExecute writes the entry's row of the node the
// list was loaded for (and, with "Kopioi alakohtiin", clears the group's rows below it).

#include "site/RightsLogic.h"
#include "site/SiteContext.h"

#include <QWidget>
#include <vector>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;

namespace orvex {

class GuardedSelection;

class RightsTab : public QWidget, public NodeTab
{
  Q_OBJECT

public:
  explicit RightsTab(SiteContext& site, QWidget* parent = nullptr);

  // NodeTab: Shown registers UpdateRightsExecute / CancelRightsExecute as the pending actions;
  // both load the rights of the selected node.
  QWidget* Page() override { return this; }
  void Shown() override;
  void Reload() override;
  void Clear() override;

  // "Päivitä oikeudet": writes the boxes of the entry on show. False when the server refused a
  // statement (the message is shown and the boxes stay as edited, marked modified).
  bool UpdateRightsExecute();
  // "Peruuta oikeuksien muutokset": the entry on show again from the server.
  bool CancelRightsExecute();

  // The entries of the list, in order.
  const std::vector<RightsEntry>& Entries() const { return entries_; }

signals:
  // The refresh button ("Uudista tiedot") was pressed; the window runs its refresh action.
  void RefreshRequested();

private:
  void BuildControls();
  void ConnectControls();
  void Load();
  // Shows an entry's rights in the boxes (the users too while they are shown).
  void ShowEntry(int index);
  void FillUsers(const std::string& group);
  void SetBoxes(const RightsBoxes& boxes);
  RightsBoxes Boxes() const;
  void BoxClicked(QCheckBox* box, bool on);
  bool MayLeaveEntry();
  // The entry's row after its own row was deleted: what the node now inherits.
  void RereadEntry(int node, RightsEntry& entry);
  void ShowEntryText(int index);
  void Message(const QString& text);
  QString Text(const std::string& bytes) const;

  SiteContext& site_;
  // The node the list was loaded for.
  bool bound_ = false;
  int boundId_ = 0;
  bool boundNew_ = false;
  std::vector<RightsEntry> entries_;
  // The entry whose rights are in the boxes; whether it has a row of its own.
  int shown_ = -1;
  bool own_ = false;

  QToolBar* toolBar6_ = nullptr;
  QAction* updateRights_ = nullptr;
  QAction* cancelRights_ = nullptr;
  QAction* refresh_ = nullptr;
  QAction* showUsers_ = nullptr;
  QTreeWidget* lvRights_ = nullptr;
  GuardedSelection* selection_ = nullptr;
  QLabel* label25_ = nullptr;
  QGroupBox* gbRights_ = nullptr;
  QCheckBox* cbAll_ = nullptr;
  QCheckBox* cbRead_ = nullptr;
  QCheckBox* cbWrite_ = nullptr;
  QCheckBox* cbModify_ = nullptr;
  QCheckBox* cbDelete_ = nullptr;
  QCheckBox* cbNone_ = nullptr;
  QLabel* stInherit_ = nullptr;
  QCheckBox* cbCopyToChildren_ = nullptr;
  QGroupBox* gbUsers_ = nullptr;
  QListWidget* lbUsers_ = nullptr;
};

} // namespace orvex
