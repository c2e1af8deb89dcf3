/*
 * Draws letters onto a transparent 16 x 16 pixmap and wraps it in an icon.
 */
#include "editors/ToolIcons.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace orvex {

QIcon LetterIcon(const QString& letters, bool bold, bool italic, bool underline,
                 const QColor& colour)
{
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  QFont font(QStringLiteral("Serif"));
  // Two or more letters get an 11-pixel font, a single letter a 14-pixel one.
  font.setPixelSize(letters.size() > 1 ? 11 : 14);
  font.setBold(bold);
  font.setItalic(italic);
  font.setUnderline(underline);
  painter.setFont(font);
  painter.setPen(colour);
  painter.drawText(pixmap.rect(), Qt::AlignCenter, letters);
  return QIcon(pixmap);
}

} // namespace orvex
