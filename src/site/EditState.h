#pragma once
// The edit guard of the main window: whether the shown tab holds unsaved edits, whether the
// program is filling controls, and the save and cancel actions of the tab now shown. Every tab
// reports its edits through NotifyChange and every road away from edited data goes through
// ConfirmPendingChanges (or MayLeave). A save or cancel that does not succeed answers "stay": the
// user keeps the node and tab with the edits shown and still marked modified.

#include <QString>
#include <functional>

class QWidget;

namespace orvex {

class Prompts;

class EditState
{
public:
  explicit EditState(Prompts& prompts, QWidget* dialogParent = nullptr);

  // The data shown on the current tab has unsaved edits.
  bool Modified() const { return modified_; }
  // The program is filling controls; change notifications are ignored.
  bool Loading() const { return loading_; }
  void SetLoading(bool value) { loading_ = value; }
  // A new node has been added to the tree and not yet inserted.
  bool InsertPending() const { return insertPending_; }
  void SetInsertPending(bool value) { insertPending_ = value; }
  // Ask before saving edited data ([Settings] ConfirmUpdate is "true").
  bool ConfirmUpdate() const { return confirmUpdate_; }
  void SetConfirmUpdate(bool value) { confirmUpdate_ = value; }
  // Set while the source editor recolours its text or picks the typing colour: edits it makes
  // then are not the user's.
  bool Colouring() const { return colouring_; }
  void SetColouring(bool value) { colouring_ = value; }
  // Parent of the question dialog.
  void SetDialogParent(QWidget* parent) { dialogParent_ = parent; }

  // The save and cancel actions of the tab now shown (each tab registers its own when shown).
  // Each answers whether it did its work; false keeps the user where the edits are.
  std::function<bool()> PendingSave;
  std::function<bool()> PendingCancel;
  // Called with the new state whenever NotifyChange sets it: the window enables its save and
  // cancel buttons exactly when on.
  std::function<void(bool on)> OnModifiedChanged;

  // Marks the data modified (on) or unmodified; ignored while Loading or Colouring.
  void NotifyChange(bool on);
  // The question before leaving edited data. Without ConfirmUpdate the answer is 6 (save);
  // otherwise the question dialog asks with "&OK" (6), "&Ei" (7) and "&Peruuta" (2). 6 runs
  // PendingSave, 7 PendingCancel; when that action fails the answer becomes 2 and the data stay
  // marked modified, otherwise NotifyChange(false) follows. Returns the answer.
  int ConfirmPendingChanges(
      const QString& message = QStringLiteral("Tietoja muutettu. Pävitetäänkö?"));
  // Whether the shown data may be left: nothing is modified, or ConfirmPendingChanges did not
  // answer 2.
  bool MayLeave();

private:
  Prompts& prompts_;
  QWidget* dialogParent_;
  bool modified_ = false;
  bool loading_ = false;
  bool insertPending_ = false;
  bool confirmUpdate_ = false;
  bool colouring_ = false;
};

} // namespace orvex
