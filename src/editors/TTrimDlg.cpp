/*
 * Builds the "Trimmaa HTML" dialog and, when "Trimmaa" is pressed, runs its trimmer over the
 * caller's text. The text goes to the trimmer as a UTF-16 view of the QString, and the result
 * replaces it. BarProgress passes the trimmer's range and positions on to the caller's progress
 * bar, which is hidden once the pass is over. The dialog owns its trimmer, which lives as long as
 * the dialog does.
 */
#include "editors/TTrimDlg.h"

#include "app/WaitCursor.h"
#include "editors/THTMLUtils.h"
#include "editors/TrimProgress.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <string>
#include <string_view>

namespace orvex {

namespace {

// The pass's progress on a progress bar, which is shown while the pass runs.
class BarProgress : public TrimProgress
{
public:
  explicit BarProgress(QProgressBar* bar) : bar_(bar) {}
  // The trimmer calls this once, before any position, and only for non-empty text, so the bar
  // appears only when there is something to trim.
  void SetRange(int minimum, int maximum) override
  {
    bar_->setRange(minimum, maximum);
    bar_->show();
  }
  void SetPosition(int position) override
  {
    // The pass reports 0 when it ends; 0 lies below the range 1..length, so the bar is reset
    // instead of being set to it.
    if (position == 0)
      bar_->reset();
    else
      bar_->setValue(position);
  }

private:
  QProgressBar* bar_;
};

} // namespace

TTrimDlg::TTrimDlg(QWidget* parent) : QDialog(parent), trimmer_(std::make_unique<THTMLUtils>())
{
  setObjectName(QStringLiteral("TrimDlg"));
  setWindowTitle(QStringLiteral("Trimmaa HTML"));
  setModal(true);

  lblDesc_ = new QLabel(
      QStringLiteral("Toiminolla poistetaan valittavan tyypin mukaiset, ennalta määrätyt "
                     "elementit ja attribuutit HTML-koodista.\nTarkoituksena on, että "
                     "toimintoa käytetään heti sen jälkeen, kun sisältö on tuotu toisesta "
                     "ohjelmasta."),
      this);
  lblDesc_->setObjectName(QStringLiteral("lblDesc"));
  lblDesc_->setWordWrap(true);
  auto* type = new QGroupBox(QStringLiteral("Tyyppi"), this);
  type->setObjectName(QStringLiteral("gbType"));
  rbMSWord_ = new QRadioButton(QStringLiteral("MS Word"), type);
  rbMSWord_->setObjectName(QStringLiteral("rbMSWord"));
  auto* typeLayout = new QVBoxLayout(type);
  typeLayout->addWidget(rbMSWord_);

  auto* panel2 = new QWidget(this);
  panel2->setObjectName(QStringLiteral("Panel2"));
  btnOk_ = new QPushButton(QStringLiteral("Trimmaa"), panel2);
  btnOk_->setObjectName(QStringLiteral("btnOk"));
  btnOk_->setDefault(true);
  cancelBtn_ = new QPushButton(QStringLiteral("Sulje"), panel2);
  cancelBtn_->setObjectName(QStringLiteral("CancelBtn"));
  auto* buttons = new QHBoxLayout(panel2);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->addStretch(1);
  buttons->addWidget(btnOk_);
  buttons->addWidget(cancelBtn_);
  buttons->addStretch(1);

  // The description stands as wide as the type box, at its left edge.
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblDesc_);
  layout->addWidget(type);
  layout->addSpacing(8);
  layout->addWidget(panel2);
  resize(380, sizeHint().height());

  connect(btnOk_, &QPushButton::clicked, this, [this] { btnOkClick(); });
  connect(cancelBtn_, &QPushButton::clicked, this, &QDialog::reject);
}

TTrimDlg::~TTrimDlg() = default;

void TTrimDlg::btnOkClick()
{
  {
    // The wait cursor's scope closes before accept(), so it ends before the dialog is accepted.
    WaitCursor wait;
    // With no type chosen, text_ is left as it was, and the dialog is still accepted.
    if (rbMSWord_->isChecked()) {
      // The MS Word lists are loaded again on every click, so the pass always runs with them,
      // whatever type the trimmer held before.
      trimmer_->SetTrimType(THTMLUtils::MSWord);
      BarProgress bar(progressBar_);
      std::u16string out;
      // A QString holds UTF-16, so its data viewed as char16_t hands the text over without a copy;
      // the view stays valid because text_ is replaced only after the pass.
      const std::u16string_view text(reinterpret_cast<const char16_t*>(text_.utf16()),
                                     static_cast<std::size_t>(text_.size()));
      // With no bar, the trimmer gets null, so a BarProgress holding a null bar is never called.
      trimmer_->TrimMarkUp(text, progressBar_ != nullptr ? &bar : nullptr, out);
      text_ = QString::fromStdU16String(out);
    }
    // The bar is hidden even when no type was chosen.
    if (progressBar_ != nullptr) progressBar_->hide();
  }
  accept();
}

} // namespace orvex
