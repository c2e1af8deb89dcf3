/*
 * Lays out the cell dialog's five fields and passes values between them and the editor.
 * SetCellMode enables width and height for a cell and disables them for a row. CellMode reads that
 * mode back from the width field. Fill shows colour and alignments in upper case and adds an
 * unknown vertical alignment to the list. The getters return the fields' texts as they stand when
 * the editor reads them after OK.
 */
#include "editors/TDlgEditCell.h"

#include "editors/DialogRows.h"
#include "editors/HTMLColorField.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace orvex {

namespace {

// The empty first entry stands for no vertical alignment; Fill uses the list's size to strip the
// entries it added earlier.
const QStringList kVAligns = {QString(), QStringLiteral("TOP"), QStringLiteral("MIDDLE"),
                              QStringLiteral("BOTTOM")};

} // namespace

TDlgEditCell::TDlgEditCell(Prompts& prompts, QWidget* parent)
    : TOKBottomDlg(parent),
      eWidth_(new QLineEdit(Client())),
      eHeight_(new QLineEdit(Client())),
      eVAlign_(new QComboBox(Client())),
      eAlign_(new QComboBox(Client())),
      eColor_(new HTMLColorField(prompts, Client()))
{
  setObjectName(QStringLiteral("DlgEditCell"));
  eWidth_->setObjectName(QStringLiteral("EWidth"));
  eHeight_->setObjectName(QStringLiteral("EHeight"));
  eVAlign_->setObjectName(QStringLiteral("EVAlign"));
  eAlign_->setObjectName(QStringLiteral("EAlign"));
  eVAlign_->addItems(kVAligns);
  // Editable with NoInsert: a typed value is returned by Align through currentText without being
  // added to the list.
  eAlign_->setEditable(true);
  eAlign_->setInsertPolicy(QComboBox::NoInsert);
  eAlign_->addItems(
      {QString(), QStringLiteral("LEFT"), QStringLiteral("CENTER"), QStringLiteral("RIGHT")});

  auto* form = new QFormLayout;
  AddLabelledRow(*form, QStringLiteral("Leveys"), eWidth_);
  AddLabelledRow(*form, QStringLiteral("Korkeus"), eHeight_);
  AddLabelledRow(*form, QStringLiteral("Pystytasaus"), eVAlign_);
  AddLabelledRow(*form, QStringLiteral("Vaakatasaus"), eAlign_);
  AddLabelledRow(*form, QStringLiteral("Taustaväri"), eColor_);
  ClientLayout()->addLayout(form);
  connect(AddOkCancelButtons(*this), &QPushButton::clicked, this, &QDialog::accept);
  SetCellMode(true);
}

void TDlgEditCell::SetCellMode(bool cell)
{
  setWindowTitle(cell ? QStringLiteral("Solun ominaisuudet")
                      : QStringLiteral("Rivin ominaisuudet"));
  eWidth_->setEnabled(cell);
  eHeight_->setEnabled(cell);
}

bool TDlgEditCell::CellMode() const
{
  // The mode is read from the width field's enabled state.
  return eWidth_->isEnabled();
}

void TDlgEditCell::Fill(const QString& color, const QString& align, const QString& vAlign,
                        const QString& width, const QString& height)
{
  eColor_->SetText(color.toUpper());
  // setEditText also shows a value the list lacks, such as "JUSTIFY", so it is returned unchanged.
  eAlign_->setEditText(align.toUpper());
  // The fixed list holds the usual values only; another one stays as it is, never dropped.
  while (eVAlign_->count() > kVAligns.size())
    eVAlign_->removeItem(eVAlign_->count() - 1);
  const QString vertical = vAlign.toUpper();
  // Example: "baseline" becomes "BASELINE", is not found, is appended and selected; the next Fill
  // removes it again. An empty value matches the first entry.
  int index = eVAlign_->findText(vertical);
  if (index < 0) {
    eVAlign_->addItem(vertical);
    index = eVAlign_->count() - 1;
  }
  eVAlign_->setCurrentIndex(index);
  eWidth_->setText(width);
  eHeight_->setText(height);
}

QString TDlgEditCell::Color() const
{
  return eColor_->Text();
}

QString TDlgEditCell::Align() const
{
  return eAlign_->currentText();
}

QString TDlgEditCell::VAlign() const
{
  return eVAlign_->currentText();
}

QString TDlgEditCell::CellWidth() const
{
  return eWidth_->text();
}

QString TDlgEditCell::CellHeight() const
{
  return eHeight_->text();
}

} // namespace orvex
