// The question dialog: buttons by mask, their order and answers, the memo, the caption and the
// width; and the production prompts' titles.
#include "app/TpsDlg.h"
#include "app/AppInfo.h"
#include "app/Prompts.h"
#include "app/QtPrompts.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace orvex {
namespace {

// Names of the visible buttons, left to right.
QStringList VisibleButtons(TpsDlg& dialog)
{
  // Only buttons that are not hidden are kept, sorted by x so the names come in on-screen order,
  // not in child order.
  QList<QPushButton*> shown;
  for (QPushButton* button : dialog.findChildren<QPushButton*>())
    if (!button->isHidden()) shown << button;
  std::sort(shown.begin(), shown.end(),
            [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
  QStringList names;
  for (QPushButton* button : shown)
    names << button->objectName();
  return names;
}

struct MaskCase
{
  int Buttons;
  int HelpContext;
  QStringList Expected; // visible buttons in order
};

TEST(TpsDlgTest, MaskShowsButtonsInFixedOrder)
{
  // The order is OK, Yes, No, Cancel, Help whatever the bit order of the mask; a non-zero help
  // context adds btnHelp.
  const MaskCase cases[] = {
      {Prompts::Yes | Prompts::No, 0, {"btnYes", "btnNo"}},
      {Prompts::Ok | Prompts::No, 0, {"btnOK", "btnNo"}},
      {Prompts::Cancel | Prompts::Yes | Prompts::Ok | Prompts::No,
       0,
       {"btnOK", "btnYes", "btnNo", "btnCancel"}},
      {Prompts::Cancel, 12, {"btnCancel", "btnHelp"}},
      {Prompts::Ok, 0, {"btnOK"}},
  };
  for (const MaskCase& c : cases) {
    TpsDlg dialog;
    dialog.Prepare(QStringLiteral("Kysymys"), c.Buttons, c.HelpContext);
    // The dialog is shown and its events processed so the buttons have laid-out x positions.
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(VisibleButtons(dialog), c.Expected) << "mask " << c.Buttons;
    dialog.hide();
  }
}

TEST(TpsDlgTest, EachButtonAnswersItsValue)
{
  // OK and Yes both answer AnswerYes.
  const std::pair<const char*, int> cases[] = {
      {"btnOK", Prompts::AnswerYes},
      {"btnYes", Prompts::AnswerYes},
      {"btnNo", Prompts::AnswerNo},
      {"btnCancel", Prompts::AnswerCancel},
  };
  for (const auto& [name, answer] : cases) {
    TpsDlg dialog;
    // The queued click fires inside Execute's event loop, after the dialog is open.
    QTimer::singleShot(0, &dialog, [&dialog, name = name] {
      dialog.findChild<QPushButton*>(QString::fromLatin1(name))->click();
    });
    EXPECT_EQ(dialog.Execute(QStringLiteral("?"), 15), answer) << name;
  }
}

TEST(TpsDlgTest, ClosingTheWindowAnswersCancel)
{
  TpsDlg dialog;
  // Closing the window without a button answers Cancel.
  QTimer::singleShot(0, &dialog, [&dialog] { dialog.close(); });
  EXPECT_EQ(dialog.Execute(QStringLiteral("?"), Prompts::Yes | Prompts::No), Prompts::AnswerCancel);

  // A dialog used again after a button answer starts over from "closed".
  TpsDlg again;
  QTimer::singleShot(0, &again, [&again] { again.findChild<QPushButton*>("btnNo")->click(); });
  EXPECT_EQ(again.Execute(QStringLiteral("?"), Prompts::Yes | Prompts::No), Prompts::AnswerNo);
  // A reject after an earlier No answer still gives Cancel, so each Execute starts again without
  // an answer.
  QTimer::singleShot(0, &again, [&again] { again.reject(); });
  EXPECT_EQ(again.Execute(QStringLiteral("?"), Prompts::Yes | Prompts::No), Prompts::AnswerCancel);
}

TEST(TpsDlgTest, MemoCaptionAndWidth)
{
  // The title is set for this check and restored below so later tests see the designed title.
  SetApplicationTitle(QStringLiteral("Testisivu-Lumora Orvex Manager"));
  TpsDlg dialog;
  dialog.Prepare(QStringLiteral("Sivuston valinta ei onnistu.\r\nUudestaan?"),
                 Prompts::Yes | Prompts::No);
  auto* memo = dialog.findChild<QPlainTextEdit*>("meMessage");
  ASSERT_NE(memo, nullptr);
  EXPECT_TRUE(memo->isReadOnly());
  EXPECT_EQ(memo->palette().color(QPalette::Base), QColor(255, 255, 213));
  // The "\r\n" in the message becomes "\n" in the memo.
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("Sivuston valinta ei onnistu.\nUudestaan?"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Testisivu-Lumora Orvex Manager"));
  SetApplicationTitle(DesignedTitle());

  // More buttons make a wider window; every shown button fits inside it.
  dialog.Prepare(QStringLiteral("?"), 15, 1);
  dialog.show();
  QApplication::processEvents();
  const int wide = dialog.width();
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    if (button->isHidden()) continue;
    EXPECT_LE(button->geometry().right(), dialog.width());
  }
  dialog.hide();
  dialog.Prepare(QStringLiteral("?"), Prompts::Ok);
  // Prepare alone resizes the dialog, so fewer buttons give a narrower window even while it is
  // hidden.
  EXPECT_LT(dialog.width(), wide);
}

// The production prompts title their boxes as the program expects.
TEST(QtPromptsTest, MessageAndQuestionTitles)
{
  QtPrompts prompts;
  QString seenTitle;
  QString seenText;
  // Records the title and text of whichever modal box is active, then rejects it, so YesNo returns
  // false and Question returns Cancel.
  const auto closeBox = [&] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    seenTitle = box->windowTitle();
    if (auto* message = qobject_cast<QMessageBox*>(box)) seenText = message->text();
    static_cast<QDialog*>(box)->reject();
  };

  // The zero-delay timer fires once the prompt's own modal loop is running.
  QTimer::singleShot(0, closeBox);
  prompts.Message(nullptr, QStringLiteral("Rivi 1\r\nRivi 2"));
  EXPECT_EQ(seenTitle, DesignedTitle());
  // The "\r\n" in the text is shown as "\n".
  EXPECT_EQ(seenText, QStringLiteral("Rivi 1\nRivi 2"));

  QTimer::singleShot(0, closeBox);
  EXPECT_FALSE(prompts.YesNo(nullptr, QStringLiteral("Uudistetaanko näkymä?")));
  EXPECT_EQ(seenTitle, QStringLiteral("Vahvistus"));

  QTimer::singleShot(0, closeBox);
  EXPECT_EQ(prompts.Question(nullptr, QStringLiteral("?"), Prompts::Yes | Prompts::No),
            Prompts::AnswerCancel);
  EXPECT_EQ(seenTitle, ApplicationTitle());
}

} // namespace
} // namespace orvex
