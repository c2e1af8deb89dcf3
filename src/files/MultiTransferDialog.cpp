/*
 * Common body of the two multi-file transfer dialogs. The constructor builds the shared controls
 * and leaves body_ empty for a subclass. The first showEvent counts the node's files once into
 * fileCount_, which later sizes the progress bar. StartExecute wraps the subclass's Transfer with
 * the shared setup and teardown. Transfer calls GoOn and Step per file, and GoOn is where a
 * StopExecute from the window's event loop takes effect.
 */
#include "files/MultiTransferDialog.h"

#include "app/Prompts.h"
#include "app/ServerText.h"
#include "app/WaitCursor.h"
#include "files/FilesSql.h"
#include "protocol/TSiteManager.h"
#include "protocol/TSiteResultSet.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace orvex {

MultiTransferDialog::MultiTransferDialog(TSiteManager& engine, Prompts& prompts, int nodeId,
                                         Charset charset, const QString& caption,
                                         const char* progressName, const QString& stoppedLine,
                                         QWidget* parent)
    : QDialog(parent),
      engine_(engine),
      prompts_(prompts),
      nodeId_(nodeId),
      charset_(charset),
      stoppedLine_(stoppedLine)
{
  setWindowTitle(caption);
  setModal(true);
  setMinimumWidth(420);
  // Placeholder text that CountFiles replaces on the first show.
  lblInfo_ = new QLabel(QStringLiteral("??? "), this);
  lblInfo_->setObjectName(QStringLiteral("lblInfo"));
  lblInfo_->setAlignment(Qt::AlignCenter);
  progress_ = new QLabel(this);
  progress_->setObjectName(QLatin1String(progressName));
  progress_->setAlignment(Qt::AlignCenter);
  progress_->setWordWrap(true);
  progress_->hide();
  progressBar1_ = new QProgressBar(this);
  progressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
  progressBar1_->hide();
  btnStart_ = new QPushButton(QStringLiteral("Aloita"), this);
  btnStart_->setObjectName(QStringLiteral("btnStart"));
  btnStop_ = new QPushButton(QStringLiteral("Keskeytä"), this);
  btnStop_->setObjectName(QStringLiteral("btnStop"));
  btnStop_->hide();
  okBtn_ = new QPushButton(QStringLiteral("Sulje"), this);
  okBtn_->setObjectName(QStringLiteral("OKBtn"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblInfo_);
  body_ = new QVBoxLayout;
  layout->addLayout(body_);
  layout->addWidget(progress_);
  layout->addWidget(progressBar1_);
  // "Keskeytä" stands where "Aloita" stands, centred.
  auto* start = new QHBoxLayout;
  start->addStretch(1);
  start->addWidget(btnStart_);
  start->addWidget(btnStop_);
  start->addStretch(1);
  layout->addLayout(start);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(okBtn_);
  layout->addLayout(bottom);

  connect(btnStart_, &QPushButton::clicked, this, [this] { StartExecute(); });
  connect(btnStop_, &QPushButton::clicked, this, [this] { StopExecute(); });
  connect(okBtn_, &QPushButton::clicked, this, &QDialog::accept);
}

QString MultiTransferDialog::FromBytes(const std::string& bytes) const
{
  return FromServer(bytes, charset_);
}

void MultiTransferDialog::showEvent(QShowEvent* event)
{
  QDialog::showEvent(event);
  // counted_ makes only the first show count, so hiding and showing again keeps the earlier total.
  if (counted_) return;
  counted_ = true;
  CountFiles();
}

void MultiTransferDialog::CountFiles()
{
  fileCount_ = 0;
  {
    WaitCursor wait;
    std::unique_ptr<TSiteResultSet> rows;
    // Any failure leaves the count at 0.
    if (engine_.Select(files_sql::Count(nodeId_), rows) && rows->Next())
      fileCount_ = std::atoi(rows->FieldValue("filecount").c_str());
  }
  lblInfo_->setText(QStringLiteral("Tiedostoja yhteensä %1").arg(fileCount_));
  progress_->hide();
}

void MultiTransferDialog::reject()
{
  // Closing the window during a run stops the run; the window closes afterwards.
  if (running_) {
    StopExecute();
    return;
  }
  QDialog::reject();
}

bool MultiTransferDialog::GoOn()
{
  // Pending clicks run here, so a "Keskeytä" press reaches StopExecute before the run's flag is
  // read.
  QApplication::processEvents();
  return running_;
}

void MultiTransferDialog::Step()
{
  ++transferred_;
  progressBar1_->setValue(transferred_);
  emit FileTransferred(transferred_);
}

void MultiTransferDialog::SetProgress(const QString& text)
{
  progress_->setText(text);
}

void MultiTransferDialog::Show(const QString& message)
{
  prompts_.Message(this, message);
}

void MultiTransferDialog::StartExecute()
{
  if (running_ || !MayStart()) return;
  RunStarting();
  running_ = true;
  stopped_ = false;
  btnStart_->hide();
  btnStop_->show();
  // "Sulje" stays disabled during the run, so the dialog cannot be accepted halfway; closing goes
  // through reject instead.
  okBtn_->setEnabled(false);
  // The bar's range comes from the count taken at first show, not from the rows the run reads.
  progressBar1_->setRange(0, fileCount_);
  progressBar1_->setValue(0);
  progressBar1_->show();
  progress_->clear();
  progress_->show();
  transferred_ = 0;
  // Transfer runs to its end inside this call; a stop only clears running_, so stopped_ is read
  // from it afterwards.
  const QString counted = Transfer();
  stopped_ = !running_;
  running_ = false;
  // A stopped run puts stoppedLine_ before Transfer's own text; a run that finishes shows
  // Transfer's text alone.
  summary_ = (stopped_ ? stoppedLine_ : QString()) + counted;
  progress_->hide();
  progressBar1_->hide();
  btnStart_->show();
  btnStop_->hide();
  okBtn_->setEnabled(true);
  RunEnded();
  Show(summary_);
}

std::unique_ptr<TSiteResultSet> MultiTransferDialog::NodeRows()
{
  std::unique_ptr<TSiteResultSet> rows;
  WaitCursor wait;
  if (!engine_.Select(files_sql::AllOfNode(nodeId_), rows)) {
    Show(FromServer(engine_.LastError()));
    // The caller receives null and is expected to end its run without transferring.
    return nullptr;
  }
  return rows;
}

void MultiTransferDialog::StopExecute()
{
  // Nothing is interrupted here; the file in progress finishes and the run ends at its next GoOn
  // check.
  running_ = false;
}

} // namespace orvex
