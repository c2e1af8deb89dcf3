/*
 * Hosts the HTML source editor: a plain-text editor with a toolbar of formatting commands, a tag
 * list, find, print and a colouring that shows markup in blue. Text arrives through SetText or
 * SetServerText, and PutText treats a load differently from a user's command. Every document
 * change reaches OnContentsChange, which updates the TagColouring model and reformats only the
 * blocks involved. Typing "<" or ">" triggers a full pass. Caret moves decide through typingBlue_
 * whether newly typed text starts blue, and colouringNow_ marks the panel's own repaints so they
 * are not taken for edits.
 */
#include "editors/SourceEditorPanel.h"

#include "app/Prompts.h"
#include "app/ServerText.h"
#include "editors/FindDialog.h"
#include "editors/LoadedServerText.h"
#include "editors/SourceTextEdit.h"
#include "editors/TagColouring.h"
#include "editors/ToolIcons.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetricsF>
#include <QIcon>
#include <QPrinter>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvex {

namespace {

// kBlack is the ordinary text colour and TextColour's fallback; kBlue marks markup runs.
const QColor kBlack(0, 0, 0);
const QColor kBlue(0, 0, 255);

QTextCharFormat BlueFormat()
{
  QTextCharFormat format;
  format.setForeground(kBlue);
  return format;
}

} // namespace

// typingLimit goes only to SourceTextEdit. PutText never cuts loaded text to it.
SourceEditorPanel::SourceEditorPanel(QWidget* parent, int typingLimit)
    : QWidget(parent),
      colouring_(std::make_unique<TagColouring>()),
      loaded_(std::make_unique<LoadedServerText>())
{
  setObjectName(QStringLiteral("pnlContent"));

  edit_ = new SourceTextEdit(typingLimit, this);
  edit_->setObjectName(QStringLiteral("meContent"));
  edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  edit_->setTabChangesFocus(false);
  edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Ordinary text is black on white whatever the desktop theme, and the selection stays as
  // visible when the editor loses the focus.
  QPalette palette = edit_->palette();
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Base, Qt::white);
    palette.setColor(group, QPalette::Text, kBlack);
  }
  palette.setColor(QPalette::Inactive, QPalette::Highlight,
                   palette.color(QPalette::Active, QPalette::Highlight));
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   palette.color(QPalette::Active, QPalette::HighlightedText));
  edit_->setPalette(palette);

  // A hidden memo that only PasteText uses, to reduce the clipboard to plain text.
  convert_ = new QPlainTextEdit(this);
  convert_->setObjectName(QStringLiteral("meConvert"));
  convert_->setVisible(false);

  BuildToolBar();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(toolBar_);
  layout->addWidget(edit_, 1);

  // The colour model starts at the empty document's size, one entry per character including the
  // final paragraph separator.
  colouring_->Reset(edit_->document()->characterCount());
  SetEditorFont(QStringLiteral("Courier"), 10);

  connect(edit_->document(), &QTextDocument::contentsChange, this,
          &SourceEditorPanel::OnContentsChange);
  // Both caret moves and selection changes rerun OnCaretMoved, which decides whether typing is
  // blue.
  connect(edit_, &QPlainTextEdit::cursorPositionChanged, this, &SourceEditorPanel::OnCaretMoved);
  connect(edit_, &QPlainTextEdit::selectionChanged, this, &SourceEditorPanel::OnCaretMoved);
}

SourceEditorPanel::~SourceEditorPanel()
{
  // The editor's document may still report changes while the children go; nothing may reach
  // the colours then.
  disconnect(edit_->document(), nullptr, this, nullptr);
  disconnect(edit_, nullptr, this, nullptr);
}

void SourceEditorPanel::BuildToolBar()
{
  toolBar_ = new QToolBar(this);
  toolBar_->setObjectName(QStringLiteral("ToolBar5"));
  toolBar_->setIconSize(QSize(16, 16));
  toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);

  auto makeAction = [this](const char* name, const QString& caption, const QIcon& icon) {
    auto* action = new QAction(icon, caption, this);
    action->setObjectName(QLatin1String(name));
    action->setToolTip(caption);
    return action;
  };
  bold_ = makeAction("Bold", QStringLiteral("Lihavoi"), LetterIcon("B", true, false, false));
  underline_ =
      makeAction("Underline", QStringLiteral("Alleviivaa"), LetterIcon("U", false, false, true));
  italic_ = makeAction("Italic", QStringLiteral("Kallista"), LetterIcon("I", false, true, false));
  toolBar_->addAction(bold_);
  toolBar_->addAction(underline_);
  toolBar_->addAction(italic_);

  textSize_ = new QComboBox(toolBar_);
  textSize_->setObjectName(QStringLiteral("cbTextSize"));
  textSize_->setToolTip(QStringLiteral("Tekstikoko"));
  textSize_->addItems({QStringLiteral("normaali"), QStringLiteral("h1"), QStringLiteral("h2"),
                       QStringLiteral("h3"), QStringLiteral("h4"), QStringLiteral("h5"),
                       QStringLiteral("h6")});
  textSize_->setCurrentIndex(0);
  toolBar_->addWidget(textSize_);
  toolBar_->addSeparator();

  syntax_ = makeAction("Syntax", QStringLiteral("Syntaksitarkastus"),
                       LetterIcon(QStringLiteral("<>"), true, false, false, kBlue));
  syntax_->setToolTip(QStringLiteral("Merkkaa elementit"));
  syntax_->setCheckable(true);
  // Markup colouring starts switched on.
  syntax_->setChecked(true);
  syntaxButton_ = new QToolButton(toolBar_);
  syntaxButton_->setObjectName(QStringLiteral("tbSyntax"));
  syntaxButton_->setDefaultAction(syntax_);
  toolBar_->addWidget(syntaxButton_);

  wordWrap_ = new QCheckBox(QStringLiteral("Rivitys"), toolBar_);
  wordWrap_->setObjectName(QStringLiteral("cbWordWrap"));
  wordWrap_->setToolTip(QStringLiteral("Rivitä teksti"));
  toolBar_->addWidget(wordWrap_);
  toolBar_->addSeparator();

  tags_ = new QComboBox(toolBar_);
  tags_->setObjectName(QStringLiteral("cbTags"));
  tags_->setToolTip(QStringLiteral("Valitse tunniste"));
  tags_->setPlaceholderText(QStringLiteral("Valitse tunniste"));
  tags_->setMinimumContentsLength(16);
  tags_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  toolBar_->addWidget(tags_);
  auto* addTag = makeAction("AddTag", QStringLiteral("Lisää tunniste"),
                            LetterIcon(QStringLiteral("+"), true, false, false));
  toolBar_->addAction(addTag);

  connect(bold_, &QAction::triggered, this, [this] { FormatText(QStringLiteral("b")); });
  connect(underline_, &QAction::triggered, this, [this] { FormatText(QStringLiteral("u")); });
  connect(italic_, &QAction::triggered, this, [this] { FormatText(QStringLiteral("i")); });
  // activated fires only on the user's choice, so setting the index in code formats nothing.
  connect(textSize_, &QComboBox::activated, this, &SourceEditorPanel::OnTextSizeChosen);
  connect(syntax_, &QAction::triggered, this, &SourceEditorPanel::OnSyntaxToggled);
  connect(wordWrap_, &QCheckBox::toggled, this, [this](bool on) {
    edit_->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  });
  connect(addTag, &QAction::triggered, this, &SourceEditorPanel::AddTag);
}

// ---- text ------------------------------------------------------------------------------------

QString SourceEditorPanel::Text() const
{
  return SourceTextEdit::PlainOf(*edit_->document());
}

void SourceEditorPanel::SetText(const QString& text)
{
  QString editorText = text;
  // Line endings are normalised, so "a\r\nb\rc" becomes "a\nb\nc". Replacing lone "\r" first would
  // turn each "\r\n" into two breaks.
  editorText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  editorText.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // loaded_ is cleared only on a load. A user's SetText keeps whatever loaded_ held from the last
  // load.
  if (Loading()) loaded_->Clear();
  PutText(editorText);
}

void SourceEditorPanel::PutText(const QString& editorText)
{
  // Never cut: the typing limit is for typing, and a cut page would be saved cut.
  if (Loading()) {
    // A loaded text starts a fresh undo history.
    edit_->setPlainText(editorText);
    return;
  }
  // The user's command (a trimmed text, say) stays undoable.
  QTextCursor cursor(edit_->document());
  // This goes through a cursor rather than setPlainText, which would drop the undo history.
  cursor.select(QTextCursor::Document);
  cursor.insertText(editorText);
  // After a replacement, the caret goes to the start of the text.
  cursor.movePosition(QTextCursor::Start);
  edit_->setTextCursor(cursor);
}

std::string SourceEditorPanel::ServerText(Charset charset) const
{
  return loaded_->ToServer(Text(), charset);
}

void SourceEditorPanel::SetServerText(std::string_view bytes, Charset charset)
{
  PutText(loaded_->Load(bytes, charset));
}

QString SourceEditorPanel::SelectedText() const
{
  return SourceTextEdit::Unseparated(edit_->textCursor().selectedText());
}

void SourceEditorPanel::ReplaceSelection(const QString& text)
{
  QTextCursor cursor = edit_->textCursor();
  // Unlike PutText, inserted text first passes through the editor's Fit.
  cursor.insertText(edit_->Fit(text));
  edit_->setTextCursor(cursor);
  edit_->ensureCursorVisible();
  // Focus returns to the editor after a toolbar or menu command.
  edit_->setFocus();
}

// ---- commands --------------------------------------------------------------------------------

bool SourceEditorPanel::FormatText(const QString& tag)
{
  // Without a selection, only "p" inserts anything: an opening tag at the caret. Other tags just
  // refocus, and the result is true either way.
  if (!edit_->textCursor().hasSelection()) {
    if (tag == QLatin1String("p")) ReplaceSelection(QStringLiteral("<p>"));
    edit_->setFocus();
    return true;
  }
  const QString selected = SelectedText();
  const QString open = QLatin1Char('<') + tag + QLatin1Char('>');
  const QString close = QLatin1String("</") + tag + QLatin1Char('>');
  // A trailing space stays outside the tags, and blanks at either end are trimmed: "  word " with
  // tag "b" becomes "<b>word</b> ".
  if (selected.endsWith(QLatin1Char(' ')))
    ReplaceSelection(open + TrimSpaces(selected) + close + QLatin1Char(' '));
  else
    ReplaceSelection(open + selected + close);
  return true;
}

QString SourceEditorPanel::TrimSpaces(const QString& text)
{
  qsizetype first = 0;
  qsizetype end = text.size();
  // Every code point up to and including the space counts as blank, so tabs, newlines and control
  // characters are trimmed too. An all-blank text gives an empty result.
  while (first < end && text[first].unicode() <= u' ')
    ++first;
  while (end > first && text[end - 1].unicode() <= u' ')
    --end;
  return text.mid(first, end - first);
}

void SourceEditorPanel::OnTextSizeChosen(int index)
{
  // Entry 0 wraps the selection in <p>. Entries 1 to 6 use their own text as the tag, so "h2"
  // gives <h2>...</h2>.
  if (index == 0)
    FormatText(QStringLiteral("p"));
  else if (index > 0 && index <= 6)
    FormatText(textSize_->itemText(index));
}

void SourceEditorPanel::Linebreak()
{
  ReplaceSelection(QStringLiteral("<br>\n"));
}

void SourceEditorPanel::CopyText()
{
  edit_->copy();
}

void SourceEditorPanel::CutText()
{
  edit_->cut();
}

void SourceEditorPanel::PasteText()
{
  // The clipboard goes through the plain memo, so only its text arrives.
  convert_->clear();
  // The clipboard may have no data; convert_ then stays empty and nothing is pasted.
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (data) convert_->setPlainText(SourceTextEdit::PlainOf(*data));
  const QString text = SourceTextEdit::PlainOf(*convert_->document());
  // An empty clipboard leaves the selection alone rather than deleting it.
  if (!text.isEmpty()) ReplaceSelection(text);
}

void SourceEditorPanel::Undo()
{
  edit_->undo();
}

bool SourceEditorPanel::Print(Prompts& prompts, QWidget* parent)
{
  QPrinter printer;
  printer.setDocName(QString());
  if (!prompts.PrintSetup(parent, &printer)) return false;
  // The editor's blue lives only in block layouts (FormatBlocks), not in character formats.
  // Printing therefore uses ColouredCopy, where the blue is merged into the text itself.
  ColouredCopy()->print(&printer);
  return true;
}

std::unique_ptr<QTextDocument> SourceEditorPanel::ColouredCopy() const
{
  auto copy = std::make_unique<QTextDocument>();
  copy->setUndoRedoEnabled(false);
  copy->setDefaultFont(edit_->font());
  copy->setPlainText(Text());
  QTextCursor cursor(copy.get());
  const QTextCharFormat blue = BlueFormat();
  // The model counts the final paragraph separator, which a cursor cannot select. last is
  // therefore clamped to characterCount() - 1.
  for (const auto& [first, last] : colouring_->BlueRuns(0, colouring_->Size())) {
    cursor.setPosition(static_cast<int>(first));
    cursor.setPosition(std::min(static_cast<int>(last), copy->characterCount() - 1),
                       QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(blue);
  }
  return copy;
}

QComboBox* SourceEditorPanel::TagList()
{
  return tags_;
}

void SourceEditorPanel::AddTag()
{
  // Nothing is inserted when no tag is chosen or the chosen entry is empty.
  if (tags_->currentIndex() < 0 || tags_->currentText().isEmpty()) return;
  ReplaceSelection(tags_->currentText());
}

void SourceEditorPanel::SetEditorFont(const QString& family, int pointSize)
{
  // A non-positive size falls back to 10 points.
  QFont font(family, pointSize > 0 ? pointSize : 10);
  font.setStyleHint(QFont::TypeWriter);
  edit_->setFont(font);
  // Tab stops are three spaces wide in the chosen font.
  edit_->setTabStopDistance(3 * QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')));
}

QPlainTextEdit* SourceEditorPanel::Editor() const
{
  return edit_;
}

// ---- loading ---------------------------------------------------------------------------------

void SourceEditorPanel::SetLoading(bool loading)
{
  loading_ = loading;
}

void SourceEditorPanel::SetLoadingQuery(std::function<bool()> query)
{
  loadingQuery_ = std::move(query);
}

bool SourceEditorPanel::Loading() const
{
  // Either the flag or the query can report loading. A query that was never set counts as not
  // loading.
  return loading_ || (loadingQuery_ && loadingQuery_());
}

// ---- colouring -------------------------------------------------------------------------------

bool SourceEditorPanel::SyntaxOn() const
{
  return syntax_->isChecked();
}

void SourceEditorPanel::SetSyntaxOn(bool on)
{
  syntax_->setChecked(on);
}

void SourceEditorPanel::SyntaxHigLigth()
{
  if (!SyntaxOn()) return;
  FullPass();
  // Focus is only moved into the editor when it is shown.
  if (edit_->isVisible()) edit_->setFocus();
  // This runs after FullPass's rollback has reset colouringNow_, so OnCaretMoved is not skipped
  // and typingBlue_ matches the caret.
  OnCaretMoved();
}

void SourceEditorPanel::OnSyntaxToggled(bool down)
{
  if (down) {
    SyntaxHigLigth();
    return;
  }
  // colouringNow_ stays true while the colours are applied, so the contentsChange signals of the
  // repaint are ignored. The rollback restores it on return.
  QScopedValueRollback<bool> colouring(colouringNow_, true);
  // Switching marking off gives every character colour 0, and typed text stops being blue.
  ShowColours(TagColouring::Colours(static_cast<std::size_t>(colouring_->Size()), 0));
  typingBlue_ = false;
}

void SourceEditorPanel::FullPass()
{
  if (!SyntaxOn()) return;
  QScopedValueRollback<bool> colouring(colouringNow_, true);
  // toRawText keeps paragraph separators as single characters, so each position in the pass
  // matches a document position.
  ShowColours(TagColouring::FullPass(edit_->document()->toRawText()));
}

void SourceEditorPanel::ShowColours(std::vector<unsigned char> next)
{
  QTextDocument* doc = edit_->document();
  // The loop below treats the changed ranges as half-open [first, last).
  const auto changed = colouring_->Assign(std::move(next));
  // When the pass length differs from the document's, the model is reset to the document's size.
  if (colouring_->Size() != doc->characterCount()) colouring_->Reset(doc->characterCount());
  // Only the blocks that hold a changed character get new formats.
  qsizetype doneUpTo = 0;
  for (const auto& [first, last] : changed) {
    const qsizetype from = std::max(first, doneUpTo);
    if (from >= last) continue;
    FormatBlocks(static_cast<int>(from), static_cast<int>(last - 1));
    const QTextBlock lastBlock = doc->findBlock(static_cast<int>(last - 1));
    doneUpTo =
        lastBlock.isValid() ? lastBlock.position() + lastBlock.length() : doc->characterCount();
  }
}

void SourceEditorPanel::FormatBlocks(int from, int to)
{
  QTextDocument* doc = edit_->document();
  static const QTextCharFormat blue = BlueFormat();
  // The dirty range runs from the first block whose formats changed to the end of the last one.
  int dirtyFrom = -1;
  int dirtyTo = -1;
  for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() <= to;
       block = block.next()) {
    const int start = block.position();
    QList<QTextLayout::FormatRange> ranges;
    // Runs are made relative to the block: a run 12–15 in a block that starts at 10 becomes start
    // 2, length 3.
    for (const auto& [first, last] : colouring_->BlueRuns(start, start + block.length() - 1)) {
      ranges.append(QTextLayout::FormatRange{static_cast<int>(first - start),
                                             static_cast<int>(last - first), blue});
    }
    QTextLayout* layout = block.layout();
    // Blocks whose formats did not change are neither updated nor marked dirty.
    if (ranges == layout->formats()) continue;
    layout->setFormats(ranges);
    if (dirtyFrom < 0) dirtyFrom = start;
    dirtyTo = start + block.length();
  }
  if (dirtyFrom >= 0)
    doc->markContentsDirty(dirtyFrom, std::min(dirtyTo, doc->characterCount()) - dirtyFrom);
}

void SourceEditorPanel::OnContentsChange(int position, int removed, int added)
{
  if (colouringNow_) return; // the colours' own repaint, not an edit
  QTextDocument* doc = edit_->document();
  const bool loading = Loading();
  // Edit shifts the model by the change. New characters are blue only when the user types inside a
  // tag with marking on.
  colouring_->Edit(position, removed, added, !loading && SyntaxOn() && typingBlue_);
  // If the model and the document disagree in size, the model is rebuilt and every block is
  // reformatted; otherwise only the inserted span is reformatted.
  if (colouring_->Size() != doc->characterCount()) {
    colouring_->Reset(doc->characterCount());
    FormatBlocks(0, doc->characterCount());
  } else {
    FormatBlocks(position, position + added);
  }
  // A load is not a user edit: it emits no userEdited and runs no full pass.
  if (loading) return;
  emit userEdited();
  if (!SyntaxOn()) return;
  // Typing "<" or ">" recolours the whole text. A ">" closes the tag, so what follows is typed
  // black.
  if (CharBeforeCaretIs(u'<') || CharBeforeCaretIs(u'>')) FullPass();
  if (CharBeforeCaretIs(u'>')) typingBlue_ = false;
}

bool SourceEditorPanel::CharBeforeCaretIs(QChar c) const
{
  const int position = edit_->textCursor().position();
  return position > 0 && edit_->document()->characterAt(position - 1) == c;
}

void SourceEditorPanel::OnCaretMoved()
{
  if (colouringNow_ || Loading() || !SyntaxOn()) return;
  typingBlue_ = false;
  const QTextCursor cursor = edit_->textCursor();
  if (cursor.hasSelection()) return;
  // Walk back from the character before the caret to the nearest "<" or ">".
  QTextBlock block = edit_->document()->findBlock(cursor.position());
  // In the caret's block, the scan starts just before the caret. Earlier blocks are scanned whole,
  // because end then becomes the largest value.
  qsizetype end = cursor.position() - block.position();
  while (block.isValid()) {
    const QString text = block.text();
    const QStringView before = QStringView(text).left(std::min(end, text.size()));
    for (qsizetype i = before.size() - 1; i >= 0; --i) {
      // If the nearest mark is ">", the caret is outside a tag. If it is "<", the caret is inside
      // one and typing is blue. Reaching the start of the document leaves typing black.
      if (before[i] == u'>') return;
      if (before[i] == u'<') {
        typingBlue_ = true;
        return;
      }
    }
    block = block.previous();
    end = std::numeric_limits<qsizetype>::max();
  }
}

QColor SourceEditorPanel::TextColour(int position) const
{
  const QTextBlock block = edit_->document()->findBlock(position);
  if (!block.isValid()) return kBlack;
  const int offset = position - block.position();
  // These are the ranges FormatBlocks set, so a marked character gives blue. Any other character
  // gives the palette's text colour, and an invalid position gives kBlack.
  for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
    if (offset >= range.start && offset < range.start + range.length &&
        range.format.hasProperty(QTextFormat::ForegroundBrush))
      return range.format.foreground().color();
  }
  return edit_->palette().color(QPalette::Text);
}

// ---- find ------------------------------------------------------------------------------------

void SourceEditorPanel::ShowFind(Prompts& prompts)
{
  // The prompts are kept for FindNext's end-of-search message.
  findPrompts_ = &prompts;
  // The dialog is created once and reused, so findNext is connected only once.
  if (!find_) {
    find_ = new FindDialog(this);
    connect(find_, &FindDialog::findNext, this, &SourceEditorPanel::RunFind);
  }
  // The dialog is placed at the editor's left edge, 50 pixels above its bottom.
  find_->move(edit_->mapToGlobal(QPoint(0, edit_->height() - 50)));
  find_->show();
  find_->raise();
  find_->activateWindow();
}

void SourceEditorPanel::RunFind()
{
  FindNext();
  // Each request searches once and then closes the dialog.
  find_->close();
}

bool SourceEditorPanel::FindNext()
{
  const QString what = LastFindText();
  // LastFindText is empty while no dialog exists, so find_ is never used below before ShowFind has
  // created it.
  if (what.isEmpty()) return false;
  QTextCursor cursor = edit_->textCursor();
  // The search starts at the selection's end, so a match that is already selected is not found
  // again. A negative result means no match.
  const qsizetype at = FindNextMatch(Text(), what, cursor.selectionEnd(), find_->Options());
  if (at < 0) {
    if (findPrompts_)
      findPrompts_->Message(this, QStringLiteral("Haku päättyi."),
                            QStringLiteral("Lumora Orvex Manager"));
    return false;
  }
  // The match is selected from its start to its length.
  cursor.setPosition(static_cast<int>(at));
  cursor.setPosition(static_cast<int>(at + what.size()), QTextCursor::KeepAnchor);
  edit_->setTextCursor(cursor);
  edit_->ensureCursorVisible();
  return true;
}

QString SourceEditorPanel::LastFindText() const
{
  return find_ ? find_->FindText() : QString();
}

} // namespace orvex
