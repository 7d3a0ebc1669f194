// Rule evaluation over the argument values of positive membership against the whole rule
// table walked rule by rule, on random knowledge bases (trees of aggregates, one-value
// arguments that do not count, chains, several groups, rule intervals of every kind, inverted
// ones included) with crisp option values, distributions with zeros and negatives, undefined
// values, values of tiny memberships whose products underflow, and all-zero values, under all
// three methods: the results must agree to the last bit, and so must the stored elements of a
// whole evaluation.
#include <cmath>
#include <cstring>
#include <random>
#include <sstream>

#include "eval/evaluation.h"
#include "eval/propagation.h"
#include "model/att_context.h"
#include "model/utility_function.h"
#include "model/value_vectors.h"
#include "tests/eval/eval_fixture.h"

namespace kav::eval {
namespace {

using namespace model;

// What the whole-table walks met, so that the random bases are known to reach the cases where
// skipping could go wrong.
struct Seen {
  int compared = 0;
  int underflow = 0;      // a rule of positive memberships whose product is 0
  int no_live_value = 0;  // a counting argument without a value of positive membership
  int inverted = 0;       // a rule of positive weight with an inverted interval
  int partly_live = 0;    // some rules of positive weight, some of weight 0
};

// The distribution of aggregate a in group g computed the plain way: every rule in index
// order, its argument values from RuleArgs, its weight combined over the arguments in order
// until it is not above 0.
ValElem WholeTable(KnowledgeBase& kb, int a, int g, const ValView& vec, Seen& seen) {
  const AttRec& r = kb.A(a);
  AttCtx ctx;
  AccCtx(kb, a, g, ctx);
  const bool fuzzy = kb.prop_comb == kCombMin;
  ValElem e;
  int live = 0, dead = 0;
  for (int rule = 0; rule < ctx.function.RuleCount(); ++rule) {
    ArgVals v;
    RuleArgs(ctx, rule, v);
    double w = 1.0;
    bool positive = true;
    for (int i = 1; i <= r.low_count && w > 0.0; ++i) {
      if (v[i] == 0) continue;
      const double m = GetElem(kb, r.links[i], g, vec).mem[v[i] - 1];
      positive = positive && m > 0.0;
      w = fuzzy ? std::min(w, m) : w * m;
    }
    if (positive && w <= 0.0) ++seen.underflow;
    if (w <= 0.0) {
      ++dead;
      continue;
    }
    ++live;
    const store::RuleRec rr = ctx.function.Rule(rule);
    if (rr.low > rr.high) ++seen.inverted;
    for (int j = std::max<int>(rr.low, 1); j <= std::min<int>(rr.high, 10); ++j) {
      double& x = e.mem[j - 1];
      x = fuzzy ? std::max(x, w) : x + w / (rr.high - rr.low + 1);
    }
  }
  if (live > 0 && dead > 0) ++seen.partly_live;
  for (int i = 1; i <= r.low_count; ++i) {
    if (ctx.low_count[i] < 2) continue;
    const ValElem x = GetElem(kb, r.links[i], g, vec);
    bool any = false;
    for (int j = 0; j < ctx.low_count[i]; ++j) any = any || x.mem[j] > 0.0;
    if (!any) ++seen.no_live_value;
  }
  RelCtx(kb, ctx);
  return e;
}

class RandomBase {
 public:
  RandomBase(EvalTest& t, KnowledgeBase& kb, unsigned seed) : t_(t), kb_(kb), rng_(seed) {}

  int R(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  void Build() {
    for (int i = R(0, 2); i > 0; --i) t_.Group();
    // The second tree gives the chains their sources and holds no chain itself.
    const int u = t_.Att(kRoot, R(2, 4));
    sources_ = {u};
    for (int i = R(1, 3); i > 0; --i) sources_.push_back(t_.Att(u, R(2, 3)));
    aggregates_ = {u};
    const int top = t_.Att(kRoot, R(2, 5));
    aggregates_.push_back(top);
    if (R(0, 3) == 0) {
      // Nine counting arguments of two values: products of nine tiny memberships underflow.
      for (int i = 0; i < 9; ++i) t_.Att(top, 2);
      if (R(0, 1) == 0) t_.Att(top, 1);
    } else {
      Arguments(top, R(2, 7), true);
    }
    for (int a : chains_) t_.Chain(a, sources_[R(0, static_cast<int>(sources_.size()) - 1)]);
    for (int a : aggregates_) {
      for (int g = 1; g <= kb_.grp_count; ++g) {
        if (R(0, 4) != 0) Function(a, g);
      }
    }
    for (int i = R(1, 3); i > 0; --i) t_.Option();
    for (int o = 1; o <= kb_.opt_count; ++o) {
      // Half the options have values of one kind throughout.
      const int kind = R(0, 4);
      const bool mixed = R(0, 1) == 0;
      for (int a = kb_.first_basic; a != 0; a = kb_.A(a).links[2]) {
        values_.push_back({o, a, Values(mixed ? R(0, 4) : kind, DomSize(kb_, a))});
      }
    }
  }

  // The option values as generated, before any normalisation rewrote them.
  void PutValues() {
    for (const auto& [o, a, m] : values_) t_.SetElem(o, a, 1, m, 1);
  }
  const std::vector<int>& Aggregates() const { return aggregates_; }

 private:
  // n arguments of p, keeping p's table within MaxRules; chains take at most 4 values.
  void Arguments(int p, int n, bool nest) {
    int size = 1;
    for (int i = 0; i < n; ++i) {
      int what = R(0, 5);
      int values = what == 0 ? 4 : R(1, 4);
      if (size * values > kb_.max_rules) what = 2, values = 1;
      if (values >= 2) size *= values;
      if (what == 0) {
        chains_.push_back(t_.Att(p, 0));
      } else if (what == 1 && nest && values >= 2) {
        const int s = t_.Att(p, values);
        aggregates_.push_back(s);
        Arguments(s, R(1, 4), false);
      } else {
        t_.Att(p, values);
      }
    }
  }

  // Rules of every kind: entered or not, intervals narrow, whole or inverted.
  void Function(int a, int g) {
    int size = 0;
    const ErrCode rc = CreDisFnc(kb_, a, g, 0, size);
    if (rc != 0 && rc != app::kConfirmWarning) return;
    CreFnc(kb_, a, g, 0, size);
    const int n = DomSize(kb_, a);
    auto f = kb_.LockFnc(kb_.A(a).fnc[g]);
    for (int k = 0; k < f->RuleCount(); ++k) {
      int lo = R(1, n), hi = R(lo, n);
      if (R(0, 3) == 0) lo = 1, hi = n;
      if (R(0, 7) == 0) lo = R(2, n), hi = R(1, lo - 1);
      f->SetRule(k, store::RuleRec{static_cast<std::uint8_t>(R(0, 1)),
                                   static_cast<std::int16_t>(lo), static_cast<std::int16_t>(hi)});
    }
    f.Mod();
  }

  // 0 crisp, 1 a distribution with zeros (and now and then a negative membership),
  // 2 undefined, 3 one value 1.0 and the others tiny (nine of them multiply to 0 or to less
  // than the smallest normal double), 4 every value 0. The memberships beyond the domain are
  // noise that evaluation must not read.
  std::vector<double> Values(int kind, int n) {
    std::vector<double> m(10);
    for (double& x : m) x = R(0, 1000) / 1000.0;
    n = std::max(n, 0);
    const int one = n > 0 ? R(0, n - 1) : 0;
    for (int j = 0; j < n; ++j) {
      switch (kind) {
        case 0:
          m[j] = j == one ? 1.0 : 0.0;
          break;
        case 1:
          m[j] = R(0, 2) == 0 ? 0.0 : R(0, 15) == 0 ? -0.25 : R(1, 1000) / 1000.0;
          break;
        case 2:
          m[j] = 1.0;
          break;
        case 3:
          m[j] = j == one ? 1.0 : std::ldexp(1.0, -R(112, 128));
          break;
        default:
          m[j] = 0.0;
          break;
      }
    }
    if (kind == 2) m.assign(10, 1.0);
    return m;
  }

  struct Value {
    int o, a;
    std::vector<double> mem;
  };
  EvalTest& t_;
  KnowledgeBase& kb_;
  std::mt19937 rng_;
  std::vector<int> sources_, chains_, aggregates_;
  std::vector<Value> values_;
};

class WholeTableTest : public EvalTest {
 protected:
  // Every aggregate element with a function, against the whole table over the arguments'
  // elements as vec holds them; with stored, the element vec holds too.
  void Compare(const std::vector<int>& aggregates, bool stored, Seen& seen) {
    for (int o = 1; o <= kb().opt_count; ++o) {
      auto vec = kb().LockVal(kb().opt[o].vec);
      for (int a : aggregates) {
        const int d = DomSize(kb(), a);
        for (int g = 1; g <= kb().grp_count; ++g) {
          if (kb().A(a).fnc[g] == 0 || d < 2) continue;
          SCOPED_TRACE(testing::Message()
                       << "option " << o << " attribute " << a << " group " << g << " method "
                       << int(kb().prop_comb) << int(kb().prop_norm));
          const ValElem expected = WholeTable(kb(), a, g, *vec, seen);
          ValElem got;
          ClrElem(got);
          EvalRules(kb(), a, g, *vec, got);
          ASSERT_EQ(std::memcmp(got.mem.data(), expected.mem.data(), sizeof got.mem), 0)
              << Show(got) << Show(expected);
          ++seen.compared;
          if (!stored) continue;
          ValElem normalised = expected;
          if (kb().prop_norm != kNormNone) Normalise(kb().prop_norm, d, normalised);
          std::uint8_t bytes[ValElem::kSize];
          ValView(bytes).Put(1, normalised);
          ASSERT_EQ(std::memcmp(vec->ElemBytes(AttSlot(kb(), a, g)), bytes, ValElem::kSize), 0)
              << Show(vec->Get(AttSlot(kb(), a, g))) << Show(normalised);
        }
      }
    }
  }
  static std::string Show(const ValElem& e) {
    std::ostringstream os;
    os.precision(17);
    os << "\n ";
    for (double m : e.mem) os << " " << m;
    return os.str();
  }
};

TEST_F(WholeTableTest, LiveValuesGiveTheWholeTablesResultsToTheLastBit) {
  static constexpr int kMethods[3][2] = {{1, 0}, {1, 1}, {2, 2}};
  Seen seen;
  for (unsigned seed = 1; seed <= 150; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    NewBase(kb());
    RandomBase base(*this, kb(), seed);
    ASSERT_NO_FATAL_FAILURE(base.Build());
    for (const auto& m : kMethods) {
      SetPropagation(kb(), m[0], m[1]);
      base.PutValues();
      FlagAll(kb());
      ASSERT_TRUE(EvalAll(kb()));
      // The elements a whole evaluation stored, from what it stored below them.
      ASSERT_NO_FATAL_FAILURE(Compare(base.Aggregates(), true, seen));
      // The option values as entered, before normalisation rewrote them.
      base.PutValues();
      ASSERT_NO_FATAL_FAILURE(Compare(base.Aggregates(), false, seen));
    }
  }
  EXPECT_GT(seen.compared, 1000);
  EXPECT_GT(seen.underflow, 0);
  EXPECT_GT(seen.no_live_value, 0);
  EXPECT_GT(seen.inverted, 0);
  EXPECT_GT(seen.partly_live, 0);
}

}  // namespace
}  // namespace kav::eval
