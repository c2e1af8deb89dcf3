/*
 * The site editor's main window: it owns a SiteWorkspace (engine, session, edits, structure) and
 * wires a StructurePane tree and a NodeTabHost tab area to it through callbacks set in the
 * constructor. SiteOpening handles sign-in and the choice of site, then calls SiteOpened, which
 * fills the language selector. A language change may fill the domain selector, and OpenStructure
 * with LoadStructure then loads the tree and shows both panes. Menu actions, selector changes and
 * the open button run through CommandTable, whose rules are evaluated again after each change of
 * session or shown structure. Leaving a language, a site or the window first asks the workspace
 * whether its edits and participants may be left.
 */
#include "shell/TfSite.h"

#include "app/AppInfo.h"
#include "app/Prompts.h"
#include "app/RequestNotice.h"
#include "app/ServerText.h"
#include "app/StatusTips.h"
#include "app/UserError.h"
#include "app/WaitCursor.h"
#include "help/ShellOps.h"
#include "help/THelpForm.h"
#include "platform/Codec.h"
#include "protocol/TSiteManager.h"
#include "shell/CommandRules.h"
#include "shell/CommandTable.h"
#include "shell/Composition.h"
#include "shell/MainMenu.h"
#include "shell/NodeTabHost.h"
#include "shell/SiteOpening.h"
#include "shell/StructurePane.h"
#include "shell/StructureTree.h"
#include "shell/TFSplash.h"
#include "shell/TdlgSettings.h"
#include "site/EditState.h"
#include "site/NodeStore.h"
#include "site/Session.h"
#include "site/SiteWorkspace.h"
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
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

namespace orvex {

// RunDialog and EndProgram are replaceable hooks: by default one runs a dialog modally and the
// other ends the process with status 1.
TfSite::TfSite(Prompts& prompts, QWidget* parent)
    : QMainWindow(parent),
      RunDialog([](QDialog& dialog) { return dialog.exec(); }),
      EndProgram([] { std::exit(1); }),
      prompts_(prompts),
      workspace_(std::make_unique<SiteWorkspace>(prompts))
{
  setObjectName(QStringLiteral("fSite"));
  workspace_->SetDialogParent(this);
  TSiteManager& engine = workspace_->Engine();
  engine.SetClientName(ClientName().toStdString());
  engine.SetClientVersion(ProgramVersion().toStdString());
  // Engine messages are converted with FromServer and shown through prompts_, with this window as
  // parent.
  engine.OnMessage = [this](const std::string& text) { prompts_.Message(this, FromServer(text)); };
  engine.InitSSL();
  // Long requests show a notice that can cancel them, and the windows keep painting meanwhile.
  new RequestNotice(engine, this);

  // BuildControls must come first, because the callbacks below dereference pane_, tabs_ and menu_
  // at once, and CommandTable and RegisterCommands need menu_.
  BuildControls();
  commands_ = std::make_unique<CommandTable>(prompts_, this);
  opening_ = std::make_unique<SiteOpening>(*workspace_, this);
  // SiteOpening calls this window's own hooks, so a RunDialog that has been replaced also covers
  // the dialogs shown while a site opens.
  opening_->RunDialog = [this](QDialog& dialog) { return RunDialog(dialog); };
  opening_->SetStatus = [this](int panel, const QString& text) { SetStatus(panel, text); };
  opening_->StatusText = [this](int panel) { return StatusText(panel); };
  opening_->Opened = [this] { SiteOpened(); };

  StructureLogic& structure = workspace_->Structure();
  structure.OnStatus = [this](const QString& text) { SetStatus(0, text); };
  structure.StoreNode = [this](TNode& node) { return StoreNode(*tabs_, node); };
  pane_->NodeSelected = [this](QTreeWidgetItem* item) { tabs_->ShowSelected(item); };
  pane_->ReloadStructure = [this] { tabs_->ReloadStructure(); };
  pane_->Popup = [this](const QPoint& at) { menu_->PopUpTV->popup(at); };
  pane_->OnStatus = [this](const QString& text) { SetStatus(0, text); };
  tabs_->OnStatus = [this](const QString& text) { SetStatus(0, text); };
  tabs_->OnCaption = [this] { UpdateCaption(); };
  // A reload requested by the tabs runs the open button's action, inside CommandTable::Run like a
  // click.
  tabs_->OnReload = [this] { commands_->Run([this] { btnOpenSiteClick(); }); };
  // The tree's items go before the tabs' bindings when the records are released.
  workspace_->AddParticipant(*pane_);
  workspace_->AddParticipant(*tabs_);

  // The command states are set by EvaluateCommands below, after the session has been marked signed
  // out.
  RegisterCommands();
  ComposeSite(*this);
  CopyHintsToStatusTips(this);

  // Creation: nobody is signed in yet.
  setWindowTitle(DesignedTitle());
  workspace_->CurrentSession().LoggedIn = false;
  engine.SetUserName({});
  engine.SetPassword({});
  EvaluateCommands();
  // The filter sees the key events of every widget in the application; eventFilter keeps only
  // those whose widget belongs to this window.
  qApp->installEventFilter(this);
}

TfSite::~TfSite()
{
  // The application-wide filter is removed first, so no key event reaches a window that is being
  // torn down.
  qApp->removeEventFilter(this);
  // The widgets point into the workspace: they go first, quietly.
  workspace_->Edits().OnModifiedChanged = nullptr;
  workspace_->Edits().SetLoading(true);
  pane_->Tree()->SetGuardSuspended(true);
  pane_->Tree()->blockSignals(true);
  tabs_->blockSignals(true);
  // Deleting the central widget here destroys the pane and the tabs while workspace_ still exists.
  // Left to the QMainWindow destructor, they would outlive it, because members are destroyed
  // before the base class.
  delete takeCentralWidget();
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
  auto* lblLang = new QLabel(QStringLiteral("Kieli"), top);
  lblLang->setObjectName(QStringLiteral("lblLang"));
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
  auto* lblEditInfo = new QLabel(top);
  lblEditInfo->setObjectName(QStringLiteral("lblEditInfo"));
  lblEditInfo->hide();
  topLayout->addWidget(lblLang);
  topLayout->addWidget(cbLang_);
  topLayout->addWidget(lblDomain_);
  topLayout->addWidget(cbDomains_);
  topLayout->addWidget(btnOpenSite_);
  topLayout->addWidget(lblEditInfo);
  topLayout->addStretch(1);
  // The domain label and selector stay hidden until cbLangChange finds a user who is not an admin.
  lblDomain_->hide();
  cbDomains_->hide();
  layout->addWidget(top);

  splitter_ = new QSplitter(Qt::Horizontal, central);
  splitter_->setObjectName(QStringLiteral("splSite"));
  splitter_->setChildrenCollapsible(false);
  pane_ = new StructurePane(*workspace_, splitter_);
  pane_->setMinimumWidth(120);
  tabs_ = new NodeTabHost(*workspace_, *pane_, splitter_);
  splitter_->addWidget(pane_);
  splitter_->addWidget(tabs_);
  // Only the tab side grows when the window is resized; the starting sizes 216 and 700 are
  // replaced by ApplySiteLayout.
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({216, 700});
  layout->addWidget(splitter_, 1);
  setCentralWidget(central);
  pane_->hide();
  tabs_->hide();

  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar1"));
  bar->setSizeGripEnabled(true);
  // The first two panels have fixed widths of 400 and 250; the third is at least 100 wide and,
  // with stretch 1, takes the rest. SetStatus and StatusText index panels_ without a check, so the
  // panel must be 0, 1 or 2.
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

void TfSite::RegisterCommands()
{
  CommandTable& commands = *commands_;
  MainMenu& menu = *menu_;
  commands.Add(menu.Lopeta1, [this] { LopetaExecute(); });
  commands.Add(menu.Vaihdasivustoa1, [this] { SiteExecute(); });
  commands.Add(menu.Suljesivusto1, [this] { CloseSiteExecute(); });
  // The settings command is enabled only under the rule NotOtherSite.
  commands.Add(
      menu.Asetukset1, [this] { SettingsExecute(); }, {}, rules::NotOtherSite);
  commands.Add(menu.Tietoja1, [this] { AboutExecute(); });
  commands.Add(menu.mnuHelp, [this] { actHelpExecute(); });
  commands.Add(menu.actRefresh, [this] { actRefreshExecute(); });
  commands.Add(menu.miShowText, [this] { pane_->SetLabelView(menu_->miShowText->isChecked()); });
  // Whole menus are enabled by rules: the site menu needs a sign-in, and the edit menu needs a
  // shown structure.
  commands.AddRules(menu.Sivusto1->menuAction(), {}, rules::SignedIn);
  commands.AddRules(menu.Muokkaa1->menuAction(), {}, rules::StructureShown);

  // Selector changes run inside commands_->Run as menu commands do. KeepSelector blocks these
  // signals, so putting an index back does not call the handler again.
  connect(cbLang_, &QComboBox::currentIndexChanged, this,
          [this] { commands_->Run([this] { cbLangChange(); }); });
  connect(cbDomains_, &QComboBox::currentIndexChanged, this,
          [this] { commands_->Run([this] { cbDomainsChange(); }); });
  connect(btnOpenSite_, &QPushButton::clicked, this,
          [this] { commands_->Run([this] { btnOpenSiteClick(); }); });
}

void TfSite::EvaluateCommands()
{
  commands_->Evaluate({workspace_->CurrentSession(), workspace_->StructureShown()});
}

// --- Status, caption and access ---------------------------------------------------------------

void TfSite::SetStatus(int panel, const QString& text)
{
  QLabel* label = panels_[static_cast<std::size_t>(panel)];
  label->setText(text);
  // The tooltip repeats the text, so a text cut off by a fixed-width panel can still be read in
  // full.
  label->setToolTip(text);
}

QString TfSite::StatusText(int panel) const
{
  return panels_[static_cast<std::size_t>(panel)]->text();
}

QString TfSite::SiteCaption() const
{
  return DesignedTitle() + QStringLiteral(" - ") +
         QString::fromStdString(workspace_->CurrentSession().SiteName);
}

void TfSite::UpdateCaption()
{
  const TNode* node = SelectedNode();
  // Example: for the node with Id 42 the caption becomes the title, " - ", the site name, then " -
  // Kohta #42".
  setWindowTitle(node == nullptr
                     ? SiteCaption()
                     : SiteCaption() + QStringLiteral(" - Kohta #") + QString::number(node->Id));
}

StructureTree* TfSite::Tree() const
{
  return pane_->Tree();
}

Session& TfSite::CurrentSession()
{
  return workspace_->CurrentSession();
}

EditState& TfSite::Edits()
{
  return workspace_->Edits();
}

TNode* TfSite::SelectedNode() const
{
  return pane_->SelectedNode();
}

bool TfSite::event(QEvent* event)
{
  // The long part of each hint goes to the first status panel.
  if (event->type() == QEvent::StatusTip) {
    const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
    // The text after the last '|' is shown: the hint "Tallenna|Tallentaa sivun" shows "Tallentaa
    // sivun", and a tip without '|' is shown whole. Returning true keeps QMainWindow from handling
    // the tip as well.
    SetStatus(0, tip.section(QLatin1Char('|'), -1));
    return true;
  }
  return QMainWindow::event(event);
}

// --- Start-up and the site ----------------------------------------------------------------------

bool TfSite::Start()
{
  return opening_->Start();
}

void TfSite::ApplySiteLayout(const OpeningContext& context)
{
  setWindowTitle(SiteCaption());
  const int width = context.Settings.SelWidth;
  // The tree gets SelWidth, but at least 60, and the tabs get the rest, but at least 200. With a
  // window width of 1200, SelWidth 300 gives 300 and 900, and SelWidth 10 gives 60 and 1190.
  splitter_->setSizes({std::max(width, 60), std::max(this->width() - width, 200)});
}

void TfSite::SiteOpened()
{
  pane_->hide();
  tabs_->hide();
  btnOpenSite_->setEnabled(true);
  workspace_->Edits().NotifyChange(false);
  {
    // The languages are refilled with signals blocked, so cbLangChange is run once below by hand.
    // languageIndex_ holds the index to return to if a later change is refused.
    const QSignalBlocker quiet(cbLang_);
    cbLang_->clear();
    for (const std::string& language : workspace_->CurrentSession().Languages)
      cbLang_->addItem(FromServer(language), QByteArray::fromStdString(language));
    // With no languages the index stays -1, and cbLangChange stores an empty CurrentLanguage from
    // the empty item data.
    if (cbLang_->count() > 0) cbLang_->setCurrentIndex(0);
  }
  languageIndex_ = cbLang_->currentIndex();
  commands_->Run([this] { cbLangChange(); });
  EvaluateCommands();
}

void TfSite::KeepSelector(QComboBox* selector, int index)
{
  // Signals are blocked so that putting the old index back does not run the change handler again.
  const QSignalBlocker quiet(selector);
  selector->setCurrentIndex(index);
}

void TfSite::cbLangChange()
{
  // Leaving the language shown goes through its participants and the edits first.
  if (!workspace_->MayLeave()) {
    // Refused: the selector goes back to the language still shown.
    KeepSelector(cbLang_, languageIndex_);
    return;
  }
  languageIndex_ = cbLang_->currentIndex();
  Session& session = workspace_->CurrentSession();
  session.CurrentLanguage = cbLang_->currentData().toByteArray().toStdString();
  session.LanguageCharset = CharsetForLanguage(session.CurrentLanguage);

  tabs_->hide();
  pane_->hide();
  {
    const QSignalBlocker quiet(cbDomains_);
    cbDomains_->clear();
  }
  // The domain index is reset to -1 because the selector was just emptied; the records are
  // released before the new language is announced.
  domainIndex_ = -1;
  workspace_->ReleaseRecords();
  workspace_->NotifyLanguageChanged();
  btnOpenSite_->hide();

  // An admin gets no domain selector and goes straight to the open button. Any other user needs at
  // least one domain in the chosen language.
  const bool domainUser = !session.IsAdmin;
  lblDomain_->setVisible(domainUser);
  cbDomains_->setVisible(domainUser);
  EvaluateCommands();
  if (domainUser) {
    QString error;
    const auto domains = workspace_->Structure().ListDomains(error);
    // A failed listing throws UserError with its message; by then the selector has been emptied
    // and the open button hidden.
    if (!domains) throw UserError(error);
    {
      const QSignalBlocker quiet(cbDomains_);
      for (const auto& domain : *domains)
        cbDomains_->addItem(FromServer(domain.Name, session.LanguageCharset), domain.Node);
      if (cbDomains_->count() > 0) cbDomains_->setCurrentIndex(0);
    }
    domainIndex_ = cbDomains_->currentIndex();
    // With no domains the message is shown and the button appears again, but the function returns
    // before the caption and openTag_ are reset below.
    if (domains->empty()) {
      prompts_.Message(this, QStringLiteral("Ei valtuusalueita valitulla kielellä."));
      btnOpenSite_->show();
      return;
    }
  }
  btnOpenSite_->setEnabled(true);
  btnOpenSite_->show();
  btnOpenSite_->setText(QStringLiteral("Avaa rakenne"));
  // openTag_ 0 means no structure is shown in this language, so the next OpenStructure reselects
  // nothing.
  openTag_ = 0;
  workspace_->Edits().NotifyChange(false);
  tabs_->ShowPageQuietly(1);
}

void TfSite::cbDomainsChange()
{
  // A structure kept (the refresh declined, or the edits kept) keeps its domain in the selector.
  if (OpenStructure())
    domainIndex_ = cbDomains_->currentIndex();
  else
    KeepSelector(cbDomains_, domainIndex_);
}

std::optional<int> TfSite::ChosenDomain() const
{
  // No domain is chosen while the selector is empty, as it always is for an admin; otherwise the
  // chosen item's data holds the domain's node.
  if (cbDomains_->currentIndex() < 0) return std::nullopt;
  return cbDomains_->currentData().toInt();
}

void TfSite::btnOpenSiteClick()
{
  OpenStructure();
}

bool TfSite::OpenStructure()
{
  // The checks run in order: the participants, then "Uudistetaanko näkymä?" (only when the tree
  // already has items), then the edits. Any refusal returns false with nothing loaded, and
  // cbDomainsChange then puts the old domain back.
  if (!workspace_->ParticipantsMayLeave()) return false;
  if (pane_->Tree()->topLevelItemCount() > 0 &&
      !prompts_.YesNo(this, QStringLiteral("Uudistetaanko näkymä?")))
    return false;
  if (!workspace_->Edits().MayLeave()) return false;
  WaitCursor wait;
  workspace_->Edits().NotifyChange(false);
  std::optional<int> reselect;
  // openTag_ 1 means a structure is shown, so the selected node's Id is kept and selected again
  // after the reload.
  if (openTag_ == 1)
    if (const TNode* node = SelectedNode()) reselect = node->Id;
  LoadStructure(reselect);
  return true;
}

void TfSite::LoadStructure(std::optional<int> reselect)
{
  EditState& edits = workspace_->Edits();
  const Session& session = workspace_->CurrentSession();
  workspace_->NotifyStructureLoading();
  // The name of a new root: the site's name, in the language's characters.
  const std::string rootName =
      ToServer(QString::fromStdString(session.SiteName), session.LanguageCharset);
  // If the load is not complete, the panes stay as they were, but the participants are still told
  // the load ended (false) and the commands are evaluated again.
  const bool complete = pane_->Load(ChosenDomain(), rootName);
  if (complete) {
    edits.SetLoading(true);
    tabs_->ApplyGrants();
    tabs_->show();
    pane_->show();
    pane_->SelectFirst();
    btnOpenSite_->setText(QStringLiteral("Uudista näkymä"));
    openTag_ = 1;
    edits.SetLoading(false);
    // If no Id was kept, or SelectNodeById cannot find it, the tabs show the tree's current item,
    // which SelectFirst has set.
    const bool shown = reselect && pane_->SelectNodeById(*reselect);
    if (!shown)
      if (QTreeWidgetItem* current = pane_->Tree()->currentItem()) tabs_->ShowSelected(current);
    SetStatus(0, QStringLiteral("Rakenne haettu."));
    pane_->Tree()->setFocus();
    // After the load the edits count as changed only when an insert is pending.
    edits.NotifyChange(edits.InsertPending());
  }
  workspace_->NotifyStructureLoaded(complete);
  EvaluateCommands();
}

// --- Commands -------------------------------------------------------------------------------

void TfSite::SiteExecute()
{
  // If no site gets opened, the window closes.
  if (!opening_->SelectAndOpenSite(true)) close();
}

void TfSite::CloseSiteExecute()
{
  if (!workspace_->MayLeave()) return;
  // The session is marked signed out before the choice of site is offered again; a change refused
  // by MayLeave leaves everything as it was.
  workspace_->CurrentSession().LoggedIn = false;
  tabs_->hide();
  pane_->hide();
  btnOpenSite_->setEnabled(true);
  workspace_->Edits().NotifyChange(false);
  tabs_->ShowPageQuietly(1);
  if (!opening_->SelectAndOpenSite(true)) close();
}

void TfSite::SettingsExecute()
{
  Session& session = workspace_->CurrentSession();
  // The dialog edits a copy of the site name and cannot delete (mayDelete false). Only Accepted
  // goes on, and a non-empty saved name replaces the session's site name before the site is opened
  // again.
  std::string name = session.SiteName;
  TdlgSettings dialog(prompts_, workspace_->Crypt(), name, false, this);
  if (RunDialog(dialog) != QDialog::Accepted) return;
  if (!dialog.SavedSiteName().empty()) session.SiteName = dialog.SavedSiteName();
  if (!opening_->SelectAndOpenSite(false)) close();
}

void TfSite::LopetaExecute()
{
  close();
}

void TfSite::AboutExecute()
{
  TFSplash about(this);
  about.ShowAbout(workspace_->Engine());
}

void TfSite::actHelpExecute()
{
  const ProgramSettings& settings = opening_->Settings();
  // An empty HelpUrl falls back to DefaultHelpUrl. Without ShowHelpInManager the address is opened
  // in the shell; otherwise a single THelpForm is made on first use and reused after that.
  const QString address =
      QString::fromStdString(settings.HelpUrl.empty() ? DefaultHelpUrl() : settings.HelpUrl);
  if (!settings.ShowHelpInManager) {
    ShellOpen(address);
    return;
  }
  if (help_ == nullptr) help_ = new THelpForm(this);
  help_->ShowHelp(address, settings.HelpOnFloat);
}

void TfSite::actRefreshExecute()
{
  QTreeWidgetItem* item = pane_->Tree()->currentItem();
  // The current item is shown again only when there is one and the edits may be left.
  if (item == nullptr || !workspace_->Edits().MayLeave()) return;
  tabs_->ShowSelected(item);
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
  // The answer only decides whether the help pages open; EndProgram is called either way, whenever
  // it is set.
  if (prompts_.YesNo(this, text, QString())) {
    const std::string& help = opening_->Settings().HelpUrl;
    ShellOpen(QString::fromStdString(help.empty() ? DefaultHelpUrl() : help));
  }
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
  // Any key release clears the pane's copy-on-drop flag; a press while Ctrl is down sets it.
  if (type == QEvent::KeyRelease) {
    pane_->SetCopyOnDrop(false);
    return QMainWindow::eventFilter(watched, event);
  }
  // A press of the Ctrl key itself does not yet carry the modifier.
  if (key->modifiers().testFlag(Qt::ControlModifier) || key->key() == Qt::Key_Control) {
    if (key->key() == Qt::Key_S) {
      // The pending save is copied into a local before it runs, so the call does not depend on
      // PendingSave being replaced while it runs. Ctrl+S is consumed even when no save is pending.
      const auto save = workspace_->Edits().PendingSave;
      if (save) commands_->Run([&save] { save(); });
      return true;
    }
    pane_->SetCopyOnDrop(true);
  }
  // F3 is consumed only when a FindAgain hook is set; otherwise it goes on as usual.
  if (key->key() == Qt::Key_F3 && FindAgain) {
    FindAgain();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TfSite::closeEvent(QCloseEvent* event)
{
  // When the workspace refuses, the close is ignored and the window stays open. Otherwise the site
  // is announced closed and its records are released before the close is accepted.
  if (!workspace_->MayLeave()) {
    event->ignore();
    return;
  }
  workspace_->NotifySiteClosed();
  workspace_->ReleaseRecords();
  event->accept();
}

void TfSite::showEvent(QShowEvent* event)
{
  QMainWindow::showEvent(event);
  // The reminder appears each time the window is shown while the ExternalEditRunning hook reports
  // an external edit in progress.
  if (ExternalEditRunning && ExternalEditRunning())
    prompts_.Message(this, QStringLiteral("Tiedoston muokkaus käynnissä.\r\nPalaa "
                                          "muokkausohjelmaan, tallenna tiedosto ja lopeta "
                                          "muokkausohjelma."));
}

} // namespace orvex
