#include "editors/FindDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvex {

FindDialog::FindDialog(QWidget* parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("fdFind"));
  setWindowTitle(QStringLiteral("Etsi"));
  setModal(false);

  auto* label = new QLabel(QStringLiteral("&Etsittävä:"), this);
  text_ = new QLineEdit(this);
  text_->setObjectName(QStringLiteral("edFindText"));
  label->setBuddy(text_);
  wholeWord_ = new QCheckBox(QStringLiteral("&Vain kokonaiset sanat"), this);
  wholeWord_->setObjectName(QStringLiteral("cbWholeWord"));
  matchCase_ = new QCheckBox(QStringLiteral("&Sama kirjainkoko"), this);
  matchCase_->setObjectName(QStringLiteral("cbMatchCase"));
  findNext_ = new QPushButton(QStringLiteral("Etsi &seuraava"), this);
  findNext_->setObjectName(QStringLiteral("btnFindNext"));
  findNext_->setDefault(true);
  findNext_->setEnabled(false);
  auto* cancel = new QPushButton(QStringLiteral("Peruuta"), this);
  cancel->setObjectName(QStringLiteral("btnCancel"));

  auto* grid = new QGridLayout(this);
  grid->addWidget(label, 0, 0);
  grid->addWidget(text_, 0, 1);
  auto* options = new QVBoxLayout;
  options->addWidget(wholeWord_);
  options->addWidget(matchCase_);
  grid->addLayout(options, 1, 0, 1, 2);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(findNext_);
  buttons->addWidget(cancel);
  buttons->addStretch();
  grid->addLayout(buttons, 0, 2, 2, 1);

  connect(text_, &QLineEdit::textChanged, this,
          [this](const QString& text) { findNext_->setEnabled(!text.isEmpty()); });
  connect(findNext_, &QPushButton::clicked, this, [this] {
    if (!text_->text().isEmpty()) emit findNext();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString FindDialog::FindText() const
{
  return text_->text();
}

SearchOptions FindDialog::Options() const
{
  return {matchCase_->isChecked(), wholeWord_->isChecked()};
}

} // namespace orvex
