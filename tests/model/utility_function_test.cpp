// Rule tables kept in step with their arguments and domains: index arithmetic, the rebuilt
// tables of argument and value changes, the in-place edits of the own domain, copies, the size
// checks and the derived figures after every change.
#include "model/utility_function.h"

#include <functional>

#include "model/att_context.h"
#include "model/attribute_tree.h"
#include "model/domain.h"
#include "model/groups.h"
#include "model/options.h"
#include "model/update_function.h"
#include "model/value_vectors.h"
#include "store/real48.h"
#include "tests/model/model_fixture.h"

namespace kav::model {
namespace {

using store::RuleRec;

// Checks that a function's rule table keeps its meaning when arguments, domains or orders around
// it change. A test builds a small tree with Agg, enters a few rules, applies one model operation
// and compares the resulting table with records built by R. The first argument varies fastest in a
// rule index, and one with fewer than two values takes no part in it. Rules not entered are
// derived from the entered ones, so their expected bounds follow from neighbours. Agg overwrites
// args_, so an argument id needed after a second call must be saved first.
RuleRec R(int e, int lo, int hi) {
  return RuleRec{static_cast<std::uint8_t>(e), static_cast<std::int16_t>(lo),
                 static_cast<std::int16_t>(hi)};
}

// Builds the trees and reads tables back for the tests. The accessors lock a function only for the
// duration of the call, so no lock is left when the next operation replaces the table.
class FncTest : public ModelTest {
 protected:
  // A tree top with an own domain of n values and arguments of the given value counts (-1 no
  // domain, -2 contiguous); args_ receives them.
  int Agg(int n, const std::vector<int>& counts, int order = kOrderIncreasing) {
    const int a = Ins(kRoot);
    if (n != 0) GiveDom(a, n, order);
    args_.clear();
    for (int c : counts) {
      const int x = Ins(a);
      if (c != -1) GiveDom(x, c, order);
      args_.push_back(x);
    }
    return a;
  }
  std::vector<RuleRec> Rules(int a, int g = 1) {
    std::vector<RuleRec> out;
    for (int k = 0; k < RuleCount(a, g); ++k) out.push_back(Rule(a, g, k));
    return out;
  }
  int Entered(int a, int g = 1) {
    auto f = kb().LockFnc(kb().A(a).fnc[g]);
    return f->Entered();
  }
  double Det(int a, int g = 1) {
    auto f = kb().LockFnc(kb().A(a).fnc[g]);
    return f->Determined();
  }
  // Zero-based, while argument positions in the model start at 1: args_[0] is argument 1. Holds
  // the ids from the latest Agg call only.
  std::vector<int> args_;
};

TEST_F(FncTest, RuleIndexSkipsArgumentsBelowTwoValues) {
  const int a = Agg(3, {3, 1, 4});
  EXPECT_EQ(FncSize(kb(), a), 12);
  AttCtx ctx;
  AccCtx(kb(), a, 1, ctx);
  ArgVals v;
  // Only the arguments of 3 and 4 values count, so 5 = 2 + 3 * 1 decodes to the third value of the
  // first and the second value of the last. The one-value argument is reported as 0.
  RuleArgs(ctx, 5, v);
  EXPECT_EQ(v[1], 3);
  EXPECT_EQ(v[2], 0);
  EXPECT_EQ(v[3], 2);
  for (int k = 0; k < 12; ++k) {
    RuleArgs(ctx, k, v);
    EXPECT_EQ(RuleIdx(ctx, v), k);
    EXPECT_EQ(v[2], 0);
  }
  RelCtx(kb(), ctx);
}

TEST_F(FncTest, CreationCodes) {
  struct Case {
    int own;
    std::vector<int> args;
    ErrCode rc;
    int size;
  };
  // The own domain is judged first: 16 without a discrete one, 17 with a single value. Then come
  // the arguments: 19 when none has two values, 20 when the table is too large, 24 when only some
  // take part. The 800 rules of 10 * 10 * 8 are reported as 785, one above the largest table
  // accepted in these tests, 784.
  for (const Case& c :
       {Case{0, {3, 3}, 16, 0}, Case{-2, {3, 3}, 16, 0}, Case{1, {3, 3}, 17, 0},
        Case{3, {1, 0}, 19, 1}, Case{3, {10, 10, 8}, 20, 785}, Case{3, {10, 10, 7}, 0, 700},
        Case{3, {3, -1}, 24, 3}, Case{3, {3, 1}, 24, 3}, Case{3, {3, -2}, 24, 3}}) {
    NewBase(kb());
    const int a = Agg(c.own, c.args);
    int size = -1;
    EXPECT_EQ(CreDisFnc(kb(), a, 1, 0, size), c.rc) << c.own << " " << c.args.size();
    EXPECT_EQ(size, c.size);
  }
}

TEST_F(FncTest, DeletingAnArgumentMergesItsLines) {
  // Arguments of 2 and 3 values; rule index = (x - 1) + 2 (y - 1).
  const int a = Agg(5, {2, 3});
  // Rules 0 and 2 are (1,1) and (1,2). Once the second argument is gone both fall on x = 1, and
  // the merged rule must span them: 2..2 and 4..5 give 2..5.
  GiveFnc(a, 1, {{0, 2, 2}, {2, 4, 5}});
  ASSERT_EQ(CanDelTree(kb(), args_[1]), 0);
  DelTree(kb(), args_[1]);
  // The merged line x = 2 had no entered rule; lying above x = 1, it takes that rule's low.
  EXPECT_EQ(Rules(a), (std::vector<RuleRec>{R(1, 2, 5), R(0, 2, 5)}));
  EXPECT_EQ(Entered(a), 1);
  // Both remaining rules are 2..5, a width of 3 out of a possible 4, so each contributes 1 - 3/4
  // and the mean is 0.25.
  EXPECT_DOUBLE_EQ(Det(a), store::RoundReal48(1 - 3.0 / 4));
  ExpectSound();
}

TEST_F(FncTest, DeletingTheOnlyArgumentOrAOneValueArgument) {
  // A second group lets the attribute carry two functions, so the last deletion has to clear both.
  AddGrp(kb(), TextRec{});
  const int a = Agg(3, {3});
  GiveFnc(a, 1);
  GiveFnc(a, 2);
  const int b = Agg(3, {3, 1});
  GiveFnc(b, 1, {{1, 2, 3}});
  const Snapshot before = TakeSnapshot(kb());
  DelTree(kb(), args_[1]);  // b's one-value argument
  // A one-value argument adds nothing to the rule index, so removing it must leave the stored
  // function byte for byte as it was.
  EXPECT_EQ(TakeSnapshot(kb()).objects.at(kb().A(b).fnc[1]), before.objects.at(kb().A(b).fnc[1]));
  // args_ now describes b, so a's only argument is reached through its links.
  DelTree(kb(), kb().A(a).links[1]);
  EXPECT_EQ(kb().A(a).fnc[1], 0);
  EXPECT_EQ(kb().A(a).fnc[2], 0);
  EXPECT_EQ(kb().A(a).fnc_type, 0);
  ExpectSound();
}

TEST_F(FncTest, AddingAnArgumentRepeatsEveryEnteredRule) {
  const int a = Agg(4, {2, 2});
  GiveFnc(a, 1, {{0, 1, 2}, {3, 3, 4}});
  const int b = Ins(kRoot);
  GiveDom(b, 3);
  ASSERT_EQ(CanCopAt(kb(), b, a, 2), 0);
  CopTree(kb(), b, a, 2);
  // The new argument sits between the old two: index = (x - 1) + 2 (n - 1) + 6 (y - 1).
  const std::vector<RuleRec> rules = Rules(a);
  ASSERT_EQ(rules.size(), 12u);
  for (int k = 0; k < 12; ++k) {
    // Zero-based values of the two old arguments; the new middle one is ignored because its three
    // values repeat the same rule. For k = 7, x = 1 and y = 1, which is old rule 3 with 3..4.
    const int x = k % 2, y = k / 6;
    const RuleRec want = x == 0 && y == 0 ? R(1, 1, 2) : x == 1 && y == 1 ? R(1, 3, 4) : R(0, 1, 4);
    EXPECT_EQ(rules[k], want) << k;
  }
  EXPECT_EQ(Entered(a), 6);
  ExpectSound();
}

TEST_F(FncTest, MovingAnArgumentKeepsEveryRuleWithItsValues) {
  const int a = Agg(6, {2, 3});
  std::vector<std::array<int, 3>> all;
  // Giving each rule its own single value makes it recognisable after the move, whatever index it
  // lands on. Old rule 1, (2,1), holds 2 and must turn up at index 3.
  for (int k = 0; k < 6; ++k) all.push_back({k, k + 1, k + 1});
  GiveFnc(a, 1, all);
  ASSERT_EQ(CanMovTree(kb(), args_[1], a, 1), 0);
  MovTree(kb(), args_[1], a, 1);
  // Old index (x - 1) + 2 (y - 1) becomes (y - 1) + 3 (x - 1).
  for (int x = 1; x <= 2; ++x) {
    for (int y = 1; y <= 3; ++y) {
      const int old_k = (x - 1) + 2 * (y - 1);
      EXPECT_EQ(Rule(a, 1, (y - 1) + 3 * (x - 1)), R(1, old_k + 1, old_k + 1));
    }
  }
  EXPECT_EQ(Entered(a), 6);
  ExpectSound();
}

TEST_F(FncTest, InsertingAnArgumentValueKeepsTheEnteredRules) {
  const int a = Agg(6, {3, 2});
  std::vector<std::array<int, 3>> all;
  for (int k = 0; k < 6; ++k) all.push_back({k, k + 1, k + 1});
  GiveFnc(a, 1, all);
  // InsDomVal only answers whether the insertion is allowed; AddDomVal carries it out and rebuilds
  // the table of the parent.
  ASSERT_EQ(InsDomVal(kb(), args_[0], 2), 0);
  AddDomVal(kb(), args_[0], 2, TextRec::Make("new"), true);
  // x 1, 3, 4 carry the old x 1, 2, 3; the new x = 2 is not entered and lies between x 1 and
  // 3 of its line (values 3y - 2 and 3y - 1); the line y = 2 above it does not bound it.
  const int old_x[] = {1, 0, 2, 3};
  for (int y = 1; y <= 2; ++y) {
    for (int x = 1; x <= 4; ++x) {
      // Zero marks the inserted value, which has no old rule; old_k is then meaningless and is not
      // used.
      const int ox = old_x[x - 1];
      const int old_k = (ox - 1) + 3 * (y - 1);
      EXPECT_EQ(Rule(a, 1, (x - 1) + 4 * (y - 1)),
                ox ? R(1, old_k + 1, old_k + 1) : R(0, 3 * y - 2, 3 * y - 1));
    }
  }
  EXPECT_EQ(Entered(a), 6);
  ExpectSound();
}

TEST_F(FncTest, ArgumentValueDeletedAndMoved) {
  const int a = Agg(6, {3, 2});
  std::vector<std::array<int, 3>> all;
  for (int k = 0; k < 6; ++k) all.push_back({k, k + 1, k + 1});
  GiveFnc(a, 1, all);
  // Moving value 3 of x to 1: x 1, 2, 3 become 2, 3, 1.
  ASSERT_EQ(MovDomVal(kb(), args_[0], 3, 1), 0);
  RotDomVal(kb(), args_[0], 3, 1);
  const int moved_to[] = {2, 3, 1};
  for (int k = 0; k < 6; ++k) {
    // Old rule 2 is x = 3 on the first line; its x becomes 1, so its value 3 is expected at index
    // 0.
    const int x = k % 3 + 1, y = k / 3;
    EXPECT_EQ(Rule(a, 1, (moved_to[x - 1] - 1) + 3 * y), R(1, k + 1, k + 1));
  }
  // Deleting x's value 1 (the old value 3) leaves the old values 1 and 2.
  ASSERT_EQ(DelDomVal(kb(), args_[0], 1), 0);
  CutDomVal(kb(), args_[0], 1);
  EXPECT_EQ(Rules(a), (std::vector<RuleRec>{R(1, 1, 1), R(1, 2, 2), R(1, 4, 4), R(1, 5, 5)}));
  EXPECT_EQ(Entered(a), 4);
  ExpectSound();
}

TEST_F(FncTest, OwnValueDeleted) {
  struct Case {
    int v;
    RuleRec before, after;
  };
  // A bound above the deleted value drops by one; a bound on it keeps its index, capped at the new
  // count. Deleting 3 turns 4..5 into 3..4 but leaves 2..3, whose upper end now names the old
  // value 4. Deleting 5 caps 4..5 to 4..4. An interval consisting of just the deleted value has
  // nothing left, so the rule is no longer entered.
  for (const Case& c : {Case{3, R(1, 3, 3), R(0, 1, 4)}, Case{3, R(1, 4, 5), R(1, 3, 4)},
                        Case{3, R(1, 2, 3), R(1, 2, 3)}, Case{5, R(1, 4, 5), R(1, 4, 4)},
                        Case{1, R(1, 1, 2), R(1, 1, 1)}, Case{2, R(0, 1, 5), R(0, 1, 4)}}) {
    SCOPED_TRACE(c.v);
    NewBase(kb());
    const int a = Agg(5, {2});
    GiveFnc(a, 1, {{0, c.before.low, c.before.high}});
    // GiveFnc enters what it is given, so a rule that is not entered has to be written into the
    // record directly, with the entered count reset to agree. The inner scope drops the lock
    // before the domain changes.
    if (!c.before.entered) {
      auto f = kb().LockFnc(kb().A(a).fnc[1]);
      f->SetRule(0, c.before);
      f->SetEntered(0);
    }
    ASSERT_EQ(DelDomVal(kb(), a, c.v), 0);
    CutDomVal(kb(), a, c.v);
    EXPECT_EQ(Rule(a, 1, 0), c.after);
    // Rule 1 lies above rule 0: an entered rule 0 gives it its low.
    EXPECT_EQ(Rule(a, 1, 1), R(0, c.after.entered ? c.after.low : 1, 4));
    ExpectSound();
  }
}

TEST_F(FncTest, OwnDomainDownToOneValueDeletesTheFunctions) {
  const int a = Agg(2, {3});
  GiveFnc(a, 1, {{0, 1, 1}});
  // A function needs at least two own values, so cutting the second-last one removes it instead of
  // leaving a table with a single outcome.
  CutDomVal(kb(), a, 1);
  EXPECT_EQ(kb().A(a).fnc[1], 0);
  ExpectSound();
}

TEST_F(FncTest, OwnValueInsertedAndMoved) {
  const int a = Agg(4, {2});
  GiveFnc(a, 1, {{0, 2, 3}});
  // Bounds at or above the insertion point move up by one, so 2..3 becomes 3..4 and still names
  // the same two values.
  ASSERT_EQ(InsDomVal(kb(), a, 2), 0);
  AddDomVal(kb(), a, 2, TextRec::Make("new"), true);
  // The rule not entered lies above the entered one and keeps its low.
  EXPECT_EQ(Rules(a), (std::vector<RuleRec>{R(1, 3, 4), R(0, 3, 5)}));
  // Appending leaves the entered rule and widens the open one.
  AddDomVal(kb(), a, 6, TextRec::Make("end"), true);
  EXPECT_EQ(Rules(a), (std::vector<RuleRec>{R(1, 3, 4), R(0, 3, 6)}));
  // Value 4 to position 1: 3..4 would become 4..1 and is no longer entered.
  RotDomVal(kb(), a, 4, 1);
  EXPECT_EQ(Rules(a), (std::vector<RuleRec>{R(0, 1, 6), R(0, 1, 6)}));
  EXPECT_EQ(Entered(a), 0);
  ExpectSound();
}

TEST_F(FncTest, OwnValueMoveKeepsAForwardInterval) {
  const int a = Agg(4, {2});
  GiveFnc(a, 1, {{0, 1, 2}});
  // Moving value 4 to the front shifts 1 and 2 to 2 and 3. The ends stay in order, so the rule
  // remains entered as 2..3.
  RotDomVal(kb(), a, 4, 1);
  EXPECT_EQ(Rule(a, 1, 0), R(1, 2, 3));
}

TEST_F(FncTest, CopyNeedsEqualEnvironments) {
  const int a = Agg(3, {2, 3});
  GiveFnc(a, 1);
  const int b = Agg(3, {2, 3});
  // Saved now because the next Agg call replaces args_.
  const int b_arg = args_[1];
  const int c = Agg(3, {2, 3});
  {
    auto d = kb().LockDom(kb().A(args_[1]).dom);
    d->SetOrder(kOrderDecreasing);
  }
  kb().tally.ClrChg();
  // Only the order of c's second argument differs, and that alone makes the environments unequal.
  EXPECT_EQ(CanCopFnc(kb(), a, c, 1), 15);
  EXPECT_EQ(CanCopFnc(kb(), a, b, 1), 0);
  // b has no function yet, so a copy would delete nothing and nothing is noted. After GiveFnc the
  // same question notes one deletion.
  EXPECT_EQ(kb().tally.notes, 0);
  EXPECT_EQ(CanCopFnc(kb(), a, b_arg, 1), 8);
  GiveFnc(b, 1);
  kb().tally.ClrChg();
  EXPECT_EQ(CanCopAllFnc(kb(), a, b), 0);
  EXPECT_EQ(kb().tally.count[store::kChgFnc][store::kChgDelete], 1);
  CopFnc(kb(), a, 1, b, 1);
  EXPECT_EQ(TakeSnapshot(kb()).objects.at(kb().A(b).fnc[1]),
            TakeSnapshot(kb()).objects.at(kb().A(a).fnc[1]));
  // A copy that first deleted its target would destroy its own source here.
  CopFnc(kb(), a, 1, a, 1);  // onto itself: kept
  EXPECT_NE(kb().A(a).fnc[1], 0);
  ExpectSound();
}

TEST_F(FncTest, TablesStayWithinMaxRulesWhenAnArgumentGainsValues) {
  struct Case {
    std::vector<int> counts;  // the last argument gets the new value
    ErrCode rc;
  };
  // A one-value argument starts to count with its second value: the table doubles.
  for (const Case& c : {Case{{10, 10, 4, 1}, 20}, Case{{7, 7, 8, 1}, 0}, Case{{7, 4, 7, 4}, 20},
                        Case{{7, 7, 4, 3}, 0}, Case{{10, 10, 7, 0}, 0}}) {
    NewBase(kb());
    const int a = Agg(3, c.counts);
    GiveFnc(a, 1);
    const int x = args_.back();
    EXPECT_EQ(InsDomVal(kb(), x, 1), c.rc) << c.counts[0] << c.counts[2] << c.counts[3];
    if (c.rc != 0) continue;
    AddDomVal(kb(), x, 1, TextRec{}, true);
    ExpectSound();
  }
}

TEST_F(FncTest, TwoChainedArgumentsOfOneParentGrowItsTableTogether) {
  const int a = Agg(3, {2, 2, 10, 10});
  const int src = args_[0], c = args_[1];
  ASSERT_EQ(CanChain(kb(), c, src), 0);
  // The chain makes c follow src's domain, so one insertion grows two arguments of the same table.
  // The size check has to take both into account before anything changes.
  SetChain(kb(), c, src);
  GiveFnc(a, 1);
  ASSERT_EQ(RuleCount(a, 1), 400);
  // Each argument alone would give 600 rules; both give 900.
  EXPECT_EQ(InsDomVal(kb(), src, 1), 20);
  ExpectSound();
}

TEST_F(FncTest, ComplexRuleWalks) {
  const int a = Agg(3, {2, 1, 3});
  AttCtx ctx;
  AccCtx(kb(), a, 1, ctx);
  auto walk = [&](ArgVals lo, ArgVals hi, bool rev) {
    RuleRange r;
    RngInit(ctx, lo, hi, r);
    // RngInit already stands on the first rule, so it is recorded before stepping. When the range
    // is exhausted, the step returns false and cur is back at lo.
    std::vector<std::pair<int, int>> seen{{r.cur[1], r.cur[3]}};
    while (rev ? RngNextRev(ctx, r) : RngNext(ctx, r)) seen.emplace_back(r.cur[1], r.cur[3]);
    EXPECT_EQ(r.cur, lo);
    return seen;
  };
  using V = std::vector<std::pair<int, int>>;
  const ArgVals lo{0, 1, 0, 2}, hi{0, 2, 0, 3};
  EXPECT_EQ(walk(lo, hi, false), (V{{1, 2}, {2, 2}, {1, 3}, {2, 3}}));
  // The reverse walk does not run backwards: it makes the last argument vary fastest instead of
  // the first.
  EXPECT_EQ(walk(lo, hi, true), (V{{1, 2}, {1, 3}, {2, 2}, {2, 3}}));
  EXPECT_EQ(walk(ArgVals{0, 2, 0, 1}, ArgVals{0, 2, 0, 1}, false), (V{{2, 1}}));
  RelCtx(kb(), ctx);
}

TEST_F(FncTest, SetPtRIAndUpdFnc) {
  const int a = Agg(3, {2});
  GiveFnc(a, 1);
  kb().modified = false;
  AttCtx ctx;
  AccCtx(kb(), a, 1, ctx);
  // Writing what the rule already holds only moves last_rule. Marking a change would cause a
  // needless recomputation and flag the base as modified.
  SetPtRI(kb(), ctx, 1, 1, 3, 0);  // as stored
  EXPECT_EQ(ctx.changed, 0);
  EXPECT_EQ(ctx.last_rule, 1);
  EXPECT_FALSE(kb().modified);
  SetPtRI(kb(), ctx, 0, 2, 2, 1);
  EXPECT_EQ(ctx.changed, 1);
  EXPECT_EQ(ctx.function.Entered(), 1);
  // Written past SetPtRI, so only a real recomputation in UpdFnc can replace it.
  ctx.function.SetRule(1, R(0, 1, 1));  // a stale bound
  UpdFnc(kb(), ctx);
  EXPECT_EQ(ctx.changed, 0);
  EXPECT_TRUE(kb().modified);
  EXPECT_EQ(ctx.function.Rule(1), R(0, 2, 3));  // above rule 0
  // The entered point counts 1; the interval 2..3 has width 1 of a possible 2 and counts 0.5.
  EXPECT_DOUBLE_EQ(ctx.function.Determined(), store::RoundReal48((1 + 0.5) / 2));
  // A new checking mode can alter derived bounds, so it marks the context as changed just like a
  // rule does.
  SetChkRI(kb(), ctx, 2);
  EXPECT_EQ(ctx.function.ChkMode(), 2);
  EXPECT_EQ(ctx.changed, 1);
  RelCtx(kb(), ctx);
}

TEST_F(FncTest, OrderChangeStoresTheEffectiveChecking) {
  struct Case {
    int global, mode, own_order, arg_order;  // arg_order: the order set on the argument
    int want;
    int high;  // of rule 1, (2, 1): below rule 0, (1, 1) -> 2..2, when both orders count
  };
  // Under global 1 and mode 1, checking takes effect only if the own domain and an argument are
  // ordered; modes 0 and 2 override the global setting. With the argument decreasing, x = 2 is
  // worse than x = 1, so rule 1 is capped by rule 0 at 2. Effective checking without usable orders
  // still leaves the high at 3.
  for (const Case& c :
       {Case{1, 1, kOrderIncreasing, kOrderNone, 0, 3},
        Case{1, 1, kOrderIncreasing, kOrderDecreasing, 2, 2},
        Case{1, 1, kOrderNone, kOrderDecreasing, 0, 3},
        Case{0, 1, kOrderIncreasing, kOrderDecreasing, 0, 3},
        Case{2, 1, kOrderNone, kOrderNone, 2, 3}, Case{1, 2, kOrderNone, kOrderNone, 2, 3},
        Case{2, 0, kOrderIncreasing, kOrderDecreasing, 0, 3}}) {
    NewBase(kb());
    kb().chk_setting = static_cast<std::uint8_t>(c.global);
    const int a = Agg(3, {2, 2});
    GiveFnc(a, 1, {{0, 2, 2}});
    {
      auto f = kb().LockFnc(kb().A(a).fnc[1]);
      f->SetChkMode(c.mode);
      f->SetRule(1, R(0, 2, 3));  // stale: the order change recomputes the table
    }
    // These two orders go straight into the domain records, so the table stays stale until the
    // SetDomOrd call below, the step under test.
    kb().LockDom(kb().A(a).dom)->SetOrder(c.own_order);
    kb().LockDom(kb().A(args_[1]).dom)->SetOrder(c.arg_order);
    // The first argument's order changes from Increasing.
    SetDomOrd(kb(), args_[0], c.arg_order);
    auto f = kb().LockFnc(kb().A(a).fnc[1]);
    EXPECT_EQ(f->ChkMode(), c.want) << c.global << c.mode << c.own_order << c.arg_order;
    EXPECT_EQ(f->Rule(1), R(0, 1, c.high)) << c.global << c.mode << c.own_order << c.arg_order;
  }
  // The last case leaves the setting at 2.
  kb().chk_setting = 1;
}

TEST_F(FncTest, EveryTableChangeFlagsTheGroupInEveryOption) {
  struct Case {
    const char* name;
    std::function<void(int a, int x)> op;
  };
  const std::vector<Case> cases = {
      {"InsArgVal", [&](int, int x) { AddDomVal(kb(), x, 1, TextRec{}, true); }},
      {"DelArgVal", [&](int, int x) { CutDomVal(kb(), x, 1); }},
      {"MovArgVal", [&](int, int x) { RotDomVal(kb(), x, 1, 3); }},
      // The own-domain edits alone: the domain operations flag the attribute's elements
      // anyway when they shift its memberships.
      {"InsFncVal", [&](int a, int) { InsFncVal(kb(), a, 4); }},
      {"DelFncVal", [&](int a, int) { DelFncVal(kb(), a, 3); }},
      {"MovFncVal", [&](int a, int) { MovFncVal(kb(), a, 1, 2); }},
      {"SetFncOrd", [&](int a, int) { SetDomOrd(kb(), a, kOrderNone); }},
      {"MovArg", [&](int a, int x) { MovTree(kb(), x, a, 3); }},
      {"DelArg", [&](int, int x) { DelTree(kb(), x); }},
      {"AddArg", [&](int a, int x) { CopTree(kb(), x, a, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewBase(kb());
    const int a = Agg(3, {3, 3});
    AddGrp(kb(), TextRec{});
    GiveFnc(a, 2, {{0, 1, 1}});
    for (int o = 1; o <= 2; ++o) AddOpt(kb(), o);
    for (int o = 1; o <= 2; ++o) {
      auto v = kb().LockVal(kb().opt[o].vec);
      // Building the tree and options may already have set flags, so they are cleared to make sure
      // that those seen later come from the operation.
      for (int s = 1; s <= kb().vec_capacity; ++s) v->SetFlag(s, 0);
      kb().opt[o].grp_flag = {};
    }
    kb().modified = false;
    c.op(a, args_[0]);
    for (int o = 1; o <= 2; ++o) {
      auto v = kb().LockVal(kb().opt[o].vec);
      // The function belongs to group 2, so it is a's slot in that group that must be flagged, in
      // both options.
      EXPECT_EQ(v->Flag(AttSlot(kb(), a, 2)), 1) << o;
      EXPECT_EQ(kb().opt[o].grp_flag[2], 1);
    }
    EXPECT_TRUE(kb().modified);
    ExpectSound();
  }
}

TEST_F(FncTest, MaxFncSize) {
  Agg(3, {2, 3});
  Agg(3, {3, 4});
  // Neither attribute has a function; the size follows from the domains alone, 3 * 4 against 2 *
  // 3.
  EXPECT_EQ(MaxFncSize(kb()), 12);
}

TEST_F(FncTest, WrongFunctionTypesAndRepresentations) {
  const int a = Agg(3, {3, 3});
  GiveFnc(a, 1);
  const int x = args_[0];
  // Sets a type other than 1 just for the call and puts 1 back afterwards, so each case starts
  // from a valid function. The tag of the internal error shows which check stopped the operation.
  auto with_type = [&](int t, const std::function<void()>& f) {
    kb().A(a).fnc_type = static_cast<std::uint8_t>(t);
    const std::string tag = InternalTag(f);
    kb().A(a).fnc_type = 1;
    return tag;
  };
  struct Case {
    const char* tag;
    std::function<void()> f;
  };
  const std::vector<Case> cases = {
      {"DelArg: Func. type", [&] { DelArg(kb(), a, 1); }},
      {"MovArg: Func. type", [&] { MovArg(kb(), a, 1, 2); }},
      {"AddArg: Func. type", [&] { AddArg(kb(), a, 1); }},
      {"CreArgDom: FType", [&] { CreArgDom(kb(), a, 1); }},
      {"DelArgDom: FType", [&] { DelArgDom(kb(), a, 1); }},
      {"DelArgVal: FType", [&] { DelArgVal(kb(), a, 1, 1); }},
      {"InsArgVal: FType", [&] { InsArgVal(kb(), a, 1, 1); }},
      {"MovArgVal: FType", [&] { MovArgVal(kb(), a, 1, 1, 2); }},
      {"DelFncVal: FType", [&] { DelFncVal(kb(), a, 1); }},
      {"InsFncVal: FType", [&] { InsFncVal(kb(), a, 1); }},
      {"MovFncVal: FType", [&] { MovFncVal(kb(), a, 1, 2); }},
      {"SetFncOrd: FType", [&] { SetFncOrd(kb(), a); }},
      {"CopFnc: Non-discrete", [&] { CopFnc(kb(), a, 1, x, 1); }},
  };
  for (const Case& c : cases) EXPECT_EQ(with_type(2, c.f), c.tag);
  EXPECT_EQ(InternalTag([&] { DisFncSize(kb(), 1, 2); }), "DisFncSize: Repr");
  int size = 0;
  // Group 1 already holds a function, and creating another must not silently replace it.
  EXPECT_EQ(InternalTag([&] { CreDisFnc(kb(), a, 1, 0, size); }), "CreDisFnc: Non-empty");
  EXPECT_EQ(InternalTag([&] { CreDisFnc(kb(), a, 2, 1, size); }), "CreDisFnc: Distr");
  AttCtx ctx;
  AccCtx(kb(), a, 1, ctx);
  ctx.function.SetRepr(1);
  EXPECT_EQ(InternalTag([&] { SetPtRI(kb(), ctx, 0, 1, 1, 1); }), "SetPtRI: Represent.");
  // Representation 0 is restored so that the next error can only come from the function type.
  ctx.function.SetRepr(0);
  kb().A(a).fnc_type = 4;
  EXPECT_EQ(InternalTag([&] { SetChkRI(kb(), ctx, 2); }), "SetChkRI: Non-discr.");
  kb().A(a).fnc_type = 1;
  RelCtx(kb(), ctx);
}

}  // namespace
}  // namespace kav::model
