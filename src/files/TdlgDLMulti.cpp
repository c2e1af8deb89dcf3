/*
 * Downloads each file row of a node to a local path, either rebuilt from the row's recorded origin
 * path or placed in one folder the user chose, and can write the new local path back as the
 * origin. MayStart checks the chosen folder and fills folder_, which LocalPath then reads.
 * RunStarting locks the folder controls and empties written_, and RunEnded unlocks them. Transfer
 * walks the rows and asks LocalPath for each target. written_ is shared by LocalPath and Transfer
 * so that a later row never overwrites a file this run already saved, and any rename notes are
 * added to the summary.
 */
#include "files/TdlgDLMulti.h"

#include "app/Prompts.h"
#include "app/ServerText.h"
#include "files/FileNames.h"
#include "files/FilesSql.h"
#include "protocol/TSiteManager.h"
#include "protocol/TSiteResultSet.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

namespace orvex {

TdlgDLMulti::TdlgDLMulti(TSiteManager& engine, Prompts& prompts, int nodeId, Charset charset,
                         QWidget* parent)
    : MultiTransferDialog(engine, prompts, nodeId, charset, QStringLiteral("Tuo tiedostot"),
                          "lblInfoDL", QStringLiteral("Tuonti keskeytetty.\r\n"), parent)
{
  setObjectName(QStringLiteral("dlgDLMulti"));
  cbAllToSame_ = new QCheckBox(QStringLiteral("Kaikki samaan hakemistoon"), this);
  cbAllToSame_->setObjectName(QStringLiteral("cbAllToSame"));
  edFolderName_ = new QLineEdit(this);
  edFolderName_->setObjectName(QStringLiteral("edFolderName"));
  sbSelFolder_ = new QToolButton(this);
  sbSelFolder_->setObjectName(QStringLiteral("sbSelFolder"));
  sbSelFolder_->setText(QStringLiteral("..."));
  cbUpdateOrigin_ = new QCheckBox(QStringLiteral("Päivitä alkuperä"), this);
  cbUpdateOrigin_->setObjectName(QStringLiteral("cbUpdateOrigin"));
  auto* folder = new QHBoxLayout;
  folder->addWidget(edFolderName_, 1);
  folder->addWidget(sbSelFolder_);
  body_->addWidget(cbAllToSame_);
  body_->addLayout(folder);
  body_->addWidget(cbUpdateOrigin_);
  // Run once here so the folder edit and button start hidden, matching the unchecked box.
  FolderControls();
  connect(cbAllToSame_, &QCheckBox::clicked, this, [this] { FolderControls(); });
  connect(cbUpdateOrigin_, &QCheckBox::clicked, this, [this] { FolderControls(); });
  connect(sbSelFolder_, &QToolButton::clicked, this, [this] { SelectFolderExecute(); });
}

void TdlgDLMulti::FolderControls()
{
  const bool same = cbAllToSame_->isChecked();
  edFolderName_->setVisible(same);
  sbSelFolder_->setVisible(same);
}

void TdlgDLMulti::SelectFolderExecute()
{
  const QString folder =
      prompts_.ExistingFolder(this, QStringLiteral("Browse For Folder"), edFolderName_->text());
  // An empty result from the folder browser leaves the field as it was.
  if (!folder.isEmpty()) edFolderName_->setText(QDir::toNativeSeparators(folder));
}

bool TdlgDLMulti::MayStart()
{
  // Cleared first so an unchecked box leaves folder_ empty, which tells LocalPath to go back to
  // each origin; a folder from an earlier run cannot carry over.
  folder_.clear();
  if (!cbAllToSame_->isChecked()) return true;
  const QString folder = edFolderName_->text().trimmed();
  // A missing path or a path naming a file refuses the start with a message.
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
    Show(QStringLiteral("Kansion nimi puuttuu tai on virheellinen."));
    return false;
  }
  // Kept with forward slashes and a trailing slash so LocalPath can join folder_ and a name
  // directly; for example "/home/u/in" becomes "/home/u/in/".
  folder_ = QDir::fromNativeSeparators(folder);
  if (!folder_.endsWith(QLatin1Char('/'))) folder_ += QLatin1Char('/');
  edFolderName_->setText(QDir::toNativeSeparators(folder_));
  return true;
}

void TdlgDLMulti::RunStarting()
{
  cbAllToSame_->setEnabled(false);
  edFolderName_->setEnabled(false);
  // Emptied for each run, so only duplicates within this run get another name.
  written_.clear();
}

void TdlgDLMulti::RunEnded()
{
  cbAllToSame_->setEnabled(true);
  edFolderName_->setEnabled(true);
}

QString TdlgDLMulti::LocalPath(const QString& origin, QString& note)
{
  const QString name = file_names::LocalName(origin);
  if (name.isEmpty()) return {};
  QString folder = folder_;
  if (folder.isEmpty()) {
    // Back to the origin: only a path of this workstation.
    if (!QDir::isAbsolutePath(origin) || origin.contains(QLatin1Char('\\'))) return {};
    // For example "/data/a/../b/x.txt" is cleaned to "/data/b/x.txt", whose folder "/data/b" then
    // gets a trailing slash.
    folder = QFileInfo(QDir::cleanPath(origin)).path();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  }
  // When folder plus name is already in written_, DistinctPath gives a different path, and the
  // note names both the path that was taken and the path actually used.
  const QString path = file_names::DistinctPath(folder, name, written_);
  if (path != folder + name)
    note = QStringLiteral("\r\n") + QDir::toNativeSeparators(folder + name) +
           QStringLiteral(" tuotiin jo tässä siirrossa; ") + origin +
           QStringLiteral(" tallennettiin nimellä ") + QDir::toNativeSeparators(path) +
           QStringLiteral(".");
  return path;
}

QString TdlgDLMulti::Transfer()
{
  QString notes;
  // With no rows the loop is skipped and the summary reports the count from Transferred.
  if (std::unique_ptr<TSiteResultSet> rows = NodeRows()) {
    while (rows->Next()) {
      // Checked before each row, so a stop takes effect between files.
      if (!GoOn()) break;
      // The origin is decoded for display and paths, while the server file name stays as raw bytes
      // for the engine.
      const QString origin = FromBytes(rows->FieldValue("nf_originpath"));
      const std::string serverName = rows->FieldValue("nf_filename");
      try {
        QString note;
        QString local = LocalPath(origin.trimmed(), note);
        if (local.isEmpty()) {
          Show(QStringLiteral("Tiedostonimeä ei saatu selville. Valitse kansio ja anna nimi."));
          // The dialog proposes the origin's name part, or else the server file name.
          QString proposal = file_names::LocalName(origin.trimmed());
          if (proposal.isEmpty()) proposal = file_names::LocalName(FromBytes(serverName));
          local = prompts_.SaveFileName(this, QStringLiteral("Tuo tiedosto"), proposal, QString());
          // Cancelling the save dialog stops the whole run, not only this row.
          if (local.isEmpty()) {
            StopExecute();
            break;
          }
        }
        SetProgress(QStringLiteral("Tuodaan ") + QDir::toNativeSeparators(local));
        if (!engine_.DownloadFile(QFile::encodeName(local).toStdString(), serverName,
                                  rows->FieldValue("nf_serverpath"))) {
          Show(QStringLiteral("Tietostoa ") + origin +
               QStringLiteral(" ei voitu tuoda palvelimelta.\r\n") +
               FromServer(engine_.LastError()));
          // A failed download adds nothing to written_ or notes, is not counted, and its origin is
          // not updated.
          continue;
        }
        // Recorded only after a successful download, so later rows are renamed only around files
        // that really exist.
        written_.insert(local);
        notes += note;
        Step();
        if (cbUpdateOrigin_->isChecked()) {
          const QString recorded = QDir::toNativeSeparators(local);
          // When the recorded path holds a character charset_ cannot express, only the origin
          // update is skipped; the file has already been counted by Step.
          if (const auto unheld = FirstUnheld(recorded, charset_)) {
            Show(UnheldMessage(QStringLiteral("Alkuperä"), recorded, *unheld, charset_));
            continue;
          }
          int count = 0;
          if (!engine_.ExecuteUpdate(
                  files_sql::UpdateOrigin(nodeId_, serverName, ToServer(recorded, charset_)),
                  count))
            Show(FromServer(engine_.LastError()));
        }
      } catch (const std::exception& error) {
        // An exception from one row is shown and the loop goes on with the next row.
        Show(QString::fromUtf8(error.what()));
      }
    }
  }
  // The notes follow the count, each starting on a new line.
  return QStringLiteral("Tuotu %1 tiedostoa.").arg(Transferred()) + notes;
}

} // namespace orvex
