/*
 * Implements the scripted prompts: each prompt method records its call and, except Message, takes
 * the next queued reply through Next, which checks that the reply holds the type the prompt
 * returns. A missing or mistyped reply fails the test, and the method then falls back to a
 * cancel-like default: AnswerCancel, false, -1 or empty text. InputText and ChooseColor pass the
 * empty optional through instead. Replies are consumed strictly in call order, so a test must
 * queue its answers in the order the window asks.
 */
#include "ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace orvex::test {

QStringList ScriptedPrompts::Messages() const
{
  QStringList texts;
  for (const Call& call : calls_)
    if (call.Kind == QLatin1String("Message")) texts << call.Text;
  return texts;
}

// The call is recorded before the reply is checked, so Calls() also shows prompts that failed. A
// reply of the wrong kind is still popped: queueing true ahead of a Question consumes it, and the
// next reply goes to the following prompt.
template <class T> std::optional<T> ScriptedPrompts::Next(const Call& call)
{
  calls_.push_back(call);
  if (replies_.empty()) {
    ADD_FAILURE() << "no scripted answer for " << call.Kind.toStdString() << ": "
                  << call.Text.toStdString();
    return std::nullopt;
  }
  Reply reply = std::move(replies_.front());
  replies_.pop_front();
  if (const T* value = std::get_if<T>(&reply)) return *value;
  ADD_FAILURE() << "scripted answer of the wrong kind for " << call.Kind.toStdString() << ": "
                << call.Text.toStdString();
  return std::nullopt;
}

int ScriptedPrompts::Question(QWidget*, const QString& message, int buttons, int)
{
  return Next<int>({"Question", message, {}, buttons}).value_or(AnswerCancel);
}

bool ScriptedPrompts::YesNo(QWidget*, const QString& message, const QString& title)
{
  return Next<bool>({"YesNo", message, title, 0}).value_or(false);
}

int ScriptedPrompts::YesNoCancel(QWidget*, const QString& message, const QString& title)
{
  return Next<int>({"YesNoCancel", message, title, 0}).value_or(AnswerCancel);
}

void ScriptedPrompts::Message(QWidget*, const QString& message, const QString& title)
{
  // Message asks for no reply, so it never consumes a queued answer.
  calls_.push_back({"Message", message, title, 0});
}

int ScriptedPrompts::Choose(QWidget*, const QString& title, const QString& message,
                            const QStringList& buttons)
{
  // The captions are kept even when no answer is queued, so ChooseButtons() stays in step with the
  // Choose calls.
  chooseButtons_.push_back(buttons);
  // A failed Choose answers -1, which is no button index.
  return Next<int>({"Choose", message, title, static_cast<int>(buttons.size())}).value_or(-1);
}

QString ScriptedPrompts::OpenFileName(QWidget*, const QString& caption, const QString&,
                                      const QString&)
{
  return Next<QString>({"OpenFileName", caption, {}, 0}).value_or(QString());
}

QStringList ScriptedPrompts::OpenFileNames(QWidget*, const QString& caption, const QString&,
                                           const QString&)
{
  return Next<QStringList>({"OpenFileNames", caption, {}, 0}).value_or(QStringList());
}

QString ScriptedPrompts::SaveFileName(QWidget*, const QString& caption, const QString&,
                                      const QString&)
{
  return Next<QString>({"SaveFileName", caption, {}, 0}).value_or(QString());
}

QString ScriptedPrompts::ExistingFolder(QWidget*, const QString& caption, const QString&)
{
  return Next<QString>({"ExistingFolder", caption, {}, 0}).value_or(QString());
}

std::optional<QString> ScriptedPrompts::InputText(QWidget*, const QString& title,
                                                  const QString& label, const QString&)
{
  // Without value_or, a failed lookup returns the empty optional, which reads as cancelled input.
  return Next<QString>({"InputText", label, title, 0});
}

std::optional<QColor> ScriptedPrompts::ChooseColor(QWidget*, const QColor& initial)
{
  // An invalid initial colour is recorded as empty text rather than a colour name.
  return Next<QColor>({"ChooseColor", initial.isValid() ? initial.name() : QString(), {}, 0});
}

bool ScriptedPrompts::PrintSetup(QWidget*, QPrinter*)
{
  return Next<bool>({"PrintSetup", {}, {}, 0}).value_or(false);
}

} // namespace orvex::test
