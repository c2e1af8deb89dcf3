/*
 * Implements the prompts interface with Qt dialogs. Question runs a TpsDlg and hands it this
 * object's HelpRequested, so the question dialog's help button follows the same hook. The Yes/No
 * and message boxes go through RunBox, which turns CR LF into "\n", shows the text as plain text
 * and relabels the standard buttons in Finnish. The file, folder, text, colour and print prompts
 * wrap the matching Qt static dialogs, and the ones that can be cancelled answer an empty
 * optional.
 */
#include "app/QtPrompts.h"

#include "app/AppInfo.h"
#include "app/TpsDlg.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>

namespace orvex {

namespace {

// Messages carry the server's CR LF line breaks; a message box wants "\n".
QString BoxText(const QString& message)
{
  // Only CR LF pairs are replaced; a lone CR stays as it is.
  QString text = message;
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return text;
}

// A message box with Finnish button texts; the buttons in the order given.
int RunBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& message,
           QMessageBox::StandardButtons buttons)
{
  QMessageBox box(icon, title, BoxText(message), buttons, parent);
  // Plain text, so a message holding markup-like text is shown as written rather than rendered.
  box.setTextFormat(Qt::PlainText);
  // Each button is relabelled only if it was requested; a button that is not there gives null and
  // is skipped.
  if (QAbstractButton* b = box.button(QMessageBox::Yes)) b->setText(QStringLiteral("&Kyllä"));
  if (QAbstractButton* b = box.button(QMessageBox::No)) b->setText(QStringLiteral("&Ei"));
  if (QAbstractButton* b = box.button(QMessageBox::Cancel)) b->setText(QStringLiteral("Peruuta"));
  return box.exec();
}

} // namespace

int QtPrompts::Question(QWidget* parent, const QString& message, int buttons, int helpContext)
{
  TpsDlg dialog(parent);
  dialog.HelpRequested = HelpRequested;
  return dialog.Execute(message, buttons, helpContext);
}

bool QtPrompts::YesNo(QWidget* parent, const QString& message, const QString& title)
{
  return RunBox(parent, QMessageBox::Question, title, message,
                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

int QtPrompts::YesNoCancel(QWidget* parent, const QString& message, const QString& title)
{
  // Yes and No map to the program's answers; anything else, including closing the box, counts as
  // Cancel.
  switch (RunBox(parent, QMessageBox::Question, title, message,
                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
  case QMessageBox::Yes:
    return AnswerYes;
  case QMessageBox::No:
    return AnswerNo;
  default:
    return AnswerCancel;
  }
}

void QtPrompts::Message(QWidget* parent, const QString& message, const QString& title)
{
  // An empty title falls back to the application title.
  RunBox(parent, QMessageBox::NoIcon, title.isEmpty() ? ApplicationTitle() : title, message,
         QMessageBox::Ok);
}

int QtPrompts::Choose(QWidget* parent, const QString& title, const QString& message,
                      const QStringList& buttons)
{
  QMessageBox box(QMessageBox::Question, title, BoxText(message), QMessageBox::NoButton, parent);
  box.setTextFormat(Qt::PlainText);
  QList<QAbstractButton*> pushed;
  for (const QString& caption : buttons)
    pushed << box.addButton(caption, QMessageBox::ActionRole);
  box.exec();
  // indexOf gives -1 when clickedButton is null or not one of the added buttons.
  return static_cast<int>(pushed.indexOf(box.clickedButton()));
}

QString QtPrompts::OpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                const QString& filter)
{
  return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QStringList QtPrompts::OpenFileNames(QWidget* parent, const QString& caption, const QString& folder,
                                     const QString& filter)
{
  return QFileDialog::getOpenFileNames(parent, caption, folder, filter);
}

QString QtPrompts::SaveFileName(QWidget* parent, const QString& caption, const QString& path,
                                const QString& filter)
{
  return QFileDialog::getSaveFileName(parent, caption, path, filter);
}

QString QtPrompts::ExistingFolder(QWidget* parent, const QString& caption, const QString& folder)
{
  return QFileDialog::getExistingDirectory(parent, caption, folder);
}

std::optional<QString> QtPrompts::InputText(QWidget* parent, const QString& title,
                                            const QString& label, const QString& initial)
{
  bool ok = false;
  const QString text = QInputDialog::getText(parent, title, label, QLineEdit::Normal, initial, &ok);
  // Cancel gives no value, so an accepted empty text stays distinct from a cancelled dialog.
  if (!ok) return std::nullopt;
  return text;
}

std::optional<QColor> QtPrompts::ChooseColor(QWidget* parent, const QColor& initial)
{
  const QColor color = QColorDialog::getColor(initial, parent);
  // QColorDialog answers an invalid colour when cancelled.
  if (!color.isValid()) return std::nullopt;
  return color;
}

bool QtPrompts::PrintSetup(QWidget* parent, QPrinter* printer)
{
  QPrintDialog dialog(printer, parent);
  // Only an accepted dialog reports true; the dialog works on printer directly.
  return dialog.exec() == QDialog::Accepted;
}

} // namespace orvex
