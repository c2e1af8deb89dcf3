/*
 * Builds the table dialog's fields with their starting values: width "50%", border "0", one row,
 * one column and colour "#FF0000". The dialog reads them back as a THTMLTable. SetInserting sets
 * the caption and enables or disables the caption, row and column fields, and Inserting reads the
 * mode back from the row field, so the mode is kept only in the widgets. OKBtnClick reports bad
 * counts through Prompts but always accepts, so callers check Rows() and Columns() themselves.
 */
#include "editors/TDlgAddTable.h"

#include "app/Prompts.h"
#include "editors/DialogRows.h"
#include "editors/HTMLColorField.h"
#include "editors/THTMLTable.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace orvex {

namespace {

QLineEdit* Field(const char* name, const QString& text, QWidget* parent)
{
  auto* edit = new QLineEdit(text, parent);
  // The object name is what findChild looks a field up by.
  edit->setObjectName(QLatin1String(name));
  return edit;
}

// A count as the dialog reads it: a whole number, blanks around it allowed.
std::optional<int> WholeNumber(const QString& text)
{
  bool ok = false;
  // toInt accepts a sign, so "-3" reads as -3 and is refused later as too small; "", "2.5" or "x"
  // give nothing. Example: " 4 " trims to "4" and gives 4.
  const int value = text.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return value;
}

// The message of a count that is not a whole number of at least one; empty when it is one.
QString CountRefusal(const QString& text, const QString& notNumber, const QString& tooSmall)
{
  const auto value = WholeNumber(text);
  if (!value) return notNumber;
  // Zero counts as too small. Example: "0" gives the tooSmall message, "x" the notNumber one, "2"
  // an empty string.
  if (*value <= 0) return tooSmall;
  return {};
}

} // namespace

TDlgAddTable::TDlgAddTable(Prompts& prompts, QWidget* parent)
    : TOKBottomDlg(parent),
      prompts_(prompts),
      eWidth_(Field("EWidth", QStringLiteral("50%"), Client())),
      eHeight_(Field("EHeight", {}, Client())),
      eBorder_(Field("EBorder", QStringLiteral("0"), Client())),
      eCaption_(Field("ECaption", {}, Client())),
      eRows_(Field("ERows", QStringLiteral("1"), Client())),
      eColumns_(Field("EColumns", QStringLiteral("1"), Client())),
      eColor_(new HTMLColorField(prompts, Client())),
      eCellSpacing_(Field("ECellSpacing", {}, Client())),
      eCellPadding_(Field("ECellPadding", {}, Client()))
{
  setObjectName(QStringLiteral("DlgAddTable"));
  eColor_->SetText(QStringLiteral("#FF0000"));
  auto* form = new QFormLayout;
  AddLabelledRow(*form, QStringLiteral("Leveys"), eWidth_);
  AddLabelledRow(*form, QStringLiteral("Korkeus"), eHeight_);
  AddLabelledRow(*form, QStringLiteral("Kehys"), eBorder_);
  AddLabelledRow(*form, QStringLiteral("Otsikko"), eCaption_);
  AddLabelledRow(*form, QStringLiteral("Rivejä"), eRows_);
  AddLabelledRow(*form, QStringLiteral("Sarakkeita"), eColumns_);
  AddLabelledRow(*form, QStringLiteral("Taustaväri"), eColor_);
  AddLabelledRow(*form, QStringLiteral("Solujen väli"), eCellSpacing_);
  AddLabelledRow(*form, QStringLiteral("Sisennys"), eCellPadding_);
  ClientLayout()->addLayout(form);
  connect(AddOkCancelButtons(*this), &QPushButton::clicked, this, &TDlgAddTable::OKBtnClick);
  // Every new dialog starts in insert mode.
  SetInserting(true);
}

void TDlgAddTable::SetInserting(bool inserting)
{
  setWindowTitle(inserting ? QStringLiteral("Lisää taulukko")
                           : QStringLiteral("Taulukon ominaisuudet"));
  for (QLineEdit* field : {eCaption_, eColumns_, eRows_})
    field->setEnabled(inserting);
}

bool TDlgAddTable::Inserting() const
{
  // The row field's enabled state stands for the mode, so anything else that enables or disables
  // eRows_ changes this answer.
  return eRows_->isEnabled();
}

void TDlgAddTable::FillForEditing(const THTMLTable& table)
{
  eWidth_->setText(table.Width);
  eHeight_->setText(table.Height);
  eBorder_->setText(table.Border);
  eCellPadding_->setText(table.CellPadding);
  eCellSpacing_->setText(table.CellSpacing);
  // The colour is shown in upper case; Values hands it back as the field then holds it.
  eColor_->SetText(table.BgColor.toUpper());
}

THTMLTable TDlgAddTable::Values() const
{
  THTMLTable table;
  table.Caption = eCaption_->text();
  table.Width = eWidth_->text();
  table.Height = eHeight_->text();
  table.Border = eBorder_->text();
  table.CellPadding = eCellPadding_->text();
  table.CellSpacing = eCellSpacing_->text();
  // A count that is not valid becomes 0 in the table, so code that uses Values alone cannot tell
  // "0" from "abc".
  table.Rows = Rows().value_or(0);
  table.Cols = Columns().value_or(0);
  table.BgColor = eColor_->Text();
  return table;
}

std::optional<int> TDlgAddTable::Columns() const
{
  const auto value = WholeNumber(eColumns_->text());
  // Example: "3" gives 3; "0", "-2" or "three" give nothing.
  return value && *value > 0 ? value : std::nullopt;
}

std::optional<int> TDlgAddTable::Rows() const
{
  const auto value = WholeNumber(eRows_->text());
  return value && *value > 0 ? value : std::nullopt;
}

void TDlgAddTable::OKBtnClick()
{
  // Editing does not use the counts; their disabled fields are nothing the user could correct.
  if (Inserting()) {
    // Columns are checked before rows, and each bad count shows its own message, so two bad counts
    // give two messages in a row.
    for (const QString& refusal :
         {CountRefusal(eColumns_->text(),
                       QStringLiteral("Sarakkeiden määrä täytyy ilmoittaa numeroina!"),
                       QStringLiteral("Sarakkeiden määrä täytyy olla vähintään yksi!")),
          CountRefusal(eRows_->text(), QStringLiteral("Rivien määrä täytyy ilmoittaa numeroina!"),
                       QStringLiteral("Rivien määrä täytyy olla vähintään yksi!"))})
      if (!refusal.isEmpty()) prompts_.Message(this, refusal);
  }
  // The dialog closes with OK even after a refusal.
  accept();
}

} // namespace orvex
