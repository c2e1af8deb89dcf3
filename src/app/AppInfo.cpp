/*
 * Keeps the current title in a function-local static that starts as the designed title on first
 * use, so SetApplicationTitle changes every later ApplicationTitle result.
 */
#include "app/AppInfo.h"

namespace orvex {

namespace {
QString& CurrentTitle()
{
  static QString title = DesignedTitle();
  return title;
}
} // namespace

QString DesignedTitle()
{
  return QStringLiteral("Lumora Orvex Manager");
}

QString ApplicationTitle()
{
  return CurrentTitle();
}

void SetApplicationTitle(const QString& title)
{
  CurrentTitle() = title;
}

QString ProgramVersion()
{
  return QStringLiteral("3.12.1.4");
}

QString ClientName()
{
  return QStringLiteral("Orvex Manager");
}

std::string DefaultHelpUrl()
{
  return "https://ohje.lumora.example/orvex/";
}

} // namespace orvex
