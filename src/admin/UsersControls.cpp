/*
 * Creates a named push button or check box through NamedControl, then sets its caption; the hint
 * becomes a tooltip only when it is not empty.
 */
#include "admin/UsersControls.h"

#include <QCheckBox>
#include <QPushButton>

namespace orvex {

QPushButton* NamedButton(QWidget* parent, const char* name, const QString& text,
                         const QString& hint)
{
  auto* button = NamedControl<QPushButton>(parent, name, hint);
  button->setText(text);
  return button;
}

QCheckBox* NamedCheckBox(QWidget* parent, const char* name, const QString& text,
                         const QString& hint)
{
  auto* box = NamedControl<QCheckBox>(parent, name, hint);
  box->setText(text);
  return box;
}

} // namespace orvex
