/*
 * Helpers of the files-tab fixture: after the main window's set-up it starts the platform folders
 * and checks the test's temporary local folder, then gives the tab, triggers its actions by object
 * name, writes local files and reads files locally or below the site root.
 */
#include "FilesWindowFixture.h"

#include "files/FilesTab.h"
#include "platform/Folders.h"
#include "protocol/TSiteManager.h"
#include "shell/NodeTabHost.h"
#include "site/SiteWorkspace.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvex::test {

void FilesWindowFixture::SetUp()
{
  MainWindowFixture::SetUp();
  ASSERT_TRUE(Folders::Start());
  ASSERT_TRUE(local_.isValid());
}

FilesTab* FilesWindowFixture::files()
{
  return dynamic_cast<FilesTab*>(window_->Tabs().Tab(QStringLiteral("tsFiles")));
}

void FilesWindowFixture::Trigger(const char* action)
{
  files()->findChild<QAction*>(QLatin1String(action))->trigger();
}

QString FilesWindowFixture::Local(const QString& relative, const QByteArray& bytes)
{
  const QString path = local_.filePath(relative);
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
  return path;
}

QByteArray FilesWindowFixture::Read(const QString& path)
{
  QFile file(path);
  // An unreadable file yields the text <missing>, so a comparison with expected bytes, even empty
  // ones, fails.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QByteArray FilesWindowFixture::ServerFile(const std::string& relative)
{
  return Read(QString::fromStdString(site_->Root() + "/" + relative));
}

} // namespace orvex::test
