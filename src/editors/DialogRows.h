#pragma once
// The layout the table and cell dialogs share: labelled fields in a form, and the "&OK"
// (default) and "&Peruuta" buttons at the bottom.

#include <QString>

class QFormLayout;
class QPushButton;
class QWidget;

namespace orvex {

class TOKBottomDlg;

// A row of form: the label, whose buddy is field, and field.
void AddLabelledRow(QFormLayout& form, const QString& label, QWidget* field);
// "&OK" (OKBtn, the default button) and "&Peruuta" (CancelBtn, which rejects the dialog); returns
// the OK button for the dialog's own handler.
QPushButton* AddOkCancelButtons(TOKBottomDlg& dialog);

} // namespace orvex
