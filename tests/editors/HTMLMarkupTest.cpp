// The markup the content commands write, and the helpers that read addresses and blank texts.
#include "editors/HTMLMarkup.h"
#include "editors/THTMLImage.h"
#include "editors/THTMLLink.h"
#include "editors/THTMLTable.h"

#include <gtest/gtest.h>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
  *out << '"' << text.toStdString() << '"';
}

namespace orvex {
namespace {

// Checks the markup builders and two string helpers as plain functions, with no window or server.
// Tables, pictures and links are built from their structs and compared with the exact strings
// expected, then WithoutBase and IsBlankText are run over case tables. Each test builds its own
// values, so no state is shared between them and their order does not matter.
TEST(HTMLMarkupTest, TableHasEverySixAttributesAndNumberedCellsInEachRow)
{
  THTMLTable table;
  table.Width = QStringLiteral("50%");
  table.Border = QStringLiteral("0");
  table.BgColor = QStringLiteral("#FF0000");
  table.Rows = 2;
  table.Cols = 3;
  // Cells are numbered within their row, so each row of the 2 x 3 table is this same string of
  // cells 1, 2 and 3.
  const QString row = QStringLiteral("<tr><td>1</td><td>2</td><td>3</td></tr>");
  EXPECT_EQ(TableMarkup(table),
            QStringLiteral("<table width=\"50%\" height=\"\" border=\"0\" cellpadding=\"\" "
                           "cellspacing=\"\" bgcolor=\"#FF0000\">") +
                row + row + QStringLiteral("</table>"));

  // Caption stays set for the rest of the test; in the 1 x 1 case it is written in upper case
  // right after the opening tag, before the only row.
  table.Caption = QStringLiteral("Hinnat");
  table.Rows = 1;
  table.Cols = 1;
  EXPECT_EQ(TableMarkup(table),
            QStringLiteral("<table width=\"50%\" height=\"\" border=\"0\" cellpadding=\"\" "
                           "cellspacing=\"\" bgcolor=\"#FF0000\"><CAPTION>Hinnat</CAPTION>"
                           "<tr><td>1</td></tr></table>"));
  // A zero count on either side gives an empty string instead of a table without rows or cells,
  // even though a caption is still set.
  for (const auto& [rows, cols] : {std::pair{0, 3}, std::pair{2, 0}}) {
    table.Rows = rows;
    table.Cols = cols;
    EXPECT_EQ(TableMarkup(table), QString()) << rows << " x " << cols;
  }
}

TEST(HTMLMarkupTest, PicturesAndLinksWriteTheirNonEmptyAttributesInOrder)
{
  THTMLImage image;
  // An empty image writes no attributes at all, only the bare tag.
  EXPECT_EQ(ImageMarkup(image), QStringLiteral("<img>"));
  image.Align = QStringLiteral("left");
  image.Src = QStringLiteral("images/a.gif");
  image.Alt = QStringLiteral("Logo");
  image.Height = QStringLiteral("16");
  // The fields were set out of order, yet they come out as src, height, alt, align, and the empty
  // Width and Border are left out.
  EXPECT_EQ(ImageMarkup(image),
            QStringLiteral("<img src=\"images/a.gif\" height=\"16\" alt=\"Logo\" align=\"left\">"));
  // Inside a link, all five attributes are written, empty or not.
  EXPECT_EQ(LinkedImageMarkup(image),
            QStringLiteral("<img src=\"images/a.gif\" alt=\"Logo\" width=\"\" height=\"16\" "
                           "align=\"left\">"));

  // The braces give href, target and text in that order; an empty target is left out.
  EXPECT_EQ(LinkMarkup({QStringLiteral("x.html"), {}, QStringLiteral("sivu")}),
            QStringLiteral("<a href=\"x.html\">sivu</a>"));
  EXPECT_EQ(LinkMarkup({QStringLiteral("x.html"), QStringLiteral("_blank"), QStringLiteral("s")}),
            QStringLiteral("<a href=\"x.html\" target=\"_blank\">s</a>"));
  // With neither address nor target, the anchor has no attributes.
  EXPECT_EQ(LinkMarkup({{}, {}, QStringLiteral("s")}), QStringLiteral("<a>s</a>"));

  // The source view writes the target even when empty, and a picture's address and text only.
  EXPECT_EQ(SourceLinkMarkup(QStringLiteral("x.html"), {}, QStringLiteral("site")),
            QStringLiteral("<a href=\"x.html\" target=\"\">site</a>"));
  EXPECT_EQ(SourceImageMarkup(QStringLiteral("a.gif"), QStringLiteral("A")),
            QStringLiteral("<img src=\"a.gif\" alt=\"A\">"));
}

TEST(HTMLMarkupTest, BaseAddressComesOffOnceAndOnlyAsWritten)
{
  const QString base = QStringLiteral("http://site.example/");
  struct Case
  {
    QString Address, Base, Expected;
  };
  // The cases show the base is taken off only once and only as a case-sensitive prefix, another
  // host is kept, and an empty base leaves the address whole.
  const Case cases[] = {
      {QStringLiteral("http://site.example/images/a.gif"), base, QStringLiteral("images/a.gif")},
      {QStringLiteral("http://site.example/x/http://site.example/y"), base,
       QStringLiteral("x/http://site.example/y")},
      {QStringLiteral("HTTP://SITE.EXAMPLE/a.gif"), base,
       QStringLiteral("HTTP://SITE.EXAMPLE/a.gif")},
      {QStringLiteral("http://muu.example/a.gif"), base,
       QStringLiteral("http://muu.example/a.gif")},
      {QStringLiteral("http://site.example/a.gif"),
       {},
       QStringLiteral("http://site.example/a.gif")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WithoutBase(c.Address, c.Base), c.Expected) << c.Address.toStdString();
}

TEST(HTMLMarkupTest, BlankTextHoldsNothingAboveTheSpace)
{
  // A null string, plain spaces and a mix of CR, LF, tab and space each count as blank.
  for (const QString& blank : {QString(), QStringLiteral("   "), QStringLiteral("\r\n\t ")})
    EXPECT_TRUE(IsBlankText(blank)) << blank.toStdString();
  // A no-break space is content.
  for (const QString& text : {QStringLiteral(" x "), QString(QChar(0x00A0))})
    EXPECT_FALSE(IsBlankText(text)) << text.toStdString();
}

} // namespace
} // namespace orvex
