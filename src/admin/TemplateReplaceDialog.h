#pragma once
// The replace dialog of the templates window: the text to find, its replacement, match case and
// whole word; it searches downward only. The dialog only holds the choice: its buttons emit
// findNext, replace and replaceAll, and the window does the work.

#include "editors/TextSearch.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace orvex {

class TemplateReplaceDialog : public QDialog
{
  Q_OBJECT
public:
  explicit TemplateReplaceDialog(QWidget* parent = nullptr);

  QString FindText() const;
  QString ReplaceText() const;
  SearchOptions Options() const;

signals:
  // "Etsi seuraava", "Korvaa" and "Korvaa kaikki", each with a text to find.
  void findNext();
  void replace();
  void replaceAll();

private:
  QLineEdit* find_ = nullptr;
  QLineEdit* replacement_ = nullptr;
  QCheckBox* wholeWord_ = nullptr;
  QCheckBox* matchCase_ = nullptr;
};

} // namespace orvex
