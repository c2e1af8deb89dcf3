#pragma once
// The tags tab tsModulit ("Omat tunnisteet"): the selected node's tags and, in the editing box,
// one tag at a time: its module class, parameters, publication period and templates and, for a
// restricted tag, the groups it is published to. "Päivitä tunnisteen tiedot" inserts a new tag or
// updates the one on show in the node the list was loaded for; the group buttons act on the
// server at once.

#include "site/SiteContext.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <utility>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace orvex {

class GuardedSelection;
class TSiteResultSet;

class TagsTab : public QWidget, public NodeTab
{
  Q_OBJECT

public:
  explicit TagsTab(SiteContext& site, QWidget* parent = nullptr);

  // The node's publication period as the publication-data fields hold it now (start, end).
  std::function<std::pair<QString, QString>()> PublicationDates;

  // NodeTab: Shown registers PostTagExecute / RemoveTagExecute as the pending actions; both load
  // the tags of the selected node.
  QWidget* Page() override { return this; }
  void Shown() override;
  void Reload() override;
  void Clear() override;

  // "Päivitä tunnisteen tiedot": stores the tag on show (a new one is inserted and then listed).
  // False when a value was refused or the server refused a statement; the values stay.
  bool PostTagExecute();
  // "Uusi tunniste": an empty tag in the box, running for the node's publication period.
  void NewTagExecute();
  // "Poista tunniste": while the tag is new or edited, the stored values come back; otherwise
  // the tag and its groups are deleted once the user answers "&OK".
  bool RemoveTagExecute();
  // Fills the group lists of the tag: the groups it is published to, and the others the user may
  // add (an administrator every group, anyone else the common ones and their own).
  void LoadTagGroups(int node, const std::string& tag);

  // A new tag is on show (set by "Uusi tunniste", cleared when a tag is loaded).
  bool NewTagMode() const { return newTag_; }

signals:
  // The refresh button ("Uudista tiedot") was pressed; the window runs its refresh action.
  void RefreshRequested();

protected:
  // Field checks when a field is left.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildControls();
  void ConnectControls();
  void Load();
  // Loads the tag of the current entry into the box (hidden without one).
  void ShowTag();
  void ShowRow(const TSiteResultSet& row);
  bool MayLeaveEntry();
  void Changed();
  void RunClicked(bool on);
  void RunForGroupsClicked(bool on);
  // The group buttons: the selected group (or all) of the other groups published to the tag
  // (publish) or of the tag's groups taken away; then the lists again.
  void MoveGroups(bool publish, bool all);
  void FillModuleClasses();
  bool DateLeft(QLineEdit* field, bool mayBeEmpty);
  bool ParamsFit();
  std::string TagText() const;
  void Message(const QString& text);
  QString LastError() const;
  QString Text(const std::string& bytes) const;

  SiteContext& site_;
  // The node the list was loaded for.
  bool bound_ = false;
  int boundId_ = 0;
  bool boundNew_ = false;
  bool newTag_ = false;
  // The program is filling the controls: their changes are not the user's.
  bool filling_ = false;
  bool checking_ = false;

  QToolBar* toolBar3_ = nullptr;
  QAction* postTag_ = nullptr;
  QAction* newTagAction_ = nullptr;
  QAction* removeTag_ = nullptr;
  QAction* refresh_ = nullptr;
  QTreeWidget* lbModules_ = nullptr;
  GuardedSelection* selection_ = nullptr;
  QGroupBox* gbModules_ = nullptr;
  QLineEdit* edTag_ = nullptr;
  QPushButton* btnRepairTag_ = nullptr;
  QComboBox* cbModule_ = nullptr;
  QPlainTextEdit* meParams_ = nullptr;
  QCheckBox* cbRun_ = nullptr;
  QLineEdit* edStartFromDate_ = nullptr;
  QLineEdit* edEndToDate_ = nullptr;
  QLineEdit* edTplOnNotRun_ = nullptr;
  QCheckBox* cbRunForGroups_ = nullptr;
  QWidget* pnlGroups_ = nullptr;
  QTreeWidget* lvToGroups_ = nullptr;
  QTreeWidget* lvGroups_ = nullptr;
  QPushButton* btnInsIntoGroup_ = nullptr;
  QPushButton* btnInsertAll_ = nullptr;
  QPushButton* btnRemoveFromGroup_ = nullptr;
  QPushButton* btnRemoveAll_ = nullptr;
  QLineEdit* edTplOnNotUsg_ = nullptr;
};

} // namespace orvex
