/*
 * Pairs a line edit, which takes the focus, with a button that asks Prompts for a colour and
 * writes the answer back into the edit. Text and SetText read and write the edit directly.
 */
#include "editors/HTMLColorField.h"

#include "app/Prompts.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace orvex {

HTMLColorField::HTMLColorField(Prompts& prompts, QWidget* parent)
    : QWidget(parent),
      prompts_(prompts),
      edit_(new QLineEdit(this)),
      button_(new QToolButton(this))
{
  edit_->setObjectName(QStringLiteral("EColor"));
  button_->setObjectName(QStringLiteral("btnColor"));
  button_->setText(QStringLiteral("..."));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(edit_, 1);
  layout->addWidget(button_);
  setFocusProxy(edit_);
  connect(button_, &QToolButton::clicked, this, [this] { ChooseColor(); });
}

QString HTMLColorField::ColorToHex(const QColor& color)
{
  // The colour's own red, green and blue: a palette colour is already resolved in a QColor.
  const QColor rgb = color.toRgb();
  // Each channel is padded to two hex digits and upper-cased: red 255, green 8 and blue 0 give
  // "FF0800".
  return QStringLiteral("%1%2%3")
      .arg(rgb.red(), 2, 16, QLatin1Char('0'))
      .arg(rgb.green(), 2, 16, QLatin1Char('0'))
      .arg(rgb.blue(), 2, 16, QLatin1Char('0'))
      .toUpper();
}

QString HTMLColorField::Text() const
{
  return edit_->text();
}

void HTMLColorField::SetText(const QString& text)
{
  edit_->setText(text);
}

void HTMLColorField::ChooseColor()
{
  // The trimmed text that QColor cannot read starts the dialog at white instead.
  QColor initial = QColor::fromString(edit_->text().trimmed());
  if (!initial.isValid()) initial = Qt::white;
  // An empty answer, when no colour was chosen, leaves the field as it was.
  if (const auto chosen = prompts_.ChooseColor(window(), initial))
    edit_->setText(QLatin1Char('#') + ColorToHex(*chosen));
}

} // namespace orvex
