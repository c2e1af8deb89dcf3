#pragma once
// TTrimDlg ("Trimmaa HTML"): runs the markup trimmer over the text the caller gives it. The type
// "MS Word" is not chosen when the dialog first opens; "Trimmaa" trims when it is chosen and
// closes with OK either way (without a type the text comes back as it was). The caller's progress
// bar follows the pass and is hidden at its end.

#include <QDialog>
#include <QString>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace orvex {

class THTMLUtils;

class TTrimDlg : public QDialog
{
public:
  explicit TTrimDlg(QWidget* parent = nullptr);
  ~TTrimDlg() override;

  // The text to trim, and after OK the result.
  void SetText(const QString& text) { text_ = text; }
  const QString& Text() const { return text_; }
  // The progress bar of the window (not owned; may be null).
  void SetProgressBar(QProgressBar* bar) { progressBar_ = bar; }

  // "Trimmaa".
  void btnOkClick();

private:
  std::unique_ptr<THTMLUtils> trimmer_;
  QString text_;
  QProgressBar* progressBar_ = nullptr;
  QLabel* lblDesc_ = nullptr;
  QRadioButton* rbMSWord_ = nullptr;
  QPushButton* btnOk_ = nullptr;
  QPushButton* cancelBtn_ = nullptr;
};

} // namespace orvex
