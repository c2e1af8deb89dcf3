#pragma once
// What the database windows build alike: push buttons named by their control name, with a hint,
// that a dialog's Enter does not press.

#include <QString>
#include <initializer_list>
#include <vector>

class QBoxLayout;
class QPushButton;
class QWidget;

namespace orvex {

struct ButtonText
{
  const char* Name; // the objectName
  QString Caption;
  QString Hint;
};

QPushButton* NamedButton(QWidget* parent, const ButtonText& text);
// A button for each text, added to layout in order; answers them in the same order.
std::vector<QPushButton*> AddButtons(QWidget* parent, QBoxLayout* layout,
                                     std::initializer_list<ButtonText> texts);

} // namespace orvex
