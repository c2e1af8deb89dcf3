/*
 * Checks a name typed for a new template file or folder in a fixed order: its characters, then the
 * names "." and "..", then a clash with an entry of the folder. The message of the first problem
 * found is returned.
 */
#include "admin/TemplateNames.h"

namespace orvex {

namespace {

bool Allowed(QChar c)
{
  const char16_t u = c.unicode();
  // Only ASCII is accepted, so any accented or other non-ASCII letter is refused.
  return u == u'-' || u == u'.' || u == u'_' || (u >= u'0' && u <= u'9') ||
         (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

} // namespace

int BadNameCharacter(const QString& name)
{
  for (qsizetype i = 0; i < name.size(); ++i)
    if (!Allowed(name[i])) return static_cast<int>(i) + 1;
  return 0;
}

QString TypedNameProblem(const QString& name, const QStringList& folderEntries, NameKind kind)
{
  if (const int bad = BadNameCharacter(name))
    return QStringLiteral("Nimen %1. merkki virheellinen.").arg(bad);
  if (name == QLatin1String(".") || name == QLatin1String(".."))
    return QStringLiteral("Nimi \"%1\" ei kelpaa. Anna uusi nimi").arg(name);
  for (QString entry : folderEntries) {
    // entry is a copy, so chop leaves the list alone; the folder entry "img/" is compared as
    // "img".
    if (entry.endsWith(QLatin1Char('/'))) entry.chop(1);
    if (entry.compare(name, Qt::CaseInsensitive) == 0)
      return kind == NameKind::File ? QStringLiteral("Tiedosto on jo. Anna uusi nimi")
                                    : QStringLiteral("Kansio on jo. Anna uusi nimi");
  }
  return {};
}

} // namespace orvex
