/*
 * String helpers for file names. They make names acceptable to the server, split paths and
 * extensions, fill description templates, and pick local names and free paths. None of them
 * touches the file system.
 */
#include "files/FileNames.h"

namespace orvex::file_names {

namespace {

bool Allowed(char32_t c)
{
  return c == '-' || c == '.' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
         (c >= 'a' && c <= 'z');
}

} // namespace

QString SanitizeFileName(const QString& name, bool* replaced)
{
  QString out;
  bool any = false;
  // toUcs4 yields code points, so a character outside the basic plane becomes a single "x" rather
  // than two.
  for (const char32_t c : name.toUcs4()) {
    if (Allowed(c)) {
      // Only ASCII characters pass Allowed, so the narrowing cast keeps the character intact.
      out += QChar(static_cast<char16_t>(c));
    } else {
      out += QLatin1Char('x');
      any = true;
    }
  }
  if (replaced) *replaced = any;
  return out;
}

QString NamePart(const QString& path)
{
  // lastIndexOf gives -1 when the separator is absent, so slash + 1 is 0 and the whole path is
  // returned.
  const qsizetype slash =
      std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  return path.mid(slash + 1);
}

QString Extension(const QString& name)
{
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot);
}

QString DescriptionFromTemplate(const QString& descriptionTemplate, const QString& fileName)
{
  QString bare = fileName;
  const QString extension = Extension(fileName);
  if (!extension.isEmpty()) bare.remove(bare.indexOf(extension), extension.size());
  QString description = descriptionTemplate;
  const QString key = QStringLiteral("[nimi]");
  const qsizetype at = description.indexOf(key);
  if (at >= 0) description.replace(at, key.size(), bare);
  return description;
}

QString LocalName(const QString& name)
{
  const QString part = NamePart(name);
  if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return {};
  return part;
}

QString DistinctPath(const QString& folder, const QString& name, const QSet<QString>& taken)
{
  QString path = folder + name;
  if (!taken.contains(path)) return path;
  const QString extension = Extension(name);
  const QString stem = name.left(name.size() - extension.size());
  // The loop ends only at a free path: with "talo.jpg" and "talo (2).jpg" both taken, it returns
  // "talo (3).jpg".
  for (int n = 2;; ++n) {
    path = folder + stem + QStringLiteral(" (%1)").arg(n) + extension;
    if (!taken.contains(path)) return path;
  }
}

} // namespace orvex::file_names
