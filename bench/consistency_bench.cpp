// Speed of the consistency work that runs on every edit of a rule: deriving the bounds and
// checking a new rule, on the largest table the limits allow (7 x 7 x 4 x 4 = 784 rules, four
// ordered arguments) with a quarter of the rules entered and consistent; on the table alone
// and through a knowledge base's function (UpdFnc: the copy from the object, the derivation
// and the bounds written back).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>

#include "model/att_context.h"
#include "model/attribute_tree.h"
#include "model/consistency.h"
#include "model/domain.h"
#include "model/rule_checks.h"
#include "model/update_function.h"
#include "model/utility_function.h"
#include "platform/memory.h"
#include "tests/model/kb_sandbox.h"

namespace kav::model {
namespace {

constexpr int kIncreasing = 1;  // DomOrder
constexpr int kDecreasing = 2;
constexpr int kChkDefault = 1;
constexpr int kCounts[4] = {7, 7, 4, 4};
constexpr int kOrders[4] = {kIncreasing, kDecreasing, kIncreasing, kIncreasing};

// Entered rules follow a monotone function of the arguments' goodness; some are intervals
// around it, which contradict nothing either.
RuleTable MakeLargest(int own_order) {
  RuleTable t;
  t.n = 10;
  t.own_order = own_order;
  t.chk_mode = kChkDefault;
  for (int i = 0; i < 4; ++i) {
    t.arg_count[i + 1] = kCounts[i];
    t.arg_order[i + 1] = kOrders[i];
  }
  t.rules.assign(784, TblRule{false, 1, 10});
  std::mt19937 rng(7);
  ArgVec v{};
  for (int r = 0; r < 784; ++r) {
    if (rng() % 4 != 0) continue;
    RuleArgs(t, r, v);
    int good = 0;
    for (int i = 0; i < 4; ++i) {
      good += kOrders[i] == kIncreasing ? v[i + 1] - 1 : kCounts[i] - v[i + 1];
    }
    const int g = 1 + good * 9 / 18;
    int lo = g, hi = g;
    if (rng() % 3 == 0) {
      lo = std::max(1, g - 1);
      hi = std::min(10, g + 1);
    }
    if (own_order == kDecreasing) {
      const int l = lo;
      lo = 11 - hi;
      hi = 11 - l;
    }
    t.rules[r] = TblRule{true, static_cast<std::int16_t>(lo), static_cast<std::int16_t>(hi)};
  }
  return t;
}

void BM_DerBnd(benchmark::State& state) {
  RuleTable t = MakeLargest(static_cast<int>(state.range(0)));
  ConflictList out;
  for (auto _ : state) {
    DerBnd(t, kChkDefault, out);
    benchmark::DoNotOptimize(t.rules.data());
  }
  if (out.count != 0) state.SkipWithError("table is not consistent");
}
BENCHMARK(BM_DerBnd)->Arg(kIncreasing)->Arg(kDecreasing);

void BM_UpdTable(benchmark::State& state) {
  RuleTable t = MakeLargest(kIncreasing);
  ConflictList out;
  for (auto _ : state) {
    UpdTable(t, true, kChkDefault, out);
    benchmark::DoNotOptimize(t.determined);
  }
}
BENCHMARK(BM_UpdTable);

// A rule in the middle of the table, checked with the interval its bounds allow: every
// entered rule is compared and none conflicts.
void BM_ChkNewRule(benchmark::State& state) {
  RuleTable t = MakeLargest(kIncreasing);
  ConflictList out;
  DerBnd(t, kChkDefault, out);
  int r = 392;
  while (t.rules[r].entered) ++r;
  ArgVec x{};
  RuleArgs(t, r, x);
  for (auto _ : state) {
    ChkNewRule(t, x, t.rules[r].low, t.rules[r].high, kChkDefault, out);
    benchmark::DoNotOptimize(out.count);
  }
  if (out.count != 0) state.SkipWithError("unexpected conflict");
}
BENCHMARK(BM_ChkNewRule);

// For comparison: the same table with one contradicting rule, where the line passes run to
// find the order of the conflict list, and the passes alone on the consistent table.
void BM_DerBndContradiction(benchmark::State& state) {
  RuleTable t = MakeLargest(kIncreasing);
  t.rules[0] = TblRule{true, 10, 10};
  ConflictList out;
  for (auto _ : state) {
    DerBnd(t, kChkDefault, out);
    benchmark::DoNotOptimize(out.count);
  }
  if (out.count == 0) state.SkipWithError("no conflict found");
}
BENCHMARK(BM_DerBndContradiction);

void BM_PassBndOnly(benchmark::State& state) {
  const RuleTable base = MakeLargest(kIncreasing);
  RuleTable t = base;
  ConflictList out;
  for (auto _ : state) {
    t.rules = base.rules;
    out.count = 0;
    PassBnd(t, out);
    benchmark::DoNotOptimize(t.rules.data());
  }
}
BENCHMARK(BM_PassBndOnly);

void BM_AskRule(benchmark::State& state) {
  RuleTable t = MakeLargest(kIncreasing);
  ConflictList out;
  DerBnd(t, kChkDefault, out);
  for (auto _ : state) {
    int current = 0;
    benchmark::DoNotOptimize(AskRule(t, current));
  }
}
BENCHMARK(BM_AskRule);

// A knowledge base with one aggregate over four arguments shaped like MakeLargest's table,
// whose function holds that table's entered rules, entered through SetPtRI and settled by one
// UpdFnc. The context stays open for the measurements.
class LargestFunction {
 public:
  LargestFunction() : box_("kav_consistency_bench_", platform::kDefaultArenaSize, false) {
    const int a = InsAtt(kb(), kRoot, 1);
    Dom(a, 10, kIncreasing);
    for (int i = 0; i < 4; ++i) Dom(InsAtt(kb(), a, i + 1), kCounts[i], kOrders[i]);
    int size = 0;
    CreDisFnc(kb(), a, 1, 0, size);
    CreFnc(kb(), a, 1, 0, size);
    AccCtx(kb(), a, 1, ctx_);
    const RuleTable t = MakeLargest(kIncreasing);
    for (int r = 0; r < static_cast<int>(t.rules.size()); ++r) {
      if (t.rules[r].entered) SetPtRI(kb(), ctx_, r, t.rules[r].low, t.rules[r].high, 1);
    }
    conflicts_ = UpdFnc(kb(), ctx_);
  }
  ~LargestFunction() { RelCtx(kb(), ctx_); }
  KnowledgeBase& kb() { return box_.kb(); }
  AttCtx& ctx() { return ctx_; }
  int conflicts() const { return conflicts_; }

 private:
  void Dom(int a, int n, int order) {
    MakeDom(kb(), a, kDomDiscrete);
    auto d = kb().LockDom(kb().A(a).dom);
    d->SetCount(n);
    d->SetOrder(order);
    for (int v = 1; v <= n; ++v) {
      std::string name(1, 'v');
      name += std::to_string(v);
      d->SetValue(v, TextRec::Make(name));
    }
    d.Mod();
  }

  KbSandbox box_;
  AttCtx ctx_;
  int conflicts_ = 0;
};

// What every edit of a rule costs through the model: one rule set and UpdFnc.
void BM_UpdFncModel(benchmark::State& state) {
  LargestFunction m;
  if (m.conflicts() != 0) state.SkipWithError("table is not consistent");
  AttCtx& ctx = m.ctx();
  int r = 392;
  while (ctx.function.Rule(r).entered) ++r;
  // Entered with the interval its bounds allow, it contradicts nothing.
  const store::RuleRec open = ctx.function.Rule(r);
  const int n = ctx.value_count;
  ConflictList out;
  bool enter = true;
  for (auto _ : state) {
    // The editor's step: a rule entered or taken back, the function settled each time.
    if (enter) {
      SetPtRI(m.kb(), ctx, r, open.low, open.high, 1);
    } else {
      SetPtRI(m.kb(), ctx, r, 1, n, 0);
    }
    enter = !enter;
    benchmark::DoNotOptimize(UpdFnc(m.kb(), ctx, out));
  }
  if (out.count != 0) state.SkipWithError("unexpected conflict");
}
BENCHMARK(BM_UpdFncModel);

// UpdFnc alone on an unchanged table marked changed: copy, derivation, nothing to write back.
void BM_UpdFncModelUnchanged(benchmark::State& state) {
  LargestFunction m;
  AttCtx& ctx = m.ctx();
  ConflictList out;
  for (auto _ : state) {
    ctx.changed = 1;
    benchmark::DoNotOptimize(UpdFnc(m.kb(), ctx, out));
  }
  if (out.count != 0) state.SkipWithError("unexpected conflict");
}
BENCHMARK(BM_UpdFncModelUnchanged);

// The editor's new-rule check through the context (the copy of the table included).
void BM_ChkNewRuleModel(benchmark::State& state) {
  LargestFunction m;
  AttCtx& ctx = m.ctx();
  int r = 392;
  while (ctx.function.Rule(r).entered) ++r;
  ArgVals x{};
  RuleArgs(ctx, r, x);
  const store::RuleRec rule = ctx.function.Rule(r);
  ConflictList out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ChkNewRule(m.kb(), ctx, x, rule.low, rule.high, out));
  }
  if (out.count != 0) state.SkipWithError("unexpected conflict");
}
BENCHMARK(BM_ChkNewRuleModel);

}  // namespace
}  // namespace kav::model
