#pragma once
// Handing files and addresses to the desktop: ShellOpen opens one with the program the desktop
// associates with it and returns at once; RunAndWait starts that program for a file, with the
// file as an argument of its own, and waits for it while the user interface keeps running.

#include <QString>
#include <QStringList>
#include <optional>

namespace orvex {

// Opens an address (anything with a scheme, such as "http://...") or a local file with the
// desktop's handler; the outcome is not reported.
void ShellOpen(const QString& fileOrAddress);

// Starts the default application of file's type with the command line of DefaultCommandFor
// (no shell runs it) and waits for it in 100 ms slices, processing events between them, until it
// ends or the application is quitting; a program still running then is left running and the
// result is true. A program that ends within two seconds has probably handed the file to an
// instance already running: then, in an application with widgets, the wait goes on until the user
// confirms in a small non-modal notice (objectName "frmEditNotice", button "btnEditDone") that
// the editing is finished. False at once when no program is associated with the type, its entry
// is refused, or it cannot be started.
bool RunAndWait(const QString& file, const QString& parameters);

// The command line (program first) of the default application for file, from the desktop entry
// that "xdg-mime query default" (or else "gio mime") names for the file's type; nothing when there
// is none or ExpandDesktopExec refuses its Exec value.
std::optional<QStringList> DefaultCommandFor(const QString& file, const QString& parameters);

// The Exec value of a desktop entry as a command line for file: escapes and double quotes undone,
// %% a percent sign, %i %c %k and the other codes dropped. %f %F %u %U standing alone as an
// argument become the file as a path (which the URL codes accept too); without them the file is
// added after the entry's arguments. The file is always an argument of its own: a file code inside
// a longer argument (a shell command such as sh -c "edit %f", or --file=%f) refuses the entry.
// parameters, split like a shell command line, are appended when not empty. Nothing when the value
// is refused or malformed (an unclosed quote, no program).
std::optional<QStringList> ExpandDesktopExec(const QString& exec, const QString& file,
                                             const QString& parameters);

} // namespace orvex
