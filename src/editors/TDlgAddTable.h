#pragma once
// The table dialog: the properties of a table to insert ("Lisää taulukko": caption, rows and
// columns enabled) or of a selected table ("Taulukon ominaisuudet": those three disabled). The
// fields keep their values between uses; the editor fills them only for editing. OK checks the
// counts of an insertion and says what is wrong, then closes with OK all the same: the editor
// inserts nothing when a count is not a whole number of at least one.

#include "app/TOKBottomDlg.h"

#include <optional>

class QLineEdit;

namespace orvex {

class HTMLColorField;
class Prompts;
struct THTMLTable;

class TDlgAddTable : public TOKBottomDlg
{
  Q_OBJECT
public:
  explicit TDlgAddTable(Prompts& prompts, QWidget* parent = nullptr);

  // Inserting: caption "Lisää taulukko", ECaption, ERows and EColumns enabled; editing: caption
  // "Taulukon ominaisuudet", those disabled.
  void SetInserting(bool inserting);
  bool Inserting() const;

  // Editing: the selected table's width, height, border, cell padding, cell spacing and
  // background colour (in upper case).
  void FillForEditing(const THTMLTable& table);
  // Every field as text; Rows and Cols from Rows() and Columns() (0 when not valid).
  THTMLTable Values() const;
  // The counts as whole numbers of at least one; nothing otherwise.
  std::optional<int> Columns() const;
  std::optional<int> Rows() const;

  // "&OK": the count checks of an insertion, then closes with OK.
  void OKBtnClick();

private:
  Prompts& prompts_;
  QLineEdit* eWidth_;
  QLineEdit* eHeight_;
  QLineEdit* eBorder_;
  QLineEdit* eCaption_;
  QLineEdit* eRows_;
  QLineEdit* eColumns_;
  HTMLColorField* eColor_;
  QLineEdit* eCellSpacing_;
  QLineEdit* eCellPadding_;
};

} // namespace orvex
