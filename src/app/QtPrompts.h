#pragma once
// The production prompts: real message boxes and common dialogs. Questions use the program's
// question dialog TpsDlg; Yes/No boxes carry the given title; a message without a title is
// titled with the application title.

#include "app/Prompts.h"

#include <functional>

namespace orvex {

class QtPrompts : public Prompts
{
public:
  int Question(QWidget* parent, const QString& message, int buttons, int helpContext = 0) override;
  bool YesNo(QWidget* parent, const QString& message,
             const QString& title = QStringLiteral("Vahvistus")) override;
  int YesNoCancel(QWidget* parent, const QString& message,
                  const QString& title = QStringLiteral("Vahvistus")) override;
  void Message(QWidget* parent, const QString& message, const QString& title = {}) override;
  int Choose(QWidget* parent, const QString& title, const QString& message,
             const QStringList& buttons) override;
  QString OpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                       const QString& filter) override;
  QStringList OpenFileNames(QWidget* parent, const QString& caption, const QString& folder,
                            const QString& filter) override;
  QString SaveFileName(QWidget* parent, const QString& caption, const QString& path,
                       const QString& filter) override;
  QString ExistingFolder(QWidget* parent, const QString& caption, const QString& folder) override;
  std::optional<QString> InputText(QWidget* parent, const QString& title, const QString& label,
                                   const QString& initial) override;
  std::optional<QColor> ChooseColor(QWidget* parent, const QColor& initial) override;
  bool PrintSetup(QWidget* parent, QPrinter* printer) override;

  // What the question dialog's "&Ohje" does with its help context (unset: the default address).
  std::function<void(int)> HelpRequested;
};

} // namespace orvex
