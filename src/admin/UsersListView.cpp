#include "admin/UsersListView.h"

#include "app/GuardedSelection.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <utility>

namespace orvex {

namespace {

constexpr int kValueRole = Qt::UserRole + 1;

} // namespace

UsersListView::UsersListView(const char* name, const QString& caption, QWidget* parent)
    : QTreeWidget(parent)
{
  setObjectName(QLatin1String(name));
  setColumnCount(1);
  setHeaderLabels({caption});
  header()->setSectionsClickable(false);
  setRootIsDecorated(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  QItemSelectionModel* old = selectionModel();
  // Every change of the current entry is put to the list's guard before it happens, so that a
  // pending save runs while the old entry is still the current one.
  auto* selection = new GuardedSelection(this);
  selection->MayChange = [this](const QModelIndex& target) {
    return AllowChange(itemFromIndex(target));
  };
  delete old;
  // The view's own current-item signal stays with the model it was built with; the guarded one
  // reports here.
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (!quiet_ && Selected) Selected(itemFromIndex(current));
          });
}

void UsersListView::SortByText()
{
  setSortingEnabled(true);
  sortByColumn(0, Qt::AscendingOrder);
  header()->setSortIndicatorShown(false);
}

QTreeWidgetItem* UsersListView::AddEntry(const QString& text, const QVariant& value)
{
  auto* item = new QTreeWidgetItem;
  item->setText(0, text);
  item->setData(0, kValueRole, value);
  addTopLevelItem(item);
  return item;
}

QVariant UsersListView::Value(const QTreeWidgetItem* item)
{
  return item == nullptr ? QVariant() : item->data(0, kValueRole);
}

QVariant UsersListView::CurrentValue() const
{
  return Value(currentItem());
}

QTreeWidgetItem* UsersListView::FindValue(const QVariant& value) const
{
  for (int i = 0; i < topLevelItemCount(); ++i)
    if (Value(topLevelItem(i)) == value) return topLevelItem(i);
  return nullptr;
}

void UsersListView::SelectQuietly(QTreeWidgetItem* item)
{
  const bool wasQuiet = quiet_;
  quiet_ = true;
  auto guard = std::exchange(Changing, nullptr);
  setCurrentItem(item);
  if (item == nullptr) clearSelection();
  Changing = std::move(guard);
  quiet_ = wasQuiet;
}

void UsersListView::ClearQuietly()
{
  const bool wasQuiet = quiet_;
  quiet_ = true;
  clear();
  quiet_ = wasQuiet;
}

bool UsersListView::AllowChange(QTreeWidgetItem* item)
{
  return !Changing || Changing(item);
}

} // namespace orvex
