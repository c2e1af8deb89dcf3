/*
 * Builds the SQL console dialog: a statement box, a coloured log and a result grid stacked in a
 * vertical splitter on the one "SQL" tab, with a centred close button below. Every run first turns
 * the statement box into charset bytes through ScriptBytes, which stops and selects the first
 * character the charset cannot hold. "Suorita" hands the bytes to SqlConsole, whose callbacks
 * append green or red log entries; "Hae rivit" splits the script, demands exactly one SELECT and
 * opens it on ndsQuery_, whose rows DataSetModel shows in dbgResult_. Both runs clear the log, end
 * with a summary line, and show a message box when any statement failed.
 */
#include "database/TfDatabase.h"

#include "app/Prompts.h"
#include "app/ServerText.h"
#include "app/WaitCursor.h"
#include "database/DataSetModel.h"
#include "database/EDatabaseError.h"
#include "database/SqlConsole.h"
#include "database/SqlScript.h"
#include "database/TNDBDataSet.h"
#include "database/WindowParts.h"
#include "protocol/TSiteManager.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace orvex {

namespace {

// Log colours: a statement that ran is logged green, a failed one red; the summary line uses the
// palette's text colour instead.
const QColor kOkColour(0, 128, 0);
const QColor kFailedColour(255, 0, 0);

// A panel with a caption line above its view.
QWidget* Panel(QWidget* parent, const char* name, const QString& caption, QWidget* view)
{
  auto* panel = new QWidget(parent);
  panel->setObjectName(QLatin1String(name));
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 4, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(new QLabel(caption, panel));
  // The view is reparented to the panel, so it is deleted with it; the caption gets no stretch and
  // the view stretch 1, so the view takes all spare height.
  view->setParent(panel);
  layout->addWidget(view, 1);
  return panel;
}

} // namespace

TfDatabase::TfDatabase(TSiteManager& engine, Prompts& prompts, Charset charset, QWidget* parent)
    : QDialog(parent),
      engine_(engine),
      prompts_(prompts),
      charset_(charset)
{
  setObjectName(QStringLiteral("fDatabase"));
  setWindowTitle(QStringLiteral("Tietokanta"));
  setMinimumSize(700, 600);
  resize(760, 680);

  auto* layout = new QVBoxLayout(this);
  // The tab widget holds only the SQL page; showEvent still sets index 0 on each showing.
  pcDatabase_ = new QTabWidget(this);
  pcDatabase_->setObjectName(QStringLiteral("pcDatabase"));
  auto* tsSQL = new QWidget(pcDatabase_);
  tsSQL->setObjectName(QStringLiteral("tsSQL"));
  pcDatabase_->addTab(tsSQL, QStringLiteral("SQL"));
  layout->addWidget(pcDatabase_, 1);

  auto* splitter = new QSplitter(Qt::Vertical, tsSQL);
  splitter->setObjectName(QStringLiteral("Splitter1"));
  // Keeps each of the three panes from being dragged down to nothing.
  splitter->setChildrenCollapsible(false);
  auto* pageLayout = new QVBoxLayout(tsSQL);
  pageLayout->addWidget(splitter);

  // The statement box with the run buttons 10 pixels above the panel's bottom and the box 5
  // pixels above them.
  auto* pnlSQL = new QWidget(splitter);
  pnlSQL->setObjectName(QStringLiteral("pnlSQL"));
  auto* sqlLayout = new QVBoxLayout(pnlSQL);
  sqlLayout->setContentsMargins(0, 0, 0, 10);
  sqlLayout->setSpacing(5);
  meSQLStmt_ = new QPlainTextEdit(pnlSQL);
  meSQLStmt_->setObjectName(QStringLiteral("meSQLStmt"));
  QFont courier(QStringLiteral("Courier"));
  courier.setStyleHint(QFont::TypeWriter);
  courier.setFixedPitch(true);
  // QFontInfo reports the font actually matched; when that is not fixed pitch, the system's fixed
  // font is used so columns in statements line up.
  if (!QFontInfo(courier).fixedPitch())
    courier = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  meSQLStmt_->setFont(courier);
  // No wrapping keeps each statement line on one screen line; both scroll bars stay visible.
  meSQLStmt_->setLineWrapMode(QPlainTextEdit::NoWrap);
  meSQLStmt_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  meSQLStmt_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  sqlLayout->addWidget(meSQLStmt_, 1);
  auto* buttons = new QHBoxLayout();
  // AddButtons returns the buttons in the order listed; the run[0] to run[3] connections below
  // depend on that order.
  const std::vector<QPushButton*> run = AddButtons(
      pnlSQL, buttons,
      {{"btnSQLExec", QStringLiteral("Suorita"), QStringLiteral("Suorita kaikki lauseet")},
       {"btnSQLQuery", QStringLiteral("Hae rivit"),
        QStringLiteral("Suorita yksi SELECT-lause ja näytä sen rivit")},
       {"btnClear", QStringLiteral("Tyhjennä"), QStringLiteral("Tyhjennä lauseet ja viestit")},
       {"btnSQLLoad", QStringLiteral("Lataa SQL..."),
        QStringLiteral("Lataa lauseet tiedostosta")}});
  buttons->addStretch(1);
  sqlLayout->addLayout(buttons);

  // Created without a parent because Panel reparents it into the log pane; dbgResult_ below is
  // handled the same way.
  reLog_ = new QTextEdit();
  reLog_->setObjectName(QStringLiteral("reLog"));
  reLog_->setReadOnly(true);
  reLog_->setAcceptRichText(true);
  QWidget* pnlLog = Panel(splitter, "pnlLog", QStringLiteral("Viestit"), reLog_);

  ndsQuery_ = new TNDBDataSet(this);
  ndsQuery_->setObjectName(QStringLiteral("ndsQuery"));
  ndsQuery_->SetConnection(&engine_);
  ndsQuery_->SetTextCharset(charset_);
  // cmdSQL makes the command text an SQL statement; the dataset uses the same charset as
  // ScriptBytes so row texts decode the way statements were encoded.
  ndsQuery_->SetCommandType(TNDBDataSetCommand::cmdSQL);
  model_ = new DataSetModel(*ndsQuery_, this);
  dbgResult_ = new QTableView();
  dbgResult_->setObjectName(QStringLiteral("dbgResult"));
  dbgResult_->setModel(model_);
  // The result grid is read-only: it only shows the rows of the last "Hae rivit".
  dbgResult_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Rows are the font's height plus 6 pixels.
  dbgResult_->verticalHeader()->setDefaultSectionSize(dbgResult_->fontMetrics().height() + 6);
  QWidget* pnlResult = Panel(splitter, "pnlResult", QStringLiteral("Rivit"), dbgResult_);

  splitter->addWidget(pnlSQL);
  splitter->addWidget(pnlLog);
  splitter->addWidget(pnlResult);
  // Starting heights in pixels of the statement box, log and rows panes.
  splitter->setSizes({240, 180, 180});

  auto* pnlBottom = new QWidget(this);
  pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
  auto* bottom = new QHBoxLayout(pnlBottom);
  bottom->setContentsMargins(0, 0, 0, 0);
  // btnCLose sits between two equal stretches, so it stays centred; it accepts the dialog.
  QPushButton* btnCLose = NamedButton(pnlBottom, {"btnCLose", QStringLiteral("Sulje"), {}});
  bottom->addStretch(1);
  bottom->addWidget(btnCLose);
  bottom->addStretch(1);
  layout->addWidget(pnlBottom);

  connect(run[0], &QPushButton::clicked, this, [this] { btnSQLExecClick(); });
  connect(run[1], &QPushButton::clicked, this, [this] { btnSQLQueryClick(); });
  connect(run[2], &QPushButton::clicked, this, [this] { btnClearClick(); });
  connect(run[3], &QPushButton::clicked, this, [this] { btnSQLLoadClick(); });
  connect(btnCLose, &QPushButton::clicked, this, &QDialog::accept);
}

TfDatabase::~TfDatabase() = default;

void TfDatabase::showEvent(QShowEvent* event)
{
  QDialog::showEvent(event);
  // Centres the dialog on the available area of its own screen each time it is shown.
  if (const QScreen* screen = this->screen())
    move(screen->availableGeometry().center() - rect().center());
  pcDatabase_->setCurrentIndex(0);
  meSQLStmt_->setFocus();
  // The log is emptied on every showing; the statement box keeps its text.
  reLog_->clear();
}

bool TfDatabase::ScriptBytes(std::string& bytes)
{
  const QString text = meSQLStmt_->toPlainText();
  // On a character the charset lacks, the message names it and the cursor then selects from
  // Position to Position + Length, e.g. Position 12 and Length 1 selects just the thirteenth
  // character, so the user sees what to change.
  if (const std::optional<UnheldCharacter> unheld = FirstUnheld(text, charset_)) {
    prompts_.Message(this, UnheldMessage(QStringLiteral("SQL"), text, *unheld, charset_));
    QTextCursor cursor = meSQLStmt_->textCursor();
    cursor.setPosition(static_cast<int>(unheld->Position));
    cursor.setPosition(static_cast<int>(unheld->Position + unheld->Length),
                       QTextCursor::KeepAnchor);
    meSQLStmt_->setTextCursor(cursor);
    meSQLStmt_->setFocus();
    return false;
  }
  // Only reached when every character fits the charset, so the encoding loses nothing.
  bytes = ToServer(text, charset_);
  return true;
}

void TfDatabase::Log(const QString& entry, const QColor& colour)
{
  QTextCursor cursor(reLog_->document());
  cursor.movePosition(QTextCursor::End);
  // A new paragraph is started only after earlier text, so the first entry has no empty line above
  // it; the empty formats keep the previous entry's colour from carrying over.
  if (!reLog_->document()->isEmpty()) cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
  QTextCharFormat format;
  format.setForeground(colour);
  QString text = entry;
  // Windows line ends become single line breaks, so each line of an entry shows once.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  cursor.insertText(text, format);
  // Moving the view's cursor to the end and scrolling keeps the newest entry in sight.
  reLog_->setTextCursor(cursor);
  reLog_->ensureCursorVisible();
}

void TfDatabase::btnSQLExecClick()
{
  std::string script;
  if (!ScriptBytes(script)) return;
  // The log is cleared only after the conversion succeeded, so a refused script leaves the
  // previous log in place.
  reLog_->clear();
  SqlConsole::Counts counts;
  {
    WaitCursor wait;
    SqlConsole console(engine_, charset_);
    // The console reports general messages as message boxes and each statement as one coloured
    // entry.
    console.OnMessage = [this](const QString& message) { prompts_.Message(this, message); };
    console.OnLog = [this](const QString& entry, bool ok) {
      Log(entry, ok ? kOkColour : kFailedColour);
    };
    counts = console.Run(script);
    Log(SqlConsole::Summary(counts), palette().color(QPalette::Text));
  }
  if (counts.Failed > 0)
    prompts_.Message(this, QStringLiteral("Komennoissa virheitä. Tarkista viestit."));
}

void TfDatabase::btnSQLQueryClick()
{
  std::string script;
  if (!ScriptBytes(script)) return;
  // Exactly one statement whose first word is "select" is accepted; two statements or an empty box
  // are refused before the log is touched.
  const std::vector<std::string> statements = SqlScript::Statements(script);
  if (statements.size() != 1 || SqlScript::FirstWord(statements.front()) != "select") {
    prompts_.Message(this, QStringLiteral("Hae rivit suorittaa yhden SELECT-lauseen."));
    return;
  }
  const std::string& statement = statements.front();
  reLog_->clear();
  // The console runs nothing here: it only formats the ok, failed and summary entries so they read
  // like those of "Suorita".
  SqlConsole console(engine_, charset_);
  SqlConsole::Counts counts;
  {
    WaitCursor wait;
    // Closing first drops the previous rows and lets the new command text take effect on the next
    // Open.
    ndsQuery_->Close();
    ndsQuery_->SetCommandText(statement);
    try {
      ndsQuery_->Open();
      // The counts are kept by hand: with one statement, either Ok or Failed becomes 1.
      ++counts.Ok;
      // The ok entry gets the row count appended, e.g. "25 riviä.".
      Log(console.OkEntry(statement) + QStringLiteral("%1 riviä.").arg(ndsQuery_->RecordCount()),
          kOkColour);
      // Columns are sized only after a successful open, when the model has rows.
      dbgResult_->resizeColumnsToContents();
    } catch (const EDatabaseError& error) {
      ++counts.Failed;
      // A non-zero engine return code means the server's own error text is used; otherwise the
      // exception's reason is encoded to bytes so FailedEntry gets the same kind of text.
      const std::string reason =
          engine_.ReturnCode() != 0 ? engine_.LastError() : ToServer(error.Reason(), charset_);
      Log(console.FailedEntry(statement, reason), kFailedColour);
    }
    Log(SqlConsole::Summary(counts), palette().color(QPalette::Text));
  }
  if (counts.Failed > 0)
    prompts_.Message(this, QStringLiteral("Komennoissa virheitä. Tarkista viestit."));
}

void TfDatabase::btnClearClick()
{
  meSQLStmt_->clear();
  reLog_->clear();
}

void TfDatabase::btnSQLLoadClick()
{
  const QString path =
      prompts_.OpenFileName(this, QStringLiteral("Lataa SQL"), QString(), QStringLiteral("*.sql"));
  // An empty path leaves the statement box unchanged.
  if (path.isEmpty()) return;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    prompts_.Message(this,
                     QStringLiteral("Tiedostoa %1 ei voi lukea: %2").arg(path, file.errorString()));
    return;
  }
  const QByteArray bytes = file.readAll();
  // A file in UTF-8 is read as such; any other as the site's 8-bit charset.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (utf8.hasError())
    text = FromServer(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                      charset_);
  // Windows line ends become single line breaks before the text replaces the statement box.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  meSQLStmt_->setPlainText(text);
}

} // namespace orvex
