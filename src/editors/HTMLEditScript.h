#pragma once
// The one road by which the visual editor asks its document anything: a call of the bridge
// script in the editor's own script world, and a wait on a local event loop until the answer (or
// a loaded document) is there. The wait lets the engine's events through but holds user input
// back, ends at a time limit, and cannot be entered twice: a call made while another waits is
// refused at once. An answer that comes after its wait ended is dropped.

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QWebEnginePage;

namespace orvex {

class HTMLEditScript
{
public:
  enum class Failure
  {
    None,
    TimedOut, // the engine did not answer within the limit
    Busy,     // another call or wait was in progress
    Script,   // the bridge reported an error (or is not in the document)
  };
  static constexpr int DefaultLimitMs = 30000;

  HTMLEditScript(QWebEnginePage& page, int worldId);

  // The time limit of every wait in milliseconds; 0 ends a wait before anything is awaited.
  void SetLimit(int milliseconds) { limitMs_ = milliseconds; }
  int Limit() const { return limitMs_; }

  // orvexEdit.call(name, args) in the bridge world: its value, or nothing on a failure.
  std::optional<QVariant> Call(const QString& name, const QVariantList& args = {});
  // Waits until condition holds; false on a failure.
  bool WaitFor(const std::function<bool()>& condition);

  Failure LastFailure() const { return failure_; }
  // The bridge's error text of a Script failure.
  QString LastError() const { return error_; }
  bool Waiting() const { return waiting_; }

private:
  bool Wait(const std::function<bool()>& done);

  QWebEnginePage& page_;
  int worldId_;
  int limitMs_ = DefaultLimitMs;
  bool waiting_ = false;
  Failure failure_ = Failure::None;
  QString error_;
};

} // namespace orvex
