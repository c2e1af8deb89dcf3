/*
 * A modal dialog that lists a server folder's files and fetches the one clicked as a fragment of
 * text lines. ListFragments fills the list from the engine's ListFiles and keeps each raw name as
 * item data. FragmentChosen downloads that name into a local transfer file, reads and removes it,
 * and splits the decoded text into fragment_. "Lisää" is enabled only after a fetch that
 * succeeded, and it accepts the dialog so that the caller can read Fragment.
 */
#include "editors/TdlgHTMLFrag.h"

#include "app/Prompts.h"
#include "app/ServerText.h"
#include "app/WaitCursor.h"
#include "editors/ReferenceLogic.h"
#include "platform/Folders.h"
#include "protocol/TSiteManager.h"

#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QVBoxLayout>
#include <vector>

namespace orvex {

namespace {

// The fetched fragment's local copy: in the program's private temporary folder, which no other
// user can read or write.
QString TransferFile()
{
  // Folders::Start runs only when no temp folder is known yet, so the path is built after it.
  if (Folders::TempFolder().empty()) Folders::Start();
  return QString::fromStdString(Folders::TempFolder()) + QStringLiteral("htmlkatkelma.txt");
}

} // namespace

TdlgHTMLFrag::TdlgHTMLFrag(TSiteManager& engine, Prompts& prompts, QWidget* parent)
    : QDialog(parent),
      engine_(engine),
      prompts_(prompts)
{
  setObjectName(QStringLiteral("dlgHTMLFrag"));
  setWindowTitle(QStringLiteral("HTML-katkelmat"));
  setModal(true);
  lbHtmlFrags_ = new QListWidget(this);
  lbHtmlFrags_->setObjectName(QStringLiteral("lbHtmlFrags"));
  btnAdd_ = new QPushButton(QStringLiteral("Lisää"), this);
  btnAdd_->setObjectName(QStringLiteral("btnAdd"));
  btnAdd_->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Peruuta"), this);
  cancel->setObjectName(QStringLiteral("CancelBtn"));
  statusBar_ = new QStatusBar(this);
  statusBar_->setObjectName(QStringLiteral("StatusBar1"));
  statusBar_->setSizeGripEnabled(false);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnAdd_);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lbHtmlFrags_, 1);
  layout->addLayout(buttons);
  layout->addWidget(statusBar_);
  resize(360, 320);

  connect(lbHtmlFrags_, &QListWidget::itemSelectionChanged, this, [this] { FragmentChosen(); });
  connect(btnAdd_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TdlgHTMLFrag::ListFragments(const std::string& folder)
{
  WaitCursor wait;
  setWindowTitle(QStringLiteral("HTML-katkelmat"));
  folder_ = folder;
  lbHtmlFrags_->clear();
  fragment_.clear();
  btnAdd_->setEnabled(false);
  statusBar_->clearMessage();
  std::vector<std::string> entries;
  if (!engine_.ListFiles(folder, false, &entries)) {
    statusBar_->showMessage(QStringLiteral("Virhe: ") + FromServer(engine_.LastError(), charset_));
    return;
  }
  for (const std::string& entry : entries) {
    auto* item = new QListWidgetItem(FromServer(entry, charset_), lbHtmlFrags_);
    // The server's raw bytes are kept, so the download asks for the name exactly as listed rather
    // than the decoded text re-encoded.
    item->setData(Qt::UserRole, QByteArray::fromStdString(entry));
  }
}

void TdlgHTMLFrag::FragmentChosen()
{
  const QListWidgetItem* item = lbHtmlFrags_->currentItem();
  if (item == nullptr) return;
  WaitCursor wait;
  // The old fragment is dropped and "Lisää" disabled first, so a failed fetch leaves nothing to
  // insert.
  fragment_.clear();
  btnAdd_->setEnabled(false);
  statusBar_->clearMessage();
  const QString local = TransferFile();
  const std::string name = item->data(Qt::UserRole).toByteArray().toStdString();
  const bool fetched = engine_.DownloadFile(local.toStdString(), name, Folders::WithSlash(folder_));
  QByteArray bytes;
  if (fetched) {
    QFile file(local);
    // A file that will not open leaves bytes empty; after a download the local copy is removed
    // either way.
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    file.close();
    QFile::remove(local);
  }
  if (!fetched) {
    prompts_.Message(this, QStringLiteral("Virhe:") + FromServer(engine_.LastError(), charset_));
    return;
  }
  const std::string text = bytes.toStdString();
  // Its lines as the file holds them: CR LF, LF or a lone CR ends a line, and a final line break
  // starts none.
  fragment_ = FromServer(text, charset_).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  // Example: "a\r\nb\n" splits into "a", "b" and "", and dropping the last entry gives two lines;
  // an empty file gives no lines.
  if (fragment_.last().isEmpty()) fragment_.removeLast();
  // The description is taken from the text still in the server's encoding and decoded afterwards.
  statusBar_->showMessage(FromServer(ReferenceLogic::FragmentDescription(text), charset_));
  btnAdd_->setEnabled(true);
}

} // namespace orvex
