#pragma once
// The source view of the content tab (panel pnlContent): the page markup as plain text in the
// editor meContent, its tool bar ToolBar5 and the commands that act on the text, the blue colouring
// of tags, and find in content. The content tab embeds one panel, loads and saves its text and
// turns userEdited into NotifyChange.
//
// Text forms: the editor holds "\n" line breaks; ServerText/SetServerText convert to and from the
// server's 8-bit form, keeping the bytes the text was loaded from where it was not edited (its own
// line breaks, CR LF, LF or CR). Positions taken or given by this class count characters of the
// "\n" form (one per line break).
//
// Colouring: tag text (from a "<" to the next ">" inclusive) is shown blue, other text black. The
// full pass runs when asked (SyntaxHigLigth), when the button is pressed down, and after an edit
// that leaves "<" or ">" just before the caret; between passes newly typed text takes the typing
// colour, blue when the nearest "<" or ">" before the caret is "<". Colours live in the view, not
// in the text: they never enter the undo history and are never edits.

#include "platform/Codec.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QCheckBox;
class QColor;
class QComboBox;
class QPlainTextEdit;
class QTextDocument;
class QToolBar;
class QToolButton;

namespace orvex {

class FindDialog;
class LoadedServerText;
class Prompts;
class SourceTextEdit;
class TagColouring;

class SourceEditorPanel : public QWidget
{
  Q_OBJECT
public:
  // The most characters typing, pasting and the commands that write at the selection bring
  // meContent to. A text set whole (a loaded page, a trimmed text) is never cut: the limit
  // applies to typing only.
  static constexpr int MaxLength = 8388608;

  // Creates pnlContent with ToolBar5, meContent and the hidden meConvert. Colouring is on, word
  // wrap off, the font "Courier" 10. typingLimit stands in for MaxLength (tests use small ones).
  explicit SourceEditorPanel(QWidget* parent = nullptr, int typingLimit = MaxLength);
  ~SourceEditorPanel() override;

  // The whole text in editor form ("\n" line breaks), exactly as held (no-break spaces kept).
  QString Text() const;
  // Replaces the whole text (a CR LF or lone CR becomes "\n"); an edit unless loading. A text set
  // while loading has no server bytes behind it: it is written with CR LF line breaks.
  void SetText(const QString& text);
  // The whole text as server bytes in charset (see LoadedServerText): an unedited text exactly as
  // loaded; characters the charset cannot hold as numeric character references ("&#8212;").
  std::string ServerText(Charset charset = Charset::Iso8859_15) const;
  // Replaces the whole text from server bytes in charset (CR LF and lone CR become "\n") and
  // remembers the bytes for ServerText.
  void SetServerText(std::string_view bytes, Charset charset = Charset::Iso8859_15);

  // The selected text (editor form), empty without a selection.
  QString SelectedText() const;
  // Replaces the selection (or inserts at the caret) with text and puts the caret after it; the
  // editor gets the focus. The road of every command that writes into the text.
  void ReplaceSelection(const QString& text);

  // Wraps the selection in the tag: "<T>" + S + "</T>", or, when S ends with a space,
  // "<T>" + TrimSpaces(S) + "</T> ". Without a selection only "p" inserts "<p>". Returns true.
  bool FormatText(const QString& tag);
  // text without its leading and trailing spaces and control characters: the white space the
  // commands remove from a selection. No-break spaces are content and stay.
  static QString TrimSpaces(const QString& text);
  // Replaces the selection with "<br>" and a line break.
  void Linebreak();
  // Clipboard commands; PasteText inserts the clipboard's plain text only (through meConvert).
  void CopyText();
  void CutText();
  void PasteText();
  // Undo of meContent (text edits only; colours are not in the history).
  void Undo();
  // The print dialog through prompts, then prints the text with its colours and an empty job
  // title. False when the dialog was cancelled.
  bool Print(Prompts& prompts, QWidget* parent);

  // The full colouring pass; does nothing while the syntax button is up.
  void SyntaxHigLigth();
  // Whether the syntax button tbSyntax is down (colouring on).
  bool SyntaxOn() const;
  // Puts the button down or up without running anything (the content tab lifts it while loading
  // and puts it back). A click on the button runs the toggle: down runs the full pass, up
  // colours the whole text black.
  void SetSyntaxOn(bool on);

  // Loading: while set, edits of meContent are not reported, inserted text is black and the
  // typing colour is not chosen. The state is SetLoading's flag or, when given, the query (the
  // window's EditState::Loading); either being true means loading.
  void SetLoading(bool loading);
  void SetLoadingQuery(std::function<bool()> query);
  bool Loading() const;

  // The tag box cbTags ("Valitse tunniste"), filled by the content tab. Choosing an entry only
  // selects it; AddTag ("Lisää tunniste") puts the chosen entry's text at the selection.
  QComboBox* TagList();
  void AddTag();

  // The editor font (settings ContentFont and ContentFontSize).
  void SetEditorFont(const QString& family, int pointSize);

  // Opens the find dialog fdFind (non-modal) at the editor's left edge, 50 pixels above its
  // bottom. "Haku päättyi." is told through prompts (also for later FindNext calls).
  void ShowFind(Prompts& prompts);
  // Searches the find text from the end of the selection to the end, then from the start, with
  // the dialog's match-case and whole-word options, and selects the match. No match: the
  // message "Haku päättyi." titled "Lumora Orvex Manager"; false.
  bool FindNext();
  // The text in the find dialog (empty before the first ShowFind).
  QString LastFindText() const;

  // The editor meContent (a plain-text editor: only the text is held, colours are the view's).
  QPlainTextEdit* Editor() const;
  // The colour the character at position is shown in (black outside the text).
  QColor TextColour(int position) const;
  // A copy of the text as a document whose characters carry the colours shown (for printing).
  std::unique_ptr<QTextDocument> ColouredCopy() const;

signals:
  // Every edit of the text that is not the program's own (not while loading or colouring).
  void userEdited();

private:
  void BuildToolBar();
  void PutText(const QString& editorText);
  void OnContentsChange(int position, int removed, int added);
  void OnCaretMoved();
  void OnSyntaxToggled(bool down);
  void OnTextSizeChosen(int index);
  void FullPass();
  void ShowColours(std::vector<unsigned char> next);
  void FormatBlocks(int from, int to);
  bool CharBeforeCaretIs(QChar c) const;
  void RunFind();

  QToolBar* toolBar_ = nullptr;
  QAction* bold_ = nullptr;
  QAction* underline_ = nullptr;
  QAction* italic_ = nullptr;
  QAction* syntax_ = nullptr;
  QComboBox* textSize_ = nullptr;
  QToolButton* syntaxButton_ = nullptr;
  QCheckBox* wordWrap_ = nullptr;
  QComboBox* tags_ = nullptr;
  SourceTextEdit* edit_ = nullptr;
  QPlainTextEdit* convert_ = nullptr;
  FindDialog* find_ = nullptr;
  Prompts* findPrompts_ = nullptr;
  std::unique_ptr<TagColouring> colouring_;
  std::unique_ptr<LoadedServerText> loaded_;
  bool loading_ = false;
  std::function<bool()> loadingQuery_;
  bool colouringNow_ = false;
  bool typingBlue_ = false;
};

} // namespace orvex
