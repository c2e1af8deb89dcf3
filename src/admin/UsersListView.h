#pragma once
// A one-column list of the users window (users, groups, domains): entries show a text and keep a
// value (a user name or group id as server bytes, or a node number). A change of the current entry
// is first put to the window's guard, which may save pending edits or refuse; the program can
// also move the selection quietly, past the guard and without the selection handling.

#include <QTreeWidget>
#include <functional>

namespace orvex {

class UsersListView : public QTreeWidget
{
public:
  UsersListView(const char* name, const QString& caption, QWidget* parent = nullptr);

  // Keeps the entries sorted by their text (no sort mark in the header).
  void SortByText();
  // Adds an entry (in text order once SortByText was called).
  QTreeWidgetItem* AddEntry(const QString& text, const QVariant& value);
  static QVariant Value(const QTreeWidgetItem* item);
  // The value of the current entry (invalid when none).
  QVariant CurrentValue() const;
  // The first entry holding value; null when none does.
  QTreeWidgetItem* FindValue(const QVariant& value) const;
  // Makes item current without asking the guard and without the selection handling.
  void SelectQuietly(QTreeWidgetItem* item);
  // Removes every entry quietly.
  void ClearQuietly();

  // Asked before the current entry becomes item; false keeps the old one.
  std::function<bool(QTreeWidgetItem* item)> Changing;
  // The current entry changed (not while quiet).
  std::function<void(QTreeWidgetItem* current)> Selected;

  // Runs the guard for item as a click would; true when the change is allowed.
  bool AllowChange(QTreeWidgetItem* item);

private:
  bool quiet_ = false;
};

} // namespace orvex
