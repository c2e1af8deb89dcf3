#include "shell/Application.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace orvex {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    Report(QString::fromUtf8(e.what()));
  } catch (...) {
    Report(QStringLiteral("Tuntematon virhe"));
  }
  return false;
}

void Application::Report(const QString& message)
{
  // An error while the handler itself is showing its message ends the program at once.
  if (reporting_ || !OnError) {
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::exit(1);
  }
  reporting_ = true;
  OnError(message);
  reporting_ = false;
}

} // namespace orvex
