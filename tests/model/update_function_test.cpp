// Derived bounds, conflicts and determinedness through the model: functions of a knowledge
// base whose rules are entered through SetPtRI and settled by UpdFnc, under the function's and
// the knowledge base's consistency settings, and the editor's services over a context.
#include "model/update_function.h"

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/att_context.h"
#include "model/rule_checks.h"
#include "model/utility_function.h"
#include "store/real48.h"
#include "tests/model/model_fixture.h"

namespace kav::model {
namespace {

using store::RuleRec;

struct Entry {
  int x, y, low, high;
};

class UpdTest : public ModelTest {
 protected:
  // An attribute with an own domain of n values ordered own, arguments of the given (value
  // count, order), and a function for group 1 with nothing entered.
  int Fnc(int n, int own, const std::vector<std::pair<int, int>>& args) {
    const int a = Ins(kRoot);
    GiveDom(a, n, own);
    for (const auto& [count, order] : args) GiveDom(Ins(a), count, order);
    GiveFnc(a, 1);
    return a;
  }
  static int Idx(const AttCtx& ctx, int x, int y) {
    ArgVals v{};
    v[1] = x;
    v[2] = y;
    return RuleIdx(ctx, v);
  }
  // Enters the rules through SetPtRI, then UpdFnc; returns its conflict count.
  int Enter(int a, const std::vector<Entry>& entries) {
    AttCtx ctx;
    AccCtx(kb(), a, 1, ctx);
    for (const Entry& e : entries) SetPtRI(kb(), ctx, Idx(ctx, e.x, e.y), e.low, e.high, 1);
    const int count = UpdFnc(kb(), ctx, conflicts_);
    EXPECT_EQ(ctx.changed, 0);
    RelCtx(kb(), ctx);
    return count;
  }
  std::vector<int> Listed() const {
    return std::vector<int>(conflicts_.rules.begin(), conflicts_.rules.begin() + conflicts_.count);
  }
  // The bounds of every rule of a 2-argument function by (x, y), entered or not.
  std::vector<std::vector<std::pair<int, int>>> Bounds(int a, int nx, int ny) {
    AttCtx ctx;
    AccCtx(kb(), a, 1, ctx);
    std::vector<std::vector<std::pair<int, int>>> out(nx + 1,
                                                      std::vector<std::pair<int, int>>(ny + 1));
    for (int x = 1; x <= nx; ++x) {
      for (int y = 1; y <= ny; ++y) {
        const RuleRec r = ctx.function.Rule(Idx(ctx, x, y));
        out[x][y] = {r.low, r.high};
      }
    }
    RelCtx(kb(), ctx);
    return out;
  }
  double Det(int a) { return kb().LockFnc(kb().A(a).fnc[1])->Determined(); }
  ConflictList conflicts_;
};

TEST_F(UpdTest, WorkedFunctionsThroughTheModel) {
  struct Case {
    const char* name;
    int own;
    std::vector<std::pair<int, int>> args;
    std::vector<Entry> entered;
    std::vector<int> conflicts;
    std::function<std::pair<int, int>(int x, int y)> open;  // bounds of the rules not entered
  };
  const std::vector<Case> cases = {
      {"(1,1) is below and (3,3) above every rule",
       kOrderIncreasing,
       {{3, kOrderIncreasing}, {3, kOrderIncreasing}},
       {{1, 1, 2, 2}, {3, 3, 3, 3}},
       {},
       [](int, int) {
         return std::pair{2, 3};
       }},
      {"the same mirrored: index 2 is the better value",
       kOrderDecreasing,
       {{3, kOrderIncreasing}, {3, kOrderIncreasing}},
       {{1, 1, 3, 3}, {3, 3, 2, 2}},
       {},
       [](int, int) {
         return std::pair{2, 3};
       }},
      // The passes meet (1,2) (index 3), (1,1), (2,2) and (2,1) along the second argument, in
      // both passes; the bounds go back to the full interval.
      {"(1,1) 3..3 contradicts (2,2) 2..2",
       kOrderIncreasing,
       {{3, kOrderIncreasing}, {3, kOrderIncreasing}},
       {{1, 1, 3, 3}, {2, 2, 2, 2}},
       {3, 0, 4, 1, 3, 0, 4, 1},
       [](int, int) {
         return std::pair{1, 4};
       }},
      {"an unordered argument keeps its values apart",
       kOrderIncreasing,
       {{3, kOrderIncreasing}, {2, kOrderNone}},
       {{1, 1, 3, 3}},
       {},
       [](int, int y) {
         return y == 1 ? std::pair{3, 4} : std::pair{1, 4};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewBase(kb());
    const int a = Fnc(4, c.own, c.args);
    EXPECT_EQ(Enter(a, c.entered), static_cast<int>(c.conflicts.size()));
    EXPECT_EQ(Listed(), c.conflicts);
    const int nx = c.args[0].first, ny = c.args[1].first;
    const auto bounds = Bounds(a, nx, ny);
    double sum = 0;
    for (int x = 1; x <= nx; ++x) {
      for (int y = 1; y <= ny; ++y) {
        std::pair<int, int> want = c.open(x, y);
        for (const Entry& e : c.entered) {
          if (e.x == x && e.y == y) want = {e.low, e.high};
        }
        EXPECT_EQ(bounds[x][y], want) << x << "," << y;
        sum += 1 - (want.second - want.first) / 3.0;
      }
    }
    EXPECT_EQ(Det(a), store::RoundReal48(sum / (nx * ny)));
    EXPECT_EQ(CheckDerived(kb(), a, 1), "");
    ExpectSound();
  }
}

TEST_F(UpdTest, DeterminednessOfTheFirstWorkedFunction) {
  const int a = Fnc(4, kOrderIncreasing, {{3, kOrderIncreasing}, {3, kOrderIncreasing}});
  Enter(a, {{1, 1, 2, 2}, {3, 3, 3, 3}});
  // Two points and seven rules 2..3 of four values.
  EXPECT_EQ(Det(a), store::RoundReal48((2 + 7 * (1 - 1.0 / 3)) / 9));
  EXPECT_EQ(Percent(Det(a)), 74);
}

TEST_F(UpdTest, HalfThePointsEnteredIsFiftyPercent) {
  const int a = Fnc(2, kOrderIncreasing, {{2, kOrderIncreasing}});
  AttCtx ctx;
  AccCtx(kb(), a, 1, ctx);
  SetPtRI(kb(), ctx, 0, 1, 1, 1);
  UpdFnc(kb(), ctx);
  EXPECT_EQ(ctx.function.Rule(1), (RuleRec{0, 1, 2}));
  EXPECT_EQ(ctx.function.Determined(), 0.5);
  EXPECT_EQ(Percent(ctx.function.Determined()), 50);
  // An entered interval over the whole domain counts 0 like an unknown rule.
  SetPtRI(kb(), ctx, 1, 1, 2, 1);
  UpdFnc(kb(), ctx);
  EXPECT_EQ(ctx.function.Entered(), 2);
  EXPECT_EQ(ctx.function.Determined(), 0.5);
  RelCtx(kb(), ctx);
}

TEST_F(UpdTest, MoreThanTenContradictionsListTen) {
  const int a = Fnc(4, kOrderIncreasing, {{5, kOrderIncreasing}, {5, kOrderIncreasing}});
  // (1,1) at the top value lies below twelve rules entered at the bottom value.
  std::vector<Entry> entries{{1, 1, 4, 4}};
  for (int y = 1; y <= 3; ++y) {
    for (int x = 2; x <= 5; ++x) entries.push_back({x, y, 1, 1});
  }
  EXPECT_EQ(Enter(a, entries), kMaxConflicts);
  EXPECT_EQ(conflicts_.count, kMaxConflicts);
  const auto bounds = Bounds(a, 5, 5);
  for (int y = 4; y <= 5; ++y) {
    for (int x = 1; x <= 5; ++x) EXPECT_EQ(bounds[x][y], (std::pair{1, 4})) << x << "," << y;
  }
  EXPECT_EQ(CheckDerived(kb(), a, 1), "");
}

TEST_F(UpdTest, SettingsDecideWhetherBoundsAreDerived) {
  const int a = Fnc(4, kOrderIncreasing, {{3, kOrderIncreasing}, {3, kOrderIncreasing}});
  Enter(a, {{1, 1, 2, 2}, {3, 3, 3, 3}});
  ASSERT_EQ(Bounds(a, 3, 3)[2][2], (std::pair{2, 3}));
  AttCtx ctx;
  AccCtx(kb(), a, 1, ctx);
  const int r21 = Idx(ctx, 2, 1), r22 = Idx(ctx, 2, 2);
  // The global setting alone recomputes nothing, and UpdFnc without a change does nothing.
  kb().chk_setting = 0;
  kb().modified = false;
  EXPECT_EQ(UpdFnc(kb(), ctx, conflicts_), 0);
  EXPECT_FALSE(kb().modified);
  EXPECT_EQ(ctx.function.Rule(r22), (RuleRec{0, 2, 3}));
  // The next change under global No with the function at Default: every rule not entered
  // goes back to the full interval.
  SetPtRI(kb(), ctx, r21, 2, 3, 1);
  UpdFnc(kb(), ctx);
  EXPECT_TRUE(kb().modified);
  EXPECT_EQ(ctx.function.Rule(r22), (RuleRec{0, 1, 4}));
  EXPECT_EQ(ctx.function.Rule(r21), (RuleRec{1, 2, 3}));
  // The function at Yes keeps deriving under global No.
  SetChkRI(kb(), ctx, 2);
  UpdFnc(kb(), ctx);
  EXPECT_EQ(ctx.function.Rule(r22), (RuleRec{0, 2, 3}));
  EXPECT_EQ(ctx.function.Rule(Idx(ctx, 3, 1)), (RuleRec{0, 2, 3}));
  RelCtx(kb(), ctx);
  EXPECT_EQ(CheckDerived(kb(), a, 1), "");
  kb().chk_setting = 1;
}

TEST_F(UpdTest, EffectiveCheckingNeedsAnOrderedArgumentUnderDefault) {
  struct Case {
    int global, mode, arg_order, want;
  };
  for (const Case& c : {Case{1, 1, kOrderNone, 0}, Case{1, 1, kOrderDecreasing, 2},
                        Case{2, 1, kOrderNone, 2}, Case{0, 1, kOrderIncreasing, 0},
                        Case{0, 2, kOrderNone, 2}, Case{2, 0, kOrderIncreasing, 0}}) {
    NewBase(kb());
    kb().chk_setting = static_cast<std::uint8_t>(c.global);
    const int a = Fnc(3, kOrderIncreasing, {{2, c.arg_order}, {3, c.arg_order}});
    AttCtx ctx;
    AccCtx(kb(), a, 1, ctx);
    SetChkRI(kb(), ctx, c.mode);
    EXPECT_EQ(ChkState(kb(), ctx), c.want) << c.global << " " << c.mode << " " << c.arg_order;
    RelCtx(kb(), ctx);
  }
  kb().chk_setting = 1;
}

TEST_F(UpdTest, EditorServicesOverAContext) {
  for (const int own : {kOrderIncreasing, kOrderDecreasing}) {
    SCOPED_TRACE(own);
    NewBase(kb());
    const int a = Fnc(4, own, {{3, kOrderIncreasing}, {3, kOrderIncreasing}});
    // Both give the rules not entered 2..3; (1,1) holds the worse end, (3,3) the better.
    if (own == kOrderIncreasing) {
      Enter(a, {{1, 1, 2, 2}, {3, 3, 3, 3}});
    } else {
      Enter(a, {{1, 1, 3, 3}, {3, 3, 2, 2}});
    }
    AttCtx ctx;
    AccCtx(kb(), a, 1, ctx);
    ArgVals mid{};
    RuleArgs(ctx, 4, mid);
    ASSERT_EQ(mid[1], 2);
    ASSERT_EQ(mid[2], 2);
    const int worse = own == kOrderIncreasing ? 1 : 4;
    const int better = own == kOrderIncreasing ? 4 : 1;
    auto check = [&](int low, int high) {
      ChkNewRule(kb(), ctx, mid, std::min(low, high), std::max(low, high), conflicts_);
      return Listed();
    };
    EXPECT_EQ(check(2, 3), std::vector<int>{});
    EXPECT_EQ(check(worse, worse), std::vector<int>{0});    // worse than (1,1) below it
    EXPECT_EQ(check(better, better), std::vector<int>{8});  // better than (3,3) above it
    std::vector<std::uint8_t> flags;
    EXPECT_EQ(LowSources(kb(), ctx, 4, flags), 1);
    EXPECT_EQ(flags, (std::vector<std::uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(HighSources(kb(), ctx, 4, flags), 1);
    EXPECT_EQ(flags, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_DOUBLE_EQ(RuleDist(ctx, 1), 1.0);
    EXPECT_DOUBLE_EQ(RuleDist(ctx, 4), std::sqrt(2.0));
    // Every rule not entered is 2..3; (3,1) and (1,3), rules 2 and 6, are farthest from the
    // entered ones (2.0): the first of them, then from it the next.
    int current = 0;
    EXPECT_EQ(AskRule(ctx, current), 2);
    EXPECT_EQ(current, 2);
    EXPECT_EQ(AskRule(ctx, current), 6);
    RelCtx(kb(), ctx);
  }
}

TEST_F(UpdTest, AskRuleThroughAContext) {
  const int a = Fnc(3, kOrderIncreasing, {{3, kOrderIncreasing}, {3, kOrderIncreasing}});
  AttCtx ctx;
  AccCtx(kb(), a, 1, ctx);
  // Nothing entered: every rule is 1..3 and 100.0 away, so the first after the current one.
  int current = 0;
  EXPECT_EQ(AskRule(ctx, current), 1);
  EXPECT_EQ(current, 1);
  current = 8;
  EXPECT_EQ(AskRule(ctx, current), 8);
  EXPECT_DOUBLE_EQ(RuleDist(ctx, 3), 100.0);
  for (int k = 0; k < 9; ++k) SetPtRI(kb(), ctx, k, 2, 2, 1);
  UpdFnc(kb(), ctx);
  current = 5;
  EXPECT_EQ(AskRule(ctx, current), 0);
  EXPECT_EQ(current, 5);
  RelCtx(kb(), ctx);
}

}  // namespace
}  // namespace kav::model
