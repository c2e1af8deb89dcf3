// The visual editor frame on the real web engine: the body in and out (exactly as given until the
// user edits), insertion of links, pictures and tables, table editing through the dialogs, the
// named commands and the tool state, selection kinds, the content's scripts kept from running,
// and the bounded waits.

#include "editors/THTMLEdit.h"
#include "ScriptedPrompts.h"
#include "TestSite.h"
#include "WebTestSupport.h"
#include "editors/HTMLEditPage.h"
#include "editors/HTMLMarkup.h"
#include "editors/TDlgAddTable.h"
#include "editors/TDlgEditCell.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>
#include <memory>

namespace orvex::test {
namespace {

const QString kBase = QStringLiteral("http://127.0.0.1:9/sivusto/");

class THTMLEditTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    edit_ = std::make_unique<THTMLEdit>(prompts_);
    edit_->resize(900, 500);
    edit_->show();
    ASSERT_TRUE(edit_->ClearDocument());
    ASSERT_TRUE(edit_->SetBaseURL(kBase));
  }
  void TearDown() override
  {
    edit_.reset();
    EXPECT_EQ(prompts_.PendingAnswers(), 0u);
  }

  // Script in the editor's own world, as a test's hand on the document (placing the caret,
  // reading what the engine shows).
  QVariant Js(const QString& source) { return RunInEditorWorld(*edit_->View()->page(), source); }
  // Selects the range the expression (over the variable b, the body) gives.
  void SelectRange(const QString& expression)
  {
    Js(QStringLiteral("(function(){var b=document.body;var r=document.createRange();") +
       expression + QStringLiteral(";var s=getSelection();s.removeAllRanges();s.addRange(r);})()"));
  }
  // The caret at offset in the first text node of the element the selector finds.
  void CaretIn(const QString& selector, int offset = 0)
  {
    SelectRange(QStringLiteral("var t=b.querySelector('%1').firstChild;r.setStart(t,%2);"
                               "r.collapse(true)")
                    .arg(selector)
                    .arg(offset));
  }
  void SelectNode(const QString& selector)
  {
    SelectRange(QStringLiteral("r.selectNode(b.querySelector('%1'))").arg(selector));
  }
  QString Body() { return edit_->DocumentBodyHTML().value_or(QStringLiteral("<failed>")); }
  QString Attr(const QString& selector, const QString& name)
  {
    return Js(QStringLiteral("document.body.querySelector('%1').getAttribute('%2')")
                  .arg(selector, name))
        .toString();
  }
  template <class T> T* Child(const char* name)
  {
    auto* found = edit_->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // The user's typing at the caret, as the editing engine takes it. (Keys sent to the view on the
  // offscreen platform do not reliably reach a new engine; typing was tried by hand.)
  void Type(const QString& text)
  {
    Js(QStringLiteral("document.body.focus();document.execCommand('insertText',false,%1)")
           .arg(JsString(text)));
  }

  ScriptedPrompts prompts_;
  std::unique_ptr<THTMLEdit> edit_;
};

TEST_F(THTMLEditTest, BodyTheUserDidNotEditComesBackExactlyAsGiven)
{
  // Markup the engine would write differently: upper-case tags, unquoted attributes, CR LF,
  // entities, an unclosed paragraph.
  const QString page = QStringLiteral(
      "<P ALIGN=center>Etusivu &auml;&#228; &amp; muut</P>\r\n<TABLE border=1><TR><TD>a<TD>b"
      "</TABLE>\r\n<p>viimeinen   kappale");
  QSignalSpy changed(edit_.get(), &THTMLEdit::OnDisplayChanged);
  ASSERT_TRUE(edit_->SetBodyHTML(page));
  EXPECT_EQ(edit_->GetBodyHTML(), page);
  EXPECT_NE(Body(), page) << "the engine writes this page differently";
  EXPECT_EQ(changed.count(), 0);

  // Three blanks show an empty paragraph and still come back as given.
  ASSERT_TRUE(edit_->SetBodyHTML(QStringLiteral("   ")));
  EXPECT_EQ(Body(), QStringLiteral("<p>&nbsp;</p>"));
  EXPECT_EQ(edit_->GetBodyHTML(), QStringLiteral("   "));

  // Once the user types, the body comes back as the engine writes it, and the edit is reported.
  ASSERT_TRUE(edit_->SetBodyHTML(page));
  CaretIn(QStringLiteral("p"), 0);
  Type(QStringLiteral("Uusi "));
  ASSERT_TRUE(Eventually([&] { return changed.count() > 0; }));
  const QString edited = Body();
  EXPECT_TRUE(edited.startsWith(QStringLiteral("<p align=\"center\">Uusi Etusivu ää &amp; muut")))
      << edited.toStdString();
  EXPECT_EQ(edit_->GetBodyHTML(), edited);

  // Moving the caret changes nothing: no change is reported for it.
  const int changes = changed.count();
  ASSERT_TRUE(edit_->SetBodyHTML(QStringLiteral("<p>a <b>lihava</b></p>")));
  Type(QStringLiteral("x"));
  ASSERT_TRUE(Eventually([&] { return changed.count() > changes; }));
  const int typed = changed.count();
  auto* bold = Child<QToolButton>("btnBold");
  CaretIn(QStringLiteral("b"), 2);
  ASSERT_TRUE(Eventually([&] { return bold->isChecked(); })) << "the caret's move has arrived";
  EXPECT_EQ(changed.count(), typed);

  // A new line typed into bare text makes a paragraph, as the source view writes them.
  ASSERT_TRUE(edit_->SetBodyHTML(QStringLiteral("teksti")));
  SelectRange(QStringLiteral("r.setStart(b.firstChild,6);r.collapse(true)"));
  Js(QStringLiteral("document.execCommand('insertParagraph')"));
  Type(QStringLiteral("uusi"));
  ASSERT_TRUE(Eventually([&] { return Body().contains(QStringLiteral("uusi")); }));
  // (The engine leaves the text before the new line as it was.)
  EXPECT_EQ(Body(), QStringLiteral("teksti<p>uusi</p>"));
}

TEST_F(THTMLEditTest, ContentScriptsNeverRunAndTheDocumentStaysTheEditors)
{
  auto* page = dynamic_cast<HTMLEditPage*>(edit_->View()->page());
  ASSERT_NE(page, nullptr);
  QSignalSpy refused(page, &HTMLEditPage::navigationRefused);
  ASSERT_TRUE(edit_->SetBodyHTML(QStringLiteral(
      "<p id=\"x\">alku</p><script>document.getElementById('x').textContent='ajettu';"
      "document.title='ajettu'</script>"
      "<img src=\"puuttuu.gif\" onerror=\"document.getElementById('x').textContent='ajettu'\">"
      "<p onclick=\"document.title='ajettu'\" id=\"y\">klikkaa</p>"
      "<meta http-equiv=\"refresh\" content=\"0;url=http://127.0.0.1:9/muualle.html\">")));
  // The picture's failed load has happened once its state is complete.
  ASSERT_TRUE(
      Eventually([&] { return Js(QStringLiteral("document.images[0].complete")).toBool(); }));
  QTest::mouseClick(edit_->View()->focusProxy(), Qt::LeftButton, {}, QPoint(20, 60));
  QApplication::processEvents();
  EXPECT_EQ(Js(QStringLiteral("document.getElementById('x').textContent")).toString(),
            QStringLiteral("alku"));
  EXPECT_EQ(Js(QStringLiteral("document.title")).toString(), QString());
  // The refresh in the content asked to leave; the document stays.
  ASSERT_TRUE(Eventually([&] { return refused.count() > 0; }));
  EXPECT_EQ(refused.first().first().toUrl(),
            QUrl(QStringLiteral("http://127.0.0.1:9/muualle.html")));
  EXPECT_EQ(edit_->View()->page()->url(), QUrl(kBase));
  EXPECT_TRUE(
      edit_->GetBodyHTML().value_or(QString()).startsWith(QStringLiteral("<p id=\"x\">alku<")));
}

TEST_F(THTMLEditTest, LinkInsertedInsideALinkReplacesItAndPlainTextUnlinksIt)
{
  ASSERT_TRUE(edit_->SetBodyHTML(
      QStringLiteral("<p>Katso <a href=\"vanha.html\">vanha <b>linkki</b></a> tästä.</p>")));
  // The caret in the bold text inside the link.
  CaretIn(QStringLiteral("b"), 2);
  THTMLLink link;
  ASSERT_TRUE(edit_->GetLink(link));
  EXPECT_EQ(link.Href, QStringLiteral("vanha.html"));
  EXPECT_EQ(link.Text, QStringLiteral("vanha linkki"));

  ASSERT_TRUE(edit_->InsertLink(
      {QStringLiteral("uusi.html"), QStringLiteral("_blank"), QStringLiteral("uusi")}));
  EXPECT_EQ(Body(),
            QStringLiteral("<p>Katso <a href=\"uusi.html\" target=\"_blank\">uusi</a> tästä.</p>"));

  CaretIn(QStringLiteral("a"), 1);
  ASSERT_TRUE(edit_->InsertHTML(QStringLiteral("uusi")));
  EXPECT_EQ(Body(), QStringLiteral("<p>Katso uusi tästä.</p>"));
}

TEST_F(THTMLEditTest, AddressesOfPicturesAndLinksLoseTheBaseAddress)
{
  ASSERT_TRUE(edit_->SetBodyHTML(
      QStringLiteral("<p><a href=\"sivu.html#kohta\" target=\"_top\"><img src=\"images/a.gif\" "
                     "width=\"10\" alt=\"Logo\" align=\"left\"></a> "
                     "<img src=\"http://muualla.example/b.gif\" border=\"2\"> "
                     "<a href=\"http://muualla.example/\">ulos</a></p>")));
  SelectNode(QStringLiteral("img"));
  THTMLImage image;
  ASSERT_TRUE(edit_->GetImage(image));
  EXPECT_EQ(image.Src, QStringLiteral("images/a.gif"));
  EXPECT_EQ(image.Width, QStringLiteral("10"));
  EXPECT_EQ(image.Height, QString());
  EXPECT_EQ(image.Alt, QStringLiteral("Logo"));
  EXPECT_EQ(image.Align, QStringLiteral("left"));
  // The picture inside a link gives the link, with the picture's markup as its text.
  THTMLLink link;
  ASSERT_TRUE(edit_->GetLink(link));
  EXPECT_EQ(link.Href, QStringLiteral("sivu.html#kohta"));
  EXPECT_EQ(link.Target, QStringLiteral("_top"));
  EXPECT_TRUE(link.Text.startsWith(QStringLiteral("<img src=\"images/a.gif\"")))
      << link.Text.toStdString();

  SelectNode(QStringLiteral("img[border]"));
  ASSERT_TRUE(edit_->GetImage(image));
  EXPECT_EQ(image.Src, QStringLiteral("http://muualla.example/b.gif"));
  EXPECT_EQ(image.Border, QStringLiteral("2"));
  EXPECT_FALSE(edit_->GetLink(link)) << "a picture outside a link";

  CaretIn(QStringLiteral("a[href^=http]"), 1);
  ASSERT_TRUE(edit_->GetLink(link));
  EXPECT_EQ(link.Href, QStringLiteral("http://muualla.example/"));
  EXPECT_EQ(link.Text, QStringLiteral("ulos"));
}

TEST_F(THTMLEditTest, SelectionKindsAndAClickOnAPicture)
{
  ASSERT_TRUE(edit_->SetBodyHTML(QStringLiteral(
      "<p>teksti <img src=\"x.gif\" width=\"40\" height=\"30\" style=\"background:red\"> loppu</p>"
      "<table border=\"1\"><tbody><tr><td>solu</td></tr></tbody></table>")));
  CaretIn(QStringLiteral("p"), 2);
  EXPECT_EQ(edit_->SelectionType(), QStringLiteral("None"));
  SelectRange(
      QStringLiteral("var t=b.querySelector('p').firstChild;r.setStart(t,0);r.setEnd(t,4)"));
  EXPECT_EQ(edit_->SelectionType(), QStringLiteral("Text"));
  SelectNode(QStringLiteral("table"));
  EXPECT_EQ(edit_->SelectionType(), QStringLiteral("Control"));
  // A range from the text before the picture to the text after it, holding only the picture.
  SelectRange(QStringLiteral("var p=b.querySelector('p');r.setStart(p.firstChild,7);"
                             "r.setEnd(p.lastChild,0)"));
  EXPECT_EQ(edit_->SelectionType(), QStringLiteral("Control"));

  CaretIn(QStringLiteral("p"), 0);
  const QVariantList rect = Js(QStringLiteral("var e=document.images[0].getBoundingClientRect();"
                                              "[e.x,e.y,e.width,e.height]"))
                                .toList();
  ASSERT_EQ(rect.size(), 4);
  const QRect box(rect[0].toInt(), rect[1].toInt(), rect[2].toInt(), rect[3].toInt());
  QTest::mouseClick(edit_->View()->focusProxy(), Qt::LeftButton, {}, box.center());
  ASSERT_TRUE(Eventually([&] { return edit_->SelectionType() == QStringLiteral("Control"); }));
  THTMLImage image;
  EXPECT_TRUE(edit_->GetImage(image));
  EXPECT_EQ(image.Src, QStringLiteral("x.gif"));
}

TEST_F(THTMLEditTest, InsertedTableCarriesAllSixAttributesAndNumberedCells)
{
  ASSERT_TRUE(edit_->SetBodyHTML(QStringLiteral("<p>ennen</p>")));
  CaretIn(QStringLiteral("p"), 5);
  THTMLTable table;
  table.Width = QStringLiteral("50%");
  table.Border = QStringLiteral("1");
  table.BgColor = QStringLiteral("#FF0000");
  table.Rows = 2;
  table.Cols = 3;
  ASSERT_TRUE(edit_->InsertTable(table));
  for (const char* name : {"width", "height", "border", "cellpadding", "cellspacing", "bgcolor"})
    EXPECT_TRUE(Js(QStringLiteral("document.querySelector('table').hasAttribute('%1')")
                       .arg(QLatin1String(name)))
                    .toBool())
        << name;
  EXPECT_EQ(Js(QStringLiteral("Array.from(document.querySelectorAll('tr')).map(function(r){"
                              "return r.textContent}).join('|')"))
                .toString(),
            QStringLiteral("123|123"));
  EXPECT_EQ(Attr(QStringLiteral("table"), QStringLiteral("width")), QStringLiteral("50%"));
  EXPECT_EQ(Attr(QStringLiteral("table"), QStringLiteral("bgcolor")), QStringLiteral("#FF0000"));

  table.Rows = 0;
  EXPECT_FALSE(edit_->InsertTable(table));
  EXPECT_EQ(Js(QStringLiteral("document.querySelectorAll('table').length")).toInt(), 1);
}

TEST_F(THTMLEditTest, TableCommandInsertsOnlyWithValidCountsAndEditsASelectedTable)
{
  TDlgAddTable dialog(prompts_);
  TDlgEditCell cells(prompts_);
  edit_->SetTableDialogs(&dialog, &cells);
  std::function<void()> fill;
  edit_->RunDialog = [&](QDialog& shown) {
    if (fill) fill();
    if (&shown == &dialog)
      dialog.OKBtnClick();
    else
      shown.accept();
    return shown.result();
  };
  const auto field = [&dialog](const char* name) {
    return dialog.findChild<QLineEdit*>(QLatin1String(name));
  };
  ASSERT_TRUE(edit_->SetBodyHTML(QStringLiteral("<p>teksti</p>")));
  CaretIn(QStringLiteral("p"), 6);

  // Columns "0": the dialog says so and no table comes.
  fill = [&] { field("EColumns")->setText(QStringLiteral("0")); };
  edit_->Table_Edit();
  EXPECT_EQ(prompts_.Messages(),
            QStringList{QStringLiteral("Sarakkeiden määrä täytyy olla vähintään yksi!")});
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Lisää taulukko"));
  EXPECT_EQ(Js(QStringLiteral("document.querySelectorAll('table').length")).toInt(), 0);

  fill = [&] {
    field("EColumns")->setText(QStringLiteral("2"));
    field("ERows")->setText(QStringLiteral("3"));
    field("ECaption")->setText(QStringLiteral("Hinnat"));
    field("ECellPadding")->setText(QStringLiteral("4"));
  };
  edit_->Table_Edit();
  ASSERT_EQ(Js(QStringLiteral("document.querySelectorAll('table tr').length")).toInt(), 3);
  EXPECT_EQ(Js(QStringLiteral("document.querySelector('caption').textContent")).toString(),
            QStringLiteral("Hinnat"));
  // Padding and spacing belong to editing: a new table has them empty.
  EXPECT_EQ(Attr(QStringLiteral("table"), QStringLiteral("cellpadding")), QString());

  // The selected table: the dialog shows its values (the colour in upper case), OK writes them.
  Js(QStringLiteral("document.querySelector('table').setAttribute('bgcolor','#00ff00')"));
  SelectNode(QStringLiteral("table"));
  prompts_.ClearCalls();
  fill = {};
  edit_->RunDialog = [&](QDialog&) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Taulukon ominaisuudet"));
    EXPECT_FALSE(field("ERows")->isEnabled());
    EXPECT_EQ(field("EColor")->text(), QStringLiteral("#00FF00"));
    EXPECT_EQ(field("EWidth")->text(), QStringLiteral("50%"));
    field("EBorder")->setText(QStringLiteral("3"));
    field("ECellSpacing")->setText(QStringLiteral("2"));
    field("EHeight")->clear();
    dialog.OKBtnClick();
    return dialog.result();
  };
  edit_->Table_Edit();
  EXPECT_EQ(Attr(QStringLiteral("table"), QStringLiteral("border")), QStringLiteral("3"));
  EXPECT_EQ(Attr(QStringLiteral("table"), QStringLiteral("cellspacing")), QStringLiteral("2"));
  EXPECT_EQ(Attr(QStringLiteral("table"), QStringLiteral("bgcolor")), QStringLiteral("#00FF00"));
  EXPECT_FALSE(
      Js(QStringLiteral("document.querySelector('table').hasAttribute('height')")).toBool());
  EXPECT_EQ(prompts_.Messages(), QStringList()) << "the counts are not checked when editing";
}

TEST_F(THTMLEditTest, CellAndRowAreFoundFromANestedElement)
{
  ASSERT_TRUE(edit_->SetBodyHTML(QStringLiteral(
      "<table><tbody><tr bgcolor=\"#ffffcc\" valign=\"top\"><td>a</td>"
      "<td align=\"right\" valign=\"middle\" width=\"40\"><p><b>syvä</b></p></td></tr>"
      "</tbody></table>")));
  TDlgEditCell dialog(prompts_);
  edit_->SetTableDialogs(nullptr, &dialog);
  const auto combo = [&dialog](const char* name) {
    return dialog.findChild<QComboBox*>(QLatin1String(name));
  };
  const auto field = [&dialog](const char* name) {
    return dialog.findChild<QLineEdit*>(QLatin1String(name));
  };
  CaretIn(QStringLiteral("b"), 2);
  edit_->RunDialog = [&](QDialog&) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Solun ominaisuudet"));
    EXPECT_EQ(combo("EVAlign")->currentText(), QStringLiteral("MIDDLE"));
    EXPECT_EQ(combo("EAlign")->currentText(), QStringLiteral("RIGHT"));
    EXPECT_EQ(field("EWidth")->text(), QStringLiteral("40"));
    EXPECT_TRUE(field("EWidth")->isEnabled());
    combo("EVAlign")->setCurrentText(QStringLiteral("BOTTOM"));
    field("EColor")->setText(QStringLiteral("#CCCCCC"));
    return int(QDialog::Accepted);
  };
  ASSERT_TRUE(edit_->EditCell());
  EXPECT_EQ(Attr(QStringLiteral("td[width]"), QStringLiteral("valign")), QStringLiteral("BOTTOM"));
  EXPECT_EQ(Attr(QStringLiteral("td[width]"), QStringLiteral("bgcolor")),
            QStringLiteral("#CCCCCC"));
  EXPECT_EQ(Attr(QStringLiteral("td[width]"), QStringLiteral("align")), QStringLiteral("RIGHT"));

  CaretIn(QStringLiteral("b"), 1);
  edit_->RunDialog = [&](QDialog&) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Rivin ominaisuudet"));
    EXPECT_FALSE(field("EWidth")->isEnabled());
    EXPECT_EQ(field("EColor")->text(), QStringLiteral("#FFFFCC"));
    EXPECT_EQ(combo("EVAlign")->currentText(), QStringLiteral("TOP"));
    combo("EAlign")->setEditText(QStringLiteral("CENTER"));
    return int(QDialog::Accepted);
  };
  ASSERT_TRUE(edit_->EditRow());
  EXPECT_EQ(Attr(QStringLiteral("tr"), QStringLiteral("align")), QStringLiteral("CENTER"));
  EXPECT_EQ(Attr(QStringLiteral("tr"), QStringLiteral("bgcolor")), QStringLiteral("#FFFFCC"));

  // Outside a table there is neither.
  ASSERT_TRUE(edit_->SetBodyHTML(QStringLiteral("<p>ei taulukkoa</p>")));
  CaretIn(QStringLiteral("p"), 1);
  edit_->RunDialog = [](QDialog&) {
    ADD_FAILURE() << "no dialog outside a table";
    return int(QDialog::Rejected);
  };
  EXPECT_FALSE(edit_->EditCell());
  EXPECT_FALSE(edit_->EditRow());
}

TEST_F(THTMLEditTest, RowsAndColumnsAreInsertedAndDeletedAtTheCaret)
{
  ASSERT_TRUE(edit_->SetBodyHTML(
      QStringLiteral("<table><tbody><tr><td>a1</td><td>b1</td></tr><tr><td>a2</td><td>b2</td></tr>"
                     "</tbody></table><p>jälkeen</p>")));
  const auto grid = [this] {
    return Js(QStringLiteral("Array.from(document.querySelectorAll('tr')).map(function(r){"
                             "return Array.from(r.cells).map(function(c){return c.textContent"
                             ".replace(/\\u00a0/g,'_')}).join(',')}).join('|')"))
        .toString();
  };
  CaretIn(QStringLiteral("tr:nth-child(2) td:nth-child(2)"), 1);
  ASSERT_TRUE(edit_->InsertRow());
  EXPECT_EQ(grid(), QStringLiteral("a1,b1|_,_|a2,b2"));
  CaretIn(QStringLiteral("tr:nth-child(3) td:nth-child(2)"), 1);
  ASSERT_TRUE(edit_->InsertColumn());
  EXPECT_EQ(grid(), QStringLiteral("a1,_,b1|_,_,_|a2,_,b2"));
  CaretIn(QStringLiteral("tr:nth-child(1) td:nth-child(1)"), 1);
  ASSERT_TRUE(edit_->DeleteColumn());
  EXPECT_EQ(grid(), QStringLiteral("_,b1|_,_|_,b2"));
  CaretIn(QStringLiteral("tr:nth-child(1) td:nth-child(2)"), 1);
  ASSERT_TRUE(edit_->DeleteRow());
  EXPECT_EQ(grid(), QStringLiteral("_,_|_,b2"));
  // The last row takes its table with it.
  CaretIn(QStringLiteral("tr td"), 0);
  ASSERT_TRUE(edit_->DeleteRow());
  CaretIn(QStringLiteral("tr td:nth-child(2)"), 1);
  ASSERT_TRUE(edit_->DeleteRow());
  EXPECT_EQ(Js(QStringLiteral("document.querySelectorAll('table').length")).toInt(), 0);
  CaretIn(QStringLiteral("p"), 1);
  EXPECT_FALSE(edit_->InsertRow()) << "outside a table";
}

TEST_F(THTMLEditTest, NamedCommandsRunOnlyWhenTheValueDiffersAndTheButtonsFollow)
{
  ASSERT_TRUE(edit_->SetBodyHTML(QStringLiteral("<p>yksi kaksi</p><p>kolme</p>")));
  auto* bold = Child<QToolButton>("btnBold");
  SelectRange(
      QStringLiteral("var t=b.querySelector('p').firstChild;r.setStart(t,0);r.setEnd(t,4)"));
  bold->click();
  EXPECT_EQ(Body(), QStringLiteral("<p><b>yksi</b> kaksi</p><p>kolme</p>"));
  EXPECT_TRUE(bold->isChecked());
  // Asked for bold again, the bold text stays bold (a plain toggle would take it off).
  ASSERT_TRUE(edit_->ExecCommand(QStringLiteral("Bold"), true));
  EXPECT_EQ(Body(), QStringLiteral("<p><b>yksi</b> kaksi</p><p>kolme</p>"));
  EXPECT_EQ(edit_->QueryCommand(QStringLiteral("Bold")), QVariant(true));

  // Moving the caret out of the bold text raises the button.
  CaretIn(QStringLiteral("p + p"), 2);
  ASSERT_TRUE(Eventually([&] { return !bold->isChecked(); }));

  auto* left = Child<QToolButton>("btnLeft");
  auto* center = Child<QToolButton>("btnCenter");
  auto* right = Child<QToolButton>("btnRight");
  EXPECT_TRUE(left->isChecked());
  center->click();
  EXPECT_TRUE(center->isChecked());
  EXPECT_FALSE(left->isChecked());
  EXPECT_FALSE(right->isChecked());
  right->click();
  EXPECT_TRUE(right->isChecked());
  EXPECT_FALSE(center->isChecked());

  auto* format = Child<QComboBox>("cbFontStyle");
  const int heading = format->findText(QStringLiteral("Otsikko 2"));
  ASSERT_GE(heading, 0);
  format->setCurrentIndex(heading);
  emit format->activated(heading);
  // The engine aligns with a style whatever the style setting.
  EXPECT_EQ(Body(),
            QStringLiteral("<p><b>yksi</b> kaksi</p><h2 style=\"text-align: right;\">kolme</h2>"));
  EXPECT_EQ(format->currentText(), QStringLiteral("Otsikko 2"));
}

TEST_F(THTMLEditTest, FindSelectsTheNextMatchAndGoesRound)
{
  ASSERT_TRUE(edit_->SetBodyHTML(
      QStringLiteral("<p>Sana ja <b>sa</b>na, sanat.</p><script>sana</script><p>sana</p>")));
  CaretIn(QStringLiteral("p"), 0);
  const auto selected = [this] {
    return Js(QStringLiteral("getSelection().toString()")).toString();
  };
  const auto selectionStart = [this] {
    return Js(QStringLiteral("getSelection().getRangeAt(0).startContainer.parentNode.tagName"))
        .toString();
  };
  ASSERT_TRUE(edit_->FindText(QStringLiteral("sana")));
  EXPECT_EQ(selected(), QStringLiteral("Sana"));
  ASSERT_TRUE(edit_->FindText(QStringLiteral("sana")));
  EXPECT_EQ(selected(), QStringLiteral("sana")) << "across the bold element";
  EXPECT_EQ(selectionStart(), QStringLiteral("B"));
  ASSERT_TRUE(edit_->FindText(QStringLiteral("sana"), true, true));
  EXPECT_EQ(selected(), QStringLiteral("sana"));
  EXPECT_EQ(selectionStart(), QStringLiteral("P")) << "the last paragraph; sanat is no whole word";
  ASSERT_TRUE(edit_->FindText(QStringLiteral("Sana"), true));
  EXPECT_EQ(selected(), QStringLiteral("Sana")) << "round to the start";
  EXPECT_TRUE(prompts_.Messages().isEmpty());
  EXPECT_FALSE(edit_->FindText(QStringLiteral("puuttuu")));
  EXPECT_EQ(prompts_.Messages(), QStringList{QStringLiteral("Haku päättyi.")});
}

TEST_F(THTMLEditTest, WaitsForTheEngineEndAtTheirLimitAndAreNeverEnteredTwice)
{
  ASSERT_TRUE(edit_->SetBodyHTML(QStringLiteral("<p>sisältö</p>")));
  // A call made while another waits (here from an event the wait lets through) is refused.
  std::optional<QString> inner = QStringLiteral("not run");
  QTimer::singleShot(0, edit_.get(), [&] { inner = edit_->DocumentBodyHTML(); });
  EXPECT_EQ(edit_->DocumentBodyHTML(), QStringLiteral("<p>sisältö</p>"));
  EXPECT_EQ(inner, std::nullopt);
  EXPECT_TRUE(prompts_.Messages().isEmpty());

  // The engine cannot answer within no time at all: each wait ends and the user is told.
  edit_->SetWaitLimit(0);
  EXPECT_EQ(edit_->GetBodyHTML(), std::nullopt);
  EXPECT_FALSE(edit_->ResetDocument());
  EXPECT_FALSE(edit_->ClearDocument());
  EXPECT_EQ(prompts_.Messages(),
            QStringList(3, QStringLiteral("Asettelunäkymä ei vastannut ajoissa.")));
  EXPECT_FALSE(edit_->Ready());
  EXPECT_FALSE(edit_->ExecCommand(QStringLiteral("Bold"), true)) << "nothing while not ready";

  // Given time again, the editor comes back with a document of its own.
  edit_->SetWaitLimit(10000);
  ASSERT_TRUE(edit_->SetBodyHTML(QStringLiteral("<p>taas</p>")));
  EXPECT_EQ(edit_->GetBodyHTML(), QStringLiteral("<p>taas</p>"));
  EXPECT_EQ(prompts_.Messages().size(), 3);
}

TEST_F(THTMLEditTest, StyleSheetsAttachInOrderAndFillTheStyleClassList)
{
  TestSite site;
  const QString base = QString::fromStdString(site.BaseUrl());
  ASSERT_TRUE(edit_->ClearDocument());
  ASSERT_TRUE(edit_->SetBaseURL(base));
  edit_->AddStyleSheet(base + QStringLiteral("style.css"));
  edit_->AddStyleSheet(base + QStringLiteral("puuttuu.css"));
  edit_->AddStyleSheet(base + QStringLiteral("style.css"));
  EXPECT_EQ(edit_->StyleSheets().size(), 2);
  ASSERT_TRUE(Eventually([&] { return edit_->StyleClasses().contains(QStringLiteral("h1")); }));
  EXPECT_EQ(Js(QStringLiteral("Array.from(document.querySelectorAll('link')).map(function(l){"
                              "return l.getAttribute('href')}).join(' ')"))
                .toString(),
            base + QStringLiteral("style.css ") + base + QStringLiteral("puuttuu.css"));
  // The classes of the style sheet, sorted, a rule of two selectors as one entry.
  EXPECT_EQ(edit_->StyleClasses(), (QStringList{QStringLiteral(".huomio, .notice"),
                                                QStringLiteral("body"), QStringLiteral("h1")}));
  // A document started again keeps them and shows the page in their style.
  ASSERT_TRUE(edit_->ResetDocument());
  ASSERT_TRUE(edit_->SetBodyHTML(QStringLiteral("<h1>Otsikko</h1>")));
  ASSERT_TRUE(Eventually([&] {
    return Js(QStringLiteral("getComputedStyle(document.querySelector('h1')).color")).toString() ==
           QStringLiteral("rgb(31, 78, 154)");
  }));
  // The frame goes before the site: its connections to the site close with it.
  edit_.reset();
}

} // namespace
} // namespace orvex::test
