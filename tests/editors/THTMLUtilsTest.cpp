// The markup trimmer: the cases of word-processor markup in one table, real pages saved as web
// pages by a word processor against their reviewed results, every attribute judged on its own,
// the progress it reports and the types that leave the text alone.
#include "editors/THTMLUtils.h"
#include "editors/TrimProgress.h"

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace orvex {
namespace {

std::u16string U(const char* utf8)
{
  return QString::fromUtf8(utf8).toStdU16String();
}

std::string Utf8(const std::u16string& text)
{
  return QString::fromStdU16String(text).toStdString();
}

std::string Trim(const char* utf8)
{
  THTMLUtils trimmer;
  trimmer.SetTrimType(THTMLUtils::MSWord);
  std::u16string out;
  trimmer.TrimMarkUp(U(utf8), nullptr, out);
  return Utf8(out);
}

TEST(THTMLUtilsTest, TrimsWordProcessorMarkup)
{
  struct Case
  {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      // Class and style attributes go, tags and attribute names are lower-cased, text keeps its
      // case.
      {"<p class=MsoNormal>Text</p>", "<p>Text</p>"},
      {"<B>Hello World</B>", "<b>Hello World</b>"},
      {"<A HREF=\"Sivu.HTML\" TITLE='Iso Kirjain'>Linkki</A>",
       "<a href=\"Sivu.HTML\" title='Iso Kirjain'>Linkki</a>"},
      {"<P ALIGN = \"center\">x</P>", "<p align =\"center\">x</p>"},
      // Font, span, div and the document tags go, their content stays.
      {"<FONT face=Arial>Hi</FONT>", "Hi"},
      {"<DIV class=Section1><p>x</p></DIV>", "<p>x</p>"},
      {"<span style='mso-list:Ignore'>1.<span style='font:7.0pt \"Times New Roman\"'>&nbsp;"
       "</span></span>Kohta",
       "1.&nbsp;Kohta"},
      {"<table class=MsoTableGrid border=1><tbody><tr><td>x</td></tr></tbody></table>",
       "<table border=1><tr><td>x</td></tr></table>"},
      // The head goes whole, with the text up to the next tag.
      {"<html><head><title>x</title></head><body><p>a</p></body></html>", "<p>a</p>"},
      {"<head><style>p {}</style></head>jää pois<p>a</p>", "<p>a</p>"},
      // Comments, conditional comments and namespace declarations.
      {"<!-- note -->x", "x"},
      {"<!-- a > b -->x", "x"},
      {"<![if !supportLists]>1.<![endif]>", "1."},
      {"<!--[if gte mso 9]><xml><w:WordDocument><w:Zoom>90</w:Zoom></w:WordDocument></xml>"
       "<![endif]--><p class=MsoNormal>a<o:p></o:p></p>",
       "<p>a</p>"},
      {"<o:p></o:p>", ""},
      {"<?xml:namespace prefix = o ns = 'urn:x' />", ""},
      {"<p>alku<!-- ei loppua", "<p>alku"},
      {"<!DOCTYPE html>\n<p>x</p>", "\n<p>x</p>"},
      // Elements that remove their content, in the body too.
      {"<p>a</p><xml><o:OfficeDocumentSettings>x</o:OfficeDocumentSettings></xml><p>b</p>",
       "<p>a</p><p>b</p>"},
      {"<v:shapetype id=t75><v:path/></v:shapetype><p>c</p>", "<p>c</p>"},
      // Text and characters outside the 8-bit range pass unchanged.
      {"Ääkköset € — <I>ja</I> ∑", "Ääkköset € — <i>ja</i> ∑"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Trim(c.in), c.out);
  }
}

// Each attribute is judged on its own: a style or class goes wherever it stands, and what
// follows a removed attribute stays. (Judged as one, the first attribute decided for all.)
TEST(THTMLUtilsTest, JudgesEveryAttributeOnItsOwn)
{
  struct Case
  {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"<p class=MsoNormal style='margin:0' align=center>x</p>", "<p align=center>x</p>"},
      {"<td width=84 style=\"border: none\" valign=top>", "<td width=84 valign=top>"},
      {"<td nowrap class=x>", "<td nowrap>"},
      {"<img alt=\"\" class=kuva src=\"a.gif\">", "<img alt=\"\" src=\"a.gif\">"},
      {"<p\nclass=x\nalign=left>", "<p\nalign=left>"},
      {"<td\tstyle='a'\tCLASS=\"b\"\tWIDTH=50%>", "<td\twidth=50%>"},
      {"<a href='x.html' class=ulkoinen target=_blank>", "<a href='x.html' target=_blank>"},
      // A value holding white space, "=" or the other quote stays one value.
      {"<p title=\"a = b 'c'\" class=x>", "<p title=\"a = b 'c'\">"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Trim(c.in), c.out);
  }
}

// A removed element that cannot have content ends at its own tag; the rest of the page stays.
TEST(THTMLUtilsTest, ElementWithoutContentTakesNothingAfterIt)
{
  EXPECT_EQ(Trim("<link rel=stylesheet href=\"tyyli.css\"><p>jää</p>"), "<p>jää</p>");
  EXPECT_EQ(Trim("<LINK REL=File-List HREF=\"x_files/filelist.xml\">\n<p>b</p>"), "\n<p>b</p>");
  EXPECT_EQ(Trim("<v:shape id=a style='width:10pt' /><p>b</p>"), "<p>b</p>");
  // One with content still goes to its closing tag.
  EXPECT_EQ(Trim("<v:shape id=a><v:imagedata src=x.png></v:shape><p>b</p>"), "<p>b</p>");
}

QString ReadData(const QString& name)
{
  QFile file(QStringLiteral(ORVEX_EDITORS_DATA "/") + name);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return QString::fromUtf8(file.readAll());
}

// Pages saved as web pages by a word processor (lists, tables, fonts, a style sheet in the head),
// each against its reviewed trimmed form.
TEST(THTMLUtilsTest, TrimsPagesSavedByAWordProcessor)
{
  for (const char* page : {"tarjous.html", "muistio.html", "tarjous.xhtml"}) {
    SCOPED_TRACE(page);
    const QString in = ReadData(QString::fromLatin1(page));
    const QString expected = ReadData(QString::fromLatin1(page) + QStringLiteral(".trimmed"));
    ASSERT_FALSE(in.isEmpty());
    THTMLUtils trimmer;
    std::u16string out;
    trimmer.TrimMarkUp(in.toStdU16String(), nullptr, out);
    EXPECT_EQ(QString::fromStdU16String(out).toStdString(), expected.toStdString());
  }
}

class RecordedProgress : public TrimProgress
{
public:
  void SetRange(int minimum, int maximum) override { calls.emplace_back(minimum, maximum); }
  void SetPosition(int position) override { calls.emplace_back(-1, position); }
  std::vector<std::pair<int, int>> calls; // (-1, position) for a position
};

TEST(THTMLUtilsTest, ReportsProgressEveryThousandCharacters)
{
  THTMLUtils trimmer;
  RecordedProgress progress;
  std::u16string out;
  trimmer.TrimMarkUp(std::u16string(2500, u'x'), &progress, out);
  const std::vector<std::pair<int, int>> expected = {{1, 2500}, {-1, 1000}, {-1, 2000}, {-1, 0}};
  EXPECT_EQ(progress.calls, expected);

  RecordedProgress untouched;
  trimmer.TrimMarkUp(u"", &untouched, out);
  EXPECT_TRUE(untouched.calls.empty());
  EXPECT_TRUE(out.empty());
}

TEST(THTMLUtilsTest, OtherTypesLeaveTheMarkupAlone)
{
  THTMLUtils trimmer;
  std::u16string out;
  // Without lists only the tags are lower-cased.
  trimmer.SetTrimType(1);
  trimmer.TrimMarkUp(U("<FONT class=x>A</FONT>"), nullptr, out);
  EXPECT_EQ(Utf8(out), "<font class=x>A</font>");
  // From type 3 on the text comes back as it went in.
  trimmer.SetTrimType(3);
  RecordedProgress progress;
  trimmer.TrimMarkUp(U("<FONT class=x>A</FONT>"), &progress, out);
  EXPECT_EQ(Utf8(out), "<FONT class=x>A</FONT>");
  EXPECT_TRUE(progress.calls.empty());
  // Back to "MS Word".
  trimmer.SetTrimType(THTMLUtils::MSWord);
  trimmer.TrimMarkUp(U("<FONT class=x>A</FONT>"), nullptr, out);
  EXPECT_EQ(Utf8(out), "A");
}

} // namespace
} // namespace orvex
