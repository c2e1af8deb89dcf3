#pragma once
// The controls of the users window's tabs are created with their names as objectName, so tests and
// the composition find them by name.

#include <QString>
#include <QWidget>

class QCheckBox;
class QPushButton;

namespace orvex {

// A control of type T named name, with a hint when one is given.
template <class T> T* NamedControl(QWidget* parent, const char* name, const QString& hint = {})
{
  auto* control = new T(parent);
  control->setObjectName(QLatin1String(name));
  if (!hint.isEmpty()) control->setToolTip(hint);
  return control;
}

QPushButton* NamedButton(QWidget* parent, const char* name, const QString& text,
                         const QString& hint = {});
QCheckBox* NamedCheckBox(QWidget* parent, const char* name, const QString& text,
                         const QString& hint = {});

} // namespace orvex
