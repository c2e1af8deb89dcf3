/*
 * Keeps the edit guard: NotifyChange records edits, ConfirmPendingChanges runs the shown tab's
 * save or cancel action and sets the modified flag from its result, and MayLeave asks only when
 * data are modified.
 */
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
  // Program fills and recolouring neither change the flag nor call OnModifiedChanged.
  if (loading_ || colouring_) return;
  modified_ = on;
  if (OnModifiedChanged) OnModifiedChanged(on);
}

int EditState::ConfirmPendingChanges(const QString& message)
{
  // Without ConfirmUpdate no dialog appears and the save runs as if the user answered yes.
  int answer = Prompts::AnswerYes;
  if (confirmUpdate_)
    answer = prompts_.Question(dialogParent_, message, Prompts::Ok | Prompts::No | Prompts::Cancel);
  bool done = true;
  if (answer == Prompts::AnswerYes) {
    if (PendingSave) done = PendingSave();
  } else if (answer == Prompts::AnswerNo) {
    if (PendingCancel) done = PendingCancel();
  }
  // Cancel returns before any NotifyChange, so the flag stays as it was.
  if (answer == Prompts::AnswerCancel) return answer;
  // The action failed and told the user why: the edits stay, shown and marked.
  if (!done) {
    if (!modified_) NotifyChange(true);
    return Prompts::AnswerCancel;
  }
  NotifyChange(false);
  return answer;
}

bool EditState::MayLeave()
{
  return !modified_ || ConfirmPendingChanges() != Prompts::AnswerCancel;
}

} // namespace orvex
