/*
 * Free functions that map the templates window's folder entries to server paths and filter server
 * listings into that window's folder and file lists. Entries are relative to the language's
 * template folder, with "/" and "." as the two special entries. SubfolderEntry builds the entry of
 * a new folder, and SubfolderServerPath builds its path on the server.
 */
#include "admin/TemplateFolders.h"

namespace orvex {

QString LanguageTemplateFolder(const QString& language)
{
  return QStringLiteral("WEB-INF/templates/") + language + QLatin1Char('/');
}

QString FolderServerPath(const QString& entry, const QString& language)
{
  // The site root is returned as it is, without the language folder.
  if (entry == QLatin1String("/")) return entry;
  QString path = LanguageTemplateFolder(language);
  // With language "fi", entry "css/" gives "WEB-INF/templates/fi/css/" and "." gives
  // "WEB-INF/templates/fi/".
  if (entry != QLatin1String(".")) path += entry;
  // An entry without a trailing slash gets one: "css" also gives ".../css/".
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path;
}

QString SubfolderServerPath(const QString& serverPath, const QString& name)
{
  // For the root, "/" and "img" give "img/" rather than "/img/".
  const QString parent = serverPath == QLatin1String("/") ? QString() : serverPath;
  return parent + name + QLatin1Char('/');
}

QStringList FolderEntries(const QStringList& listing)
{
  QStringList entries;
  for (const QString& entry : listing)
    if (entry.endsWith(QLatin1Char('/'))) entries << entry;
  return entries;
}

QStringList TemplateEntries(const QStringList& listing, bool siteRoot)
{
  QStringList names;
  for (const QString& entry : listing) {
    if (entry.isEmpty() || entry.endsWith(QLatin1Char('/'))) continue;
    // The match is case-sensitive and may be anywhere in the name, unlike IsHtmlName, which
    // ignores case.
    if (siteRoot && !entry.contains(QLatin1String("htm")) &&
        !entry.contains(QLatin1String("css")) && !entry.contains(QLatin1String("txt")))
      continue;
    names << entry;
  }
  return names;
}

QString SubfolderEntry(const QString& entry, const QString& name)
{
  return (entry == QLatin1String(".") ? QString() : entry) + name + QLatin1Char('/');
}

QString TemplatesCaption(const QString& site, const QString& language, const QString& detail)
{
  // Site "s", language "fi" and an empty detail give "s-fi- mallipohjat".
  QString caption =
      site + QLatin1Char('-') + language + QLatin1Char('-') + QStringLiteral(" mallipohjat");
  if (!detail.isEmpty()) caption += QStringLiteral(": ") + detail;
  return caption;
}

bool IsHtmlName(const QString& fileName)
{
  return fileName.contains(QLatin1String("htm"), Qt::CaseInsensitive);
}

} // namespace orvex
