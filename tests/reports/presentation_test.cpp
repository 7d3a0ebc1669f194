// Presentations of a utility function: the view chosen, elementary rules, rules ordered by
// utility, complex rules and their box search, and the line for hidden undefined rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "model/attribute_tree.h"
#include "model/consistency.h"
#include "reports/presentation.h"
#include "tests/reports/report_fixture.h"

namespace kav::reports {
namespace {

using Text = std::vector<std::string>;

// Checks how the rule table of a utility function becomes report text, on two levels. The fixture
// tests load a small knowledge base, then make a Report over it, run PresentFnc or PresentView and
// compare the result. The ComplexRulesTest cases need no knowledge base: Table and Box build the
// input and the expected boxes by hand for ComplexRules. LiteralComplexRules repeats the box
// search in a plain form as the reference for random tables, so a change to the order or choice of
// boxes has to be made there too.
class PresentationTest : public ReportTest {
 protected:
  // A (bad, fair, good) over B (lo, hi); rule 1 entered bad, rule 2 derived fair..good.
  void LoadOrdered(const std::string& view, const std::string& rules = "R1 r2:3") {
    // The view letter completes the last field of the S line, which is how each test gives the
    // function its own view or, with "*", none.
    Load({" KKB T", " ATT A", "L1 I1", " DOM D+", "Bbad", "Nfair", "Ggood", " ATT B", "L2 I2",
          " DOM D+", "Blo", "Ghi", " GRP G1", " FNC DI I1", "S2 d0.75 MC* ME* MD" + view, rules});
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
  // With neither the function nor the settings naming a view, the choice falls back to elementary
  // rules.
  kb().settings.fnc_view = model::kSetDefault;
  EXPECT_EQ(PresentView(r, model::kSetDefault), model::kSetElementary);
  r.lay.view = model::kSetComplex;  // forced by the editor for one report
  EXPECT_EQ(PresentView(r, model::kSetElementary), model::kSetComplex);
}

TEST_F(PresentationTest, DecisionTreeViewPrintsElementaryRules) {
  LoadOrdered("T");
  // The dash after the number marks the derived rule. Its interval fair..good reaches the best
  // value, so it prints as "at least fair", with the name cut to "fa" to keep the cell four
  // characters wide.
  EXPECT_EQ(Present(), (Text{"ELEMENTARY RULES", "", "       B  A", "", "    1. lo bad",
                              "    2- hi >=fa", ""}));
}

// The header of a rule table is a column header like every section's: a heading line with
// each name in subtitle markers, then a line holding only character 2.
TEST_F(PresentationTest, TheRuleTableHeaderIsAColumnHeader) {
  LoadOrdered("O");
  Report r(kb(), "T.KAV");
  PresentFnc(r, Att(1), 1, false);
  ExpectLines(Lines(r), {M("^K"), M("^A{TELEMENTARY RULES ordered by utility{t"), M("^B"),
                         M("^B       {S{UB{u{s  {S{H{UA{u{h{s   "), M("^B"), M("^X"),
                         M("    {H1{h. {Olo{o {Obad{o "), "", M("    2- {Ghi{g fair"), "",
                         M("    2- {Ghi{g {Ggood{g"), "", M("^X")});
}

TEST_F(PresentationTest, AnIntervalIsPrintedUnderEachOfItsValuesWhenOrdered) {
  LoadOrdered("O");
  // Rule 2 spans fair..good, so it appears in both value blocks under the same number.
  EXPECT_EQ(Present(), (Text{"ELEMENTARY RULES ordered by utility", "", "       B  A", "", "",
                              "    1. lo bad", "", "    2- hi fair", "", "    2- hi good", "",
                              ""}));
}

TEST_F(PresentationTest, HiddenUndefinedRulesLeaveTheirCount) {
  LoadOrdered("E");
  kb().settings.undef_report = 0;
  // Rule 2 is derived, not entered, so it is the one hidden and counted.
  EXPECT_EQ(Present(), (Text{"ELEMENTARY RULES", "", "       B  A", "", "    1. lo bad",
                              "     + 1 undefined elementary rule", ""}));
  // Lowercase r1 makes rule 1 derived as well, so both rules are hidden and the count turns
  // plural.
  LoadOrdered("C", "r1 r2:3");
  const Text complex = Present();
  ASSERT_GE(complex.size(), 5u);
  // The title, the column names and a blank after each take indexes 0 to 3, so the count stands
  // where the first rule would be.
  EXPECT_EQ(complex[4], "     + 2 undefined elementary rules");
}

TEST_F(PresentationTest, AFullBoxIsOneComplexRuleOfStars) {
  // B has 2 values and C has 3, giving 2 x 3 = 6 rules, all good. The function follows GRP G2 and
  // so belongs to group 2.
  Load({" KKB T", " ATT A", "L1 I1", " DOM D+", "Bbad", "Ggood", " ATT B", "L2 I2", " DOM D+",
        "Blo", "Ghi", " ATT C", "L2 I3", " DOM D+", "Bn", "Nm", "Gy", " GRP G1", " GRP G2",
        " FNC DI I1", "S6 d1 MC* ME* MDC", "R2 R2 R2 R2 R2 R2"});
  Report r(kb(), "T.KAV");
  PresentFnc(r, Att(1), 2, false);
  EXPECT_EQ(Printed(r), (Text{"COMPLEX RULES for group G2", "", "       B     C   A", "",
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
    // Argument slots count from 1, hence i + 1. The rules passed in must number the product of the
    // counts, with the first argument changing fastest: for 2 x 2 the order is (1,1), (2,1),
    // (1,2), (2,2).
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
  // From (1,1) the box can grow to (2,1) but not to (2,2), which would take in (1,2). Rule (2,2)
  // then stands alone, since a box does not grow back towards worse values.
  EXPECT_EQ(ComplexRules(t, 1, true),
            (std::vector<RuleBox>{Box({{1, 2}, {1, 1}}), Box({{2, 2}, {2, 2}})}));
  EXPECT_EQ(ComplexRules(t, 2, true), (std::vector<RuleBox>{Box({{1, 1}, {2, 2}})}));
}

TEST(ComplexRulesTest, ADecreasingArgumentGrowsTowardsItsBetterValues) {
  // Values 1 and 2 of a Decreasing argument lead to value 1, value 3 does not.
  const model::RuleTable t = Table({3}, {2}, {{1, 1}, {1, 1}, {2, 2}});
  // Value 1 is the best here, so the first seed stays alone. Seed 2 adds one uncovered rule either
  // alone or as 1..2, and the box with more rules wins, although it overlaps the first.
  EXPECT_EQ(ComplexRules(t, 1, true), (std::vector<RuleBox>{Box({{1, 1}}), Box({{1, 2}})}));
}

TEST(ComplexRulesTest, WithoutUndefinedRulesABoxHoldsEnteredRulesOnly) {
  model::RuleTable t = Table({3}, {1}, {{1, 1}, {1, 2}, {1, 1}});
  t.rules[1].entered = false;
  // The derived rule 2 splits the range. With undefined rules allowed, its interval 1..2 contains
  // value 1, and a single box 1..3 holds everything.
  EXPECT_EQ(ComplexRules(t, 1, false), (std::vector<RuleBox>{Box({{1, 1}}), Box({{3, 3}})}));
  EXPECT_EQ(ComplexRules(t, 1, true), (std::vector<RuleBox>{Box({{1, 3}})}));
}


// The box search as its steps read, rule by rule, for comparing with the one reports use.
std::vector<RuleBox> LiteralComplexRules(const model::RuleTable& t, int v, bool undef) {
  const int n = static_cast<int>(t.rules.size());
  std::vector<model::ArgVec> vec(n);
  for (int k = 0; k < n; ++k) model::RuleArgs(t, k, vec[k]);
  auto holds = [&](int k) {
    return t.rules[k].low <= v && v <= t.rules[k].high && (undef || t.rules[k].entered);
  };
  std::vector<bool> covered(n);
  for (int k = 0; k < n; ++k) covered[k] = !undef && !t.rules[k].entered;
  auto inside = [&](const RuleBox& b, int k) {
    for (int p = 1; p <= model::kFncArgs; ++p) {
      // Arguments with fewer than two values are skipped because their box bounds are never set.
      if (t.arg_count[p] >= 2 && (vec[k][p] < b.low[p] || vec[k][p] > b.high[p])) return false;
    }
    return true;
  };
  std::vector<RuleBox> found;
  for (int seed = 0; seed < n; ++seed) {
    if (covered[seed] || !holds(seed)) continue;
    // One seed can give several boxes. If only (2,2) of a 2 x 2 increasing table fails, seed (1,1)
    // gives first 1 x 1..2, then 1..2 x 1.
    while (true) {
      RuleBox best;
      int best_uncovered = 0, best_rules = 0;
      for (int c = n - 1; c >= 0; --c) {
        // The far corner must be the seed itself or a rule on its better side; allowing the seed
        // guarantees a box of at least one rule.
        const int cmp = model::CmpRules(t, vec[seed], vec[c]);
        if (!holds(c) || (cmp != 1 && cmp != 2)) continue;
        RuleBox b;
        for (int p = 1; p <= model::kFncArgs; ++p) {
          if (t.arg_count[p] < 2) continue;
          // For a Decreasing argument the better corner has the smaller number, so the bounds need
          // sorting.
          b.low[p] = std::min(vec[seed][p], vec[c][p]);
          b.high[p] = std::max(vec[seed][p], vec[c][p]);
        }
        int uncovered = 0, rules = 0;
        bool valid = true;
        for (int k = 0; k < n && valid; ++k) {
          if (!inside(b, k)) continue;
          valid = holds(k);
          ++rules;
          uncovered += covered[k] ? 0 : 1;
        }
        // Newly covered rules count first, total rules second. The strict comparisons leave a full
        // tie with the candidate seen first, the one with the highest index.
        if (valid && (uncovered > best_uncovered ||
                      (uncovered == best_uncovered && rules > best_rules))) {
          best = b;
          best_uncovered = uncovered;
          best_rules = rules;
        }
      }
      // Nothing new can be covered from this seed. Each earlier pass covered at least one rule, so
      // the loop ends.
      if (best_uncovered == 0) break;
      for (int k = 0; k < n; ++k) {
        if (inside(best, k)) covered[k] = true;
      }
      found.push_back(best);
    }
  }
  return found;
}

TEST(ComplexRulesTest, AgreesWithTheStepsOnRandomTables) {
  // The fixed seed repeats the same tables on each run, so a failing round can be reproduced.
  std::mt19937 rng(7);
  auto r = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int boxes = 0;
  for (int round = 0; round < 300; ++round) {
    model::RuleTable t;
    t.n = r(2, 4);
    t.own_order = model::kOrderIncreasing;
    int size = 1;
    const int args = r(1, 3);
    for (int p = 1; p <= args; ++p) {
      t.arg_count[p] = r(1, 4);  // an argument of one value does not count
      t.arg_order[p] = r(0, 2);
      if (t.arg_count[p] >= 2) size *= t.arg_count[p];
    }
    for (int k = 0; k < size; ++k) {
      const int low = r(1, t.n);
      // About one rule in three gets an interval, which may still be a single value when low is
      // drawn twice or is already t.n.
      const int high = r(0, 2) == 0 ? r(low, t.n) : low;
      t.rules.push_back({r(0, 3) != 0, static_cast<std::int16_t>(low),
                         static_cast<std::int16_t>(high)});
    }
    for (bool undef : {true, false}) {
      for (int v = 1; v <= t.n; ++v) {
        const std::vector<RuleBox> want = LiteralComplexRules(t, v, undef);
        // Comparing vectors checks the order of the boxes as well as their bounds.
        ASSERT_EQ(ComplexRules(t, v, undef), want) << "round " << round << " value " << v;
        boxes += static_cast<int>(want.size());
      }
    }
  }
  // Keeps the comparison from passing on tables where both searches find next to nothing.
  EXPECT_GT(boxes, 1000);
}

}  // namespace
}  // namespace kav::reports
