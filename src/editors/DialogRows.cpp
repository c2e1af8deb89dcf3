/*
 * Builds the table and cell dialogs' form rows and their OK and Cancel pair through TOKBottomDlg's
 * AddButton.
 */
#include "editors/DialogRows.h"

#include "app/TOKBottomDlg.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

namespace orvex {

void AddLabelledRow(QFormLayout& form, const QString& label, QWidget* field)
{
  auto* caption = new QLabel(label);
  // The buddy lets the label's & shortcut move focus to field.
  caption->setBuddy(field);
  form.addRow(caption, field);
}

QPushButton* AddOkCancelButtons(TOKBottomDlg& dialog)
{
  QPushButton* ok = dialog.AddButton(QStringLiteral("&OK"), QStringLiteral("OKBtn"));
  QPushButton* cancel = dialog.AddButton(QStringLiteral("&Peruuta"), QStringLiteral("CancelBtn"));
  ok->setDefault(true);
  // Only Cancel is wired here; OK's click is left to the caller.
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  return ok;
}

} // namespace orvex
