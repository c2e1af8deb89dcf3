#include "editors/TDlgEditCell.h"

#include "editors/HTMLColorField.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace orvex {

namespace {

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
  eAlign_->setEditable(true);
  eAlign_->setInsertPolicy(QComboBox::NoInsert);
  eAlign_->addItems(
      {QString(), QStringLiteral("LEFT"), QStringLiteral("CENTER"), QStringLiteral("RIGHT")});

  auto* form = new QFormLayout;
  const auto row = [form](const QString& label, QWidget* field) {
    auto* caption = new QLabel(label);
    caption->setBuddy(field);
    form->addRow(caption, field);
  };
  row(QStringLiteral("Leveys"), eWidth_);
  row(QStringLiteral("Korkeus"), eHeight_);
  row(QStringLiteral("Pystytasaus"), eVAlign_);
  row(QStringLiteral("Vaakatasaus"), eAlign_);
  row(QStringLiteral("Taustaväri"), eColor_);
  ClientLayout()->addLayout(form);

  QPushButton* ok = AddButton(QStringLiteral("&OK"), QStringLiteral("OKBtn"));
  QPushButton* cancel = AddButton(QStringLiteral("&Peruuta"), QStringLiteral("CancelBtn"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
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
  return eWidth_->isEnabled();
}

void TDlgEditCell::Fill(const QString& color, const QString& align, const QString& vAlign,
                        const QString& width, const QString& height)
{
  eColor_->SetText(color.toUpper());
  eAlign_->setEditText(align.toUpper());
  // The fixed list holds the usual values only; another one stays as it is, never dropped.
  while (eVAlign_->count() > kVAligns.size())
    eVAlign_->removeItem(eVAlign_->count() - 1);
  const QString vertical = vAlign.toUpper();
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
