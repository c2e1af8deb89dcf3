#pragma once
// The rules for names the user types for new template files and folders. Everything is checked
// before a request is made: the characters (only "-", ".", digits, ASCII letters and "_"), the
// names "." and "..", which name a folder itself or its parent, and names that an entry of the
// folder already has, in any letter case (a site served from a file system that ignores case would
// find the two under one name).

#include <QString>
#include <QStringList>

namespace orvex {

// The 1-based position of the first character outside the allowed set; 0 when all are allowed.
int BadNameCharacter(const QString& name);

// What a typed name is for: the message of a clash names the kind.
enum class NameKind
{
  File,
  Folder,
};

// Why name cannot be used beside the entries of its folder (names of files and folders, a folder
// with or without its trailing "/"): "Nimen " + position + ". merkki virheellinen.", a refusal of
// "." and "..", or the clash message of the kind ("Tiedosto on jo. Anna uusi nimi"). Empty when
// the name may be used.
QString TypedNameProblem(const QString& name, const QStringList& folderEntries, NameKind kind);

} // namespace orvex
