#pragma once
// An image as the content commands, the image dialog and the visual editor pass it on: the
// attributes src, width, height, alt, border and align of an img element (empty means absent).

#include <QString>

namespace orvex {

struct THTMLImage
{
  QString Src;
  QString Width;
  QString Height;
  QString Alt;
  QString Border;
  QString Align;
};

} // namespace orvex
