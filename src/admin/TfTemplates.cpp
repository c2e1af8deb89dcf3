/*
 * A non-modal window that edits the current language's template files on the server. The left
 * lists pick a folder and a file. Each opened file gets a tab, and one shared editor with its
 * class list (splCss_) is moved into the page of whichever tab is shown. Each tab page carries the
 * index of its record in records_; shown_ is the record in the editor, -1 for none. StoreShowing
 * writes the editor's text, caret and classes back into that record before another record is
 * shown. Downloads and saves pass through one scratch file in the program's temp folder. Text is
 * converted with the session's language charset.
 */
#include "admin/TfTemplates.h"

#include "admin/TemplateFolders.h"
#include "admin/TemplateNames.h"
#include "admin/TemplateTextTools.h"
#include "admin/UploadClashes.h"
#include "app/Prompts.h"
#include "app/ServerText.h"
#include "app/WaitCursor.h"
#include "editors/FindDialog.h"
#include "editors/SourceTextEdit.h"
#include "editors/TCSSUtils.h"
#include "editors/TextSearch.h"
#include "platform/Folders.h"
#include "protocol/TSiteManager.h"
#include "protocol/ValueHelpers.h"
#include "site/Session.h"
#include "site/SiteWorkspace.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <fstream>
#include <iterator>

namespace orvex {

namespace {

// Name of the dynamic property on each tab page that holds the index of that page's record.
const char* kRecordProperty = "TemplateRecord";

// Tries the desktop theme's icon of that name first, then the style's standard pixmap when
// fallback is not negative, and otherwise returns an empty icon.
QIcon ToolIcon(const char* themeName, int fallback)
{
  if (QIcon::hasThemeIcon(QLatin1String(themeName)))
    return QIcon::fromTheme(QLatin1String(themeName));
  if (fallback >= 0)
    return QApplication::style()->standardIcon(static_cast<QStyle::StandardPixmap>(fallback));
  return {};
}

// The colour command's picture: a small palette of swatches.
QIcon PaletteIcon()
{
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  const QColor colours[] = {QColor(200, 0, 0), QColor(0, 150, 0), QColor(0, 0, 210),
                            QColor(230, 190, 0)};
  // Four 7-pixel squares in a two-by-two grid with one-pixel gaps: i % 2 picks the column and i /
  // 2 the row, so swatch 3 sits at (8, 8).
  for (int i = 0; i < 4; ++i)
    painter.fillRect((i % 2) * 8, (i / 2) * 8, 7, 7, colours[i]);
  return QIcon(pixmap);
}

// Keeps the dot and cuts at the last one: "a.min.css" gives ".css"; a name without a dot gives an
// empty string.
QString Extension(const QString& fileName)
{
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : fileName.mid(dot);
}

// Reads the whole file as raw bytes. On failure only error is set, and bytes keeps what it held.
bool ReadLocalFile(const QString& path, std::string& bytes, QString& error)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = file.errorString();
    return false;
  }
  bytes = file.readAll().toStdString();
  return true;
}

bool WriteLocalFile(const QString& path, const std::string& bytes, QString& error)
{
  QFile file(path);
  // A short write counts as failure just as a failed open does, so a partly written file is
  // reported.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
          static_cast<qint64>(bytes.size())) {
    error = file.errorString();
    return false;
  }
  return true;
}

// Bytes in the local file system's encoding, as the engine's upload call takes a std::string path.
std::string LocalPath(const QString& path)
{
  return QFile::encodeName(path).toStdString();
}

} // namespace

TfTemplates::TfTemplates(SiteWorkspace& workspace, QWidget* parent)
    : QDialog(parent),
      workspace_(workspace),
      engine_(workspace.Engine()),
      prompts_(workspace.UserPrompts()),
      session_(workspace.CurrentSession())
{
  setObjectName(QStringLiteral("fTemplates"));
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::WindowMinMaxButtonsHint);
  setModal(false);
  resize(900, 620);
  BuildControls();

  // Opening: the caption, an empty disabled editor in the content editor's font, no class list,
  // and the folder list.
  UpdateCaption({});
  // setPointSize needs a positive size, so a stored size of zero or less becomes 1. The typewriter
  // hint asks for a fixed-pitch fallback when the named font is missing.
  QFont font(QString::fromStdString(session_.ContentFont));
  font.setPointSize(std::max(session_.ContentFontSize, 1));
  font.setStyleHint(QFont::TypeWriter);
  meTemplate_->setFont(font);
  // Runs before the folders load, so the editor is empty and disabled even when listing the
  // folders fails.
  ShowNoTab();
  LoadFolders();
}

TfTemplates::~TfTemplates()
{
  // The controls go without telling the window anything.
  pcTemplates_->blockSignals(true);
  // Without the blocks, deleting the tab pages and the editor could run OnTabChanged or the
  // textChanged handler on a window that is already being destroyed.
  meTemplate_->blockSignals(true);
}

// Adds an icon-only toolbar action. name names the action, and buttonName, when given, names the
// toolbar button made for it; the hint serves as both tooltip and status tip.
QAction* TfTemplates::AddTool(const char* name, const QString& caption, const QString& hint,
                              const char* buttonName, const char* themeIcon, int fallbackIcon)
{
  QAction* action = toolBar_->addAction(ToolIcon(themeIcon, fallbackIcon), caption);
  action->setObjectName(QLatin1String(name));
  action->setToolTip(hint);
  action->setStatusTip(hint);
  if (buttonName) toolBar_->widgetForAction(action)->setObjectName(QLatin1String(buttonName));
  return action;
}

void TfTemplates::BuildControls()
{
  toolBar_ = new QToolBar(this);
  toolBar_->setObjectName(QStringLiteral("ToolBar1"));
  toolBar_->setIconSize(QSize(16, 16));
  toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);

  saveTmpl_ = AddTool("SaveTmpl", QStringLiteral("Tallenna"), QStringLiteral("Tallenna"),
                      "tbSaveTmpl", "document-save", QStyle::SP_DialogSaveButton);
  saveTmpl_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  cancelTmp_ = AddTool("tbCancelTmp", QStringLiteral("Peruuta tai poista"),
                       QStringLiteral("Peruuta tai poista"), "tbCancelTmp", "edit-delete",
                       QStyle::SP_TrashIcon);
  QAction* newTmpl =
      AddTool("tbNewTmpl", QStringLiteral("Lisää uusi"), QStringLiteral("Lisää uusi"), "tbNewTmpl",
              "document-new", QStyle::SP_FileIcon);
  closeTemplate_ = AddTool("tbCloseTemplate", QStringLiteral("Sulje mallipohja"),
                           QStringLiteral("Sulje mallipohja"), "tbCloseTemplate", "document-close",
                           QStyle::SP_DialogCloseButton);
  toolBar_->addSeparator();
  refreshView_ = AddTool("RefreshView", QStringLiteral("Uudista mallipohja"),
                         QStringLiteral("Uudista mallipohja"), "tbRefreshView", "view-refresh",
                         QStyle::SP_BrowserReload);
  QAction* refreshDirs =
      AddTool("RefreshDirs", QStringLiteral("Uudista kansiot"), QStringLiteral("Uudista kansiot"),
              "tbRefreshDirs", "folder-sync", QStyle::SP_FileDialogContentsView);
  toolBar_->addSeparator();
  toDisk_ = AddTool("tbToDisk", QStringLiteral("Lataa levyltä"), QStringLiteral("Lataa levyltä"),
                    "tbToDisk", "document-open", QStyle::SP_DialogOpenButton);
  fromDisks_ =
      AddTool("tbFromDisks", QStringLiteral("Tallenna levylle"), QStringLiteral("Tallenna levylle"),
              "tbFromDisks", "document-save-as", QStyle::SP_DriveHDIcon);
  QAction* upload = AddTool("tbUploadTempaltes", QStringLiteral("Vie mallipohjia palvelimelle"),
                            QStringLiteral("Vie mallipohjia palvelimelle"), "tbUploadTempaltes",
                            "document-send", QStyle::SP_ArrowUp);
  toolBar_->addSeparator();
  copy_ = AddTool("tbCopyToClip", QStringLiteral("Kopioi"), QStringLiteral("Kopioi"),
                  "tbCopyToClip", "edit-copy", -1);
  cut_ = AddTool("tbCutToClip", QStringLiteral("Leikkaa"), QStringLiteral("Leikkaa"), "tbCutToClip",
                 "edit-cut", -1);
  paste_ = AddTool("tbPasteFromClip", QStringLiteral("Liitä"), QStringLiteral("Liitä"),
                   "tbPasteFromClip", "edit-paste", -1);
  toolBar_->addSeparator();
  find_ =
      AddTool("Find", QStringLiteral("Etsi"), QStringLiteral("Etsi"), "tbFind", "edit-find", -1);
  find_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  replace_ = AddTool("Replace", QStringLiteral("Korvaa"), QStringLiteral("Korvaa"), "tbReplace",
                     "edit-find-replace", -1);
  replace_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  toolBar_->addSeparator();
  QAction* newFolder =
      AddTool("NewFolder", QStringLiteral("Uusi kansio"), QStringLiteral("Uusi kansio"),
              "tbNewFolder", "folder-new", QStyle::SP_FileDialogNewFolder);
  QAction* removeFolder =
      AddTool("RemoveFolder", QStringLiteral("Poista kansio"), QStringLiteral("Poista kansio"),
              "tbRemoveFolder", "folder-close", -1);
  toolBar_->addSeparator();
  parseCss_ = AddTool("ParseCSS", QStringLiteral("CSS"), QStringLiteral("CSS-ikkuna"), "tbParseCSS",
                      "", -1);
  showColor_ = AddTool("ShowColor", QStringLiteral("Näytä varipaletti"),
                       QStringLiteral("Näytä varipaletti"), "tbShowColor", "", -1);
  // This action is given no theme icon or fallback, only the painted palette.
  showColor_->setIcon(PaletteIcon());
  toolBar_->addSeparator();
  cbWordWrap_ = new QCheckBox(QStringLiteral("Rivitys"), toolBar_);
  cbWordWrap_->setObjectName(QStringLiteral("cbWordWrap"));
  cbWordWrap_->setToolTip(QStringLiteral("Tekstin rivittäminen koodi-ikkunassa"));
  toolBar_->addWidget(cbWordWrap_);
  cbOpenToNew_ = new QCheckBox(QStringLiteral("Avaa uuteen"), toolBar_);
  cbOpenToNew_->setObjectName(QStringLiteral("cbOpenToNew"));
  cbOpenToNew_->setToolTip(QStringLiteral("Avaa mallipohja uudelle välilehdelle"));
  toolBar_->addWidget(cbOpenToNew_);

  // F3 repeats the find dialog's search.
  auto* findAgain = new QAction(this);
  findAgain->setObjectName(QStringLiteral("FindAgain"));
  findAgain->setShortcut(QKeySequence(Qt::Key_F3));
  // Added to the window rather than the toolbar, so F3 works anywhere in the window without a
  // button.
  addAction(findAgain);

  // Folders and templates on the left, the tabs on the right.
  auto* left = new QWidget(this);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  auto* lblDirs = new QLabel(QStringLiteral("Kansiot"), left);
  lblDirs->setObjectName(QStringLiteral("lblDirs"));
  lbDirs_ = new QListWidget(left);
  lbDirs_->setObjectName(QStringLiteral("lbDirs"));
  // Sorted lists, so the order of the server's listing does not matter for display.
  lbDirs_->setSortingEnabled(true);
  lbTemplates_ = new QListWidget(left);
  lbTemplates_->setObjectName(QStringLiteral("lbTemplates"));
  lbTemplates_->setSortingEnabled(true);
  auto* lists = new QSplitter(Qt::Vertical, left);
  lists->setObjectName(QStringLiteral("splLists"));
  lists->addWidget(lbDirs_);
  lists->addWidget(lbTemplates_);
  lists->setChildrenCollapsible(false);
  leftLayout->addWidget(lblDirs);
  leftLayout->addWidget(lists, 1);

  pcTemplates_ = new QTabWidget(this);
  pcTemplates_->setObjectName(QStringLiteral("pcTemplates"));
  pcTemplates_->setDocumentMode(true);

  splCss_ = new QSplitter(Qt::Horizontal, this);
  splCss_->setObjectName(QStringLiteral("splCss"));
  meTemplate_ = new QPlainTextEdit(splCss_);
  meTemplate_->setObjectName(QStringLiteral("meTemplate"));
  meTemplate_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Tab types a tab character into the template. Ctrl+Tab is caught by the event filter below to
  // reach the class list.
  meTemplate_->setTabChangesFocus(false);
  lbCss_ = new QListWidget(splCss_);
  lbCss_->setObjectName(QStringLiteral("lbCss"));
  lbCss_->setSortingEnabled(true);
  splCss_->addWidget(meTemplate_);
  splCss_->addWidget(lbCss_);
  splCss_->setStretchFactor(0, 1);
  splCss_->setStretchFactor(1, 0);
  splCss_->setSizes({600, 180});
  // Hidden and owned by the window until ShowRecord moves it into a tab's page.
  splCss_->hide();
  meTemplate_->installEventFilter(this);
  lbCss_->installEventFilter(this);

  auto* main = new QSplitter(Qt::Horizontal, this);
  main->setObjectName(QStringLiteral("splMain"));
  main->addWidget(left);
  main->addWidget(pcTemplates_);
  main->setStretchFactor(0, 0);
  main->setStretchFactor(1, 1);
  main->setSizes({200, 700});
  main->setChildrenCollapsible(false);

  auto* okBtn = new QPushButton(QStringLiteral("Sulje"), this);
  okBtn->setObjectName(QStringLiteral("OKBtn"));
  okBtn->setAutoDefault(false);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(okBtn);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 0, 4, 4);
  layout->addWidget(toolBar_);
  layout->addWidget(main, 1);
  layout->addLayout(bottom);

  connect(saveTmpl_, &QAction::triggered, this, [this] { SaveTmplExecute(); });
  connect(cancelTmp_, &QAction::triggered, this, &TfTemplates::tbCancelTmpClick);
  connect(newTmpl, &QAction::triggered, this, &TfTemplates::tbNewTmplClick);
  connect(closeTemplate_, &QAction::triggered, this, &TfTemplates::tbCloseTemplateClick);
  connect(refreshView_, &QAction::triggered, this, &TfTemplates::RefreshViewExecute);
  connect(refreshDirs, &QAction::triggered, this, &TfTemplates::RefreshDirsExecute);
  connect(toDisk_, &QAction::triggered, this, &TfTemplates::tbToDiskClick);
  connect(fromDisks_, &QAction::triggered, this, &TfTemplates::tbFromDisksClick);
  connect(upload, &QAction::triggered, this, &TfTemplates::tbUploadTempaltesClick);
  connect(copy_, &QAction::triggered, meTemplate_, &QPlainTextEdit::copy);
  connect(cut_, &QAction::triggered, meTemplate_, &QPlainTextEdit::cut);
  connect(paste_, &QAction::triggered, meTemplate_, &QPlainTextEdit::paste);
  connect(find_, &QAction::triggered, this, &TfTemplates::FindExecute);
  connect(replace_, &QAction::triggered, this, &TfTemplates::ReplaceExecute);
  connect(findAgain, &QAction::triggered, this, &TfTemplates::FindAgain);
  connect(newFolder, &QAction::triggered, this, &TfTemplates::NewFolderExecute);
  connect(removeFolder, &QAction::triggered, this, &TfTemplates::RemoveFolderExecute);
  connect(parseCss_, &QAction::triggered, this, &TfTemplates::ParseCSSExecute);
  connect(showColor_, &QAction::triggered, this, &TfTemplates::ShowColorExecute);
  connect(cbWordWrap_, &QCheckBox::clicked, this, &TfTemplates::cbWordWrapClick);
  connect(okBtn, &QPushButton::clicked, this, &QDialog::close);
  // Both a click and activation (Enter or double-click) open the current entry.
  connect(lbDirs_, &QListWidget::itemClicked, this, &TfTemplates::lbDirsClick);
  connect(lbDirs_, &QListWidget::itemActivated, this, &TfTemplates::lbDirsClick);
  connect(lbTemplates_, &QListWidget::itemClicked, this, &TfTemplates::lbTemplatesClick);
  connect(lbTemplates_, &QListWidget::itemActivated, this, &TfTemplates::lbTemplatesClick);
  connect(lbCss_, &QListWidget::itemClicked, this, &TfTemplates::lbCssClick);
  connect(pcTemplates_, &QTabWidget::currentChanged, this, &TfTemplates::OnTabChanged);
  connect(meTemplate_, &QPlainTextEdit::textChanged, this, [this] {
    // Only the first edit of an unmodified record marks it. suppress_ hides SetEditorText's own
    // changes, and later edits skip the caption and button updates.
    if (!suppress_ && shown_ >= 0 && !records_.At(shown_).Modified) MarkModified();
  });
}

// --- Called from outside -------------------------------------------------------------------------

bool TfTemplates::HasUnsavedTemplates()
{
  // The editor is stored first so the shown record's text is current. Then every tab whose record
  // is unmodified is closed, walking backwards so closing a tab does not shift indexes still to
  // visit. The first remaining tab is shown, and true means at least one modified tab is left.
  StoreShowing();
  for (int tab = pcTemplates_->count() - 1; tab >= 0; --tab) {
    const int record = RecordOfTab(tab);
    if (!records_.At(record).Modified) CloseTab(record);
  }
  if (pcTemplates_->count() == 0) return false;
  ShowTab(RecordOfTab(0));
  return true;
}

void TfTemplates::ShowModally()
{
  // A window already shown without modality takes it only when shown again.
  hide();
  // RunModal, when set, runs the window modally instead of exec().
  if (RunModal)
    RunModal(*this);
  else
    exec();
}

const TemplateTab* TfTemplates::ShownTab() const
{
  return shown_ < 0 ? nullptr : &records_.At(shown_);
}

// --- Folders and lists ---------------------------------------------------------------------------

QString TfTemplates::Language() const
{
  return FromServer(session_.CurrentLanguage);
}

void TfTemplates::ShowServerError(const QString& prefix)
{
  // The engine's last error is appended to the prefix and shown to the user.
  prompts_.Message(this, prefix + FromServer(engine_.LastError()));
}

bool TfTemplates::LoadFolders()
{
  lbDirs_->clear();
  // The site root "/" and the language's own folder "." are always listed, besides whatever the
  // server's listing adds.
  lbDirs_->addItem(QStringLiteral("/"));
  lbDirs_->addItem(QStringLiteral("."));
  std::vector<std::string> listing;
  bool ok = false;
  {
    WaitCursor wait;
    // Lists the language's template folder. Its lines are decoded with the language's charset
    // before FolderEntries turns them into list entries.
    ok = engine_.ListFiles(ToServer(LanguageTemplateFolder(Language()), session_.LanguageCharset),
                           true, &listing);
  }
  // On failure the list keeps only "/" and ".".
  if (!ok) {
    ShowServerError(QStringLiteral("Virhe\r\n"));
    return false;
  }
  QStringList entries;
  for (const std::string& line : listing)
    entries << FromServer(line, session_.LanguageCharset);
  lbDirs_->addItems(FolderEntries(entries));
  return true;
}

void TfTemplates::SelectFolderEntry(const QString& entry)
{
  const QList<QListWidgetItem*> found = lbDirs_->findItems(entry, Qt::MatchExactly);
  // An entry that no longer exists falls back to the first row, so some folder is always current
  // after a reload.
  lbDirs_->setCurrentItem(found.isEmpty() ? lbDirs_->item(0) : found.first());
  lbDirsClick();
}

void TfTemplates::lbDirsClick()
{
  const QListWidgetItem* item = lbDirs_->currentItem();
  if (item == nullptr) return;
  // currentEntry_ is the list text, and currentFolder_ is the server path that entry names for the
  // current language.
  currentEntry_ = item->text();
  currentFolder_ = FolderServerPath(currentEntry_, Language());
  FillTemplates();
  UpdateCaption(currentEntry_);
}

void TfTemplates::FillTemplates()
{
  lbTemplates_->clear();
  folderNames_.clear();
  const bool root = currentEntry_ == QLatin1String("/");
  QString path;
  // "/" lists the empty path, "." lists the language's template folder itself, and any other entry
  // lists that folder with the entry appended.
  if (currentEntry_ == QLatin1String("."))
    path = LanguageTemplateFolder(Language());
  else if (!root)
    path = LanguageTemplateFolder(Language()) + currentEntry_;
  std::vector<std::string> listing;
  bool ok = false;
  {
    WaitCursor wait;
    ok = engine_.ListFiles(ToServer(path, session_.LanguageCharset), false, &listing);
  }
  if (!ok) {
    ShowServerError(QStringLiteral("Virhe\r\n"));
    return;
  }
  // Every name is kept in folderNames_ for the clash checks in AskName and uploads, including
  // names TemplateEntries leaves out of the root's list.
  for (const std::string& line : listing)
    folderNames_ << FromServer(line, session_.LanguageCharset);
  lbTemplates_->addItems(TemplateEntries(folderNames_, root));
  // New templates of this folder that are not saved yet stay in the list.
  for (int tab = 0; tab < pcTemplates_->count(); ++tab) {
    const TemplateTab& record = records_.At(RecordOfTab(tab));
    if (record.NotOnServer && record.FolderEntry == currentEntry_ &&
        !folderNames_.contains(record.FileName)) {
      folderNames_ << record.FileName;
      lbTemplates_->addItem(record.FileName);
    }
  }
  lbTemplates_->setCurrentItem(nullptr);
}

void TfTemplates::RefreshDirsExecute()
{
  // Reselects the folder that was current, or the first entry if it is gone; either way the
  // template list is read again.
  const QString previous = currentEntry_;
  LoadFolders();
  SelectFolderEntry(previous);
}

// --- Tabs and records ----------------------------------------------------------------------------

int TfTemplates::RecordOfTab(int tabIndex) const
{
  const QWidget* page = pcTemplates_->widget(tabIndex);
  // -1 for an index without a page, such as -1 itself when the last tab goes.
  return page == nullptr ? -1 : page->property(kRecordProperty).toInt();
}

int TfTemplates::TabOfRecord(int record) const
{
  // Linear search over the tabs; -1 when the record has no tab.
  for (int tab = 0; tab < pcTemplates_->count(); ++tab)
    if (RecordOfTab(tab) == record) return tab;
  return -1;
}

void TfTemplates::AddTab(int record)
{
  // The page is an empty holder whose layout receives the shared editor when the record is shown.
  auto* page = new QWidget;
  page->setProperty(kRecordProperty, record);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  // Adding the first tab makes it current, which would run OnTabChanged before the caller's record
  // is ready; callers follow with ShowTab.
  const QSignalBlocker quiet(pcTemplates_);
  pcTemplates_->addTab(page, records_.At(record).FileName);
}

// Does not store the record shown before. Callers call StoreShowing first or have set shown_ to
// -1; otherwise the edits to that record are lost. The blocker keeps setCurrentIndex from running
// OnTabChanged.
void TfTemplates::ShowTab(int record)
{
  {
    const QSignalBlocker quiet(pcTemplates_);
    pcTemplates_->setCurrentIndex(TabOfRecord(record));
  }
  shown_ = record;
  ShowRecord(record);
}

void TfTemplates::OnTabChanged(int tabIndex)
{
  // The user switched tabs: the record that was shown keeps the editor's state before the new
  // record's state replaces it.
  StoreShowing();
  shown_ = RecordOfTab(tabIndex);
  if (shown_ < 0)
    ShowNoTab();
  else
    ShowRecord(shown_);
}

void TfTemplates::StoreShowing()
{
  // With no record shown there is nothing to store.
  if (shown_ < 0) return;
  TemplateTab& record = records_.At(shown_);
  record.Text = EditorText();
  record.Caret = meTemplate_->textCursor().position();
  record.Classes.clear();
  record.ClassIndex = 0;
  // Classes are stored only while the list is visible. Otherwise the record keeps none, and
  // ShowRecord hides the list for it.
  if (!lbCss_->isHidden()) {
    for (int i = 0; i < lbCss_->count(); ++i)
      record.Classes << lbCss_->item(i)->text();
    // currentRow is -1 with nothing selected; 0 is stored instead, so setCurrentRow later selects
    // the first class.
    record.ClassIndex = std::max(lbCss_->currentRow(), 0);
  }
}

void TfTemplates::ShowRecord(int record)
{
  const TemplateTab& tab = records_.At(record);
  QWidget* page = pcTemplates_->widget(TabOfRecord(record));
  // addWidget reparents the one editor and class list into this record's page.
  if (page != nullptr && splCss_->parentWidget() != page) page->layout()->addWidget(splCss_);
  splCss_->show();
  // SetEditorText suppresses textChanged, so showing a record does not mark it modified.
  SetEditorText(tab.Text, tab.Caret);
  meTemplate_->setToolTip(tab.FileName);
  // A record whose download failed is shown read-only.
  meTemplate_->setEnabled(tab.Editable);
  lbCss_->clear();
  if (tab.Classes.isEmpty()) {
    lbCss_->hide();
  } else {
    lbCss_->addItems(tab.Classes);
    lbCss_->setCurrentRow(tab.ClassIndex);
    lbCss_->show();
  }
  UpdateEditState();
  UpdateTabCaption();
}

void TfTemplates::ShowNoTab()
{
  shown_ = -1;
  splCss_->hide();
  // Back to the window, so the splitter outlives any page deleted after this.
  splCss_->setParent(this);
  SetEditorText({});
  meTemplate_->setToolTip({});
  meTemplate_->setEnabled(false);
  lbCss_->clear();
  lbCss_->hide();
  UpdateEditState();
}

void TfTemplates::CloseTab(int record)
{
  const int tab = TabOfRecord(record);
  if (tab < 0) return;
  QWidget* page = pcTemplates_->widget(tab);
  // The shared editor must leave the page before the page is deleted; otherwise deleting the page
  // would delete the editor and class list with it.
  if (splCss_->parentWidget() == page) {
    splCss_->hide();
    splCss_->setParent(this);
  }
  {
    const QSignalBlocker quiet(pcTemplates_);
    // Blocked so removing the tab does not run OnTabChanged. The next tab to show is chosen below,
    // once the record is released.
    pcTemplates_->removeTab(tab);
  }
  delete page;
  records_.Release(record);
  if (shown_ != record) return;
  shown_ = -1;
  // Example for the shown record: closing tab 1 of 3 leaves 2 tabs and shows min(1, 1), the former
  // tab 2. Closing tab 2 of 3 shows min(2, 1), tab 1.
  if (pcTemplates_->count() == 0) {
    ShowNoTab();
    UpdateCaption(currentEntry_);
  } else {
    // The tab that took the closed one's place, or the last.
    ShowTab(RecordOfTab(std::min(tab, pcTemplates_->count() - 1)));
  }
}

void TfTemplates::SetTabCaption(int record)
{
  const int tab = TabOfRecord(record);
  if (tab < 0) return;
  const TemplateTab& data = records_.At(record);
  // A "*" after the name marks unsaved changes; the tooltip shows the record's folder entry.
  pcTemplates_->setTabText(tab, data.FileName + (data.Modified ? QStringLiteral("*") : QString()));
  pcTemplates_->setTabToolTip(tab, data.FolderEntry);
}

void TfTemplates::MarkModified()
{
  if (shown_ < 0) return;
  records_.At(shown_).Modified = true;
  SetTabCaption(shown_);
  UpdateEditState();
}

void TfTemplates::MarkUnchanged()
{
  if (shown_ < 0) return;
  TemplateTab& record = records_.At(shown_);
  record.Modified = false;
  // Clears NotOnServer as well as Modified. tbNewTmplClick sets NotOnServer again after marking
  // its record modified.
  record.NotOnServer = false;
  SetTabCaption(shown_);
  UpdateEditState();
}

void TfTemplates::UpdateEditState()
{
  const TemplateTab* tab = ShownTab();
  const bool editable = tab != nullptr && tab->Editable;
  // Saving needs an editable, modified record. Editing, disk, search and colour commands need an
  // editable record. Cancel, close and refresh need only a shown one.
  saveTmpl_->setEnabled(editable && tab->Modified);
  for (QAction* action :
       {toDisk_, fromDisks_, copy_, cut_, paste_, find_, replace_, parseCss_, showColor_})
    action->setEnabled(editable);
  for (QAction* action : {cancelTmp_, closeTemplate_, refreshView_})
    action->setEnabled(tab != nullptr);
}

void TfTemplates::UpdateCaption(const QString& detail)
{
  setWindowTitle(TemplatesCaption(QString::fromStdString(session_.SiteName), Language(), detail));
}

void TfTemplates::UpdateTabCaption()
{
  const TemplateTab* tab = ShownTab();
  if (tab == nullptr) return;
  // The title shows the folder entry and the file name, plus " (Ei tallennettu)" for a template
  // never saved to the server.
  UpdateCaption(tab->FolderEntry + tab->FileName +
                (tab->NotOnServer ? QStringLiteral(" (Ei tallennettu)") : QString()));
}

bool TfTemplates::SaveQuestion()
{
  const TemplateTab* tab = ShownTab();
  // True means the caller may go on: there is nothing to save, the user declined and the caller
  // gives up the changes, or the save worked. False comes only from a failed save.
  if (tab == nullptr || !tab->Modified) return true;
  if (!prompts_.YesNo(this, tab->FileName + QStringLiteral(": Tiedot muuttuneet. Päivitetäänkö?")))
    return true;
  return SaveTmplExecute();
}

bool TfTemplates::MayDropChanges()
{
  const TemplateTab* tab = ShownTab();
  // True when there is nothing to lose or the user agrees to drop the changes.
  return tab == nullptr || !tab->Modified ||
         prompts_.YesNo(this, tab->FileName +
                                  QStringLiteral(": Tiedot muuttuneet. Hylätäänkö muutokset?"));
}

void TfTemplates::ForgetUnsaved(int record)
{
  // A template that never reached the server exists only as a list entry, so closing or reusing
  // its record also removes its name.
  if (records_.At(record).NotOnServer) Unlist(records_.At(record));
}

void TfTemplates::Unlist(const TemplateTab& tab)
{
  // The lists show only the current folder, so a template of another folder has nothing here to
  // remove.
  if (tab.FolderEntry != currentEntry_) return;
  folderNames_.removeAll(tab.FileName);
  for (QListWidgetItem* item : lbTemplates_->findItems(tab.FileName, Qt::MatchExactly))
    delete item;
}

// --- Opening, saving and closing templates -------------------------------------------------------

void TfTemplates::lbTemplatesClick()
{
  const QListWidgetItem* item = lbTemplates_->currentItem();
  // Nothing opens before a folder has been chosen.
  if (item == nullptr || currentEntry_.isEmpty()) return;
  const QString name = item->text();
  // A template already open for this folder is only brought to its tab. The editor is stored first
  // because ShowTab does not store it.
  StoreShowing();
  for (int tab = 0; tab < pcTemplates_->count(); ++tab) {
    const int record = RecordOfTab(tab);
    const TemplateTab& open = records_.At(record);
    if (open.FolderEntry == currentEntry_ && open.FileName == name) {
      ShowTab(record);
      return;
    }
  }

  int record = -1;
  // The shown tab is reused unless "Avaa uuteen" is checked or no tab is shown. If the user
  // declines the save question, its changes are dropped.
  if (shown_ >= 0 && !cbOpenToNew_->isChecked()) {
    if (!SaveQuestion()) return;
    ForgetUnsaved(shown_);
    record = shown_;
    records_.Renew(record, name, currentEntry_);
  } else {
    record = records_.Acquire(name, currentEntry_);
    AddTab(record);
  }
  TemplateTab& tab = records_.At(record);
  // A failed download leaves the tab open but empty and read-only, and SaveTmplExecute refuses
  // read-only records.
  if (!Fetch(tab)) {
    tab.Text.clear();
    tab.Editable = false;
  }
  ShowTab(record);
  // The class list is built for a ".css" extension in any letter case, such as "style.Css", and
  // only when the download worked.
  if (tab.Editable && Extension(name).toUpper() == QLatin1String(".CSS"))
    BuildClassList();
  else
    HideClassList();
  // The fetched text is the server's, so the tab starts unchanged.
  MarkUnchanged();
  UpdateTabCaption();
}

bool TfTemplates::SaveTmplExecute()
{
  const TemplateTab* shown = ShownTab();
  if (shown == nullptr || shown->FileName.isEmpty()) {
    prompts_.Message(this, QStringLiteral("Valitse ensin tiedosto. (Tiedostonimi puuttuu.)"));
    return false;
  }
  if (shown->FolderEntry.isEmpty()) {
    prompts_.Message(this, QStringLiteral("Ei voi päivittää. Sisäinen virhe."));
    return false;
  }
  TemplateTab& tab = records_.At(shown_);
  // Without the file's text there is nothing that may replace it.
  if (!tab.Editable) return false;
  // What is saved is the editor's text, not the text stored in the record.
  const QString text = EditorText();
  // FileBytes refuses text the charset cannot hold, after telling the user why.
  const std::optional<std::string> bytes = FileBytes(tab, text);
  if (!bytes) return false;
  const std::optional<std::string> scratch = ScratchPath();
  if (!scratch) return false;
  QString error;
  if (!WriteLocalFile(QString::fromStdString(*scratch), *bytes, error)) {
    prompts_.Message(this, QStringLiteral("Päivitys ei onnistunut.\r\n") + error);
    return false;
  }
  bool ok = false;
  {
    WaitCursor wait;
    ok = engine_.UploadFile(
        *scratch, ToServer(tab.FileName, session_.LanguageCharset),
        ToServer(FolderServerPath(tab.FolderEntry, Language()), session_.LanguageCharset));
  }
  // The scratch file is removed whether or not the upload worked.
  QFile::remove(QString::fromStdString(*scratch));
  if (!ok) {
    ShowServerError(QStringLiteral("Päivitys ei onnistunut.\r\n"));
    return false;
  }
  // Loaded is given the bytes just uploaded, as Fetch gives it downloaded ones, so the record
  // matches the server's copy.
  tab.Loaded.Load(*bytes, session_.LanguageCharset);
  // StoreShowing copies the saved text into the record. MarkUnchanged then clears Modified and
  // NotOnServer, since the file is now on the server, and a visible class list is rebuilt from the
  // saved text.
  StoreShowing();
  MarkUnchanged();
  if (!lbCss_->isHidden()) BuildClassList();
  UpdateTabCaption();
  return true;
}

void TfTemplates::tbNewTmplClick()
{
  // A new template needs a current folder to belong to.
  if (currentEntry_.isEmpty()) {
    prompts_.Message(this, QStringLiteral("Valitse ensin kansio."));
    return;
  }
  const std::optional<QString> name =
      AskName(QStringLiteral("Tiedoston nimi"),
              QStringLiteral("Luodaan uusi tiedosto kansioon ") + currentEntry_, false);
  if (!name) return;
  StoreShowing();
  int record = -1;
  // As when opening, a new tab is used when "Avaa uuteen" is checked or no tab is shown; otherwise
  // the shown tab is reused after its save question.
  if (cbOpenToNew_->isChecked() || shown_ < 0) {
    record = records_.Acquire(*name, currentEntry_);
    AddTab(record);
  } else {
    if (!SaveQuestion()) return;
    ForgetUnsaved(shown_);
    record = shown_;
    records_.Renew(record, *name, currentEntry_);
  }
  // The name is listed at once. While its tab stays open and unsaved, FillTemplates keeps listing
  // it.
  folderNames_ << *name;
  lbTemplates_->addItem(*name);
  lbTemplates_->setCurrentItem(lbTemplates_->findItems(*name, Qt::MatchExactly).value(0));
  TemplateTab& tab = records_.At(record);
  // Marked editable so it can be edited and saved even though nothing was downloaded.
  tab.Editable = true;
  ShowTab(record);
  HideClassList();
  meTemplate_->setFocus();
  // MarkModified enables saving. NotOnServer is set after it, so cancelling later removes the
  // template only locally and refreshing ignores it.
  MarkModified();
  tab.NotOnServer = true;
  UpdateTabCaption();
}

void TfTemplates::tbCancelTmpClick()
{
  const TemplateTab* shown = ShownTab();
  if (shown == nullptr) return;
  const int record = shown_;
  TemplateTab& tab = records_.At(record);
  // This one command has two roles: for a modified template that is on the server it drops the
  // changes; in every other case it deletes the template.
  if (tab.Modified && !tab.NotOnServer) {
    // The changes are dropped for the server's copy, which must arrive first.
    if (!MayDropChanges() || !Refetch(record)) return;
    // The server's text is back in the editor, so the record is no longer modified.
    MarkUnchanged();
    return;
  }
  if (!prompts_.YesNo(this, QStringLiteral("Poistetaanko mallipohja ") + tab.FileName +
                                QStringLiteral("?")))
    return;
  // A template never saved exists only locally, so no server call is made.
  if (!tab.NotOnServer) {
    bool ok = false;
    {
      WaitCursor wait;
      ok = engine_.DeleteFile(
          ToServer(tab.FileName, session_.LanguageCharset),
          ToServer(FolderServerPath(tab.FolderEntry, Language()), session_.LanguageCharset));
    }
    if (!ok) {
      ShowServerError(QStringLiteral("Virhe\r\n"));
      return;
    }
  }
  Unlist(tab);
  MarkUnchanged();
  SetEditorText({});
  CloseTab(record);
  // With no tab left, the first template of the list opens, so the editor is not left empty.
  if (pcTemplates_->count() == 0 && lbTemplates_->count() > 0) {
    lbTemplates_->setCurrentRow(0);
    lbTemplatesClick();
  }
}

void TfTemplates::tbCloseTemplateClick()
{
  // If the user declines to save, the tab still closes and its changes are lost; only a failed
  // save keeps it open.
  if (shown_ < 0 || !SaveQuestion()) return;
  ForgetUnsaved(shown_);
  CloseTab(shown_);
}

void TfTemplates::RefreshViewExecute()
{
  const TemplateTab* shown = ShownTab();
  // A template not yet on the server has no copy there to read again.
  if (shown == nullptr || shown->NotOnServer) return;
  // When the download fails, Refetch leaves the text as it was and the tab stays modified.
  if (!MayDropChanges() || !Refetch(shown_)) return;
  MarkUnchanged();
  UpdateTabCaption();
}

// --- Server traffic ------------------------------------------------------------------------------

std::optional<std::string> TfTemplates::ScratchPath()
{
  // An empty TempFolder means the temp folder is not set up yet, and Folders::Start is tried to
  // create it.
  if (Folders::TempFolder().empty() && !Folders::Start()) {
    prompts_.Message(this, QStringLiteral("Ohjelman väliaikaiskansiota ei voitu luoda."));
    return std::nullopt;
  }
  // Every download and save uses this same scratch name, and each caller removes the file when
  // done.
  return Folders::TempFolder() + "mallipohja.tmp";
}

bool TfTemplates::Fetch(TemplateTab& record)
{
  const std::optional<std::string> scratch = ScratchPath();
  if (!scratch) return false;
  bool ok = false;
  {
    WaitCursor wait;
    ok = engine_.DownloadFile(
        *scratch, ToServer(record.FileName, session_.LanguageCharset),
        ToServer(FolderServerPath(record.FolderEntry, Language()), session_.LanguageCharset));
  }
  std::string bytes;
  QString error;
  // After the download the scratch file is removed on every path: here when reading it failed,
  // otherwise just below, before the download's own result is checked.
  if (ok && !ReadLocalFile(QString::fromStdString(*scratch), bytes, error)) {
    QFile::remove(QString::fromStdString(*scratch));
    prompts_.Message(
        this, QStringLiteral("Tiedoston lataamisessa palvelimelta tapahtui virhe.\r\n") + error);
    return false;
  }
  QFile::remove(QString::fromStdString(*scratch));
  if (!ok) {
    ShowServerError(QStringLiteral("Tiedoston lataamisessa palvelimelta tapahtui virhe.\r\n"));
    return false;
  }
  // Loaded.Load gives the text for the editor, and the same Loaded later turns edited text back
  // into bytes in FileBytes.
  record.Text = record.Loaded.Load(bytes, session_.LanguageCharset);
  record.Editable = true;
  return true;
}

bool TfTemplates::Refetch(int record)
{
  TemplateTab& tab = records_.At(record);
  // The text stays as it is until the server's copy has arrived.
  TemplateTab fetched = tab;
  if (!Fetch(fetched)) return false;
  // Only Text, Loaded and Editable are taken from the copy. Modified and the other fields stay, so
  // callers clear Modified themselves.
  tab.Text = fetched.Text;
  tab.Loaded = fetched.Loaded;
  tab.Editable = true;
  if (record == shown_) {
    // The caret keeps its position, clamped by SetEditorText to the new text's length.
    SetEditorText(tab.Text, meTemplate_->textCursor().position());
    meTemplate_->setEnabled(true);
    if (!lbCss_->isHidden()) BuildClassList();
  }
  return true;
}

std::optional<std::string> TfTemplates::FileBytes(const TemplateTab& record, const QString& text)
{
  // A style sheet or a text file has no character references: a character its charset cannot
  // hold is refused, never changed.
  if (!IsHtmlName(record.FileName))
    if (const auto unheld = FirstUnheld(text, session_.LanguageCharset)) {
      prompts_.Message(this,
                       UnheldMessage(record.FileName, text, *unheld, session_.LanguageCharset));
      return std::nullopt;
    }
  // HTML names skip the check and go straight to Loaded for conversion.
  return record.Loaded.ToServer(text, session_.LanguageCharset);
}

// --- Names, folders and uploads ------------------------------------------------------------------

std::optional<QString> TfTemplates::AskName(const QString& title, const QString& prompt,
                                            bool folder)
{
  QString typed;
  for (;;) {
    // After a refused name the last answer is offered again, so the user can correct it instead of
    // retyping it.
    const std::optional<QString> answer = prompts_.InputText(this, title, prompt, typed);
    // Cancel or an empty answer ends the loop with no name.
    if (!answer || answer->isEmpty()) return std::nullopt;
    typed = *answer;
    // Checked against folderNames_, the names of the current folder; an empty problem text means
    // the name is accepted.
    const QString problem =
        TypedNameProblem(typed, folderNames_, folder ? NameKind::Folder : NameKind::File);
    if (problem.isEmpty()) return typed;
    prompts_.Message(this, problem);
  }
}

void TfTemplates::NewFolderExecute()
{
  // A failed save of the shown template stops the command before anything is asked.
  if (!SaveQuestion()) return;
  if (currentEntry_.isEmpty()) {
    prompts_.Message(this, QStringLiteral("Valitse ensin kansio."));
    return;
  }
  const std::optional<QString> name =
      AskName(QStringLiteral("Kansion nimi"), QStringLiteral("Kansioon ") + currentEntry_, true);
  if (!name) return;
  bool ok = false;
  {
    WaitCursor wait;
    ok = engine_.MakeDir(
        ToServer(SubfolderServerPath(currentFolder_, *name), session_.LanguageCharset));
  }
  if (!ok) {
    ShowServerError(QStringLiteral("Virhe\r\n"));
    return;
  }
  // The new folder's entry is worked out before the reload, so it can be selected in the fresh
  // list.
  const QString entry = SubfolderEntry(currentEntry_, *name);
  LoadFolders();
  SelectFolderEntry(entry);
}

void TfTemplates::RemoveFolderExecute()
{
  if (currentEntry_.isEmpty()) {
    prompts_.Message(this, QStringLiteral("Valitse ensin kansio."));
    return;
  }
  // The site root and the language's own template folder are not folders of the list to remove.
  if (currentEntry_ == QLatin1String("/") || currentEntry_ == QLatin1String(".")) {
    prompts_.Message(this, QStringLiteral("Kansiota ") + currentEntry_ +
                               QStringLiteral(" ei voi poistaa."));
    return;
  }
  if (!prompts_.YesNo(this,
                      QStringLiteral("Poistetaanko kansio ") + currentEntry_ + QStringLiteral("?")))
    return;
  bool ok = false;
  {
    WaitCursor wait;
    ok = engine_.RemoveDir(ToServer(currentFolder_, session_.LanguageCharset));
  }
  if (!ok) {
    ShowServerError(QStringLiteral("Virhe\r\n"));
    return;
  }
  // The removed entry's row is taken before the reload, and afterwards the entry one row up is
  // selected, clamped to the list. Example: removing the entry at row 5 selects row 4 of the new
  // list. A row of 0, also when the entry was not found, leaves no folder current and the template
  // list empty.
  const QList<QListWidgetItem*> removed = lbDirs_->findItems(currentEntry_, Qt::MatchExactly);
  const int row = removed.isEmpty() ? 0 : lbDirs_->row(removed.first());
  LoadFolders();
  if (row <= 0) {
    lbDirs_->setCurrentItem(nullptr);
    currentEntry_.clear();
    currentFolder_.clear();
    lbTemplates_->clear();
    folderNames_.clear();
    UpdateCaption({});
    return;
  }
  lbDirs_->setCurrentRow(std::min(row - 1, lbDirs_->count() - 1));
  lbDirsClick();
}

void TfTemplates::tbUploadTempaltesClick()
{
  // Uploads go to currentFolder_, the server path of the selected entry.
  if (currentFolder_.isEmpty()) {
    prompts_.Message(this, QStringLiteral("Valitse ensin kansio."));
    return;
  }
  // Refused while the shown template has unsaved changes.
  if (const TemplateTab* shown = ShownTab(); shown != nullptr && shown->Modified) {
    prompts_.Message(this, QStringLiteral("Päivitä tai peru ensin muuttuneet tiedot."));
    return;
  }
  const QStringList files = prompts_.OpenFileNames(
      this, QStringLiteral("Vie mallipohjia palvelimelle"), QString(), QString());
  if (files.isEmpty()) return;
  // Choose returns the index of the button pressed; anything but 0, the "OK" button, cancels.
  if (prompts_.Choose(this, QStringLiteral("Mallipohjien lataaminen"),
                      QStringLiteral("Ladataanko %1 mallipohjaa kansioon ").arg(files.size()) +
                          currentFolder_ + QStringLiteral("?"),
                      {QStringLiteral("OK"), QStringLiteral("Cancel")}) != 0)
    return;
  UploadClashes clashes;
  // Files are handled from the last chosen to the first. clashes carries state from one file to
  // the next, and a file for which Send gives false is skipped.
  for (qsizetype i = files.size() - 1; i >= 0; --i) {
    const QString& path = files[i];
    const QString name = QFileInfo(path).fileName();
    // Every name of the folder counts, also those the root's list leaves out.
    const bool clash = folderNames_.contains(name);
    if (!clashes.Send(clash, [&] {
          return prompts_.Choose(this, QStringLiteral("Vahvistus"),
                                 QStringLiteral("Mallipohja ") + name +
                                     QStringLiteral(" on jo olemassa. Korvataanko?"),
                                 UploadClashes::Buttons());
        }))
      continue;
    const QString failed =
        QStringLiteral("Tiedoston ") + path + QStringLiteral(" lataaminen ei onnistu.\r\n");
    // A file name the charset cannot hold is refused before any upload, and the next file is
    // tried.
    if (const auto unheld = FirstUnheld(name, session_.LanguageCharset)) {
      prompts_.Message(this, failed + UnheldMessage(QStringLiteral("Tiedostonimi"), name, *unheld,
                                                    session_.LanguageCharset));
      continue;
    }
    bool ok = false;
    {
      WaitCursor wait;
      ok = engine_.UploadFile(LocalPath(path), ToServer(name, session_.LanguageCharset),
                              ToServer(currentFolder_, session_.LanguageCharset));
    }
    // A failed upload is reported and the loop goes on with the next file.
    if (!ok) ShowServerError(failed);
  }
  // The list is read again so the uploaded names appear.
  FillTemplates();
}

// --- Local files ---------------------------------------------------------------------------------

void TfTemplates::tbToDiskClick()
{
  // A disabled editor means no tab or a read-only one, so nothing is loaded.
  if (!meTemplate_->isEnabled()) return;
  const QString path =
      prompts_.OpenFileName(this, QStringLiteral("Lataa levyltä"), QString(), QString());
  if (path.isEmpty()) return;
  std::string bytes;
  QString error;
  if (!ReadLocalFile(path, bytes, error)) {
    prompts_.Message(this, QStringLiteral("Tiedoston lataaminen ei onnistunut.\r\n") + error);
    return;
  }
  // An edit of the user's: it can be undone and it marks the tab modified.
  QTextCursor cursor(meTemplate_->document());
  cursor.select(QTextCursor::Document);
  // The disk file's bytes are decoded with the language's charset, just as text from the server
  // is.
  cursor.insertText(FromServerText(bytes, session_.LanguageCharset));
}

void TfTemplates::tbFromDisksClick()
{
  const TemplateTab* shown = ShownTab();
  // The disk copy gets the same bytes a save would upload, in the server's charset; if FileBytes
  // refuses the text, nothing is written.
  if (shown == nullptr || !shown->Editable) return;
  const QString path =
      prompts_.SaveFileName(this, QStringLiteral("Tallenna levylle"), shown->FileName, QString());
  if (path.isEmpty()) return;
  const std::optional<std::string> bytes = FileBytes(*shown, EditorText());
  if (!bytes) return;
  QString error;
  if (!WriteLocalFile(path, *bytes, error))
    prompts_.Message(this, QStringLiteral("Tiedoston lataaminen ei onnistunut.\r\n") + error);
}

// --- Editor, classes, search and colour ----------------------------------------------------------

QString TfTemplates::EditorText() const
{
  return SourceTextEdit::PlainOf(*meTemplate_->document());
}

void TfTemplates::SetEditorText(const QString& text, int caret)
{
  // suppress_ keeps the textChanged handler from marking the record modified. The old value is
  // restored rather than false, so a caller that already suppresses stays suppressed.
  const bool before = suppress_;
  suppress_ = true;
  meTemplate_->setPlainText(text);
  suppress_ = before;
  QTextCursor cursor = meTemplate_->textCursor();
  // The caret is clamped to the text: a stored caret of 50 in a 10-character text lands at 10.
  cursor.setPosition(std::clamp(caret, 0, static_cast<int>(text.size())));
  meTemplate_->setTextCursor(cursor);
}

void TfTemplates::BuildClassList()
{
  TCSSUtils css;
  // Rebuilt from the editor's current text as TCSSUtils parses it, with the selectors shown in the
  // list's sorted order.
  css.Parse(EditorText().toStdString());
  lbCss_->clear();
  for (const std::string& selector : css.Selectors())
    lbCss_->addItem(QString::fromStdString(selector));
  lbCss_->show();
}

void TfTemplates::HideClassList()
{
  lbCss_->clear();
  lbCss_->hide();
}

void TfTemplates::ParseCSSExecute()
{
  // The command toggles: a visible list is hidden, and otherwise a list is built for an enabled
  // editor.
  if (!lbCss_->isHidden()) {
    HideClassList();
    return;
  }
  if (meTemplate_->isEnabled()) BuildClassList();
}

void TfTemplates::lbCssClick()
{
  const QListWidgetItem* item = lbCss_->currentItem();
  if (item == nullptr) return;
  const QString what = ClassSearchText(item->text());
  const QString text = EditorText();
  // Starting one past the selection's start lets a repeated click move on to the next occurrence.
  // With none after it, the search starts again from the top.
  qsizetype at = FindForward(text, what, meTemplate_->textCursor().selectionStart() + 1, {});
  if (at < 0) at = FindForward(text, what, 0, {});
  if (at >= 0) Select({at, at + what.size()});
}

void TfTemplates::Select(const TextRange& range)
{
  QTextCursor cursor = meTemplate_->textCursor();
  // The anchor goes to Start and the cursor to End.
  cursor.setPosition(static_cast<int>(range.Start));
  cursor.setPosition(static_cast<int>(range.End), QTextCursor::KeepAnchor);
  meTemplate_->setTextCursor(cursor);
  meTemplate_->ensureCursorVisible();
}

void TfTemplates::SwitchFocus()
{
  if (meTemplate_->hasFocus())
    lbCss_->setFocus();
  else
    meTemplate_->setFocus();
}

bool TfTemplates::eventFilter(QObject* watched, QEvent* event)
{
  // Ctrl+Tab moves between the editor and the class list while the list shows.
  if ((watched == meTemplate_ || watched == lbCss_) && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
        key->modifiers().testFlag(Qt::ControlModifier) && !lbCss_->isHidden()) {
      SwitchFocus();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

bool TfTemplates::Search(const QString& what, const SearchOptions& options)
{
  // Searching starts at the selection's end, so the match just selected is not found again.
  if (what.isEmpty() || !meTemplate_->isEnabled()) return false;
  const qsizetype at =
      FindNextMatch(EditorText(), what, meTemplate_->textCursor().selectionEnd(), options);
  if (at < 0) {
    prompts_.Message(this, QStringLiteral("Haku päättyi."), QStringLiteral("Lumora Orvex Manager"));
    return false;
  }
  Select({at, at + what.size()});
  return true;
}

void TfTemplates::FindExecute()
{
  // The find dialog is made once and kept. Each "find next" searches once and closes it, while F3
  // repeats the search with the dialog's last text and options.
  if (findDialog_ == nullptr) {
    findDialog_ = new FindDialog(this);
    connect(findDialog_, &FindDialog::findNext, this, [this] {
      Search(findDialog_->FindText(), findDialog_->Options());
      findDialog_->close();
    });
  }
  // Placed 120 pixels above the editor's bottom edge, in global coordinates.
  ShowAboveEditorBottom(*findDialog_, 120);
}

void TfTemplates::FindAgain()
{
  if (findDialog_ != nullptr && !findDialog_->FindText().isEmpty())
    Search(findDialog_->FindText(), findDialog_->Options());
}

void TfTemplates::ReplaceExecute()
{
  if (replaceDialog_ == nullptr) {
    replaceDialog_ = new FindDialog(this, FindDialog::Kind::Replace);
    // Unlike the find dialog, the replace dialog stays open after "find next".
    connect(replaceDialog_, &FindDialog::findNext, this,
            [this] { Search(replaceDialog_->FindText(), replaceDialog_->Options()); });
    connect(replaceDialog_, &FindDialog::replace, this, &TfTemplates::ReplaceSelection);
    connect(replaceDialog_, &FindDialog::replaceAll, this, &TfTemplates::ReplaceAll);
  }
  ShowAboveEditorBottom(*replaceDialog_, 170);
}

void TfTemplates::ShowAboveEditorBottom(QDialog& dialog, int above)
{
  dialog.move(meTemplate_->mapToGlobal(QPoint(0, meTemplate_->height() - above)));
  dialog.show();
  dialog.raise();
  dialog.activateWindow();
}

void TfTemplates::ReplaceSelection()
{
  QTextCursor cursor = meTemplate_->textCursor();
  // Replaces whatever is selected, whether or not it matches; with nothing selected or a disabled
  // editor it does nothing.
  if (!meTemplate_->isEnabled() || !cursor.hasSelection()) return;
  cursor.insertText(replaceDialog_->ReplaceText());
  meTemplate_->setTextCursor(cursor);
}

void TfTemplates::ReplaceAll()
{
  if (!meTemplate_->isEnabled()) return;
  const QString what = replaceDialog_->FindText();
  const SearchOptions options = replaceDialog_->Options();
  // Without a selection, the next match becomes the selection. If there is none, the command ends
  // after Search has told the user.
  if (!meTemplate_->textCursor().hasSelection() && !Search(what, options)) return;
  const QTextCursor selection = meTemplate_->textCursor();
  std::vector<TextRange> ranges = ReplaceAllRanges(
      EditorText(), what, {selection.selectionStart(), selection.selectionEnd()}, options);
  // From the end backwards, so the earlier ranges keep their positions; one undo step.
  std::sort(ranges.begin(), ranges.end(),
            [](const TextRange& a, const TextRange& b) { return a.Start > b.Start; });
  const QString replacement = replaceDialog_->ReplaceText();
  // Example: ranges {2,5} and {10,13} replaced by a five-character text. Replacing 10–13 first
  // leaves 2–5 in place, whereas the other order would shift the second range by two.
  QTextCursor cursor(meTemplate_->document());
  cursor.beginEditBlock();
  for (const TextRange& range : ranges) {
    cursor.setPosition(static_cast<int>(range.Start));
    cursor.setPosition(static_cast<int>(range.End), QTextCursor::KeepAnchor);
    cursor.insertText(replacement);
  }
  cursor.endEditBlock();
}

void TfTemplates::ShowColorExecute()
{
  if (!meTemplate_->isEnabled()) return;
  QTextCursor cursor = meTemplate_->textCursor();
  const QString text = EditorText();
  // A colour code that is found is selected, so the chosen colour replaces it. Otherwise the
  // colour goes in at the caret, replacing any selection.
  if (const std::optional<TextRange> code = ColourCodeRange(
          text, {cursor.selectionStart(), cursor.selectionEnd()}, cursor.position())) {
    Select(*code);
    try {
      const Color colour =
          WebHexToColor(text.mid(code->Start, code->End - code->Start).toStdString());
      // colour_ keeps the last colour across uses and is where the colour dialog starts.
      colour_ = QColor(colour.Red, colour.Green, colour.Blue);
    } catch (const ConversionError&) {
      // Not a colour: the dialog keeps the colour it had.
    }
  }
  const std::optional<QColor> chosen = prompts_.ChooseColor(this, colour_);
  if (!chosen) return;
  colour_ = *chosen;
  const Color colour{static_cast<std::uint8_t>(chosen->red()),
                     static_cast<std::uint8_t>(chosen->green()),
                     static_cast<std::uint8_t>(chosen->blue())};
  // Taken again because Select may have moved the editor's cursor.
  cursor = meTemplate_->textCursor();
  cursor.insertText(QString::fromStdString(ColorToWebHex(colour)));
  meTemplate_->setTextCursor(cursor);
}

void TfTemplates::cbWordWrapClick()
{
  // The editor wraps at the widget's width when the box is checked, and not at all otherwise.
  meTemplate_->setLineWrapMode(cbWordWrap_->isChecked() ? QPlainTextEdit::WidgetWidth
                                                        : QPlainTextEdit::NoWrap);
}

} // namespace orvex
