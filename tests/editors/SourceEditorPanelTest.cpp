// The source view as the user drives it: tag commands, colouring as shown, typing colour, change
// reports, paste, find, the server form of the text and printing.
#include "editors/SourceEditorPanel.h"

#include "ScriptedPrompts.h"
#include "editors/TagColouring.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <functional>
#include <gtest/gtest.h>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
  *out << '"' << text.toStdString() << '"';
}

namespace orvex {
namespace {

const QColor kBlue(0, 0, 255);
const QColor kBlack(0, 0, 0);

class SourceEditorPanelTest : public ::testing::Test
{
protected:
  SourceEditorPanelTest()
  {
    panel.resize(640, 400);
    panel.show();
  }

  QPlainTextEdit* Edit() { return panel.Editor(); }

  // Loads text as the content tab does: loading set, text in, loading off, full pass.
  void Load(const QString& text)
  {
    panel.SetLoading(true);
    panel.SetText(text);
    panel.SetLoading(false);
    panel.SyntaxHigLigth();
  }

  void Select(int from, int to)
  {
    QTextCursor cursor = Edit()->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    Edit()->setTextCursor(cursor);
  }

  // The colours shown, as a mask: '#' blue, '.' black, '?' anything else; line breaks as '\n'.
  std::string ShownMask()
  {
    const QString text = panel.Text();
    std::string mask;
    for (int i = 0; i < text.size(); ++i) {
      const QColor colour = panel.TextColour(i);
      mask += text[i] == u'\n' ? '\n' : colour == kBlue ? '#' : colour == kBlack ? '.' : '?';
    }
    return mask;
  }

  void Type(const QString& keys) { QTest::keyClicks(Edit(), keys); }

  SourceEditorPanel panel;
  test::ScriptedPrompts prompts;
};

struct CommandCase
{
  const char* name;
  const char* text;
  int from, to; // selection (from == to: caret only)
  std::function<void(SourceEditorPanel&)> command;
  const char* expected;
};

void Trigger(SourceEditorPanel& panel, const char* action)
{
  panel.findChild<QAction*>(action)->trigger();
}

void ChooseTextSize(SourceEditorPanel& panel, int index)
{
  auto* box = panel.findChild<QComboBox*>("cbTextSize");
  box->setCurrentIndex(index);
  emit box->activated(index);
}

TEST_F(SourceEditorPanelTest, CommandsWriteTheirMarkupAtTheSelection)
{
  const CommandCase cases[] = {
      {"bold keeps the space outside", "word rest", 0, 5,
       [](SourceEditorPanel& p) { Trigger(p, "Bold"); }, "<b>word</b> rest"},
      {"bold without selection", "word", 2, 2, [](SourceEditorPanel& p) { Trigger(p, "Bold"); },
       "word"},
      {"underline", "x", 0, 1, [](SourceEditorPanel& p) { Trigger(p, "Underline"); }, "<u>x</u>"},
      {"italic trims inside", "a  b c ", 0, 7, [](SourceEditorPanel& p) { Trigger(p, "Italic"); },
       "<i>a  b c</i> "},
      {"normaali without selection", "abc", 1, 1,
       [](SourceEditorPanel& p) { ChooseTextSize(p, 0); }, "a<p>bc"},
      {"normaali wraps", "abc", 0, 3, [](SourceEditorPanel& p) { ChooseTextSize(p, 0); },
       "<p>abc</p>"},
      {"h3 around Title", "Title", 0, 5, [](SourceEditorPanel& p) { ChooseTextSize(p, 3); },
       "<h3>Title</h3>"},
      {"h6 without selection", "T", 1, 1, [](SourceEditorPanel& p) { ChooseTextSize(p, 6); }, "T"},
      {"selection over lines", "a\nb", 0, 3, [](SourceEditorPanel& p) { p.FormatText("p"); },
       "<p>a\nb</p>"},
      {"line break replaces", "ab", 1, 2, [](SourceEditorPanel& p) { p.Linebreak(); }, "a<br>\n"},
      {"line break at caret", "ab", 1, 1, [](SourceEditorPanel& p) { p.Linebreak(); }, "a<br>\nb"},
      // Only spaces and control characters are white space here: no-break spaces stay inside.
      {"bold keeps no-break spaces", "\u00A0word\u00A0 ", 0, 7,
       [](SourceEditorPanel& p) { Trigger(p, "Bold"); }, "<b>\u00A0word\u00A0</b> "},
      {"h1 trims tabs and line breaks", "\t\u00A0T\n ", 0, 5,
       [](SourceEditorPanel& p) { ChooseTextSize(p, 1); }, "<h1>\u00A0T</h1> "},
  };
  for (const auto& c : cases) {
    Load(QString::fromUtf8(c.text));
    Select(c.from, c.to);
    c.command(panel);
    EXPECT_EQ(panel.Text().toStdString(), c.expected) << c.name;
  }
}

TEST_F(SourceEditorPanelTest, ChoosingATagInsertsNothingTheAddCommandDoes)
{
  Load("alku loppu");
  QComboBox* tags = panel.TagList();
  EXPECT_EQ(tags->objectName(), "cbTags");
  tags->addItems({"uutiset", "haku"});
  Select(5, 10);
  tags->setCurrentIndex(1);
  emit tags->activated(1);
  EXPECT_EQ(panel.Text(), "alku loppu");
  Trigger(panel, "AddTag");
  EXPECT_EQ(panel.Text(), "alku haku");
}

TEST_F(SourceEditorPanelTest, FullPassShowsTagsBlueAndTheRestBlack)
{
  const struct
  {
    const char* text;
    const char* mask;
  } cases[] = {
      {"<p>x</p>", "###.####"},
      {"a < b", "....."},
      {"<p>x</p> y < z", "###.####......"},
      {"<a\nhref=x>t</a>\n<br>", "##\n#######.####\n####"},
  };
  for (const auto& c : cases) {
    Load(QString::fromUtf8(c.text));
    EXPECT_EQ(ShownMask(), c.mask) << c.text;
  }
  // The syntax button: up makes everything black, down colours again.
  Load("<p>x</p>");
  auto* syntax = panel.findChild<QAction*>("Syntax");
  syntax->trigger();
  EXPECT_FALSE(panel.SyntaxOn());
  EXPECT_EQ(ShownMask(), "........");
  panel.SyntaxHigLigth(); // nothing while the button is up
  EXPECT_EQ(ShownMask(), "........");
  syntax->trigger();
  EXPECT_EQ(ShownMask(), "###.####");
  // The colours are the view's: loading and colouring left nothing to undo.
  EXPECT_FALSE(Edit()->document()->isUndoAvailable());
}

TEST_F(SourceEditorPanelTest, TypedTextTakesTheColourOfWhereTheCaretIs)
{
  Load("<p x");
  Edit()->moveCursor(QTextCursor::End);
  Type("y");
  EXPECT_EQ(ShownMask(), "....#"); // "<" has no ">" yet: only the typed "y" is blue
  Type(">");
  EXPECT_EQ(ShownMask(), "######"); // the ">" runs the full pass
  Type("z");
  EXPECT_EQ(ShownMask(), "######.");
  Type("</p"); // "<" has no ">" after it, the rest is typed inside the tag
  EXPECT_EQ(ShownMask(), "######..##");
  Type(">");
  EXPECT_EQ(ShownMask(), "######.####");
  // Typing between tags, after a ">", is black; inside the first tag, blue.
  Select(6, 6);
  Type("w");
  EXPECT_EQ(ShownMask(), "######..####");
  Select(2, 2);
  Type("v");
  EXPECT_EQ(ShownMask(), "#######..####");
  // A later full pass repairs what typing left stale: "<" typed into plain text.
  Load("ab cd>");
  Select(1, 1);
  Type("<");
  EXPECT_EQ(ShownMask(), ".######");
  // With colouring off, typed text stays black.
  panel.findChild<QAction*>("Syntax")->trigger();
  Load("<p");
  Edit()->moveCursor(QTextCursor::End);
  Type("q>");
  EXPECT_EQ(ShownMask(), "....");
}

TEST_F(SourceEditorPanelTest, OnlyTheUsersEditsAreReported)
{
  QSignalSpy edits(&panel, &SourceEditorPanel::userEdited);
  Load("<p>eka</p>");
  panel.SetLoading(true);
  Type("x");
  panel.SetLoading(false);
  panel.findChild<QAction*>("Syntax")->trigger();
  panel.findChild<QAction*>("Syntax")->trigger();
  panel.SetEditorFont("Monospace", 12);
  EXPECT_EQ(edits.count(), 0);

  // The window's own loading flag counts too.
  bool windowLoading = true;
  panel.SetLoadingQuery([&] { return windowLoading; });
  panel.SetText("<p>toka</p>");
  EXPECT_EQ(edits.count(), 0);
  windowLoading = false;

  Edit()->moveCursor(QTextCursor::End);
  Type("a");
  EXPECT_EQ(edits.count(), 1);
  Type(">"); // one edit, although it also recolours
  EXPECT_EQ(edits.count(), 2);
  Select(0, 3);
  Trigger(panel, "Bold");
  EXPECT_EQ(edits.count(), 3);
  panel.Undo();
  EXPECT_EQ(edits.count(), 4);
  EXPECT_EQ(panel.Text(), "<p>toka</p>a>"); // the undo took back the bold, not a colour
}

TEST_F(SourceEditorPanelTest, PasteTakesPlainTextOnly)
{
  Load("alku loppu");
  auto* formatted = new QMimeData;
  formatted->setHtml("<b>lihava</b> <i>teksti</i>");
  formatted->setText("lihava teksti");
  QApplication::clipboard()->setMimeData(formatted);
  Select(5, 10);
  panel.PasteText();
  EXPECT_EQ(panel.Text(), "alku lihava teksti");

  auto* htmlOnly = new QMimeData;
  htmlOnly->setHtml("<p>kappale</p>");
  QApplication::clipboard()->setMimeData(htmlOnly);
  Select(0, 4);
  panel.PasteText();
  EXPECT_EQ(panel.Text(), "kappale lihava teksti");

  // Nothing on the clipboard: the selection stays.
  QApplication::clipboard()->clear();
  Select(0, 7);
  panel.PasteText();
  EXPECT_EQ(panel.Text(), "kappale lihava teksti");

  // Copy and cut put plain text there (a no-break space kept).
  Load(QString("a") + QChar(0xA0) + "<b>c</b>");
  Select(0, 2);
  panel.CopyText();
  EXPECT_EQ(QApplication::clipboard()->mimeData()->formats(), QStringList{"text/plain"});
  EXPECT_EQ(QApplication::clipboard()->text(), QString("a") + QChar(0xA0));
  Select(2, 5);
  panel.CutText();
  EXPECT_EQ(QApplication::clipboard()->text(), "<b>");
  EXPECT_EQ(panel.Text(), QString("a") + QChar(0xA0) + "c</b>");
}

TEST_F(SourceEditorPanelTest, FindSelectsMatchesFromTheSelectionOnAndWraps)
{
  const struct
  {
    const char* name;
    int caret;
    const char* what;
    bool matchCase, wholeWord;
    int expected; // start of the selected match, -1: "Haku päättyi."
  } cases[] = {
      {"word at the very start", 0, "Kissa", false, false, 0},
      {"match case", 0, "kissa", true, false, 9},
      {"whole word", 1, "kissa", false, true, 16},
      {"wraps to the start", 12, "ja", false, false, 6},
      {"no match", 0, "koira", false, false, -1},
      {"whole word nowhere", 0, "kiss", false, true, -1},
  };
  for (const auto& c : cases) {
    Load("Kissa ja kissat\nkissa");
    Select(c.caret, c.caret);
    panel.ShowFind(prompts);
    auto* dialog = panel.findChild<QDialog*>("fdFind");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    dialog->findChild<QLineEdit*>("edFindText")->setText(QString::fromUtf8(c.what));
    dialog->findChild<QCheckBox*>("cbMatchCase")->setChecked(c.matchCase);
    dialog->findChild<QCheckBox*>("cbWholeWord")->setChecked(c.wholeWord);
    prompts.ClearCalls();
    dialog->findChild<QPushButton*>("btnFindNext")->click();
    EXPECT_FALSE(dialog->isVisible()) << c.name;
    const QTextCursor cursor = Edit()->textCursor();
    if (c.expected < 0) {
      ASSERT_EQ(prompts.Calls().size(), 1u) << c.name;
      EXPECT_EQ(prompts.Calls()[0].Kind, "Message");
      EXPECT_EQ(prompts.Calls()[0].Text, "Haku päättyi.");
      EXPECT_EQ(prompts.Calls()[0].Title, "Lumora Orvex Manager");
      EXPECT_FALSE(cursor.hasSelection()) << c.name;
    } else {
      EXPECT_TRUE(prompts.Calls().empty()) << c.name;
      EXPECT_EQ(cursor.selectionStart(), c.expected) << c.name;
      EXPECT_EQ(panel.SelectedText(), QString::fromUtf8(c.what)) << c.name;
    }
  }
  // F3 goes on from the selected match with the dialog's text and options.
  Load("Kissa ja kissat\nkissa");
  EXPECT_EQ(panel.LastFindText(), "kiss");
  EXPECT_FALSE(panel.FindNext()); // whole word, from the last case
  panel.findChild<QCheckBox*>("cbWholeWord")->setChecked(false);
  std::vector<int> starts;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(panel.FindNext());
    starts.push_back(Edit()->textCursor().selectionStart());
  }
  EXPECT_EQ(starts, (std::vector<int>{0, 9, 16, 0}));
}

TEST_F(SourceEditorPanelTest, FindDialogSitsAtTheEditorsLeftEdge50PixelsAboveItsBottom)
{
  panel.ShowFind(prompts);
  auto* dialog = panel.findChild<QDialog*>("fdFind");
  EXPECT_EQ(dialog->pos(), Edit()->mapToGlobal(QPoint(0, Edit()->height() - 50)));
}

TEST_F(SourceEditorPanelTest, ServerFormKeepsTheLoadedBytesAndTheLanguagesCharset)
{
  const struct
  {
    std::string bytes;
    Charset charset;
    QString text;
  } cases[] = {
      {"<p>yksi</p>\r\n<p>kaksi\xA0\xA4</p>\r\n", Charset::Iso8859_15,
       QString::fromUtf8("<p>yksi</p>\n<p>kaksi\u00A0€</p>\n")},
      {"<p>\xCF\xF0\xE8\xE2\xE5\xF2</p>\r\n\r\n", Charset::Windows1251,
       QString::fromUtf8("<p>Привет</p>\n\n")},
      {"a\nb\n", Charset::Iso8859_15, "a\nb\n"},
      {"a\rb\r", Charset::Iso8859_15, "a\nb\n"},
      {"a\r\nb\nc\rd\n\r", Charset::Iso8859_15, "a\nb\nc\nd\n\n"},
      {"", Charset::Iso8859_15, ""},
  };
  for (const auto& c : cases) {
    panel.SetLoading(true);
    panel.SetServerText(c.bytes, c.charset);
    panel.SetLoading(false);
    EXPECT_EQ(panel.Text(), c.text);
    EXPECT_EQ(panel.ServerText(c.charset), c.bytes) << "an unedited text goes back as it came";
  }
}

TEST_F(SourceEditorPanelTest, EditedTextKeepsTheLineBreaksItCameWith)
{
  // The unchanged beginning and end go back byte for byte; line breaks in the changed part take
  // the form most of the loaded text has (CR LF when it has none).
  const struct
  {
    const char* name;
    std::string loaded;
    int from, to; // replaced range of the editor text
    const char* typed;
    std::string expected;
  } cases[] = {
      {"one line of an LF text", "<p>a</p>\n<p>b</p>\n", 12, 13, "B", "<p>a</p>\n<p>B</p>\n"},
      {"new line in an LF text", "a\nb", 3, 3, "\nc", "a\nb\nc"},
      {"new line in a CR text", "a\rb", 1, 1, "\nx", "a\rx\rb"},
      {"new line in a CR LF text", "a\r\nb", 0, 0, "x\n", "x\r\na\r\nb"},
      {"no line breaks before", "ab", 1, 1, "\n", "a\r\nb"},
      {"mixed keeps the untouched ones", "a\r\nb\nc\rd\ne", 6, 7, "D\n", "a\r\nb\nc\rD\n\ne"},
      // A lone CR before the edit and an LF after it must not meet as one CR LF.
      {"lone CR meets lone LF", "a\rb\nc\nd", 2, 3, "", "a\n\nc\nd"},
      {"joined lines", "a\rb\rc", 1, 2, "", "ab\rc"},
  };
  for (const auto& c : cases) {
    panel.SetLoading(true);
    panel.SetServerText(c.loaded);
    panel.SetLoading(false);
    Select(c.from, c.to);
    panel.ReplaceSelection(QString::fromUtf8(c.typed));
    const std::string bytes = panel.ServerText();
    EXPECT_EQ(bytes, c.expected) << c.name;
    // What was written loads back as the text the editor holds.
    const QString shown = panel.Text();
    panel.SetLoading(true);
    panel.SetServerText(bytes);
    panel.SetLoading(false);
    EXPECT_EQ(panel.Text(), shown) << c.name;
  }
  // A byte the charset leaves undefined stays where the text was not edited.
  panel.SetLoading(true);
  panel.SetServerText("\x98\xCC\r\n", Charset::Windows1251);
  panel.SetLoading(false);
  Select(3, 3);
  panel.ReplaceSelection("x");
  EXPECT_EQ(panel.ServerText(Charset::Windows1251), "\x98\xCC\r\nx");
}

TEST_F(SourceEditorPanelTest, CharactersTheCharsetLacksGoAsCharacterReferences)
{
  const struct
  {
    QString text;
    Charset charset;
    std::string bytes;
  } cases[] = {
      {QString::fromUtf8("— “x”"), Charset::Iso8859_15, "&#8212; &#8220;x&#8221;"},
      {QString::fromUtf8("ä€\u00A0"), Charset::Iso8859_15, "\xE4\xA4\xA0"},
      {QString::fromUtf8("Мир — ä"), Charset::Windows1251, "\xCC\xE8\xF0 \x97 &#228;"},
      {QString::fromUtf8("😀\n"), Charset::Iso8859_15, "&#128512;\r\n"},
  };
  for (const auto& c : cases) {
    Load({});
    panel.ReplaceSelection(c.text);
    EXPECT_EQ(panel.ServerText(c.charset), c.bytes) << c.text.toStdString();
  }
}

TEST_F(SourceEditorPanelTest, LoadedTextIsNeverCutTheLimitHoldsForTyping)
{
  SourceEditorPanel small(nullptr, 10);
  small.show();
  QPlainTextEdit* edit = small.Editor();
  const auto load = [&](const QString& text) {
    small.SetLoading(true);
    small.SetText(text);
    small.SetLoading(false);
  };
  const auto select = [&](int from, int to) {
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
  };

  // Under the limit typing stops at it.
  load("12345678");
  edit->moveCursor(QTextCursor::End);
  QTest::keyClicks(edit, "abc");
  EXPECT_EQ(small.Text(), "12345678ab");
  small.ReplaceSelection("zz");
  EXPECT_EQ(small.Text(), "12345678ab");

  // A longer text is loaded and written whole; typing may not make it longer, but it may
  // replace and delete.
  const QString loaded = "<p>0123456789</p>";
  load(loaded);
  EXPECT_EQ(small.Text(), loaded);
  EXPECT_EQ(small.ServerText(), loaded.toStdString());
  edit->moveCursor(QTextCursor::End);
  QTest::keyClicks(edit, "x");
  EXPECT_EQ(small.Text(), loaded);
  select(3, 4);
  QTest::keyClicks(edit, "A");
  EXPECT_EQ(small.Text(), "<p>A123456789</p>");
  select(3, 5);
  small.ReplaceSelection("xyz");
  EXPECT_EQ(small.Text(), "<p>xy23456789</p>");
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(small.Text(), "<p>x23456789</p>");

  // A command that sets the whole text is not cut either.
  small.SetText(loaded + loaded);
  EXPECT_EQ(small.Text(), loaded + loaded);
}

// Prompts whose print dialog prints to a PDF file.
class PdfPrompts : public test::ScriptedPrompts
{
public:
  explicit PdfPrompts(QString path) : path_(std::move(path)) {}
  bool PrintSetup(QWidget* parent, QPrinter* printer) override
  {
    const bool accept = test::ScriptedPrompts::PrintSetup(parent, printer);
    docName = printer->docName();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path_);
    return accept;
  }
  QString docName = "unset";

private:
  QString path_;
};

TEST_F(SourceEditorPanelTest, PrintsAfterTheDialogWithItsColours)
{
  Load("<p>x</p>");
  QTemporaryDir dir;
  const QString pdf = dir.filePath("sisalto.pdf");
  PdfPrompts printPrompts(pdf);
  printPrompts.Answer(false);
  EXPECT_FALSE(panel.Print(printPrompts, &panel));
  EXPECT_FALSE(QFile::exists(pdf));
  printPrompts.Answer(true);
  EXPECT_TRUE(panel.Print(printPrompts, &panel));
  EXPECT_EQ(printPrompts.docName, "");
  EXPECT_GT(QFile(pdf).size(), 0);

  const auto copy = panel.ColouredCopy();
  EXPECT_EQ(copy->toPlainText(), "<p>x</p>");
  std::string mask;
  for (QTextBlock::iterator it = copy->begin().begin(); !it.atEnd(); ++it) {
    const QTextFragment fragment = it.fragment();
    const bool blue = fragment.charFormat().foreground().color() == kBlue;
    mask += std::string(static_cast<std::size_t>(fragment.length()), blue ? '#' : '.');
  }
  EXPECT_EQ(mask, "###.####");
}

TEST_F(SourceEditorPanelTest, ToolBarAndEditorSettings)
{
  EXPECT_EQ(panel.objectName(), "pnlContent");
  auto* textSize = panel.findChild<QComboBox*>("cbTextSize");
  ASSERT_NE(textSize, nullptr);
  EXPECT_EQ(textSize->count(), 7);
  EXPECT_EQ(textSize->currentText(), "normaali");
  EXPECT_EQ(textSize->toolTip(), "Tekstikoko");
  EXPECT_EQ(panel.findChild<QAction*>("Syntax")->text(), "Syntaksitarkastus");
  EXPECT_EQ(panel.findChild<QAction*>("Syntax")->toolTip(), "Merkkaa elementit");
  EXPECT_TRUE(panel.SyntaxOn());
  EXPECT_FALSE(panel.findChild<QPlainTextEdit*>("meConvert")->isVisible());
  EXPECT_EQ(Edit()->objectName(), "meContent");
  EXPECT_EQ(Edit()->lineWrapMode(), QPlainTextEdit::NoWrap);
  auto* wrap = panel.findChild<QCheckBox*>("cbWordWrap");
  EXPECT_EQ(wrap->text(), "Rivitys");
  wrap->click();
  EXPECT_EQ(Edit()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  wrap->click();
  EXPECT_EQ(Edit()->lineWrapMode(), QPlainTextEdit::NoWrap);
  // Tabs are typed into the text.
  Load("");
  QTest::keyClick(Edit(), Qt::Key_Tab);
  EXPECT_EQ(panel.Text(), "\t");
  // SetSyntaxOn moves the button only: no colours change.
  Load("<b>");
  panel.SetSyntaxOn(false);
  EXPECT_EQ(ShownMask(), "###");
  panel.SetSyntaxOn(true);
  EXPECT_TRUE(panel.SyntaxOn());
}

} // namespace
} // namespace orvex
