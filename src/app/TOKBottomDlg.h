#pragma once
// A plain modal dialog with its working area on top and a row of buttons at the bottom, right
// below a separator line. Descendants put their controls into Client() and their buttons into
// the bottom row with AddButton.

#include <QDialog>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace orvex {

class TOKBottomDlg : public QDialog
{
public:
  explicit TOKBottomDlg(QWidget* parent = nullptr);

  // The area above the buttons.
  QWidget* Client() const { return client_; }
  // Layout of the working area (vertical, no margins).
  QVBoxLayout* ClientLayout() const { return clientLayout_; }
  // Adds a button to the right end of the bottom row.
  QPushButton* AddButton(const QString& text, const QString& objectName);
  // The bottom button row's layout (buttons centred between two stretches).
  QHBoxLayout* ButtonLayout() const { return buttonLayout_; }

private:
  QWidget* client_;
  QVBoxLayout* clientLayout_;
  QHBoxLayout* buttonLayout_;
};

} // namespace orvex
