/*
 * Builds the question dialog once with all five buttons and lets Prepare pick which ones show for
 * each message. Each button click goes through Press, which stores the answer and closes the
 * dialog; the rejected signal, emitted by Esc or the window's close, sets the answer to Cancel.
 * Execute runs Prepare, then the modal loop, then reads the stored answer.
 */
#include "app/TpsDlg.h"

#include "app/AppInfo.h"
#include "app/Prompts.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace orvex {

namespace {
// Narrower than this the memo cannot show a sentence on a line.
constexpr int kMinimumWidth = 320;
constexpr int kMemoHeight = 96;
} // namespace

TpsDlg::TpsDlg(QWidget* parent)
    : TOKBottomDlg(parent),
      meMessage_(new QPlainTextEdit(Client())),
      btnOK_(AddButton(QStringLiteral("&OK"), QStringLiteral("btnOK"))),
      btnYes_(AddButton(QStringLiteral("&Kyllä"), QStringLiteral("btnYes"))),
      btnNo_(AddButton(QStringLiteral("&Ei"), QStringLiteral("btnNo"))),
      btnCancel_(AddButton(QStringLiteral("&Peruuta"), QStringLiteral("btnCancel"))),
      btnHelp_(AddButton(QStringLiteral("&Ohje"), QStringLiteral("btnHelp")))
{
  meMessage_->setObjectName(QStringLiteral("meMessage"));
  meMessage_->setReadOnly(true);
  meMessage_->setFixedHeight(kMemoHeight);
  QPalette palette = meMessage_->palette();
  palette.setColor(QPalette::Base, QColor(255, 255, 213));
  palette.setColor(QPalette::Text, Qt::black);
  meMessage_->setPalette(palette);
  ClientLayout()->addWidget(meMessage_);

  // OK answers the same as Kyllä.
  connect(btnOK_, &QPushButton::clicked, this, [this] { Press(Prompts::AnswerYes); });
  connect(btnYes_, &QPushButton::clicked, this, [this] { Press(Prompts::AnswerYes); });
  connect(btnNo_, &QPushButton::clicked, this, [this] { Press(Prompts::AnswerNo); });
  connect(btnCancel_, &QPushButton::clicked, this, [this] { Press(Prompts::AnswerCancel); });
  // Help leaves the dialog open and the answer unchanged.
  connect(btnHelp_, &QPushButton::clicked, this, [this] {
    if (HelpRequested)
      HelpRequested(helpContext_);
    else
      QDesktopServices::openUrl(QUrl(QString::fromStdString(DefaultHelpUrl())));
  });
  // Any way of closing the window but a button answers "Peruuta".
  connect(this, &QDialog::rejected, this, [this] { answer_ = Prompts::AnswerCancel; });
}

void TpsDlg::Prepare(const QString& message, int buttons, int helpContext)
{
  setWindowTitle(ApplicationTitle());
  QString text = message;
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  meMessage_->setPlainText(text);
  helpContext_ = helpContext;
  answer_ = Prompts::AnswerCancel;

  // Each mask bit shows one button; the help button shows only for a non-zero help context.
  btnOK_->setVisible((buttons & Prompts::Ok) != 0);
  btnYes_->setVisible((buttons & Prompts::Yes) != 0);
  btnNo_->setVisible((buttons & Prompts::No) != 0);
  btnCancel_->setVisible((buttons & Prompts::Cancel) != 0);
  btnHelp_->setVisible(helpContext != 0);

  // The first visible button is the default one.
  QPushButton* first = nullptr;
  int rowWidth = 0;
  int shown = 0;
  for (QPushButton* button : {btnOK_, btnYes_, btnNo_, btnCancel_, btnHelp_}) {
    button->setDefault(false);
    // isHidden, not isVisible: the dialog is not shown yet, so every button would read as
    // invisible.
    if (button->isHidden()) continue;
    if (!first) first = button;
    rowWidth += button->sizeHint().width();
    ++shown;
  }
  if (first) first->setDefault(true);

  // The window is as wide as its buttons (and the margins) need.
  const QMargins margins = layout()->contentsMargins();
  // Example: three buttons 80 pixels wide, spacing 6 and margins of 11 on each side give 240 + 12
  // + 22 = 274, widened to 320.
  rowWidth +=
      (shown > 1 ? (shown - 1) * ButtonLayout()->spacing() : 0) + margins.left() + margins.right();
  setFixedWidth(std::max(rowWidth, kMinimumWidth));
  adjustSize();
}

int TpsDlg::Execute(const QString& message, int buttons, int helpContext)
{
  Prepare(message, buttons, helpContext);
  exec();
  return answer_;
}

void TpsDlg::showEvent(QShowEvent* event)
{
  TOKBottomDlg::showEvent(event);
  // Help is not in this list, so when it is the only visible button it is the default but does not
  // get the focus here.
  for (QPushButton* button : {btnOK_, btnYes_, btnNo_, btnCancel_})
    if (button->isDefault()) button->setFocus();
}

void TpsDlg::Press(int answer)
{
  answer_ = answer;
  // done(Rejected) emits rejected, whose handler sets Cancel; writing answer_ again after done
  // keeps the pressed answer.
  done(answer == Prompts::AnswerCancel ? QDialog::Rejected : QDialog::Accepted);
  answer_ = answer;
}

} // namespace orvex
