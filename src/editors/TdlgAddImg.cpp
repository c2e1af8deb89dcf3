/*
 * Lets the user pick a picture for an img element, from a node of the site structure, from one
 * folder or from all folders. Choosing a row fills in the address and alt text. SetImage and Image
 * move THTMLImage to and from the fields and the alignment box. Every listing goes through
 * ListPictures, which queries the engine in the current order and refills the file list. The
 * preview is shown only while its box is checked and a row is current.
 */
#include "editors/TdlgAddImg.h"

#include "app/FolderComboBox.h"
#include "app/Prompts.h"
#include "app/ServerText.h"
#include "app/WaitCursor.h"
#include "editors/NodeFilesList.h"
#include "editors/ReferenceLogic.h"
#include "images/TSiteImage.h"
#include "protocol/TSiteManager.h"
#include "protocol/TSiteResultSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <memory>

namespace orvex {

namespace {

// Entries added for an alignment value that is none of the table's stand after these.
constexpr int kTableEntries = static_cast<int>(ReferenceLogic::Alignments.size());
// The preview's box.
constexpr int kPreviewBox = 130;

QLineEdit* Field(QWidget* parent, const char* name, const QString& hint = {})
{
  auto* field = new QLineEdit(parent);
  field->setObjectName(QLatin1String(name));
  if (!hint.isEmpty()) field->setToolTip(hint);
  return field;
}

} // namespace

TdlgAddImg::TdlgAddImg(TSiteManager& engine, Prompts& prompts,
                       const std::vector<std::string>& folders, int publicCount, QWidget* parent)
    : QDialog(parent),
      engine_(engine),
      prompts_(prompts),
      folders_(folders),
      publicCount_(publicCount),
      queryOrder_(ReferenceLogic::DefaultPictureOrder)
{
  setObjectName(QStringLiteral("dlgAddImg"));
  setWindowTitle(QStringLiteral("Määritä kuva"));
  setModal(true);
  BuildControls();
  // cbFilePaths_ is created in BuildControls, so this call has to come after it.
  cbFilePaths_->SetFolders(folders_, publicCount_, false);
}

void TdlgAddImg::BuildControls()
{
  edImg_ = Field(this, "edImg");
  edAltText_ = Field(this, "edAltText");
  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("Kuva"), edImg_);
  fields->addRow(QStringLiteral("Teksti"), edAltText_);

  tvSiteClone_ = new SiteTreeCopy(this);
  auto* structure = new QGroupBox(QStringLiteral("Rakenteesta"), this);
  auto* structureLayout = new QVBoxLayout(structure);
  structureLayout->addWidget(tvSiteClone_);

  cbFilePaths_ = new FolderComboBox(this);
  cbFilePaths_->setObjectName(QStringLiteral("cbFilePaths"));
  btnAllDirs_ = new QPushButton(QStringLiteral("Kaikista"), this);
  btnAllDirs_->setObjectName(QStringLiteral("btnAllDirs"));
  lvFiles_ = new NodeFilesList(this);
  auto* folderRow = new QHBoxLayout;
  auto* folderLabel = new QLabel(QStringLiteral("Hakemistosta"), this);
  folderLabel->setBuddy(cbFilePaths_);
  folderRow->addWidget(folderLabel);
  folderRow->addWidget(cbFilePaths_, 1);
  folderRow->addWidget(btnAllDirs_);
  auto* filesLayout = new QVBoxLayout;
  filesLayout->addLayout(folderRow);
  filesLayout->addWidget(lvFiles_, 1);

  auto* lists = new QHBoxLayout;
  lists->addWidget(structure, 1);
  lists->addLayout(filesLayout, 2);

  cbPreview_ = new QCheckBox(QStringLiteral("Esikatselu"), this);
  cbPreview_->setObjectName(QStringLiteral("cbPreview"));
  auto* previewBox = new QFrame(this);
  previewBox->setFrameShape(QFrame::StyledPanel);
  // The frame is 4 larger than the preview limit, which leaves the 2-pixel inset used by move(2,
  // 2) below.
  previewBox->setFixedSize(kPreviewBox + 4, kPreviewBox + 4);
  siteImagePv_ = new TSiteImage(previewBox);
  siteImagePv_->setObjectName(QStringLiteral("SiteImagePv"));
  siteImagePv_->SetManager(&engine_);
  siteImagePv_->SetMaxDimension(kPreviewBox);
  siteImagePv_->move(2, 2);
  siteImagePv_->hide();
  auto* preview = new QVBoxLayout;
  preview->addWidget(cbPreview_);
  preview->addWidget(previewBox);
  preview->addStretch(1);

  edWidth_ = Field(this, "edWidth");
  edHeight_ = Field(this, "edHeight");
  edBorder_ = Field(this, "edBorder", QStringLiteral("Reunaviivan leveys"));
  cbAlign_ = new QComboBox(this);
  cbAlign_->setObjectName(QStringLiteral("cbAlign"));
  cbAlign_->setToolTip(QStringLiteral("Tekstin tasaus"));
  // Entry 0 is the default: Image() reads index 0 as no alignment.
  for (const ReferenceLogic::Alignment& alignment : ReferenceLogic::Alignments)
    cbAlign_->addItem(QString::fromUtf8(alignment.Entry), QString::fromUtf8(alignment.Value));
  cbAlign_->setCurrentIndex(0);
  auto* attributes = new QFormLayout;
  attributes->addRow(QStringLiteral("Leveys"), edWidth_);
  attributes->addRow(QStringLiteral("Korkeus"), edHeight_);
  attributes->addRow(QStringLiteral("Reunaviiva"), edBorder_);
  attributes->addRow(QStringLiteral("Tasaus"), cbAlign_);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKBtn"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Peruuta"), this);
  cancel->setObjectName(QStringLiteral("CancelBtn"));
  auto* buttons = new QVBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);

  auto* bottom = new QHBoxLayout;
  bottom->addLayout(preview);
  bottom->addSpacing(12);
  bottom->addLayout(attributes);
  bottom->addStretch(1);
  bottom->addLayout(buttons);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(lists, 1);
  layout->addLayout(bottom);
  resize(720, 540);

  connect(tvSiteClone_, &QTreeWidget::currentItemChanged, this, [this] { NodeChosen(); });
  connect(cbFilePaths_, &QComboBox::currentIndexChanged, this, [this] { FolderChanged(); });
  connect(btnAllDirs_, &QPushButton::clicked, this, [this] { AllDirsClick(); });
  connect(lvFiles_->header(), &QHeaderView::sectionClicked, this,
          [this](int column) { ColumnClicked(column); });
  connect(lvFiles_, &QTreeWidget::itemSelectionChanged, this, [this] { RowChosen(); });
  connect(cbPreview_, &QCheckBox::toggled, this, [this] { RefreshPreview(); });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TdlgAddImg::SetImage(const THTMLImage& image)
{
  edImg_->setText(image.Src);
  edAltText_->setText(image.Alt);
  edWidth_->setText(image.Width);
  edHeight_->setText(image.Height);
  edBorder_->setText(image.Border);
  // The entry of the image's alignment; a value none of them stands for keeps an entry of its
  // own, so an OK does not drop it.
  while (cbAlign_->count() > kTableEntries)
    cbAlign_->removeItem(kTableEntries);
  int index = 0;
  if (!image.Align.isEmpty()) {
    index = -1;
    // The search starts after the default entry and compares without regard to case. For example,
    // a value such as "Middle" that matches no entry is added at index kTableEntries and selected,
    // and Image() then returns it unchanged.
    for (int i = 1; i < kTableEntries && index < 0; ++i)
      if (cbAlign_->itemData(i).toString().compare(image.Align, Qt::CaseInsensitive) == 0)
        index = i;
    if (index < 0) {
      cbAlign_->addItem(image.Align, image.Align);
      index = kTableEntries;
    }
  }
  cbAlign_->setCurrentIndex(index);
}

void TdlgAddImg::SetTree(const SiteTreeSource& source)
{
  tvSiteClone_->CopyFrom(source, false);
}

THTMLImage TdlgAddImg::Image() const
{
  THTMLImage image;
  image.Src = edImg_->text();
  image.Alt = edAltText_->text();
  image.Width = edWidth_->text();
  image.Height = edHeight_->text();
  image.Border = edBorder_->text();
  // "Oletus" (or no entry) stands for no alignment.
  image.Align = cbAlign_->currentIndex() > 0 ? cbAlign_->currentData().toString() : QString();
  return image;
}

void TdlgAddImg::ListPictures(std::optional<int> node, const std::string& folder)
{
  WaitCursor wait;
  lvFiles_->clear();
  std::unique_ptr<TSiteResultSet> result;
  // If the query fails, the list stays cleared and the engine's last error is shown, converted
  // with charset_.
  if (!engine_.Select(ReferenceLogic::PictureQuery(node, folder, {}, queryOrder_), result)) {
    prompts_.Message(this, QStringLiteral("Virhe: ") + FromServer(engine_.LastError(), charset_));
    return;
  }
  lvFiles_->Fill(*result, charset_);
  // The list has been refilled, so the preview is brought in line with whatever row is now
  // current.
  RefreshPreview();
}

void TdlgAddImg::NodeChosen()
{
  // Nothing is listed when the current tree item has no node.
  if (const auto node = tvSiteClone_->CurrentNode()) ListPictures(*node, {});
}

void TdlgAddImg::FolderChanged()
{
  ListPictures(std::nullopt, cbFilePaths_->Folder());
}

void TdlgAddImg::AllDirsClick()
{
  {
    // Blocking signals keeps the index change from calling FolderChanged, so only the all-folders
    // listing below runs.
    const QSignalBlocker quiet(cbFilePaths_);
    cbFilePaths_->setCurrentIndex(-1);
  }
  ListPictures(std::nullopt, {});
}

void TdlgAddImg::ColumnClicked(int column)
{
  // A header click sets the order for later listings too, since queryOrder_ is kept.
  queryOrder_ = ReferenceLogic::ColumnOrder(column);
  // The list is redone from the combo's folder, even when it was showing a node's pictures.
  ListPictures(std::nullopt, cbFilePaths_->Folder());
}

void TdlgAddImg::RowChosen()
{
  const auto row = lvFiles_->CurrentRow();
  if (!row) return;
  // Both fields are cleared first, so a row without a description does not keep the previous
  // picture's alt text.
  edAltText_->clear();
  edImg_->clear();
  // Whether the row's folder counts as closed goes into the address built for it.
  const bool closed = ReferenceLogic::IsClosedFolder(folders_, publicCount_, row->Folder);
  edImg_->setText(FromServer(
      ReferenceLogic::ImageAddress(row->Folder, row->FileName, row->NodeId, closed), charset_));
  if (!row->Description.empty()) edAltText_->setText(FromServer(row->Description, charset_));
  RefreshPreview();
}

void TdlgAddImg::RefreshPreview()
{
  const auto row = lvFiles_->CurrentRow();
  // The preview is cleared when the box is unchecked or no row is current, so it never shows a
  // picture that is no longer chosen.
  if (!cbPreview_->isChecked() || !row) {
    siteImagePv_->ClearImage();
    return;
  }
  WaitCursor wait;
  siteImagePv_->SetFileName(row->FileName);
  siteImagePv_->SetRemoteFolder(row->Folder);
  siteImagePv_->ShowServerImage();
}

} // namespace orvex
