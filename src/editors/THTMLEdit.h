#pragma once
// The visual editor frame: a web view (DHTML) of a document whose body is editable, with its tool
// bar ToolBar, the hidden ToolPanel and DebugPanel, and the operations the content tab and the
// dialogs use: the body markup in and out, the base address and style sheets, insertion of
// markup, pictures, links and tables, table editing, named formatting commands and find.
//
// The page markup is the body of an otherwise empty document loaded against the site's base
// address, so pictures and style sheets resolve there. The content's own scripts never run
// (JavaScript is off in the page's world); the editing script lives in a world of its own (see
// HTMLEditBridge.js). Every question to the document goes through HTMLEditScript: bounded, never
// entered twice. A failure (the engine did not answer in time, the document went away) is told to
// the user once, here, and the operation answers false or nothing.
//
// A body the user did not edit is handed back exactly as it was given (GetBodyHTML); once edited,
// it comes back as the engine writes it.

#include "editors/THTMLImage.h"
#include "editors/THTMLLink.h"
#include "editors/THTMLTable.h"

#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <set>

class QAction;
class QComboBox;
class QDialog;
class QPlainTextEdit;
class QPrinter;
class QToolBar;
class QWebEngineProfile;
class QWebEngineView;

namespace orvex {

class FindDialog;
class HTMLEditChannel;
class HTMLEditPage;
class HTMLEditScript;
class Prompts;
class TDlgAddTable;
class TDlgEditCell;

class THTMLEdit : public QWidget
{
  Q_OBJECT
public:
  explicit THTMLEdit(Prompts& prompts, QWidget* parent = nullptr);
  ~THTMLEdit() override;

  // --- Document ---------------------------------------------------------------------------------
  // The body's markup becomes text; a text of nothing but blanks makes it "<p>&nbsp;</p>".
  bool SetBodyHTML(const QString& text);
  // The body's markup: the text last given to SetBodyHTML while the user has not edited it,
  // otherwise as the engine writes the document. Nothing when the document could not be read.
  std::optional<QString> GetBodyHTML();
  // The body's markup as the engine writes it, edited or not (the debug panel's view).
  std::optional<QString> DocumentBodyHTML();
  // Starts a document against address (ignored when empty) and waits until it is complete. The
  // body is empty afterwards.
  bool SetBaseURL(const QString& address);
  QString BaseURL() const { return base_; }
  // Adds the style sheet once; the document takes the sheets in the order first given.
  void AddStyleSheet(const QString& address);
  QStringList StyleSheets() const { return sheets_; }
  // Forgets the style sheets and starts an empty document; shows details as btnShowAll says.
  bool ClearDocument();
  // Starts an empty document with the base address and style sheets kept.
  bool ResetDocument();
  // The document is complete and the editing script answers.
  bool Ready() const { return ready_; }

  // --- Selection and insertion ------------------------------------------------------------------
  // "None" (a caret or nothing), "Text" or "Control" (a picture, table or other object alone).
  QString SelectionType();
  // Replaces the selection with markup: a selected object goes; with the caret (or selection)
  // inside a link, the whole link is replaced.
  bool InsertHTML(const QString& markup);
  bool InsertImage(const THTMLImage& image);
  // The selected picture's attributes, its address without the base address: true. A text
  // selection gives its text as Alt: false. Otherwise every field empty: false.
  bool GetImage(THTMLImage& image);
  bool InsertLink(const THTMLLink& link);
  // The link at the selection (its address without the base address, its target and its text),
  // or the selected text; a picture inside a link gives the link with the picture's markup as
  // Text. False only for a selected object that is not a linked picture.
  bool GetLink(THTMLLink& link);
  // The table of TableMarkup; nothing when Rows or Cols is 0.
  bool InsertTable(const THTMLTable& table);

  // --- Tables -----------------------------------------------------------------------------------
  // The table command: the table dialog to insert a table (no object selected) or to change the
  // selected table's properties.
  void Table_Edit();
  // Rows and columns at the caret: a row above the caret's row, a column left of its column; the
  // caret's row or column removed (a table left without rows goes too). False when the caret is
  // not in a table cell.
  bool InsertRow();
  bool DeleteRow();
  bool InsertColumn();
  bool DeleteColumn();
  // The cell dialog for the row or the cell holding the caret, found by walking up from the
  // element at the caret; the element's properties are written back after OK.
  bool EditRow();
  bool EditCell();
  // The dialogs the table commands show (owned elsewhere); without them the frame makes its own.
  void SetTableDialogs(TDlgAddTable* addTable, TDlgEditCell* editCell);

  // --- Commands ---------------------------------------------------------------------------------
  // A named command ("Bold", "Italic", "Underline", "ForeColor", "JustifyLeft", "JustifyRight",
  // "JustifyCenter", "FontName", "FontSize", "FormatBlock") with its value, executed only when the
  // value at the selection differs; nothing while the document is not ready.
  bool ExecCommand(const QString& name, const QVariant& value);
  // The command's value at the selection (a bool for the switches); nothing when not ready.
  std::optional<QVariant> QueryCommand(const QString& name);
  void Copy();
  void Cut();
  void Paste();
  bool CanCopy();
  bool CanCut();
  bool CanPaste();
  void Undo();
  void Redo();
  // The buttons and boxes of the tool bar follow the state at the selection.
  void UpdateToolState();
  // The find dialog of the document; FindNext selects the next match after the selection (round
  // to the start), "Haku päättyi." when there is none.
  void Find();
  bool FindText(const QString& text, bool matchCase = false, bool wholeWord = false);
  // The print dialog, then the document is printed; false when cancelled or printing.
  bool PrintDocument();

  // The style-class list (the selectors of the document's style sheets, sorted, each once) and
  // the block-format list of the format box.
  QStringList StyleClasses() const;
  QStringList BlockFormats() const;

  // --- Seams ------------------------------------------------------------------------------------
  // Runs a modal dialog (default: exec()).
  std::function<int(QDialog&)> RunDialog;
  // The time limit of every wait for the engine, in milliseconds.
  void SetWaitLimit(int milliseconds);

  QWebEngineView* View() const { return view_; }
  // The formatting bar (the content tab adds its tag list at its end).
  QToolBar* ToolBar() const { return toolBar_; }
  // The panel of the document commands (new, open, save, ...) and the debug panel; the content
  // tab hides both.
  QWidget* ToolPanel() const { return toolPanel_; }
  QWidget* DebugPanel() const { return debugPanel_; }

signals:
  // The document was changed by an edit (typing, a command, an insertion); never by SetBodyHTML.
  void OnDisplayChanged();

private:
  void BuildToolBar();
  void BuildToolPanel();
  void BuildDebugPanel();
  void ConnectEngine();
  // The document: a new one against the base address, and its completion.
  bool LoadDocument();
  bool Complete();
  bool EnsureReady();
  std::optional<QVariant> Call(const QString& name, const QVariantList& args = {});
  void Report();
  // The keyboard focus is in the view.
  bool HasFocus() const;
  void ApplyToolState(const QVariantMap& state);
  void Named(const QString& name, const QVariant& value);
  void Command(const QString& name);
  void ChooseForeColor();
  void FormatChosen(int index);
  void ShowAllToggled(bool on);
  // A row or column command of the bridge; false when the caret is not in a table cell.
  bool TableCommand(const QString& name);
  bool EditTableElement(bool cell);
  TDlgAddTable& AddTableDialog();
  TDlgEditCell& EditCellDialog();
  void RunFind();
  void OpenFile();
  void SaveFile();
  void InsertPicture();
  void ShowBody();

  Prompts& prompts_;
  QToolBar* toolBar_ = nullptr;
  QWidget* toolPanel_ = nullptr;
  QWidget* debugPanel_ = nullptr;
  QPlainTextEdit* memo1_ = nullptr;
  QWebEngineProfile* profile_ = nullptr;
  QWebEngineView* view_ = nullptr;
  HTMLEditPage* page_ = nullptr;
  HTMLEditChannel* host_ = nullptr;
  std::unique_ptr<HTMLEditScript> script_;

  QAction* bold_ = nullptr;
  QAction* italic_ = nullptr;
  QAction* underline_ = nullptr;
  QAction* numList_ = nullptr;
  QAction* bullet_ = nullptr;
  QAction* left_ = nullptr;
  QAction* center_ = nullptr;
  QAction* right_ = nullptr;
  QAction* showAll_ = nullptr;
  QAction* copy_ = nullptr;
  QAction* cut_ = nullptr;
  QAction* paste_ = nullptr;
  QAction* insertRow_ = nullptr;
  QAction* deleteRow_ = nullptr;
  QAction* insertCol_ = nullptr;
  QAction* deleteCol_ = nullptr;
  QAction* editRow_ = nullptr;
  QAction* editCell_ = nullptr;
  QComboBox* fontStyle_ = nullptr;
  QComboBox* fontName_ = nullptr;
  QComboBox* fontSize_ = nullptr;
  QComboBox* cssBox_ = nullptr;
  FindDialog* find_ = nullptr;
  TDlgAddTable* addTableDialog_ = nullptr;
  TDlgEditCell* editCellDialog_ = nullptr;
  std::unique_ptr<QPrinter> printer_;

  QString base_;
  QStringList sheets_;
  std::set<QString> styleClasses_;
  QString documentPath_;
  // The document: the number of the last one started and of the last one the engine finished.
  int loadId_ = 0;
  int loadedId_ = 0;
  bool ready_ = false;
  // The body: the number of the last text given, and that text while it is known to be shown.
  int token_ = 0;
  std::optional<QString> given_;
  // The engine's page process ended: the edits are gone and nothing may read the body as the
  // page's text until a new body or document is set.
  bool bodyLost_ = false;
};

} // namespace orvex
