// Rule explanations (each outcome, and the pairing of bounds and values for a Decreasing
// domain), the list of undefined rules, and the selective explanation of options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/att_context.h"
#include "model/attribute_tree.h"
#include "reports/explanation.h"
#include "tests/reports/report_fixture.h"

namespace kav::reports {
namespace {

using Text = std::vector<std::string>;

// Loads tiny knowledge bases from text lines, runs one explanation routine on each and compares
// the printed lines with the expected text. In the rule tests, LoadRules builds a three-rule
// function, Explain prints one rule's explanation, and Head and With assemble the expected output.
// The option tests use a second fixture whose single knowledge base is loaded before each test.
// Comparisons mostly cover the whole output, so an extra blank line or changed padding fails too.
class ExplanationTest : public ReportTest {
 protected:
  // A (own order and values as given) over B (lo, mid, hi, Increasing), one group.
  void LoadRules(const std::string& own_order, const std::string& chk, const std::string& rules,
                 const std::vector<std::string>& own = {"Bbad", "Nfair", "Ggood"}) {
    // The first letter of each own value is its class and the rest its name, so "Bbad" prints as
    // bad. The list order sets the indexes used in the rules.
    std::vector<std::string> kif = {" KKB T", " ATT A", "L1 I1", " DOM D" + own_order};
    kif.insert(kif.end(), own.begin(), own.end());
    for (const char* l : {" ATT B", "L2 I2", " DOM D+", "Blo", "Nmid", "Ghi", " GRP G1",
                          " FNC DI I1"}) {
      kif.push_back(l);
    }
    kif.push_back("S3 d0.5 MC" + chk + " ME* MD*");
    // One entry per value of B, in order: R2 is an entered rule with value 2, while r2:3 is a rule
    // not entered, bounded by values 2 to 3.
    kif.push_back(rules);
    Load(kif);
  }
  // The rule index counts from zero, so Explain(1) prints the row numbered 2. The context is
  // released only once ExplainRule has finished with it.
  Text Explain(int rule) {
    Report r(kb(), "T.KAV");
    model::AttCtx ctx;
    model::AccCtx(kb(), Att(1), 1, ctx);
    ExplainRule(r, ctx, rule);
    model::RelCtx(kb(), ctx);
    return Printed(r);
  }
  static Text Head(const std::string& row) {
    return {"EXPLAINATION OF RULE", "", "       B   A", "", row, ""};
  }
  static Text With(Text t, const Text& more) {
    t.insert(t.end(), more.begin(), more.end());
    return t;
  }
};

// Checking is off and A is unordered, yet neither is reported, because rule 1 is entered.
TEST_F(ExplanationTest, AnEnteredRuleWhateverTheSettings) {
  LoadRules("~", "-", "R2 r1:3 r1:3");
  EXPECT_EQ(Explain(0), With(Head("    1. lo  fair"),
                             {"The rule has been entered by the user.", ""}));
}

TEST_F(ExplanationTest, DisabledCheckingComesBeforeAnUnorderedDomain) {
  LoadRules("~", "-", "R2 r1:3 r1:3");
  EXPECT_EQ(Explain(1), With(Head("    2- mid *"),
                             {"The value is unknown due to DISABLED CONSISTENCY CHECKING.", ""}));
  // Only the checking flag changes, so the unordered domain, present in both loads, now becomes
  // the reported reason.
  LoadRules("~", "*", "R2 r1:3 r1:3");
  EXPECT_EQ(Explain(1), With(Head("    2- mid *"),
                             {"The value is unknown due to UNORDERED DOMAIN of A.", ""}));
}

// Rule 1 is fair and mid ranks above lo, so rule 2 is at least fair. Its upper end is simply the
// last value, so no higher bound is explained.
TEST_F(ExplanationTest, ALowerBoundAloneThenTheDomainOrders) {
  LoadRules("+", "*", "R2 r2:3 r2:3");
  EXPECT_EQ(Explain(1), With(Head("    2- mid >=fa"),
                             {"Lower bound (fair) is determined from:", "    1. lo  fair", "",
                              "The bounds follow from the declared DOMAIN ORDERS:",
                              "       Inc Incr", "", ""}));
}

TEST_F(ExplanationTest, NoOtherEnteredRules) {
  LoadRules("+", "*", "r1:3 r1:3 r1:3");
  EXPECT_EQ(Explain(0), With(Head("    1- lo  *"),
                             {"The value is unknown since there are",
                              "NO other ENTERED RULES that affect this rule.", ""}));
}

TEST_F(ExplanationTest, ADecreasingDomainNamesTheValueItsSourcesFix) {
  // Rule 1 (fair) bounds the worse end of rules 2 and 3, their high index: fair.
  LoadRules("-", "*", "R2 r1:2 r1:2", {"Ggood", "Nfair", "Bbad"});
  // Bounds are named by index, not by merit: the range 1:2 runs from good to fair, so fair is the
  // higher bound although the row reads >=fa.
  EXPECT_EQ(Explain(1), With(Head("    2- mid >=fa"),
                             {"Higher bound (fair) is determined from:", "    1. lo  fair", "",
                              "The bounds follow from the declared DOMAIN ORDERS:",
                              "       Inc Decr", "", ""}));
  // And rule 3 (good) bounds the better end of rule 2, its low index.
  LoadRules("-", "*", "R2 r1:2 R1", {"Ggood", "Nfair", "Bbad"});
  const Text t = Explain(1);
  // Stops the test before the slice below could run past the end. The first six lines are those of
  // Head.
  ASSERT_GE(t.size(), 12u);
  EXPECT_EQ(Text(t.begin() + 6, t.begin() + 12),
            (Text{"Lower bound (good) is determined from:", "    3. hi  good", "",
                  "Higher bound (fair) is determined from:", "    1. lo  fair", ""}));
}

// Rules 1 and 3 are entered, so only rule 2, still an interval, is listed.
TEST_F(ExplanationTest, UndefinedRulesList) {
  LoadRules("+", "*", "R2 r2:3 R3");
  Report r(kb(), "T.KAV");
  model::AttCtx ctx;
  model::AccCtx(kb(), Att(1), 1, ctx);
  UndefinedRules(r, ctx);
  model::RelCtx(kb(), ctx);
  EXPECT_EQ(Printed(r), (Text{"UNDEFINED RULES", "", "       B   A", "", "    2- mid >=fa", ""}));
}

class SelectiveTest : public ReportTest {
 protected:
  void SetUp() override {
    // O1 on class None only; O2 0.8 bad and 0.2 good on A, Good on B, Bad on C; O3 None on A,
    // Good on B; D contiguous never counts.
    Load({" KKB T",      " ATT A",     "L1 I1",      " DOM D+",    "Bbad",       "Nok",
          "Ggood",       " ATT B",     "L2 I2",      " DOM D+",    "Blo",        "Nmid",
          "Ghi",         " ATT C",     "L2 I3",      " DOM D+",    "Blo",        "Nmid",
          "Ghi",         " ATT D",     "L2 I4",      " DOM C~ d0Nkm", " GRP G1",  " OPT O1",
          " VAL G1 I1",  "V2",         " VAL G1 I2", "V2",         " VAL G1 I3", "V2",
          " VAL G1 I4",  "V5",         " OPT O2",    " VAL G1 I1", "V1=0.8 V3=0.2",
          " VAL G1 I2",  "V3",         " VAL G1 I3", "V1",         " VAL G1 I4", "V5",
          " OPT O3",     " VAL G1 I1", "V2",         " VAL G1 I2", "V3",         " VAL G1 I3",
          "V2",          " VAL G1 I4", "V5"});
  }
  // Options count from one here, unlike the rule index above.
  Text Explain(int o) {
    Report r(kb(), "T.KAV");
    SelectiveExplanation(r, o, 1);
    return Printed(r);
  }
};

TEST_F(SelectiveTest, NoneOnBothSides) {
  EXPECT_EQ(Explain(1), (Text{"SELECTIVE EXPLANATION OF OPTION O1", "", "ADVANTAGES: None",
                              "DISADVANTAGES: None", ""}));
}

// A is 0.8 bad and 0.2 good, so it appears in both tables, each time followed only by the child
// that belongs there: B at hi, C at lo.
TEST_F(SelectiveTest, AValueOnAGoodAndABadValueIsBothAndBlocksFollowMarkedParents) {
  EXPECT_EQ(Explain(2), (Text{"SELECTIVE EXPLANATION OF OPTION O2", "", "ADVANTAGES", "", "",
                              "Attribute    Value", "", "", "A            bad/0.80,good/0.20",
                              ". B          hi", "", "DISADVANTAGES", "", "",
                              "Attribute    Value", "", "", "A            bad/0.80,good/0.20",
                              ". C          lo", "", ""}));
}

// A is ok and gets no row, but B keeps the ". " prefix of its level. C at mid counts for neither
// side, which leaves the disadvantages at None.
TEST_F(SelectiveTest, AMarkedBasicAttributeUnderAnUnmarkedParentIsABlockOfItsOwn) {
  EXPECT_EQ(Explain(3), (Text{"SELECTIVE EXPLANATION OF OPTION O3", "", "ADVANTAGES", "", "",
                              "Attribute    Value", "", "", ". B          hi", "",
                              "DISADVANTAGES: None", ""}));
}

}  // namespace
}  // namespace kav::reports
