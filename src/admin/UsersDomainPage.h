#pragma once
// The domain tab "Valtuusalue" of the users window: the selected user's maintenance domains, a copy
// of the main window's structure tree to add domains from, and the nine grants of the selected
// domain with their box rules. A restricted signer's own account shows no page.

#include "admin/DomainGrantsLogic.h"

#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace orvex {

class TfUsers;
class UsersListView;
struct TNode;

// The main window's structure tree as the domain tab copies it: the tree, the record of an item,
// and whether a record is still one of the open tree's.
struct UsersNodeTree
{
  const QTreeWidget* Tree = nullptr;
  std::function<TNode*(const QTreeWidgetItem*)> Record;
  std::function<bool(const TNode*)> Registered;
  // The structure is to be loaded again (a record failed its check).
  std::function<void()> Reload;
};

class UsersDomainPage : public QWidget
{
public:
  UsersDomainPage(TfUsers& window, const UsersNodeTree& structure, QWidget* parent = nullptr);

  // Copies the main window's tree into tvNodes (captions, icons, records).
  void FillTree();
  // The tab became the shown one (or another user was loaded while it shows): the grant box
  // hidden, the user's domains loaded.
  void Shown();
  // All grant boxes cleared and their buttons disabled (a new user).
  void ClearGrants();
  // Grant changes are waiting ("Päivitä" is enabled).
  bool GrantsPending() const;
  // The node selected in the tree; nothing when none is.
  std::optional<int> SelectedNodeId() const;

  // Reads the grants of a domain entry into the boxes.
  void LoadGrants(QTreeWidgetItem* item);
  // A click on a grant box: the box rules, then "Päivitä" and "Peruuta" enabled.
  void GrantClicked(DomainGrants::Grant grant);
  // "Päivitä" and "Peruuta": they answer whether they did their work.
  bool btnPrivUpdateClick();
  bool btnPrivCancelClick();
  // "<": the node selected in the tree becomes a domain of the user; ">": the selected domain is
  // removed.
  void sbAddDomainClick();
  void sbRemoveDomainClick();

private:
  DomainGrants BoxGrants() const;
  void SetBoxes(const DomainGrants& grants);
  void SetGrantButtons(bool enabled);
  // The record of a copied item passes the tree's node-record check.
  bool Genuine(const QTreeWidgetItem* item, const TNode* node) const;

  TfUsers& window_;
  UsersNodeTree structure_;
  // The user and node the boxes were loaded for.
  std::string grantUser_;
  int grantNode_ = 0;
  bool grantsShown_ = false;

  QWidget* pnlDomain_ = nullptr;
  UsersListView* lvDomains_ = nullptr;
  QTreeWidget* tvNodes_ = nullptr;
  QPushButton* sbAddDomain_ = nullptr;
  QPushButton* sbRemoveDomain_ = nullptr;
  QGroupBox* rbGranted_ = nullptr;
  std::array<QCheckBox*, DomainGrants::Count> boxes_{};
  QPushButton* btnPrivUpdate_ = nullptr;
  QPushButton* btnPrivCancel_ = nullptr;
};

} // namespace orvex
