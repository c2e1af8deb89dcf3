// The notice of a running request: the windows keep painting, the notice shows after the delay
// and its button or Esc cancels the request, which then fails with the engine's text.
#include "app/RequestNotice.h"
#include "protocol/TSiteManager.h"
#include "support/SilentListener.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace orvex {
namespace {

// A window that counts its paintings.
class PaintCounter : public QWidget
{
public:
  int Paints = 0;

protected:
  void paintEvent(QPaintEvent*) override { ++Paints; }
};

bool NoticeShown(const RequestNotice& notice)
{
  return notice.Notice() != nullptr && notice.Notice()->isVisible();
}

// Cancels through the notice the way the user does.
void CancelFromNotice(QDialog& dialog, bool escape)
{
  if (escape) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &press);
  } else {
    dialog.findChild<QPushButton*>("btnCancel")->click();
  }
}

TEST(RequestNoticeTest, TheNoticeShowsAfterTheDelayAndCancelsTheRequest)
{
  QWidget window;
  window.show();
  TSiteManager engine;
  RequestNotice notice(engine, &window);
  for (bool escape : {false, true}) {
    EXPECT_FALSE(notice.Wait(0, "Haetaan tietoja")) << escape;
    EXPECT_FALSE(notice.Wait(499, "Haetaan tietoja")) << escape;
    EXPECT_FALSE(NoticeShown(notice)) << escape;

    // The engine's text is ISO-8859-15.
    EXPECT_FALSE(notice.Wait(500, "Tallennetaan sis\xe4lt\xf6\xe4")) << escape;
    ASSERT_TRUE(NoticeShown(notice)) << escape;
    QDialog& dialog = *notice.Notice();
    EXPECT_EQ(dialog.findChild<QLabel*>("lblRequest")->text(),
              QString::fromUtf8("Tallennetaan sisältöä..."));
    EXPECT_EQ(dialog.findChild<QPushButton*>("btnCancel")->text(), QString::fromUtf8("Keskeytä"));
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
    EXPECT_FALSE(notice.Wait(550, "Tallennetaan sis\xe4lt\xf6\xe4")) << escape;

    CancelFromNotice(dialog, escape);
    EXPECT_TRUE(notice.Wait(600, "Tallennetaan sis\xe4lt\xf6\xe4")) << escape;
    notice.WaitEnded();
    EXPECT_FALSE(NoticeShown(notice)) << escape;
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << escape;
  }
  // The next request starts uncancelled.
  EXPECT_FALSE(notice.Wait(0, "Haetaan tietoja"));
  notice.WaitEnded();
}

TEST(RequestNoticeTest, WhileARequestRunsTheWindowsKeepPainting)
{
  PaintCounter window;
  window.resize(200, 100);
  window.show();
  TSiteManager engine;
  RequestNotice notice(engine, &window);
  for (std::uint32_t elapsed : {10u, 800u}) {
    const int before = window.Paints;
    window.update();
    // The engine calls the hook every few tens of milliseconds; painting may need a few calls.
    for (int call = 0; call < 200 && window.Paints == before; ++call) {
      notice.Wait(elapsed, "Haetaan tietoja");
      QThread::msleep(5);
    }
    EXPECT_GT(window.Paints, before) << elapsed;
  }
  notice.WaitEnded();
}

TEST(RequestNoticeTest, ARequestCancelledInTheNoticeFailsWithTheEnginesText)
{
  // A server that has stopped: without the notice the request would wait for a minute.
  test::SilentListener stopped;
  QWidget window;
  window.show();
  TSiteManager engine;
  engine.InitSSL();
  engine.SetHost(stopped.BaseUrl());
  RequestNotice notice(engine, &window);
  notice.SetDelay(50);
  for (bool escape : {false, true}) {
    bool cancelled = false;
    QTimer user;
    user.setInterval(10);
    QObject::connect(&user, &QTimer::timeout, [&] {
      if (!cancelled && NoticeShown(notice)) {
        cancelled = true;
        CancelFromNotice(*notice.Notice(), escape);
      }
    });
    user.start();
    std::string text;
    EXPECT_FALSE(engine.GetContent(1, 0, text, "fi")) << escape;
    EXPECT_TRUE(cancelled) << escape;
    EXPECT_EQ(engine.LastError(), "1: Palvelinkutsu keskeytettiin.") << escape;
    EXPECT_FALSE(NoticeShown(notice)) << escape;
    EXPECT_FALSE(engine.RequestBusy()) << escape;
  }
}

} // namespace
} // namespace orvex
