#include "shell/TfSite.h"

#include "app/AppInfo.h"
#include "app/Prompts.h"
#include "app/ServerText.h"
#include "app/WaitCursor.h"
#include "editors/SourceEditorPanel.h"
#include "help/ShellOps.h"
#include "help/THelpForm.h"
#include "help/TfrmInfoForm.h"
#include "platform/Codec.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "protocol/TCryptText.h"
#include "protocol/TSiteManager.h"
#include "shell/MainMenu.h"
#include "shell/StructureTree.h"
#include "shell/TFSplash.h"
#include "shell/TdlgLogin.h"
#include "shell/TdlgSelectSite.h"
#include "shell/TdlgSettings.h"
#include "site/AddNode.h"
#include "site/ContentTab.h"
#include "site/NodeIcons.h"
#include "site/NodeStore.h"
#include "site/PublicationTab.h"
#include "site/SiteValues.h"
#include "site/StructureLogic.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace orvex {

namespace {

// The node tabs in page order, with their captions.
constexpr std::array<const char*, 5> kPageNames = {"tsData", "tsContent", "tsFiles", "tsModulit",
                                                   "tsRights"};
const std::array<QString, 5> kPageCaptions = {
    QStringLiteral("Julkaisutiedot"), QStringLiteral("Sisältö"), QStringLiteral("Tiedostot"),
    QStringLiteral("Omat tunnisteet"), QStringLiteral("Oikeudet")};

const std::vector<std::string> kModuleClasses = {
    "com.lumora.site.Feedback",
    "com.lumora.site.modules.News",
    "com.lumora.site.modules.Quiz",
    "com.lumora.site.modules.Forum",
    "com.lumora.site.modules.EmbedPage",
    "com.lumora.site.modules.SiteMap",
    "com.lumora.site.modules.FileArea",
    "com.lumora.site.modules.ImageView",
    "com.lumora.site.modules.ShowSubmenu",
    "com.lumora.site.modules.TableUpdater",
    "com.lumora.site.modules.dataorg.DataOrgUpdate",
    "com.lumora.site.modules.dataorg.DataOrgBrowser",
};

// Menu commands that other windows provide; each item stays hidden until its command is set.
const std::array<const char*, 9> kPluggable = {"Liskohta1",   "Poistakohta1", "Lislistaan1",
                                               "Mallipohjat", "Kayttajat1",   "mDatabase",
                                               "Nytlista1",   "Haekohtia1",   "ietojasivustosta1"};

// A failure of the site opening, told with the engine's error text.
[[noreturn]] void OpeningFailed(const TSiteManager& engine)
{
  throw std::runtime_error(ToUtf8(engine.LastError()));
}

} // namespace

TfSite::TfSite(Prompts& prompts, QWidget* parent)
    : QMainWindow(parent),
      prompts_(prompts),
      SiteManager_(std::make_unique<TSiteManager>()),
      CryptText1_(std::make_unique<TCryptText>()),
      edits_(prompts, this)
{
  setObjectName(QStringLiteral("fSite"));
  CryptText1_->SetPassword("vobel");
  SiteManager_->SetClientName(DesignedTitle().toStdString());
  SiteManager_->SetClientVersion(ProgramVersion().toStdString());
  SiteManager_->OnMessage = [this](const std::string& text) {
    prompts_.Message(this, FromServer(text));
  };
  SiteManager_->InitSSL();

  structure_ =
      std::make_unique<StructureLogic>(*SiteManager_, prompts_, session_, edits_, registry_);
  structure_->SetDialogParent(this);
  structure_->OnStatus = [this](const QString& text) { SetStatus(0, text); };
  structure_->StoreNode = [this](TNode& node) { return orvex::StoreNode(*this, node); };

  RunDialog = [](QDialog& dialog) { return dialog.exec(); };
  EndProgram = [] { std::exit(1); };
  edits_.OnModifiedChanged = [this](bool on) {
    for (NodeTab* tab : tabs_)
      if (tab) tab->ModifiedChanged(on);
  };

  BuildControls();
  BuildTabs();
  ConnectControls();
  info_ = new TfrmInfoForm(this);

  // Creation: the working folder's site.ini is the settings file; nobody is signed in yet.
  setWindowTitle(DesignedTitle());
  session_.LoggedIn = false;
  SiteManager_->SetUserName({});
  SiteManager_->SetPassword({});
  UpdateCommandVisibility();
  qApp->installEventFilter(this);
}

TfSite::~TfSite()
{
  qApp->removeEventFilter(this);
  // Items point into the registry: drop them before the records go.
  if (tvSite_) {
    tvSite_->SetGuardSuspended(true);
    tvSite_->blockSignals(true);
    tvSite_->clear();
  }
}

void TfSite::BuildControls()
{
  // Room for the content tab's tool bars side by side, within the screen.
  QSize size(1200, 820);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableGeometry().size() * 0.95);
  resize(size);
  menu_ = std::make_unique<MainMenu>(this);

  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("pnlMain"));
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(4, 4, 4, 0);

  auto* top = new QWidget(central);
  top->setObjectName(QStringLiteral("pnlTop"));
  auto* topLayout = new QHBoxLayout(top);
  topLayout->setContentsMargins(0, 0, 0, 0);
  lblLang_ = new QLabel(QStringLiteral("Kieli"), top);
  lblLang_->setObjectName(QStringLiteral("lblLang"));
  cbLang_ = new QComboBox(top);
  cbLang_->setObjectName(QStringLiteral("cbLang"));
  cbLang_->setMinimumContentsLength(6);
  lblDomain_ = new QLabel(QStringLiteral("Valtuusalue"), top);
  lblDomain_->setObjectName(QStringLiteral("lblDomain"));
  cbDomains_ = new QComboBox(top);
  cbDomains_->setObjectName(QStringLiteral("cbDomains"));
  cbDomains_->setMinimumContentsLength(20);
  cbDomains_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  btnOpenSite_ = new QPushButton(QStringLiteral("Avaa rakenne"), top);
  btnOpenSite_->setObjectName(QStringLiteral("btnOpenSite"));
  // Wide enough for the longer of its two captions, so the bar does not shift when it changes.
  btnOpenSite_->setMinimumWidth(
      btnOpenSite_->fontMetrics().horizontalAdvance(QStringLiteral("Uudista näkymä")) + 32);
  lblEditInfo_ = new QLabel(top);
  lblEditInfo_->setObjectName(QStringLiteral("lblEditInfo"));
  lblEditInfo_->hide();
  topLayout->addWidget(lblLang_);
  topLayout->addWidget(cbLang_);
  topLayout->addWidget(lblDomain_);
  topLayout->addWidget(cbDomains_);
  topLayout->addWidget(btnOpenSite_);
  topLayout->addWidget(lblEditInfo_);
  topLayout->addStretch(1);
  lblDomain_->hide();
  cbDomains_->hide();
  layout->addWidget(top);

  splitter_ = new QSplitter(Qt::Horizontal, central);
  splitter_->setObjectName(QStringLiteral("splSite"));
  splitter_->setChildrenCollapsible(false);
  tvSite_ = new StructureTree(splitter_);
  tvSite_->setMinimumWidth(120);
  pcSite_ = new QTabWidget(splitter_);
  pcSite_->setObjectName(QStringLiteral("pcSite"));
  splitter_->addWidget(tvSite_);
  splitter_->addWidget(pcSite_);
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({216, 700});
  layout->addWidget(splitter_, 1);
  setCentralWidget(central);
  tvSite_->hide();
  pcSite_->hide();

  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar1"));
  bar->setSizeGripEnabled(true);
  const int widths[] = {400, 250, 100};
  for (int i = 0; i < 3; ++i) {
    auto* panel = new QLabel(bar);
    panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    if (i < 2)
      panel->setFixedWidth(widths[i]);
    else
      panel->setMinimumWidth(widths[i]);
    bar->addWidget(panel, i == 2 ? 1 : 0);
    panels_[static_cast<std::size_t>(i)] = panel;
  }
}

void TfSite::BuildTabs()
{
  publication_ = new PublicationTab(*this, pcSite_);
  content_ = new ContentTab(*this, pcSite_);
  publication_->SetContentTab(content_);
  for (std::size_t i = 0; i < kPageNames.size(); ++i) {
    QWidget* page = nullptr;
    NodeTab* tab = nullptr;
    if (i == 0) {
      page = publication_;
      tab = publication_;
    } else if (i == 1) {
      page = content_;
      tab = content_;
    } else {
      // The files, tags and rights tabs arrive with their own windows.
      page = new QWidget(pcSite_);
      page->setObjectName(QString::fromLatin1(kPageNames[i]));
    }
    pages_[i] = page;
    tabs_[i] = tab;
    pcSite_->addTab(page, kPageCaptions[i]);
  }
  connect(publication_, &PublicationTab::RefreshRequested, this, [this] { actRefreshExecute(); });
  connect(content_, &ContentTab::RefreshRequested, this, [this] { actRefreshExecute(); });
  SetCommand(QStringLiteral("Liskohta1"), [this] { LisaaKohtaExecute(*this, content_); });
  FindAgain = [this] {
    SourceEditorPanel* editor = content_->Editor();
    if (editor != nullptr && !editor->LastFindText().isEmpty()) editor->FindNext();
  };
}

void TfSite::ConnectControls()
{
  const auto command = [this](QAction* action, void (TfSite::*handler)()) {
    connect(action, &QAction::triggered, this, [this, handler] {
      try {
        (this->*handler)();
      } catch (const std::exception& e) {
        prompts_.Message(this, QString::fromUtf8(e.what()));
      }
    });
  };
  command(menu_->Lopeta1, &TfSite::LopetaExecute);
  command(menu_->Vaihdasivustoa1, &TfSite::SiteExecute);
  command(menu_->Suljesivusto1, &TfSite::CloseSiteExecute);
  command(menu_->Asetukset1, &TfSite::SettingsExecute);
  command(menu_->Tietoja1, &TfSite::AboutExecute);
  command(menu_->mnuHelp, &TfSite::actHelpExecute);
  command(menu_->actRefresh, &TfSite::actRefreshExecute);
  command(menu_->miShowText, &TfSite::actShowLabelExecute);

  // Commands of other windows: the item runs whatever SetCommand connected.
  const auto pluggable = [this](QAction* action, const QString& name) {
    connect(action, &QAction::triggered, this, [this, name] {
      for (const auto& [commandName, handler] : commands_)
        if (commandName == name && handler) {
          try {
            handler();
          } catch (const std::exception& e) {
            prompts_.Message(this, QString::fromUtf8(e.what()));
          }
        }
    });
  };
  for (const char* name : kPluggable) {
    auto* action = findChild<QAction*>(QString::fromLatin1(name));
    if (action) pluggable(action, QString::fromLatin1(name));
  }
  pluggable(menu_->Liskohta2, QStringLiteral("Liskohta1"));
  pluggable(menu_->Poistakohta2, QStringLiteral("Poistakohta1"));
  pluggable(menu_->Lislistaan2, QStringLiteral("Lislistaan1"));

  connect(cbLang_, &QComboBox::currentIndexChanged, this, [this] {
    try {
      cbLangChange();
    } catch (const std::exception& e) {
      prompts_.Message(this, QString::fromUtf8(e.what()));
    }
  });
  connect(cbDomains_, &QComboBox::currentIndexChanged, this, [this] {
    try {
      cbDomainsChange();
    } catch (const std::exception& e) {
      prompts_.Message(this, QString::fromUtf8(e.what()));
    }
  });
  connect(btnOpenSite_, &QPushButton::clicked, this, [this] {
    try {
      btnOpenSiteClick();
    } catch (const std::exception& e) {
      prompts_.Message(this, QString::fromUtf8(e.what()));
    }
  });
  connect(pcSite_, &QTabWidget::currentChanged, this, [this](int index) { TabChanged(index); });

  tvSite_->Changing = [this](QTreeWidgetItem* item) { return tvSiteChanging(item); };
  tvSite_->CurrentChanged = [this](QTreeWidgetItem* current) { tvSiteChange(current); };
  tvSite_->DragOver = [this](QTreeWidgetItem* target, Qt::KeyboardModifiers modifiers) {
    copyOnDrop_ = modifiers.testFlag(Qt::ControlModifier);
    return tvSiteDragOver(target);
  };
  tvSite_->Dropped = [this](QTreeWidgetItem* target) { tvSiteDragDrop(target); };
  tvSite_->PopupRequested = [this](QTreeWidgetItem*, const QPoint& pos) {
    menu_->PopUpTV->popup(pos);
  };
}

// --- Status, caption and texts ---------------------------------------------------------------

void TfSite::SetStatus(int panel, const QString& text)
{
  QLabel* label = panels_[static_cast<std::size_t>(panel)];
  label->setText(text);
  label->setToolTip(text);
}

QString TfSite::StatusText(int panel) const
{
  return panels_[static_cast<std::size_t>(panel)]->text();
}

void TfSite::SetStatusText(const QString& text)
{
  SetStatus(0, text);
}

QString TfSite::SiteCaption() const
{
  return DesignedTitle() + QStringLiteral(" - ") + QString::fromStdString(siteName_);
}

void TfSite::UpdateCaption()
{
  const TNode* node = SelectedNode();
  if (node == nullptr) {
    setWindowTitle(SiteCaption());
    return;
  }
  setWindowTitle(SiteCaption() + QStringLiteral(" - Kohta #") + QString::number(node->Id));
}

QString TfSite::FromBytes(const std::string& bytes) const
{
  return FromServer(bytes, session_.LanguageCharset);
}

std::string TfSite::ToBytes(const QString& text) const
{
  return ToServer(text, session_.LanguageCharset);
}

NodeTab* TfSite::Tab(const QString& pageName) const
{
  for (std::size_t i = 0; i < kPageNames.size(); ++i)
    if (pageName == QLatin1String(kPageNames[i])) return tabs_[i];
  return nullptr;
}

void TfSite::SetCommand(const QString& actionName, std::function<void()> handler)
{
  for (auto& [name, existing] : commands_)
    if (name == actionName) {
      existing = std::move(handler);
      UpdateCommandVisibility();
      return;
    }
  commands_.emplace_back(actionName, std::move(handler));
  UpdateCommandVisibility();
}

void TfSite::UpdateCommandVisibility()
{
  const auto has = [this](const char* name) {
    return std::any_of(commands_.begin(), commands_.end(), [name](const auto& command) {
      return command.first == QLatin1String(name) && command.second;
    });
  };
  const int role = session_.UserRole;
  menu_->Liskohta1->setVisible(has("Liskohta1"));
  menu_->Poistakohta1->setVisible(has("Poistakohta1"));
  menu_->Lislistaan1->setVisible(has("Lislistaan1"));
  menu_->Liskohta2->setVisible(has("Liskohta1"));
  menu_->Poistakohta2->setVisible(has("Poistakohta1"));
  menu_->Lislistaan2->setVisible(has("Lislistaan1"));
  menu_->Mallipohjat->setVisible(has("Mallipohjat"));
  menu_->Kayttajat1->setVisible(has("Kayttajat1") && (role == 4 || role == 2));
  menu_->mDatabase->setVisible(has("mDatabase") && role == 4);
  menu_->Nytlista1->setVisible(has("Nytlista1"));
  menu_->Haekohtia1->setVisible(has("Haekohtia1"));
  menu_->ietojasivustosta1->setVisible(has("ietojasivustosta1"));
}

bool TfSite::event(QEvent* event)
{
  // The long part of each hint goes to the first status panel.
  if (event->type() == QEvent::StatusTip) {
    const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
    SetStatus(0, tip.section(QLatin1Char('|'), -1));
    return true;
  }
  return QMainWindow::event(event);
}

// --- Templates, guards and clean-up -------------------------------------------------------------

void TfSite::AskUnsavedTemplates()
{
  while (TemplatesUnsaved && TemplatesUnsaved()) {
    if (!prompts_.YesNo(this, QStringLiteral("Mallipohjiin tehtyjä muutoksia tallentamatta. "
                                             "Haluatko tallentaa?")))
      break;
    if (ShowTemplates) ShowTemplates();
  }
}

int TfSite::LeaveGuard()
{
  if (tvSite_->currentItem() == nullptr || !edits_.Modified()) return Prompts::AnswerYes;
  return edits_.ConfirmPendingChanges();
}

void TfSite::ReleaseRecords()
{
  tvSite_->SetGuardSuspended(true);
  tvSite_->clear();
  tvSite_->SetGuardSuspended(false);
  registry_.Clear();
  for (NodeTab* tab : tabs_)
    if (tab) tab->Clear();
}

void TfSite::CleanUpSite()
{
  AskUnsavedTemplates();
  ReleaseRecords();
  if (ReleaseSiteWindows) ReleaseSiteWindows();
}

// --- Start-up and site opening ------------------------------------------------------------------

bool TfSite::Start()
{
  bool goOn = false;
  try {
    goOn = SelectAndOpenSite(true);
  } catch (...) {
    // Errors of the first opening are not reported; the sign-in decides below.
    goOn = true;
  }
  if (!session_.LoggedIn) {
    prompts_.Message(this, QStringLiteral("Ei yhteyttä Palvelimeen.\r\nLopetetaan."));
    return false;
  }
  return goOn;
}

void TfSite::ShowInfo(const QString& step)
{
  info_->SetMessage(step);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool TfSite::SelectAndOpenSite(bool ask)
{
  LeaveGuard();
  // A cancelled change of site keeps the open site, and with it what the bar said about it.
  const QString userBefore = StatusText(1);
  const QString serverBefore = StatusText(2);
  SetStatus(2, QStringLiteral("Ei aktiivista sivustoa."));
  if (ask) SetStatus(1, QStringLiteral("Käyttäjä: Ei kirjautunut."));
  IniFile ini(Folders::SiteIniPath());

  for (;;) {
    if (ask) {
      std::string selected = siteName_;
      TdlgSelectSite dialog(prompts_, *CryptText1_, selected, this);
      if (RunDialog(dialog) != QDialog::Accepted) {
        if (session_.LoggedIn) {
          SetStatus(1, userBefore);
          SetStatus(2, serverBefore);
        }
        return session_.LoggedIn;
      }
      // The selection's settings window may have written the file.
      ini.Reload();
      session_.OtherSite = dialog.OtherSite();
      siteName_ = session_.OtherSite ? std::string() : selected;
    }
    CleanUpSite();
    try {
      bool loginFailed = false;
      ReadSite(ini, ask, loginFailed);
      if (loginFailed) continue;
      if (session_.OtherSite) {
        siteName_ = ToUtf8(SiteManager_->Host());
        site_.BaseUrl = siteName_;
        ini.WriteString("Settings", "LastOtherSite", siteName_);
        ini.UpdateFile();
      }
      SetApplicationTitle(QString::fromStdString(siteName_) + QStringLiteral("-") +
                          DesignedTitle());
      info_->SetTitle(QStringLiteral("Avataan sivustoa ..."));
      info_->SetMessage(QString());
      info_->show();
      session_.Wysiwyg = session_.OtherSite || settings_.HtmlEdit;

      ShowInfo(QStringLiteral("Käyttöliittymä"));
      setWindowTitle(SiteCaption());
      session_.Images = settings_.Images;
      session_.MultiUser = settings_.MultiUser;
      splitter_->setSizes(
          {std::max(settings_.SelWidth, 60), std::max(width() - settings_.SelWidth, 200)});
      edits_.SetConfirmUpdate(settings_.ConfirmUpdate);

      ShowInfo(QStringLiteral("Julkiset kansiot"));
      std::vector<std::string> folders;
      if (!SiteManager_->ListAllFolders(&folders)) OpeningFailed(*SiteManager_);
      session_.PublicFolderCount = static_cast<int>(folders.size());

      ShowInfo(QStringLiteral("Suljetut kansiot"));
      std::vector<std::string> closed;
      if (!SiteManager_->ListFileFolders(&closed)) OpeningFailed(*SiteManager_);
      for (const std::string& folder : closed)
        folders.push_back("WEB-INF/files/" + folder);
      session_.ServerFolders = folders;

      ShowInfo(QStringLiteral("Kielet"));
      std::vector<std::string> languages;
      if (!SiteManager_->ListTemplates(&languages)) OpeningFailed(*SiteManager_);
      {
        const QSignalBlocker block(cbLang_);
        cbLang_->clear();
        for (std::string language : languages) {
          language.erase(std::remove(language.begin(), language.end(), '/'), language.end());
          cbLang_->addItem(FromServer(language), QByteArray::fromStdString(language));
        }
        if (cbLang_->count() > 0) cbLang_->setCurrentIndex(0);
      }

      ShowInfo(QStringLiteral("Tyylit"));
      session_.StyleSheets.clear();
      if (session_.Wysiwyg)
        for (const std::string& sheet : site_.StyleSheets)
          session_.StyleSheets.push_back(StyleSheetAddress(site_.BaseUrl, sheet));
      session_.ContentFont = settings_.ContentFont;
      session_.ContentFontSize = settings_.ContentFontSize;
      if (SourceEditorPanel* editor = content_->Editor())
        editor->SetEditorFont(QString::fromStdString(settings_.ContentFont),
                              settings_.ContentFontSize);

      ShowInfo(QStringLiteral("Modulit"));
      session_.ModuleClasses = kModuleClasses;
    } catch (const std::exception& e) {
      info_->hide();
      const int answer =
          prompts_.Question(this,
                            QStringLiteral("Sivuston valinta ei onnistu.\r\n") +
                                QString::fromUtf8(e.what()) + QStringLiteral("\r\nUudestaan?"),
                            Prompts::Yes | Prompts::No);
      if (answer == Prompts::AnswerYes) continue;
      return false;
    }
    break;
  }

  ReleaseRecords();
  ShowInfo(QStringLiteral("Alustus"));
  pcSite_->hide();
  tvSite_->hide();
  btnOpenSite_->setEnabled(true);
  edits_.NotifyChange(false);
  if (cbLang_->count() > 0) {
    const QSignalBlocker block(cbLang_);
    cbLang_->setCurrentIndex(0);
  }
  try {
    cbLangChange();
  } catch (const std::exception& e) {
    prompts_.Message(this, QString::fromUtf8(e.what()));
  }

  UpdateCommandVisibility();
  menu_->Mallipohjat->setEnabled(session_.UserRole == 4);
  menu_->Sivusto1->setEnabled(true);
  menu_->Asetukset1->setEnabled(!session_.OtherSite);
  menu_->Muokkaa1->setEnabled(false);
  info_->hide();
  return true;
}

void TfSite::ReadSite(const IniFile& ini, bool ask, bool& loginFailed)
{
  if (session_.OtherSite) {
    site_ = ReadOtherSiteConfig(ini);
    siteName_ = kOtherSiteName;
  } else {
    site_ = ReadSiteConfig(ini, siteName_, *CryptText1_);
    siteName_ = site_.SiteName;
  }
  settings_ = ReadOpeningSettings(ini);
  session_.BaseUrl = FromUtf8(site_.BaseUrl);
  if (ask) {
    SiteManager_->SetUserName(FromUtf8(site_.User));
    SiteManager_->SetPassword({});
    ConnectionRequired();
    loginFailed = !session_.LoggedIn;
  }
}

void TfSite::ConnectionRequired()
{
  SiteManager_->SetHost(FromUtf8(site_.BaseUrl));
  if (!SiteManager_->UserName().empty() && !SiteManager_->Password().empty()) return;
  SetStatus(1, QString());
  SetStatus(2, QString());
  session_.LoggedIn = false;
  session_.IsAdmin = false;
  session_.ClearGrants();
  session_.UserRole = 0;
  session_.UserLogin.clear();
  session_.UserDisplayName.clear();

  TdlgLogin dialog(*SiteManager_, prompts_, this);
  dialog.SetSiteLabel(QString::fromStdString(siteName_));
  dialog.SetServerEditable(session_.OtherSite);
  ProxySettings proxy;
  proxy.Use = site_.UseProxy;
  proxy.Server = FromUtf8(site_.ProxyServer);
  proxy.Port = site_.ProxyPort;
  proxy.User = FromUtf8(site_.ProxyUser);
  proxy.Password = FromUtf8(site_.ProxyPassword);
  proxy.Auth = FromUtf8(site_.ProxyAuth);
  dialog.SetProxy(proxy);
  session_.LoggedIn = RunDialog(dialog) == QDialog::Accepted;
  if (session_.LoggedIn) {
    session_.UserLogin = SiteManager_->UserName();
    session_.UserDisplayName = ToServer(dialog.DisplayName());
    session_.IsAdmin = dialog.IsAdmin();
    session_.UserRole = dialog.UserRole();
    SetStatus(1,
              (session_.IsAdmin ? QStringLiteral("Pääkäyttäjä: ") : QStringLiteral("Käyttäjä: ")) +
                  dialog.DisplayName() + QStringLiteral(" [") + FromServer(session_.UserLogin) +
                  QStringLiteral("]"));
    SetStatus(2, QStringLiteral("Palvelin osoitteessa: ") + FromServer(SiteManager_->Host()));
  } else {
    SetStatus(1, QStringLiteral("Käyttäjä: ???"));
  }
}

// --- Language, domain and open button -----------------------------------------------------------

void TfSite::cbLangChange()
{
  AskUnsavedTemplates();
  session_.CurrentLanguage = cbLang_->currentData().toByteArray().toStdString();
  session_.LanguageCharset = CharsetForLanguage(session_.CurrentLanguage);

  pcSite_->hide();
  tvSite_->hide();
  {
    const QSignalBlocker block(cbDomains_);
    cbDomains_->clear();
  }
  CleanUpSite();
  btnOpenSite_->hide();

  const bool domainUser = !session_.IsAdmin;
  lblDomain_->setVisible(domainUser);
  cbDomains_->setVisible(domainUser);
  if (domainUser) {
    QString error;
    const auto domains = structure_->ListDomains(error);
    if (!domains) throw std::runtime_error(error.toStdString());
    {
      const QSignalBlocker block(cbDomains_);
      for (const auto& domain : *domains)
        cbDomains_->addItem(FromBytes(domain.Name), domain.Node);
      if (cbDomains_->count() > 0) cbDomains_->setCurrentIndex(0);
    }
    if (domains->empty()) {
      prompts_.Message(this, QStringLiteral("Ei valtuusalueita valitulla kielellä."));
      btnOpenSite_->show();
      return;
    }
  }
  btnOpenSite_->setEnabled(true);
  btnOpenSite_->show();
  btnOpenSite_->setText(QStringLiteral("Avaa rakenne"));
  openTag_ = 0;
  edits_.NotifyChange(false);
  {
    const QSignalBlocker block(pcSite_);
    pcSite_->setCurrentIndex(1);
    shownTab_ = 1;
  }
  menu_->Sivusto1->setEnabled(true);
  menu_->Muokkaa1->setEnabled(false);
}

void TfSite::cbDomainsChange()
{
  btnOpenSiteClick();
}

std::optional<int> TfSite::ChosenDomain() const
{
  if (cbDomains_->currentIndex() < 0) return std::nullopt;
  return cbDomains_->currentData().toInt();
}

void TfSite::btnOpenSiteClick()
{
  AskUnsavedTemplates();
  if (tvSite_->topLevelItemCount() > 0 &&
      !prompts_.YesNo(this, QStringLiteral("Uudistetaanko näkymä?")))
    return;
  WaitCursor wait;
  edits_.NotifyChange(false);
  std::optional<int> reselect;
  if (openTag_ == 1)
    if (const TNode* node = SelectedNode()) reselect = node->Id;
  LoadStructure(reselect);

  const bool admin = session_.IsAdmin;
  menu_->Liskohta1->setEnabled(admin || session_.GrantInsert);
  menu_->Poistakohta1->setEnabled(admin || session_.GrantDelete);
  menu_->Mallipohjat->setEnabled(admin || session_.GrantTemplates);
  menu_->Liskohta2->setEnabled(menu_->Liskohta1->isEnabled());
  menu_->Poistakohta2->setEnabled(menu_->Poistakohta1->isEnabled());
  menu_->Sivusto1->setEnabled(true);
  menu_->Muokkaa1->setEnabled(true);
  menu_->Suljesivusto1->setEnabled(true);
}

void TfSite::ReloadStructure()
{
  btnOpenSiteClick();
}

void TfSite::LoadStructure(std::optional<int> reselect)
{
  rootSelectable_ = false;
  StructureLogic::Loaded loaded;
  // The name of a new root: the site's name, in the language's characters.
  const std::string rootName = ToBytes(QString::fromStdString(siteName_));
  loaded = structure_->LoadStructure(ChosenDomain(), rootName, [this] {
    tvSite_->SetGuardSuspended(true);
    tvSite_->clear();
    tvSite_->SetGuardSuspended(false);
    for (NodeTab* tab : tabs_)
      if (tab) tab->Clear();
  });
  rootSelectable_ = loaded.RootSelectable;
  if (loaded.Items.empty()) return;

  edits_.SetLoading(true);
  PlaceTreeItems(loaded.Items);
  if (!loaded.Complete) {
    edits_.SetLoading(false);
    return;
  }
  ApplyGrants();

  // Administrators start at the top; others at their domain, the second item in tree order.
  QTreeWidgetItem* first = tvSite_->topLevelItem(0);
  if (!session_.IsAdmin) {
    const auto items = tvSite_->ItemsInOrder();
    first = items.size() > 1 ? items[1] : nullptr;
  }
  {
    tvSite_->SetGuardSuspended(true);
    tvSite_->setCurrentItem(first);
    tvSite_->SetGuardSuspended(false);
  }
  btnOpenSite_->setText(QStringLiteral("Uudista näkymä"));
  openTag_ = 1;
  edits_.SetLoading(false);
  bool shown = false;
  if (reselect) {
    const QTreeWidgetItem* before = tvSite_->currentItem();
    SelectNodeById(*reselect);
    shown = tvSite_->currentItem() != before;
  }
  if (!shown && tvSite_->currentItem() != nullptr) tvSiteChange(tvSite_->currentItem());
  SetStatus(0, QStringLiteral("Rakenne haettu."));
  tvSite_->setFocus();
  edits_.NotifyChange(edits_.InsertPending());
}

void TfSite::PlaceTreeItems(const std::vector<TreeItem>& items)
{
  std::vector<QTreeWidgetItem*> created;
  created.reserve(items.size());
  const DateTime now = Now();
  for (const TreeItem& entry : items) {
    auto* item = entry.Parent < 0
                     ? new QTreeWidgetItem()
                     : new QTreeWidgetItem(created[static_cast<std::size_t>(entry.Parent)]);
    StructureTree::SetRecord(item, entry.Node);
    item->setText(0, Caption(*entry.Node));
    const int icon = NodeStateIcon(*entry.Node, session_.Images, now);
    if (icon >= 0) item->setIcon(0, StateIcon(icon));
    created.push_back(item);
  }
  tvSite_->SetGuardSuspended(true);
  tvSite_->addTopLevelItem(created.front());
  created.front()->setExpanded(true);
  if (!session_.IsAdmin && created.size() > 1) created[1]->setExpanded(true);
  tvSite_->SetGuardSuspended(false);
}

void TfSite::ApplyGrants()
{
  const bool admin = session_.IsAdmin;
  const std::array<bool, 5> visible = {
      admin || session_.GrantPublish, admin || session_.GrantContent, admin || session_.GrantFiles,
      admin || session_.GrantTags, admin || session_.GrantPrivileges};
  int first = -1;
  for (std::size_t i = 0; i < visible.size(); ++i) {
    pcSite_->setTabVisible(static_cast<int>(i), visible[i]);
    if (visible[i] && first < 0) first = static_cast<int>(i);
  }
  if (first >= 0) {
    {
      const QSignalBlocker block(pcSite_);
      pcSite_->setCurrentIndex(first);
    }
    shownTab_ = first;
    if (NodeTab* tab = tabs_[static_cast<std::size_t>(first)]) tab->Shown();
  }
  pcSite_->show();
  tvSite_->show();
}

// --- Commands -------------------------------------------------------------------------------

void TfSite::SiteExecute()
{
  if (!SelectAndOpenSite(true)) close();
}

void TfSite::CloseSiteExecute()
{
  AskUnsavedTemplates();
  session_.LoggedIn = false;
  pcSite_->hide();
  tvSite_->hide();
  btnOpenSite_->setEnabled(true);
  edits_.NotifyChange(false);
  {
    const QSignalBlocker block(pcSite_);
    pcSite_->setCurrentIndex(1);
    shownTab_ = 1;
  }
  if (!SelectAndOpenSite(true)) close();
}

void TfSite::SettingsExecute()
{
  std::string name = siteName_;
  TdlgSettings dialog(prompts_, *CryptText1_, name, false, this);
  if (RunDialog(dialog) != QDialog::Accepted) return;
  if (!dialog.SavedSiteName().empty()) siteName_ = dialog.SavedSiteName();
  if (!SelectAndOpenSite(false)) close();
}

void TfSite::LopetaExecute()
{
  close();
}

void TfSite::AboutExecute()
{
  TFSplash about(this);
  about.ShowAbout(*SiteManager_);
}

void TfSite::actHelpExecute()
{
  const QString address =
      QString::fromStdString(settings_.HelpUrl.empty() ? DefaultHelpUrl() : settings_.HelpUrl);
  if (!settings_.ShowHelpInManager) {
    ShellOpen(address);
    return;
  }
  if (help_ == nullptr) {
    help_ = new THelpForm(this);
    help_->setWindowFlag(Qt::Window, true);
  }
  help_->SetFloat(settings_.HelpOnFloat);
  help_->SetHelpUrl(address);
  help_->show();
  help_->raise();
}

void TfSite::actRefreshExecute()
{
  if (QTreeWidgetItem* item = tvSite_->currentItem()) tvSiteChange(item);
}

void TfSite::actShowLabelExecute()
{
  for (QTreeWidgetItem* item : tvSite_->ItemsInOrder())
    if (const TNode* node = StructureTree::Record(item)) item->setText(0, Caption(*node));
}

void TfSite::ApplicationError(const QString& message)
{
  const QString text =
      QStringLiteral("Ohjelmassa tapahtui tapahtui virhe, johon ei ennalta ole ennalta "
                     "varauduttu. Ota alla mainittu virhe ylös ja ilmoita tukihenkilölle.\r\n"
                     "Virhe: ") +
      message +
      QStringLiteral("\r\nOhjelma lopetetaan.\r\nTukisivuilla voi olla virheeseen "
                     "liittyvää tietoa. Haluatko avata sivut nyt?");
  if (prompts_.YesNo(this, text, QString()))
    ShellOpen(
        QString::fromStdString(settings_.HelpUrl.empty() ? DefaultHelpUrl() : settings_.HelpUrl));
  if (EndProgram) EndProgram();
}

// --- Keys, closing and showing ------------------------------------------------------------------

bool TfSite::eventFilter(QObject* watched, QEvent* event)
{
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
    return QMainWindow::eventFilter(watched, event);
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != this)
    return QMainWindow::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (type == QEvent::KeyRelease) {
    copyOnDrop_ = false;
    return QMainWindow::eventFilter(watched, event);
  }
  // A press of the Ctrl key itself does not yet carry the modifier.
  if (key->modifiers().testFlag(Qt::ControlModifier) || key->key() == Qt::Key_Control) {
    if (key->key() == Qt::Key_S) {
      if (edits_.PendingSave) {
        try {
          edits_.PendingSave();
        } catch (const std::exception& e) {
          prompts_.Message(this, QString::fromUtf8(e.what()));
        }
      }
      return true;
    }
    copyOnDrop_ = true;
  }
  if (key->key() == Qt::Key_F3 && FindAgain) {
    FindAgain();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TfSite::closeEvent(QCloseEvent* event)
{
  AskUnsavedTemplates();
  if (LeaveGuard() == Prompts::AnswerCancel) {
    event->ignore();
    return;
  }
  ReleaseRecords();
  event->accept();
}

void TfSite::showEvent(QShowEvent* event)
{
  QMainWindow::showEvent(event);
  if (ExternalEditRunning && ExternalEditRunning())
    prompts_.Message(this, QStringLiteral("Tiedoston muokkaus käynnissä.\r\nPalaa "
                                          "muokkausohjelmaan, tallenna tiedosto ja lopeta "
                                          "muokkausohjelma."));
}

// --- Tabs -----------------------------------------------------------------------------------

void TfSite::TabChanged(int index)
{
  if (tabGuard_) return;
  SetStatus(0, QString());
  if (edits_.Modified() && edits_.ConfirmPendingChanges() == Prompts::AnswerCancel) {
    tabGuard_ = true;
    pcSite_->setCurrentIndex(shownTab_);
    tabGuard_ = false;
    return;
  }
  shownTab_ = index;
  if (index >= 0 && index < static_cast<int>(tabs_.size()))
    if (NodeTab* tab = tabs_[static_cast<std::size_t>(index)]) tab->Shown();
}

void TfSite::ActivateTab(const QString& name)
{
  for (std::size_t i = 0; i < kPageNames.size(); ++i)
    if (name == QLatin1String(kPageNames[i])) pcSite_->setCurrentIndex(static_cast<int>(i));
}

} // namespace orvex
