/*
 * Fills the combo box from UsersLogic::Roles with each role's number as item data, so Role and
 * SetRole convert between stored numbers and positions.
 */
#include "admin/UsersRoleBox.h"

#include "admin/UsersLogic.h"

#include <QColor>
#include <QSignalBlocker>

namespace orvex {

UsersRoleBox::UsersRoleBox(QWidget* parent) : QComboBox(parent)
{
  setObjectName(QStringLiteral("cbRoles"));
  for (const RoleEntry& role : UsersLogic::Roles)
    addItem(QString::fromUtf8(role.Caption), role.Number);
  setCurrentIndex(-1);
}

void UsersRoleBox::MarkReserved(bool restricted)
{
  for (int i = 0; i < count(); ++i) {
    // An empty QVariant drops the silver background again, so an unrestricted signer sees default
    // drawing.
    const bool reserved = restricted && UsersLogic::ReservedRole(itemData(i).toInt());
    setItemData(i, reserved ? QVariant(QColor(192, 192, 192)) : QVariant(), Qt::BackgroundRole);
  }
}

int UsersRoleBox::Role() const
{
  return currentIndex() < 0 ? -1 : currentData().toInt();
}

void UsersRoleBox::SetRole(int number)
{
  setCurrentIndex(UsersLogic::RoleIndex(number));
}

void UsersRoleBox::showPopup()
{
  if (currentIndex() < 0 && count() > 0) {
    // Signals are blocked so that the automatic first selection is not reported as the user's
    // change.
    const QSignalBlocker quiet(this);
    setCurrentIndex(0);
  }
  QComboBox::showPopup();
}

} // namespace orvex
