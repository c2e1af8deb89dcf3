#include "help/THelpForm.h"

#include "app/AppInfo.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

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
  if (testAttribute(Qt::WA_WState_Created) &&
      bool(windowFlags() & Qt::WindowStaysOnTopHint) == onTop)
    return;
  const bool shown = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  // Changing the flags hides a shown window.
  if (shown) show();
}

void THelpForm::Navigate()
{
  setWindowTitle(designedCaption_ + QLatin1Char(' ') + helpUrl_);
  wbHelp_->setUrl(QUrl(helpUrl_));
}

void THelpForm::ShowHelp()
{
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
