#pragma once
// The attributes of a picture (an img element) passed between the content tab, the visual editor
// and the image dialog; an empty field means the attribute is absent.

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
