#include "site/EditState.h"

#include "app/Prompts.h"

namespace orvex {

EditState::EditState(Prompts& prompts, QWidget* dialogParent)
    : prompts_(prompts),
      dialogParent_(dialogParent)
{
}

void EditState::NotifyChange(bool on)
{
  if (loading_ || colouring_) return;
  modified_ = on;
  if (OnModifiedChanged) OnModifiedChanged(on);
}

int EditState::ConfirmPendingChanges(const QString& message)
{
  int answer = Prompts::AnswerYes;
  if (confirmUpdate_)
    answer = prompts_.Question(dialogParent_, message, Prompts::Ok | Prompts::No | Prompts::Cancel);
  if (answer == Prompts::AnswerYes) {
    if (PendingSave) PendingSave();
  } else if (answer == Prompts::AnswerNo) {
    if (PendingCancel) PendingCancel();
  }
  if (answer != Prompts::AnswerCancel) NotifyChange(false);
  return answer;
}

} // namespace orvex
