/*
 * Drives choosing a site, signing in and opening it. SelectAndOpenSite loops through the site
 * dialog (when asked), leaving the current site, reading its settings, the login in
 * ConnectionRequired, and then the registered steps in order. An exception from reading or from a
 * step offers a retry. `site_` and `settings_` persist between openings, and steps read them
 * through OpeningContext. SetStatus and StatusText are called without checking that they are set.
 */
#include "shell/SiteOpening.h"

#include "app/AppInfo.h"
#include "app/Prompts.h"
#include "app/ServerText.h"
#include "help/TfrmInfoForm.h"
#include "platform/Codec.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "protocol/TSiteManager.h"
#include "shell/TdlgLogin.h"
#include "shell/TdlgSelectSite.h"
#include "site/EditState.h"
#include "site/Session.h"
#include "site/SiteWorkspace.h"

#include <QCoreApplication>
#include <QDialog>
#include <exception>

namespace orvex {

SiteOpening::SiteOpening(SiteWorkspace& workspace, QWidget* window)
    : RunDialog([](QDialog& dialog) { return dialog.exec(); }),
      workspace_(workspace),
      window_(window),
      info_(new TfrmInfoForm(window))
{
}

void SiteOpening::AddStep(const QString& caption, Step action)
{
  steps_.push_back({caption, std::move(action)});
}

bool SiteOpening::Start()
{
  bool goOn = false;
  try {
    // Exceptions of the first opening are swallowed; whether a sign-in succeeded decides the
    // result.
    goOn = SelectAndOpenSite(true);
  } catch (...) {
    // Errors of the first opening are not reported; the sign-in decides below.
    goOn = true;
  }
  // Without a login the program must end, even when the opening reported that it may go on.
  if (!workspace_.CurrentSession().LoggedIn) {
    workspace_.UserPrompts().Message(window_,
                                     QStringLiteral("Ei yhteyttä Palvelimeen.\r\nLopetetaan."));
    return false;
  }
  return goOn;
}

void SiteOpening::ShowInfo(const QString& step)
{
  info_->SetMessage(step);
  // Lets the information window repaint its message without acting on clicks or keys during the
  // opening.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool SiteOpening::CleanUp()
{
  // When the workspace keeps the user on the site, the participants are not told that it closed.
  if (!workspace_.MayLeave()) return false;
  // The participants hear of the closing before the records are released.
  workspace_.NotifySiteClosed();
  workspace_.ReleaseRecords();
  return true;
}

bool SiteOpening::SelectAndOpenSite(bool ask)
{
  Session& session = workspace_.CurrentSession();
  // Leaving the open site's edits comes first; kept edits keep the site.
  if (!workspace_.Edits().MayLeave()) return session.LoggedIn;
  // A cancelled change of site keeps the open site, and with it what the bar said about it.
  const QString userBefore = StatusText(1);
  const QString serverBefore = StatusText(2);
  const auto keepOpenSite = [&] {
    if (session.LoggedIn) {
      SetStatus(1, userBefore);
      SetStatus(2, serverBefore);
    }
    return session.LoggedIn;
  };
  SetStatus(2, QStringLiteral("Ei aktiivista sivustoa."));
  if (ask) SetStatus(1, QStringLiteral("Käyttäjä: Ei kirjautunut."));
  // The file is opened once and shared by every pass of the loop and by the steps.
  IniFile ini(Folders::SiteIniPath());

  for (;;) {
    std::string selected = session.SiteName;
    bool otherSite = session.OtherSite;
    if (ask) {
      TdlgSelectSite dialog(workspace_.UserPrompts(), workspace_.Crypt(), selected, window_);
      if (RunDialog(dialog) != QDialog::Accepted) return keepOpenSite();
      // The selection's settings window may have written the file.
      ini.Reload();
      otherSite = dialog.OtherSite();
      // An other site has no section name; ReadSite then reads it through ReadOtherSiteConfig.
      if (otherSite) selected.clear();
    }
    // The old site is left only after a new one has been accepted; a refusal keeps the open site.
    if (!CleanUp()) return keepOpenSite();
    session.OtherSite = otherSite;
    session.SiteName = selected;
    try {
      bool loginFailed = false;
      ReadSite(ini, ask, loginFailed);
      // A failed or cancelled login goes back to the site dialog. loginFailed can only be set when
      // ask is true, so this loop needs the dialog.
      if (loginFailed) continue;
      TSiteManager& engine = workspace_.Engine();
      if (session.OtherSite) {
        // The address as the login normalised it names the site from now on.
        session.SiteName = ToUtf8(engine.Host());
        site_.BaseUrl = session.SiteName;
        ini.WriteString("Settings", "LastOtherSite", session.SiteName);
        ini.UpdateFile();
      }
      session.BaseUrl = site_.BaseUrl;
      SetApplicationTitle(QString::fromStdString(session.SiteName) + QStringLiteral("-") +
                          DesignedTitle());
      info_->SetTitle(QStringLiteral("Avataan sivustoa ..."));
      info_->SetMessage(QString());
      info_->show();
      // An other site is always edited with the visual editor.
      session.Wysiwyg = session.OtherSite || settings_.HtmlEdit;
      session.Images = settings_.Images;
      session.MultiUser = settings_.MultiUser;
      workspace_.Edits().SetConfirmUpdate(settings_.ConfirmUpdate);
      // The steps run after the session values are set, so they can read them.
      RunSteps(ini);
    } catch (const std::exception& e) {
      info_->hide();
      const int answer = workspace_.UserPrompts().Question(
          window_,
          QStringLiteral("Sivuston valinta ei onnistu.\r\n") + QString::fromUtf8(e.what()) +
              QStringLiteral("\r\nUudestaan?"),
          Prompts::Yes | Prompts::No);
      if (answer == Prompts::AnswerYes) continue;
      return false;
    }
    break;
  }

  // Records are released again after the steps, before the window is told the site is open.
  workspace_.ReleaseRecords();
  ShowInfo(QStringLiteral("Alustus"));
  workspace_.NotifySiteOpened();
  if (Opened) Opened();
  info_->hide();
  return true;
}

void SiteOpening::RunSteps(IniFile& ini)
{
  // The context holds references to `ini`, `site_` and `settings_`, which are valid only while the
  // steps run.
  const OpeningContext context{ini, site_, settings_};
  for (const Registered& step : steps_) {
    // An empty caption leaves the previous message, and an empty action is skipped.
    if (!step.Caption.isEmpty()) ShowInfo(step.Caption);
    if (step.Action) step.Action(context);
  }
}

void SiteOpening::ReadSite(IniFile& ini, bool ask, bool& loginFailed)
{
  Session& session = workspace_.CurrentSession();
  if (session.OtherSite) {
    site_ = ReadOtherSiteConfig(ini);
    // The other-site name is temporary; SelectAndOpenSite replaces it with the host after the
    // login.
    session.SiteName = kOtherSiteName;
  } else {
    site_ = ReadSiteConfig(ini, session.SiteName, workspace_.Crypt());
    session.SiteName = site_.SiteName;
  }
  // The program settings are read again on every opening, so changes to the file take effect.
  settings_ = ReadOpeningSettings(ini);
  session.BaseUrl = site_.BaseUrl;
  if (ask) {
    TSiteManager& engine = workspace_.Engine();
    engine.SetUserName(FromUtf8(site_.User));
    // The empty password makes ConnectionRequired always show the login dialog.
    engine.SetPassword({});
    ConnectionRequired();
    loginFailed = !session.LoggedIn;
  }
}

void SiteOpening::ConnectionRequired()
{
  TSiteManager& engine = workspace_.Engine();
  Session& session = workspace_.CurrentSession();
  // The host is set even when the early return below keeps the current login.
  engine.SetHost(FromUtf8(site_.BaseUrl));
  // An engine that already has both a name and a password keeps its login, and the session stays
  // unchanged.
  if (!engine.UserName().empty() && !engine.Password().empty()) return;
  SetStatus(1, QString());
  SetStatus(2, QString());
  // The session is signed out before the dialog, so a cancelled dialog leaves LoggedIn false with
  // no grants or role.
  session.LoggedIn = false;
  session.IsAdmin = false;
  session.ClearGrants();
  session.UserRole = 0;
  session.UserLogin.clear();
  session.UserDisplayName.clear();

  TdlgLogin dialog(engine, workspace_.UserPrompts(), window_);
  dialog.SetSiteLabel(QString::fromStdString(session.SiteName));
  dialog.SetServerEditable(session.OtherSite);
  ProxySettings proxy;
  proxy.Use = site_.UseProxy;
  proxy.Server = FromUtf8(site_.ProxyServer);
  proxy.Port = site_.ProxyPort;
  proxy.User = FromUtf8(site_.ProxyUser);
  proxy.Password = FromUtf8(site_.ProxyPassword);
  proxy.Auth = FromUtf8(site_.ProxyAuth);
  dialog.SetProxy(proxy);
  session.LoggedIn = RunDialog(dialog) == QDialog::Accepted;
  if (session.LoggedIn) {
    session.UserLogin = engine.UserName();
    session.UserDisplayName = ToServer(dialog.DisplayName());
    session.IsAdmin = dialog.IsAdmin();
    session.UserRole = dialog.UserRole();
    // Panel 1 shows the kind of user, the display name and, in brackets, the login name.
    SetStatus(1,
              (session.IsAdmin ? QStringLiteral("Pääkäyttäjä: ") : QStringLiteral("Käyttäjä: ")) +
                  dialog.DisplayName() + QStringLiteral(" [") + FromServer(session.UserLogin) +
                  QStringLiteral("]"));
    SetStatus(2, QStringLiteral("Palvelin osoitteessa: ") + FromServer(engine.Host()));
  } else {
    SetStatus(1, QStringLiteral("Käyttäjä: ???"));
  }
}

} // namespace orvex
