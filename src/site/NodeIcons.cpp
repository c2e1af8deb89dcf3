/*
 * Picks a state index for a node from its flags and dates, and draws the three 16-pixel icons that
 * the index names, building them once on first use.
 */
#include "site/NodeIcons.h"

#include "site/SiteValues.h"
#include "site/TNode.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>

namespace orvex {

int NodeStateIcon(const TNode& node, bool images, const DateTime& now)
{
  if (!images) return -1;
  // The order sets priority: a restricted node shows the padlock whatever its dates say.
  if (node.Restricted) return 0;
  if (!node.CanPublish) return 2;
  if (CompareDateTime(now, node.PublishDate) < 0) return 2;
  if (IsNoDate(node.UnpublishDate)) return 1;
  // A time at or before the end date still counts as published: now equal to UnpublishDate gives
  // 1.
  if (CompareDateTime(now, node.UnpublishDate) <= 0) return 1;
  return 2;
}

namespace {

QPixmap Canvas()
{
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

// A padlock: the node is for identified users only.
QIcon RestrictedIcon()
{
  QPixmap pixmap = Canvas();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(90, 90, 90), 1.6));
  p.setBrush(Qt::NoBrush);
  // Qt angles are sixteenths of a degree, so 180 * 16 draws the upper half of the ellipse as the
  // shackle.
  p.drawArc(QRectF(4.5, 1.5, 7, 9), 0, 180 * 16);
  p.drawLine(QPointF(4.5, 6), QPointF(4.5, 8));
  p.drawLine(QPointF(11.5, 6), QPointF(11.5, 8));
  p.setPen(QPen(QColor(120, 80, 0), 1));
  p.setBrush(QColor(230, 180, 40));
  p.drawRoundedRect(QRectF(2.5, 7.5, 11, 7.5), 1.5, 1.5);
  p.setBrush(QColor(80, 50, 0));
  p.drawEllipse(QRectF(7, 9.8, 2, 2));
  return QIcon(pixmap);
}

// A page with a green tick: published now.
QIcon PublishedIcon()
{
  QPixmap pixmap = Canvas();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(110, 110, 110), 1));
  p.setBrush(Qt::white);
  // The .5 offsets put one-pixel lines on pixel centres, so antialiasing keeps them sharp.
  p.drawRect(QRectF(2.5, 1.5, 10, 13));
  p.setPen(QPen(QColor(20, 150, 40), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QPainterPath tick;
  tick.moveTo(4.5, 8.5);
  tick.lineTo(7, 11.5);
  tick.lineTo(13.5, 4);
  p.drawPath(tick);
  return QIcon(pixmap);
}

// A greyed page with a red bar: not published.
QIcon UnpublishedIcon()
{
  QPixmap pixmap = Canvas();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(150, 150, 150), 1));
  p.setBrush(QColor(235, 235, 235));
  p.drawRect(QRectF(2.5, 1.5, 10, 13));
  p.setPen(QPen(QColor(200, 30, 30), 2.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
  return QIcon(pixmap);
}

} // namespace

QIcon StateIcon(int index)
{
  // The selected picture is the normal one: the style would otherwise tint it with the
  // highlight colour.
  static const std::array<QIcon, 3> icons = [] {
    std::array<QIcon, 3> made = {RestrictedIcon(), PublishedIcon(), UnpublishedIcon()};
    for (QIcon& icon : made)
      icon.addPixmap(icon.pixmap(16, QIcon::Normal), QIcon::Selected);
    return made;
  }();
  // For example -1 or 3 gives a null icon, which shows no picture.
  if (index < 0 || index >= static_cast<int>(icons.size())) return {};
  return icons[static_cast<std::size_t>(index)];
}

} // namespace orvex
