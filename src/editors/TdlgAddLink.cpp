/*
 * A modal dialog that edits a link's text, address and target, with a lower tab widget that fills
 * the address from a node of a copied site tree or from a file row. SetLink and SetTree prepare
 * each showing, and Link reads the fields back after OK. SetLowerPart, toggled by "Sisäinen>>",
 * shows the tabs, fills the folder box once and copies the tree anew. File rows come from SQL
 * built by ReferenceLogic and run through the engine's Select in FillFiles, either by the tree's
 * current node (ShowFiles) or by folder and ending (FilterFiles). lowerOpen_ is the shared state
 * that keeps the file list from being queried while the tabs are hidden.
 */
#include "editors/TdlgAddLink.h"

#include "app/FolderComboBox.h"
#include "app/Prompts.h"
#include "app/ServerText.h"
#include "app/WaitCursor.h"
#include "editors/NodeFilesList.h"
#include "editors/ReferenceLogic.h"
#include "protocol/TSiteManager.h"
#include "protocol/TSiteResultSet.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace orvex {

namespace {

// The height the dialog takes with its lower part open.
constexpr int kOpenHeight = 480;

} // namespace

TdlgAddLink::TdlgAddLink(TSiteManager& engine, Prompts& prompts,
                         const std::vector<std::string>& folders, int publicCount,
                         const Targets& targets, QWidget* parent)
    : QDialog(parent),
      engine_(engine),
      prompts_(prompts),
      folders_(folders),
      publicCount_(publicCount)
{
  setObjectName(QStringLiteral("dlgAddLink"));
  setWindowTitle(QStringLiteral("Määritä linkki"));
  setModal(true);
  BuildControls();
  // Each entry shows its text and stores its value as item data; SetLink finds an entry by that
  // data, and Link maps the shown text back to it.
  for (const auto& [entry, value] : targets)
    cbTarget_->addItem(entry, value);
  cbTarget_->setCurrentIndex(0);
  pcUrl_->setCurrentWidget(tsNodes_);
  SetLowerPart(false);
}

void TdlgAddLink::BuildControls()
{
  edLinkText_ = new QLineEdit(this);
  edLinkText_->setObjectName(QStringLiteral("edLinkText"));
  edLink_ = new QLineEdit(this);
  edLink_->setObjectName(QStringLiteral("edLink"));
  cbTarget_ = new QComboBox(this);
  cbTarget_->setObjectName(QStringLiteral("cbTarget"));
  cbTarget_->setToolTip(QStringLiteral("Selaimen toiminta ikkunan suhteen"));
  // Editable so that a target matching no entry can be typed; NoInsert keeps such text out of the
  // list, so Link returns it as typed.
  cbTarget_->setEditable(true);
  cbTarget_->setInsertPolicy(QComboBox::NoInsert);
  okBtn_ = new QPushButton(QStringLiteral("OK"), this);
  okBtn_->setObjectName(QStringLiteral("OKBtn"));
  okBtn_->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Peruuta"), this);
  cancel->setObjectName(QStringLiteral("CancelBtn"));
  btnLocalLink_ = new QPushButton(QStringLiteral("Sisäinen>>"), this);
  btnLocalLink_->setObjectName(QStringLiteral("btnLocalLink"));

  auto* upper = new QGridLayout;
  const auto label = [this](const char* text, QWidget* buddy) {
    auto* caption = new QLabel(QString::fromUtf8(text), this);
    caption->setBuddy(buddy);
    return caption;
  };
  upper->addWidget(label("Linkkiteksti", edLinkText_), 0, 0);
  upper->addWidget(edLinkText_, 0, 1);
  upper->addWidget(label("Linkki", edLink_), 1, 0);
  upper->addWidget(edLink_, 1, 1);
  upper->addWidget(label("Avaustapa", cbTarget_), 2, 0);
  upper->addWidget(cbTarget_, 2, 1, Qt::AlignLeft);
  upper->addWidget(okBtn_, 0, 2);
  upper->addWidget(cancel, 1, 2);
  upper->addWidget(btnLocalLink_, 2, 2);
  upper->setColumnStretch(1, 1);

  pcUrl_ = new QTabWidget(this);
  pcUrl_->setObjectName(QStringLiteral("pcUrl"));
  tsNodes_ = new QWidget(pcUrl_);
  tsNodes_->setObjectName(QStringLiteral("tsNodes"));
  tvSiteClone_ = new SiteTreeCopy(tsNodes_);
  auto* nodes = new QVBoxLayout(tsNodes_);
  nodes->addWidget(tvSiteClone_);
  pcUrl_->addTab(tsNodes_, QStringLiteral("Kohdat"));

  tsFiles_ = new QWidget(pcUrl_);
  tsFiles_->setObjectName(QStringLiteral("tsFiles"));
  cbFilePaths_ = new FolderComboBox(tsFiles_);
  cbFilePaths_->setObjectName(QStringLiteral("cbFilePaths"));
  cbExtension_ = new QComboBox(tsFiles_);
  cbExtension_->setObjectName(QStringLiteral("cbExtension"));
  cbExtension_->setEditable(true);
  cbExtension_->setInsertPolicy(QComboBox::NoInsert);
  cbExtension_->setMinimumContentsLength(6);
  cbExtension_->addItems({".gif", ".jpg", ".doc", ".xls", ".*"});
  // No ending at first: with no folder chosen either, opening onto the file page lists by node
  // (ShowFiles) rather than by filter.
  cbExtension_->setCurrentIndex(-1);
  // Keys reach the box itself, which hands them to its line edit.
  cbExtension_->installEventFilter(this);
  lvFiles_ = new NodeFilesList(tsFiles_);
  btnAllDirs_ = new QPushButton(QStringLiteral("Kaikista"), tsFiles_);
  btnAllDirs_->setObjectName(QStringLiteral("btnAllDirs"));
  auto* filter = new QHBoxLayout;
  auto* folderLabel = new QLabel(QStringLiteral("Hakemistosta"), tsFiles_);
  folderLabel->setBuddy(cbFilePaths_);
  auto* extensionLabel = new QLabel(QStringLiteral("Tarkenne"), tsFiles_);
  extensionLabel->setBuddy(cbExtension_);
  filter->addWidget(folderLabel);
  filter->addWidget(cbFilePaths_, 1);
  filter->addWidget(extensionLabel);
  filter->addWidget(cbExtension_);
  filter->addWidget(btnAllDirs_);
  auto* files = new QVBoxLayout(tsFiles_);
  files->addLayout(filter);
  files->addWidget(lvFiles_, 1);
  pcUrl_->addTab(tsFiles_, QStringLiteral("Tiedostot"));

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(upper);
  layout->addWidget(pcUrl_, 1);
  // The full size with the tabs; the constructor's SetLowerPart(false) then shrinks the height.
  resize(560, kOpenHeight);

  connect(okBtn_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnLocalLink_, &QPushButton::clicked, this, [this] { LocalLinkClick(); });
  connect(pcUrl_, &QTabWidget::currentChanged, this, [this] { PageChanged(); });
  connect(tvSiteClone_, &QTreeWidget::currentItemChanged, this, [this] { NodeChosen(); });
  // Folder or ending changes refilter the list; FilterFiles does nothing while the lower part is
  // closed.
  connect(cbFilePaths_, &QComboBox::currentIndexChanged, this, [this] { FilterFiles(); });
  connect(cbExtension_, &QComboBox::currentIndexChanged, this, [this] { FilterFiles(); });
  connect(btnAllDirs_, &QPushButton::clicked, this, [this] { AllDirsClick(); });
  connect(lvFiles_, &QTreeWidget::itemSelectionChanged, this, [this] { RowChosen(); });
}

bool TdlgAddLink::eventFilter(QObject* watched, QEvent* event)
{
  // Enter in the ending box applies the typed ending; it does not close the dialog.
  if (watched == cbExtension_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      FilterFiles();
      return true;
    }
  }
  // Every other event, and keys in other watched widgets, take the normal path.
  return QDialog::eventFilter(watched, event);
}

void TdlgAddLink::SetLink(const THTMLLink& link, bool textPresent)
{
  textPresent_ = textPresent;
  edLinkText_->setText(link.Text);
  edLink_->setText(link.Href);
  // findData gives -1 when no entry holds the target; index -1 clears the choice and the target
  // becomes the edit text. Example: a target stored as an entry's value selects that entry, while
  // a value no entry has, say "frame2", shows as the text "frame2" and comes back unchanged from
  // Link.
  const int entry = cbTarget_->findData(link.Target);
  cbTarget_->setCurrentIndex(entry);
  if (entry < 0) cbTarget_->setEditText(link.Target);
  // Each showing starts closed, whatever the last showing left open.
  SetLowerPart(false);
}

THTMLLink TdlgAddLink::Link() const
{
  THTMLLink link;
  link.Text = edLinkText_->text();
  link.Href = edLink_->text();
  // An entry's text stands for its value, whether chosen or typed; other text is the target.
  const int entry = cbTarget_->findText(cbTarget_->currentText(), Qt::MatchExactly);
  link.Target = entry >= 0 ? cbTarget_->itemData(entry).toString() : cbTarget_->currentText();
  return link;
}

void TdlgAddLink::LocalLinkClick()
{
  SetLowerPart(!lowerOpen_);
}

void TdlgAddLink::SetLowerPart(bool open)
{
  lowerOpen_ = open;
  // The tabs are hidden and disabled together, so none of their widgets take focus or input while
  // closed.
  pcUrl_->setEnabled(open);
  pcUrl_->setVisible(open);
  if (!open) {
    // The layout is activated first so that minimumSizeHint no longer counts the hidden tabs; the
    // height shrinks to that hint and the width stays.
    layout()->activate();
    resize(width(), minimumSizeHint().height());
    return;
  }
  // The folder box is filled only on the first opening, while it is empty, so a folder chosen
  // earlier survives later openings.
  if (cbFilePaths_->count() == 0) cbFilePaths_->SetFolders(folders_, publicCount_, false);
  // The tree is copied again at every opening, from the source last given to SetTree.
  tvSiteClone_->CopyFrom(tree_, true);
  // Grows to at least kOpenHeight but never shrinks a dialog the user made taller.
  resize(width(), std::max(height(), kOpenHeight));
  if (pcUrl_->currentWidget() != tsFiles_) return;
  // Opening onto the files page with neither folder nor ending set lists by the tree's current
  // node; otherwise the folder and ending filter is applied again.
  if (cbFilePaths_->currentIndex() < 0 && cbExtension_->currentText().isEmpty())
    ShowFiles();
  else
    FilterFiles();
}

void TdlgAddLink::PageChanged()
{
  // Any switch to the files page while open lists by the tree's current node, whatever the folder
  // and ending boxes hold; tab changes while closed, such as those made while building, list
  // nothing.
  if (lowerOpen_ && pcUrl_->currentWidget() == tsFiles_) ShowFiles();
}

void TdlgAddLink::ShowFiles()
{
  FillFiles(ReferenceLogic::LinkFilesQuery(tvSiteClone_->CurrentNode()), QStringLiteral("Virhe:"));
}

void TdlgAddLink::FilterFiles()
{
  if (!lowerOpen_) return;
  // The typed ending is turned into the server's charset before it goes into the query.
  FillFiles(ReferenceLogic::LinkFilesFilter(cbFilePaths_->Folder(),
                                            ToServer(cbExtension_->currentText(), charset_)),
            QStringLiteral("Virhe: "));
}

void TdlgAddLink::AllDirsClick()
{
  {
    // The blocker keeps the cleared folder from starting a query of its own; the single
    // FilterFiles after it queries with no folder chosen.
    const QSignalBlocker quiet(cbFilePaths_);
    cbFilePaths_->setCurrentIndex(-1);
  }
  FilterFiles();
}

void TdlgAddLink::FillFiles(const std::string& sql, const QString& failurePrefix)
{
  WaitCursor wait;
  // Emptied before the query, so a failed query leaves the list empty.
  lvFiles_->clear();
  std::unique_ptr<TSiteResultSet> result;
  if (!engine_.Select(sql, result)) {
    // The message is the given prefix followed by the engine's last error, decoded with the
    // dialog's charset; the list stays empty.
    prompts_.Message(this, failurePrefix + FromServer(engine_.LastError(), charset_));
    return;
  }
  lvFiles_->Fill(*result, charset_);
}

void TdlgAddLink::NodeChosen()
{
  const QTreeWidgetItem* item = tvSiteClone_->currentItem();
  const auto node = SiteTreeCopy::NodeId(item);
  // Items without a node number change nothing.
  if (!node) return;
  edLink_->setText(QString::fromStdString(ReferenceLogic::NodeLinkAddress(*node)));
  // The node's name replaces the link text only when the caller had none, and then again on each
  // later node choice.
  if (!textPresent_) edLinkText_->setText(FromServer(SiteTreeCopy::NodeName(item), charset_));
}

void TdlgAddLink::RowChosen()
{
  const auto row = lvFiles_->CurrentRow();
  // No current row, as after the list is cleared, changes nothing.
  if (!row) return;
  edLink_->setText(FromServer(
      ReferenceLogic::FileLinkAddress(row->Folder, row->FileName, row->NodeId), charset_));
  // The file's description fills the link text only while the field is empty, so text typed or set
  // by a node choice stays; the address is replaced on every row choice.
  if (edLinkText_->text().isEmpty()) edLinkText_->setText(FromServer(row->Description, charset_));
}

} // namespace orvex
