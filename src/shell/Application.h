#pragma once
// The program's application object. An error that escapes an event handler (one that no command
// caught) reaches the application error handler instead of ending the program silently.

#include <QApplication>
#include <functional>

namespace orvex {

class Application : public QApplication
{
public:
  Application(int& argc, char** argv);

  // Shows an escaped error and ends the program (the main window's handler).
  std::function<void(const QString& message)> OnError;

  bool notify(QObject* receiver, QEvent* event) override;

private:
  void Report(const QString& message);
  bool reporting_ = false;
};

} // namespace orvex
