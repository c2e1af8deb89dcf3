/*
 * Builds the non-modal replace dialog in code and turns its buttons into the findNext, replace and
 * replaceAll signals. The receiver reads FindText, ReplaceText and Options when a signal arrives.
 * The three action buttons are enabled only while the find text is not empty, and each handler
 * checks the text again before it emits.
 */
#include "admin/TemplateReplaceDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvex {

TemplateReplaceDialog::TemplateReplaceDialog(QWidget* parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("fdReplace"));
  setWindowTitle(QStringLiteral("Korvaa"));
  // Non-modal, so the editor stays usable while the dialog is open.
  setModal(false);

  auto* findLabel = new QLabel(QStringLiteral("&Etsittävä:"), this);
  find_ = new QLineEdit(this);
  find_->setObjectName(QStringLiteral("edFindText"));
  // Setting the buddy makes the label's & shortcut move focus to its field.
  findLabel->setBuddy(find_);
  auto* replaceLabel = new QLabel(QStringLiteral("&Korvaava:"), this);
  replacement_ = new QLineEdit(this);
  replacement_->setObjectName(QStringLiteral("edReplaceText"));
  replaceLabel->setBuddy(replacement_);
  wholeWord_ = new QCheckBox(QStringLiteral("&Vain kokonaiset sanat"), this);
  wholeWord_->setObjectName(QStringLiteral("cbWholeWord"));
  matchCase_ = new QCheckBox(QStringLiteral("&Sama kirjainkoko"), this);
  matchCase_->setObjectName(QStringLiteral("cbMatchCase"));

  const auto button = [this](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    // autoDefault is off on every button, so only findButton, made default below, is pressed by
    // Enter.
    b->setAutoDefault(false);
    return b;
  };
  QPushButton* findButton = button("btnFindNext", QStringLiteral("Etsi &seuraava"));
  findButton->setDefault(true);
  QPushButton* replaceButton = button("btnReplace", QStringLiteral("K&orvaa"));
  QPushButton* allButton = button("btnReplaceAll", QStringLiteral("Korvaa k&aikki"));
  QPushButton* cancel = button("btnCancel", QStringLiteral("Peruuta"));

  auto* grid = new QGridLayout(this);
  grid->addWidget(findLabel, 0, 0);
  grid->addWidget(find_, 0, 1);
  grid->addWidget(replaceLabel, 1, 0);
  grid->addWidget(replacement_, 1, 1);
  auto* options = new QVBoxLayout;
  options->addWidget(wholeWord_);
  options->addWidget(matchCase_);
  grid->addLayout(options, 2, 0, 1, 2);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {findButton, replaceButton, allButton, cancel})
    buttons->addWidget(b);
  buttons->addStretch();
  grid->addLayout(buttons, 0, 2, 3, 1);

  // The lambda captures the button pointers, which remain valid while the buttons are children of
  // the dialog.
  const auto enable = [findButton, replaceButton, allButton](const QString& text) {
    for (QPushButton* b : {findButton, replaceButton, allButton})
      b->setEnabled(!text.isEmpty());
  };
  // textChanged is not emitted at construction, so this call starts the three buttons disabled for
  // the empty find text.
  enable({});
  connect(find_, &QLineEdit::textChanged, this, enable);
  connect(findButton, &QPushButton::clicked, this, [this] {
    // Checking the text again means no signal is sent with an empty find text, whatever path the
    // click came by.
    if (!find_->text().isEmpty()) emit findNext();
  });
  connect(replaceButton, &QPushButton::clicked, this, [this] {
    if (!find_->text().isEmpty()) emit replace();
  });
  connect(allButton, &QPushButton::clicked, this, [this] {
    if (!find_->text().isEmpty()) emit replaceAll();
  });
  // "Peruuta" rejects the dialog, which hides it.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TemplateReplaceDialog::FindText() const
{
  return find_->text();
}

QString TemplateReplaceDialog::ReplaceText() const
{
  return replacement_->text();
}

SearchOptions TemplateReplaceDialog::Options() const
{
  // The braces follow the member order of SearchOptions: match case first, then whole word.
  return {matchCase_->isChecked(), wholeWord_->isChecked()};
}

} // namespace orvex
