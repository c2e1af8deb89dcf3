// The style-sheet selector reader: rules in order, comments of both kinds left out, comma lists
// kept whole.
#include "editors/TCSSUtils.h"

#include <gtest/gtest.h>

namespace orvex {
namespace {

TEST(TCSSUtilsTest, ReadsTheSelectorOfEveryRule)
{
  struct Case
  {
    const char* css;
    std::vector<std::string> selectors;
  };
  const Case cases[] = {
      {"a{x} /* c */ .b, .c {y}", {"a", ".b, .c"}},
      {"body { margin: 0 }\r\n.otsikko{font-weight:bold}", {"body", ".otsikko"}},
      {"h1, h2 , .iso { color: red }", {"h1, h2 , .iso"}},
      {"/* sivun pohja */ body {}\n<!-- vanha --> p.huom /* x */ {}", {"body", "p.huom"}},
      {"a:hover {}\n\n  td.solu\n{}", {"a:hover", "td.solu"}},
      {"/* kesken { }", {}},
      {"pelkkää tekstiä", {}},
      {"", {}},
      // A rule without its closing brace still has its selector; nothing after it is read.
      {"div { color: red\nspan { }", {"div"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.css);
    TCSSUtils css;
    EXPECT_EQ(css.Parse(c.css), !c.selectors.empty());
    EXPECT_EQ(css.Selectors(), c.selectors);
  }
}

TEST(TCSSUtilsTest, EachParseStartsAnew)
{
  TCSSUtils css;
  ASSERT_TRUE(css.Parse("a {} b {}"));
  EXPECT_FALSE(css.Parse("ei sääntöjä"));
  EXPECT_TRUE(css.Selectors().empty());
}

} // namespace
} // namespace orvex
