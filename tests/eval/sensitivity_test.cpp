// The one-step analysis and the target search against evaluation itself: every step and
// every set found is applied to the option in the model and evaluated, and must give exactly
// the values the analysis gave; the pruned search must find what trying every value finds.
#include "eval/sensitivity.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "eval/cycle.h"
#include "eval/evaluation.h"
#include "eval/propagation.h"
#include "files/ascii_load.h"
#include "model/att_context.h"
#include "model/value_vectors.h"
#include "tests/files/kb_env.h"

namespace kav::eval {
namespace {

using model::KnowledgeBase;

// Every option's vector as bytes.
std::vector<std::vector<std::uint8_t>> Vectors(KnowledgeBase& kb) {
  std::vector<std::vector<std::uint8_t>> out;
  for (int o = 1; o <= kb.opt_count; ++o) {
    auto vec = kb.LockVal(kb.opt[o].vec);
    out.emplace_back(vec->Bytes(), vec->Bytes() + store::ValView::Size(kb.vec_capacity));
  }
  return out;
}

// Sets basic attribute a of option o to e as an edit of the option does, and evaluates.
void SetAndEvaluate(KnowledgeBase& kb, int o, int a, const ValElem& e) {
  {
    auto vec = kb.LockVal(kb.opt[o].vec);
    vec->Put(model::AttSlot(kb, a, 1), e);
    vec.Mod();
  }
  model::FlagAtt(kb, a, o, 1, kb.grp_count);
  ASSERT_TRUE(EvalAll(kb));
}

// The option's evaluated values in group g, as the analysis indexes them.
AttValues Evaluated(KnowledgeBase& kb, int o, int g) {
  AttValues v(static_cast<std::size_t>(kb.max_att) + 1);
  auto vec = kb.LockVal(kb.opt[o].vec);
  for (int a = 1; a <= kb.max_att; ++a) {
    if (kb.A(a).free) continue;
    v[a] = model::GetElem(kb, a, g, *vec);
  }
  return v;
}

void ExpectSameValues(KnowledgeBase& kb, const AttValues& got, const AttValues& want) {
  for (int a = 1; a <= kb.max_att; ++a) {
    if (kb.A(a).free) continue;
    EXPECT_EQ(got[a].mem, want[a].mem) << "attribute " << a << " " << kb.A(a).text.Name()
                                       << " kind " << int(kb.A(a).kind);
  }
}

// A knowledge base to analyse: one of the examples or a random one, with a valid method,
// evaluated.
class Subject {
 public:
  explicit Subject(const std::string& kif) {
    EXPECT_EQ(files::LoadAsc(env.kb(), kif), 0);
    Ready();
  }
  explicit Subject(unsigned seed) {
    files::BuildRandomKb(env.kb(), seed);
    static constexpr int kMethods[3][2] = {{1, 0}, {1, 1}, {2, 2}};
    SetPropagation(env.kb(), kMethods[seed % 3][0], kMethods[seed % 3][1]);
    Ready();
  }
  KnowledgeBase& kb() { return env.kb(); }
  bool usable = false;

  // Every function made monotone: each rule's interval follows the mean position of its
  // arguments' values in their orders, so the target search may prune.
  void MakeMonotone(unsigned seed) {
    std::mt19937 rng(seed);
    KnowledgeBase& k = kb();
    for (int a = 1; a <= k.max_att; ++a) {
      const model::AttRec& r = k.A(a);
      if (r.free || r.dom_type != model::kDomDiscrete || r.dom == 0) continue;
      auto d = k.LockDom(r.dom);
      if (d->Order() == 0) {
        d->SetOrder(1);
        d.Mod();
      }
    }
    for (int a = 1; a <= k.max_att; ++a) {
      const model::AttRec& r = k.A(a);
      if (r.free || r.kind != model::kAggregate || r.dom_type != model::kDomDiscrete) continue;
      const int n = model::DomSize(k, a);
      if (n < 2) continue;
      if (k.LockDom(r.dom)->Order() == 0) continue;
      const bool own_up = k.LockDom(r.dom)->Order() == 1;
      for (int g = 1; g <= k.grp_count; ++g) {
        if (r.fnc[g] == 0) continue;
        std::vector<int> count, up;
        for (int i = 1; i <= r.low_count; ++i) {
          const int c = model::DomSize(k, r.links[i]);
          if (c < 2) continue;
          count.push_back(c);
          const int order = k.A(r.links[i]).dom != 0 ? k.LockDom(k.A(r.links[i]).dom)->Order() : 0;
          up.push_back(order == 2 ? 0 : 1);
        }
        auto f = k.LockFnc(r.fnc[g]);
        const int spread = static_cast<int>(rng() % 2);
        for (int rule = 0; rule < f->RuleCount(); ++rule) {
          double pos = 0;
          int rest = rule;
          for (std::size_t i = 0; i < count.size(); ++i) {
            const int v = rest % count[i];
            rest /= count[i];
            pos += (up[i] ? v : count[i] - 1 - v) / double(count[i] - 1);
          }
          if (!count.empty()) pos /= double(count.size());
          int low = 1 + static_cast<int>(pos * (n - 1));
          int high = std::min(n, low + spread);
          if (!own_up) {
            low = n + 1 - low;
            high = n + 1 - high;
            std::swap(low, high);
          }
          f->SetRule(rule, store::RuleRec{1, static_cast<std::int16_t>(low),
                                          static_cast<std::int16_t>(high)});
        }
        f->SetEntered(f->RuleCount());
        f.Mod();
      }
    }
    model::FlagAll(k);
    EXPECT_TRUE(EvalAll(k));
  }

 private:
  // Every element computed once, as after any edit: the random builder leaves some values
  // as they were typed, unflagged, which no edit does.
  void Ready() {
    usable = FindCycle(kb()) == 0 && kb().opt_count > 0;
    model::FlagAll(kb());
    if (usable) usable = EvalAll(kb());
  }
  files::KbEnv env;
};

// Runs the one-step analysis of every option in every group and checks each step against
// the option changed in the model and evaluated.
void CheckOneStep(Subject& s, int& steps) {
  KnowledgeBase& kb = s.kb();
  for (int o = 1; o <= kb.opt_count; ++o)
    for (int g = 1; g <= kb.grp_count; ++g) {
      const auto before = Vectors(kb);
      const Sensitivity sens = OneStep(kb, o, g);
      EXPECT_EQ(Vectors(kb), before) << "the analysis changed the options";
      ExpectSameValues(kb, sens.current, Evaluated(kb, o, g));
      for (const SensitivityRow& row : sens.rows) {
        const int n = model::DomSize(kb, row.att);
        for (const StepOutcome* out : {&row.worse, &row.better}) {
          if (!out->possible) continue;
          ++steps;
          SCOPED_TRACE("option " + std::to_string(o) + " group " + std::to_string(g) +
                       " attribute " + kb.A(row.att).text.Name() +
                       (out == &row.better ? " better" : " worse"));
          const ValElem old = sens.current[row.att];
          // The step as a user would make it: the element moved by one value.
          const int order = kb.LockDom(kb.A(row.att).dom)->Order();
          const int dir = (out == &row.better) == (order == 1) ? 1 : -1;
          ValElem moved;
          for (int v = 1; v <= n; ++v)
            if (v - dir >= 1 && v - dir <= n) moved.mem[v - 1] = old.mem[v - dir - 1];
          SetAndEvaluate(kb, o, row.att, moved);
          ExpectSameValues(kb, out->values, Evaluated(kb, o, g));
          SetAndEvaluate(kb, o, row.att, old);
        }
      }
    }
}

TEST(OneStep, TheExamplesEveryStepEqualsEvaluatingTheChangedOption) {
  for (const char* name : {"/FLAT.KIF", "/SUPPLIER.KIF"}) {
    SCOPED_TRACE(name);
    Subject s(std::string(KAV_EXAMPLES_DIR) + name);
    ASSERT_TRUE(s.usable);
    int steps = 0;
    CheckOneStep(s, steps);
    EXPECT_GT(steps, 20);
  }
}

TEST(OneStep, RandomKnowledgeBasesEveryStepEqualsEvaluatingTheChangedOption) {
  int analysed = 0, steps = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Subject s(seed);
    if (!s.usable) continue;
    ++analysed;
    CheckOneStep(s, steps);
  }
  EXPECT_GT(analysed, 20);
  EXPECT_GT(steps, 100);
}

// What a step can and cannot do, on the flat example: an attribute at its best value has no
// step better, one at its worst none worse, an undefined value and an unordered or
// contiguous domain none at all; on a Decreasing domain "better" is the lower index.
TEST(OneStep, WhichStepsExist) {
  Subject s(std::string(KAV_EXAMPLES_DIR) + "/FLAT.KIF");
  ASSERT_TRUE(s.usable);
  KnowledgeBase& kb = s.kb();
  int checked_decreasing = 0;
  for (int o = 1; o <= kb.opt_count; ++o) {
    const Sensitivity sens = OneStep(kb, o, 1);
    for (const SensitivityRow& row : sens.rows) {
      const model::AttRec& r = kb.A(row.att);
      const ValElem& e = sens.current[row.att];
      if (r.dom_type != model::kDomDiscrete || model::IsUndef(e)) {
        EXPECT_FALSE(row.worse.possible || row.better.possible) << r.text.Name();
        continue;
      }
      const int n = model::DomSize(kb, row.att);
      const int order = kb.LockDom(r.dom)->Order();
      const int best = order == 2 ? 1 : n, worst = order == 2 ? n : 1;
      EXPECT_EQ(row.better.possible, e.mem[best - 1] == 0) << r.text.Name();
      EXPECT_EQ(row.worse.possible, e.mem[worst - 1] == 0) << r.text.Name();
      if (order == 2 && row.better.possible) {
        ++checked_decreasing;
        // The membership of each value moved one index down.
        for (int v = 1; v < n; ++v)
          EXPECT_EQ(row.better.values[row.att].mem[v - 1] > 0, e.mem[v] > 0) << r.text.Name();
      }
    }
  }
  EXPECT_GT(checked_decreasing, 0);
}

// Every set found reaches the value when applied to the option and evaluated, and the
// pruned search finds exactly what trying every value finds.
void CheckTargets(Subject& s, int& searched, int& sets, int& pruned) {
  KnowledgeBase& kb = s.kb();
  for (int o = 1; o <= kb.opt_count; ++o)
    for (int g = 1; g <= kb.grp_count; ++g)
      for (int i = 1; i <= kb.A(model::kRoot).low_count; ++i) {
        const int top = kb.A(model::kRoot).links[i];
        const int n = model::DomSize(kb, top);
        if (kb.A(top).dom_type != model::kDomDiscrete || n < 2) continue;
        for (int v = 1; v <= n; ++v) {
          TargetQuery q{o, g, top, v};
          q.max_changes = 2;
          const TargetResult fast = FindTarget(kb, q);
          q.exhaustive = true;
          const TargetResult all = FindTarget(kb, q);
          pruned += fast.pruned ? 1 : 0;
          SCOPED_TRACE("option " + std::to_string(o) + " group " + std::to_string(g) +
                       " top " + std::to_string(top) + " value " + std::to_string(v));
          ASSERT_EQ(fast.sets, all.sets);
          ++searched;
          for (const TargetSet& t : fast.sets) {
            ++sets;
            const AttValues before = Evaluated(kb, o, 1);
            for (const Change& c : t.changes) {
              ValElem e;
              e.mem[c.value - 1] = 1.0;
              SetAndEvaluate(kb, o, c.att, e);
            }
            EXPECT_TRUE(Reaches(kb, top, Evaluated(kb, o, g)[top], v));
            for (const Change& c : t.changes) SetAndEvaluate(kb, o, c.att, before[c.att]);
          }
        }
      }
}

TEST(Target, SetsReachTheValueAndPruningFindsWhatTryingEverythingFinds) {
  int searched = 0, sets = 0, pruned = 0;
  for (unsigned seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Subject s(seed);
    if (!s.usable) continue;
    // Half of them with functions that allow pruning, half as they come (inconsistent ones
    // among them).
    if (seed % 2 == 0) s.MakeMonotone(seed);
    CheckTargets(s, searched, sets, pruned);
  }
  EXPECT_GT(searched, 50);
  EXPECT_GT(sets, 20);
  EXPECT_GT(pruned, 10);
}

// A group flag left from before a group was added (a new option is flagged in all five groups)
// stands for nothing to evaluate: the analysis goes on and gives the values evaluated.
TEST(OneStep, AStaleGroupFlagIsNoInternalError) {
  Subject s(std::string(KAV_EXAMPLES_DIR) + "/FLAT.KIF");
  ASSERT_TRUE(s.usable);
  KnowledgeBase& kb = s.kb();
  kb.opt[1].grp_flag[2] = 1;
  kb.opt_changed = false;
  const Sensitivity sens = OneStep(kb, 1, 2);
  ExpectSameValues(kb, sens.current, Evaluated(kb, 1, 2));
  EXPECT_FALSE(sens.rows.empty());
  TargetQuery q{1, 2, kb.A(model::kRoot).links[1], 4};
  EXPECT_NO_THROW(FindTarget(kb, q));
}

}  // namespace
}  // namespace kav::eval
