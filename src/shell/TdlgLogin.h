#pragma once
// The login dialog "Kirjaudu palvelimelle": signs the user in to the site with the engine and
// checks the user's role. exec() returns Accepted only after a login that passed every check;
// a failure is shown, the password emptied and the dialog stays open. It closes otherwise only
// through "Peruuta". The fields are refilled from the engine when the dialog is shown and after
// its own messages, never merely because the user comes back from another window; an empty name
// or password is refused before anything is sent.

#include "shell/SiteLogin.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orvex {

class Prompts;
class TSiteManager;

class TdlgLogin : public QDialog
{
public:
  TdlgLogin(TSiteManager& engine, Prompts& prompts, QWidget* parent = nullptr);

  // The site name shown in stSite.
  void SetSiteLabel(const QString& label);
  // The server field can be typed in (an unlisted site); it shows the engine's Host either way.
  void SetServerEditable(bool editable);
  // The proxy handed to the engine at sign-in.
  void SetProxy(const ProxySettings& proxy);

  // Results of the last successful sign-in.
  bool IsAdmin() const { return isAdmin_; }
  int UserRole() const { return userRole_; }
  QString DisplayName() const { return displayName_; }

  // The actions of the buttons (tests call them as the buttons do).
  void OKBtnClick();
  void CancelBtnClick();
  // Refills the fields from the engine, as when the dialog is shown.
  void Activate();

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Refuse(const QString& message, QLineEdit* field);

  TSiteManager& engine_;
  Prompts& prompts_;
  QString siteLabel_;
  bool serverEditable_ = false;
  ProxySettings proxy_;
  bool isAdmin_ = false;
  int userRole_ = 0;
  QString displayName_;
  bool mayClose_ = false;

  QLabel* stSite_;
  QLineEdit* edServer_;
  QLineEdit* edUser_;
  QLineEdit* edPass_;
  QPushButton* OKBtn_;
  QPushButton* CancelBtn_;
};

} // namespace orvex
