// Evaluation of the options on the largest knowledge base the limits allow: 24 attributes
// (one tree: a top aggregate over three aggregates of six 3-value basic attributes each and
// two basic attributes of its own, so rule tables of 729, 729, 729 and 243 rules), 10 options,
// 5 groups, every aggregate with a function in every group. Measured: EvalAll with every
// element flagged, for option values of random memberships, crisp option values (one value
// 1.0, the others 0) and distributions over two values (the third 0); and EvalAll after one
// option's value on one basic attribute changed.
// Also the one-step analysis of every option in every group, and a target search of up to
// three changes, with every domain Increasing.
// range(0) selects the method: 0 Fuzzy, 1 Fuzzy normalized, 2 Probabilistic.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "eval/evaluation.h"
#include "eval/propagation.h"
#include "eval/sensitivity.h"
#include "model/attribute_tree.h"
#include "model/domain.h"
#include "model/groups.h"
#include "model/options.h"
#include "model/utility_function.h"
#include "model/value_vectors.h"
#include "platform/memory.h"
#include "tests/model/kb_sandbox.h"

namespace kav::eval {
namespace {

using namespace model;

constexpr int kMethods[3][2] = {{1, 0}, {1, 1}, {2, 2}};

class LargestBase {
 public:
  LargestBase() : box_("kav_eval_bench_", platform::kDefaultArenaSize, false), rng_(5) { Build(); }
  KnowledgeBase& kb() { return box_.kb(); }
  int basic() const { return first_basic_; }

  void Dom(int a, int n) {
    MakeDom(kb(), a, kDomDiscrete);
    auto d = kb().LockDom(kb().A(a).dom);
    d->SetCount(n);
    for (int v = 1; v <= n; ++v) d->SetValue(v, TextRec::Make("v" + std::to_string(v)));
    d.Mod();
  }
  std::vector<double> Values(int n) {
    std::vector<double> m(10, 1.0);
    for (int i = 0; i < n; ++i) m[i] = static_cast<double>(rng_() % 5) / 4.0;
    return m;
  }
  // One value 1.0, the others 0.
  std::vector<double> Crisp(int n) {
    std::vector<double> m(10, 0.0);
    m[rng_() % n] = 1.0;
    return m;
  }
  // Two values of memberships 0.25 to 1.0, the others 0.
  std::vector<double> TwoValues(int n) {
    std::vector<double> m(10, 0.0);
    const int x = static_cast<int>(rng_() % n);
    const int y = (x + 1 + static_cast<int>(rng_() % (n - 1))) % n;
    m[x] = static_cast<double>(1 + rng_() % 4) / 4.0;
    m[y] = static_cast<double>(1 + rng_() % 4) / 4.0;
    return m;
  }
  // Every option's values on every basic attribute from make(3).
  template <class Make>
  void SetAllValues(Make make) {
    for (int o = 1; o <= kb().opt_count; ++o) {
      for (int a = kb().first_basic; a != 0; a = kb().A(a).links[2]) SetValue(o, a, make(3));
    }
  }
  void SetValue(int o, int a, const std::vector<double>& m) {
    auto v = kb().LockVal(kb().opt[o].vec);
    const int s = AttSlot(kb(), a, 1);
    for (int i = 0; i < 10; ++i) v->SetMem(s, i + 1, m[i]);
    FlagElem(kb(), o, *v, s);
  }

 private:
  void Build() {
    KnowledgeBase& k = kb();
    const int top = InsAtt(k, kRoot, 1);
    std::vector<int> aggs{top};
    for (int i = 0; i < 3; ++i) {
      const int a = InsAtt(k, top, i + 1);
      aggs.push_back(a);
      for (int j = 0; j < 6; ++j) Dom(InsAtt(k, a, j + 1), 3);
    }
    for (int j = 0; j < 2; ++j) Dom(InsAtt(k, top, 4 + j), 3);
    for (int a : aggs) Dom(a, 3);
    first_basic_ = k.first_basic;
    for (int g = 2; g <= kMaxGroups; ++g) AddGrp(k, TextRec::Make("g" + std::to_string(g)));
    for (int a : aggs) {
      for (int g = 1; g <= kMaxGroups; ++g) {
        int size = 0;
        CreDisFnc(k, a, g, 0, size);
        CreFnc(k, a, g, 0, size);
        auto f = k.LockFnc(k.A(a).fnc[g]);
        int entered = 0;
        for (int r = 0; r < size; ++r) {
          if (rng_() % 3 != 0) continue;
          const int lo = 1 + static_cast<int>(rng_() % 3);
          const int hi = lo + static_cast<int>(rng_() % (4 - lo));
          f->SetRule(
              r, store::RuleRec{1, static_cast<std::int16_t>(lo), static_cast<std::int16_t>(hi)});
          ++entered;
        }
        f->SetEntered(entered);
        f.Mod();
      }
    }
    for (int o = 1; o <= k.max_opt; ++o) AddOpt(k, o);
    SetAllValues([this](int n) { return Values(n); });
  }

  KbSandbox box_;
  std::mt19937 rng_;
  int first_basic_ = 0;
};

void EvalAllEverythingFlagged(benchmark::State& state, LargestBase& base) {
  KnowledgeBase& kb = base.kb();
  const auto& m = kMethods[state.range(0)];
  SetPropagation(kb, m[0], m[1]);
  for (auto _ : state) {
    state.PauseTiming();
    FlagAll(kb);
    state.ResumeTiming();
    if (!EvalAll(kb)) state.SkipWithError("cycle");
  }
  state.SetLabel(std::string(PropagationWord(m[0], m[1])));
}

void BM_EvalAllEverythingFlagged(benchmark::State& state) {
  LargestBase base;
  EvalAllEverythingFlagged(state, base);
}

void BM_EvalAllCrispValues(benchmark::State& state) {
  LargestBase base;
  base.SetAllValues([&base](int n) { return base.Crisp(n); });
  EvalAllEverythingFlagged(state, base);
}

void BM_EvalAllTwoValueDistributions(benchmark::State& state) {
  LargestBase base;
  base.SetAllValues([&base](int n) { return base.TwoValues(n); });
  EvalAllEverythingFlagged(state, base);
}

void BM_EvalAllAfterOneBasicValue(benchmark::State& state) {
  LargestBase base;
  KnowledgeBase& kb = base.kb();
  const auto& m = kMethods[state.range(0)];
  SetPropagation(kb, m[0], m[1]);
  EvalAll(kb);
  int o = 0;
  for (auto _ : state) {
    state.PauseTiming();
    o = o % kb.opt_count + 1;
    base.SetValue(o, base.basic(), base.Values(3));
    state.ResumeTiming();
    if (!EvalAll(kb)) state.SkipWithError("cycle");
  }
  state.SetLabel(std::string(PropagationWord(m[0], m[1])));
}

// Every domain ordered, so that every basic attribute has its steps; evaluated.
void Ordered(LargestBase& base, const int* m) {
  KnowledgeBase& kb = base.kb();
  for (int a = 1; a <= kb.max_att; ++a) {
    if (kb.A(a).free || kb.A(a).dom == 0) continue;
    auto d = kb.LockDom(kb.A(a).dom);
    d->SetOrder(1);
    d.Mod();
  }
  SetPropagation(kb, m[0], m[1]);
  FlagAll(kb);
  EvalAll(kb);
}

void OneStepEverything(benchmark::State& state, LargestBase& base) {
  KnowledgeBase& kb = base.kb();
  const auto& m = kMethods[state.range(0)];
  Ordered(base, m);
  for (auto _ : state) {
    for (int o = 1; o <= kb.opt_count; ++o)
      for (int g = 1; g <= kb.grp_count; ++g) benchmark::DoNotOptimize(OneStep(kb, o, g));
  }
  state.SetLabel(std::string(PropagationWord(m[0], m[1])));
}

void BM_OneStepEveryOptionAndGroupCrisp(benchmark::State& state) {
  LargestBase base;
  base.SetAllValues([&base](int n) { return base.Crisp(n); });
  OneStepEverything(state, base);
}

void BM_OneStepEveryOptionAndGroupTwoValues(benchmark::State& state) {
  LargestBase base;
  base.SetAllValues([&base](int n) { return base.TwoValues(n); });
  OneStepEverything(state, base);
}

// The top attribute of option 1 brought to its best value, up to three changes.
void BM_TargetSearchThreeChanges(benchmark::State& state) {
  LargestBase base;
  base.SetAllValues([&base](int n) { return base.Crisp(n); });
  KnowledgeBase& kb = base.kb();
  const auto& m = kMethods[state.range(0)];
  Ordered(base, m);
  TargetQuery q;
  q.option = 1;
  q.att = kb.A(kRoot).links[1];
  q.value = 3;
  std::size_t sets = 0;
  bool pruned = false;
  for (auto _ : state) {
    const TargetResult r = FindTarget(kb, q);
    sets = r.sets.size();
    pruned = r.pruned;
  }
  state.SetLabel(std::string(PropagationWord(m[0], m[1])) + ", " + std::to_string(sets) +
                 " sets, " + (pruned ? "pruned" : "every value tried"));
}

BENCHMARK(BM_OneStepEveryOptionAndGroupCrisp)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneStepEveryOptionAndGroupTwoValues)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TargetSearchThreeChanges)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EvalAllEverythingFlagged)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EvalAllCrispValues)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EvalAllTwoValueDistributions)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EvalAllAfterOneBasicValue)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kav::eval
