#pragma once
// The icon of orvex-manager's windows. The program looks for the icons it ships relative to its
// own folder (bin/ -> share/icons/hicolor), where both an installation and the build folder keep
// them, never at a path fixed when it was built.

#include <QIcon>
#include <QString>

namespace orvex {

// The icons <programFolder>/../share/icons/hicolor/NxN/apps/orvex-manager.png of every size
// present; a null icon when there are none.
QIcon InstalledIcon(const QString& programFolder);

// The desktop icon theme's "orvex-manager" icon, else InstalledIcon(programFolder).
QIcon ProgramIcon(const QString& programFolder);

} // namespace orvex
