/*
 * Shows a tool window kept above the others that lists bookmarked nodes: each entry reads as the
 * node's path in a tree plus its number, and the number is stored under kIdRole. AddBookmark walks
 * a given tree, asks the record callback for each item's node and adds an entry for the first item
 * whose node has the wanted number. Clicking an entry or "Näytä" hands the stored number to
 * SelectNode. "Sulje" only hides the window, so entries stay until Clear; the window is placed
 * beside its owner on the first showing only.
 */
#include "database/TfrmBookmarks.h"

#include "database/WindowParts.h"
#include "site/TNode.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QResizeEvent>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>

namespace orvex {

namespace {

// Data role holding the node number, kept apart from the entry's display text.
constexpr int kIdRole = Qt::UserRole + 1;

} // namespace

TfrmBookmarks::TfrmBookmarks(QWidget* parent) : QWidget(parent, Qt::Tool)
{
  setObjectName(QStringLiteral("frmBookmarks"));
  setWindowTitle(QStringLiteral("Kohdat"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setMinimumSize(230, 220);
  resize(320, 300);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  lvNodes_ = new QTreeWidget(this);
  lvNodes_->setObjectName(QStringLiteral("lvNodes"));
  lvNodes_->setColumnCount(1);
  lvNodes_->setHeaderLabels({QStringLiteral("Kohta")});
  lvNodes_->setRootIsDecorated(false);
  lvNodes_->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvNodes_->setAllColumnsShowFocus(true);
  // The single column's width is set in resizeEvent instead of stretching.
  lvNodes_->header()->setStretchLastSection(false);
  layout->addWidget(lvNodes_, 1);

  // The buttons line up at the right edge, 5 pixels apart: close, clear and show from the right.
  pnlBottom_ = new QWidget(this);
  pnlBottom_->setObjectName(QStringLiteral("pnlBottom"));
  auto* bottom = new QHBoxLayout(pnlBottom_);
  bottom->setContentsMargins(5, 5, 5, 5);
  bottom->setSpacing(5);
  bottom->addStretch(1);
  const std::vector<QPushButton*> buttons =
      AddButtons(pnlBottom_, bottom,
                 {{"btnShow", QStringLiteral("Näytä"), QStringLiteral("Näytä kohta")},
                  {"btnClear", QStringLiteral("Tyhjennä"), QStringLiteral("Tyhjennä lista")},
                  {"btnClose", QStringLiteral("Sulje"), {}}});
  layout->addWidget(pnlBottom_);

  connect(buttons[0], &QPushButton::clicked, this, [this] { btnShowClick(); });
  connect(buttons[1], &QPushButton::clicked, this, [this] { Clear(); });
  connect(buttons[2], &QPushButton::clicked, this, [this] { btnCloseClick(); });
  connect(lvNodes_, &QTreeWidget::itemClicked, this, [this] { btnShowClick(); });
}

void TfrmBookmarks::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  // The column is 20 pixels narrower than the window and never under 20, e.g. a 320-pixel window
  // gives a 300-pixel column.
  lvNodes_->setColumnWidth(0, std::max(20, event->size().width() - 20));
}

void TfrmBookmarks::showEvent(QShowEvent* event)
{
  // placed_ limits the placing to the first showing, so later showings keep where the user moved
  // the window.
  if (!placed_ && parentWidget() != nullptr) {
    const QRect owner = parentWidget()->frameGeometry();
    // E.g. an owner with right edge 1000 and a window frame 322 wide gives x = 654 and y 96 below
    // the owner's top; the window never starts left of the owner.
    move(std::max(owner.left(), owner.right() - frameGeometry().width() - 24), owner.top() + 96);
    placed_ = true;
  }
  QWidget::showEvent(event);
}

QString TfrmBookmarks::NodePath(const QTreeWidgetItem* item)
{
  QStringList captions;
  // Captions are collected from the item up to its root and joined with backslashes, e.g. item "C"
  // under "B" under "A" gives "A\B\C".
  for (; item != nullptr; item = item->parent())
    captions.prepend(item->text(0));
  return captions.join(QLatin1Char('\\'));
}

bool TfrmBookmarks::AddBookmark(QTreeWidget& tree, int id,
                                const std::function<const TNode*(const QTreeWidgetItem*)>& record)
{
  // QTreeWidgetItemIterator walks the items in tree order.
  for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
    // Items without a node are skipped; only the first match is added, and a number already in the
    // list is added again.
    const TNode* node = record(*it);
    if (node == nullptr || node->Id != id) continue;
    auto* entry = new QTreeWidgetItem(lvNodes_);
    // E.g. "A\B\C [42]".
    entry->setText(0, NodePath(*it) + QStringLiteral(" [") + QString::number(id) +
                          QStringLiteral("]"));
    entry->setData(0, kIdRole, id);
    return true;
  }
  // No item of the tree carries that number, so the list is unchanged.
  return false;
}

void TfrmBookmarks::Clear()
{
  lvNodes_->clear();
}

void TfrmBookmarks::btnShowClick()
{
  const QTreeWidgetItem* entry = lvNodes_->currentItem();
  // The current entry must also be selected; with SelectNode unset nothing happens.
  if (entry == nullptr || !entry->isSelected() || !SelectNode) return;
  SelectNode(entry->data(0, kIdRole).toInt());
}

void TfrmBookmarks::btnCloseClick()
{
  hide();
}

int TfrmBookmarks::Count() const
{
  return lvNodes_->topLevelItemCount();
}

QString TfrmBookmarks::Caption(int entry) const
{
  const QTreeWidgetItem* item = lvNodes_->topLevelItem(entry);
  return item ? item->text(0) : QString();
}

int TfrmBookmarks::NodeId(int entry) const
{
  const QTreeWidgetItem* item = lvNodes_->topLevelItem(entry);
  // An entry index outside the list gives -1.
  return item ? item->data(0, kIdRole).toInt() : -1;
}

} // namespace orvex
