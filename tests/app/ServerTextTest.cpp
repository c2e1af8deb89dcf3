// The text edge: HTML written with character references, the first character a charset cannot
// hold, and the refusal of short fields naming the field by its caption.
#include "app/ServerText.h"

#include "ScriptedPrompts.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace orvex {
namespace {

TEST(ServerTextTest, HtmlKeepsEveryCharacterAsByteOrReference)
{
  // Characters the charset holds become bytes, and any other character becomes one decimal
  // reference for its whole code point (the emoji gives a single reference, not two); a lone
  // surrogate becomes the reference for U+FFFD, and "\n" is written as the given line break.
  const struct
  {
    QString text;
    Charset charset;
    std::string lineBreak;
    std::string bytes;
  } cases[] = {
      {QString::fromUtf8("a—b"), Charset::Iso8859_15, "\r\n", "a&#8212;b"},
      {QString::fromUtf8("€Šž"), Charset::Iso8859_15, "\r\n", "\xA4\xA6\xB8"},
      {QString::fromUtf8("¤½"), Charset::Iso8859_15, "\r\n", "&#164;&#189;"}, // displaced by €, œ
      {QString::fromUtf8("Жä"), Charset::Windows1251, "\r\n", "\xC6&#228;"},
      {QString::fromUtf8("x😀y"), Charset::Iso8859_15, "\r\n", "x&#128512;y"},
      {QString(QChar(0xD800)) + "z", Charset::Iso8859_15, "\r\n", "&#65533;z"},
      {"1\n2\n", Charset::Iso8859_15, "\n", "1\n2\n"},
      {"1\n2", Charset::Iso8859_15, "\r", "1\r2"},
      {"1\n2", Charset::Iso8859_15, "\r\n", "1\r\n2"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ToServerHtml(c.text, c.charset, c.lineBreak), c.bytes) << c.text.toStdString();
}

// Position and Length are counted in UTF-16 units, so the emoji after "a" is at position 1 with
// length 2; a lone low surrogate reports code point 0xFFFD.
TEST(ServerTextTest, FirstUnheldCharacterIsFoundWithItsPosition)
{
  const struct
  {
    QString text;
    Charset charset;
    qsizetype position; // -1: every character fits
    qsizetype length;
    char32_t codePoint;
  } cases[] = {
      {QString::fromUtf8("Päivä € Œ"), Charset::Iso8859_15, -1, 0, 0},
      {QString::fromUtf8("ab—c“"), Charset::Iso8859_15, 2, 1, 0x2014},
      {QString::fromUtf8("Мир"), Charset::Iso8859_15, 0, 1, 0x041C},
      {QString::fromUtf8("Мир — №"), Charset::Windows1251, -1, 0, 0},
      {QString::fromUtf8("Мир ä"), Charset::Windows1251, 4, 1, 0xE4},
      {QString::fromUtf8("a😀"), Charset::Iso8859_15, 1, 2, 0x1F600},
      {QString("a") + QChar(0xDC00), Charset::Iso8859_15, 1, 1, 0xFFFD},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const auto unheld = FirstUnheld(c.text, c.charset);
    // The assert ends a case whose result is missing before the optional value is used.
    ASSERT_EQ(unheld.has_value(), c.position >= 0);
    if (!unheld) continue;
    EXPECT_EQ(unheld->Position, c.position);
    EXPECT_EQ(unheld->Length, c.length);
    EXPECT_EQ(unheld->CodePoint, c.codePoint);
  }
}

TEST(ServerTextTest, RefusedFieldIsNamedByItsCaptionAndShowsTheCharacter)
{
  QWidget window;
  // The field's caption is taken from a buddy label with "&" and ":" removed, otherwise from its
  // tool tip, and otherwise from its objectName.
  auto* layout = new QVBoxLayout(&window);
  auto* name = new QLineEdit(&window);
  auto* label = new QLabel(QStringLiteral("&Nimi:"), &window);
  label->setBuddy(name);
  auto* hinted = new QLineEdit(&window);
  hinted->setToolTip(QStringLiteral("Julkaisuajan loppupvm"));
  auto* cyrillic = new QLineEdit(&window);
  cyrillic->setObjectName(QStringLiteral("edLabel")); // no caption, no hint: its name
  for (QWidget* widget : {static_cast<QWidget*>(label), static_cast<QWidget*>(name),
                          static_cast<QWidget*>(hinted), static_cast<QWidget*>(cyrillic)})
    layout->addWidget(widget);
  window.show();
  // The window is shown, activated and its events processed so the refused field can take the
  // focus.
  window.activateWindow();
  QApplication::processEvents();
  test::ScriptedPrompts prompts;

  name->setText(QStringLiteral("Etusivu"));
  hinted->setText(QString::fromUtf8("1.1.2004 😀"));
  cyrillic->setText(QString::fromUtf8("Привет ä"));
  // Fields are checked in the order given; the first refused field gets the focus and its
  // character is selected.
  EXPECT_FALSE(
      ShortFieldsFit(prompts, &window, {{name}, {hinted}, {cyrillic, Charset::Windows1251}}));
  EXPECT_EQ(prompts.Messages(),
            QStringList{QString::fromUtf8("Kentässä \"Julkaisuajan loppupvm\" on merkki \"😀\" "
                                          "(U+1F600), jota kentän merkistö (ISO-8859-15) ei "
                                          "tunne.")});
  EXPECT_EQ(QApplication::focusWidget(), hinted);
  EXPECT_EQ(hinted->selectedText(), QString::fromUtf8("😀"));

  prompts.ClearCalls();
  hinted->clear();
  EXPECT_FALSE(
      ShortFieldsFit(prompts, &window, {{name}, {hinted}, {cyrillic, Charset::Windows1251}}));
  EXPECT_EQ(prompts.Messages(),
            QStringList{QString::fromUtf8(
                "Kentässä \"edLabel\" on merkki \"ä\" (U+00E4), jota kentän merkistö "
                "(Windows-1251) ei tunne.")});
  // "Привет " is 7 UTF-16 units, so the selection starts at the "ä".
  EXPECT_EQ(cyrillic->selectionStart(), 7);

  prompts.ClearCalls();
  name->setText(QString::fromUtf8("Etusivu – uusi"));
  cyrillic->setText(QString::fromUtf8("Привет"));
  // An en dash is refused in the default ISO-8859-15 field, even when the Cyrillic field fits.
  EXPECT_FALSE(ShortFieldsFit(prompts, &window, {{name}, {cyrillic, Charset::Windows1251}}));
  EXPECT_EQ(prompts.Messages(),
            QStringList{QString::fromUtf8("Kentässä \"Nimi\" on merkki \"–\" (U+2013), jota kentän "
                                          "merkistö (ISO-8859-15) ei tunne.")});

  prompts.ClearCalls();
  name->setText(QString::fromUtf8("Etusivu € ä"));
  // "€" and "ä" both fit ISO-8859-15, so every field passes and no prompt is made.
  EXPECT_TRUE(ShortFieldsFit(prompts, &window, {{name}, {cyrillic, Charset::Windows1251}}));
  EXPECT_TRUE(prompts.Calls().empty());
}

} // namespace
} // namespace orvex
