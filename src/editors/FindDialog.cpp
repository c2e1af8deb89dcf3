/*
 * Builds the find or replace form on one grid. The text rows go on the left, with the replacement
 * row only in the replace form, and the two options go below them. The button column on the right
 * spans every row. The buttons only emit signals, and the owner then reads FindText, ReplaceText
 * and Options. The buttons that act on the text follow whether the find text is empty through
 * textChanged.
 */
#include "editors/FindDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvex {

FindDialog::FindDialog(QWidget* parent, Kind kind) : QDialog(parent)
{
  const bool replacing = kind == Kind::Replace;
  setObjectName(replacing ? QStringLiteral("fdReplace") : QStringLiteral("fdFind"));
  setWindowTitle(replacing ? QStringLiteral("Korvaa") : QStringLiteral("Etsi"));
  // Modeless, so the owner's view stays usable while the dialog is open.
  setModal(false);

  auto* grid = new QGridLayout(this);
  auto* label = new QLabel(QStringLiteral("&Etsittävä:"), this);
  text_ = new QLineEdit(this);
  text_->setObjectName(QStringLiteral("edFindText"));
  label->setBuddy(text_);
  grid->addWidget(label, 0, 0);
  grid->addWidget(text_, 0, 1);
  // Counts the rows used so far: 1 in the find form, and 2 once the replacement row is added; the
  // options then take that row.
  int row = 1;
  if (replacing) {
    auto* replaceLabel = new QLabel(QStringLiteral("&Korvaava:"), this);
    replacement_ = new QLineEdit(this);
    replacement_->setObjectName(QStringLiteral("edReplaceText"));
    replaceLabel->setBuddy(replacement_);
    grid->addWidget(replaceLabel, row, 0);
    grid->addWidget(replacement_, row++, 1);
  }
  wholeWord_ = new QCheckBox(QStringLiteral("&Vain kokonaiset sanat"), this);
  wholeWord_->setObjectName(QStringLiteral("cbWholeWord"));
  matchCase_ = new QCheckBox(QStringLiteral("&Sama kirjainkoko"), this);
  matchCase_->setObjectName(QStringLiteral("cbMatchCase"));
  auto* options = new QVBoxLayout;
  options->addWidget(wholeWord_);
  options->addWidget(matchCase_);
  grid->addLayout(options, row, 0, 1, 2);

  auto* buttons = new QVBoxLayout;
  // The column spans row + 1 rows, which is every text row plus the options row: 2 rows in the
  // find form and 3 in the replace form.
  grid->addLayout(buttons, 0, 2, row + 1, 1);
  QPushButton* findButton = AddButton("btnFindNext", QStringLiteral("Etsi &seuraava"));
  // Being the default, this button is pressed by Enter, since AddButton makes every button
  // non-auto-default.
  findButton->setDefault(true);
  buttons->addWidget(findButton);
  // The buttons that act on a text to find: enabled while there is one.
  QList<QPushButton*> acting = {findButton};
  connect(findButton, &QPushButton::clicked, this, [this] {
    if (!text_->text().isEmpty()) emit findNext();
  });
  if (replacing) {
    QPushButton* replaceOne = AddButton("btnReplace", QStringLiteral("K&orvaa"));
    QPushButton* all = AddButton("btnReplaceAll", QStringLiteral("Korvaa k&aikki"));
    buttons->addWidget(replaceOne);
    buttons->addWidget(all);
    acting << replaceOne << all;
    connect(replaceOne, &QPushButton::clicked, this, [this] {
      if (!text_->text().isEmpty()) emit replace();
    });
    connect(all, &QPushButton::clicked, this, [this] {
      if (!text_->text().isEmpty()) emit replaceAll();
    });
  }
  QPushButton* cancel = AddButton("btnCancel", QStringLiteral("Peruuta"));
  buttons->addWidget(cancel);
  buttons->addStretch();
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // The lambda copies acting, so the list stays valid in the connection after the constructor
  // returns.
  const auto enable = [acting](const QString& text) {
    for (QPushButton* button : acting)
      button->setEnabled(!text.isEmpty());
  };
  // Starts with an empty text so the acting buttons begin disabled; textChanged keeps them in step
  // after that.
  enable({});
  connect(text_, &QLineEdit::textChanged, this, enable);
}

QPushButton* FindDialog::AddButton(const char* name, const QString& caption)
{
  auto* button = new QPushButton(caption, this);
  button->setObjectName(QLatin1String(name));
  button->setAutoDefault(false);
  return button;
}

QString FindDialog::FindText() const
{
  return text_->text();
}

QString FindDialog::ReplaceText() const
{
  // replacement_ is null in the find form.
  return replacement_ ? replacement_->text() : QString();
}

SearchOptions FindDialog::Options() const
{
  return {matchCase_->isChecked(), wholeWord_->isChecked()};
}

} // namespace orvex
