/*
 * Builds the dialog as a client widget with a margin-free vertical layout, a sunken horizontal
 * line and a button row that starts as two stretches; AddButton places each new button between
 * them, after any earlier ones.
 */
#include "app/TOKBottomDlg.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvex {

TOKBottomDlg::TOKBottomDlg(QWidget* parent)
    : QDialog(parent),
      client_(new QWidget(this)),
      clientLayout_(new QVBoxLayout(client_)),
      buttonLayout_(new QHBoxLayout)
{
  setModal(true);
  clientLayout_->setContentsMargins(0, 0, 0, 0);

  auto* bevel = new QFrame(this);
  bevel->setObjectName(QStringLiteral("Bevel1"));
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);

  // Two stretches with nothing between them yet; buttons go in the middle.
  buttonLayout_->addStretch(1);
  buttonLayout_->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(client_, 1);
  layout->addWidget(bevel);
  layout->addLayout(buttonLayout_);
}

QPushButton* TOKBottomDlg::AddButton(const QString& text, const QString& objectName)
{
  auto* button = new QPushButton(text, this);
  button->setObjectName(objectName);
  // Not auto-default, so Enter goes only to a button a descendant marks as default.
  button->setAutoDefault(false);
  // Before the closing stretch, so the row stays centred.
  buttonLayout_->insertWidget(buttonLayout_->count() - 1, button);
  return button;
}

} // namespace orvex
