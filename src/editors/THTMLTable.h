#pragma once
// A table to insert, or the properties of one to edit: the attributes as text (as HTML takes
// them, "50%" or "#FF0000"), the caption, and the row and column counts.

#include <QString>

namespace orvex {

struct THTMLTable
{
  QString Caption;
  QString Width;
  QString Height;
  QString Border;
  QString CellPadding;
  QString CellSpacing;
  int Rows = 0;
  int Cols = 0;
  QString BgColor;
};

} // namespace orvex
