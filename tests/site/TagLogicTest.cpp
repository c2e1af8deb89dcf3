// The rules of the tags tab without its widgets: parameter lines and the publication period a
// saved tag takes.

#include "site/TagLogic.h"

#include <gtest/gtest.h>

namespace orvex::test {
namespace {

TEST(TagLogic, ParameterLinesKeepTheirSeparatorsAndJoinBackUnchanged)
{
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"a=1;b=2", {"a=1;", "b=2"}}, {"a=1;b=2;", {"a=1;", "b=2;"}}, {"", {}},
      {"max=10", {"max=10"}},       {";;x", {";", ";", "x"}},
  };
  for (const auto& [params, lines] : cases) {
    EXPECT_EQ(TagLogic::SplitParams(params), lines) << params;
    EXPECT_EQ(TagLogic::JoinParams(lines), params);
  }
}

TEST(TagLogic, ATagStartsNoEarlierThanItsNodeAndNotAfterTheNodeHasEnded)
{
  struct Case
  {
    const char* nodeStart;
    const char* nodeEnd;
    DateTime tagStart;
    std::optional<DateTime> adjusted;
  };
  const DateTime nodeStart{2004, 2, 1, 8, 0, 0, 0};
  const Case cases[] = {
      {"1.2.2004 8:00:00", "", {2004, 1, 1, 0, 0, 0, 0}, nodeStart},           // before the node
      {"1.2.2004 8:00:00", "", {2004, 2, 1, 8, 0, 0, 0}, std::nullopt},        // with the node
      {"1.2.2004 8:00:00", "", {2030, 1, 1, 0, 0, 0, 0}, std::nullopt},        // open period
      {"1.2.2004 8:00:00", "31.12.2004", {2005, 1, 1, 0, 0, 0, 0}, nodeStart}, // node ended
      {"1.2.2004 8:00:00", "31.12.2004", {2004, 6, 1, 0, 0, 0, 0}, std::nullopt},
      {"x", "", {2004, 1, 1, 0, 0, 0, 0}, std::nullopt},                 // node start unreadable
      {"", "", {2004, 1, 1, 0, 0, 0, 0}, std::nullopt},                  // no node start
      {"1.2.2004 8:00:00", "x", {2004, 1, 1, 0, 0, 0, 0}, std::nullopt}, // node end unreadable
  };
  for (const Case& c : cases)
    EXPECT_EQ(TagLogic::AdjustedStart(c.nodeStart, c.nodeEnd, c.tagStart), c.adjusted)
        << c.nodeStart << " - " << c.nodeEnd << " / " << c.tagStart.Year << "-" << c.tagStart.Month;
}

} // namespace
} // namespace orvex::test
