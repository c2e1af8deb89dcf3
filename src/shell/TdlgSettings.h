#pragma once
// The settings window: one site's section of site.ini together with the program-wide keys, on
// three pages ("Käyttöliittymä", "Palvelin", "Muut"). Saves in a fixed key order, renames a site
// by erasing its old section, deletes a site's section when allowed. Saving under the name of
// another section asks first; a name the file cannot hold as a section title, or one of the
// program's own section names, is refused; a site.ini that cannot be read is reported and never
// written. exec() returns Accepted after a save or a deletion; Cancel closes without writing;
// every other close is refused.

#include <QDialog>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace orvex {

class Prompts;
class TCryptText;

class TdlgSettings : public QDialog
{
public:
  // currentSiteName is the site to edit; empty: a new site, offered as "Uusi sivusto" with empty
  // values. A save sets it to the saved name. mayDelete enables "Poista".
  TdlgSettings(Prompts& prompts, TCryptText& cryptText, std::string& currentSiteName,
               bool mayDelete, QWidget* parent = nullptr);

  // The site name saved last; empty before a save and after a deletion.
  std::string SavedSiteName() const { return savedSiteName_; }

  // The actions of the buttons (tests call them as the buttons do).
  void OKBtnClick();
  void btnDeleteClick();
  void CancelBtnClick();

protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildPages();
  void Load();
  void SelectFont(const QString& family);
  void ApplyProxySwitch();
  void CheckAddressField(QLineEdit* field);
  void AddStyleSheet();
  void DeleteStyleSheet();
  void InsertStyleSheetSorted(const QString& name);
  void Refuse(const QString& message, QWidget* focus);
  void FocusField(QWidget* focus);
  void CloseWith(int result);

  Prompts& prompts_;
  TCryptText& crypt_;
  std::string& currentSiteName_;
  std::string openedName_; // empty for a new site
  std::string savedSiteName_;
  bool mayDelete_;
  bool mayClose_ = false;
  bool checkingAddress_ = false;
  bool iniReadable_ = true;

  QTabWidget* pcSettings_ = nullptr;
  QLineEdit* edSiteName_ = nullptr;
  QCheckBox* cbHTMLEdit_ = nullptr;
  QLineEdit* edSelWidth_ = nullptr;
  QComboBox* cbFontName_ = nullptr;
  QSpinBox* edFontSize_ = nullptr;
  QListWidget* lbStyleSheets_ = nullptr;
  QLineEdit* edStyleSheet_ = nullptr;
  QPushButton* btnStyleSheetAdd_ = nullptr;
  QPushButton* btnStyleSheetDel_ = nullptr;
  QCheckBox* cbConfirmUpdate_ = nullptr;
  QLineEdit* User_ = nullptr;
  QLineEdit* edBaseURL_ = nullptr;
  QCheckBox* cbUseProxy_ = nullptr;
  QLineEdit* edProxyServer_ = nullptr;
  QLineEdit* edProxyPort_ = nullptr;
  QLineEdit* edProxyUser_ = nullptr;
  QLineEdit* edProxyPwd_ = nullptr;
  QComboBox* cbProxyAuth_ = nullptr;
  QRadioButton* rbUseManager_ = nullptr;
  QCheckBox* cbFloat_ = nullptr;
  QRadioButton* rbUseBrowser_ = nullptr;
  QLineEdit* edHelpURL_ = nullptr;
  QPushButton* OKBtn_ = nullptr;
  QPushButton* CancelBtn_ = nullptr;
  QPushButton* btnDelete_ = nullptr;
};

} // namespace orvex
