/*
 * Installs itself as a view's selection model and puts the MayChange guard in front of every move
 * from one valid current entry to another. It also refuses to select any entry other than the
 * current one.
 */
#include "site/GuardedSelection.h"

#include <QAbstractItemView>

namespace orvex {

GuardedSelection::GuardedSelection(QAbstractItemView* view)
    : QItemSelectionModel(view->model(), view)
{
  view->setSelectionModel(this);
}

void GuardedSelection::setCurrentIndex(const QModelIndex& index,
                                       QItemSelectionModel::SelectionFlags command)
{
  // Clearing the current entry, or making the first one current, does not count as leaving and
  // passes unasked.
  const bool leaving = index.isValid() && index != currentIndex() && currentIndex().isValid();
  if (!leaving || !MayChange) {
    QItemSelectionModel::setCurrentIndex(index, command);
    return;
  }
  // A save inside the guard may rebuild the list: follow the entry through it.
  const QPersistentModelIndex target(index);
  // When the save removed the entry or reset the model, target is no longer valid and nothing
  // becomes current.
  if (!MayChange() || !target.isValid()) return;
  QItemSelectionModel::setCurrentIndex(target, command);
}

void GuardedSelection::select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command)
{
  const bool other = index.isValid() && index != currentIndex();
  if (command.testFlag(QItemSelectionModel::Select) && other) return;
  QItemSelectionModel::select(index, command);
}

void GuardedSelection::select(const QItemSelection& selection,
                              QItemSelectionModel::SelectionFlags command)
{
  const bool other = !selection.isEmpty() && !selection.contains(currentIndex());
  if (command.testFlag(QItemSelectionModel::Select) && other) return;
  QItemSelectionModel::select(selection, command);
}

} // namespace orvex
