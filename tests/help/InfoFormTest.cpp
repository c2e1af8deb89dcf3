// The information window: size, kind of window, place and texts.
#include "help/TfrmInfoForm.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

namespace orvex {
namespace {

TEST(InfoFormTest, SmallToolWindowCentredOnItsOwner)
{
  QWidget owner;
  // Qt puts this rectangle's centre at (439, 289), the point the information window must centre
  // on.
  owner.setGeometry(120, 80, 640, 420);
  owner.show();
  TfrmInfoForm info(&owner);
  info.SetTitle(QStringLiteral("Avataan sivustoa ..."));
  info.SetMessage(QStringLiteral("Julkiset kansiot"));
  info.show();
  // Processes pending events so the show, and any placing of the window, have happened before
  // geometry and flags are read.
  QApplication::processEvents();

  EXPECT_EQ(info.windowTitle(), QStringLiteral("Avataan sivustoa ..."));
  EXPECT_TRUE(info.windowFlags() & Qt::Tool);
  EXPECT_TRUE(info.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(info.windowFlags() & Qt::WindowCloseButtonHint);
  auto* label = info.findChild<QLabel*>(QStringLiteral("lblInfo"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QStringLiteral("Julkiset kansiot"));
  EXPECT_EQ(label->size(), QSize(200, 43));
  // The window is two pixels larger each way than its 200 x 43 label, a one-pixel border around
  // it.
  EXPECT_EQ(info.size(), QSize(202, 45));
  EXPECT_TRUE(label->wordWrap());
  EXPECT_EQ(label->alignment(), Qt::AlignCenter);
  const QPoint offset = info.geometry().center() - owner.geometry().center();
  // Up to two pixels in all, x plus y, are allowed for rounding when halving odd sizes.
  EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();

  // A long step name wraps inside the label instead of widening the window.
  info.SetMessage(QStringLiteral("Tyylit ja mallipohjat ladataan palvelimelta parhaillaan"));
  QApplication::processEvents();
  EXPECT_EQ(info.size(), QSize(202, 45));
  EXPECT_EQ(info.Message(), label->text());
}

} // namespace
} // namespace orvex
