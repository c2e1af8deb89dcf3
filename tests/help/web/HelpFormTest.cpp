// The help window: caption rebuilt at every show, navigation, floating and the bottom panel.
#include "help/THelpForm.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace orvex {
namespace {

TEST(HelpFormTest, EachShowRebuildsTheCaptionAndNavigates)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString page = QUrl::fromLocalFile(folder.filePath("ohje.html")).toString();
  const QString other = QUrl::fromLocalFile(folder.filePath("toinen.html")).toString();

  THelpForm help;
  auto* browser = help.findChild<QWebEngineView*>(QStringLiteral("wbHelp"));
  auto* close = help.findChild<QPushButton*>(QStringLiteral("btnClose"));
  ASSERT_NE(browser, nullptr);
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->text(), QStringLiteral("Sulje"));

  help.SetHelpUrl(page);
  help.SetFloat(true);
  help.ShowHelp();
  QApplication::processEvents();
  EXPECT_TRUE(help.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(help.windowTitle(), QStringLiteral("Lumora Orvex Manager Ohje ") + page);
  EXPECT_EQ(browser->url().toString(), page);

  close->click();
  EXPECT_FALSE(help.isVisible());
  help.SetHelpUrl(other);
  help.SetFloat(false);
  help.ShowHelp();
  QApplication::processEvents();
  EXPECT_FALSE(help.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(help.windowTitle(), QStringLiteral("Lumora Orvex Manager Ohje ") + other);
  EXPECT_EQ(browser->url().toString(), other);

  // Shown again while open: still one address in the caption.
  help.ShowHelp();
  EXPECT_EQ(help.windowTitle(), QStringLiteral("Lumora Orvex Manager Ohje ") + other);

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
