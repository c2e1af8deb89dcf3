#pragma once
// The one road by which the program asks the user anything: questions, messages, file and folder
// choices, input prompts, colours and the print dialog. The main window owns the production
// instance (real dialogs); tests pass a scripted one, which is what makes every window testable
// without a display. Windows take a Prompts& in their constructor and never open a QMessageBox,
// QFileDialog or QInputDialog themselves.

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

class QPrinter;
class QWidget;

namespace orvex {

class Prompts
{
public:
  // Buttons of the question dialog TpsDlg, combined as a mask.
  enum Button
  {
    Yes = 1,    // "&Kyllä", answers AnswerYes
    No = 2,     // "&Ei", answers AnswerNo
    Ok = 4,     // "&OK", answers AnswerYes
    Cancel = 8, // "&Peruuta", answers AnswerCancel
  };
  // Answers of the question dialog (the values the program compares with).
  enum Answer
  {
    AnswerYes = 6,
    AnswerNo = 7,
    AnswerCancel = 2,
  };

  virtual ~Prompts() = default;

  // The question dialog TpsDlg: message in a read-only light-yellow memo, buttons by mask; a help
  // button "&Ohje" when helpContext is not 0. Returns 6, 7 or 2 (closing the window answers 2).
  virtual int Question(QWidget* parent, const QString& message, int buttons,
                       int helpContext = 0) = 0;
  // A Yes/No message box; true for Yes. title "Vahvistus" for the plain confirmations.
  virtual bool YesNo(QWidget* parent, const QString& message,
                     const QString& title = QStringLiteral("Vahvistus")) = 0;
  // A Yes/No/Cancel message box; AnswerYes, AnswerNo or AnswerCancel.
  virtual int YesNoCancel(QWidget* parent, const QString& message,
                          const QString& title = QStringLiteral("Vahvistus")) = 0;
  // A message box with an OK button; title empty means the application title.
  virtual void Message(QWidget* parent, const QString& message, const QString& title = {}) = 0;
  // A message box titled title with buttons captioned as given, left to right; the index of the
  // button pressed, -1 when the box was closed without one.
  virtual int Choose(QWidget* parent, const QString& title, const QString& message,
                     const QStringList& buttons) = 0;

  // File choices; an empty result (or list) means cancelled.
  virtual QString OpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                               const QString& filter) = 0;
  virtual QStringList OpenFileNames(QWidget* parent, const QString& caption, const QString& folder,
                                    const QString& filter) = 0;
  virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& path,
                               const QString& filter) = 0;
  virtual QString ExistingFolder(QWidget* parent, const QString& caption,
                                 const QString& folder) = 0;
  // A one-line input prompt; nothing when cancelled.
  virtual std::optional<QString> InputText(QWidget* parent, const QString& title,
                                           const QString& label, const QString& initial) = 0;
  // The colour dialog; nothing when cancelled.
  virtual std::optional<QColor> ChooseColor(QWidget* parent, const QColor& initial) = 0;
  // The print dialog for printer; false when cancelled.
  virtual bool PrintSetup(QWidget* parent, QPrinter* printer) = 0;
};

} // namespace orvex
