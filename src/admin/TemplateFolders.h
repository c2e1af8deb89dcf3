#pragma once
// Where the templates window's folder entries live on the server and what its lists show. The
// folder list holds "/" (the site root), "." (the language's template folder) and every folder
// under the language's template folder as a relative path ending in "/". Texts are the editor's
// QStrings; the window converts them at the server's edge.

#include <QString>
#include <QStringList>

namespace orvex {

// "WEB-INF/templates/" + language + "/".
QString LanguageTemplateFolder(const QString& language);

// The server path of a folder entry: "/" for "/", the language's template folder for ".", that
// folder + the entry otherwise; always ending in "/".
QString FolderServerPath(const QString& entry, const QString& language);

// The server path of a folder named name inside the folder at serverPath, ending in "/". The root
// "/" gives name + "/", as a relative path.
QString SubfolderServerPath(const QString& serverPath, const QString& name);

// The folder entries of a recursive listing of the language's template folder: the entries
// ending in "/".
QStringList FolderEntries(const QStringList& listing);

// The file names of a listing of one folder: the entries not ending in "/"; for the site root
// only the names containing "htm", "css" or "txt".
QStringList TemplateEntries(const QStringList& listing, bool siteRoot);

// The folder entry of a new subfolder: entry + name + "/" ("." adds nothing before name).
QString SubfolderEntry(const QString& entry, const QString& name);

// The window's caption: site + "-" + language + "-" + " mallipohjat", then, when detail is not
// empty, ": " + detail.
QString TemplatesCaption(const QString& site, const QString& language, const QString& detail);

// Whether a file holds HTML (its name contains "htm"): characters its charset cannot hold may then
// be written as character references.
bool IsHtmlName(const QString& fileName);

} // namespace orvex
