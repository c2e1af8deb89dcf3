#pragma once
// Prompts for widget tests: every call is recorded with its text, and answers are taken from a
// script in order. A call that finds no scripted answer fails the running test and answers as if
// the user cancelled, so a missing answer never hangs or passes silently.

#include "app/Prompts.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <deque>
#include <variant>
#include <vector>

namespace orvex::test {

class ScriptedPrompts : public Prompts
{
public:
  // One recorded call: its kind ("Question", "YesNo", "YesNoCancel", "Message", "Choose",
  // "OpenFileName", ...), its message or caption (for ChooseColor the initial colour as
  // "#rrggbb"), its title and, for Question, its button mask (for Choose the number of buttons).
  struct Call
  {
    QString Kind;
    QString Text;
    QString Title;
    int Buttons = 0;
  };
  using Reply = std::variant<int, bool, QString, QStringList, QColor>;

  // Queues the answer for the next call that asks for one (Message needs none).
  void Answer(Reply reply) { replies_.push_back(std::move(reply)); }
  // Every call so far, in order.
  const std::vector<Call>& Calls() const { return calls_; }
  // The texts of the Message calls, in order.
  QStringList Messages() const;
  // The button captions of the Choose calls, in order.
  const std::vector<QStringList>& ChooseButtons() const { return chooseButtons_; }
  // Forgets the recorded calls (not the queued answers).
  void ClearCalls() { calls_.clear(); }
  // Answers queued but not used.
  std::size_t PendingAnswers() const { return replies_.size(); }

  int Question(QWidget* parent, const QString& message, int buttons, int helpContext) override;
  bool YesNo(QWidget* parent, const QString& message, const QString& title) override;
  int YesNoCancel(QWidget* parent, const QString& message, const QString& title) override;
  void Message(QWidget* parent, const QString& message, const QString& title) override;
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

private:
  template <class T> std::optional<T> Next(const Call& call);
  std::deque<Reply> replies_;
  std::vector<Call> calls_;
  std::vector<QStringList> chooseButtons_;
};

} // namespace orvex::test
