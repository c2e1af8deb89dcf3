#pragma once
// The bookmark window "Kohdat": a floating list of nodes that stays on top of the other windows.
// An entry is the path of the node's tree item and its number; "Näytä" and a click on an entry
// select that node through the handler the main window sets. Entries are not checked for
// duplicates and live only as long as the program.

#include <QWidget>
#include <functional>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace orvex {

struct TNode;

class TfrmBookmarks : public QWidget
{
  Q_OBJECT

public:
  explicit TfrmBookmarks(QWidget* parent = nullptr);

  // Selects a node by number (the main window's SelectNodeById); unset: entries do nothing.
  std::function<void(int id)> SelectNode;

  // Adds the entry of the first item of tree, in tree order, whose record (record(item)) has the
  // number; false when no item has it (nothing is added).
  bool AddBookmark(QTreeWidget& tree, int id,
                   const std::function<const TNode*(const QTreeWidgetItem*)>& record);
  // The captions of the item and its ancestors from the top down, joined with "\".
  static QString NodePath(const QTreeWidgetItem* item);
  // Empties the list.
  void Clear();

  // "Näytä" (and a click on an entry): the handler with the selected entry's number.
  void btnShowClick();
  // "Sulje": hides the window.
  void btnCloseClick();

  int Count() const;
  QString Caption(int entry) const;
  int NodeId(int entry) const;
  QTreeWidget* List() const { return lvNodes_; }

protected:
  void resizeEvent(QResizeEvent* event) override;
  // The first showing places the window at the right edge of its owner, over the node tabs.
  void showEvent(QShowEvent* event) override;

private:
  QTreeWidget* lvNodes_ = nullptr;
  QWidget* pnlBottom_ = nullptr;
  bool placed_ = false;
};

} // namespace orvex
