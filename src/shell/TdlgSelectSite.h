#pragma once
// The site selection dialog "Sivuston valinta": the sites of site.ini in a sorted list, the one
// used last preselected; "Asetukset" and "Uusi sivusto" open the settings window, "Muu" chooses
// an unlisted site. On a first start (no site in the file) it offers "Uusi sivusto", and
// cancelling the settings window then cancels the selection. A site.ini that cannot be read is
// reported and left as it is.

#include <QDialog>
#include <string>

class QComboBox;
class QPushButton;

namespace orvex {

class Prompts;
class TCryptText;

class TdlgSelectSite : public QDialog
{
public:
  // currentSiteName follows the selected entry (the caller reads it after OK).
  TdlgSelectSite(Prompts& prompts, TCryptText& cryptText, std::string& currentSiteName,
                 QWidget* parent = nullptr);

  // "Muu" was chosen: an unlisted site.
  bool OtherSite() const { return otherSite_; }

  // The actions of the buttons (tests call them as the buttons do).
  void OKBtnClick();
  void btnOtherClick();
  void btnSettingsClick();
  void btnNewSiteClick();

protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  // Fills the list from site.ini; false when the file cannot be read.
  bool FillList();
  void SelectEntry(const std::string& name);
  void SelectionChanged();

  Prompts& prompts_;
  TCryptText& crypt_;
  std::string& currentSiteName_;
  bool otherSite_ = false;
  bool startedWithoutSites_ = false;

  QComboBox* cbSites_;
  QPushButton* OKBtn_;
  QPushButton* CancelBtn_;
  QPushButton* btnSettings_;
  QPushButton* btnNewSite_;
  QPushButton* btnOther_;
};

} // namespace orvex
