/*
 * Uploads each file row of a node again from its recorded origin path, to the server name and path
 * stored in the row. A failed upload is shown with the engine's last error and the loop moves on
 * to the next row. The summary reports the count from Transferred.
 */
#include "files/TdlgULMulti.h"

#include "app/ServerText.h"
#include "protocol/TSiteManager.h"
#include "protocol/TSiteResultSet.h"

#include <QFile>

namespace orvex {

TdlgULMulti::TdlgULMulti(TSiteManager& engine, Prompts& prompts, int nodeId, Charset charset,
                         QWidget* parent)
    : MultiTransferDialog(engine, prompts, nodeId, charset, QStringLiteral("Vie tiedostot"),
                          "lblInfoUL", QStringLiteral("Vienti keskeytetty.\r\n"), parent)
{
  setObjectName(QStringLiteral("dlgULMulti"));
}

QString TdlgULMulti::Transfer()
{
  if (std::unique_ptr<TSiteResultSet> rows = NodeRows()) {
    while (rows->Next()) {
      // Checked before each row, so a stop takes effect between files.
      if (!GoOn()) break;
      const QString origin = FromBytes(rows->FieldValue("nf_originpath"));
      SetProgress(QStringLiteral("Viedään ") + origin);
      // Only the path passed to the engine is trimmed; the messages show the origin as recorded.
      if (!engine_.UploadFile(QFile::encodeName(origin.trimmed()).toStdString(),
                              rows->FieldValue("nf_filename"), rows->FieldValue("nf_serverpath"))) {
        Show(QStringLiteral("Tietostoa ") + origin +
             QStringLiteral(" ei voitu lähettää palvelimelle.\r\n") +
             FromServer(engine_.LastError()));
        // Skipping Step leaves a failed row out of the count.
        continue;
      }
      Step();
    }
  }
  return QStringLiteral("Viety %1 tiedostoa.").arg(Transferred());
}

} // namespace orvex
