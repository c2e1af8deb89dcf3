/*
 * A fixed-size tool window that stays above other windows and shows one wrapped, centred message
 * inside a one-pixel box, under a caption set by SetTitle. SetMessage replaces the text and
 * Message reads it back. Each showEvent centres the window on its owner's top-level window, or on
 * the primary screen's available area when there is no owner.
 */
#include "help/TfrmInfoForm.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace orvex {

namespace {
constexpr int kClientWidth = 200;
constexpr int kClientHeight = 43;
constexpr int kBorder = 1;
} // namespace

TfrmInfoForm::TfrmInfoForm(QWidget* owner)
    : QWidget(owner,
              Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      owner_(owner),
      lblInfo_(new QLabel)
{
  setObjectName(QStringLiteral("frmInfoForm"));
  auto* frame = new QFrame(this);
  frame->setFrameStyle(QFrame::Box | QFrame::Plain);
  frame->setLineWidth(kBorder);
  lblInfo_->setObjectName(QStringLiteral("lblInfo"));
  lblInfo_->setAlignment(Qt::AlignCenter);
  lblInfo_->setWordWrap(true);
  lblInfo_->setFixedSize(kClientWidth, kClientHeight);
  auto* inner = new QVBoxLayout(frame);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->addWidget(lblInfo_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame);
  // 202 by 45: the 200 by 43 label plus the one-pixel box on each side.
  setFixedSize(kClientWidth + 2 * kBorder, kClientHeight + 2 * kBorder);
}

void TfrmInfoForm::SetTitle(const QString& title)
{
  setWindowTitle(title);
}

void TfrmInfoForm::SetMessage(const QString& message)
{
  // The label is as wide as the window and centres its text.
  lblInfo_->setText(message);
}

QString TfrmInfoForm::Message() const
{
  return lblInfo_->text();
}

void TfrmInfoForm::showEvent(QShowEvent* event)
{
  QRect area;
  // window() is used so that an owner that is a child widget still centres the form on its
  // top-level window.
  if (owner_)
    area = owner_->window()->geometry();
  else if (const QScreen* screen = QGuiApplication::primaryScreen())
    area = screen->availableGeometry();
  // Placed by its client area, so the centring does not depend on the frame.
  if (area.isValid()) setGeometry(QRect(area.center() - rect().center(), size()));
  QWidget::showEvent(event);
}

} // namespace orvex
