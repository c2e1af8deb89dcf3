#pragma once
// Handing files and addresses to the desktop: ShellOpen opens one with the program the desktop
// associates with it and returns at once; RunAndWait starts that program for a file and waits
// for it while the user interface keeps running.

#include <QString>
#include <QStringList>
#include <optional>

namespace orvex {

// Opens an address (anything with a scheme, such as "http://...") or a local file with the
// desktop's handler; the outcome is not reported.
void ShellOpen(const QString& fileOrAddress);

// Starts the default application of file's type (parameters, split like a shell command line,
// follow the file) and waits for it in 100 ms slices, processing events between them, until it
// ends or the application is quitting. A program that ends within two seconds has probably handed
// the file to an instance already running: then the wait goes on until the user confirms in a
// small non-modal notice (objectName "frmEditNotice", button "btnEditDone") that the editing is
// finished. False at once when no program is associated with the type or it cannot be started.
bool RunAndWait(const QString& file, const QString& parameters);

// The command line (program first) of the default application for file, from the desktop entry
// that "xdg-mime query default" (or "gio mime") names for the file's type; nothing when none.
std::optional<QStringList> DefaultCommandFor(const QString& file, const QString& parameters);

// The Exec value of a desktop entry as a command line for file: quoting and escapes undone, %f %F
// %u %U become the file (URL forms as a file:// address), %% a percent sign, other field codes
// dropped; parameters are appended when not empty. Nothing when the value is malformed.
std::optional<QStringList> ExpandDesktopExec(const QString& exec, const QString& file,
                                             const QString& parameters);

} // namespace orvex
