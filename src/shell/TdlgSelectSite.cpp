/*
 * Lists the sites named in site.ini, sorted without regard to case, preselects the LastUsed entry,
 * and keeps the caller's currentSiteName_ in step with the selection. OK writes the chosen name as
 * LastUsed. "Muu" accepts with OtherSite() set. "Asetukset" and "Uusi sivusto" run TdlgSettings on
 * the current name and rebuild the list after a save or a delete. A file without sites gets a
 * placeholder entry, written as Site1 when the dialog is shown; cancelling the settings in that
 * state rejects the whole dialog.
 */
#include "shell/TdlgSelectSite.h"

#include "app/Prompts.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "shell/SiteSettings.h"
#include "shell/TdlgSettings.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace orvex {

namespace {

QPushButton* NamedButton(const QString& text, const char* name, QWidget* parent)
{
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  // Auto-default is off, so only OK, which is made the default below, reacts to Enter whatever
  // button has the focus.
  button->setAutoDefault(false);
  return button;
}

} // namespace

TdlgSelectSite::TdlgSelectSite(Prompts& prompts, TCryptText& cryptText,
                               std::string& currentSiteName, QWidget* parent)
    : QDialog(parent),
      prompts_(prompts),
      crypt_(cryptText),
      currentSiteName_(currentSiteName),
      cbSites_(new QComboBox(this)),
      OKBtn_(NamedButton(QStringLiteral("OK"), "OKBtn", this)),
      CancelBtn_(NamedButton(QStringLiteral("Peruuta"), "CancelBtn", this)),
      btnSettings_(NamedButton(QStringLiteral("Asetukset"), "btnSettings", this)),
      btnNewSite_(NamedButton(QStringLiteral("Uusi sivusto"), "btnNewSite", this)),
      btnOther_(NamedButton(QStringLiteral("Muu"), "btnOther", this))
{
  setWindowTitle(QStringLiteral("Sivuston valinta"));
  cbSites_->setObjectName(QStringLiteral("cbSites"));
  cbSites_->setMinimumWidth(260);
  OKBtn_->setDefault(true);

  auto* siteRow = new QHBoxLayout;
  siteRow->addWidget(new QLabel(QStringLiteral("Sivusto"), this));
  siteRow->addWidget(cbSites_, 1);
  auto* siteButtons = new QHBoxLayout;
  siteButtons->addWidget(btnSettings_);
  siteButtons->addWidget(btnNewSite_);
  siteButtons->addWidget(btnOther_);
  siteButtons->addStretch(1);
  auto* closeButtons = new QHBoxLayout;
  closeButtons->addStretch(1);
  closeButtons->addWidget(OKBtn_);
  closeButtons->addWidget(CancelBtn_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(siteRow);
  layout->addLayout(siteButtons);
  layout->addSpacing(8);
  layout->addLayout(closeButtons);

  // Every change of the selection is copied to the caller's site name through SelectionChanged.
  connect(cbSites_, &QComboBox::currentIndexChanged, this, [this] { SelectionChanged(); });
  connect(OKBtn_, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn_, &QPushButton::clicked, this, [this] { reject(); });
  connect(btnOther_, &QPushButton::clicked, this, [this] { btnOtherClick(); });
  connect(btnSettings_, &QPushButton::clicked, this, [this] { btnSettingsClick(); });
  connect(btnNewSite_, &QPushButton::clicked, this, [this] { btnNewSiteClick(); });
}

void TdlgSelectSite::changeEvent(QEvent* event)
{
  // Coming back to this dialog from any other window, such as the settings dialog, clears a "Muu"
  // choice; only btnOtherClick, which accepts at once, leaves it set.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) otherSite_ = false;
  QDialog::changeEvent(event);
}

void TdlgSelectSite::showEvent(QShowEvent* event)
{
  QDialog::showEvent(event);
  // Spontaneous shows, such as restoring the window, keep the list and the selection as they are.
  if (event->spontaneous()) return;
  otherSite_ = false;
  startedWithoutSites_ = false;
  if (!FillList()) {
    // The file is left as it is; the user is told once the dialog is up.
    QTimer::singleShot(0, this, [this] {
      prompts_.Message(this,
                       QString::fromStdString(UnreadableSettingsMessage(Folders::SiteIniPath())));
    });
  }
  // With no listed site, kNewSiteName is shown, written to the file as Site1 and made the current
  // name, so "Asetukset" opens on it.
  if (cbSites_->count() == 0) {
    cbSites_->addItem(QString::fromUtf8(kNewSiteName));
    IniFile ini(Folders::SiteIniPath());
    ini.WriteString("Sites", "Site1", kNewSiteName);
    ini.UpdateFile();
    currentSiteName_ = kNewSiteName;
    startedWithoutSites_ = true;
  }
  // Once the list is complete, the preselected entry, if there is one, is copied to the caller's
  // name.
  SelectionChanged();
}

bool TdlgSelectSite::FillList()
{
  const IniFile ini(Folders::SiteIniPath());
  std::vector<std::string> names = ListedSites(ini);
  // Names are compared as QStrings without regard to case, so for example "beta" sorts before
  // "Gamma".
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return QString::compare(QString::fromStdString(a), QString::fromStdString(b),
                            Qt::CaseInsensitive) < 0;
  });
  // Blocking signals stops each addItem from overwriting the caller's site name; the first addItem
  // makes index 0 current. The block lasts through SelectEntry, so callers call SelectionChanged
  // afterwards.
  const QSignalBlocker block(cbSites_);
  cbSites_->clear();
  for (const std::string& name : names)
    cbSites_->addItem(QString::fromStdString(name));
  // Nothing stays selected when LastUsed is empty or no longer listed.
  cbSites_->setCurrentIndex(-1);
  SelectEntry(ini.ReadString("Settings", "LastUsed", ""));
  // The list is filled even when the file cannot be read; the return value tells the caller to
  // report it.
  return ini.Readable();
}

void TdlgSelectSite::SelectEntry(const std::string& name)
{
  const int index = cbSites_->findText(QString::fromStdString(name), Qt::MatchExactly);
  // An unknown name leaves the selection as it was.
  if (index >= 0) cbSites_->setCurrentIndex(index);
}

void TdlgSelectSite::SelectionChanged()
{
  // With nothing selected the current site name stays as it was.
  if (cbSites_->currentIndex() >= 0) currentSiteName_ = cbSites_->currentText().toStdString();
}

void TdlgSelectSite::OKBtnClick()
{
  otherSite_ = false;
  // With nothing selected, the dialog stays open.
  if (cbSites_->currentIndex() < 0) {
    prompts_.Message(this, QStringLiteral("Sivustoa ei valittu"));
    return;
  }
  // The chosen entry is the site to open, whatever a settings window left in the current name.
  currentSiteName_ = cbSites_->currentText().toStdString();
  IniFile ini(Folders::SiteIniPath());
  ini.WriteString("Settings", "LastUsed", currentSiteName_);
  ini.UpdateFile();
  accept();
}

void TdlgSelectSite::btnOtherClick()
{
  otherSite_ = true;
  accept();
}

void TdlgSelectSite::btnSettingsClick()
{
  // The settings dialog works on the caller's site name by reference and may rename or clear it;
  // deleting is allowed from here.
  TdlgSettings settings(prompts_, crypt_, currentSiteName_, true, this);
  if (settings.exec() == QDialog::Accepted) {
    // After a save or a delete the list is rebuilt: LastUsed is preselected first, then the saved
    // name when it is listed. After a delete the saved name is empty and matches no entry.
    FillList();
    SelectEntry(settings.SavedSiteName());
    SelectionChanged();
  } else if (startedWithoutSites_) {
    // On a first start there is no real site to fall back on, so cancelling the settings also
    // cancels the selection.
    reject();
  } else {
    // "Uusi sivusto" cleared the current name; the selected entry is current again.
    SelectionChanged();
  }
}

void TdlgSelectSite::btnNewSiteClick()
{
  // An empty name makes the settings dialog open on a new site rather than on the selected one.
  currentSiteName_.clear();
  btnSettingsClick();
}

} // namespace orvex
