/*
 * Implements the server-picture preview label. ShowServerImage takes the extension from the server
 * file name, downloads the file under a fixed local name, decodes it with PictureDecoders and then
 * removes the local copy. FittedSize sizes the label for the decoded picture, and every failure
 * path goes through ShowPlaceholder, which builds the placeholder pixmap and reuses it while the
 * box size stays the same. placeholderShown_ records which of the two is on screen, and ClearImage
 * resets it.
 */
#include "images/TSiteImage.h"

#include "images/PictureDecoders.h"
#include "platform/Folders.h"
#include "protocol/TSiteManager.h"

#include <QBitmap>
#include <QFile>
#include <QPainter>

namespace orvex {

TSiteImage::TSiteImage(QWidget* parent) : QLabel(parent)
{
  setObjectName(QStringLiteral("SiteImage"));
  // The pixmap is stretched to whatever fixed size is set later, so the control's size alone
  // decides how big the picture appears.
  setScaledContents(true);
  hide();
}

std::optional<QSize> TSiteImage::FittedSize(int width, int height, int maxDimension)
{
  if (width <= 0 || height <= 0) return std::nullopt;
  const auto share = [maxDimension](int part, int whole) {
    // The product is taken in 64 bits so that a large side times maxDimension cannot overflow int.
    return static_cast<int>(static_cast<qint64>(part) * maxDimension / whole);
  };
  // Example: a 400x300 picture in box 200 gives (200, 300*200/400) = (200, 150); a square picture
  // falls through to (maxDimension, maxDimension).
  if (height < width) return QSize(maxDimension, share(height, width));
  return QSize(share(width, height), maxDimension);
}

QImage TSiteImage::PlaceholderImage(int maxDimension)
{
  const int m = maxDimension;
  QImage image(m, m, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(QPen(Qt::black, 1));
  painter.drawRect(0, 0, m - 1, m - 1);
  // For m = 130, b is 39, so the diagonals run from (39, 39) to (91, 91) and from (39, 91) to (91,
  // 39).
  const int b = static_cast<int>(0.3 * m);
  painter.setPen(QPen(QColor(128, 128, 128), 2, Qt::SolidLine, Qt::FlatCap));
  painter.drawLine(b, b, m - b, m - b);
  painter.drawLine(b, m - b, m - b, b);
  painter.end();
  // White is the transparent colour.
  for (int y = 0; y < m; ++y) {
    // Format_ARGB32 stores one QRgb per pixel, so each scan line can be indexed by x; only pixels
    // that are exactly white get alpha 0.
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < m; ++x)
      if (line[x] == qRgb(255, 255, 255)) line[x] = qRgba(255, 255, 255, 0);
  }
  return image;
}

void TSiteImage::ShowPlaceholder()
{
  // Rebuilt when the box size has changed since the cached pixmap was made.
  if (placeholder_.isNull() || placeholder_.width() != maxDimension_)
    placeholder_ = QPixmap::fromImage(PlaceholderImage(maxDimension_));
  setPixmap(placeholder_);
  setFixedSize(maxDimension_, maxDimension_);
  placeholderShown_ = true;
}

bool TSiteImage::ShowServerImage()
{
  hide();
  bool result = false;
  // The extension as the server names it; a name without a dot, or one ending in a dot, has none.
  const std::size_t dot = fileName_.rfind('.');
  const QString suffix =
      dot == std::string::npos ? QString() : QString::fromLatin1(fileName_.substr(dot + 1).c_str());
  const bool known = !suffix.isEmpty() && PictureDecoders::IsKnown(suffix);
  std::string folder = tempFolder_;
  if (folder.empty()) {
    // Folders::Start is called only while the temporary folder is still unknown, and the folder is
    // asked for again afterwards.
    if (Folders::TempFolder().empty()) Folders::Start();
    folder = Folders::TempFolder();
  }
  if (!known || manager_ == nullptr || folder.empty()) {
    ShowPlaceholder();
  } else {
    // A fixed name in the private folder: the server's name never becomes a local path.
    const QString local =
        QString::fromStdString(Folders::WithSlash(folder)) + QStringLiteral("siteimage.") + suffix;
    const std::string localPath = QFile::encodeName(local).toStdString();
    const bool fetched = manager_->DownloadFile(localPath, fileName_, remoteFolder_);
    const QImage picture = fetched ? PictureDecoders::Decode(local, suffix) : QImage();
    // The local copy is removed whether the download or decoding succeeded or not.
    QFile::remove(local);
    const std::optional<QSize> fitted =
        picture.isNull() ? std::nullopt
                         : FittedSize(picture.width(), picture.height(), maxDimension_);
    if (fitted) {
      setPixmap(QPixmap::fromImage(picture));
      setFixedSize(*fitted);
      placeholderShown_ = false;
      result = true;
    } else {
      ShowPlaceholder();
    }
  }
  update();
  show();
  return result;
}

void TSiteImage::ClearImage()
{
  clear();
  placeholderShown_ = false;
  hide();
}

} // namespace orvex
