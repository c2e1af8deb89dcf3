// The help window: one show operation that rebuilds the caption and navigates each time, floating
// above the main window only when asked to, and the bottom panel.
#include "help/THelpForm.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebEngineView>
#include <QWindow>
#include <gtest/gtest.h>

namespace orvex {
namespace {

TEST(HelpFormTest, EachShowRebuildsTheCaptionNavigatesAndFloatsOnlyWhenAsked)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString page = QUrl::fromLocalFile(folder.filePath("ohje.html")).toString();
  const QString other = QUrl::fromLocalFile(folder.filePath("toinen.html")).toString();

  QWidget main;
  main.show();
  THelpForm help(&main);
  auto* browser = help.findChild<QWebEngineView*>(QStringLiteral("wbHelp"));
  auto* close = help.findChild<QPushButton*>(QStringLiteral("btnClose"));
  ASSERT_NE(browser, nullptr);
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->text(), QStringLiteral("Sulje"));

  struct Case
  {
    QString Address;
    bool Float;
    bool CloseFirst;
  };
  const Case cases[] = {
      {page, true, false},   {other, false, true}, // shown again after "Sulje"
      {page, false, false},  // shown again while open, after the user went elsewhere
      {other, true, false},  // floating switched on while open
      {other, false, false}, // and off again
  };
  for (const Case& c : cases) {
    const std::string trace = c.Address.toStdString() + (c.Float ? " floating" : "");
    if (c.CloseFirst) {
      close->click();
      ASSERT_FALSE(help.isVisible());
    } else if (help.isVisible()) {
      browser->setUrl(QUrl(c.Address == page ? other : page));
    }
    help.ShowHelp(c.Address, c.Float);
    QApplication::processEvents();
    EXPECT_TRUE(help.isVisible()) << trace;
    EXPECT_EQ(help.windowTitle(), QStringLiteral("Lumora Orvex Manager Ohje ") + c.Address)
        << trace;
    EXPECT_EQ(browser->url().toString(), c.Address) << trace;
    EXPECT_EQ(bool(help.windowFlags() & Qt::WindowStaysOnTopHint), c.Float) << trace;
    // Not floating, it is a window of its own that the main window may cover.
    ASSERT_NE(help.windowHandle(), nullptr);
    EXPECT_EQ(help.windowHandle()->transientParent(), c.Float ? main.windowHandle() : nullptr)
        << trace;
  }

  // "Sulje" stays in the middle of the bottom panel.
  auto* bottom = help.findChild<QWidget*>(QStringLiteral("pnlBottom"));
  ASSERT_NE(bottom, nullptr);
  for (int width : {420, 1000}) {
    help.resize(width, 500);
    QApplication::processEvents();
    EXPECT_LE(std::abs(close->geometry().center().x() - bottom->width() / 2), 2) << width;
  }
  help.close();
}

} // namespace
} // namespace orvex
