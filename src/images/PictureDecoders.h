#pragma once
// The picture decoders of the preview: Qt's image readers (with the TIFF plugin) first, and the
// Magick++ library for the formats Qt has no reader for (PCX, PSD, WMF). The extension list holds
// the candidate extensions that one of them really reads on this machine.

#include <QImage>
#include <QString>
#include <QStringList>

namespace orvex {

class PictureDecoders
{
public:
  // The sorted extensions (lower case, no dot) of the candidates "bmp", "ico", "wmf", "emf",
  // "jpg", "jpe", "jpeg", "tif", "tiff", "pcx", "psd", "gif", "png" that a decoder here reads.
  static const QStringList& Extensions();
  // Whether Extensions() holds the extension (any letter case, without the dot).
  static bool IsKnown(const QString& extension);
  // The picture of the file; extension (without the dot) tells Magick++ the format when Qt cannot
  // read it. A null image when neither can.
  static QImage Decode(const QString& path, const QString& extension);
};

} // namespace orvex
