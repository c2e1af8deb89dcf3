/*
 * Edits one site's settings from site.ini on three tabs and either saves them back or deletes the
 * site's section. Load reads the values for the name held when the dialog opened (openedName_)
 * into the widgets. OKBtnClick checks every field before anything is written, asks before
 * replacing another site's section, writes the file and only then updates the caller's site name.
 * The dialog ends only through CloseWith, which lifts the mayClose_ gate around done(); reject()
 * is routed to cancel, and other close requests are ignored. When either address field loses the
 * focus, a '/' is appended and an address that IsWebAddress rejects is reported.
 */
#include "shell/TdlgSettings.h"

#include "app/AppInfo.h"
#include "app/Prompts.h"
#include "app/WaitCursor.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "shell/SiteSettings.h"
#include "site/SiteValues.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace orvex {

namespace {

QString Q(const std::string& text)
{
  // Both helpers convert through UTF-8, the encoding QString uses for std::string.
  return QString::fromStdString(text);
}
std::string S(const QString& text)
{
  return text.toStdString();
}

template <class W> W* Named(W* widget, const char* name)
{
  // The helper sets the object name and returns the widget with its own type, so creating and
  // naming a widget fit in one expression.
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

} // namespace

TdlgSettings::TdlgSettings(Prompts& prompts, TCryptText& cryptText, std::string& currentSiteName,
                           bool mayDelete, QWidget* parent)
    : QDialog(parent),
      prompts_(prompts),
      crypt_(cryptText),
      currentSiteName_(currentSiteName),
      mayDelete_(mayDelete)
{
  setWindowTitle(QStringLiteral("Asetukset"));
  BuildPages();
  Load();
}

void TdlgSettings::BuildPages()
{
  // The widgets below are created without a parent. Each one gets a parent when its layout is
  // installed on a page and the page is added to pcSettings_.
  pcSettings_ = Named(new QTabWidget(this), "pcSettings");

  // "Käyttöliittymä"
  auto* ui = new QWidget;
  edSiteName_ = Named(new QLineEdit, "edSiteName");
  cbHTMLEdit_ = Named(new QCheckBox(QStringLiteral("WYSIWYG")), "cbHTMLEdit");
  edSelWidth_ = Named(new QLineEdit, "edSelWidth");
  edSelWidth_->setMaximumWidth(80);
  cbFontName_ = Named(new QComboBox, "cbFontName");
  QStringList families = QFontDatabase::families();
  // The families are sorted without regard to case, so for example "arial" and "Courier" stay in
  // alphabetical order.
  families.sort(Qt::CaseInsensitive);
  cbFontName_->addItems(families);
  edFontSize_ = Named(new QSpinBox, "edFontSize");
  // The spin box clamps any stored size outside 5 to 24 to the nearer bound.
  edFontSize_->setRange(5, 24);
  lbStyleSheets_ = Named(new QListWidget, "lbStyleSheets");
  lbStyleSheets_->setFixedHeight(96);
  edStyleSheet_ = Named(new QLineEdit, "edStyleSheet");
  btnStyleSheetAdd_ = Named(new QPushButton(QStringLiteral("Lisää")), "btnStyleSheetAdd");
  btnStyleSheetDel_ = Named(new QPushButton(QStringLiteral("Poista")), "btnStyleSheetDel");
  cbConfirmUpdate_ = Named(new QCheckBox(QStringLiteral("Vahvista päivitys")), "cbConfirmUpdate");

  auto* fontRow = new QHBoxLayout;
  fontRow->addWidget(cbFontName_, 1);
  fontRow->addWidget(new QLabel(QStringLiteral("Koko")));
  fontRow->addWidget(edFontSize_);
  auto* sheetRow = new QHBoxLayout;
  sheetRow->addWidget(edStyleSheet_, 1);
  sheetRow->addWidget(btnStyleSheetAdd_);
  sheetRow->addWidget(btnStyleSheetDel_);
  auto* uiForm = new QFormLayout(ui);
  uiForm->addRow(QStringLiteral("Sivuston nimi"), edSiteName_);
  uiForm->addRow(QString(), cbHTMLEdit_);
  uiForm->addRow(QStringLiteral("Rakennepuun leveys"), edSelWidth_);
  uiForm->addRow(QStringLiteral("Lähdekoodin fontti"), fontRow);
  uiForm->addRow(QStringLiteral("Tyylitiedostot"), lbStyleSheets_);
  uiForm->addRow(QString(), sheetRow);
  uiForm->addRow(QString(), cbConfirmUpdate_);
  pcSettings_->addTab(ui, QStringLiteral("Käyttöliittymä"));

  // "Palvelin"
  auto* server = new QWidget;
  User_ = Named(new QLineEdit, "User");
  edBaseURL_ = Named(new QLineEdit, "edBaseURL");
  auto* proxy = Named(new QGroupBox(QStringLiteral("Välityspalvelin")), "gbProxy");
  cbUseProxy_ = Named(new QCheckBox(QStringLiteral("Käytössä")), "cbUseProxy");
  edProxyServer_ = Named(new QLineEdit, "edProxyServer");
  edProxyPort_ = Named(new QLineEdit, "edProxyPort");
  edProxyPort_->setMaximumWidth(80);
  edProxyUser_ = Named(new QLineEdit, "edProxyUser");
  edProxyPwd_ = Named(new QLineEdit, "edProxyPwd");
  edProxyPwd_->setEchoMode(QLineEdit::Password);
  cbProxyAuth_ = Named(new QComboBox, "cbProxyAuth");
  // Only these two methods can be chosen; a stored value that is neither leaves nothing selected.
  cbProxyAuth_->addItems({QStringLiteral("Basic"), QStringLiteral("Digest")});
  auto* proxyForm = new QFormLayout(proxy);
  proxyForm->addRow(QString(), cbUseProxy_);
  proxyForm->addRow(QStringLiteral("Palvelin"), edProxyServer_);
  proxyForm->addRow(QStringLiteral("Portti"), edProxyPort_);
  proxyForm->addRow(QStringLiteral("Käyttäjä"), edProxyUser_);
  proxyForm->addRow(QStringLiteral("Salasana"), edProxyPwd_);
  proxyForm->addRow(QStringLiteral("Todennus"), cbProxyAuth_);
  auto* serverForm = new QFormLayout(server);
  serverForm->addRow(QStringLiteral("Tunnus"), User_);
  serverForm->addRow(QStringLiteral("PerusURL"), edBaseURL_);
  serverForm->addRow(proxy);
  pcSettings_->addTab(server, QStringLiteral("Palvelin"));

  // "Muut"
  auto* other = new QWidget;
  auto* help = Named(new QGroupBox(QStringLiteral("Ohje")), "gbHelp");
  rbUseManager_ = Named(new QRadioButton(QStringLiteral("Näytä Orvex Vavovovor")), "rbUseManager");
  cbFloat_ = Named(new QCheckBox(QStringLiteral("Kelluva ikkuna")), "cbFloat");
  rbUseBrowser_ = Named(new QRadioButton(QStringLiteral("Näyta selaimessa")), "rbUseBrowser");
  edHelpURL_ = Named(new QLineEdit, "edHelpURL");
  auto* helpLayout = new QGridLayout(help);
  helpLayout->addWidget(rbUseManager_, 0, 0, 1, 2);
  helpLayout->addWidget(cbFloat_, 1, 1);
  helpLayout->addWidget(rbUseBrowser_, 2, 0, 1, 2);
  helpLayout->addWidget(new QLabel(QStringLiteral("Osoite")), 3, 0);
  helpLayout->addWidget(edHelpURL_, 3, 1);
  // Column 0 serves only as an indent, so the float check box sits under the manager option.
  helpLayout->setColumnMinimumWidth(0, 20);
  auto* otherLayout = new QVBoxLayout(other);
  otherLayout->addWidget(help);
  otherLayout->addStretch(1);
  pcSettings_->addTab(other, QStringLiteral("Muut"));

  OKBtn_ = Named(new QPushButton(QStringLiteral("Tallenna")), "OKBtn");
  CancelBtn_ = Named(new QPushButton(QStringLiteral("Peruuta")), "CancelBtn");
  btnDelete_ = Named(new QPushButton(QStringLiteral("Poista")), "btnDelete");
  OKBtn_->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKBtn_);
  buttons->addWidget(CancelBtn_);
  buttons->addWidget(btnDelete_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pcSettings_, 1);
  layout->addLayout(buttons);

  connect(cbUseProxy_, &QCheckBox::toggled, this, [this] { ApplyProxySwitch(); });
  connect(cbFloat_, &QCheckBox::toggled, this, [this](bool on) {
    // Floating applies only to the in-program help, so turning it on also selects that option.
    if (on) rbUseManager_->setChecked(true);
  });
  // The two radio buttons share their group box, so checking one unchecks the other.
  connect(rbUseBrowser_, &QRadioButton::clicked, this, [this] { cbFloat_->setChecked(false); });
  connect(btnStyleSheetAdd_, &QPushButton::clicked, this, [this] { AddStyleSheet(); });
  connect(btnStyleSheetDel_, &QPushButton::clicked, this, [this] { DeleteStyleSheet(); });
  connect(OKBtn_, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn_, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  connect(btnDelete_, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
  // Both address fields are checked when they lose the focus; see eventFilter.
  edBaseURL_->installEventFilter(this);
  edHelpURL_->installEventFilter(this);
}

void TdlgSettings::Load()
{
  // A new site is offered as "Uusi sivusto" with empty values, whatever site may be called so;
  // the name becomes the current site name only when it is saved.
  openedName_ = currentSiteName_;
  const IniFile ini(Folders::SiteIniPath());
  // The result is kept for showEvent, which reports an unreadable file once the window is up, and
  // the save checks the file again.
  iniReadable_ = ini.Readable();
  const SettingsValues v = ReadSettingsValues(ini, openedName_, crypt_);
  setWindowTitle(QStringLiteral("Lumora Orvex Manager - Settings: ") + Q(v.SiteName));
  edSiteName_->setText(Q(v.SiteName));
  cbHTMLEdit_->setChecked(v.HtmlEdit);
  edSelWidth_->setText(QString::number(v.SelWidth));
  SelectFont(Q(v.ContentFont));
  edFontSize_->setValue(v.ContentFontSize);
  for (const std::string& sheet : v.StyleSheets)
    InsertStyleSheetSorted(Q(sheet));
  cbConfirmUpdate_->setChecked(v.ConfirmUpdate);

  User_->setText(Q(v.User));
  edBaseURL_->setText(Q(v.BaseUrl));
  cbUseProxy_->setChecked(v.UseProxy);
  edProxyServer_->setText(Q(v.ProxyServer));
  // A missing port leaves the field empty, and saving turns an empty field back into no port.
  edProxyPort_->setText(v.ProxyPort ? QString::number(*v.ProxyPort) : QString());
  edProxyUser_->setText(Q(v.ProxyUser));
  edProxyPwd_->setText(Q(v.ProxyPassword));
  // findText gives -1 for an unknown method, which leaves no method selected.
  cbProxyAuth_->setCurrentIndex(cbProxyAuth_->findText(Q(v.ProxyAuth)));

  rbUseManager_->setChecked(v.ShowHelpInManager);
  rbUseBrowser_->setChecked(v.ShowHelpInBrowser);
  // This comes after the radio buttons because checking cbFloat_ also checks rbUseManager_ through
  // its toggled handler.
  cbFloat_->setChecked(v.HelpOnFloat);
  edHelpURL_->setText(Q(v.HelpUrl));

  // setChecked emits toggled only when the state changes, so the proxy fields are enabled or
  // disabled here for the loaded state.
  ApplyProxySwitch();
  pcSettings_->setCurrentIndex(0);
}

void TdlgSettings::SelectFont(const QString& family)
{
  // A stored family that is not in the list gives -1. The family of the system's fixed font is
  // tried next, and the loop takes the first fixed-pitch family only when both fail.
  int index = cbFontName_->findText(family);
  // A font that is not installed would leave nothing selected and refuse the first save; the
  // system's fixed-pitch font takes its place (the family its alias, such as "monospace", stands
  // for), or else the first fixed-pitch font in the list.
  if (index < 0) {
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    index = cbFontName_->findText(QFontInfo(fixed).family());
  }
  for (int i = 0; index < 0 && i < cbFontName_->count(); ++i)
    if (QFontDatabase::isFixedPitch(cbFontName_->itemText(i))) index = i;
  cbFontName_->setCurrentIndex(index);
}

void TdlgSettings::showEvent(QShowEvent* event)
{
  // The button follows mayDelete_; btnDeleteClick still checks the flag for direct calls.
  btnDelete_->setEnabled(mayDelete_);
  QDialog::showEvent(event);
  // Told once the window is up; saving is refused while it lasts.
  if (!iniReadable_ && !event->spontaneous()) {
    QTimer::singleShot(0, this, [this] {
      prompts_.Message(this, Q(UnreadableSettingsMessage(Folders::SiteIniPath())));
    });
  }
}

void TdlgSettings::ApplyProxySwitch()
{
  const bool on = cbUseProxy_->isChecked();
  for (QLineEdit* field : {edProxyServer_, edProxyPort_, edProxyUser_, edProxyPwd_})
    field->setEnabled(on);
}

bool TdlgSettings::eventFilter(QObject* watched, QEvent* event)
{
  if (event->type() == QEvent::FocusOut && (watched == edBaseURL_ || watched == edHelpURL_)) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Leaving the window (a message box, another program) is not leaving the field, and the
    // way out through "Peruuta" stays open whatever the field holds.
    const bool leavesField =
        reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    // The check is skipped when the focus is moving to "Peruuta", which the application reports as
    // its focus widget here.
    if (leavesField && QApplication::focusWidget() != CancelBtn_)
      CheckAddressField(static_cast<QLineEdit*>(watched));
  }
  return QDialog::eventFilter(watched, event);
}

void TdlgSettings::CheckAddressField(QLineEdit* field)
{
  // The message box below moves the focus; the flag stops a nested focus-out from running a second
  // check meanwhile.
  if (checkingAddress_) return;
  checkingAddress_ = true;
  // The slash is added before the check, so "example.org" is checked as "example.org/".
  if (!field->text().endsWith(QLatin1Char('/'))) field->setText(field->text() + QLatin1Char('/'));
  if (!IsWebAddress(S(field->text()))) {
    prompts_.Message(this, QStringLiteral("URL:n on alettava merkeillä http:// tai https://."));
    // After the focus change that is under way has ended.
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
  }
  checkingAddress_ = false;
}

void TdlgSettings::InsertStyleSheetSorted(const QString& name)
{
  int row = 0;
  // The loop walks past every entry that is less than or equal to the name, ignoring case, so a
  // new name goes after equal ones and duplicates are kept. For example, inserting "b.css" into
  // "A.css", "c.css" gives row 1.
  while (row < lbStyleSheets_->count() &&
         QString::compare(lbStyleSheets_->item(row)->text(), name, Qt::CaseInsensitive) <= 0)
    ++row;
  lbStyleSheets_->insertItem(row, name);
}

void TdlgSettings::AddStyleSheet()
{
  // An empty text adds nothing; the field is cleared only after an insertion.
  if (edStyleSheet_->text().isEmpty()) return;
  InsertStyleSheetSorted(edStyleSheet_->text());
  edStyleSheet_->clear();
}

void TdlgSettings::DeleteStyleSheet()
{
  const QList<QListWidgetItem*> selected = lbStyleSheets_->selectedItems();
  if (selected.isEmpty()) return;
  // Only the first selected entry is removed. takeItem hands the item over to the caller, so it is
  // deleted here.
  delete lbStyleSheets_->takeItem(lbStyleSheets_->row(selected.first()));
}

void TdlgSettings::Refuse(const QString& message, QWidget* focus)
{
  // Refuse returns void, so OKBtnClick can return its call directly.
  prompts_.Message(this, message);
  FocusField(focus);
}

void TdlgSettings::FocusField(QWidget* focus)
{
  // The loop climbs from the field to the page that holds it; indexOf is -1 for every ancestor
  // that is not a tab page, such as the proxy group box.
  for (QWidget* page = focus->parentWidget(); page; page = page->parentWidget()) {
    const int index = pcSettings_->indexOf(page);
    if (index >= 0) {
      pcSettings_->setCurrentIndex(index);
      break;
    }
  }
  // A disabled field cannot take the focus; its switch can.
  QWidget* target = focus->isEnabled() ? focus : cbUseProxy_;
  target->setFocus(Qt::OtherFocusReason);
}

void TdlgSettings::OKBtnClick()
{
  // Leading and trailing spaces are not part of the saved name, and a name made only of spaces
  // counts as empty.
  const QString siteName = edSiteName_->text().trimmed();
  if (siteName.isEmpty()) return Refuse(QStringLiteral("Sivuston nimi annettava."), edSiteName_);
  // Each fault has its own message, and the focus goes back to the name field.
  switch (CheckSiteName(S(siteName))) {
  case SiteNameFault::None:
    break;
  case SiteNameFault::Bracket:
    return Refuse(QStringLiteral("Sivuston nimessä ei voi olla merkkiä ]."), edSiteName_);
  case SiteNameFault::ProgramSection:
    return Refuse(QStringLiteral("Nimi %1 on varattu ohjelman omille asetuksille.").arg(siteName),
                  edSiteName_);
  }
  if (!IsWebAddress(S(edBaseURL_->text())))
    return Refuse(QStringLiteral("PerusURL:ää ei annettu tai se ala merkeillä http:// eikä "
                                 "https://."),
                  edBaseURL_);
  // Checked before anything is written, so a refused save leaves the file as it was.
  std::optional<int> port;
  // An empty port field is allowed and saves no port; any other text must read as an integer.
  if (!edProxyPort_->text().trimmed().isEmpty()) {
    port = ReadInteger(S(edProxyPort_->text()));
    if (!port)
      return Refuse(QStringLiteral("Välityspalvelimen portin on oltava numero."), edProxyPort_);
  }
  // The index is -1 only when SelectFont found neither the stored font nor a fixed-pitch family.
  if (cbFontName_->currentIndex() < 0)
    return Refuse(QStringLiteral("Valitse lähdekoodin fontti."), cbFontName_);

  SettingsValues v;
  v.HtmlEdit = cbHTMLEdit_->isChecked();
  v.SiteName = S(siteName);
  // A width that ReadInteger rejects, such as "wide", is saved as 200 and shown as 200 in the
  // field.
  if (const auto width = ReadInteger(S(edSelWidth_->text()))) {
    v.SelWidth = *width;
  } else {
    edSelWidth_->setText(QStringLiteral("200"));
    v.SelWidth = 200;
  }
  v.ContentFont = S(cbFontName_->currentText());
  v.ContentFontSize = edFontSize_->value();
  v.ConfirmUpdate = cbConfirmUpdate_->isChecked();
  // The rows are already sorted, so the file receives the sorted list.
  for (int row = 0; row < lbStyleSheets_->count(); ++row)
    v.StyleSheets.push_back(S(lbStyleSheets_->item(row)->text()));
  v.User = S(User_->text());
  v.BaseUrl = S(edBaseURL_->text());
  v.UseProxy = cbUseProxy_->isChecked();
  v.ProxyServer = S(edProxyServer_->text());
  v.ProxyPort = port;
  v.ProxyUser = S(edProxyUser_->text());
  v.ProxyPassword = S(edProxyPwd_->text());
  // With no method selected, the method is saved as empty text.
  v.ProxyAuth = S(cbProxyAuth_->currentText());
  v.ShowHelpInManager = rbUseManager_->isChecked();
  v.HelpOnFloat = cbFloat_->isChecked();
  v.ShowHelpInBrowser = rbUseBrowser_->isChecked();
  v.HelpUrl = S(edHelpURL_->text());

  IniFile ini(Folders::SiteIniPath());
  // The file is opened afresh for the save, and a save is refused while the file cannot be read,
  // so that file is never overwritten.
  if (!ini.Readable()) {
    prompts_.Message(this, Q(UnreadableSettingsMessage(ini.Path())));
    return;
  }
  // Only an explicit "Kyllä" replaces the settings of another site.
  if (ReplacesOtherSection(ini, openedName_, v.SiteName) &&
      prompts_.Question(
          this,
          QStringLiteral("Sivusto %1 on jo olemassa. Korvataanko sen asetukset?").arg(siteName),
          Prompts::Yes | Prompts::No) != Prompts::AnswerYes) {
    // The focus returns to the name field, so another name can be typed.
    FocusField(edSiteName_);
    return;
  }
  bool written = false;
  {
    // The wait cursor's scope ends before the failure message appears.
    WaitCursor wait;
    // The values are written against openedName_, the section the dialog was opened on, and not
    // against the caller's current name.
    WriteSettingsValues(ini, openedName_, v, crypt_);
    written = ini.UpdateFile();
  }
  if (!written) {
    prompts_.Message(this, QStringLiteral("Asetuksia ei voitu tallentaa tiedostoon ") +
                               Q(Folders::SiteIniPath()) + QLatin1Char('.'));
    return;
  }
  // Only after a successful write do the caller's name, openedName_ and SavedSiteName change, so a
  // later save in the same dialog treats the new name as its own section.
  currentSiteName_ = v.SiteName;
  openedName_ = v.SiteName;
  savedSiteName_ = v.SiteName;
  CloseWith(QDialog::Accepted);
}

void TdlgSettings::btnDeleteClick()
{
  // The button is already disabled in this case; the check covers direct calls.
  if (!mayDelete_) {
    prompts_.Message(this, QStringLiteral("Et voi poistaa tässä vaiheessa (sivusto käytössä)."));
    return;
  }
  // Only an explicit "Kyllä" deletes: closing the question is not a consent.
  if (prompts_.Question(this, QStringLiteral("Haluatko poistaa sivuston määritykset?"),
                        Prompts::Yes | Prompts::No) != Prompts::AnswerYes)
    return;
  // A new site has no section yet.
  if (!currentSiteName_.empty()) {
    IniFile ini(Folders::SiteIniPath());
    if (!ini.Readable()) {
      prompts_.Message(this, Q(UnreadableSettingsMessage(ini.Path())));
      return;
    }
    // The erased section is the one named by the caller's current site name.
    ini.EraseSection(currentSiteName_);
    if (!ini.UpdateFile()) {
      prompts_.Message(this, QStringLiteral("Asetuksia ei voitu tallentaa tiedostoon ") +
                                 Q(Folders::SiteIniPath()) + QLatin1Char('.'));
      return;
    }
  }
  // The dialog still ends as Accepted, so the site selection rebuilds its list; the empty saved
  // name selects no entry there.
  savedSiteName_.clear();
  CloseWith(QDialog::Accepted);
}

void TdlgSettings::CancelBtnClick()
{
  CloseWith(QDialog::Rejected);
}

void TdlgSettings::CloseWith(int result)
{
  // mayClose_ is true only while done() runs, so a later close request is refused again by
  // closeEvent.
  mayClose_ = true;
  done(result);
  mayClose_ = false;
}

void TdlgSettings::reject()
{
  // Escape and any other reject() request cancel just as "Peruuta" does.
  CancelBtnClick();
}

void TdlgSettings::closeEvent(QCloseEvent* event)
{
  // A close request that does not come through CloseWith, such as the title bar's close button, is
  // ignored.
  if (!mayClose_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

} // namespace orvex
