#pragma once
// The program's question dialog: the message in a read-only light-yellow memo and a chosen set of
// buttons below it, captioned with the application title. Buttons by mask (Prompts::Button):
// 1 "&Kyllä" (6), 2 "&Ei" (7), 4 "&OK" (6), 8 "&Peruuta" (2), shown left to right as OK, Kyllä,
// Ei, Peruuta, then "&Ohje" when a help context is given. The window is as wide as its buttons
// need; closing it answers 2.

#include "app/TOKBottomDlg.h"

#include <functional>

class QPlainTextEdit;
class QPushButton;

namespace orvex {

class TpsDlg : public TOKBottomDlg
{
public:
  explicit TpsDlg(QWidget* parent = nullptr);

  // Shows message with the buttons of the mask and lays the window out for them (not shown).
  void Prepare(const QString& message, int buttons, int helpContext = 0);
  // Prepare, then runs modally; 6, 7 or 2.
  int Execute(const QString& message, int buttons, int helpContext = 0);
  // The answer of the last run (2 until a button is pressed).
  int Answer() const { return answer_; }

  // Called with the help context when "&Ohje" is pressed; unset opens the default help address.
  std::function<void(int)> HelpRequested;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void Press(int answer);

  QPlainTextEdit* meMessage_;
  QPushButton* btnOK_;
  QPushButton* btnYes_;
  QPushButton* btnNo_;
  QPushButton* btnCancel_;
  QPushButton* btnHelp_;
  int answer_ = 2;
  int helpContext_ = 0;
};

} // namespace orvex
