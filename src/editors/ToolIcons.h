#pragma once
// Tool-bar pictures drawn from letters, so the editors' bars need no image files.

#include <QColor>
#include <QIcon>
#include <QString>

namespace orvex {

// letters centred on a 16 x 16 transparent picture in a serif face, in the given style and colour.
QIcon LetterIcon(const QString& letters, bool bold, bool italic, bool underline,
                 const QColor& colour = QColor(0, 0, 0));

} // namespace orvex
