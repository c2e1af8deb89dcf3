/*
 * Shows folders in a combo box whose item data holds the server bytes, colouring each entry by
 * whether it lies among the first publicCount folders. The closed box is also painted in the
 * colour of the current entry. SetFolders records the count and the blank-entry offset that
 * EntryColour relies on.
 */
#include "app/FolderComboBox.h"

#include "app/ServerText.h"

#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace orvex {

FolderComboBox::FolderComboBox(QWidget* parent) : QComboBox(parent)
{
  // The plain item delegate paints each entry's own ground colour in the drop-down list.
  setItemDelegate(new QStyledItemDelegate(this));
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(24);
}

// The index is shifted past the blank entry to a position among the folders. With a blank entry
// and publicCount 2, index 2 is folder 1 (green), index 3 is folder 2 (tooltip colour), and index
// 0 gives an invalid colour.
QColor FolderComboBox::EntryColour(int index) const
{
  const int folder = index - offset_;
  if (index < 0 || folder < 0 || index >= count()) return {};
  return folder < publicCount_ ? QColor(0, 255, 0)
                               : QToolTip::palette().color(QPalette::ToolTipBase);
}

void FolderComboBox::SetFolders(const std::vector<std::string>& folders, int publicCount,
                                bool leadingBlank)
{
  // Signals are blocked so that clearing, refilling and deselecting do not report changes of the
  // current entry.
  const QSignalBlocker quiet(this);
  clear();
  publicCount_ = publicCount;
  offset_ = leadingBlank ? 1 : 0;
  if (leadingBlank) addItem(QString(), QByteArray());
  for (const std::string& folder : folders)
    addItem(FromServer(folder), QByteArray::fromStdString(folder));
  for (int i = offset_; i < count(); ++i) {
    setItemData(i, EntryColour(i), Qt::BackgroundRole);
    setItemData(i, QColor(Qt::black), Qt::ForegroundRole);
  }
  setCurrentIndex(-1);
}

std::string FolderComboBox::Folder() const
{
  if (currentIndex() < 0) return {};
  return currentData().toByteArray().toStdString();
}

void FolderComboBox::SelectFolder(const std::string& folder)
{
  setCurrentIndex(folder.empty() ? -1 : findData(QByteArray::fromStdString(folder)));
}

// With nothing selected, or the blank entry selected, the style paints as usual. Otherwise the
// frame and edit field are filled with the entry's colour and black text before the label is
// drawn.
void FolderComboBox::paintEvent(QPaintEvent* event)
{
  const QColor ground = EntryColour(currentIndex());
  if (!ground.isValid()) {
    QComboBox::paintEvent(event);
    return;
  }
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  option.palette.setColor(QPalette::Base, ground);
  option.palette.setColor(QPalette::Button, ground);
  option.palette.setColor(QPalette::Text, Qt::black);
  option.palette.setColor(QPalette::ButtonText, Qt::black);
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  const QRect field =
      style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  painter.fillRect(field, ground);
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace orvex
