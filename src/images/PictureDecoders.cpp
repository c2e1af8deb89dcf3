/*
 * Lists the picture extensions the program can open and decodes them, first with Qt's image
 * readers and then with Magick++ when Qt yields nothing. Extensions is built once from a fixed
 * candidate list, keeping each candidate that either library can read. IsKnown matches a
 * lowercased extension against that list. StartMagick initialises Magick++ once per process and
 * points its temporary files at the program's temporary folder unless that variable is already
 * set.
 */
#include "images/PictureDecoders.h"

#include "platform/Folders.h"

#include <Magick++.h>

#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <mutex>

namespace orvex {

namespace {

// Only these are offered; an extension missing here is never listed, even if a library could read
// it.
const char* const kCandidates[] = {"bmp", "ico",  "wmf", "emf", "jpg", "jpe", "jpeg",
                                   "tif", "tiff", "pcx", "psd", "gif", "png"};

// Magick++ is set up once; a coder that needs scratch files writes them into the program's
// private temporary folder.
void StartMagick()
{
  static std::once_flag once;
  std::call_once(once, [] {
    const std::string temp = Folders::TempFolder();
    // Set before InitializeMagick runs, and a value already in the environment is kept.
    if (!temp.empty() && qEnvironmentVariableIsEmpty("MAGICK_TEMPORARY_PATH"))
      qputenv("MAGICK_TEMPORARY_PATH", QByteArray::fromStdString(temp));
    Magick::InitializeMagick(nullptr);
  });
}

bool MagickReads(const QString& extension)
{
  StartMagick();
  // A coder name Magick++ does not know throws, which is answered with false.
  try {
    const Magick::CoderInfo info(extension.toUpper().toStdString());
    return info.isReadable();
  } catch (const std::exception&) {
    return false;
  }
}

QImage MagickDecode(const QString& path, const QString& extension)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  // An unreadable or empty file gives a null image without starting Magick++.
  if (bytes.isEmpty()) return {};
  StartMagick();
  try {
    // Read from memory with the format named: the path is never parsed for frame or format
    // prefixes, and the content cannot pick another coder.
    const Magick::Blob blob(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    Magick::Image image;
    image.magick(extension.toUpper().toStdString());
    image.read(blob);
    const int width = static_cast<int>(image.columns());
    const int height = static_cast<int>(image.rows());
    if (width <= 0 || height <= 0) return {};
    // RGBA8888 stores bytes in the same order as the "RGBA" CharPixel export, so each row is
    // written straight into its scan line.
    QImage picture(width, height, QImage::Format_RGBA8888);
    // A null image here means the picture could not be allocated at that size.
    if (picture.isNull()) return {};
    for (int y = 0; y < height; ++y)
      image.write(0, y, static_cast<std::size_t>(width), 1, "RGBA", Magick::CharPixel,
                  picture.scanLine(y));
    return picture;
  } catch (const std::exception&) {
    return {};
  }
}

} // namespace

const QStringList& PictureDecoders::Extensions()
{
  static const QStringList extensions = [] {
    QStringList list;
    const QList<QByteArray> qt = QImageReader::supportedImageFormats();
    for (const char* candidate : kCandidates) {
      const QString extension = QString::fromLatin1(candidate);
      if (qt.contains(QByteArray(candidate)) || MagickReads(extension)) list.append(extension);
    }
    // Sorted once, so every caller sees the same order.
    list.sort();
    return list;
  }();
  return extensions;
}

bool PictureDecoders::IsKnown(const QString& extension)
{
  // Lowercased because the candidates are lowercase, so "JPG" matches "jpg".
  return Extensions().contains(extension.toLower());
}

QImage PictureDecoders::Decode(const QString& path, const QString& extension)
{
  QImageReader reader(path);
  // The format is taken from the content, so a misnamed file can still decode through Qt; the
  // extension matters only for the Magick++ fallback.
  reader.setDecideFormatFromContent(true);
  QImage picture = reader.read();
  if (!picture.isNull()) return picture;
  return MagickDecode(path, extension);
}

} // namespace orvex
