// The splash window at start-up and as the about box.
#include "protocol/TSiteManager.h"
#include "shell/TFSplash.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace orvex {
namespace {

TEST(SplashTest, StartupShowsTheVersionWithoutAButton)
{
  // Built with no engine, the splash is set up for start-up. It shows the client name and the bare
  // version and keeps Button1 hidden.
  TFSplash splash;
  EXPECT_EQ(splash.findChild<QLabel*>("lblClientName")->text(), "Orvex Manager");
  EXPECT_EQ(splash.findChild<QLabel*>("lblVersion")->text(), "3.12.1.4");
  EXPECT_TRUE(splash.findChild<QPushButton*>("Button1")->isHidden());
  EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(splash.palette().color(QPalette::Window), QColor(Qt::white));

  // Shown, painted and closed again by itself.
  bool seen = false;
  // ShowAtStartup does not return until the splash has closed itself, so the visibility check is
  // queued on a timer that fires during that call.
  QTimer::singleShot(50, [&seen] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (dynamic_cast<TFSplash*>(w) && w->isVisible()) seen = true;
  });
  TFSplash::ShowAtStartup();
  EXPECT_TRUE(seen);
  // Once the call returns, no splash window may remain visible.
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(dynamic_cast<TFSplash*>(w) && w->isVisible());
}

TEST(SplashTest, AboutBoxNamesTheClientAndBothVersions)
{
  TSiteManager engine;
  engine.SetClientName("Orvex Manager");
  engine.SetClientVersion("3.12.1.4");
  engine.SetManagerVersion("2.05");
  TFSplash about;
  about.PrepareAbout(engine);
  EXPECT_EQ(about.findChild<QLabel*>("lblClientName")->text(), "Orvex Manager");
  // For the about box, the version text is prefixed with "Version" and ends with the manager
  // version after "PV" in brackets.
  EXPECT_EQ(about.findChild<QLabel*>("lblVersion")->text(), "Version 3.12.1.4 (PV 2.05)");
  EXPECT_FALSE(about.findChild<QPushButton*>("Button1")->isHidden());

  // "Sulje" closes the modal box, and so does leaving it with the keyboard.
  for (bool click : {true, false}) {
    // ShowAbout blocks while the box is modal, so each closing action is queued with a zero timer
    // to run inside its loop. The same window is reused for both rounds.
    QTimer::singleShot(0, [&about, click] {
      auto* close = about.findChild<QPushButton*>("Button1");
      if (click) {
        close->click();
      } else {
        // A focus-out event with the Tab reason, sent to the button, stands for leaving it with
        // the keyboard.
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(close, &leave);
      }
    });
    about.ShowAbout(engine);
    EXPECT_FALSE(about.isVisible()) << click;
  }
}

} // namespace
} // namespace orvex
