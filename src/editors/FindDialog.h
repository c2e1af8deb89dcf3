#pragma once
// The find dialog fdFind of the source view: the text to find, match case and whole word; it
// searches downward only. The dialog only holds the choice: "Etsi seuraava" emits findNext and
// the owner searches.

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
  explicit FindDialog(QWidget* parent = nullptr);

  QString FindText() const;
  SearchOptions Options() const;

signals:
  // "Etsi seuraava" was pressed with a text to find.
  void findNext();

private:
  QLineEdit* text_ = nullptr;
  QCheckBox* wholeWord_ = nullptr;
  QCheckBox* matchCase_ = nullptr;
  QPushButton* findNext_ = nullptr;
};

} // namespace orvex
