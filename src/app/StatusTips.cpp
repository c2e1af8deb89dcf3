#include "app/StatusTips.h"

#include <QAction>
#include <QWidget>

namespace orvex {

namespace {

template <class T> void CopyHint(T* object)
{
  if (object->statusTip().isEmpty() && !object->toolTip().isEmpty())
    object->setStatusTip(object->toolTip());
}

} // namespace

void CopyHintsToStatusTips(QWidget* root)
{
  for (QWidget* widget : root->findChildren<QWidget*>())
    CopyHint(widget);
  for (QAction* action : root->findChildren<QAction*>()) {
    // An action without a hint of its own has its caption as tool tip; that is no hint.
    const QString caption = QString(action->text()).remove(QLatin1Char('&'));
    if (action->toolTip() != caption) CopyHint(action);
  }
}

} // namespace orvex
