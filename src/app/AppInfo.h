#pragma once
// Program-wide names: the designed and the current application title (window captions and the
// question dialog use the current one), the program version, the client name and the default help
// address.

#include <QString>
#include <string>

namespace orvex {

// "Lumora Orvex Manager": the title set at start-up, before any site is open.
QString DesignedTitle();
// The current application title (site name + "-" + designed title while a site is open).
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);
// "3.12.1.4"
QString ProgramVersion();
// "Orvex Manager": the client name the engine sends at login and the about box shows.
QString ClientName();
// The help address used when site.ini names none.
std::string DefaultHelpUrl();

} // namespace orvex
