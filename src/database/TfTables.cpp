/*
 * Builds the table browser: a table picker and a condition field on top, a grid over ndsTable_
 * through DataSetModel, and row buttons below. Opening, filtering and sorting each set one
 * property of ndsTable_ and then call Reopen, which closes and reopens the set, restores the
 * header's sort indicator and caps the column widths. Each of them calls MayLeave first, so a row
 * with unposted edits is posted, dropped or kept before the rows are read again; done calls it
 * too, so closing can be refused. UpdateControls follows the dataset's Reset, RowsInserted,
 * RowsRemoved and StateChanged signals. Moving the grid's current row asks the model to move the
 * dataset; when that fails the grid is put back onto the row being edited.
 */
#include "database/TfTables.h"

#include "app/Prompts.h"
#include "app/ServerText.h"
#include "app/WaitCursor.h"
#include "database/DataSetModel.h"
#include "database/EDatabaseError.h"
#include "database/TNDBDataSet.h"
#include "database/WindowParts.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orvex {

namespace {

// Width cap in pixels applied after sizing columns to their contents, so one long text column
// cannot push the others out of view.
constexpr int kWidestColumn = 320;

} // namespace

QStringList TfTables::SiteTables()
{
  // Only the names offered in cbTable; it is editable, so any typed name is used as the command
  // text too.
  return {QStringLiteral("nodes"),       QStringLiteral("nodecontents"),
          QStringLiteral("nodemodules"), QStringLiteral("moduleusage"),
          QStringLiteral("rights"),      QStringLiteral("nodefiles"),
          QStringLiteral("nodedomains"), QStringLiteral("groups"),
          QStringLiteral("usergroups"),  QStringLiteral("user")};
}

TfTables::TfTables(TSiteManager& engine, Prompts& prompts, Charset charset, QWidget* parent)
    : QDialog(parent),
      prompts_(prompts),
      charset_(charset)
{
  setObjectName(QStringLiteral("fTables"));
  setWindowTitle(QStringLiteral("Tietokannan taulut"));
  setMinimumSize(760, 520);
  resize(980, 640);

  ndsTable_ = new TNDBDataSet(this);
  ndsTable_->setObjectName(QStringLiteral("ndsTable"));
  ndsTable_->SetConnection(&engine);
  ndsTable_->SetTextCharset(charset_);
  // cmdTable makes the command text a table name rather than a statement.
  ndsTable_->SetCommandType(TNDBDataSetCommand::cmdTable);
  // The dataset's own long operations show a wait cursor; Qt stacks override cursors, so every
  // show must be followed by one hide.
  ndsTable_->WaitCursor = [](bool show) {
    if (show)
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QGuiApplication::restoreOverrideCursor();
  };
  model_ = new DataSetModel(*ndsTable_, this);
  // Refusals met by the model, such as a post that fails when the row is left, are shown as a
  // message.
  model_->OnRefused = [this](const QString& message) { Refused(message); };

  auto* layout = new QVBoxLayout(this);

  auto* pnlTop = new QWidget(this);
  pnlTop->setObjectName(QStringLiteral("pnlTop"));
  auto* top = new QHBoxLayout(pnlTop);
  top->setContentsMargins(0, 0, 0, 0);
  cbTable_ = new QComboBox(pnlTop);
  cbTable_->setObjectName(QStringLiteral("cbTable"));
  cbTable_->setEditable(true);
  // Typed names are used but never added to the list.
  cbTable_->setInsertPolicy(QComboBox::NoInsert);
  cbTable_->addItems(SiteTables());
  cbTable_->setToolTip(QStringLiteral("Sivuston tietokannan taulu"));
  cbTable_->setMinimumContentsLength(14);
  auto* lblTable = new QLabel(QStringLiteral("&Taulu"), pnlTop);
  lblTable->setBuddy(cbTable_);
  QPushButton* btnOpen = NamedButton(
      pnlTop, {"btnOpen", QStringLiteral("Avaa"), QStringLiteral("Näytä taulun rivit")});
  edFilter_ = new QLineEdit(pnlTop);
  edFilter_->setObjectName(QStringLiteral("edFilter"));
  edFilter_->setToolTip(QStringLiteral("Rivien ehto SQL-kielellä; tyhjä näyttää kaikki rivit"));
  edFilter_->setPlaceholderText(QStringLiteral("esim. gr_administrative = 1"));
  auto* lblFilter = new QLabel(QStringLiteral("&Ehto"), pnlTop);
  lblFilter->setBuddy(edFilter_);
  QPushButton* btnFilter = NamedButton(pnlTop, {"btnFilter", QStringLiteral("Suodata"),
                                                QStringLiteral("Näytä ehdon täyttävät rivit")});
  top->addWidget(lblTable);
  top->addWidget(cbTable_);
  top->addWidget(btnOpen);
  top->addSpacing(16);
  top->addWidget(lblFilter);
  top->addWidget(edFilter_, 1);
  top->addWidget(btnFilter);
  layout->addWidget(pnlTop);

  dbgTable_ = new QTableView(this);
  dbgTable_->setObjectName(QStringLiteral("dbgTable"));
  dbgTable_->setModel(model_);
  // Editing starts on a double click, the edit key or any typed key.
  dbgTable_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
  dbgTable_->setSelectionMode(QAbstractItemView::SingleSelection);
  dbgTable_->setAlternatingRowColors(true);
  dbgTable_->verticalHeader()->setDefaultSectionSize(dbgTable_->fontMetrics().height() + 6);
  QHeaderView* header = dbgTable_->horizontalHeader();
  header->setSectionsClickable(true);
  header->setSortIndicatorShown(true);
  // Column -1 shows no sort indicator until the first sort.
  header->setSortIndicator(-1, Qt::AscendingOrder);
  // A few rows are enough to size the columns: a large table opens without reading all of them.
  header->setResizeContentsPrecision(50);
  layout->addWidget(dbgTable_, 1);

  auto* pnlBottom = new QWidget(this);
  pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
  auto* bottom = new QHBoxLayout(pnlBottom);
  bottom->setContentsMargins(0, 0, 0, 0);
  // The buttons come back in the order listed; rows[0] to rows[4] below depend on it, and
  // UpdateControls finds them by these object names.
  const std::vector<QPushButton*> rows = AddButtons(
      pnlBottom, bottom,
      {{"btnInsert", QStringLiteral("Lisää rivi"), QStringLiteral("Lisää tauluun uusi rivi")},
       {"btnDelete", QStringLiteral("Poista rivi"), QStringLiteral("Poista valittu rivi taulusta")},
       {"btnSetNull", QStringLiteral("Aseta NULL"),
        QStringLiteral("Poista valitun solun arvo (NULL)")},
       {"btnPost", QStringLiteral("Tallenna"), QStringLiteral("Tallenna rivin muutokset")},
       {"btnCancel", QStringLiteral("Peruuta"), QStringLiteral("Peruuta rivin muutokset")}});
  lblInfo_ = new QLabel(pnlBottom);
  lblInfo_->setObjectName(QStringLiteral("lblInfo"));
  QPushButton* btnClose = NamedButton(pnlBottom, {"btnClose", QStringLiteral("Sulje"), {}});
  bottom->addSpacing(12);
  bottom->addWidget(lblInfo_, 1);
  bottom->addWidget(btnClose);
  layout->addWidget(pnlBottom);

  connect(btnOpen, &QPushButton::clicked, this, [this] { btnOpenClick(); });
  // The combo's line edit exists only because setEditable(true) was called above; Return there
  // opens the table.
  connect(cbTable_->lineEdit(), &QLineEdit::returnPressed, this, [this] { btnOpenClick(); });
  connect(btnFilter, &QPushButton::clicked, this, [this] { btnFilterClick(); });
  connect(edFilter_, &QLineEdit::returnPressed, this, [this] { btnFilterClick(); });
  connect(header, &QHeaderView::sectionClicked, this, [this](int column) { SortByColumn(column); });
  connect(rows[0], &QPushButton::clicked, this, [this] { btnInsertClick(); });
  connect(rows[1], &QPushButton::clicked, this, [this] { btnDeleteClick(); });
  connect(rows[2], &QPushButton::clicked, this, [this] { btnSetNullClick(); });
  connect(rows[3], &QPushButton::clicked, this, [this] { btnPostClick(); });
  connect(rows[4], &QPushButton::clicked, this, [this] { btnCancelClick(); });
  // Sulje rejects; reject goes through done, so MayLeave can keep the dialog open.
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
  // The selection model exists only after setModel, so this connection must follow it.
  connect(dbgTable_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current, const QModelIndex& previous) {
            CurrentRowChanged(current, previous);
          });
  connect(ndsTable_, &TNDBDataSet::Reset, this, [this] { UpdateControls(); });
  connect(ndsTable_, &TNDBDataSet::RowsInserted, this, [this] { UpdateControls(); });
  connect(ndsTable_, &TNDBDataSet::RowsRemoved, this, [this] { UpdateControls(); });
  connect(ndsTable_, &TNDBDataSet::StateChanged, this, [this] { UpdateControls(); });
  // Nothing is open yet: the row buttons start disabled and the label empty.
  UpdateControls();
}

void TfTables::Refused(const QString& message)
{
  prompts_.Message(this, message);
}

void TfTables::UpdateControls()
{
  const bool active = ndsTable_->Active();
  // EditingRow is negative when no row holds edits; only then are "Tallenna" and "Peruuta"
  // disabled.
  const bool editing = ndsTable_->EditingRow() >= 0;
  lblInfo_->setText(active ? QStringLiteral("%1 riviä").arg(ndsTable_->RecordCount()) : QString());
  // Buttons are found by the object names given in AddButtons.
  for (const char* name : {"btnInsert", "btnDelete", "btnSetNull"})
    findChild<QPushButton*>(QLatin1String(name))->setEnabled(active);
  for (const char* name : {"btnPost", "btnCancel"})
    findChild<QPushButton*>(QLatin1String(name))->setEnabled(editing);
}

void TfTables::Reopen()
{
  {
    WaitCursor wait;
    try {
      ndsTable_->Close();
      ndsTable_->Open();
    } catch (const UserError& error) {
      // A failed open leaves the set inactive; the message is shown and no rows are sized or
      // selected.
      prompts_.Message(this, QStringLiteral("Virhe: ") + error.Message());
    }
  }
  QHeaderView* header = dbgTable_->horizontalHeader();
  // The header moves its own indicator on a click, so it is set back to the stored sort after
  // every reopen, failed or not.
  header->setSortIndicator(sortColumn_, sortDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
  if (!ndsTable_->Active()) return;
  dbgTable_->resizeColumnsToContents();
  // E.g. a column sized to 500 pixels is cut to 320; narrower ones keep their width.
  for (int column = 0; column < model_->columnCount(); ++column)
    if (dbgTable_->columnWidth(column) > kWidestColumn)
      dbgTable_->setColumnWidth(column, kWidestColumn);
  // Making the first cell current moves the dataset to row 0 through CurrentRowChanged.
  if (model_->rowCount() > 0) dbgTable_->setCurrentIndex(model_->index(0, 0));
}

bool TfTables::MayLeave()
{
  // Nothing open or no row being edited: there is nothing to ask about.
  if (!ndsTable_->Active() || ndsTable_->EditingRow() < 0) return true;
  try {
    // A row in edit state without changes is cancelled without asking.
    if (!ndsTable_->Modified()) {
      ndsTable_->Cancel();
      return true;
    }
  } catch (const UserError&) {
    return true; // nothing was edited: the row is left as it was read
  }
  // Cancel keeps the user on the row; Yes posts it and a refused post keeps the user there with
  // the reason; No drops the edits.
  const int answer = prompts_.YesNoCancel(
      this, QStringLiteral("Rivin muutokset on tallentamatta. Tallennetaanko?"));
  if (answer == Prompts::AnswerCancel) return false;
  if (answer == Prompts::AnswerYes) {
    try {
      ndsTable_->Post();
      return true;
    } catch (const EDatabaseError& error) {
      Refused(QStringLiteral("Rivin tallennus epäonnistui.\r\n") + error.Reason());
      return false;
    }
  }
  try {
    ndsTable_->Cancel();
  } catch (const UserError& error) {
    // The edits are dropped all the same; the row shows what was read before.
    Refused(error.Message());
  }
  return true;
}

void TfTables::done(int result)
{
  // Both Sulje and the Escape key reach done, so unsaved edits are handled before the dialog
  // closes.
  if (!MayLeave()) return;
  QDialog::done(result);
}

void TfTables::btnOpenClick()
{
  const QString table = cbTable_->currentText().trimmed();
  if (table.isEmpty()) {
    prompts_.Message(this, QStringLiteral("Valitse taulu."));
    cbTable_->setFocus();
    return;
  }
  // Asked after the name check, so an empty name never drops the edits.
  if (!MayLeave()) return;
  ndsTable_->Close();
  ndsTable_->SetCommandText(ToServer(table, charset_));
  // Sort and condition are cleared so the new table is never read with a column or condition of
  // the previous one.
  ndsTable_->SetSortColumn({});
  ndsTable_->SetFilterText({});
  ndsTable_->SetFiltered(false);
  edFilter_->clear();
  sortColumn_ = -1;
  sortDescending_ = false;
  Reopen();
}

void TfTables::btnFilterClick()
{
  if (ndsTable_->CommandText().empty()) {
    btnOpenClick();
    // Stops when no table could be opened.
    if (!ndsTable_->Active()) return;
  }
  if (!MayLeave()) return;
  const QString condition = edFilter_->text().trimmed();
  ndsTable_->SetFilterText(ToServer(condition, charset_));
  // Filtered is switched on only for a non-empty condition, so an empty field shows all rows.
  ndsTable_->SetFiltered(!condition.isEmpty());
  Reopen();
}

void TfTables::SortByColumn(int column)
{
  // Clicks are ignored while nothing is open or for a column outside the fields.
  if (!ndsTable_->Active() || column < 0 || column >= ndsTable_->FieldCount()) return;
  if (!MayLeave()) {
    // The click already moved the header's indicator; it is put back when the user stays on the
    // edited row.
    dbgTable_->horizontalHeader()->setSortIndicator(
        sortColumn_, sortDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
    return;
  }
  // E.g. with sortColumn_ -1, a click on column 2 sorts ascending, a second on 2 descending, a
  // third ascending again; a click on column 3 then starts ascending.
  sortDescending_ = column == sortColumn_ && !sortDescending_;
  sortColumn_ = column;
  // The sort is the field's name, with " DESC" appended for descending, e.g. "name DESC".
  ndsTable_->SetSortColumn(ndsTable_->Field(column).Name + (sortDescending_ ? " DESC" : ""));
  Reopen();
}

void TfTables::CurrentRowChanged(const QModelIndex& current, const QModelIndex& previous)
{
  (void)previous;
  // returning_ stops the setCurrentIndex below from running this again through its own
  // currentRowChanged signal.
  if (returning_ || !current.isValid()) return;
  const int editing = ndsTable_->EditingRow();
  // MoveToRow returns true when the dataset followed; a failed move with no row being edited
  // leaves nothing to go back to.
  if (model_->MoveToRow(current.row()) || editing < 0) return;
  // The row with edits could not be posted: the user stays on it.
  returning_ = true;
  // The edited row is made current again in the column the user clicked.
  dbgTable_->setCurrentIndex(model_->index(editing, current.column()));
  returning_ = false;
}

void TfTables::btnInsertClick()
{
  if (!ndsTable_->Active()) return;
  try {
    ndsTable_->Insert();
  } catch (const EDatabaseError& error) {
    // A refusal is reported and the grid stays where it was.
    Refused(QStringLiteral("Rivin tallennus epäonnistui.\r\n") + error.Reason());
    return;
  }
  // The new row's index comes from EditingRow; returning_ stops CurrentRowChanged from moving the
  // dataset off the new row.
  const QModelIndex first = model_->index(ndsTable_->EditingRow(), 0);
  returning_ = true;
  dbgTable_->setCurrentIndex(first);
  returning_ = false;
  dbgTable_->scrollTo(first);
  dbgTable_->setFocus();
}

void TfTables::btnDeleteClick()
{
  const QModelIndex current = dbgTable_->currentIndex();
  if (!ndsTable_->Active() || !current.isValid()) return;
  // An inserted row not yet posted sits one past the stored rows, e.g. row 10 of 10 stored;
  // deleting it just cancels the insert, without asking.
  if (ndsTable_->State() == TDataSetState::dsInsert && current.row() == ndsTable_->RecordCount()) {
    ndsTable_->Cancel();
    return;
  }
  if (!prompts_.YesNo(this, QStringLiteral("Poistetaanko valittu rivi?"))) return;
  // The dataset must stand on the grid's row first; if that move is refused, nothing is deleted.
  if (!model_->MoveToRow(current.row())) return;
  try {
    ndsTable_->Delete();
  } catch (const EDatabaseError& error) {
    Refused(QStringLiteral("Rivin poisto epäonnistui.\r\n") + error.Reason());
  }
}

void TfTables::btnSetNullClick()
{
  const QModelIndex current = dbgTable_->currentIndex();
  // The model empties the current cell, so the value becomes NULL when the row is posted.
  if (current.isValid()) model_->SetNull(current);
}

void TfTables::btnPostClick()
{
  // With no row being edited there is nothing to post.
  if (ndsTable_->EditingRow() < 0) return;
  try {
    ndsTable_->Post();
  } catch (const EDatabaseError& error) {
    Refused(QStringLiteral("Rivin tallennus epäonnistui.\r\n") + error.Reason());
  }
}

void TfTables::btnCancelClick()
{
  try {
    ndsTable_->Cancel();
  } catch (const UserError& error) {
    // The dataset's refusal to cancel is shown as a message.
    Refused(error.Message());
  }
}

} // namespace orvex
