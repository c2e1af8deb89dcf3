// orvex-manager: shows the splash window, sets the application title, prepares the program's
// folders, creates the main window (which selects, signs in to and opens a site) and runs the
// message loop.
#include "app/AppInfo.h"
#include "app/ProgramIcon.h"
#include "app/QtPrompts.h"
#include "platform/Folders.h"
#include "shell/Application.h"
#include "shell/TFSplash.h"
#include "shell/TfSite.h"

#include <unistd.h>

int main(int argc, char** argv)
{
  // The help window's web view shares the GUI's OpenGL contexts, and its sandbox refuses to run
  // for the superuser.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  orvex::Application app(argc, argv);
  // The desktop entry's name ties the windows to the entry and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("orvex-manager"));
  QApplication::setWindowIcon(orvex::ProgramIcon(QCoreApplication::applicationDirPath()));
  orvex::TFSplash::ShowAtStartup();
  orvex::SetApplicationTitle(orvex::DesignedTitle());
  QApplication::setApplicationName(QStringLiteral("orvex-manager"));

  orvex::QtPrompts prompts;
  if (!orvex::Folders::Start()) {
    prompts.Message(nullptr, QStringLiteral("Ohjelman väliaikaiskansiota ei voitu luoda.\r\n"
                                            "Lopetetaan."));
    return 1;
  }

  int result = 0;
  {
    orvex::TfSite site(prompts);
    app.OnError = [&site](const QString& message) { site.ApplicationError(message); };
    if (site.Start()) {
      site.show();
      result = QApplication::exec();
    }
    app.OnError = nullptr;
  }
  orvex::Folders::Stop();
  return result;
}
