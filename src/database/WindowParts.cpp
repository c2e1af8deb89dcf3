/*
 * Builds the database windows' push buttons from ButtonText records and puts them into a box
 * layout, so that one list of texts sets the order on screen and the order of the returned
 * pointers.
 */
#include "database/WindowParts.h"

#include <QBoxLayout>
#include <QPushButton>

namespace orvex {

QPushButton* NamedButton(QWidget* parent, const ButtonText& text)
{
  auto* button = new QPushButton(text.Caption, parent);
  button->setObjectName(QLatin1String(text.Name));
  button->setToolTip(text.Hint);
  button->setAutoDefault(false);
  return button;
}

std::vector<QPushButton*> AddButtons(QWidget* parent, QBoxLayout* layout,
                                     std::initializer_list<ButtonText> texts)
{
  std::vector<QPushButton*> buttons;
  for (const ButtonText& text : texts) {
    buttons.push_back(NamedButton(parent, text));
    // The button just made is at buttons.back(); the vector only lists the buttons, and parent
    // owns them.
    layout->addWidget(buttons.back());
  }
  return buttons;
}

} // namespace orvex
