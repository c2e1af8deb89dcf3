#pragma once
// The database console "Tietokanta": SQL scripts typed or loaded ("Lataa SQL...") are run one
// statement after another with ExecuteUpdate ("Suorita"), and a coloured log tells what succeeded
// (green) and what failed (red). "Hae rivit" runs one SELECT through a dataset (TableQuerySql)
// and shows its rows in the grid below the log. Created for one modal showing.

#include "platform/Codec.h"

#include <QDialog>
#include <string>

class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTextEdit;

namespace orvex {

class DataSetModel;
class Prompts;
class TNDBDataSet;
class TSiteManager;

class TfDatabase : public QDialog
{
  Q_OBJECT

public:
  // charset: the current language's, for the statements' bytes.
  TfDatabase(TSiteManager& engine, Prompts& prompts, Charset charset, QWidget* parent = nullptr);
  ~TfDatabase() override;

  // "Suorita": runs the statements of the statement box and logs each and the summary.
  void btnSQLExecClick();
  // "Hae rivit": runs the one SELECT of the statement box and shows its rows.
  void btnSQLQueryClick();
  // "Tyhjennä": empties the statement box and the log.
  void btnClearClick();
  // "Lataa SQL...": a "*.sql" file replaces the statement box's text.
  void btnSQLLoadClick();

  QTextEdit* LogView() const { return reLog_; }
  TNDBDataSet& QuerySet() const { return *ndsQuery_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  // The statement box as bytes; false after telling the user of a character the charset lacks.
  bool ScriptBytes(std::string& bytes);
  // Appends an entry as a paragraph of its own in colour.
  void Log(const QString& entry, const QColor& colour);

  TSiteManager& engine_;
  Prompts& prompts_;
  Charset charset_;
  QTabWidget* pcDatabase_ = nullptr;
  QPlainTextEdit* meSQLStmt_ = nullptr;
  QTextEdit* reLog_ = nullptr;
  QTableView* dbgResult_ = nullptr;
  TNDBDataSet* ndsQuery_ = nullptr;
  DataSetModel* model_ = nullptr;
};

} // namespace orvex
