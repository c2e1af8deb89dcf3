#include "app/ProgramIcon.h"

#include <QDir>
#include <QFileInfo>

namespace orvex {

namespace {
const QString kIconName = QStringLiteral("orvex-manager");
}

QIcon InstalledIcon(const QString& programFolder)
{
  const QDir hicolor(programFolder + QStringLiteral("/" ORVEX_DATA_FROM_BIN "/icons/hicolor"));
  QIcon icon;
  // Only the pixel sizes: the scalable drawing needs an SVG reader the program does not require.
  for (const QString& size : hicolor.entryList({QStringLiteral("*x*")}, QDir::Dirs)) {
    const QString file =
        hicolor.filePath(size + QStringLiteral("/apps/") + kIconName + QStringLiteral(".png"));
    if (QFileInfo::exists(file)) icon.addFile(file);
  }
  return icon;
}

QIcon ProgramIcon(const QString& programFolder)
{
  return QIcon::fromTheme(kIconName, InstalledIcon(programFolder));
}

} // namespace orvex
