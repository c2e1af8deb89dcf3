#pragma once
// What the visual editor's tests share: waiting for the engine's events, script run in the
// editor's own world (a test's hand on the document), JSON-quoted text for such script, and
// readable QStrings in failure messages.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
  *out << '"' << text.toStdString() << '"';
}

namespace orvex::test {

// Runs the event loop until condition holds; false when it does not within a minute (the
// engine's events arrive on their own schedule, so the tests wait for them, never for a time).
inline bool Eventually(const std::function<bool()>& condition)
{
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > 60000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// The value of script run in the editor's script world.
inline QVariant RunInEditorWorld(QWebEnginePage& page, const QString& source)
{
  auto answer = std::make_shared<std::pair<bool, QVariant>>();
  page.runJavaScript(source, QWebEngineScript::ApplicationWorld, [answer](const QVariant& value) {
    answer->first = true;
    answer->second = value;
  });
  EXPECT_TRUE(Eventually([&answer] { return answer->first; })) << source.toStdString();
  return answer->second;
}

// text as a script's string literal.
inline QString JsString(const QString& text)
{
  const QString array =
      QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
  return array.mid(1).chopped(1);
}

} // namespace orvex::test
