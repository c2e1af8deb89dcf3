#pragma once
// The editor meContent of the source view: a plain-text editor whose typing, pasting and dropping
// stop at a given number of characters (a longer text set whole stays whole; typing may then only
// replace or delete) and that puts only plain text on the clipboard, taking only plain text from
// it.

#include <QPlainTextEdit>
#include <QString>

class QMimeData;

namespace orvex {

class SourceTextEdit : public QPlainTextEdit
{
public:
  SourceTextEdit(int maxLength, QWidget* parent = nullptr);

  // Characters that may still be inserted in place of the selection: the selection's length and
  // whatever the limit leaves.
  int Room() const;
  // text cut to Room(), on a character boundary.
  QString Fit(const QString& text) const;

  // The document's text as held, line breaks as "\n" (no-break spaces kept, unlike
  // toPlainText).
  static QString PlainOf(const QTextDocument& document);
  // A selection's text with its paragraph and line separators as "\n".
  static QString Unseparated(QString text);
  // The plain text a clipboard or drop offers: its text, or the text of its HTML.
  static QString PlainOf(const QMimeData& data);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  QMimeData* createMimeDataFromSelection() const override;

private:
  int maxLength_;
};

} // namespace orvex
