#pragma once
// The cell dialog: the properties of a table cell ("Solun ominaisuudet") or of a table row
// ("Rivin ominaisuudet", width and height disabled): background colour, horizontal and vertical
// alignment, and a cell's width and height. The editor fills it with the element's values and
// writes the enabled fields back after OK.

#include "app/TOKBottomDlg.h"

class QComboBox;
class QLineEdit;

namespace orvex {

class HTMLColorField;
class Prompts;

class TDlgEditCell : public TOKBottomDlg
{
  Q_OBJECT
public:
  explicit TDlgEditCell(Prompts& prompts, QWidget* parent = nullptr);

  // A cell (width and height enabled) or a row, with its caption.
  void SetCellMode(bool cell);
  bool CellMode() const;

  // The element's values; colour and alignments are shown in upper case. A vertical alignment
  // the list does not hold is added to it, so OK writes it back unchanged.
  void Fill(const QString& color, const QString& align, const QString& vAlign,
            const QString& width = {}, const QString& height = {});
  QString Color() const;
  QString Align() const;
  QString VAlign() const;
  QString CellWidth() const;
  QString CellHeight() const;

private:
  QLineEdit* eWidth_;
  QLineEdit* eHeight_;
  QComboBox* eVAlign_;
  QComboBox* eAlign_;
  HTMLColorField* eColor_;
};

} // namespace orvex
