/*
 * Lets window code run in a benchmark with no dialog: each method ignores its parent widget and
 * texts and returns a fixed answer. Question and YesNoCancel give AnswerYes, YesNo gives true and
 * Choose gives 0; the file and folder pickers give an empty string or list, InputText and
 * ChooseColor give no value and PrintSetup gives false. Only Message keeps state, in the two
 * public fields a caller reads afterwards.
 */
#pragma once
// Prompts for the benchmarks that drive windows: every question answered yes, every choice
// cancelled, every message kept (the last one and how many) instead of shown.

#include "app/Prompts.h"

namespace orvex::bench {

class BenchPrompts : public Prompts
{
public:
  int Question(QWidget*, const QString&, int, int) override { return AnswerYes; }
  bool YesNo(QWidget*, const QString&, const QString&) override { return true; }
  int YesNoCancel(QWidget*, const QString&, const QString&) override { return AnswerYes; }
  int Choose(QWidget*, const QString&, const QString&, const QStringList&) override { return 0; }
  void Message(QWidget*, const QString& message, const QString&) override
  {
    lastMessage = message;
    ++messages;
  }
  QString OpenFileName(QWidget*, const QString&, const QString&, const QString&) override
  {
    return {};
  }
  QStringList OpenFileNames(QWidget*, const QString&, const QString&, const QString&) override
  {
    return {};
  }
  QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override
  {
    return {};
  }
  QString ExistingFolder(QWidget*, const QString&, const QString&) override { return {}; }
  std::optional<QString> InputText(QWidget*, const QString&, const QString&,
                                   const QString&) override
  {
    return std::nullopt;
  }
  std::optional<QColor> ChooseColor(QWidget*, const QColor&) override { return std::nullopt; }
  bool PrintSetup(QWidget*, QPrinter*) override { return false; }

  // Overwritten by each Message, so after a failed step it holds the most recent text, as when the
  // main window's Start fails.
  QString lastMessage;
  int messages = 0;
};

} // namespace orvex::bench
