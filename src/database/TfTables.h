#pragma once
// The table browser "Tietokannan taulut" for administrators: a table of the site database in a
// grid over a TNDBDataSet (cmdTable), sorted by a clicked column (SortColumn) and narrowed by a
// condition (FilterText). Cells are edited in place and a row's edits are posted when the user
// leaves the row or presses "Tallenna"; rows are inserted and deleted on the server. A refused
// post keeps the row's edits, marked, and shows why. Created for one modal showing.

#include "platform/Codec.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QTableView;

namespace orvex {

class DataSetModel;
class Prompts;
class TNDBDataSet;
class TSiteManager;

class TfTables : public QDialog
{
  Q_OBJECT

public:
  // charset: the current language's, for the texts of the rows.
  TfTables(TSiteManager& engine, Prompts& prompts, Charset charset, QWidget* parent = nullptr);

  // The tables of the site database offered in cbTable (another name may be typed).
  static QStringList SiteTables();

  // "Avaa": opens the table named in cbTable (sorting and condition start empty).
  void btnOpenClick();
  // "Suodata": the condition of edFilter narrows the rows (an empty one shows all).
  void btnFilterClick();
  // A click on a column's caption: sorts by it, a second click the other way.
  void SortByColumn(int column);
  // "Lisää rivi", "Poista rivi" (asks first), "Aseta NULL" (the current cell), "Tallenna" and
  // "Peruuta" (the row's edits).
  void btnInsertClick();
  void btnDeleteClick();
  void btnSetNullClick();
  void btnPostClick();
  void btnCancelClick();
  // Whether the shown rows may be left: a row with edits is saved (after asking) or dropped;
  // false when the user stays or the save was refused.
  bool MayLeave();

  TNDBDataSet& DataSet() const { return *ndsTable_; }
  DataSetModel& Model() const { return *model_; }
  QTableView* Grid() const { return dbgTable_; }

protected:
  void done(int result) override;

private:
  // Reopens the set with its present command, filter and sort.
  void Reopen();
  void CurrentRowChanged(const QModelIndex& current, const QModelIndex& previous);
  // Shows the refusal of a dataset operation.
  void Refused(const QString& message);
  void UpdateControls();

  Prompts& prompts_;
  Charset charset_;
  TNDBDataSet* ndsTable_ = nullptr;
  DataSetModel* model_ = nullptr;
  QComboBox* cbTable_ = nullptr;
  QLineEdit* edFilter_ = nullptr;
  QTableView* dbgTable_ = nullptr;
  QLabel* lblInfo_ = nullptr;
  int sortColumn_ = -1;
  bool sortDescending_ = false;
  bool returning_ = false; // the current row is being put back to the row with edits
};

} // namespace orvex
