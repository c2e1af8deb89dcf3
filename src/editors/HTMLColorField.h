#pragma once
// The colour field of the table and cell dialogs: the text field EColor (a colour as HTML writes
// it, "#FF0000") and the button btnColor beside it, which opens the colour dialog and, on OK,
// fills the field with "#" + ColorToHex of the chosen colour.

#include <QString>
#include <QWidget>

class QColor;
class QLineEdit;
class QToolButton;

namespace orvex {

class Prompts;

class HTMLColorField : public QWidget
{
public:
  HTMLColorField(Prompts& prompts, QWidget* parent);

  // Six upper-case hexadecimal digits: red, green and blue, two each ("FF0000").
  static QString ColorToHex(const QColor& color);

  QLineEdit* Edit() const { return edit_; }
  QString Text() const;
  void SetText(const QString& text);
  // The colour button: the colour dialog, starting from the field's colour when it reads as one.
  void ChooseColor();

private:
  Prompts& prompts_;
  QLineEdit* edit_;
  QToolButton* button_;
};

} // namespace orvex
