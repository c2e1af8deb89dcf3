/*
 * Caps what typing, input-method commits, pastes and drops can add to the editor, and keeps
 * clipboard traffic to plain text. Room gives the free characters, counting the current selection
 * because an insertion replaces it. Fit cuts text to that room. Each insertion path (keys, input
 * method, mime data) checks against Room or cuts to it before QPlainTextEdit inserts anything.
 * PlainOf and Unseparated turn a document, a selection or mime data into text with "\n" line
 * breaks.
 */
#include "editors/SourceTextEdit.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace orvex {

SourceTextEdit::SourceTextEdit(int maxLength, QWidget* parent)
    : QPlainTextEdit(parent),
      maxLength_(maxLength)
{
}

int SourceTextEdit::Room() const
{
  const QTextCursor cursor = textCursor();
  // characterCount includes the paragraph separator the document always ends with, so one less is
  // the text's length; an empty editor gives 0.
  const int length = document()->characterCount() - 1;
  // The clamp keeps a text already over the limit from giving negative room. Example: limit 10,
  // text 12, selection 3 gives 3 + max(0, -2) = 3, so only a replacement of at most three
  // characters fits.
  return cursor.selectionEnd() - cursor.selectionStart() + std::max(0, maxLength_ - length);
}

QString SourceTextEdit::Fit(const QString& text) const
{
  const int room = Room();
  if (text.size() <= room) return text;
  qsizetype cut = room;
  // Never leave half of a surrogate pair.
  if (cut > 0 && text[cut - 1].isHighSurrogate()) --cut;
  return text.left(cut);
}

QString SourceTextEdit::PlainOf(const QTextDocument& document)
{
  return Unseparated(document.toRawText());
}

QString SourceTextEdit::Unseparated(QString text)
{
  for (QChar& c : text) {
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = u'\n';
  }
  return text;
}

QString SourceTextEdit::PlainOf(const QMimeData& data)
{
  if (data.hasText()) return data.text();
  if (data.hasHtml()) return QTextDocumentFragment::fromHtml(data.html()).toPlainText();
  return {};
}

void SourceTextEdit::keyPressEvent(QKeyEvent* event)
{
  // Count what the key would insert; editing keys (backspace, delete) insert nothing.
  int inserted = 0;
  // Shortcuts held with Control or Meta count as inserting nothing, so they always reach the
  // editor.
  if (!(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
    for (QChar c : event->text()) {
      // Printable characters other than DEL count, and of the control characters only tab and the
      // line breaks, the ones the editor puts into the text.
      if (c >= u' ' ? c != QChar(0x7f) : (c == u'\t' || c == u'\r' || c == u'\n')) ++inserted;
    }
  }
  // A key that does not fit is swallowed whole with a beep, never inserted in part; keys counting
  // zero always pass, so deleting still works past the limit.
  if (inserted > Room()) {
    QApplication::beep();
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void SourceTextEdit::inputMethodEvent(QInputMethodEvent* event)
{
  if (event->commitString().size() > Room()) {
    // A commit longer than the room is passed on cut by Fit, keeping the preedit text, the
    // attributes and the replacement range.
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(Fit(event->commitString()), event->replacementStart(),
                        event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&cut);
    return;
  }
  QPlainTextEdit::inputMethodEvent(event);
}

bool SourceTextEdit::canInsertFromMimeData(const QMimeData* source) const
{
  return source && (source->hasText() || source->hasHtml());
}

void SourceTextEdit::insertFromMimeData(const QMimeData* source)
{
  if (!source) return;
  // Pasted or dropped text longer than Room is cut to fit, not refused; only an empty result
  // inserts nothing.
  const QString text = Fit(PlainOf(*source));
  if (text.isEmpty()) return;
  QTextCursor cursor = textCursor();
  cursor.insertText(text);
  setTextCursor(cursor);
  ensureCursorVisible();
}

QMimeData* SourceTextEdit::createMimeDataFromSelection() const
{
  auto* data = new QMimeData;
  // A selection's text holds paragraph separators between lines; Unseparated turns them into "\n"
  // before they reach the clipboard.
  data->setText(Unseparated(textCursor().selectedText()));
  return data;
}

} // namespace orvex
