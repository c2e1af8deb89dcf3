#pragma once
// The find dialog fdFind of the source view: the text to find, match case and whole word; it
// searches downward only. In its replace form (fdReplace, "Korvaa") it also holds the replacement
// and offers "Korvaa" and "Korvaa kaikki". The dialog only holds the choice: its buttons emit
// findNext, replace and replaceAll, and the owner does the work.

#include "editors/TextSearch.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace orvex {

class FindDialog : public QDialog
{
  Q_OBJECT
public:
  enum class Kind
  {
    Find,
    Replace,
  };
  explicit FindDialog(QWidget* parent = nullptr, Kind kind = Kind::Find);

  QString FindText() const;
  // The replacement (empty in the find form).
  QString ReplaceText() const;
  SearchOptions Options() const;

signals:
  // "Etsi seuraava", "Korvaa" and "Korvaa kaikki" were pressed with a text to find.
  void findNext();
  void replace();
  void replaceAll();

private:
  QPushButton* AddButton(const char* name, const QString& caption);

  QLineEdit* text_ = nullptr;
  QLineEdit* replacement_ = nullptr;
  QCheckBox* wholeWord_ = nullptr;
  QCheckBox* matchCase_ = nullptr;
};

} // namespace orvex
