#pragma once
// The markup the content commands write: pictures, links and tables for the visual editor and
// for the source view, and the reading helpers that go with them. Plain text functions.

#include <QString>

namespace orvex {

struct THTMLImage;
struct THTMLLink;
struct THTMLTable;

// "<img" + " src=\"..\"", " width=..", " height=..", " border=..", " alt=..", " align=.." for each
// non-empty field in that order + ">".
QString ImageMarkup(const THTMLImage& image);
// "<a" + " href=\"..\"" and " target=\"..\"" when not empty + ">" + Text + "</a>".
QString LinkMarkup(const THTMLLink& link);
// The table with every one of its six attributes written, one row of Cols cells numbered 1, 2,
// ... repeated Rows times, after "<CAPTION>..</CAPTION>" when there is a caption; empty when Rows
// or Cols is 0.
QString TableMarkup(const THTMLTable& table);
// The text of a link around a picture: "<img src=.. alt=.. width=.. height=.. align=..>" with all
// five attributes written, empty or not.
QString LinkedImageMarkup(const THTMLImage& image);

// The source view's link: "<a href=\"H\" target=\"T\">" + text + "</a>".
QString SourceLinkMarkup(const QString& href, const QString& target, const QString& text);
// The source view's picture: "<img src=\"S\" alt=\"A\">".
QString SourceImageMarkup(const QString& src, const QString& alt);

// address with the first occurrence of base taken out (case-sensitive); unchanged when base is
// empty or absent.
QString WithoutBase(const QString& address, const QString& base);
// Whether text holds nothing but characters up to the space (control characters and blanks).
bool IsBlankText(const QString& text);

} // namespace orvex
