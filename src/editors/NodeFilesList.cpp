/*
 * Fills a three-column list from the rows of a node-file result set, sorted by the decoded node
 * name. Each row's raw server bytes are kept in data roles on column 0, so RowOf and CurrentRow
 * give the row back as the server sent it, whatever text is shown.
 */
#include "editors/NodeFilesList.h"

#include "app/ServerText.h"
#include "protocol/TSiteResultSet.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace orvex {

namespace {

// Five data roles, all above Qt::UserRole, so they stay apart from the display roles Qt uses.
constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kNodeRole = Qt::UserRole + 2;
constexpr int kNameRole = Qt::UserRole + 3;
constexpr int kDescriptionRole = Qt::UserRole + 4;
constexpr int kFolderRole = Qt::UserRole + 5;

QByteArray Bytes(const std::string& text)
{
  return QByteArray::fromStdString(text);
}

// Reads back bytes stored by Fill; a role that was never set gives an empty string.
std::string Text(const QTreeWidgetItem* item, int role)
{
  return item->data(0, role).toByteArray().toStdString();
}

} // namespace

NodeFilesList::NodeFilesList(QWidget* parent) : QTreeWidget(parent)
{
  setObjectName(QStringLiteral("lvFiles"));
  setColumnCount(3);
  setHeaderLabels({QStringLiteral("Kohta"), QStringLiteral("Tiedosto"), QStringLiteral("Kuvaus")});
  setRootIsDecorated(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setAllColumnsShowFocus(true);
  // The dialogs order by a column header click themselves (a new query).
  setSortingEnabled(false);
  header()->setSectionsClickable(true);
  header()->setStretchLastSection(true);
  setColumnWidth(0, 130);
  setColumnWidth(1, 130);
}

void NodeFilesList::Fill(TSiteResultSet& result, Charset charset)
{
  struct Shown
  {
    QString Node;
    Row Data;
  };
  std::vector<Shown> rows;
  while (result.Next()) {
    Row row;
    // A non-numeric no_id becomes 0.
    row.NodeId = std::atoi(result.FieldValue("no_id").c_str());
    row.NodeName = result.FieldValue("no_name");
    row.FileName = result.FieldValue("nf_filename");
    row.Description = result.FieldValue("nf_description");
    row.Folder = result.FieldValue("nf_serverpath");
    // The decoded name is both the sort key and column 0's text.
    rows.push_back({FromServer(row.NodeName, charset), std::move(row)});
  }
  // The stable sort keeps rows with equal node names in the server's order.
  std::stable_sort(rows.begin(), rows.end(), [](const Shown& a, const Shown& b) {
    return QString::localeAwareCompare(a.Node, b.Node) < 0;
  });
  // The list is cleared and refilled with signals blocked; they come back on return.
  const QSignalBlocker quiet(this);
  clear();
  for (const Shown& shown : rows) {
    auto* item = new QTreeWidgetItem(this);
    item->setText(0, shown.Node);
    item->setText(1, FromServer(shown.Data.FileName, charset));
    item->setText(2, FromServer(shown.Data.Description, charset));
    item->setData(0, kIdRole, shown.Data.NodeId);
    item->setData(0, kNodeRole, Bytes(shown.Data.NodeName));
    item->setData(0, kNameRole, Bytes(shown.Data.FileName));
    item->setData(0, kDescriptionRole, Bytes(shown.Data.Description));
    item->setData(0, kFolderRole, Bytes(shown.Data.Folder));
  }
}

std::optional<NodeFilesList::Row> NodeFilesList::RowOf(const QTreeWidgetItem* item)
{
  // Only a null item gives nullopt; an item that Fill did not make gives id 0 and empty strings.
  if (item == nullptr) return std::nullopt;
  Row row;
  row.NodeId = item->data(0, kIdRole).toInt();
  row.NodeName = Text(item, kNodeRole);
  row.FileName = Text(item, kNameRole);
  row.Description = Text(item, kDescriptionRole);
  row.Folder = Text(item, kFolderRole);
  return row;
}

std::optional<NodeFilesList::Row> NodeFilesList::CurrentRow() const
{
  const QList<QTreeWidgetItem*> selected = selectedItems();
  // With single selection, at most one item is selected.
  return RowOf(selected.isEmpty() ? nullptr : selected.first());
}

} // namespace orvex
