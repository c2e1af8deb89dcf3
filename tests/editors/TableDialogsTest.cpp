// The table and cell dialogs: their fields and first texts, the modes, the count checks of OK and
// the colour button.
#include "ScriptedPrompts.h"
#include "editors/HTMLColorField.h"
#include "editors/TDlgAddTable.h"
#include "editors/TDlgEditCell.h"
#include "editors/THTMLTable.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
  *out << '"' << text.toStdString() << '"';
}

namespace orvex::test {
namespace {

// Finds the named child at any depth of the widget tree. A missing name fails the test through
// EXPECT but still returns null, so only the field loop checks with ASSERT first; the other
// callers dereference the result at once and rely on the name being there.
template <class T> T* Child(QWidget& parent, const char* name)
{
  auto* found = parent.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

// Returns the text of the first label whose buddy is the given widget. With no such label it
// returns an empty QString, which matches an empty expected label.
QString LabelOf(QWidget& dialog, QWidget* field)
{
  for (QLabel* label : dialog.findChildren<QLabel*>())
    if (label->buddy() == field) return label->text();
  return {};
}

class TableDialogsTest : public ::testing::Test
{
protected:
  // Each answer queued with Answer must be used up by the end of the test. A click that never
  // reaches its prompt therefore fails here, not silently.
  void TearDown() override { EXPECT_EQ(prompts_.PendingAnswers(), 0u); }
  ScriptedPrompts prompts_;
};

TEST_F(TableDialogsTest, TableDialogStartsWithItsTextsAndSwitchesModes)
{
  TDlgAddTable dialog(prompts_);
  struct Field
  {
    const char* Name;
    QString Label, Text;
  };
  // Each row gives a field's object name, the label tied to it and the text it starts with; {}
  // means the field starts empty.
  const Field fields[] = {
      {"EWidth", QStringLiteral("Leveys"), QStringLiteral("50%")},
      {"EHeight", QStringLiteral("Korkeus"), {}},
      {"EBorder", QStringLiteral("Kehys"), QStringLiteral("0")},
      {"ECaption", QStringLiteral("Otsikko"), {}},
      {"ERows", QStringLiteral("Rivejä"), QStringLiteral("1")},
      {"EColumns", QStringLiteral("Sarakkeita"), QStringLiteral("1")},
      {"EColor", QStringLiteral("Taustaväri"), QStringLiteral("#FF0000")},
      {"ECellSpacing", QStringLiteral("Solujen väli"), {}},
      {"ECellPadding", QStringLiteral("Sisennys"), {}},
  };
  for (const Field& field : fields) {
    auto* edit = Child<QLineEdit>(dialog, field.Name);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), field.Text) << field.Name;
    // EColor's label is the buddy of the edit's parent widget, not of the edit itself, so the
    // lookup goes one level up for that field.
    QWidget* labelled =
        edit->objectName() == QStringLiteral("EColor") ? edit->parentWidget() : edit;
    EXPECT_EQ(LabelOf(dialog, labelled), field.Label) << field.Name;
  }
  EXPECT_EQ(Child<QPushButton>(dialog, "OKBtn")->text(), QStringLiteral("&OK"));
  EXPECT_TRUE(Child<QPushButton>(dialog, "OKBtn")->isDefault());
  EXPECT_EQ(Child<QPushButton>(dialog, "CancelBtn")->text(), QStringLiteral("&Peruuta"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Lisää taulukko"));

  // Edit mode changes the title and disables the caption and the two counts, which only apply when
  // a table is inserted.
  dialog.SetInserting(false);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Taulukon ominaisuudet"));
  for (const char* name : {"ECaption", "ERows", "EColumns"})
    EXPECT_FALSE(Child<QLineEdit>(dialog, name)->isEnabled()) << name;
  THTMLTable table;
  table.Width = QStringLiteral("100%");
  table.Border = QStringLiteral("1");
  table.CellPadding = QStringLiteral("3");
  table.CellSpacing = QStringLiteral("2");
  table.BgColor = QStringLiteral("#ffcc00");
  dialog.FillForEditing(table);
  const THTMLTable shown = dialog.Values();
  EXPECT_EQ(shown.Width, QStringLiteral("100%"));
  EXPECT_EQ(shown.Height, QString());
  EXPECT_EQ(shown.CellPadding, QStringLiteral("3"));
  EXPECT_EQ(shown.CellSpacing, QStringLiteral("2"));
  // The colour was set as "#ffcc00" and reads back as "#FFCC00", so Values gives it upper-cased.
  // Height was never set and stays empty.
  EXPECT_EQ(shown.BgColor, QStringLiteral("#FFCC00"));
  dialog.SetInserting(true);
  for (const char* name : {"ECaption", "ERows", "EColumns"})
    EXPECT_TRUE(Child<QLineEdit>(dialog, name)->isEnabled()) << name;
}

TEST_F(TableDialogsTest, OkSaysWhatIsWrongWithTheCountsAndClosesAllTheSame)
{
  struct Case
  {
    QString Columns, Rows;
    QStringList Messages;
    bool Valid;
  };
  // Columns are checked before rows, one message each. " 4 " passes with its spaces. "2.5" and an
  // empty text are not numbers, while "0" and "-1" are numbers below one.
  const Case cases[] = {
      {QStringLiteral("3"), QStringLiteral("2"), {}, true},
      {QStringLiteral(" 4 "), QStringLiteral("1"), {}, true},
      {QStringLiteral("0"),
       QStringLiteral("2"),
       {QStringLiteral("Sarakkeiden määrä täytyy olla vähintään yksi!")},
       false},
      {QStringLiteral("2"),
       QStringLiteral("x"),
       {QStringLiteral("Rivien määrä täytyy ilmoittaa numeroina!")},
       false},
      {QStringLiteral("kaksi"),
       QStringLiteral("-1"),
       {QStringLiteral("Sarakkeiden määrä täytyy ilmoittaa numeroina!"),
        QStringLiteral("Rivien määrä täytyy olla vähintään yksi!")},
       false},
      {QStringLiteral("2.5"),
       QString(),
       {QStringLiteral("Sarakkeiden määrä täytyy ilmoittaa numeroina!"),
        QStringLiteral("Rivien määrä täytyy ilmoittaa numeroina!")},
       false},
  };
  TDlgAddTable dialog(prompts_);
  for (const Case& c : cases) {
    SCOPED_TRACE((c.Columns + QStringLiteral(" / ") + c.Rows).toStdString());
    // Clearing per case makes Messages hold only what this click produced.
    prompts_.ClearCalls();
    Child<QLineEdit>(dialog, "EColumns")->setText(c.Columns);
    Child<QLineEdit>(dialog, "ERows")->setText(c.Rows);
    // open() shows the dialog without a local event loop, so the click returns here and the closed
    // state can be checked.
    dialog.open();
    Child<QPushButton>(dialog, "OKBtn")->click();
    EXPECT_EQ(prompts_.Messages(), c.Messages);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    // Whatever the messages said, validity shows only in whether both counts come back as values.
    EXPECT_EQ(dialog.Columns().has_value() && dialog.Rows().has_value(), c.Valid);
  }
  // The last case left columns at "2.5", so the table values carry 0 columns.
  EXPECT_EQ(dialog.Values().Cols, 0) << "an invalid count reads as none";

  // Editing does not use the counts, so their leftovers are not complained about.
  dialog.SetInserting(false);
  prompts_.ClearCalls();
  dialog.open();
  Child<QPushButton>(dialog, "OKBtn")->click();
  EXPECT_EQ(prompts_.Messages(), QStringList());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(TableDialogsTest, ColourButtonFillsTheFieldWithTheChosenColour)
{
  TDlgAddTable table(prompts_);
  TDlgEditCell cell(prompts_);
  const QColor window = QApplication::palette().color(QPalette::Window);
  const QString windowHex = window.name().toUpper();
  for (QWidget* dialog : {static_cast<QWidget*>(&table), static_cast<QWidget*>(&cell)}) {
    // The queued colour is what the next colour request returns. The field then gets "#" and the
    // upper-case hex, here "#FF0000".
    prompts_.Answer(QColor(255, 0, 0));
    Child<QToolButton>(*dialog, "btnColor")->click();
    EXPECT_EQ(Child<QLineEdit>(*dialog, "EColor")->text(), QStringLiteral("#FF0000"));
    // The window background colour is written like any other pick, as its own hex.
    prompts_.Answer(window);
    Child<QToolButton>(*dialog, "btnColor")->click();
    EXPECT_EQ(Child<QLineEdit>(*dialog, "EColor")->text(), windowHex);
  }
  // Without the "#": 1, 171 and 255 give "01", "AB" and "FF".
  EXPECT_EQ(HTMLColorField::ColorToHex(QColor(1, 171, 255)), QStringLiteral("01ABFF"));
}

TEST_F(TableDialogsTest, CellDialogShowsAlignmentsInUpperCaseAndKeepsAnUnlistedOne)
{
  TDlgEditCell dialog(prompts_);
  auto* vAlign = Child<QComboBox>(dialog, "EVAlign");
  auto* align = Child<QComboBox>(dialog, "EAlign");
  // The vertical list is fixed, while the horizontal one takes typed values.
  EXPECT_FALSE(vAlign->isEditable());
  EXPECT_TRUE(align->isEditable());
  EXPECT_EQ(LabelOf(dialog, vAlign), QStringLiteral("Pystytasaus"));
  EXPECT_EQ(LabelOf(dialog, align), QStringLiteral("Vaakatasaus"));

  // The arguments are colour, horizontal alignment, vertical alignment, width and height.
  // Lower-case inputs come back upper-cased.
  dialog.Fill(QStringLiteral("#ff0000"), QStringLiteral("center"), QStringLiteral("middle"),
              QStringLiteral("25%"), QStringLiteral("20"));
  EXPECT_EQ(vAlign->currentText(), QStringLiteral("MIDDLE"));
  EXPECT_EQ(dialog.Align(), QStringLiteral("CENTER"));
  EXPECT_EQ(dialog.Color(), QStringLiteral("#FF0000"));
  EXPECT_EQ(dialog.CellWidth(), QStringLiteral("25%"));
  EXPECT_EQ(dialog.CellHeight(), QStringLiteral("20"));
  EXPECT_EQ(vAlign->count(), 4);

  // A value the fixed list lacks is shown and written back as it is, never as empty.
  dialog.Fill({}, QStringLiteral("justify"), QStringLiteral("baseline"));
  EXPECT_EQ(dialog.VAlign(), QStringLiteral("BASELINE"));
  EXPECT_EQ(dialog.Align(), QStringLiteral("JUSTIFY"));
  dialog.Fill({}, {}, QStringLiteral("top"));
  // Filling with a listed value drops the extra entry made for "baseline", so the list is back to
  // its four fixed items.
  EXPECT_EQ(vAlign->count(), 4) << "the extra entry goes with the next element";
  EXPECT_EQ(dialog.VAlign(), QStringLiteral("TOP"));

  // Row mode disables width and height and retitles the dialog. Cell mode brings both back.
  dialog.SetCellMode(false);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Rivin ominaisuudet"));
  EXPECT_FALSE(Child<QLineEdit>(dialog, "EWidth")->isEnabled());
  EXPECT_FALSE(Child<QLineEdit>(dialog, "EHeight")->isEnabled());
  dialog.SetCellMode(true);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Solun ominaisuudet"));
  EXPECT_TRUE(Child<QLineEdit>(dialog, "EWidth")->isEnabled());
}

} // namespace
} // namespace orvex::test
