/*
 * Builds HTML fragments as plain strings through one helper that writes a name and a double-quoted
 * value. The value is inserted as it is. Some builders skip empty fields and others write every
 * attribute. The two reading helpers work on the text alone and do not parse any HTML.
 */
#include "editors/HTMLMarkup.h"

#include "editors/THTMLImage.h"
#include "editors/THTMLLink.h"
#include "editors/THTMLTable.h"

namespace orvex {

namespace {

// Writes ' name="value"' with a leading space, so attributes can be appended straight after the
// tag name.
QString Attribute(const char* name, const QString& value)
{
  return QLatin1Char(' ') + QLatin1String(name) + QStringLiteral("=\"") + value + QLatin1Char('"');
}

} // namespace

QString ImageMarkup(const THTMLImage& image)
{
  QString markup = QStringLiteral("<img");
  // The pairs point at image's fields; the list order fixes the attribute order.
  for (const auto& [name, value] :
       {std::pair{"src", &image.Src}, std::pair{"width", &image.Width},
        std::pair{"height", &image.Height}, std::pair{"border", &image.Border},
        std::pair{"alt", &image.Alt}, std::pair{"align", &image.Align}})
    if (!value->isEmpty()) markup += Attribute(name, *value);
  return markup + QLatin1Char('>');
}

QString LinkMarkup(const THTMLLink& link)
{
  QString markup = QStringLiteral("<a");
  if (!link.Href.isEmpty()) markup += Attribute("href", link.Href);
  if (!link.Target.isEmpty()) markup += Attribute("target", link.Target);
  return markup + QLatin1Char('>') + link.Text + QStringLiteral("</a>");
}

QString TableMarkup(const THTMLTable& table)
{
  // Either count being 0 gives empty markup, even when there is a caption.
  if (table.Rows == 0 || table.Cols == 0) return {};
  // One row is built once and then repeated: Cols 3 gives
  // "<tr><td>1</td><td>2</td><td>3</td></tr>", and Rows 2 writes that row twice.
  QString row = QStringLiteral("<tr>");
  for (int column = 1; column <= table.Cols; ++column)
    row += QStringLiteral("<td>") + QString::number(column) + QStringLiteral("</td>");
  row += QStringLiteral("</tr>");
  QString rows;
  if (!table.Caption.isEmpty())
    rows = QStringLiteral("<CAPTION>") + table.Caption + QStringLiteral("</CAPTION>");
  for (int n = 0; n < table.Rows; ++n)
    rows += row;
  return QStringLiteral("<table") + Attribute("width", table.Width) +
         Attribute("height", table.Height) + Attribute("border", table.Border) +
         Attribute("cellpadding", table.CellPadding) + Attribute("cellspacing", table.CellSpacing) +
         Attribute("bgcolor", table.BgColor) + QLatin1Char('>') + rows + QStringLiteral("</table>");
}

QString LinkedImageMarkup(const THTMLImage& image)
{
  return QStringLiteral("<img") + Attribute("src", image.Src) + Attribute("alt", image.Alt) +
         Attribute("width", image.Width) + Attribute("height", image.Height) +
         Attribute("align", image.Align) + QLatin1Char('>');
}

QString SourceLinkMarkup(const QString& href, const QString& target, const QString& text)
{
  return QStringLiteral("<a") + Attribute("href", href) + Attribute("target", target) +
         QLatin1Char('>') + text + QStringLiteral("</a>");
}

QString SourceImageMarkup(const QString& src, const QString& alt)
{
  return QStringLiteral("<img") + Attribute("src", src) + Attribute("alt", alt) + QLatin1Char('>');
}

QString WithoutBase(const QString& address, const QString& base)
{
  if (base.isEmpty()) return address;
  const qsizetype at = address.indexOf(base);
  if (at < 0) return address;
  QString rest = address;
  rest.remove(at, base.size());
  return rest;
}

bool IsBlankText(const QString& text)
{
  // Compares UTF-16 code units, so a non-breaking space, which is above the space, counts as text.
  for (const QChar c : text)
    if (c.unicode() > u' ') return false;
  return true;
}

} // namespace orvex
