/*
 * Sets the wait cursor on construction and restores it on destruction; nested instances stack.
 */
#include "app/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace orvex {

WaitCursor::WaitCursor()
{
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
  QGuiApplication::restoreOverrideCursor();
}

} // namespace orvex
