#pragma once
// "Tuo tiedostot": downloads every file of a node back to its origin path, or all into one chosen
// folder, and can record the new local path as the origin ("Päivitä alkuperä").
//
// A local path is always a path of this workstation: an origin path that is not absolute here (a
// path of another system, such as "C:\..."), or whose name part is empty, "." or "..", is asked
// for with the save dialog. Into one folder only the name part of the origin goes, so nothing is
// written outside that folder; a file this run has written already is never overwritten by
// another row of the run, which gets "name (2).ext" instead, and the summary says so.

#include "files/MultiTransferDialog.h"

#include <QSet>

class QCheckBox;
class QLineEdit;
class QToolButton;

namespace orvex {

class TdlgDLMulti : public MultiTransferDialog
{
public:
  TdlgDLMulti(TSiteManager& engine, Prompts& prompts, int nodeId, Charset charset,
              QWidget* parent = nullptr);

  // sbSelFolder: the folder browser "Browse For Folder" into edFolderName.
  void SelectFolderExecute();

protected:
  QString Transfer() override;
  bool MayStart() override;
  void RunStarting() override;
  void RunEnded() override;

private:
  void FolderControls();
  // The local path of a row; empty when none can be made from its origin.
  QString LocalPath(const QString& origin, QString& note);

  QCheckBox* cbAllToSame_ = nullptr;
  QLineEdit* edFolderName_ = nullptr;
  QToolButton* sbSelFolder_ = nullptr;
  QCheckBox* cbUpdateOrigin_ = nullptr;
  QString folder_;
  // Local paths this run has written.
  QSet<QString> written_;
};

} // namespace orvex
