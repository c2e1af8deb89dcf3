#pragma once
// The real main window signed in to the demo site, with the modal windows of this folder played
// by a script: a menu command's dialog is shown (without a loop of its own) and handed to the
// script, whose answer is the dialog's result.

#include "MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <functional>

namespace orvex::test {

class DatabaseWindowFixture : public MainWindowFixture
{
public:
  // Triggers the action; the dialog of type T it runs goes to script. False when no such dialog
  // was run.
  template <class T> bool RunDialogOf(const char* actionName, const std::function<void(T&)>& script)
  {
    bool ran = false;
    window_->RunDialog = [this, &ran, &script](QDialog& dialog) -> int {
      auto* own = dynamic_cast<T*>(&dialog);
      if (own == nullptr) return Drive(dialog);
      ran = true;
      own->setResult(QDialog::Rejected);
      own->show();
      QApplication::processEvents();
      script(*own);
      const int result = own->result();
      own->hide();
      return result;
    };
    Find<QAction>(actionName)->trigger();
    window_->RunDialog = [this](QDialog& dialog) { return Drive(dialog); };
    return ran;
  }
};

} // namespace orvex::test
