#include "app/RequestNotice.h"

#include "app/AppInfo.h"
#include "app/ServerText.h"
#include "protocol/TSiteManager.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvex {

RequestNotice::RequestNotice(TSiteManager& engine, QWidget* parent)
    : QObject(parent),
      parentWindow_(parent)
{
  setObjectName(QStringLiteral("RequestNotice"));
  // The engine may outlive this object (or the other way round): the hooks check it is there.
  engine.OnWait = [self = QPointer<RequestNotice>(this)](std::uint32_t elapsedMs,
                                                         const std::string& what) {
    return self ? self->Wait(elapsedMs, what) : false;
  };
  engine.OnWaitEnd = [self = QPointer<RequestNotice>(this)] {
    if (self) self->WaitEnded();
  };
}

RequestNotice::~RequestNotice()
{
  if (arrowCursor_) QGuiApplication::restoreOverrideCursor();
  delete notice_;
}

bool RequestNotice::Wait(std::uint32_t elapsedMs, const std::string& what)
{
  if (!cancelled_ && elapsedMs >= delayMs_) {
    // The engine's own texts are ISO-8859-15 whatever the site's language.
    const QString text = FromServer(what) + QStringLiteral("...");
    if (!notice_ || !notice_->isVisible())
      Show(text);
    else if (lblRequest_->text() != text)
      lblRequest_->setText(text);
  }
  // Before the notice shows, input waits (nothing may start meanwhile); once it shows, the modal
  // notice is the only window that input reaches.
  QCoreApplication::processEvents(
      notice_ && notice_->isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
  return cancelled_;
}

void RequestNotice::WaitEnded()
{
  if (notice_) notice_->hide();
  if (arrowCursor_) {
    QGuiApplication::restoreOverrideCursor();
    arrowCursor_ = false;
  }
  cancelled_ = false;
}

void RequestNotice::Show(const QString& text)
{
  if (!notice_) {
    notice_ =
        new QDialog(parentWindow_, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    notice_->setObjectName(QStringLiteral("dlgRequestNotice"));
    notice_->setWindowModality(Qt::ApplicationModal);
    lblRequest_ = new QLabel(notice_);
    lblRequest_->setObjectName(QStringLiteral("lblRequest"));
    lblRequest_->setAlignment(Qt::AlignCenter);
    lblRequest_->setMinimumWidth(260);
    auto* btnCancel = new QPushButton(QStringLiteral("Keskeytä"), notice_);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* layout = new QVBoxLayout(notice_);
    layout->addWidget(lblRequest_);
    layout->addWidget(btnCancel, 0, Qt::AlignHCenter);
    // The button, Esc and the window's own close all reject the notice: the request is cancelled.
    connect(btnCancel, &QPushButton::clicked, notice_, &QDialog::reject);
    connect(notice_, &QDialog::rejected, this, [this] { cancelled_ = true; });
  }
  notice_->setWindowTitle(ApplicationTitle());
  lblRequest_->setText(text);
  notice_->adjustSize();
  if (parentWindow_ && parentWindow_->isVisible())
    notice_->move(parentWindow_->frameGeometry().center() - notice_->rect().center());
  // The wait cursor of the running command would hide that the button can be pressed.
  if (!arrowCursor_) {
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    arrowCursor_ = true;
  }
  notice_->show();
  notice_->raise();
  notice_->activateWindow();
}

} // namespace orvex
