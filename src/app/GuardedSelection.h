#pragma once
// The selection of a list or tree whose current entry may hold edits: before the current entry
// changes, by the user or by the program, MayChange is asked (the edit guard, which may save or
// drop the edits, or refuse). Only the current entry is ever selected, so a refused click leaves
// no highlight on another entry and the highlight, the current entry and what is shown agree.

#include <QItemSelectionModel>
#include <functional>

class QAbstractItemView;

namespace orvex {

class GuardedSelection : public QItemSelectionModel
{
public:
  // Becomes the selection model of view (the view's model must be set).
  explicit GuardedSelection(QAbstractItemView* view);

  // Whether the current entry may become target; unset lets every change happen.
  std::function<bool(const QModelIndex& target)> MayChange;

  void setCurrentIndex(const QModelIndex& index,
                       QItemSelectionModel::SelectionFlags command) override;
  void select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
  void select(const QItemSelection& selection,
              QItemSelectionModel::SelectionFlags command) override;
};

} // namespace orvex
