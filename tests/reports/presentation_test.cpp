// Presentations of a utility function: the view chosen, elementary rules, rules ordered by
// utility, complex rules and their box search, and the line for hidden undefined rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/attribute_tree.h"
#include "model/consistency.h"
#include "reports/presentation.h"
#include "tests/reports/report_fixture.h"

namespace kav::reports {
namespace {

using Text = std::vector<std::string>;

class PresentationTest : public ReportTest {
 protected:
  // A (bad, fair, good) over B (lo, hi); rule 1 entered bad, rule 2 derived fair..good.
  void LoadOrdered(const std::string& view, const std::string& rules = "R1 r2:3") {
    Load({" KKB T", " ATT A", "L1 I1", " DOM D+", "Bbad", "Nfair", "Ggood", " ATT B", "L2 I2",
          " DOM D+", "Blo", "Ghi", " GRP G1", " FNC DI I1", "S2 d0.75 MC* ME* MD" + view, rules});
  }
  int Att(int number) {
    int a = 0;
    EXPECT_TRUE(model::FindAtt(kb(), number, a));
    return a;
  }
  Text Present() {
    Report r(kb(), "T.KAV");
    PresentFnc(r, Att(1), 1, false);
    return Printed(r);
  }
};

TEST_F(PresentationTest, TheViewComesFromTheFunctionElseTheReport) {
  LoadOrdered("*");
  Report r(kb(), "T.KAV");
  EXPECT_EQ(PresentView(r, model::kSetDefault), model::kSetComplex);  // the report's default
  EXPECT_EQ(PresentView(r, model::kSetOrdered), model::kSetOrdered);
  EXPECT_EQ(PresentView(r, model::kSetTree), model::kSetElementary);
  kb().settings.fnc_view = model::kSetDefault;
  EXPECT_EQ(PresentView(r, model::kSetDefault), model::kSetElementary);
  r.lay.view = model::kSetComplex;  // forced by the editor for one report
  EXPECT_EQ(PresentView(r, model::kSetElementary), model::kSetComplex);
}

TEST_F(PresentationTest, DecisionTreeViewPrintsElementaryRules) {
  LoadOrdered("T");
  EXPECT_EQ(Present(), (Text{"ELEMENTARY RULES", "", "       B  A", "    1. lo bad",
                              "    2- hi >=fa", ""}));
}

TEST_F(PresentationTest, AnIntervalIsPrintedUnderEachOfItsValuesWhenOrdered) {
  LoadOrdered("O");
  EXPECT_EQ(Present(), (Text{"ELEMENTARY RULES ordered by utility", "", "       B  A", "",
                              "    1. lo bad", "", "    2- hi fair", "", "    2- hi good", "",
                              ""}));
}

TEST_F(PresentationTest, HiddenUndefinedRulesLeaveTheirCount) {
  LoadOrdered("E");
  kb().settings.undef_report = 0;
  EXPECT_EQ(Present(), (Text{"ELEMENTARY RULES", "", "       B  A", "    1. lo bad",
                              "     + 1 undefined elementary rule", ""}));
  LoadOrdered("C", "r1 r2:3");
  const Text complex = Present();
  ASSERT_GE(complex.size(), 4u);
  EXPECT_EQ(complex[3], "     + 2 undefined elementary rules");
}

TEST_F(PresentationTest, AFullBoxIsOneComplexRuleOfStars) {
  Load({" KKB T", " ATT A", "L1 I1", " DOM D+", "Bbad", "Ggood", " ATT B", "L2 I2", " DOM D+",
        "Blo", "Ghi", " ATT C", "L2 I3", " DOM D+", "Bn", "Nm", "Gy", " GRP G1", " GRP G2",
        " FNC DI I1", "S6 d1 MC* ME* MDC", "R2 R2 R2 R2 R2 R2"});
  Report r(kb(), "T.KAV");
  PresentFnc(r, Att(1), 2, false);
  EXPECT_EQ(Printed(r), (Text{"COMPLEX RULES for group G2", "", "       B     C   A",
                               "    1. *     *   good", "", ""}));
  // The group named by an enclosing heading is not named again.
  Report named(kb(), "T.KAV");
  PresentFnc(named, Att(1), 2, true);
  EXPECT_EQ(Printed(named)[0], "COMPLEX RULES");
}

model::RuleTable Table(std::vector<int> counts, std::vector<int> orders,
                       std::vector<std::pair<int, int>> rules) {
  model::RuleTable t;
  t.n = 2;
  t.own_order = model::kOrderIncreasing;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    t.arg_count[i + 1] = counts[i];
    t.arg_order[i + 1] = orders[i];
  }
  for (auto [low, high] : rules) {
    t.rules.push_back({true, static_cast<std::int16_t>(low), static_cast<std::int16_t>(high)});
  }
  return t;
}

RuleBox Box(std::vector<std::pair<int, int>> ranges) {
  RuleBox b;
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    b.low[i + 1] = ranges[i].first;
    b.high[i + 1] = ranges[i].second;
  }
  return b;
}

TEST(ComplexRulesTest, BoxesHoldOnlyRulesOfTheirValueAndCoverTheMostFirst) {
  // 2 x 2, value 1 everywhere but at (1, 2).
  const model::RuleTable t = Table({2, 2}, {1, 1}, {{1, 1}, {1, 1}, {2, 2}, {1, 1}});
  EXPECT_EQ(ComplexRules(t, 1, true),
            (std::vector<RuleBox>{Box({{1, 2}, {1, 1}}), Box({{2, 2}, {2, 2}})}));
  EXPECT_EQ(ComplexRules(t, 2, true), (std::vector<RuleBox>{Box({{1, 1}, {2, 2}})}));
}

TEST(ComplexRulesTest, ADecreasingArgumentGrowsTowardsItsBetterValues) {
  // Values 1 and 2 of a Decreasing argument lead to value 1, value 3 does not.
  const model::RuleTable t = Table({3}, {2}, {{1, 1}, {1, 1}, {2, 2}});
  EXPECT_EQ(ComplexRules(t, 1, true), (std::vector<RuleBox>{Box({{1, 1}}), Box({{1, 2}})}));
}

TEST(ComplexRulesTest, WithoutUndefinedRulesABoxHoldsEnteredRulesOnly) {
  model::RuleTable t = Table({3}, {1}, {{1, 1}, {1, 2}, {1, 1}});
  t.rules[1].entered = false;
  EXPECT_EQ(ComplexRules(t, 1, false), (std::vector<RuleBox>{Box({{1, 1}}), Box({{3, 3}})}));
  EXPECT_EQ(ComplexRules(t, 1, true), (std::vector<RuleBox>{Box({{1, 3}})}));
}

}  // namespace
}  // namespace kav::reports
