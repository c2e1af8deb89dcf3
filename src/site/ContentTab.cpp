#include "site/ContentTab.h"

#include "app/Prompts.h"
#include "app/ServerText.h"
#include "app/WaitCursor.h"
#include "editors/HTMLMarkup.h"
#include "editors/SourceEditorPanel.h"
#include "editors/TDlgAddTable.h"
#include "editors/TDlgEditCell.h"
#include "editors/THTMLEdit.h"
#include "editors/ToolIcons.h"
#include "editors/VisualEditing.h"
#include "protocol/TSiteManager.h"
#include "protocol/TSiteResultSet.h"
#include "site/ContentLogic.h"
#include "site/EditState.h"
#include "site/NodeStore.h"
#include "site/Session.h"
#include "site/TNode.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWheelEvent>
#include <functional>
#include <memory>

namespace orvex {

// The version tabs: a change of tab by the user first asks mayChange (the edit guard), which can
// refuse it. A hidden last tab stands for "no version selected".
class VersionTabBar : public QTabBar
{
public:
  explicit VersionTabBar(QWidget* parent) : QTabBar(parent) {}
  std::function<bool()> MayChange;

protected:
  void mousePressEvent(QMouseEvent* event) override
  {
    if (event->button() == Qt::LeftButton) {
      const int index = tabAt(event->position().toPoint());
      if (index >= 0 && index != currentIndex() && MayChange && !MayChange()) {
        event->accept();
        return;
      }
    }
    QTabBar::mousePressEvent(event);
  }
  void keyPressEvent(QKeyEvent* event) override
  {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
      if (MayChange && !MayChange()) {
        event->accept();
        return;
      }
      break;
    default:
      break;
    }
    QTabBar::keyPressEvent(event);
  }
  void wheelEvent(QWheelEvent* event) override
  {
    if (MayChange && !MayChange()) {
      event->accept();
      return;
    }
    QTabBar::wheelEvent(event);
  }
};

namespace {

// Sets Loading for a scope and puts the previous state back.
class LoadingScope
{
public:
  explicit LoadingScope(EditState& edits) : edits_(edits), previous_(edits.Loading())
  {
    edits_.SetLoading(true);
  }
  ~LoadingScope() { edits_.SetLoading(previous_); }
  LoadingScope(const LoadingScope&) = delete;
  LoadingScope& operator=(const LoadingScope&) = delete;

private:
  EditState& edits_;
  bool previous_;
};

constexpr int NoVersion = -1;

// The desktop theme's icon when it has one; a button without an icon shows its caption.
QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback = QStyle::SP_CustomBase)
{
  if (QIcon::hasThemeIcon(QLatin1String(name))) return QIcon::fromTheme(QLatin1String(name));
  if (fallback != QStyle::SP_CustomBase) return QApplication::style()->standardIcon(fallback);
  return {};
}

QAction* AddAction(QToolBar* bar, const char* name, const QString& caption,
                   const QString& hint = {}, const char* buttonName = nullptr,
                   const QIcon& icon = {})
{
  QAction* action = bar->addAction(icon, caption);
  action->setObjectName(QLatin1String(name));
  if (!hint.isEmpty()) action->setToolTip(hint);
  if (buttonName) bar->widgetForAction(action)->setObjectName(QLatin1String(buttonName));
  return action;
}

} // namespace

// The visual view as the content commands see it: shown while tbHtmlEdit is down; the editor is
// made when a command first needs it.
class ContentTab::VisualView : public VisualEditing
{
public:
  explicit VisualView(ContentTab& tab) : tab_(tab) {}

  bool Shown() const override { return tab_.VisualChosen(); }
  bool GetLink(THTMLLink& link) override { return Html() && Html()->GetLink(link); }
  void InsertLink(const THTMLLink& link) override
  {
    if (Html()) Html()->InsertLink(link);
  }
  bool GetImage(THTMLImage& image) override { return Html() && Html()->GetImage(image); }
  void InsertImage(const THTMLImage& image) override
  {
    if (Html()) Html()->InsertImage(image);
  }
  void InsertHTML(const QString& markup) override
  {
    if (Html()) Html()->InsertHTML(markup);
  }
  std::optional<QString> GetBodyHTML() override
  {
    return Html() ? Html()->GetBodyHTML() : std::nullopt;
  }
  void SetBodyHTML(const QString& markup) override
  {
    if (Html()) Html()->SetBodyHTML(markup);
  }

private:
  THTMLEdit* Html() { return tab_.EnsureVisualEditor(); }
  ContentTab& tab_;
};

ContentTab::ContentTab(SiteContext& site, QWidget* parent)
    : QWidget(parent),
      site_(site),
      visual_(std::make_unique<VisualView>(*this))
{
  setObjectName(QStringLiteral("tsContent"));
  BuildControls();
  ConnectControls();
}

ContentTab::~ContentTab() = default;

VisualEditing& ContentTab::Visual()
{
  return *visual_;
}

void ContentTab::BuildControls()
{
  toolBar1_ = new QToolBar(this);
  toolBar1_->setObjectName(QStringLiteral("ToolBar1"));
  toolBar1_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  editor_ = new SourceEditorPanel(this);
  editor_->setObjectName(QStringLiteral("pnlContent"));

  saveContent_ =
      AddAction(toolBar1_, "SaveContent", QStringLiteral("Tallenna sisältö"), {}, "tbSaveContent",
                ThemeIcon("document-save", QStyle::SP_DialogSaveButton));
  cancelContent_ = AddAction(toolBar1_, "CancelContent", QStringLiteral("Peruuta muutokset"),
                             QStringLiteral("Peruuta sisällön muutokset"), "tbCancelContent",
                             ThemeIcon("edit-clear", QStyle::SP_DialogResetButton));
  saveContent_->setEnabled(false);
  cancelContent_->setEnabled(false);
  refresh_ = AddAction(toolBar1_, "actRefresh", QStringLiteral("Uudista tiedot"), {},
                       "tbRefreshContent", ThemeIcon("view-refresh", QStyle::SP_BrowserReload));
  // The view switch stands first, where a narrow window does not push it out of sight.
  wysiwyg_ = AddAction(toolBar1_, "Wysiwyg", QStringLiteral("Esikatselu"),
                       QStringLiteral("Näytä asettelu"), "tbHtmlEdit");
  wysiwyg_->setCheckable(true);
  wysiwyg_->setEnabled(false);
  toolBar1_->addSeparator();

  // Each command of the bar acts on the view in use.
  const auto both = [this](QAction* action, std::function<void()> source,
                           std::function<void(THTMLEdit&)> visual) {
    connect(action, &QAction::triggered, this, [this, source, visual] {
      if (VisualInUse())
        visual(*html_);
      else
        source();
    });
  };
  QAction* linebreak = AddAction(toolBar1_, "Linebreak", QStringLiteral("Rivinvaihto"));
  both(
      linebreak, [this] { editor_->Linebreak(); },
      [](THTMLEdit& html) { html.InsertHTML(QStringLiteral("<br>")); });
  // The link, image, trim and fragment commands are connected by ContentCommands.
  AddAction(toolBar1_, "Link", QStringLiteral("Linkki"), QStringLiteral("Määritä linkki"));
  AddAction(toolBar1_, "Image", QStringLiteral("Kuva"), QStringLiteral("Määritä kuva"));
  toolBar1_->addSeparator();
  QAction* copy = AddAction(toolBar1_, "CopyText", QStringLiteral("Kopioi"), {}, nullptr,
                            ThemeIcon("edit-copy"));
  both(
      copy, [this] { editor_->CopyText(); }, [](THTMLEdit& html) { html.Copy(); });
  QAction* cut = AddAction(toolBar1_, "CutText", QStringLiteral("Leikkaa"), {}, nullptr,
                           ThemeIcon("edit-cut"));
  both(
      cut, [this] { editor_->CutText(); }, [](THTMLEdit& html) { html.Cut(); });
  QAction* paste = AddAction(toolBar1_, "PasteText", QStringLiteral("Liitä"), {}, nullptr,
                             ThemeIcon("edit-paste"));
  both(
      paste, [this] { editor_->PasteText(); }, [](THTMLEdit& html) { html.Paste(); });
  QAction* undo = AddAction(toolBar1_, "Undo", QStringLiteral("Peru näppäily"), {}, nullptr,
                            ThemeIcon("edit-undo"));
  undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  undo->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // In the visual view the undo is the visual editor's: the hidden source text is not the page
  // the user sees.
  both(
      undo, [this] { editor_->Undo(); }, [](THTMLEdit& html) { html.Undo(); });
  QAction* print = AddAction(toolBar1_, "Print", QStringLiteral("Tulosta"), {}, nullptr,
                             ThemeIcon("document-print"));
  both(
      print, [this] { editor_->Print(site_.UserPrompts(), site_.DialogParent()); },
      [](THTMLEdit& html) { html.PrintDocument(); });
  QAction* find =
      AddAction(toolBar1_, "Find", QStringLiteral("Etsi"), {}, nullptr, ThemeIcon("edit-find"));
  find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  find->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(find); // the shortcut's context is the whole tab, the editor included
  both(
      find, [this] { editor_->ShowFind(site_.UserPrompts()); },
      [](THTMLEdit& html) { html.Find(); });
  for (const auto& [name, caption, hint] :
       {std::tuple{"TrimHTML", "Trimmaa", "Trimmaa HTML"},
        std::tuple{"HtmlFrag", "Lisää HTML", "Lisää HTML-katkelma"}})
    AddAction(toolBar1_, name, QString::fromUtf8(caption), QString::fromUtf8(hint));
  toolBar1_->addSeparator();

  activateVer_ = new QAction(QStringLiteral("Aktivoi versio"), this);
  activateVer_->setObjectName(QStringLiteral("ActivateVer"));
  newVersion_ = new QAction(QStringLiteral("Uusi versio"), this);
  newVersion_->setObjectName(QStringLiteral("NewVersion"));
  removeVersion_ = new QAction(QStringLiteral("Poista versio"), this);
  removeVersion_->setObjectName(QStringLiteral("RemoveVersion"));
  toolBar1_->addAction(newVersion_);
  toolBar1_->widgetForAction(newVersion_)->setObjectName(QStringLiteral("tbNewVersion"));

  pnlHtmlEdit_ = new QWidget(this);
  pnlHtmlEdit_->setObjectName(QStringLiteral("pnlHtmlEdit"));
  auto* visual = new QVBoxLayout(pnlHtmlEdit_);
  visual->setContentsMargins(0, 0, 0, 0);
  pnlHtmlEdit_->hide();
  addTable_ = new TDlgAddTable(site_.UserPrompts(), this);
  editCell_ = new TDlgEditCell(site_.UserPrompts(), this);

  popUpTab_ = new QMenu(this);
  popUpTab_->setObjectName(QStringLiteral("PopUpTab"));
  popUpTab_->addAction(activateVer_);
  popUpTab_->addAction(newVersion_);
  popUpTab_->addAction(removeVersion_);

  tabVersion_ = new VersionTabBar(this);
  tabVersion_->setObjectName(QStringLiteral("tabVersion"));
  tabVersion_->setToolTip(QStringLiteral("Versiot"));
  tabVersion_->setShape(QTabBar::RoundedSouth);
  tabVersion_->setExpanding(false);
  tabVersion_->setDrawBase(false);
  tabVersion_->setContextMenuPolicy(Qt::CustomContextMenu);

  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  page->addWidget(toolBar1_);
  page->addWidget(editor_, 1);
  page->addWidget(pnlHtmlEdit_, 1);
  page->addWidget(tabVersion_);
}

void ContentTab::ConnectControls()
{
  EditState& edits = site_.Edits();
  editor_->SetLoadingQuery([&edits] { return edits.Loading(); });
  connect(editor_, &SourceEditorPanel::userEdited, this,
          [this] { site_.Edits().NotifyChange(true); });

  connect(saveContent_, &QAction::triggered, this, [this] { SaveContentExecute(); });
  connect(cancelContent_, &QAction::triggered, this, [this] { CancelContentExecute(); });
  connect(refresh_, &QAction::triggered, this, &ContentTab::RefreshRequested);
  connect(activateVer_, &QAction::triggered, this, [this] { ActivateVerExecute(); });
  connect(newVersion_, &QAction::triggered, this, [this] { NewVersionExecute(); });
  connect(removeVersion_, &QAction::triggered, this, [this] { RemoveVersionExecute(); });
  connect(wysiwyg_, &QAction::triggered, this, [this] { WysiwygExecute(); });

  tabVersion_->MayChange = [this] { return MayChangeVersion(); };
  connect(tabVersion_, &QTabBar::currentChanged, this, [this] {
    if (!building_) VersionChanged();
  });
  connect(tabVersion_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popUpTab_->popup(tabVersion_->mapToGlobal(at)); });
}

QTabBar* ContentTab::VersionTabs() const
{
  return tabVersion_;
}

void ContentTab::Clear()
{
  LoadingScope loading(site_.Edits());
  editor_->SetText({});
  // A document that is not up (a frame about to be replaced) is not started just to be emptied.
  if (html_ && html_->Ready()) PutVisual({}, Charset::Iso8859_15, false);
  editor_->TagList()->clear();
  lastContent_.clear();
  shown_ = Binding{};
  BuildVersionTabs(NoVersion, 1, 0);
}

void ContentTab::ShowForSelectedNode()
{
  TNode* node = site_.SelectedNode();
  if (!node) return;
  WaitCursor wait;
  // Colouring once after the load, not once per step.
  const bool syntax = editor_->SyntaxOn();
  editor_->SetSyntaxOn(false);
  GetSetContent(node->Id, SelectedVersion(), true);
  FillTags(node->Id);
  editor_->SetSyntaxOn(syntax);
  if (syntax) editor_->SyntaxHigLigth();
  EditState& edits = site_.Edits();
  edits.PendingSave = [this] { return SaveContentExecute(); };
  edits.PendingCancel = [this] { return CancelContentExecute(); };
  if (VisualInUse())
    html_->View()->setFocus();
  else
    editor_->Editor()->setFocus();
}

bool ContentTab::GetSetContent(int node, int version, bool fetch)
{
  if (!fetch) {
    if (!shown_.Set || shown_.Node != node || shown_.Version != version) return false;
    return Write();
  }
  const Session& session = site_.CurrentSession();
  Binding target;
  target.Set = true;
  target.Node = node;
  const TNode* selected = site_.SelectedNode();
  target.IsNew = selected != nullptr && selected->Id == node && selected->IsNew;
  target.Language = session.CurrentLanguage;
  target.TextCharset = session.LanguageCharset;
  target.Version = version;
  return Fetch(target);
}

bool ContentTab::Fetch(Binding target)
{
  const bool visual = VisualInUse();
  bool shown = true;
  {
    LoadingScope loading(site_.Edits());
    site_.SetStatusText({});
    // The view is emptied first; one that cannot take even that is not given the page.
    if (visual) shown = PutVisual({}, target.TextCharset, false);
    editor_->SetText({});
    std::string text;
    target.Known = site_.Engine().GetContent(target.Node, target.Version, text, target.Language);
    target.Shown = true;
    shown_ = target;
    if (target.Known) {
      lastContent_ = std::move(text);
      if (visual)
        shown = shown && PutVisual(lastContent_, target.TextCharset, true);
      else
        editor_->SetServerText(lastContent_, target.TextCharset);
      site_.SetStatusText(QStringLiteral("Sisältö haettu"));
    } else {
      // Nothing of this version is known: an editor left empty must not be written over it.
      lastContent_.clear();
      site_.SetStatusText(QStringLiteral("Sisältöä ei vielä ole"));
    }
    editor_->SyntaxHigLigth();
  }
  if (!shown) {
    // The visual view did not take the text (the user has been told): what it holds is not the
    // page, and nothing of it is written there until the page is fetched again.
    shown_.Shown = false;
    return false;
  }
  if (visual && target.Known) site_.Edits().NotifyChange(false);
  return target.Known;
}

std::optional<std::string> ContentTab::ViewText(Charset charset, bool visual)
{
  if (!visual) return editor_->ServerText(charset);
  const auto body = html_->GetBodyHTML();
  if (!body) return std::nullopt;
  // Unedited, the page goes back as the bytes it came from.
  if (*body == visualGiven_) return visualBytes_;
  return ToServerHtml(*body, charset);
}

bool ContentTab::PutVisual(const std::string& bytes, Charset charset, bool fresh)
{
  const QString text = FromServer(bytes, charset);
  visualGiven_.clear();
  visualBytes_.clear();
  if (fresh && !html_->ResetDocument()) return false;
  if (!html_->SetBodyHTML(text)) return false;
  visualGiven_ = text;
  visualBytes_ = bytes;
  return true;
}

bool ContentTab::Write()
{
  if (!shown_.Set) return true;
  EditState& edits = site_.Edits();
  if (!shown_.Shown) {
    if (!edits.Modified()) return true;
    ShowMessage(QStringLiteral("Sisällön päivitys ei onnistunut.\r\nSivua ei saatu "
                               "asettelunäkymään; hae se uudelleen peruuttamalla muutokset."));
    return false;
  }
  // A visual view that cannot be read fails the save (the user has been told): the edits stay.
  const auto viewText = ViewText(shown_.TextCharset, VisualInUse());
  if (!viewText) return false;
  const std::string& text = *viewText;
  if (shown_.Known ? text == lastContent_ : !edits.Modified()) return true;
  if (shown_.IsNew) {
    ShowMessage(QStringLiteral("Sisällön päivitys ei onnistunut.\r\nKohtaa ei ole vielä "
                               "tallennettu: tallenna ensin julkaisutiedot."));
    return false;
  }
  LoadingScope loading(edits);
  site_.SetStatusText({});
  TSiteManager& engine = site_.Engine();
  std::string sent = ContentLogic::ForSending(text);
  if (!engine.UpdateContent(shown_.Node, shown_.Version, sent, shown_.Language)) {
    ShowMessage(QStringLiteral("Sisällön päivitys ei onnistunut.\r\n") +
                FromServer(engine.LastError(), shown_.TextCharset));
    return false;
  }
  lastContent_ = std::move(sent);
  shown_.Known = true;
  site_.SetStatusText(QStringLiteral("Sisältö päivitetty."));
  // The text did not change, so its colours need no new pass.
  return true;
}

TNode* ContentTab::BoundNode()
{
  return shown_.Set ? site_.FindNode(shown_.Node, shown_.IsNew) : nullptr;
}

void ContentTab::BuildVersionTabs(int active, int first, int last)
{
  building_ = true;
  while (tabVersion_->count() > 0)
    tabVersion_->removeTab(tabVersion_->count() - 1);
  for (int version = first; version <= last; ++version) {
    const int index =
        tabVersion_->addTab(QString::fromStdString(ContentLogic::TabCaption(version, active)));
    tabVersion_->setTabData(index, version);
  }
  if (active >= first && active <= last) {
    tabVersion_->setCurrentIndex(active - first);
  } else if (tabVersion_->count() > 0) {
    // A tab bar always has a current tab; a hidden one stands for "none selected".
    const int none = tabVersion_->addTab(QString());
    tabVersion_->setTabData(none, NoVersion);
    tabVersion_->setTabVisible(none, false);
    tabVersion_->setCurrentIndex(none);
  }
  building_ = false;
  // A tab bar on a hidden page does not tell the layout that its height changed; without this
  // the bar keeps the zero height it had without tabs once the page is shown.
  tabVersion_->updateGeometry();
  EnablePopup();
}

int ContentTab::SelectedVersion() const
{
  const int index = tabVersion_->currentIndex();
  if (index < 0) return NoVersion;
  return tabVersion_->tabData(index).toInt();
}

void ContentTab::SelectTab(int index)
{
  building_ = true;
  tabVersion_->setCurrentIndex(index);
  building_ = false;
}

void ContentTab::ClearForNewNode()
{
  LoadingScope loading(site_.Edits());
  editor_->SetText({});
  if (VisualInUse()) PutVisual({}, site_.CurrentSession().LanguageCharset, false);
}

bool ContentTab::MayChangeVersion()
{
  if (!site_.SelectedNode()) return false;
  return site_.Edits().MayLeave();
}

void ContentTab::VersionChanged()
{
  TNode* node = site_.SelectedNode();
  if (!node) return;
  WaitCursor wait;
  GetSetContent(node->Id, SelectedVersion(), true);
  EnablePopup();
}

void ContentTab::EnablePopup()
{
  const Session& session = site_.CurrentSession();
  const bool granted = session.IsAdmin || session.GrantContent;
  activateVer_->setEnabled(granted);
  newVersion_->setEnabled(granted);
  removeVersion_->setEnabled(granted);
}

void ContentTab::FillTags(int node)
{
  QComboBox* tags = editor_->TagList();
  tags->clear();
  std::unique_ptr<TSiteResultSet> result;
  // A failed query leaves the list as far as it was filled.
  if (!site_.Engine().Select(ContentLogic::TagsSql(node), result)) return;
  const Charset charset = site_.CurrentSession().LanguageCharset;
  while (result->Next())
    tags->addItem(FromServer(result->FieldValue("nm_tag"), charset));
}

bool ContentTab::Store(TNode& node)
{
  try {
    return StoreNode(site_, node) != -1;
  } catch (const NodeStoreError& error) {
    ShowMessage(error.Message());
    return false;
  }
}

void ContentTab::ShowMessage(const QString& message)
{
  site_.UserPrompts().Message(site_.DialogParent(), message);
}

bool ContentTab::SaveContentExecute()
{
  WaitCursor wait;
  TNode* node = BoundNode();
  if (!shown_.Set) return true;
  if (!node) {
    ShowMessage(QStringLiteral("Sisällön päivitys ei onnistunut.\r\nKohta ei ole enää "
                               "rakenteessa. Uudista näkymä."));
    return false;
  }
  // Only the selected item says where its record should sit.
  if (node == site_.SelectedNode() && !site_.CheckNodeRecord(node)) return false;
  const int index = tabVersion_->currentIndex();
  const int version = shown_.Version;
  if (node->LastVersion < version) {
    const int previous = node->LastVersion;
    node->LastVersion = version;
    if (!Store(*node)) {
      if (TNode* record = BoundNode()) record->LastVersion = previous;
      return false;
    }
  }
  const bool written = Write();
  SelectTab(index);
  // A failed write was reported; the edits stay marked so they are not dropped unasked.
  if (written) site_.Edits().NotifyChange(false);
  return written;
}

bool ContentTab::CancelContentExecute()
{
  WaitCursor wait;
  // The user drops the edits: a fetch that fails leaves the version shown as without content.
  if (shown_.Set) Fetch(shown_);
  site_.Edits().NotifyChange(false);
  return true;
}

void ContentTab::NewVersionExecute()
{
  if (!site_.SelectedNode() || !site_.Edits().MayLeave()) return;
  TNode* node = site_.SelectedNode();
  if (!node) return;
  const int id = node->Id;
  const bool isNew = node->IsNew;

  for (int index = 0; index < tabVersion_->count(); ++index) {
    if (tabVersion_->tabData(index).toInt() > node->LastVersion) {
      SelectTab(index);
      // Nothing is stored for that version yet: the text on show becomes its content.
      shown_.Version = tabVersion_->tabData(index).toInt();
      shown_.Known = true;
      lastContent_.clear();
      return;
    }
  }

  const int version = node->LastVersion + 1;
  node->LastVersion = version;
  if (!Store(*node)) {
    if (TNode* record = site_.FindNode(id, isNew)) record->LastVersion = version - 1;
    return;
  }
  building_ = true;
  int index = tabVersion_->count();
  if (index > 0 && tabVersion_->tabData(index - 1).toInt() == NoVersion) --index;
  tabVersion_->insertTab(index, QString::number(version));
  tabVersion_->setTabData(index, version);
  building_ = false;

  // Nothing is stored for the new version yet, so the text on show becomes its content.
  shown_.Version = version;
  shown_.Known = true;
  lastContent_.clear();
  Write();
  EnablePopup();
  SelectTab(index);
  site_.Edits().NotifyChange(true);
}

void ContentTab::ActivateVerExecute()
{
  TNode* node = site_.SelectedNode();
  const int version = SelectedVersion();
  if (!node || version == NoVersion) return;
  const int id = node->Id;
  const bool isNew = node->IsNew;
  const int previous = node->Version;
  node->Version = version;
  const bool stored = Store(*node);
  // No record pointer is trusted across a store.
  node = site_.FindNode(id, isNew);
  if (!node) return;
  if (!stored) {
    node->Version = previous;
    return;
  }
  BuildVersionTabs(node->Version, node->FirstVersion, node->LastVersion);
}

void ContentTab::RemoveVersionExecute()
{
  TNode* node = site_.SelectedNode();
  if (!node) return;
  const int version = SelectedVersion();
  if (const auto refusal = ContentLogic::RemovalRefusal(version, node->Version, node->FirstVersion,
                                                        node->LastVersion)) {
    ShowMessage(QString::fromStdString(*refusal));
    return;
  }
  // Only OK removes: closing the question is no consent.
  if (site_.UserPrompts().Question(site_.DialogParent(),
                                   QString::fromStdString(ContentLogic::RemovalQuestion(version)),
                                   Prompts::Ok | Prompts::No) != Prompts::AnswerYes)
    return;

  EditState& edits = site_.Edits();
  LoadingScope loading(edits);
  const Session& session = site_.CurrentSession();
  TSiteManager& engine = site_.Engine();
  int count = 0;
  if (!engine.ExecuteUpdate(ContentLogic::RemovalSql(node->Id, session.CurrentLanguage, version),
                            count)) {
    ShowMessage(QStringLiteral("Virhe: ") +
                FromServer(engine.LastError(), session.LanguageCharset));
    return;
  }
  site_.SetStatusText(QStringLiteral("Sisältö poistettu"));

  building_ = true;
  tabVersion_->removeTab(tabVersion_->currentIndex());
  building_ = false;
  const auto bounds =
      ContentLogic::BoundsAfterRemoval(version, node->FirstVersion, node->LastVersion);
  node->FirstVersion = bounds.First;
  node->LastVersion = bounds.Last;

  SelectTab(node->Version - node->FirstVersion);
  GetSetContent(node->Id, SelectedVersion(), true);
  Store(*node);
  EnablePopup();
}

void ContentTab::AddTagExecute()
{
  if (!VisualInUse()) {
    if (editor_->TagList()->currentIndex() >= 0) editor_->AddTag();
    return;
  }
  if (htmlTags_ && htmlTags_->currentIndex() >= 0 && !htmlTags_->currentText().isEmpty())
    html_->InsertHTML(htmlTags_->currentText());
}

bool ContentTab::VisualChosen() const
{
  return visualAvailable_ && wysiwyg_->isChecked();
}

bool ContentTab::VisualInUse()
{
  return VisualChosen() && EnsureVisualEditor() != nullptr;
}

void ContentTab::CreateVisualEditor()
{
  const Session& session = site_.CurrentSession();
  // The frame of the site being left goes (its tag list with it), whatever the new one uses.
  htmlTags_ = nullptr;
  delete html_;
  html_ = nullptr;
  visualGiven_.clear();
  visualBytes_.clear();
  visualAvailable_ = session.Wysiwyg;
  visualBase_ = session.BaseUrl;
  visualSheets_.clear();
  wysiwyg_->setEnabled(visualAvailable_);
  SetWysiwygDown(visualAvailable_);
  ShowView();
}

THTMLEdit* ContentTab::HtmlEdit()
{
  return EnsureVisualEditor();
}

THTMLEdit* ContentTab::EnsureVisualEditor()
{
  if (html_ || !visualAvailable_) return html_;
  html_ = new THTMLEdit(site_.UserPrompts(), pnlHtmlEdit_);
  html_->setObjectName(QStringLiteral("htmlEdit"));
  html_->ToolPanel()->hide();
  html_->DebugPanel()->hide();
  html_->SetTableDialogs(addTable_, editCell_);
  pnlHtmlEdit_->layout()->addWidget(html_);
  // The node's tags for the visual view, at the end of its own bar: the source view's list (the
  // same entries) is on the source view's bar, which the visual view hides.
  QToolBar* bar = html_->ToolBar();
  bar->addSeparator();
  htmlTags_ = new QComboBox(bar);
  htmlTags_->setObjectName(QStringLiteral("cbTagsHtml"));
  htmlTags_->setToolTip(QStringLiteral("Valitse tunniste"));
  htmlTags_->setPlaceholderText(QStringLiteral("Valitse tunniste"));
  htmlTags_->setModel(editor_->TagList()->model());
  htmlTags_->setMinimumContentsLength(12);
  htmlTags_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  bar->addWidget(htmlTags_);
  QAction* addTag = AddAction(bar, "AddTagHtml", QStringLiteral("Lisää tunniste"), {},
                              "tbAddTagHtml", ThemeIcon("list-add"));
  if (addTag->icon().isNull()) addTag->setIcon(LetterIcon(QStringLiteral("+"), true, false, false));
  connect(addTag, &QAction::triggered, this, [this] { AddTagExecute(); });
  connect(html_, &THTMLEdit::OnDisplayChanged, this, [this] { site_.Edits().NotifyChange(true); });
  if (html_->ClearDocument() && html_->SetBaseURL(QString::fromStdString(visualBase_))) {
    for (const std::string& address : visualSheets_)
      html_->AddStyleSheet(QString::fromStdString(address));
    return html_;
  }
  // An editor that cannot start has been told of; the source view serves this site.
  htmlTags_ = nullptr;
  delete html_;
  html_ = nullptr;
  visualAvailable_ = false;
  wysiwyg_->setEnabled(false);
  SetWysiwygDown(false);
  ShowView();
  return nullptr;
}

void ContentTab::AttachStyleSheets(const std::vector<std::string>& addresses)
{
  visualSheets_ = addresses;
  if (!html_) return;
  for (const std::string& address : addresses)
    html_->AddStyleSheet(QString::fromStdString(address));
}

void ContentTab::SetWysiwygDown(bool down)
{
  const QSignalBlocker quiet(wysiwyg_);
  wysiwyg_->setChecked(down);
}

void ContentTab::ShowView()
{
  const bool visual = VisualChosen();
  editor_->setVisible(!visual);
  pnlHtmlEdit_->setVisible(visual);
  wysiwyg_->setToolTip(visual ? QStringLiteral("Näytä HTML-koodi")
                              : QStringLiteral("Näytä asettelu"));
}

void ContentTab::WysiwygExecute()
{
  if (!visualAvailable_) {
    SetWysiwygDown(false);
    return;
  }
  const bool toVisual = wysiwyg_->isChecked();
  if (toVisual ? !EnsureVisualEditor() : !html_) {
    // No editor to take the text, or none that ever held one: the source view stays as it is.
    ShowView();
    return;
  }
  EditState& edits = site_.Edits();
  const Charset charset = shown_.Set ? shown_.TextCharset : site_.CurrentSession().LanguageCharset;
  if (toVisual) {
    WaitCursor wait;
    bool put = false;
    {
      LoadingScope loading(edits);
      put = PutVisual(editor_->ServerText(charset), charset, true);
    }
    // Data the user did not change need no question.
    if (!put || (edits.Modified() && edits.ConfirmPendingChanges() == Prompts::AnswerCancel)) {
      SetWysiwygDown(false);
      return;
    }
  } else {
    // The button is up already; the text still comes from the visual view.
    const auto text = ViewText(charset, true);
    if (!text) {
      SetWysiwygDown(true);
      return;
    }
    {
      LoadingScope loading(edits);
      editor_->SetServerText(*text, charset);
    }
    if (edits.Modified() && edits.ConfirmPendingChanges() == Prompts::AnswerCancel) {
      SetWysiwygDown(true);
      return;
    }
    editor_->SyntaxHigLigth();
  }
  ShowView();
  if (VisualInUse())
    html_->View()->setFocus();
  else
    editor_->Editor()->setFocus();
}

void ContentTab::ModifiedChanged(bool on)
{
  saveContent_->setEnabled(on);
  cancelContent_->setEnabled(on);
}

} // namespace orvex
