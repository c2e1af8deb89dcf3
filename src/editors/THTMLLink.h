#pragma once
// A link (an a element) passed between the content tab, the visual editor and the link dialog:
// its address and target attributes (empty means absent) and its content.

#include <QString>

namespace orvex {

struct THTMLLink
{
  QString Href;
  QString Target;
  QString Text;
};

} // namespace orvex
