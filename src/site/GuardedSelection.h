#pragma once
// The selection of a tab's entry list (the rights of the groups, the tags of a node) when the
// entry on show may hold edits: before the current entry changes, by the user or by the program,
// MayChange is asked (the tab's edit guard, which may save or drop the edits). A refusal keeps the
// entry current and highlighted.

#include <QItemSelectionModel>
#include <functional>

class QAbstractItemView;

namespace orvex {

class GuardedSelection : public QItemSelectionModel
{
public:
  // Becomes the selection model of view (the view's model must be set).
  explicit GuardedSelection(QAbstractItemView* view);

  // Whether the entry on show may be left; unset or true lets the change happen.
  std::function<bool()> MayChange;

  void setCurrentIndex(const QModelIndex& index,
                       QItemSelectionModel::SelectionFlags command) override;
  // Only the current entry is ever selected, so a refused click leaves no highlight behind.
  void select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
  void select(const QItemSelection& selection,
              QItemSelectionModel::SelectionFlags command) override;
};

} // namespace orvex
