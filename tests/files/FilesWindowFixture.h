#pragma once
// The real main window against a real site server, for the files tab and its dialogs: a local
// folder of the test's own, the tab's actions, the files on both sides and the requests sent.

#include "support/MainWindowFixture.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <string>
#include <vector>

namespace orvex {
class FilesTab;
}

namespace orvex::test {

class FilesWindowFixture : public MainWindowFixture
{
protected:
  void SetUp() override;

  FilesTab* files();
  // Triggers the files tab's action with this objectName ("FileOk", "UpLoadMulti", ...).
  void Trigger(const char* action);
  // Writes a file below the local folder (folders made as needed); its path.
  QString Local(const QString& relative, const QByteArray& bytes);
  static QByteArray Read(const QString& path);
  // A file of the site by its path below the site root.
  QByteArray ServerFile(const std::string& relative);

  QTemporaryDir local_;
};

} // namespace orvex::test
