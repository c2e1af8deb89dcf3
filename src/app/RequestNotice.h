#pragma once
// The notice of a running server request. Attached to the engine's wait hooks, it keeps the
// windows painted while a request runs (user input waits meanwhile) and, once the request has run
// for a moment, shows a small application-modal notice naming what is being done; its
// "Keskeytä" button or Esc cancels the request. Input reaches only the notice while it shows, so
// no other request can be started.

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <string>

class QDialog;
class QLabel;
class QWidget;

namespace orvex {

class TSiteManager;

class RequestNotice : public QObject
{
public:
  // Sets the engine's OnWait and OnWaitEnd; parent (the main window) owns this object and the
  // notice. The hooks stay harmless when this object goes before the engine.
  RequestNotice(TSiteManager& engine, QWidget* parent);
  ~RequestNotice() override;
  RequestNotice(const RequestNotice&) = delete;
  RequestNotice& operator=(const RequestNotice&) = delete;

  // How long a request runs before the notice shows, in milliseconds (500).
  void SetDelay(std::uint32_t ms) { delayMs_ = ms; }
  // The engine's wait hook: lets the windows paint, shows the notice after the delay, and answers
  // whether the user has cancelled the request. what: ISO-8859-15 text from the engine.
  bool Wait(std::uint32_t elapsedMs, const std::string& what);
  // The request has ended: the notice goes and the next request starts uncancelled.
  void WaitEnded();
  // The notice window; null until it has been shown once.
  QDialog* Notice() const { return notice_; }

private:
  void Show(const QString& text);

  QPointer<QWidget> parentWindow_;
  QPointer<QDialog> notice_;
  QLabel* lblRequest_ = nullptr;
  std::uint32_t delayMs_ = 500;
  bool cancelled_ = false;
  bool arrowCursor_ = false;
};

} // namespace orvex
