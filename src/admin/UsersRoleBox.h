#pragma once
// The role list cbRoles of the users window: "Pääkäyttäjä" (4), "Valtuusaluevalvoja" (2),
// "Ylläpitäjä" (1) and "Web-käyttäjä" (0), each entry holding its number. For a restricted signer
// the first two are drawn on silver. Opening the list while no role is selected selects its first
// entry, as drawing the entries always did.

#include <QComboBox>

namespace orvex {

class UsersRoleBox : public QComboBox
{
public:
  explicit UsersRoleBox(QWidget* parent = nullptr);

  // Draws the roles a restricted signer may not give on silver.
  void MarkReserved(bool restricted);
  // The selected role's number; -1 when none is selected.
  int Role() const;
  // Selects the entry of a stored number; any other number selects nothing.
  void SetRole(int number);

  void showPopup() override;
};

} // namespace orvex
