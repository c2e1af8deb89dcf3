#pragma once
// Selecting, signing in to and opening a site. The opening itself is a list of registered steps,
// each a caption for the information window and an action; parts of the program add theirs in the
// composition, in the order they run. A step fails by throwing; the user is then offered a retry.

#include "shell/SiteSettings.h"

#include <QString>
#include <functional>
#include <vector>

class QDialog;
class QWidget;

namespace orvex {

class IniFile;
class SiteWorkspace;
class TfrmInfoForm;

// What a step may read: the settings file and the site's and the program's settings.
struct OpeningContext
{
  IniFile& Ini;
  const SiteConfig& Site;
  const ProgramSettings& Settings;
};

class SiteOpening
{
public:
  using Step = std::function<void(const OpeningContext& context)>;

  // window: parent of the dialogs and owner of the information window.
  SiteOpening(SiteWorkspace& workspace, QWidget* window);

  // Adds a step after the others. The information window shows caption while it runs (an empty
  // caption leaves the previous one); action may be empty (a step shown but not yet built).
  void AddStep(const QString& caption, Step action);

  // The creation's selection, login and opening. False when the program must end: nothing was
  // opened, or no login succeeded ("Ei yhteyttä Palvelimeen.\r\nLopetetaan." has been shown).
  bool Start();
  // Selects (when ask), signs in to and opens a site; false when the program may not go on. Edits
  // the user keeps ("&Peruuta", or a save that failed) keep the open site as it is (true).
  bool SelectAndOpenSite(bool ask);
  // The login step: the login dialog for the site's address; sets the session values.
  void ConnectionRequired();

  // The settings of the open site and of the program.
  const SiteConfig& Site() const { return site_; }
  const ProgramSettings& Settings() const { return settings_; }

  // --- Seams ----------------------------------------------------------------------------------
  // Runs a modal dialog (default: exec()). Tests drive the real dialogs through it.
  std::function<int(QDialog&)> RunDialog;
  // The status panels of the window (0 hints, 1 user, 2 server).
  std::function<void(int panel, const QString& text)> SetStatus;
  std::function<QString(int panel)> StatusText;
  // The site is open and its records released: the window shows its first language.
  std::function<void()> Opened;

private:
  void ReadSite(IniFile& ini, bool ask, bool& loginFailed);
  void RunSteps(IniFile& ini);
  void ShowInfo(const QString& step);
  // Lets the participants go and releases the records of the site being left; false when one
  // of them keeps the user there.
  bool CleanUp();

  struct Registered
  {
    QString Caption;
    Step Action;
  };
  SiteWorkspace& workspace_;
  QWidget* window_;
  TfrmInfoForm* info_;
  std::vector<Registered> steps_;
  SiteConfig site_;
  ProgramSettings settings_;
};

} // namespace orvex
