// Speed of the consistency work that runs on every edit of a rule: deriving the bounds and
// checking a new rule, on the largest table the limits allow (7 x 7 x 4 x 4 = 784 rules, four
// ordered arguments) with a quarter of the rules entered and consistent.
#include <benchmark/benchmark.h>

#include <random>

#include "model/consistency.h"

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

}  // namespace
}  // namespace kav::model
