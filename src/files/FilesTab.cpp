/*
 * A Qt tab that lists the nodefiles rows of the selected node, or of every node filtered by folder
 * and extension, and shows the current row in a form. It moves files between the workstation and
 * the server through the site engine. FillFileList fills the list from a query, and SelectEntry
 * loads the current row into the form. entryMode_ is 0 with nothing shown, 1 for a new file not
 * yet stored, and 2 for a stored row whose key is held in shown_. Form edits are reported to the
 * site's EditState, whose guard calls back SaveExecute or RemoveExecute, and each user command
 * runs through Run, which turns thrown errors into messages.
 */
#include "files/FilesTab.h"

#include "app/FolderComboBox.h"
#include "app/Prompts.h"
#include "app/ServerText.h"
#include "app/UserError.h"
#include "app/WaitCursor.h"
#include "files/FileInfoText.h"
#include "files/FileNames.h"
#include "files/FilesSql.h"
#include "files/TdlgDLMulti.h"
#include "files/TdlgULMulti.h"
#include "help/ShellOps.h"
#include "images/TSiteImage.h"
#include "platform/Folders.h"
#include "platform/Regional.h"
#include "protocol/TSiteManager.h"
#include "protocol/TSiteResultSet.h"
#include "site/EditState.h"
#include "site/Session.h"
#include "site/TNode.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cerrno>
#include <exception>
#include <memory>
#include <optional>

namespace orvex {

namespace {

// Each list item keeps its key in these roles: the node id, and the folder and name as the
// server's raw bytes, so lookups never depend on the displayed, converted text.
constexpr int kNodeRole = Qt::UserRole;
constexpr int kFolderRole = Qt::UserRole + 1;
constexpr int kNameRole = Qt::UserRole + 2;

// This hint is shared by the move button and by the same-name message in SaveExecute, which points
// the user to that button.
const QString kMoveHint = QStringLiteral("Vie tiedosto palvelimelle");

// Sets Loading until the returned guard goes, then puts the previous state back.
auto LoadingWhile(EditState& edits)
{
  // The earlier value is restored rather than false, so a guard taken inside another one leaves
  // Loading set for the outer guard.
  const bool previous = edits.Loading();
  edits.SetLoading(true);
  // The lambda holds a reference, so the guard must not outlive the EditState it was made for.
  return qScopeGuard([&edits, previous] { edits.SetLoading(previous); });
}

// A tool-bar action with its button's name, hint and the style's icon.
QAction* AddAction(QToolBar* bar, const char* name, const QString& caption, const char* buttonName,
                   const QString& hint = {}, QStyle::StandardPixmap icon = QStyle::SP_CustomBase)
{
  QAction* action = bar->addAction(caption);
  // SP_CustomBase is the default and stands for no icon; such actions keep only their caption.
  if (icon != QStyle::SP_CustomBase) action->setIcon(QApplication::style()->standardIcon(icon));
  action->setObjectName(QLatin1String(name));
  action->setToolTip(hint.isEmpty() ? caption : hint);
  // Names the tool button that the bar created for the action, separately from the action's own
  // object name.
  bar->widgetForAction(action)->setObjectName(QLatin1String(buttonName));
  return action;
}

QString LocalPathOf(const QString& text)
{
  // Every read of the origin field goes through this, so blanks around a typed path never reach
  // the file system or the stored row.
  return text.trimmed();
}

std::string Encoded(const QString& localPath)
{
  // Converts to the local 8-bit file name encoding that the engine's transfer calls take.
  return QFile::encodeName(localPath).toStdString();
}

// What the change check compares: the copy is gone, or its time, size or content differ.
struct FileStamp
{
  bool Exists = false;
  QDateTime Modified;
  qint64 Size = 0;
  QByteArray Digest;
  // The defaulted comparison covers all four members, so a copy rewritten with the same size and
  // time still differs by its digest.
  bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const QString& path)
{
  FileStamp stamp;
  const QFileInfo info(path);
  // A missing file gives the all-default stamp, with Exists false.
  if (!info.exists()) return stamp;
  stamp.Exists = true;
  stamp.Modified = info.lastModified();
  stamp.Size = info.size();
  QFile file(path);
  // If the file cannot be opened, the digest stays empty and only existence, time and size are
  // compared.
  if (file.open(QIODevice::ReadOnly)) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    stamp.Digest = hash.result();
  }
  return stamp;
}

std::string RegionalDateTime(const QDateTime& time)
{
  // The fields are copied one by one into DateTime for the regional FormatDateTime; milliseconds
  // are dropped.
  const QDate date = time.date();
  const QTime clock = time.time();
  DateTime value;
  value.Year = date.year();
  value.Month = date.month();
  value.Day = date.day();
  value.Hour = clock.hour();
  value.Minute = clock.minute();
  value.Second = clock.second();
  return FormatDateTime(value);
}

} // namespace

// The transfer dialogs run through RunDialog and external programs through OpenAndWait; the
// defaults call exec and RunAndWait with an empty second argument. Controls are built before they
// are connected, because ConnectControls dereferences every widget pointer.
FilesTab::FilesTab(SiteContext& site, QWidget* parent)
    : QWidget(parent),
      RunDialog([](QDialog& dialog) { return dialog.exec(); }),
      OpenAndWait([](const QString& file) { return RunAndWait(file, QString()); }),
      site_(site)
{
  setObjectName(QStringLiteral("tsFiles"));
  BuildControls();
  ConnectControls();
}

void FilesTab::BuildControls()
{
  toolBar_ = new QToolBar(this);
  toolBar_->setObjectName(QStringLiteral("tbFiles"));
  // Buttons with an icon show it alone (their caption is the hint); the others show their caption.
  toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  fileOk_ = AddAction(toolBar_, "FileOk", QStringLiteral("Päivitä tiedoston tiedot"), "btnFileOk",
                      {}, QStyle::SP_DialogSaveButton);
  fileInsert_ = AddAction(toolBar_, "FileInsert", QStringLiteral("Uusi tiedosto"), "btnFileInsert",
                          {}, QStyle::SP_FileIcon);
  fileDel_ = AddAction(toolBar_, "FileDel", QStringLiteral("Poista tiedosto"), "btnFileDel", {},
                       QStyle::SP_TrashIcon);
  refresh_ = AddAction(toolBar_, "actRefresh", QStringLiteral("Uudista tiedot"), "tbRefreshFiles",
                       {}, QStyle::SP_BrowserReload);
  toolBar_->addSeparator();
  fileMove_ = AddAction(toolBar_, "FileMove", QStringLiteral("Vie tiedosto"), "btnFileMove",
                        kMoveHint, QStyle::SP_ArrowUp);
  fileUpLoad_ = AddAction(toolBar_, "FileUpLoad", QStringLiteral("Tuo tiedosto"), "btnFileUpLoad",
                          QStringLiteral("Tuo tiedosto työasemalle"), QStyle::SP_ArrowDown);
  upLoadMulti_ =
      AddAction(toolBar_, "UpLoadMulti", QStringLiteral("Vie kaikki tiedostot"), "btnUpLoadMulti");
  downLoadMulti_ = AddAction(toolBar_, "DownLoadMulti", QStringLiteral("Tuo kaikki tiedostot"),
                             "btnDownLoadMulti");
  toolBar_->addSeparator();
  showAllFiles_ = AddAction(toolBar_, "ShowAllFiles", QStringLiteral("Näytä kaikki tiedostot"),
                            "tbShowAllFiles");
  // ShowAllFilesExecute reads this check state back to choose between node mode and all-files
  // mode.
  showAllFiles_->setCheckable(true);
  cbFilePaths_ = new FolderComboBox(toolBar_);
  cbFilePaths_->setObjectName(QStringLiteral("cbFilePaths"));
  cbExtension_ = new QComboBox(toolBar_);
  cbExtension_->setObjectName(QStringLiteral("cbExtension"));
  cbExtension_->setEditable(true);
  // Typed text is used as a filter but is never added to the list.
  cbExtension_->setInsertPolicy(QComboBox::NoInsert);
  cbExtension_->addItems({".gif", ".jpg", ".doc", ".xls", ".ppt", ".pdf", ".*"});
  // Index -1 leaves the text empty, which Filter treats as no extension limit.
  cbExtension_->setCurrentIndex(-1);
  cbExtension_->setMinimumContentsLength(6);
  // These two widget actions are the last ones on the bar. BuildControls and ShowAllFilesExecute
  // find them by that position, so no action may be added after them.
  toolBar_->addWidget(cbFilePaths_)->setObjectName(QStringLiteral("actFilePaths"));
  toolBar_->addWidget(cbExtension_)->setObjectName(QStringLiteral("actExtension"));

  lbFiles_ = new QTreeWidget(this);
  lbFiles_->setObjectName(QStringLiteral("lbFiles"));
  lbFiles_->setColumnCount(1);
  lbFiles_->setHeaderLabels({QStringLiteral("Nimi")});
  // The list is flat, with one column; the tree widget is used only for its items and their role
  // data.
  lbFiles_->setRootIsDecorated(false);
  lbFiles_->setUniformRowHeights(true);
  lbFiles_->setMinimumWidth(200);

  gbFiles_ = new QGroupBox(QStringLiteral("Tiedoston tiedot"), this);
  gbFiles_->setObjectName(QStringLiteral("gbFiles"));
  gbFiles_->setAutoFillBackground(true);
  auto* form = new QGridLayout(gbFiles_);
  const auto label = [this](const char* name, const QString& caption, QWidget* buddy) {
    auto* result = new QLabel(caption, gbFiles_);
    result->setObjectName(QLatin1String(name));
    result->setBuddy(buddy);
    return result;
  };
  edFilename_ = new QLineEdit(gbFiles_);
  edFilename_->setObjectName(QStringLiteral("edFilename"));
  cbServerPath_ = new FolderComboBox(gbFiles_);
  cbServerPath_->setObjectName(QStringLiteral("cbServerPath"));
  edOriginPath_ = new QLineEdit(gbFiles_);
  edOriginPath_->setObjectName(QStringLiteral("edOriginPath"));
  sbSelectFile_ = new QToolButton(gbFiles_);
  sbSelectFile_->setObjectName(QStringLiteral("sbSelectFile"));
  sbSelectFile_->setText(QStringLiteral("..."));
  sbSelectFile_->setToolTip(QStringLiteral("Valitse tiedostot"));
  edDescription_ = new QLineEdit(gbFiles_);
  edDescription_->setObjectName(QStringLiteral("edDescription"));
  stKohta_ = new QLabel(gbFiles_);
  stKohta_->setObjectName(QStringLiteral("stKohta"));
  stKohta_->setFrameShape(QFrame::StyledPanel);
  lblKohta_ = label("lblKohta", QStringLiteral("Kohta"), stKohta_);
  form->addWidget(label("lblFilename", QStringLiteral("Nimi"), edFilename_), 0, 0);
  form->addWidget(edFilename_, 0, 1, 1, 2);
  form->addWidget(label("lblServerPath", QStringLiteral("Kansio"), cbServerPath_), 1, 0);
  form->addWidget(cbServerPath_, 1, 1, 1, 2);
  form->addWidget(label("lblOriginPath", QStringLiteral("Alkuperä"), edOriginPath_), 2, 0);
  form->addWidget(edOriginPath_, 2, 1);
  form->addWidget(sbSelectFile_, 2, 2);
  form->addWidget(label("lblDescription", QStringLiteral("Kuvaus"), edDescription_), 3, 0);
  form->addWidget(edDescription_, 3, 1, 1, 2);
  form->addWidget(lblKohta_, 4, 0);
  form->addWidget(stKohta_, 4, 1, 1, 2);

  auto* options = new QHBoxLayout;
  cbPreview_ = new QCheckBox(QStringLiteral("Esikatselu"), gbFiles_);
  cbPreview_->setObjectName(QStringLiteral("cbPreview"));
  cbFileInfo_ = new QCheckBox(QStringLiteral("Tiedot"), gbFiles_);
  cbFileInfo_->setObjectName(QStringLiteral("cbFileInfo"));
  btnEdit_ = new QToolButton(gbFiles_);
  btnEdit_->setObjectName(QStringLiteral("btnEdit"));
  btnEdit_->setText(QStringLiteral("Avaa"));
  btnEdit_->setToolTip(QStringLiteral("Avaa tiedosto muokattavaksi"));
  lblEditInfo_ = new QLabel(QStringLiteral("Tiedosto avattu ohjelmaan"), gbFiles_);
  lblEditInfo_->setObjectName(QStringLiteral("lblEditInfo"));
  lblEditInfo_->setAutoFillBackground(true);
  QPalette yellow = lblEditInfo_->palette();
  yellow.setColor(QPalette::Window, Qt::yellow);
  yellow.setColor(QPalette::WindowText, Qt::black);
  lblEditInfo_->setPalette(yellow);
  // Shown only while an external edit runs; see SetEditRunning.
  lblEditInfo_->hide();
  options->addWidget(cbPreview_);
  options->addWidget(cbFileInfo_);
  options->addWidget(btnEdit_);
  options->addWidget(lblEditInfo_);
  options->addStretch(1);
  form->addLayout(options, 5, 0, 1, 3);

  gbSize_ = new QGroupBox(gbFiles_);
  gbSize_->setObjectName(QStringLiteral("gbSize"));
  auto* sizes = new QGridLayout(gbSize_);
  const auto value = [this](const char* name) {
    auto* result = new QLabel(gbSize_);
    result->setObjectName(QLatin1String(name));
    result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return result;
  };
  const auto caption = [this](const char* text) {
    return new QLabel(QString::fromUtf8(text), gbSize_);
  };
  lblLocalSize_ = value("lblLocalSize");
  lblServerSize_ = value("lblServerSize");
  lblLocalDate_ = value("lblLocalDate");
  lblServerDate_ = value("lblServerDate");
  lblSpeed1_ = value("lblSpeed1");
  lblSpeed2_ = value("lblSpeed2");
  lblTime1_ = value("lblTime1");
  lblTime2_ = value("lblTime2");
  lblInternalName_ = value("lblInternalName");
  sizes->addWidget(caption("Alkuper."), 0, 1);
  sizes->addWidget(caption("Palv."), 0, 2);
  sizes->addWidget(caption("Koko"), 1, 0);
  sizes->addWidget(lblLocalSize_, 1, 1);
  sizes->addWidget(lblServerSize_, 1, 2);
  sizes->addWidget(caption("Päiväys"), 2, 0);
  sizes->addWidget(lblLocalDate_, 2, 1);
  sizes->addWidget(lblServerDate_, 2, 2);
  sizes->addWidget(caption("Siirtoaika nopeudella"), 3, 0);
  sizes->addWidget(lblSpeed1_, 3, 1);
  sizes->addWidget(lblTime1_, 3, 2);
  sizes->addWidget(lblSpeed2_, 4, 1);
  sizes->addWidget(lblTime2_, 4, 2);
  sizes->addWidget(caption("Sisäinen tunnus"), 5, 0);
  sizes->addWidget(lblInternalName_, 5, 1, 1, 2);
  // Visible only while cbFileInfo_ is checked.
  gbSize_->hide();
  form->addWidget(gbSize_, 6, 0, 1, 3);

  siteImage_ = new TSiteImage(gbFiles_);
  siteImage_->SetMaxDimension(200);
  // The preview fetches server images through the same engine as the rest of the tab.
  siteImage_->SetManager(&site_.Engine());
  form->addWidget(siteImage_, 7, 0, 1, 3, Qt::AlignLeft | Qt::AlignTop);
  form->setRowStretch(8, 1);
  form->setColumnStretch(1, 1);
  // The form stays hidden until an entry is selected or a new file is started.
  gbFiles_->hide();

  auto* body = new QHBoxLayout;
  body->addWidget(lbFiles_, 1);
  body->addWidget(gbFiles_, 2);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(toolBar_);
  layout->addLayout(body, 1);

  cbFilePaths_->setVisible(false);
  cbExtension_->setVisible(false);
  // Node mode is the starting state: the filter widgets and their actions stay hidden until
  // ShowAllFilesExecute shows them.
  toolBar_->actions().at(toolBar_->actions().size() - 2)->setVisible(false);
  toolBar_->actions().last()->setVisible(false);
}

void FilesTab::ConnectControls()
{
  // Every command goes through Run, so a thrown UserError or std::exception ends as a message
  // instead of escaping the slot.
  connect(fileOk_, &QAction::triggered, this, [this] { Run([this] { SaveExecute(); }); });
  connect(fileInsert_, &QAction::triggered, this, [this] { Run([this] { NewFileExecute(); }); });
  connect(fileDel_, &QAction::triggered, this, [this] { Run([this] { RemoveExecute(); }); });
  // Refresh is only signalled; whoever listens to the signal decides how the tab is reloaded.
  connect(refresh_, &QAction::triggered, this, &FilesTab::RefreshRequested);
  connect(fileMove_, &QAction::triggered, this, [this] { Run([this] { UploadStep(); }); });
  connect(fileUpLoad_, &QAction::triggered, this, [this] { Run([this] { DownloadExecute(); }); });
  connect(upLoadMulti_, &QAction::triggered, this,
          [this] { Run([this] { UpLoadMultiExecute(); }); });
  connect(downLoadMulti_, &QAction::triggered, this,
          [this] { Run([this] { DownLoadMultiExecute(); }); });
  connect(showAllFiles_, &QAction::triggered, this, [this](bool on) {
    // Leaving edited data goes through the guard; a refusal keeps the mode.
    if (!site_.Edits().MayLeave()) {
      const QSignalBlocker quiet(showAllFiles_);
      // triggered has already flipped the check, so it is put back here; the blocker keeps that
      // change from signalling again.
      showAllFiles_->setChecked(!on);
      return;
    }
    Run([this] { ShowAllFilesExecute(); });
  });
  const auto filter = [this] {
    // The filter reacts only in all-files mode, and never to combo changes made while FillFileList
    // runs.
    if (!allFiles_ || filling_) return;
    if (!site_.Edits().MayLeave()) return;
    Run([this] { FilterExecute(); });
  };
  connect(cbFilePaths_, &QComboBox::activated, this, filter);
  connect(cbExtension_, &QComboBox::activated, this, filter);
  connect(cbExtension_->lineEdit(), &QLineEdit::editingFinished, this, filter);
  connect(lbFiles_, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
            // Capturing by reference is fine here, because Run calls the command before the slot
            // returns.
            Run([&] { EntryChanged(current, previous); });
          });
  // textEdited fires only for user typing, not for setText, so form fills done in code never mark
  // the data changed.
  for (QLineEdit* edit : {edFilename_, edOriginPath_, edDescription_})
    connect(edit, &QLineEdit::textEdited, this, [this] { Changed(); });
  connect(cbServerPath_, &QComboBox::activated, this, [this] { Changed(); });
  // Leaving either field may fill an empty name from the origin path.
  connect(edOriginPath_, &QLineEdit::editingFinished, this, [this] { OriginOrNameLeft(); });
  connect(edFilename_, &QLineEdit::editingFinished, this, [this] { OriginOrNameLeft(); });
  connect(sbSelectFile_, &QToolButton::clicked, this,
          [this] { Run([this] { SelectFileExecute(); }); });
  connect(cbPreview_, &QCheckBox::clicked, this, [this] { Run([this] { ShowPreview(); }); });
  connect(cbFileInfo_, &QCheckBox::clicked, this, [this](bool on) {
    gbSize_->setVisible(on);
    // Only turning the box on reloads the information; turning it off just hides the group.
    if (on) Run([this] { ShowFileInfo(); });
  });
  connect(btnEdit_, &QToolButton::clicked, this, [this] { Run([this] { EditExecute(); }); });
}

// --- Helpers -------------------------------------------------------------------------------

void FilesTab::Run(const std::function<void()>& command)
{
  // Only UserError and std::exception are caught; any other exception leaves Run and goes to its
  // caller.
  try {
    command();
  } catch (const UserError& error) {
    ShowMessage(error.Message());
  } catch (const std::exception& error) {
    ShowMessage(QStringLiteral("Virhe: ") + QString::fromUtf8(error.what()));
  }
}

void FilesTab::ShowMessage(const QString& message)
{
  site_.UserPrompts().Message(site_.DialogParent(), message);
}

QString FilesTab::FromBytes(const std::string& bytes) const
{
  // Text in server rows is decoded with the session's language charset; ToBytes is its inverse for
  // values that are written back.
  return FromServer(bytes, site_.CurrentSession().LanguageCharset);
}

std::string FilesTab::ToBytes(const QString& text) const
{
  return ToServer(text, site_.CurrentSession().LanguageCharset);
}

std::string FilesTab::LocalTempFolder() const
{
  // EditExecute appends a file name straight to the result, which is why the override goes through
  // WithSlash. The shared temp folder is started on first use.
  if (!TempFolder.empty()) return Folders::WithSlash(TempFolder);
  if (Folders::TempFolder().empty()) Folders::Start();
  return Folders::TempFolder();
}

TNode* FilesTab::ListNode()
{
  // The node is looked up by id and new flag at each call instead of being kept as a pointer. The
  // result is null after Clear, or before any node list has been shown.
  return listed_ ? site_.FindNode(listNode_, listNodeNew_) : nullptr;
}

void FilesTab::RegisterPendingActions()
{
  EditState& edits = site_.Edits();
  // The guard's save and cancel land here. With edits pending or a new file open, RemoveExecute
  // discards them by reloading the entry, instead of deleting anything.
  edits.PendingSave = [this] { return SaveExecute(); };
  edits.PendingCancel = [this] { return RemoveExecute(); };
}

void FilesTab::Changed()
{
  site_.Edits().NotifyChange(true);
}

QString FilesTab::SanitizeFileName(const QString& name)
{
  bool replaced = false;
  const QString sane = file_names::SanitizeFileName(name, &replaced);
  // The warning comes at most once per name, however many characters were replaced.
  if (replaced)
    ShowMessage(
        QStringLiteral("Tiedoston nimessä epäkelpoja merkkejä.\r\nMerkit korvattu merkillä x."));
  return sane;
}

void FilesTab::OriginOrNameLeft()
{
  // Only a new file has an enabled name field, so a stored row is never renamed here.
  if (!edFilename_->isEnabled()) return;
  const QString origin = edOriginPath_->text().trimmed();
  // The name is filled only when it is empty and an origin exists: origin "/kuvat/talo 1.jpg"
  // gives the name "talox1.jpg".
  if (!edFilename_->text().trimmed().isEmpty() || origin.isEmpty()) return;
  edFilename_->setText(SanitizeFileName(file_names::NamePart(origin)));
  Changed();
}

void FilesTab::SetFieldsEditable(bool editable)
{
  // Origin, folder and name are editable only for a new file. A stored row can change only its
  // description, because SaveExecute updates nothing else.
  edOriginPath_->setEnabled(editable);
  cbServerPath_->setEnabled(editable);
  edFilename_->setEnabled(editable);
  sbSelectFile_->setVisible(editable);
}

QTreeWidgetItem* FilesTab::AddEntry(int node, const std::string& name, const std::string& folder)
{
  // The item is appended at the end; callers that must not trigger EntryChanged block the list's
  // signals around this call.
  auto* item = new QTreeWidgetItem(lbFiles_, {FromBytes(name)});
  item->setData(0, kNodeRole, node);
  item->setData(0, kFolderRole, QByteArray::fromStdString(folder));
  item->setData(0, kNameRole, QByteArray::fromStdString(name));
  return item;
}

FilesTab::EntryKey FilesTab::KeyOf(const QTreeWidgetItem* item) const
{
  // A null item gives the default key, which FindEntry compares like any other key.
  if (item == nullptr) return {};
  return {item->data(0, kNodeRole).toInt(), item->data(0, kFolderRole).toByteArray().toStdString(),
          item->data(0, kNameRole).toByteArray().toStdString()};
}

QTreeWidgetItem* FilesTab::FindEntry(const EntryKey& key) const
{
  // A linear search by key over the top-level items; the result is null when no item matches.
  for (int i = 0; i < lbFiles_->topLevelItemCount(); ++i)
    if (KeyOf(lbFiles_->topLevelItem(i)) == key) return lbFiles_->topLevelItem(i);
  return nullptr;
}

// --- The tab and its lists -----------------------------------------------------------------

void FilesTab::SiteOpened()
{
  const Session& session = site_.CurrentSession();
  // Both folder combos are refilled from the session's folders whenever a site opens.
  cbServerPath_->SetFolders(session.ServerFolders, session.PublicFolderCount, false);
  cbFilePaths_->SetFolders(session.ServerFolders, session.PublicFolderCount, true);
  {
    const QSignalBlocker quiet(showAllFiles_);
    // The mode goes back to node files without running the triggered handler, and the list is then
    // rebuilt.
    showAllFiles_->setChecked(false);
  }
  Run([this] { ShowAllFilesExecute(); });
}

void FilesTab::Shown()
{
  {
    const QSignalBlocker quiet(showAllFiles_);
    showAllFiles_->setChecked(false);
  }
  // Unlike SiteOpened, this call is not wrapped in Run, so a thrown error reaches the caller.
  ShowAllFilesExecute();
  RegisterPendingActions();
  edDescription_->setFocus();
  // With -1, the next single-file choice clears the folder selection until a save records a
  // folder.
  lastFolderIndex_ = -1;
}

void FilesTab::Reload()
{
  Shown();
}

void FilesTab::Clear()
{
  {
    const QSignalBlocker quiet(lbFiles_);
    lbFiles_->clear();
  }
  gbFiles_->hide();
  siteImage_->ClearImage();
  // With listed_ false, ListNode returns null, so new files and their saves stop until a node is
  // listed again.
  listed_ = false;
  shown_ = {};
  entryMode_ = 0;
}

void FilesTab::ShowAllFilesExecute()
{
  allFiles_ = showAllFiles_->isChecked();
  const QList<QAction*> actions = toolBar_->actions();
  // The two last actions belong to the filter widgets, and their visibility follows the mode.
  actions.at(actions.size() - 2)->setVisible(allFiles_);
  actions.last()->setVisible(allFiles_);
  cbFilePaths_->setVisible(allFiles_);
  cbExtension_->setVisible(allFiles_);
  // Editing and transfer commands are disabled in all-files mode, where the list mixes the files
  // of several nodes.
  for (QAction* action :
       {fileMove_, fileUpLoad_, fileDel_, fileInsert_, fileOk_, upLoadMulti_, downLoadMulti_})
    action->setEnabled(!allFiles_);
  if (allFiles_) {
    showAllFiles_->setToolTip(QStringLiteral("Näytä kohtaan liittyvät tiedostot"));
    FilterExecute();
    return;
  }
  showAllFiles_->setToolTip(QStringLiteral("Näytä kaikki tiedostot"));
  const TNode* node = site_.SelectedNode();
  // With no selected node, the tab is emptied instead of queried.
  if (node == nullptr) {
    Clear();
    return;
  }
  listed_ = true;
  listNode_ = node->Id;
  // The id and new flag are kept instead of the node itself, so ListNode can find the node again
  // later.
  listNodeNew_ = node->IsNew;
  FillFileList(files_sql::NodeFiles(node->Id));
}

void FilesTab::FilterExecute()
{
  // The text is trimmed and converted to server bytes; Filter treats an empty value or ".*" as no
  // limit.
  std::string extension = ToBytes(cbExtension_->currentText().trimmed());
  FillFileList(files_sql::Filter(cbFilePaths_->Folder(), extension));
}

void FilesTab::FillFileList(const std::string& sql)
{
  // filling_ makes EntryChanged and the filter ignore signals until the list is complete. It is
  // cleared on both the failure path and the normal path.
  filling_ = true;
  {
    const QSignalBlocker quiet(lbFiles_);
    lbFiles_->clear();
  }
  gbFiles_->hide();
  siteImage_->ClearImage();
  entryMode_ = 0;
  shown_ = {};
  TSiteManager& engine = site_.Engine();
  std::unique_ptr<TSiteResultSet> rows;
  bool fetched = false;
  {
    WaitCursor wait;
    // The wait cursor covers only the query, not the message that may follow it.
    fetched = engine.Select(sql, rows);
  }
  if (!fetched) {
    filling_ = false;
    ShowMessage(QStringLiteral("Virhe: ") + FromServer(engine.LastError()));
    return;
  }
  {
    const QSignalBlocker quiet(lbFiles_);
    // nf_id is parsed with atoi, so a non-numeric value gives node 0.
    while (rows->Next())
      AddEntry(std::atoi(rows->FieldValue("nf_id").c_str()), rows->FieldValue("nf_filename"),
               rows->FieldValue("nf_serverpath"));
    // The first item is made current while signals are blocked, so it is loaded once, by
    // SelectEntry below, and not also by EntryChanged.
    if (lbFiles_->topLevelItemCount() > 0) lbFiles_->setCurrentItem(lbFiles_->topLevelItem(0));
  }
  rows.reset();
  filling_ = false;
  if (lbFiles_->currentItem() != nullptr) SelectEntry();
}

void FilesTab::EntryChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
  if (filling_) return;
  EditState& edits = site_.Edits();
  // Moving away from modified data goes through the leave guard, whose save may add a list entry.
  if (edits.Modified()) {
    // The target is kept as a key, because the guard's save can add items before the target is
    // looked up again.
    const EntryKey target = KeyOf(current);
    // These are registered again just before the guard runs, so its save and cancel are this
    // tab's.
    RegisterPendingActions();
    if (!edits.MayLeave()) {
      // The edits stay: so does the entry they belong to.
      const QSignalBlocker quiet(lbFiles_);
      lbFiles_->setCurrentItem(previous);
      if (previous == nullptr) lbFiles_->clearSelection();
      return;
    }
    // The save may have added an entry: the one the user chose is looked up again.
    QTreeWidgetItem* chosen = FindEntry(target);
    const QSignalBlocker quiet(lbFiles_);
    lbFiles_->setCurrentItem(chosen);
  } else {
    // Without modifications, the change flag is simply cleared.
    edits.NotifyChange(false);
  }
  SelectEntry();
}

void FilesTab::SelectEntry()
{
  // Loads the current item's row into the form; with no item, the form, the preview and the key
  // are reset.
  QTreeWidgetItem* item = lbFiles_->currentItem();
  gbFiles_->setVisible(item != nullptr);
  if (item == nullptr) {
    siteImage_->ClearImage();
    entryMode_ = 0;
    shown_ = {};
    return;
  }
  const EntryKey key = KeyOf(item);
  TSiteManager& engine = site_.Engine();
  std::unique_ptr<TSiteResultSet> rows;
  bool fetched = false;
  {
    WaitCursor wait;
    // The row is found by its stored key, not by the list text.
    fetched = engine.Select(files_sql::Entry(key.Node, key.Folder, key.Name), rows);
  }
  if (!fetched) {
    gbFiles_->hide();
    ShowMessage(QStringLiteral("Tiedoston tietojen haku ei onnistunut."));
    return;
  }
  if (!rows->Next()) {
    gbFiles_->hide();
    ShowMessage(QStringLiteral("Tiedoston tietoja ei löytynyt."));
    return;
  }
  {
    // The fields are filled while Loading is set, and the change flag is cleared only after the
    // guard has restored Loading.
    const auto loading = LoadingWhile(site_.Edits());
    entryMode_ = 2;
    shown_ = key;
    edFilename_->setText(FromBytes(rows->FieldValue("nf_filename")));
    edOriginPath_->setText(FromBytes(rows->FieldValue("nf_originpath")));
    edDescription_->setText(FromBytes(rows->FieldValue("nf_description")));
    // The folder is matched by the server bytes of nf_serverpath.
    cbServerPath_->SelectFolder(rows->FieldValue("nf_serverpath"));
    stKohta_->setText(FromBytes(rows->FieldValue("no_name")));
    // The node's name matters only in all-files mode, where the entries come from different nodes.
    stKohta_->setVisible(allFiles_);
    lblKohta_->setVisible(allFiles_);
    SetFieldsEditable(false);
  }
  rows.reset();
  site_.Edits().NotifyChange(false);
  ShowPreview();
  // File information is reloaded only while its group is shown.
  if (cbFileInfo_->isChecked()) ShowFileInfo();
}

void FilesTab::ShowPreview()
{
  // There is no preview when the box is unchecked or no form is shown, and any old image is
  // cleared.
  if (!cbPreview_->isChecked() || gbFiles_->isHidden()) {
    siteImage_->ClearImage();
    return;
  }
  WaitCursor wait;
  // The image is requested by the name in the form, which for a stored row is its stored name.
  siteImage_->SetFileName(ToBytes(edFilename_->text()));
  siteImage_->SetRemoteFolder(cbServerPath_->Folder());
  siteImage_->ShowServerImage();
}

// --- New file, the file chooser and saving -------------------------------------------------

bool FilesTab::NewFileExecute(bool byChooser)
{
  // byChooser comes from the batch in SelectFileExecute, which has already passed the guard and
  // chosen the folder.
  if (!byChooser && !site_.Edits().MayLeave()) return false;
  const TNode* node = ListNode();
  // Without a listed node, there is nothing to attach the file to.
  if (node == nullptr) return false;
  if (node->IsNew) {
    // The node has no number before it is stored, so no file can belong to it yet.
    ShowMessage(QStringLiteral("Päivitä ensin muuttuneet tiedot."));
    return false;
  }
  {
    const auto loading = LoadingWhile(site_.Edits());
    entryMode_ = 1;
    shown_ = {};
    edFilename_->clear();
    edOriginPath_->clear();
    edDescription_->clear();
    // A batch keeps the folder it was confirmed for.
    if (!byChooser) cbServerPath_->setCurrentIndex(-1);
    SetFieldsEditable(true);
    gbFiles_->show();
    lblKohta_->hide();
    stKohta_->hide();
    siteImage_->ClearImage();
    edOriginPath_->setFocus();
    // When no folder is selected, the first one is preselected.
    if (cbServerPath_->currentIndex() < 0 && cbServerPath_->count() > 0)
      cbServerPath_->setCurrentIndex(0);
  }
  site_.Edits().NotifyChange(false);
  // A new file started by the user opens the file chooser at once.
  if (!byChooser) SelectFileExecute();
  return true;
}

void FilesTab::SelectFileExecute()
{
  Prompts& prompts = site_.UserPrompts();
  QWidget* parent = site_.DialogParent();
  // The chooser starts in the folder of the current origin path.
  const QString start = QFileInfo(LocalPathOf(edOriginPath_->text())).path();
  const QStringList files =
      prompts.OpenFileNames(parent, QStringLiteral("Valitse tiedostot"), start, QString());
  if (files.isEmpty()) return;
  // A single file fills the form for the user to finish and save, and the folder falls back to the
  // one used by the last save.
  if (files.size() == 1) {
    edOriginPath_->setText(files.front());
    edFilename_->setText(SanitizeFileName(QFileInfo(files.front()).fileName()));
    Changed();
    cbServerPath_->setCurrentIndex(lastFolderIndex_);
    return;
  }
  // Several files are stored one after another into one folder, which must already be chosen.
  if (cbServerPath_->currentIndex() < 0) {
    ShowMessage(QStringLiteral("Koska olet valinnut useita tiedostoja, on sinun ensin valittava "
                               "kansio, johon tiedostot siirretään."));
    return;
  }
  if (!prompts.YesNo(parent, QStringLiteral("Viedäänkö %1 tiedostoa palvelimelle kansioon %2?")
                                 .arg(files.size())
                                 .arg(cbServerPath_->currentText())))
    return;
  const std::optional<QString> descriptionTemplate = prompts.InputText(
      parent, QStringLiteral("Kuvaus"),
      QStringLiteral("Anna mahdollinen kuvaus.\r\n[nimi] korvautuu tiedoston nimellä : "),
      QStringLiteral("[nimi]"));
  // A cancelled description prompt gives an empty template, and so empty descriptions.
  const QString pattern = descriptionTemplate.value_or(QString());
  for (const QString& path : files) {
    // Each file is confirmed on its own. A refusal skips that file, and a failed NewFileExecute
    // ends the whole batch.
    if (!prompts.YesNo(parent, QStringLiteral("Viedäänkö tiedosto %1 palvelimelle?").arg(path)))
      continue;
    if (!NewFileExecute(true)) break;
    const QString name = QFileInfo(path).fileName();
    {
      const auto loading = LoadingWhile(site_.Edits());
      edOriginPath_->setText(path);
      edFilename_->setText(SanitizeFileName(name));
      // With the default template "[nimi]", a file "talo.jpg" gets the description "talo".
      edDescription_->setText(file_names::DescriptionFromTemplate(pattern, name));
    }
    // The change flag is set for the save and cleared afterwards even when the save failed, so a
    // failed file does not hold up the next one.
    site_.Edits().NotifyChange(true);
    SaveExecute(true);
    site_.Edits().NotifyChange(false);
  }
  cbServerPath_->setCurrentIndex(lastFolderIndex_);
}

bool FilesTab::CheckFields()
{
  // Each missing field throws a UserError, which the caller's Run turns into a message. A false
  // from ShortFieldsFit stops the caller without a message from here.
  if (LocalPathOf(edOriginPath_->text()).isEmpty())
    throw UserError(QStringLiteral("Tiedoston alkuperä puuttuu"));
  if (cbServerPath_->Folder().empty()) throw UserError(QStringLiteral("Kansio puuttuu"));
  if (edFilename_->text().trimmed().isEmpty())
    throw UserError(QStringLiteral("Tiedoston nimi puuttuu"));
  const Charset charset = site_.CurrentSession().LanguageCharset;
  return ShortFieldsFit(site_.UserPrompts(), site_.DialogParent(),
                        {{edFilename_, charset}, {edOriginPath_, charset}});
}

bool FilesTab::SaveExecute(bool byChooser)
{
  // Having nothing to save counts as saved, so the leave guard can go on.
  if (gbFiles_->isHidden() || entryMode_ == 0) return true;
  bool saved = false;
  // The body runs inside Run, so any thrown error leaves saved false.
  Run([&] {
    TNode* node = ListNode();
    const bool isNew = entryMode_ == 1;
    // A new file needs a listed node whose record passes CheckNodeRecord.
    if (isNew && (node == nullptr || !site_.CheckNodeRecord(node))) return;
    WaitCursor wait;
    if (!CheckFields()) return;
    const Charset charset = site_.CurrentSession().LanguageCharset;
    if (!ShortFieldsFit(site_.UserPrompts(), site_.DialogParent(), {{edDescription_, charset}}))
      return;
    TSiteManager& engine = site_.Engine();
    const std::string name = ToBytes(edFilename_->text().trimmed());
    const std::string folder = cbServerPath_->Folder();
    const std::string description = ToBytes(edDescription_->text());
    // An existing file's row belongs to the entry shown, which in all-files mode may be another
    // node's file.
    const int fileNode = isNew ? node->Id : shown_.Node;
    if (isNew) {
      std::unique_ptr<TSiteResultSet> rows;
      // The folder plays no part here: a name already used in any folder of the node blocks the
      // new file.
      if (engine.Select(files_sql::SameName(fileNode, name), rows) && rows->Next()) {
        ShowMessage(QStringLiteral("Samanniminen tiedosto (") + edFilename_->text().trimmed() +
                    QStringLiteral(") on jo kohdassa.\r\nMuuta tiedoston nimeä tai päivitä "
                                   "komennolla ") +
                    kMoveHint + QStringLiteral("."));
        return;
      }
    }
    // A new file's row is written only for a file the server has.
    if (!UploadStep() && isNew) return;
    int count = 0;
    // A stored row changes only its description, and the row is found by its stored name, not by
    // the form.
    const std::string sql = isNew
                                ? files_sql::Insert(fileNode, name, description, folder,
                                                    ToBytes(LocalPathOf(edOriginPath_->text())))
                                : files_sql::UpdateDescription(fileNode, shown_.Name, description);
    if (!engine.ExecuteUpdate(sql, count))
      throw UserError(QStringLiteral("Tiedoston tietojen päivitys ei onnistunut.\r\n") +
                      FromServer(engine.LastError()));
    site_.Edits().NotifyChange(false);
    if (isNew) {
      // After an insert, the form shows the stored row: the key is set, the fields are locked and
      // the entry is appended to the list.
      entryMode_ = 2;
      shown_ = {fileNode, folder, name};
      SetFieldsEditable(false);
      QTreeWidgetItem* item = nullptr;
      {
        const QSignalBlocker quiet(lbFiles_);
        item = AddEntry(fileNode, name, folder);
      }
      // In a batch, the list selection stays where it is, because the next NewFileExecute clears
      // the form anyway.
      if (!byChooser) {
        {
          const QSignalBlocker quiet(lbFiles_);
          lbFiles_->setCurrentItem(item);
        }
        SelectEntry();
      }
    }
    // The folder index is remembered for the next file choice.
    lastFolderIndex_ = cbServerPath_->currentIndex();
    saved = true;
  });
  return saved;
}

bool FilesTab::UploadStep()
{
  bool sent = false;
  Run([&] {
    // Errors are thrown into this Run, so the caller sees only the false result.
    if (!CheckFields()) return;
    site_.SetStatusText(QStringLiteral("Tiedostoa lähetetään palvelimelle..."));
    TSiteManager& engine = site_.Engine();
    bool ok = false;
    {
      WaitCursor wait;
      // The upload uses the form's origin, name and folder, so the move button sends whatever the
      // form currently holds.
      ok = engine.UploadFile(Encoded(LocalPathOf(edOriginPath_->text())),
                             ToBytes(edFilename_->text().trimmed()), cbServerPath_->Folder());
    }
    if (!ok) {
      // The progress text is cleared before the error is thrown.
      site_.SetStatusText(QString());
      throw UserError(QStringLiteral("Tietostoa ei voitu lähettää palvelimelle.\r\n") +
                      FromServer(engine.LastError()));
    }
    site_.SetStatusText(QStringLiteral("Tiedosto lähetetty palvelimelle."));
    sent = true;
  });
  return sent;
}

// --- Download, removal ---------------------------------------------------------------------

void FilesTab::DownloadExecute()
{
  site_.SetStatusText(QString());
  if (gbFiles_->isHidden()) return;
  // A new file has no server copy yet to fetch.
  if (entryMode_ == 1) {
    ShowMessage(QStringLiteral("Tiedostoa ei vielä serverillä (lisäystila)."));
    return;
  }
  const QString origin = LocalPathOf(edOriginPath_->text());
  QString proposal = file_names::LocalName(origin);
  // The proposal is the origin's name part, or the entry name when the origin has none, such as
  // "..". With origin "/kuvat/talo.jpg" and an existing /kuvat folder, the proposal becomes
  // "/kuvat/talo.jpg".
  if (proposal.isEmpty()) proposal = file_names::LocalName(edFilename_->text());
  const QFileInfo originInfo(QDir::fromNativeSeparators(origin));
  if (!origin.isEmpty() && originInfo.isAbsolute() && originInfo.dir().exists())
    proposal = originInfo.dir().filePath(proposal);
  const QString path = site_.UserPrompts().SaveFileName(
      site_.DialogParent(), QStringLiteral("Tuo tiedosto"), proposal, QString());
  if (path.isEmpty()) return;
  TSiteManager& engine = site_.Engine();
  bool ok = false;
  {
    WaitCursor wait;
    // The file is fetched by the shown row's key, not by the form text.
    ok = engine.DownloadFile(Encoded(path), shown_.Name, shown_.Folder);
  }
  if (!ok) {
    ShowMessage(FromServer(engine.LastError()));
    return;
  }
  site_.SetStatusText(QStringLiteral("Tiedosto tuotu palvelimelta."));
}

bool FilesTab::RemoveExecute()
{
  EditState& edits = site_.Edits();
  // With a new file or unsaved edits, this acts as a cancel: the entry is reloaded as the server
  // has it, or the form is hidden when no item is current.
  if (entryMode_ == 1 || edits.Modified()) {
    // The edits are discarded: the entry is shown as the server has it.
    edits.NotifyChange(false);
    Run([this] { SelectEntry(); });
    return true;
  }
  QTreeWidgetItem* item = lbFiles_->currentItem();
  if (item == nullptr) return true;
  const EntryKey key = KeyOf(item);
  const QString name = item->text(0);
  // Only an explicit No keeps the file.
  if (site_.UserPrompts().Question(site_.DialogParent(),
                                   QStringLiteral("Poistetaanko tiedosto ") + name +
                                       QStringLiteral("?."),
                                   Prompts::Ok | Prompts::No) == Prompts::AnswerNo)
    return true;
  TSiteManager& engine = site_.Engine();
  const auto failed = [&] {
    ShowMessage(QStringLiteral("Peruutus tai poisto ei onnistunut.\r\n") +
                FromServer(engine.LastError()));
    return false;
  };
  {
    WaitCursor wait;
    // The row goes only after its file; an entry stays while its row does.
    if (!engine.DeleteFile(key.Name, key.Folder)) return failed();
    int count = 0;
    if (!engine.ExecuteUpdate(files_sql::Delete(key.Node, key.Name), count)) return failed();
  }
  // The position is read before the deletion. The item that moves into that place becomes current,
  // or the last item when the removed one was last: removing index 2 of 3 items selects index 1.
  const int position = lbFiles_->indexOfTopLevelItem(item);
  {
    const QSignalBlocker quiet(lbFiles_);
    delete item;
    const int remaining = lbFiles_->topLevelItemCount();
    if (remaining > 0)
      lbFiles_->setCurrentItem(lbFiles_->topLevelItem(std::min(position, remaining - 1)));
  }
  // The form then follows the new current item, or hides when the list is empty.
  Run([this] { SelectEntry(); });
  return true;
}

// --- External editing ----------------------------------------------------------------------

void FilesTab::SetEditRunning(bool running)
{
  QPalette palette = gbFiles_->palette();
  // While an external program runs, the form is grayed, the notice is shown and the dialog parent
  // is disabled; afterwards, the default palette is restored.
  if (running)
    palette.setColor(QPalette::Window, QColor(192, 192, 192));
  else
    palette = QPalette();
  gbFiles_->setPalette(palette);
  lblEditInfo_->setVisible(running);
  if (QWidget* window = site_.DialogParent()) window->setEnabled(!running);
  externalEditActive_ = running;
}

QString FilesTab::KeepEditedCopy(const QString& copy)
{
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // The Documents folder is tried first, then the home folder.
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
  const QString name = QFileInfo(copy).fileName();
  const QString extension = file_names::Extension(name);
  const QString stem = name.left(name.size() - extension.size());
  // Tries the plain name, then "name (2).ext" up to "name (999).ext". If every rename fails, the
  // temp path itself is returned and named in the message.
  for (int n = 1; n < 1000; ++n) {
    const QString target =
        QDir(folder).filePath(n == 1 ? name : stem + QStringLiteral(" (%1)").arg(n) + extension);
    // QFile::rename never replaces an existing file; across file systems it copies.
    if (!QFileInfo::exists(target) && QFile::rename(copy, target)) return target;
  }
  return copy;
}

void FilesTab::EditExecute()
{
  externalEditActive_ = false;
  QTreeWidgetItem* item = lbFiles_->currentItem();
  if (item == nullptr || entryMode_ != 2) return;
  const QString name = FromBytes(shown_.Name);
  Prompts& prompts = site_.UserPrompts();
  QWidget* parent = site_.DialogParent();
  if (!prompts.YesNo(parent, QStringLiteral("Avataanko tiedosto ") + name + QStringLiteral("?")))
    return;
  // Only UserError is caught here; other errors leave the method and reach the caller's Run.
  try {
    // The copy keeps the server's name (its type chooses the program) inside the private folder.
    QString localName = file_names::LocalName(name);
    // When the name has no usable name part, the sanitized name is used instead.
    if (localName.isEmpty()) localName = SanitizeFileName(name);
    const QString copy = QString::fromStdString(LocalTempFolder()) + localName;
    const std::string folder = shown_.Folder;
    TSiteManager& engine = site_.Engine();
    bool fetched = false;
    {
      WaitCursor wait;
      fetched = engine.DownloadFile(Encoded(copy), shown_.Name, folder);
    }
    if (!fetched) throw UserError(FromServer(engine.LastError()));
    // The stamp is taken right after the download, so only changes made in the external program
    // count.
    const FileStamp before = StampOf(copy);
    if (!before.Exists)
      throw UserError(
          QStringLiteral("Tiedostoa ei löydy paikallisesta järjestelmästä (%1).").arg(ENOENT));
    SetEditRunning(true);
    bool started = false;
    // If the wait throws, the window is enabled again before the error goes on.
    try {
      started = OpenAndWait(copy);
    } catch (...) {
      SetEditRunning(false);
      throw;
    }
    SetEditRunning(false);
    // When no program opens the type, the copy is removed and the user is told.
    if (!started) {
      QFile::remove(copy);
      throw UserError(QStringLiteral("Tiedostolle ") + name +
                      QStringLiteral(" ei löytynyt avaavaa ohjelmaa."));
    }
    // An upload is offered only when the stamp differs, and it runs only when the user agrees;
    // otherwise the copy is just removed.
    if (!(StampOf(copy) == before) &&
        prompts.YesNo(parent, QStringLiteral("Tiedosto ") + name +
                                  QStringLiteral(" muuttunut. Päivitetäänkö se palvelimelle?"))) {
      bool sent = false;
      {
        WaitCursor wait;
        sent = engine.UploadFile(Encoded(copy), shown_.Name, folder);
      }
      if (!sent) {
        // The edited copy is the user's work: it is kept, outside the folder the exit removes.
        const QString error = FromServer(engine.LastError());
        const QString kept = QFileInfo::exists(copy) ? KeepEditedCopy(copy) : QString();
        QString message = QStringLiteral("Tietostoa ei voitu lähettää palvelimelle.\r\n") + error;
        if (!kept.isEmpty())
          message += QStringLiteral("\r\nMuokattu tiedosto on tallessa: ") +
                     QDir::toNativeSeparators(kept);
        throw UserError(message);
      }
      // After an upload, the shown server size and time are refreshed.
      if (cbFileInfo_->isChecked()) ShowFileInfo();
    }
    // The copy is removed whether or not it was uploaded.
    QFile::remove(copy);
  } catch (const UserError& error) {
    ShowMessage(QStringLiteral("Virhe: ") + error.Message());
  }
}

// --- File information and the transfer dialogs ----------------------------------------------

void FilesTab::ShowFileInfo()
{
  // All values are cleared first, so a failed query leaves blanks rather than another file's data.
  for (QLabel* label : {lblLocalSize_, lblServerSize_, lblLocalDate_, lblServerDate_, lblTime1_,
                        lblTime2_, lblInternalName_})
    label->clear();
  lblSpeed1_->setText(QStringLiteral("56 kb/s"));
  lblSpeed2_->setText(QStringLiteral("256 kb/s"));
  const QString origin = LocalPathOf(edOriginPath_->text());
  if (!origin.isEmpty()) {
    const QFileInfo local(origin);
    // A path that is not a regular file shows "-" for size and date, and no transfer times.
    if (!local.isFile()) {
      lblLocalSize_->setText(QStringLiteral("-"));
      lblLocalDate_->setText(QStringLiteral("-"));
    } else {
      const file_info::SizeText size = file_info::Size(local.size());
      lblLocalSize_->setText(size.Value + size.Unit);
      lblLocalDate_->setText(QString::fromStdString(RegionalDateTime(local.lastModified())));
      // These are the two labelled speeds, 56 and 256 times 1024 bits per second.
      lblTime1_->setText(file_info::TransferTime(local.size(), 57344));
      lblTime2_->setText(file_info::TransferTime(local.size(), 262144));
    }
  }
  // A new file has no server row yet, so only the local side is shown.
  if (entryMode_ == 1) return;
  TSiteManager& engine = site_.Engine();
  std::unique_ptr<TSiteResultSet> rows;
  bool fetched = false;
  {
    WaitCursor wait;
    fetched = engine.Select(files_sql::Info(shown_.Node, shown_.Name), rows);
  }
  if (!fetched || !rows->Next()) return;
  lblInternalName_->setText(FromBytes(rows->FieldValue("nf_actualfilename")));
  const std::string bytes = rows->FieldValue("nf_filesize");
  char* end = nullptr;
  const long long size = std::strtoll(bytes.c_str(), &end, 10);
  // Only a fully numeric size is shown: "12345" gives "12 kt" (12345 / 1024 is 12.06), while an
  // empty or partly numeric value shows "-".
  if (bytes.empty() || end == nullptr || *end != '\0') {
    lblServerSize_->setText(QStringLiteral("-"));
  } else {
    const file_info::SizeText text = file_info::Size(size);
    lblServerSize_->setText(text.Value + text.Unit);
  }
  const QString uploaded = FromBytes(rows->FieldValue("nf_fileuploaded")).trimmed();
  // The upload time is shown as the server's text, without reformatting.
  lblServerDate_->setText(uploaded.isEmpty() ? QStringLiteral("-") : uploaded);
}

const TNode* FilesTab::TransferNode()
{
  // The batch dialogs work on stored data only, so pending edits must be saved first.
  if (site_.Edits().Modified()) {
    ShowMessage(QStringLiteral("Päivitä ensin muuttuneet tiedot."));
    return nullptr;
  }
  const TNode* node = site_.SelectedNode();
  // A new node has no id that the dialogs could use.
  return node == nullptr || node->IsNew ? nullptr : node;
}

void FilesTab::UpLoadMultiExecute()
{
  if (const TNode* node = TransferNode()) {
    TdlgULMulti dialog(site_.Engine(), site_.UserPrompts(), node->Id,
                       site_.CurrentSession().LanguageCharset, site_.DialogParent());
    // The dialog is shown through RunDialog, which by default runs it modally.
    RunDialog(dialog);
  }
}

void FilesTab::DownLoadMultiExecute()
{
  if (const TNode* node = TransferNode()) {
    TdlgDLMulti dialog(site_.Engine(), site_.UserPrompts(), node->Id,
                       site_.CurrentSession().LanguageCharset, site_.DialogParent());
    RunDialog(dialog);
    // The origin paths may have changed.
    if (entryMode_ == 2 && !gbFiles_->isHidden()) SelectEntry();
  }
}

} // namespace orvex
