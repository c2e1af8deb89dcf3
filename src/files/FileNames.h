#pragma once
// File names between the workstation and the server: the allowed characters of a server name,
// the name part of a path written with either separator, the description template, and local
// names that always stay inside their folder.

#include <QSet>
#include <QString>

namespace orvex::file_names {

// Every character outside "-", ".", "0"-"9", "A"-"Z", "_", "a"-"z" becomes "x" (one per
// character); replaced tells whether any did.
QString SanitizeFileName(const QString& name, bool* replaced = nullptr);
// The text after the last "/" or "\" (the origin paths of other workstations use "\").
QString NamePart(const QString& path);
// The part of name from its last "." on (".jpg"); empty without a dot.
QString Extension(const QString& name);
// The template with its first "[nimi]" replaced by the file name without the first occurrence of
// its extension: "Kuva: [nimi]" and "talo.jpg" give "Kuva: talo".
QString DescriptionFromTemplate(const QString& descriptionTemplate, const QString& fileName);
// A name that can be placed in a local folder without leaving it: the name part of name; empty
// when that is empty, "." or "..".
QString LocalName(const QString& name);
// folder + name, or, when that path is in taken, folder + "name (2).ext", "name (3).ext", ... the
// first one not in taken. folder ends with the platform's separator.
QString DistinctPath(const QString& folder, const QString& name, const QSet<QString>& taken);

} // namespace orvex::file_names
