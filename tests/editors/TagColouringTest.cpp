// The colouring rules on plain text: which characters the full pass makes blue, and how the
// colours follow edits.
#include "editors/TagColouring.h"

#include <QString>
#include <gtest/gtest.h>

namespace orvex {
namespace {

// Colours as a mask: '#' blue, '.' black (without the closing separator).
std::string Mask(const TagColouring::Colours& colours)
{
  std::string mask;
  for (std::size_t i = 0; i + 1 < colours.size(); ++i)
    mask += colours[i] ? '#' : '.';
  return mask;
}

struct PassCase
{
  const char* text;
  const char* mask;
};

TEST(TagColouring, FullPassColoursFromEachOpeningToTheNextClosing)
{
  const PassCase cases[] = {
      {"<p>x</p>", "###.####"},
      {"", ""},
      {"plain", "....."},
      {"a < b", "....."},     // a "<" with no later ">" gets nothing
      {"<b>t</b", "###...."}, // and ends the pass
      {"<a<b>c", "#####."},   // a "<" inside a tag is part of it
      {"x>y<z>", "...###"},   // a ">" outside a tag stays black
      {"<>", "##"},
      {"<p\nclass=x>\n", "###########."}, // a tag may run over a line break
      {"<i>a</i> < b <u>", "###.####.#######"},
  };
  for (const auto& c : cases) {
    const auto colours = TagColouring::FullPass(QString::fromUtf8(c.text));
    EXPECT_EQ(colours.size(), std::strlen(c.text) + 1) << c.text;
    EXPECT_EQ(Mask(colours), c.mask) << c.text;
    EXPECT_EQ(colours.back(), 0) << c.text;
  }
}

TEST(TagColouring, EditsMoveColoursWithTheirCharacters)
{
  TagColouring colouring;
  colouring.Assign(TagColouring::FullPass(u"<p>x</p>"));
  colouring.Edit(3, 0, 2, false); // "<p>" + 2 black + "x</p>"
  EXPECT_EQ(colouring.BlueRuns(0, colouring.Size()),
            (std::vector<TagColouring::Span>{{0, 3}, {6, 10}}));
  colouring.Edit(1, 1, 3, true); // "p" replaced by 3 blue characters
  EXPECT_EQ(colouring.BlueRuns(0, colouring.Size()),
            (std::vector<TagColouring::Span>{{0, 5}, {8, 12}}));
  colouring.Edit(0, 8, 0, false);
  EXPECT_EQ(colouring.BlueRuns(0, colouring.Size()), (std::vector<TagColouring::Span>{{0, 4}}));
  EXPECT_EQ(colouring.Size(), 5);
  colouring.Edit(3, 100, 0, false); // clipped at the end
  EXPECT_EQ(colouring.Size(), 3);
}

TEST(TagColouring, AssignReportsOnlyTheChangedSpans)
{
  TagColouring colouring;
  colouring.Assign(TagColouring::FullPass(u"<a> b <c> d"));
  const auto changed = colouring.Assign(TagColouring::FullPass(u"<a> b <c  d"));
  EXPECT_EQ(changed, (std::vector<TagColouring::Span>{{6, 9}}));
  EXPECT_TRUE(colouring.Assign(TagColouring::FullPass(u"<a> b <c  d")).empty());
  // A different size replaces everything.
  EXPECT_EQ(colouring.Assign(TagColouring::Colours(4, 0)),
            (std::vector<TagColouring::Span>{{0, 4}}));
}

} // namespace
} // namespace orvex
