// Evaluation of options: rule evaluation under the three methods, normalisation, groups
// without functions, chains, cycles, the incremental flags, the status line and the method
// setting.
#include "eval/evaluation.h"

#include <cmath>

#include "eval/propagation.h"
#include "model/groups.h"
#include "model/value_vectors.h"
#include "store/real48.h"
#include "tests/eval/eval_fixture.h"

namespace kav::eval {
namespace {

using model::kRoot;
using store::RoundReal48;
using Rules = std::vector<std::array<int, 3>>;

// Over A (3 values) with arguments x and y (2 values each), rule k has argument values
// x = k mod 2 + 1, y = k div 2 + 1. Only rule 1, (2, 1), reaches values 1 and 2.
const Rules kRuleTwoOne = {{0, 3, 3}, {1, 1, 2}, {2, 3, 3}, {3, 3, 3}};

// Gives each test the same small tree, an aggregate A over the arguments x and y, which fits the
// four rules of kRuleTwoOne. The members hold attribute numbers of the current base, so Build has
// to run again after NewBase.
class EvalCaseTest : public EvalTest {
 protected:
  void Build(int comb, int norm) {
    A = Att(kRoot, 3, "A");
    x = Att(A, 2, "x");
    y = Att(A, 2, "y");
    Option("o");
    SetPropagation(kb(), comb, norm);
  }
  // The basic values as an earlier evaluation left them; A needs evaluation.
  void Inputs(const std::vector<double>& vx, const std::vector<double>& vy) {
    // The order matters. All flags go first, then the values are written without the flag
    // argument, and last A alone is flagged. If x and y were flagged too, the evaluation would
    // normalise them and the inputs would no longer be the ones given.
    ClearFlags();
    SetElem(1, x, 1, vx);
    SetElem(1, y, 1, vy);
    FlagAttEverywhere(A);
  }
  int A = 0, x = 0, y = 0;
};

TEST_F(EvalCaseTest, RuleEvaluationAndNormalisation) {
  // Elements are stored as 48-bit reals, so 0.2 reads back slightly changed. Cases with tolerance
  // 0 need the rounded number; 0.25, 0.5 and 1.0 are exact in both formats.
  const double m = RoundReal48(0.2);
  // The product example: rule (2, 1) adds 0.5 x 0.2 / 2 to values 1 and 2; the rules to
  // value 3 add 0.2, 1.0 and 0.5; then the sum divides.
  const double e1 = 0.5 * m / 2, e3 = m + 1.0 + 0.5, sum = e1 + e1 + e3;
  const double third = RoundReal48(1.0 / 3);
  struct Case {
    const char* what;
    int comb, norm;
    Rules rules;
    std::vector<double> vx, vy, expected;
    double tolerance;
  };
  // The min example: rule (2, 1) gives min(0.5, 0.2) = 0.2 to values 1 and 2, and value 3 gets the
  // largest of 0.2, 1.0 and 0.5. In the division by the maximum, values 1 and 2 get 0.25 and value
  // 3 gets 0.5, so dividing by 0.5 gives 0.5, 0.5 and 1.0. The product case has a tolerance
  // because its quotients are computed in double and not rounded to the stored format.
  const std::vector<Case> cases = {
      {"min example", 1, 0, kRuleTwoOne, {1.0, 0.5}, {0.2, 1.0}, {m, m, 1.0}, 0},
      {"product example",
       2,
       2,
       kRuleTwoOne,
       {1.0, 0.5},
       {0.2, 1.0},
       {e1 / sum, e1 / sum, e3 / sum},
       1e-11},
      {"no rule entered reaches every value", 1, 0, {}, {1.0, 0.25}, {0.5, 1.0}, {1, 1, 1}, 0},
      {"division by the maximum", 1, 1, kRuleTwoOne, {0.5, 0.25}, {1, 1}, {0.5, 0.5, 1.0}, 0},
      {"maximum 0 becomes undefined", 1, 1, {}, {0, 0}, {1, 1}, std::vector<double>(10, 1.0), 0},
      {"sum 0 becomes 1/d", 2, 2, {}, {0, 0}, {1, 1}, {third, third, third}, 0},
      {"fuzzy without normalisation keeps a zero result", 1, 0, {}, {0, 0}, {1, 1}, {0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewBase(kb());
    Build(c.comb, c.norm);
    GiveFnc(A, 1, c.rules);
    Inputs(c.vx, c.vy);
    ASSERT_TRUE(EvalAll(kb()));
    // The length of expected decides how many values are read: three for the domain of A, but ten
    // for the undefined result, which fills the whole element.
    const std::vector<double> got = Elem(1, A, 1, static_cast<int>(c.expected.size()));
    for (std::size_t j = 0; j < got.size(); ++j) {
      EXPECT_NEAR(got[j], c.expected[j], c.tolerance) << "value " << j + 1;
    }
    // The basic values were not flagged, so they stay as entered.
    std::vector<double> vx;
    for (double v : c.vx) vx.push_back(RoundReal48(v));
    EXPECT_EQ(Elem(1, x, 1, 2), vx);
    ExpectSound();
  }
}

TEST_F(EvalCaseTest, BasicValuesAreNormalisedAtTheNextEvaluation) {
  Build(2, 2);
  const int t = Att(kRoot, -1, "t");  // contiguous: the value itself, never normalised
  ASSERT_TRUE(EvalAll(kb()));
  SetElem(1, x, 1, {0.4, 0.4}, 1);
  SetElem(1, t, 1, {3.5}, 1);
  ASSERT_TRUE(EvalAll(kb()));
  EXPECT_EQ(Elem(1, x, 1, 2), (std::vector<double>{0.5, 0.5}));
  EXPECT_EQ(Elem(1, t, 1, 1), (std::vector<double>{3.5}));

  // A sum within rounding of 1 is divided all the same: the largest stored real below 1
  // becomes 1.
  SetElem(1, x, 1, {1.0 - 0x1p-40, 0}, 1);
  ASSERT_TRUE(EvalAll(kb()));
  EXPECT_EQ(Elem(1, x, 1, 2), (std::vector<double>{1.0, 0.0}));

  SetPropagation(kb(), 1, 0);
  SetElem(1, x, 1, {0.4, 0.4}, 1);
  ASSERT_TRUE(EvalAll(kb()));
  EXPECT_EQ(Elem(1, x, 1, 2), (std::vector<double>{RoundReal48(0.4), RoundReal48(0.4)}));
}

TEST(NormaliseTest, TheSumDividesWheneverItIsPositive) {
  const std::vector<std::vector<double>> cases = {
      {0.5, 0.5 - 0x1p-40}, {1.0 - 0x1p-40, 0.0}, {0.25, 0.75 + 0x1p-39}, {0.1, 0.2, 0.7},
      {0.4, 0.4}};
  for (const std::vector<double>& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c));
    ValElem e{};
    double s = 0;
    for (std::size_t j = 0; j < c.size(); ++j) {
      e.mem[j] = c[j];
      s += c[j];
    }
    Normalise(kNormSum, static_cast<int>(c.size()), e);
    for (std::size_t j = 0; j < c.size(); ++j) EXPECT_EQ(e.mem[j], c[j] / s) << "value " << j + 1;
  }
}

TEST_F(EvalCaseTest, GroupWithoutFunctionGivesUndefined) {
  Build(1, 0);
  Group("g2");
  const int B = Att(kRoot, 0, "B");  // an aggregate without a domain
  Att(B, 2, "z");
  GiveFnc(A, 1, kRuleTwoOne);
  Inputs({1.0, 0.5}, {0.25, 1.0});
  FlagAttEverywhere(B);
  ASSERT_TRUE(EvalAll(kb()));
  // Group 1 has a function: min(0.5, 0.25) = 0.25 for values 1 and 2, and 1.0 for value 3 through
  // rule (1, 2). The elements after it have no function to use and must be ten times 1.0.
  EXPECT_EQ(Elem(1, A, 1, 3), (std::vector<double>{0.25, 0.25, 1.0}));
  EXPECT_EQ(Elem(1, A, 2), std::vector<double>(10, 1.0));
  EXPECT_EQ(Elem(1, B, 1), std::vector<double>(10, 1.0));
  EXPECT_EQ(Elem(1, kRoot, 2), std::vector<double>(10, 1.0));
}

TEST_F(EvalCaseTest, ChainShowsItsSourceOfTheSameGroup) {
  Build(1, 0);
  Group("g2");
  const int c = Att(kRoot, 0, "c");
  Chain(c, A);
  const int d = Att(kRoot, 0, "d");
  Chain(d, c);  // a chain of a chain
  GiveFnc(A, 1, kRuleTwoOne);
  GiveFnc(A, 2, {{0, 1, 1}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
  Inputs({1.0, 0.5}, {0.25, 1.0});
  ASSERT_TRUE(EvalAll(kb()));
  // The two groups must differ, or the loop below would also pass if a chain took its values from
  // the wrong group. Group 1 gives 0.25, 0.25, 1.0 and group 2 gives 0.25, 1.0, 0.5.
  EXPECT_NE(Elem(1, A, 1), Elem(1, A, 2));
  for (int g = 1; g <= 2; ++g) {
    EXPECT_EQ(Elem(1, c, g), Elem(1, A, g)) << g;
    EXPECT_EQ(Elem(1, d, g), Elem(1, A, g)) << g;
  }
}

// A basic element serves every group: a changed value must be recomputed upwards in every
// group of the option, though changing it flags only group 1.
TEST_F(EvalCaseTest, ChangedBasicValueReachesEveryGroup) {
  Build(1, 0);
  Group("g2");
  const int d = Att(kRoot, 0, "d");
  Chain(d, x);
  GiveFnc(A, 1, kRuleTwoOne);
  GiveFnc(A, 2, {{0, 1, 1}, {1, 2, 2}, {2, 2, 2}, {3, 3, 3}});
  SetElem(1, x, 1, {1.0, 0.5}, 1);
  SetElem(1, y, 1, {0.25, 1.0}, 1);
  ASSERT_TRUE(EvalAll(kb()));
  // In group 2, rules 1 and 2 both lead to value 2, which takes the larger of min(0.5, 0.25) and
  // min(1.0, 1.0), that is 1.0.
  EXPECT_EQ(Elem(1, A, 2, 3), (std::vector<double>{0.25, 1.0, 0.5}));

  SetElem(1, x, 1, {0.5, 1.0}, 1);
  // Confirms the starting point: group 2 is not flagged, so its new result below can only come
  // from evaluation carrying the change of x over to it.
  EXPECT_EQ(kb().opt[1].grp_flag[2], 0);
  ASSERT_TRUE(EvalAll(kb()));
  EXPECT_EQ(Elem(1, A, 1, 3), (std::vector<double>{0.25, 0.25, 1.0}));
  EXPECT_EQ(Elem(1, A, 2, 3), (std::vector<double>{0.25, 0.5, 1.0}));
  EXPECT_EQ(Elem(1, d, 2, 2), (std::vector<double>{0.5, 1.0}));
  ExpectSound();
}

TEST_F(EvalCaseTest, CycleIsReportedAndNothingEvaluated) {
  Build(1, 0);
  const int c = Att(A, 0, "c");
  Chain(c, A);  // A's own lower-level attribute chains from A
  // Taken after the chain is set, so any difference found later comes from the refused evaluation
  // alone.
  const model::Snapshot before = model::TakeSnapshot(kb());
  RecordingDisplay display;
  EXPECT_FALSE(EvalAll(kb(), display));
  ASSERT_EQ(display.codes, (std::vector<ErrCode>{app::kCycleError}));
  // A and c both lie on the cycle, and either may be named.
  EXPECT_TRUE(display.names[0] == "A" || display.names[0] == "c") << display.names[0];
  EXPECT_TRUE(display.statuses.empty());
  EXPECT_EQ(model::SnapshotDiff(before, model::TakeSnapshot(kb())), "");
}

TEST_F(EvalCaseTest, EvaluatingTwiceRecomputesNothing) {
  Build(2, 2);
  Group("g2");
  Option("p");
  const int c = Att(kRoot, 0, "c");
  Chain(c, A);
  GiveFnc(A, 1, kRuleTwoOne);
  GiveFnc(A, 2, {});
  RecordingDisplay first, second;
  ASSERT_TRUE(EvalAll(kb(), first));
  // One status line for each pair of option and group: two options times two groups.
  EXPECT_EQ(first.statuses.size(), 4u);
  EXPECT_FALSE(kb().opt_changed);
  ExpectSound();
  const model::Snapshot before = model::TakeSnapshot(kb());
  ASSERT_TRUE(EvalAll(kb(), second));
  EXPECT_EQ(model::SnapshotDiff(before, model::TakeSnapshot(kb())), "");
  EXPECT_TRUE(second.statuses.empty());
  EXPECT_EQ(second.clears, 0);
  // The display still gets one ConfirmChange with code 0 when there is nothing to do, while no
  // status is shown and so none is cleared.
  EXPECT_EQ(second.codes, (std::vector<ErrCode>{0}));
}

// What a user would save: an evaluation that finds the results it holds leaves the
// knowledge base as saved, one that changes a result marks it modified.
TEST_F(EvalCaseTest, OnlyAChangedResultMarksTheKnowledgeBaseModified) {
  Build(1, 0);
  Group("g2");
  GiveFnc(A, 1, kRuleTwoOne);
  GiveFnc(A, 2, {});
  Inputs({1.0, 0.5}, {0.2, 1.0});
  ASSERT_TRUE(EvalAll(kb()));
  EXPECT_TRUE(kb().modified);
  const std::vector<double> result = Elem(1, A, 1, 3);

  // Everything flagged again and then saved, as a file may hold it: recomputed to the same
  // results.
  FlagAttEverywhere(A);
  SetElem(1, x, 1, {1.0, 0.5}, 1);
  kb().modified = false;
  RecordingDisplay same;
  ASSERT_TRUE(EvalAll(kb(), same));
  EXPECT_EQ(same.statuses.size(), 2u);
  EXPECT_EQ(Elem(1, A, 1, 3), result);
  EXPECT_FALSE(kb().modified);
  EXPECT_FALSE(kb().opt_changed);

  // A changed input changes the result.
  SetElem(1, y, 1, {0.6, 1.0}, 1);
  kb().modified = false;
  ASSERT_TRUE(EvalAll(kb()));
  EXPECT_NE(Elem(1, A, 1, 3), result);
  EXPECT_TRUE(kb().modified);
  ExpectSound();
}

TEST_F(EvalCaseTest, StatusLineNamesOptionAndGroup) {
  Build(1, 0);
  model::SetGrpText(kb(), 1, store::TextRec::Make("G1"));
  Group("A rather long group");
  Option("Twenty characters...");
  RecordingDisplay display;
  ASSERT_TRUE(EvalAll(kb(), display));
  // Both names are cut or padded to 15 characters, which keeps the line at a fixed width. The
  // groups of one option come before the next option.
  EXPECT_EQ(display.statuses, (std::vector<std::string>{
                                  " Evaluating option o               for group G1             ",
                                  " Evaluating option o               for group A rather long g",
                                  " Evaluating option Twenty characte for group G1             ",
                                  " Evaluating option Twenty characte for group A rather long g",
                              }));
  EXPECT_EQ(display.clears, 1);
}

TEST(PropagationWord, DisplayWords) {
  struct Case {
    int comb, norm;
    const char* word;
  };
  // The two numbers count only as a pair: 2 is a valid comb and 0 a valid norm, yet 2 with 0 has
  // no word.
  for (const Case& c :
       {Case{1, 0, "Fuzzy"}, Case{1, 1, "FuzzyNorm"}, Case{2, 2, "Prob"}, Case{0, 0, "<error>"},
        Case{2, 0, "<error>"}, Case{1, 2, "<error>"}, Case{2, 1, "<error>"}}) {
    EXPECT_EQ(PropagationWord(c.comb, c.norm), c.word) << c.comb << "," << c.norm;
  }
}

TEST_F(EvalCaseTest, SetPropagationFlagsEverythingOnlyWhenItChanges) {
  Build(1, 0);
  Group("g2");
  ASSERT_TRUE(EvalAll(kb()));
  // Building and evaluating may have set this already; it is reset so that the check after the
  // real change shows that SetPropagation sets it.
  kb().modified = false;
  const model::Snapshot before = model::TakeSnapshot(kb());
  SetPropagation(kb(), 1, 0);
  EXPECT_EQ(model::SnapshotDiff(before, model::TakeSnapshot(kb())), "");

  SetPropagation(kb(), 1, 1);
  EXPECT_EQ(kb().prop_comb, 1);
  EXPECT_EQ(kb().prop_norm, 1);
  EXPECT_TRUE(kb().modified);
  EXPECT_TRUE(kb().opt_changed);
  {
    auto v = kb().LockVal(kb().opt[1].vec);
    for (int s = 1; s <= kb().vec_capacity; ++s) {
      // Slots without an attribute carry no element, so their flags are not tested.
      if (kb().slots[s].att == 0) continue;
      EXPECT_EQ(v->Flag(s), 1) << s;
    }
  }
  EXPECT_EQ(kb().opt[1].grp_flag[1], 1);
  EXPECT_EQ(kb().opt[1].grp_flag[2], 1);
  ExpectSound();
}

// A file can bring any pair of the two settings; only the three methods evaluate, the others
// are refused with code 25, with nothing evaluated, before the cycle check.
TEST_F(EvalCaseTest, APairThatIsNoMethodIsRefused) {
  Build(1, 0);
  const int c = Att(A, 0, "c");
  Chain(c, A);
  for (int comb = 0; comb <= 2; ++comb) {
    for (int norm = 0; norm <= 2; ++norm) {
      SCOPED_TRACE(testing::Message() << "pair " << comb << "," << norm);
      kb().prop_comb = static_cast<std::uint8_t>(comb);
      kb().prop_norm = static_cast<std::uint8_t>(norm);
      const bool method = (comb == 1 && norm <= 1) || (comb == 2 && norm == 2);
      EXPECT_EQ(MethodChosen(kb()), method);
      const model::Snapshot before = model::TakeSnapshot(kb());
      RecordingDisplay display;
      EXPECT_FALSE(EvalAll(kb(), display));
      EXPECT_EQ(display.codes[0], method ? app::kCycleError : app::kNoMethodError);
      EXPECT_EQ(model::SnapshotDiff(before, model::TakeSnapshot(kb())), "");
    }
  }
}

TEST_F(EvalCaseTest, BrokenTypesAreInternalErrors) {
  Build(1, 0);
  GiveFnc(A, 1, {});
  kb().A(A).fnc_type = 2;
  EXPECT_EQ(model::InternalTag([&] { EvalAll(kb()); }), "Eval: Unknown type");
  kb().A(A).fnc_type = 1;
  // A table shorter than the arguments' values span is never read past its end.
  {
    auto f = kb().LockFnc(kb().A(A).fnc[1]);
    f->SetRuleCount(3);
  }
  FlagAttEverywhere(A);
  EXPECT_EQ(model::InternalTag([&] { EvalAll(kb()); }), "EvalRules: Rules");
}

}  // namespace
}  // namespace kav::eval
