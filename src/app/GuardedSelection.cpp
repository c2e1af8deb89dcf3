/*
 * Installs itself as a view's selection model so that every change of current entry goes through
 * MayChange, and no selection ever reaches past the current entry. setCurrentIndex consults the
 * guard only for a real move to a valid entry. Both select overloads drop Select requests that
 * would cover any other entry.
 */
#include "app/GuardedSelection.h"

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
  // Re-setting the same entry, clearing to an invalid index, or having no guard installed all skip
  // the question.
  if (index == currentIndex() || !index.isValid() || !MayChange) {
    QItemSelectionModel::setCurrentIndex(index, command);
    return;
  }
  // The guard may save or drop edits, and a dropped new entry leaves the list: follow the target
  // through such changes.
  const QPersistentModelIndex target(index);
  if (!MayChange(index) || !target.isValid()) return;
  QItemSelectionModel::setCurrentIndex(target, command);
}

void GuardedSelection::select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command)
{
  const bool other = index.isValid() && index != currentIndex();
  // A Select request aimed at an entry other than the current one is ignored. Clear and Deselect
  // requests pass unchanged.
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
