#include "help/THelpForm.h"

#include "app/AppInfo.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWindow>

namespace orvex {

THelpForm::THelpForm(QWidget* parent)
    : QWidget(parent, Qt::Window),
      designedCaption_(QStringLiteral("Lumora Orvex Manager Ohje")),
      helpUrl_(QString::fromStdString(DefaultHelpUrl())),
      wbHelp_(new QWebEngineView(this)),
      pnlBottom_(new QWidget(this)),
      btnClose_(new QPushButton(QStringLiteral("Sulje"), pnlBottom_))
{
  setObjectName(QStringLiteral("HelpForm"));
  setWindowTitle(designedCaption_);
  wbHelp_->setObjectName(QStringLiteral("wbHelp"));
  pnlBottom_->setObjectName(QStringLiteral("pnlBottom"));
  btnClose_->setObjectName(QStringLiteral("btnClose"));

  // The stretches on both sides keep "Sulje" centred whatever the width.
  auto* bottom = new QHBoxLayout(pnlBottom_);
  bottom->addStretch(1);
  bottom->addWidget(btnClose_);
  bottom->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(wbHelp_, 1);
  layout->addWidget(pnlBottom_);
  resize(800, 600);

  connect(btnClose_, &QPushButton::clicked, this, [this] { close(); });
}

void THelpForm::SetFloat(bool onTop)
{
  const bool shown = isVisible();
  // Changing the flags recreates the native window and hides a shown one.
  if (bool(windowFlags() & Qt::WindowStaysOnTopHint) != onTop)
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  // A window with a parent is made its transient, which keeps it above the parent on most
  // desktops; the help does that only when it floats. The native window exists from here on, so
  // showing it does not make it the parent's transient again.
  (void)winId();
  QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  windowHandle()->setTransientParent(onTop && owner ? owner->windowHandle() : nullptr);
  if (shown && !isVisible()) show();
}

void THelpForm::Navigate()
{
  setWindowTitle(designedCaption_ + QLatin1Char(' ') + helpUrl_);
  wbHelp_->setUrl(QUrl(helpUrl_));
}

void THelpForm::ShowHelp(const QString& address, bool floatOnTop)
{
  helpUrl_ = address;
  SetFloat(floatOnTop);
  // A shown window navigates here; a hidden one when it is shown.
  if (isVisible())
    Navigate();
  else
    show();
  raise();
  activateWindow();
}

void THelpForm::showEvent(QShowEvent* event)
{
  QWidget::showEvent(event);
  if (!event->spontaneous()) Navigate();
}

} // namespace orvex
