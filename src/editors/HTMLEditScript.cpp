#include "editors/HTMLEditScript.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QWebEnginePage>
#include <memory>

namespace orvex {

namespace {

// How often a wait looks at the clock while no event comes.
constexpr int kTickMs = 20;

struct Answer
{
  bool Arrived = false;
  QVariant Value;
};

} // namespace

HTMLEditScript::HTMLEditScript(QWebEnginePage& page, int worldId) : page_(page), worldId_(worldId)
{
}

std::optional<QVariant> HTMLEditScript::Call(const QString& name, const QVariantList& args)
{
  if (waiting_) {
    failure_ = Failure::Busy;
    return std::nullopt;
  }
  const QString call =
      QString::fromUtf8(QJsonDocument(QJsonArray{name, QJsonArray::fromVariantList(args)})
                            .toJson(QJsonDocument::Compact));
  // The array's brackets become the call's parentheses.
  const QString source =
      QStringLiteral("typeof orvexEdit === 'undefined' ? {ok: false, error: 'no bridge'} : "
                     "orvexEdit.call") +
      QLatin1Char('(') + call.mid(1, call.size() - 2) + QLatin1Char(')');
  // The answer outlives this call: one that arrives after the time limit lands here unread.
  auto answer = std::make_shared<Answer>();
  page_.runJavaScript(source, static_cast<quint32>(worldId_), [answer](const QVariant& value) {
    answer->Arrived = true;
    answer->Value = value;
  });
  if (!Wait([&answer] { return answer->Arrived; })) return std::nullopt;
  const QVariantMap result = answer->Value.toMap();
  if (!result.value(QStringLiteral("ok")).toBool()) {
    failure_ = Failure::Script;
    error_ = result.value(QStringLiteral("error")).toString();
    if (error_.isEmpty()) error_ = QStringLiteral("no answer");
    return std::nullopt;
  }
  return result.value(QStringLiteral("value"));
}

bool HTMLEditScript::WaitFor(const std::function<bool()>& condition)
{
  if (waiting_) {
    failure_ = Failure::Busy;
    return false;
  }
  return Wait(condition);
}

bool HTMLEditScript::Wait(const std::function<bool()>& done)
{
  failure_ = Failure::None;
  error_.clear();
  waiting_ = true;
  QElapsedTimer clock;
  clock.start();
  // Keeps the loop waking while the engine is silent, so the limit is seen in time.
  QTimer tick;
  tick.start(kTickMs);
  QEventLoop loop;
  bool arrived = true;
  while (!done()) {
    if (clock.elapsed() >= limitMs_) {
      arrived = false;
      break;
    }
    loop.processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
  }
  waiting_ = false;
  if (!arrived) failure_ = Failure::TimedOut;
  return arrived;
}

} // namespace orvex
