#pragma once
// A link as the content commands, the link dialog and the visual editor pass it on: the attributes
// href and target of an a element and its content (empty means absent).

#include <QString>

namespace orvex {

struct THTMLLink
{
  QString Href;
  QString Target;
  QString Text;
};

} // namespace orvex
