// The find-next rule of find in content.
#include "editors/TextSearch.h"

#include <QString>
#include <gtest/gtest.h>

namespace orvex {
namespace {

struct FindCase
{
  const char* text;
  const char* what;
  qsizetype from;
  bool matchCase;
  bool wholeWord;
  qsizetype expected;
};

TEST(TextSearch, FindNextMatchHonoursOptionsAndWrapsToTheStart)
{
  const FindCase cases[] = {
      {"Kissa ja kissa", "kissa", 0, false, false, 0},  // at the very start, from the start
      {"Kissa ja kissa", "kissa", 0, true, false, 9},   // match case skips "Kissa"
      {"Kissa ja kissa", "kissa", 1, false, false, 9},  // from inside the first one
      {"Kissa ja kissa", "kissa", 14, false, false, 0}, // nothing after: from the start
      {"kissat ja kissa", "kissa", 0, false, true, 10}, // whole word skips "kissat"
      {"kissat", "kissa", 0, false, true, -1},
      {"a_kissa kissa2 kissa", "kissa", 0, false, true, 15}, // "_" and digits join words
      {"x<p>y", "<p>", 0, false, true, 1},                   // non-word ends need no bound
      {"ÄITI äiti", "äiti", 1, false, false, 5},             // case folding beyond ASCII
      {"abc", "", 0, false, false, -1},
      {"abc", "d", 0, false, false, -1},
      {"aaa", "aa", 1, false, false, 1},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    const QString what = QString::fromUtf8(c.what);
    EXPECT_EQ(FindNextMatch(text, what, c.from, {c.matchCase, c.wholeWord}), c.expected)
        << c.text << " / " << c.what << " from " << c.from;
  }
}

} // namespace
} // namespace orvex
