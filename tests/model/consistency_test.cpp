// Rule consistency and bounds: the derived bounds against a brute-force reading of their
// definition on random functions, the conflict list, the worked small functions, sources of a
// bound, the rule to ask next and the determinedness.
#include "model/consistency.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kav::model {
namespace {

constexpr int kNone = 0;  // DomOrder
constexpr int kInc = 1;
constexpr int kDec = 2;
constexpr int kChkNo = 0;  // consistency settings
constexpr int kChkDefault = 1;
constexpr int kChkYes = 2;

// Arguments as (value count, order), at positions 1, 2, ...
RuleTable MakeTable(int n, int own, const std::vector<std::pair<int, int>>& args,
                    int mode = kChkYes) {
  RuleTable t;
  t.n = n;
  t.own_order = own;
  t.chk_mode = mode;
  int size = 1;
  for (size_t i = 0; i < args.size(); ++i) {
    t.arg_count[i + 1] = args[i].first;
    t.arg_order[i + 1] = args[i].second;
    if (args[i].first >= 2) size *= args[i].first;
  }
  t.rules.assign(size, TblRule{false, 1, static_cast<std::int16_t>(n)});
  return t;
}

ArgVec Vec(std::initializer_list<int> values) {
  ArgVec v{};
  int p = 1;
  for (int x : values) v[p++] = x;
  return v;
}

int Idx(const RuleTable& t, std::initializer_list<int> values) {
  return RuleIdx(t, Vec(values));
}

void Enter(RuleTable& t, std::initializer_list<int> values, int low, int high) {
  t.rules[Idx(t, values)] =
      TblRule{true, static_cast<std::int16_t>(low), static_cast<std::int16_t>(high)};
}

std::vector<int> List(const ConflictList& c) {
  return std::vector<int>(c.rules.begin(), c.rules.begin() + c.count);
}

std::string Describe(const RuleTable& t) {
  std::ostringstream os;
  os << "n=" << t.n << " own=" << t.own_order << " args:";
  for (int p = 1; p <= kFncArgs; ++p) {
    if (t.arg_count[p] > 0) os << " " << t.arg_count[p] << "/" << t.arg_order[p];
  }
  os << " entered:";
  for (size_t r = 0; r < t.rules.size(); ++r) {
    if (t.rules[r].entered) os << " " << r << "=" << t.rules[r].low << ".." << t.rules[r].high;
  }
  return os.str();
}

// ---- The reference: the definition of the bounds, read literally, by brute force. ----

// Argument vectors decoded independently of the library: (position, value) of counting ones.
std::vector<std::vector<int>> DecodeAll(const RuleTable& t) {
  std::vector<std::vector<int>> out(t.rules.size(), std::vector<int>(kFncArgs + 1, 0));
  for (size_t r = 0; r < t.rules.size(); ++r) {
    int rest = static_cast<int>(r);
    for (int p = 1; p <= kFncArgs; ++p) {
      if (t.arg_count[p] < 2) continue;
      out[r][p] = rest % t.arg_count[p] + 1;
      rest /= t.arg_count[p];
    }
  }
  return out;
}

// e below r: same value in every unordered counting argument, at most r's index in every
// Increasing one, at least in every Decreasing one.
bool Below(const RuleTable& t, const std::vector<int>& e, const std::vector<int>& r) {
  for (int p = 1; p <= kFncArgs; ++p) {
    if (t.arg_count[p] < 2) continue;
    if (t.arg_order[p] == kNone && e[p] != r[p]) return false;
    if (t.arg_order[p] == kInc && e[p] > r[p]) return false;
    if (t.arg_order[p] == kDec && e[p] < r[p]) return false;
  }
  return true;
}

struct Reference {
  std::vector<std::pair<int, int>> bounds;  // for every rule; entered rules keep theirs
  std::vector<bool> in_conflict;            // entered rules at either end of a contradiction
  bool conflict = false;
};

Reference Closed(const RuleTable& t) {
  const auto args = DecodeAll(t);
  const int size = static_cast<int>(t.rules.size());
  const bool inc = t.own_order == kInc;
  Reference ref;
  ref.in_conflict.assign(size, false);
  for (int r = 0; r < size; ++r) {
    const TblRule& x = t.rules[r];
    if (x.entered) {
      ref.bounds.push_back({x.low, x.high});
      continue;
    }
    int low_below = 1, high_below = t.n, low_above = 1, high_above = t.n;
    for (int e = 0; e < size; ++e) {
      const TblRule& y = t.rules[e];
      if (!y.entered) continue;
      if (Below(t, args[e], args[r])) {
        low_below = std::max<int>(low_below, y.low);
        high_below = std::min<int>(high_below, y.high);
      }
      if (Below(t, args[r], args[e])) {
        low_above = std::max<int>(low_above, y.low);
        high_above = std::min<int>(high_above, y.high);
      }
    }
    ref.bounds.push_back(inc ? std::pair{low_below, high_above} : std::pair{low_above, high_below});
  }
  for (int e = 0; e < size; ++e) {
    for (int f = 0; f < size; ++f) {
      if (e == f || !t.rules[e].entered || !t.rules[f].entered) continue;
      if (!Below(t, args[e], args[f])) continue;
      const bool bad = inc ? t.rules[e].low > t.rules[f].high : t.rules[f].low > t.rules[e].high;
      if (bad) ref.conflict = ref.in_conflict[e] = ref.in_conflict[f] = true;
    }
  }
  return ref;
}

// The passes alone, on a copy set up as DerBnd sets it up.
RuleTable Passes(const RuleTable& t, ConflictList& out) {
  RuleTable w = t;
  RstBnd(w);
  MirBnd(w);
  PassBnd(w, out);
  MirBnd(w);
  return w;
}

// ---- Random functions. ----

struct Gen {
  std::mt19937 rng;
  explicit Gen(unsigned seed) : rng(seed) {}
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng); }

  // 1 to 4 counting arguments of mixed orders, up to two arguments that do not count (1 value
  // or none), the own domain ordered.
  RuleTable Shape(int max_rules) {
    const int k = Int(1, 4);
    const int extra = Int(0, 2);
    std::vector<std::pair<int, int>> args;
    int size = 1;
    for (int i = 0; i < k; ++i) {
      const int limit = std::max(2, std::min(7, max_rules / size));
      const int c = Int(2, limit);
      size *= c;
      args.push_back({c, Int(0, 2)});
    }
    for (int i = 0; i < extra; ++i) {
      args.insert(args.begin() + Int(0, static_cast<int>(args.size())), {Int(0, 1), Int(0, 2)});
    }
    return MakeTable(Int(2, 10), Chance(0.5) ? kInc : kDec, args);
  }

  // Entered rules from a random monotone function: its value (in the order of goodness) is the
  // best of sparse random values at the rules below; intervals around it contradict nothing.
  void Consistent(RuleTable& t, bool points_only) {
    const auto args = DecodeAll(t);
    const int size = static_cast<int>(t.rules.size());
    const double sparse = Int(1, 4) / 10.0;
    std::vector<int> seed(size);
    for (int r = 0; r < size; ++r) seed[r] = Chance(sparse) ? Int(1, t.n) : 1;
    const double share = Int(1, 12) / 20.0;
    for (int r = 0; r < size; ++r) {
      if (!Chance(share)) continue;
      int g = 1;
      for (int e = 0; e < size; ++e) {
        if (Below(t, args[e], args[r])) g = std::max(g, seed[e]);
      }
      int lo = g, hi = g;
      if (!points_only && Chance(0.4)) {
        lo = std::max(1, g - Int(0, t.n));
        hi = std::min(t.n, g + Int(0, t.n));
      }
      if (t.own_order == kDec) std::tie(lo, hi) = std::pair{t.n + 1 - hi, t.n + 1 - lo};
      t.rules[r] = TblRule{true, static_cast<std::int16_t>(lo), static_cast<std::int16_t>(hi)};
    }
  }

  // Perturbs a few rules to any interval, which may contradict others.
  void Perturb(RuleTable& t, bool points_only) {
    const int size = static_cast<int>(t.rules.size());
    for (int i = Int(1, 3); i > 0; --i) {
      const int r = Int(0, size - 1);
      int lo = Int(1, t.n), hi = lo;
      if (!points_only && Chance(0.4)) hi = Int(lo, t.n);
      t.rules[r] = TblRule{true, static_cast<std::int16_t>(lo), static_cast<std::int16_t>(hi)};
    }
  }
};

// Disagreements of the passes with the closed form, counted over the random runs.
struct Tally {
  int cases = 0, conflicts = 0;
  int wider = 0;      // no contradiction; the passes left some bound wider
  int missed = 0;     // a contradiction the passes did not meet
  int wider_pts = 0;  // of those, with entered points only
  int missed_pts = 0;
};

void CheckOne(const RuleTable& t0, bool points_only, Tally& tally) {
  SCOPED_TRACE(Describe(t0));
  const Reference ref = Closed(t0);
  RuleTable t = t0;
  ConflictList out;
  DerBnd(t, kChkDefault, out);
  ConflictList passes_out;
  const RuleTable passes = Passes(t0, passes_out);
  ++tally.cases;
  // The count of contradicting rules is the closed form's, whatever the passes met.
  ASSERT_EQ(ConflictRules(t0, kChkDefault),
            std::count(ref.in_conflict.begin(), ref.in_conflict.end(), true));

  ASSERT_EQ(out.count > 0, ref.conflict);
  for (size_t r = 0; r < t.rules.size(); ++r) {
    const TblRule& x = t.rules[r];
    if (t0.rules[r].entered) {
      ASSERT_EQ(x, t0.rules[r]) << "entered rule " << r << " changed";
    } else if (ref.conflict) {
      ASSERT_EQ(std::pair(int{x.low}, int{x.high}), std::pair(1, t.n)) << "rule " << r;
    } else {
      ASSERT_EQ(std::pair(int{x.low}, int{x.high}), ref.bounds[r]) << "rule " << r;
    }
  }

  // The passes only ever narrow to what the entered rules imply and never invent a conflict.
  if (passes_out.count > 0) {
    ASSERT_TRUE(ref.conflict);
  }
  if (!ref.conflict) {
    bool wider = false;
    for (size_t r = 0; r < t.rules.size(); ++r) {
      if (t0.rules[r].entered) continue;
      ASSERT_LE(passes.rules[r].low, ref.bounds[r].first) << "rule " << r;
      ASSERT_GE(passes.rules[r].high, ref.bounds[r].second) << "rule " << r;
      wider = wider || passes.rules[r].low != ref.bounds[r].first ||
              passes.rules[r].high != ref.bounds[r].second;
    }
    // Only an entered interval can stop the passes.
    if (points_only) {
      ASSERT_FALSE(wider);
    }
    tally.wider += wider;
    tally.wider_pts += wider && points_only;
    return;
  }

  // The list: what the passes met, in their order, then the other rules at an end of a
  // contradiction in index order, ten at most.
  ++tally.conflicts;
  if (points_only) {
    ASSERT_GT(passes_out.count, 0);
  }
  tally.missed += passes_out.count == 0;
  tally.missed_pts += passes_out.count == 0 && points_only;
  std::vector<int> expect = List(passes_out);
  for (size_t r = 0; r < t.rules.size() && expect.size() < kMaxConflicts; ++r) {
    if (ref.in_conflict[r] && std::find(expect.begin(), expect.end(), r) == expect.end()) {
      expect.push_back(static_cast<int>(r));
    }
  }
  ASSERT_EQ(List(out), expect);
}

TEST(DerBndRandom, MatchesClosedForm) {
  Gen gen(20240501);
  Tally tally;
  for (int i = 0; i < 6000; ++i) {
    // Mostly small tables for many cases, now and then one up to the largest size.
    RuleTable t = gen.Shape(i % 100 == 0 ? 784 : 150);
    const bool points_only = i % 3 == 0;
    gen.Consistent(t, points_only);
    if (i % 2 == 1) gen.Perturb(t, points_only);
    CheckOne(t, points_only, tally);
    if (testing::Test::HasFatalFailure()) return;
  }
  // Both kinds of runs must really occur for the comparison to mean anything.
  EXPECT_GT(tally.conflicts, 1000);
  EXPECT_GT(tally.cases - tally.conflicts, 2000);
  std::cout << "cases " << tally.cases << ", with contradictions " << tally.conflicts
            << "; passes left bounds wider in " << tally.wider << " (" << tally.wider_pts
            << " points only), missed a contradiction in " << tally.missed << " ("
            << tally.missed_pts << " points only)\n";
}

// ---- Settings. ----

TEST(Consistency, ChkOnAndChkState) {
  EXPECT_TRUE(ChkOn(kChkYes, kChkNo));
  EXPECT_TRUE(ChkOn(kChkDefault, kChkDefault));
  EXPECT_TRUE(ChkOn(kChkDefault, kChkYes));
  EXPECT_FALSE(ChkOn(kChkDefault, kChkNo));
  EXPECT_FALSE(ChkOn(kChkNo, kChkYes));

  const RuleTable ordered = MakeTable(3, kInc, {{3, kNone}, {1, kInc}, {2, kDec}});
  const RuleTable unordered_args = MakeTable(3, kInc, {{3, kNone}, {1, kInc}, {2, kNone}});
  const RuleTable unordered_own = MakeTable(3, kNone, {{3, kInc}, {2, kDec}});
  struct Case {
    bool has_fnc;
    int type, repr, mode, global;
    const RuleTable* t;
    int want;
  };
  const Case cases[] = {
      {false, 1, 0, kChkYes, kChkYes, &ordered, 0},
      {true, 2, 0, kChkYes, kChkYes, &ordered, 0},
      {true, 1, 1, kChkYes, kChkYes, &ordered, 0},
      {true, 1, 0, kChkNo, kChkYes, &ordered, 0},
      {true, 1, 0, kChkYes, kChkNo, &unordered_own, 2},
      {true, 1, 0, kChkDefault, kChkNo, &ordered, 0},
      {true, 1, 0, kChkDefault, kChkYes, &unordered_own, 2},
      {true, 1, 0, kChkDefault, kChkDefault, &ordered, 2},
      // the only ordered argument has 1 value and does not count
      {true, 1, 0, kChkDefault, kChkDefault, &unordered_args, 0},
      {true, 1, 0, kChkDefault, kChkDefault, &unordered_own, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChkState(c.has_fnc, c.type, c.repr, c.mode, c.global, *c.t), c.want)
        << c.has_fnc << " type " << c.type << " repr " << c.repr << " mode " << c.mode << " global "
        << c.global << " " << Describe(*c.t);
  }
}

TEST(Consistency, RuleIndexSkipsArgumentsThatDoNotCount) {
  const RuleTable t = MakeTable(2, kInc, {{3, kInc}, {1, kInc}, {4, kInc}});
  ASSERT_EQ(t.rules.size(), 12u);
  ArgVec v{};
  RuleArgs(t, 5, v);
  EXPECT_EQ(v, Vec({3, 0, 2}));
  for (int r = 0; r < 12; ++r) {
    RuleArgs(t, r, v);
    EXPECT_EQ(RuleIdx(t, v), r);
  }
}

TEST(Consistency, CmpRules) {
  // positions: Increasing, Decreasing, None, one value (ignored whatever it holds)
  const RuleTable t = MakeTable(3, kInc, {{3, kInc}, {3, kDec}, {3, kNone}, {1, kNone}});
  struct Case {
    ArgVec a, b;
    int want;
  };
  const Case cases[] = {
      {Vec({1, 2, 2, 0}), Vec({1, 2, 2, 5}), 1}, {Vec({1, 2, 2, 0}), Vec({2, 2, 2, 0}), 2},
      {Vec({1, 3, 2, 0}), Vec({1, 2, 2, 0}), 2},  // lower index is better when Decreasing
      {Vec({3, 1, 1, 0}), Vec({2, 2, 1, 0}), 3}, {Vec({3, 3, 1, 0}), Vec({2, 2, 1, 0}), 0},
      {Vec({1, 2, 1, 0}), Vec({2, 2, 3, 0}), 0},  // unordered values differ
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CmpRules(t, c.a, c.b), c.want)
        << testing::PrintToString(c.a) << " vs " << testing::PrintToString(c.b);
  }
}

// ---- Derived bounds: the worked functions. ----

void ExpectNonEntered(const RuleTable& t, int low, int high) {
  for (size_t r = 0; r < t.rules.size(); ++r) {
    if (t.rules[r].entered) continue;
    EXPECT_EQ(std::pair(int{t.rules[r].low}, int{t.rules[r].high}), std::pair(low, high))
        << "rule " << r;
  }
}

TEST(DerBnd, DominatedAndDominatingRulesBoundEverything) {
  RuleTable t = MakeTable(4, kInc, {{3, kInc}, {3, kInc}});
  Enter(t, {1, 1}, 2, 2);
  Enter(t, {3, 3}, 3, 3);
  ConflictList out;
  DerBnd(t, kChkDefault, out);
  EXPECT_EQ(out.count, 0);
  ExpectNonEntered(t, 2, 3);

  RuleTable d = MakeTable(4, kDec, {{3, kInc}, {3, kInc}});
  Enter(d, {1, 1}, 3, 3);
  Enter(d, {3, 3}, 2, 2);
  DerBnd(d, kChkDefault, out);
  EXPECT_EQ(out.count, 0);
  ExpectNonEntered(d, 2, 3);
}

TEST(DerBnd, ContradictionResetsBounds) {
  RuleTable t = MakeTable(4, kInc, {{3, kInc}, {3, kInc}});
  Enter(t, {1, 1}, 3, 3);
  Enter(t, {2, 2}, 2, 2);
  Enter(t, {3, 3}, 4, 4);  // would narrow everything if the bounds were kept
  ConflictList out;
  DerBnd(t, kChkDefault, out);
  EXPECT_GT(out.count, 0);
  ExpectNonEntered(t, 1, 4);
}

TEST(ConflictRules, EveryEnteredRuleAtAnEndOfAContradictionOnce) {
  RuleTable t = MakeTable(4, kInc, {{3, kInc}, {3, kInc}});
  Enter(t, {1, 1}, 3, 3);
  Enter(t, {2, 2}, 2, 2);
  Enter(t, {3, 3}, 4, 4);  // above both, and as good as either: no part of it
  const RuleTable before = t;
  EXPECT_EQ(ConflictRules(t, kChkDefault), 2);
  EXPECT_EQ(t.rules, before.rules);  // nothing derived, nothing changed
  Enter(t, {2, 2}, 3, 4);            // mended
  EXPECT_EQ(ConflictRules(t, kChkDefault), 0);
  // One rule above three others' highs: all four take part.
  RuleTable line = MakeTable(3, kInc, {{4, kInc}});
  Enter(line, {1}, 3, 3);
  for (int v = 2; v <= 4; ++v) Enter(line, {v}, 1, 2);
  EXPECT_EQ(ConflictRules(line, kChkDefault), 4);
  // Not checked, or an unordered own domain: no conflict to count.
  line.chk_mode = kChkDefault;
  EXPECT_EQ(ConflictRules(line, kChkNo), 0);
  line.chk_mode = kChkYes;
  line.own_order = kNone;
  EXPECT_EQ(ConflictRules(line, kChkYes), 0);
}

TEST(DerBnd, UnorderedArgumentBlocksPropagation) {
  RuleTable t = MakeTable(4, kInc, {{3, kNone}, {3, kInc}});
  Enter(t, {1, 1}, 3, 3);
  Enter(t, {2, 3}, 2, 2);
  ConflictList out;
  DerBnd(t, kChkDefault, out);
  EXPECT_EQ(out.count, 0);
  const std::pair<int, int> want[3][3] = {{{3, 3}, {3, 4}, {3, 4}},  // first argument 1
                                          {{1, 2}, {1, 2}, {2, 2}},
                                          {{1, 4}, {1, 4}, {1, 4}}};
  for (int a = 1; a <= 3; ++a) {
    for (int b = 1; b <= 3; ++b) {
      const TblRule& r = t.rules[Idx(t, {a, b})];
      EXPECT_EQ(std::pair(int{r.low}, int{r.high}), want[a - 1][b - 1]) << a << "," << b;
    }
  }
}

TEST(DerBnd, WideEnteredIntervalDoesNotStopTheBounds) {
  // The passes cannot carry (1,1)'s low past the two wide entered rules; the bound still
  // holds because (1,1) lies below (2,2).
  RuleTable t = MakeTable(4, kInc, {{2, kInc}, {2, kInc}});
  Enter(t, {1, 1}, 3, 3);
  Enter(t, {2, 1}, 1, 4);
  Enter(t, {1, 2}, 1, 4);
  ConflictList out;
  EXPECT_EQ(Passes(t, out).rules[Idx(t, {2, 2})].low, 1);
  DerBnd(t, kChkDefault, out);
  EXPECT_EQ(out.count, 0);
  EXPECT_EQ(t.rules[Idx(t, {2, 2})], (TblRule{false, 3, 4}));
}

TEST(DerBnd, OffOrUnorderedOwnDomainResets) {
  for (const auto& [own, mode, global] :
       {std::tuple{kNone, kChkYes, kChkYes}, std::tuple{kInc, kChkNo, kChkYes},
        std::tuple{kInc, kChkDefault, kChkNo}}) {
    RuleTable t = MakeTable(4, own, {{3, kInc}, {3, kInc}}, mode);
    Enter(t, {1, 1}, 3, 3);
    Enter(t, {2, 2}, 2, 2);
    t.rules[Idx(t, {3, 3})].low = 4;  // a stale bound
    ConflictList out;
    DerBnd(t, global, out);
    EXPECT_EQ(out.count, 0) << own << mode << global;
    ExpectNonEntered(t, 1, 4);
  }
}

// ---- The conflict list. ----

TEST(DerBndConflicts, InTheOrderThePassesMeetThem) {
  // One line: rule 1 falls below the running low, then rule 0 lies above rule 1's high,
  // then rule 2 falls below the running low.
  RuleTable t = MakeTable(3, kInc, {{3, kInc}});
  Enter(t, {1}, 3, 3);
  Enter(t, {2}, 1, 1);
  Enter(t, {3}, 2, 2);
  ConflictList out;
  DerBnd(t, kChkDefault, out);
  EXPECT_EQ(List(out), (std::vector<int>{1, 0, 2}));
}

TEST(DerBndConflicts, RepeatedPassesListRulesAgain) {
  // The first pass narrows the two free rules, which then conflict along the second argument;
  // the pass that changes nothing meets the same conflicts once more.
  RuleTable t = MakeTable(3, kInc, {{2, kInc}, {2, kInc}});
  Enter(t, {1, 1}, 3, 3);
  Enter(t, {2, 2}, 1, 1);
  ConflictList out;
  DerBnd(t, kChkDefault, out);
  EXPECT_EQ(List(out), (std::vector<int>{2, 0, 3, 1, 2, 0, 3, 1}));
  ExpectNonEntered(t, 1, 3);
}

TEST(DerBndConflicts, ContradictionThePassesMissIsListed) {
  // (1,1) above (2,2)'s high, the wide entered rules between them hiding it from the passes.
  RuleTable t = MakeTable(3, kInc, {{3, kInc}, {2, kInc}});
  Enter(t, {1, 1}, 3, 3);
  Enter(t, {2, 1}, 1, 3);
  Enter(t, {1, 2}, 1, 3);
  Enter(t, {2, 2}, 1, 1);
  ConflictList out;
  Passes(t, out);
  EXPECT_EQ(out.count, 0);
  DerBnd(t, kChkDefault, out);
  EXPECT_EQ(List(out), (std::vector<int>{Idx(t, {1, 1}), Idx(t, {2, 2})}));
  ExpectNonEntered(t, 1, 3);
}

TEST(DerBndConflicts, AtMostTen) {
  RuleTable t = MakeTable(2, kInc, {{4, kInc}, {4, kInc}});
  for (auto& r : t.rules) r = TblRule{true, 1, 1};
  t.rules[0] = TblRule{true, 2, 2};  // above every other rule's high
  ConflictList out;
  DerBnd(t, kChkDefault, out);
  EXPECT_EQ(out.count, kMaxConflicts);
}

// ---- Updating a function. ----

TEST(UpdTable, FollowsSettingsOnlyWhenChanged) {
  auto make = [](int mode) {
    RuleTable t = MakeTable(4, kInc, {{3, kInc}, {3, kInc}}, mode);
    Enter(t, {1, 1}, 2, 2);
    Enter(t, {3, 3}, 3, 3);
    return t;
  };
  ConflictList out;
  RuleTable yes = make(kChkYes);
  EXPECT_TRUE(UpdTable(yes, true, kChkNo, out));
  ExpectNonEntered(yes, 2, 3);

  RuleTable dflt = make(kChkDefault);
  UpdTable(dflt, true, kChkDefault, out);
  ExpectNonEntered(dflt, 2, 3);
  // The global setting alone changes nothing until the function changes.
  EXPECT_FALSE(UpdTable(dflt, false, kChkNo, out));
  ExpectNonEntered(dflt, 2, 3);
  EXPECT_TRUE(UpdTable(dflt, true, kChkNo, out));
  EXPECT_EQ(out.count, 0);
  ExpectNonEntered(dflt, 1, 4);
  // Nothing moved, so the determinedness stays.
  EXPECT_FALSE(UpdTable(dflt, true, kChkNo, out));
}

TEST(CalcDet, MeanOfRuleDeterminedness) {
  RuleTable t = MakeTable(2, kInc, {{4, kNone}});
  Enter(t, {1}, 1, 1);
  Enter(t, {2}, 2, 2);
  EXPECT_TRUE(CalcDet(t));
  EXPECT_DOUBLE_EQ(t.determined, 0.5);
  EXPECT_EQ(Percent(t.determined), 50);
  EXPECT_FALSE(CalcDet(t));
  Enter(t, {3}, 1, 2);  // an entered interval over the whole domain counts 0
  EXPECT_FALSE(CalcDet(t));

  RuleTable w = MakeTable(5, kInc, {{2, kNone}});
  w.rules[0] = TblRule{true, 2, 4};   // 1 - 2/4
  w.rules[1] = TblRule{false, 3, 2};  // runs backwards: 0
  CalcDet(w);
  EXPECT_DOUBLE_EQ(w.determined, 0.25);
}

TEST(CalcDet, PercentRoundsHalvesAwayFromZero) {
  const std::pair<double, int> cases[] = {{0.0, 0},    {0.125, 13}, {1.0 / 3, 33},
                                          {0.994, 99}, {0.375, 38}, {1.0, 100}};
  for (const auto& [x, want] : cases) EXPECT_EQ(Percent(x), want) << x;
}

// ---- Checking a new rule. ----

TEST(ChkNewRule, ComparesIntervalsEndByEnd) {
  struct Case {
    std::vector<int> at;  // the new rule
    int low, high;
    std::vector<int> want;
  };
  // Entered: (1,1) 2..3 (rule 0) and (3,3) 3..4 (rule 8); n = 5. The Decreasing domain gets
  // every interval mirrored and must give the same answers.
  const Case cases[] = {
      {{2, 2}, 2, 3, {}},
      {{2, 2}, 3, 4, {}},
      {{2, 2}, 1, 3, {0}},  // low below a worse rule's low
      {{2, 2}, 2, 2, {0}},  // high below a worse rule's high
      {{2, 2}, 3, 5, {8}},  // high above a better rule's high
      {{2, 2}, 4, 4, {8}},  // low above a better rule's low
      {{2, 2}, 1, 5, {0, 8}},
      {{3, 1}, 5, 5, {8}},  // (1,1) below it is content, (3,3) above it is not
      {{1, 3}, 1, 1, {0}},
      {{1, 1}, 5, 5, {8}},  // redefining (1,1) does not compare it with itself
  };
  for (int own : {kInc, kDec}) {
    auto mirror = [&](int lo, int hi) {
      return own == kInc ? std::pair{lo, hi} : std::pair{6 - hi, 6 - lo};
    };
    RuleTable t = MakeTable(5, own, {{3, kInc}, {3, kInc}});
    const auto [l0, h0] = mirror(2, 3);
    const auto [l8, h8] = mirror(3, 4);
    Enter(t, {1, 1}, l0, h0);
    Enter(t, {3, 3}, l8, h8);
    for (const Case& c : cases) {
      const auto [low, high] = mirror(c.low, c.high);
      ConflictList out;
      ChkNewRule(t, Vec({c.at[0], c.at[1]}), low, high, kChkDefault, out);
      EXPECT_EQ(List(out), c.want)
          << "own " << own << " at " << c.at[0] << "," << c.at[1] << " " << low << ".." << high;
    }
  }
}

TEST(ChkNewRule, IndexOrderAtMostTenAndOff) {
  RuleTable t = MakeTable(3, kInc, {{4, kInc}, {4, kInc}});
  t.chk_mode = kChkDefault;
  for (auto& r : t.rules) r = TblRule{true, 2, 2};
  ConflictList out;
  ChkNewRule(t, Vec({4, 4}), 1, 1, kChkDefault, out);  // above fifteen rules, all higher
  EXPECT_EQ(List(out), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  ChkNewRule(t, Vec({4, 4}), 1, 1, kChkNo, out);
  EXPECT_EQ(out.count, 0);
  t.own_order = kNone;
  ChkNewRule(t, Vec({4, 4}), 1, 1, kChkYes, out);
  EXPECT_EQ(out.count, 0);
}

// ---- Sources of a bound. ----

TEST(Sources, ExtremeEnteredRulesBehindEachBound) {
  // Worse end from (1,1), (1,2), (2,1), of which (1,2) and (2,1) are the maximal ones; better
  // end from (3,3) and (3,2), of which (3,2) is the minimal one. The Decreasing domain gets
  // the mirrored values, so the same rules are the sources.
  for (int own : {kInc, kDec}) {
    SCOPED_TRACE(own);
    RuleTable t = MakeTable(5, own, {{3, kInc}, {3, kInc}}, kChkDefault);
    const int worse = own == kInc ? 4 : 2;
    const int better = own == kInc ? 5 : 1;
    Enter(t, {1, 1}, worse, worse);
    Enter(t, {1, 2}, worse, worse);
    Enter(t, {2, 1}, worse, worse);
    Enter(t, {3, 3}, better, better);
    Enter(t, {3, 2}, better, better);
    Enter(t, {3, 1}, 1, 5);  // incomparable with (2,2)
    ConflictList out;
    DerBnd(t, kChkDefault, out);
    ASSERT_EQ(out.count, 0);
    const int r = Idx(t, {2, 2});
    ASSERT_EQ(t.rules[r], (own == kInc ? TblRule{false, 4, 5} : TblRule{false, 1, 2}));
    std::vector<std::uint8_t> flags;
    EXPECT_EQ(LowSources(t, r, kChkDefault, flags), 2);
    std::vector<std::uint8_t> want(t.rules.size(), 0);
    want[Idx(t, {1, 2})] = want[Idx(t, {2, 1})] = 1;
    EXPECT_EQ(flags, want);
    EXPECT_EQ(HighSources(t, r, kChkDefault, flags), 1);
    want.assign(t.rules.size(), 0);
    want[Idx(t, {3, 2})] = 1;
    EXPECT_EQ(flags, want);
    EXPECT_EQ(LowSources(t, r, kChkNo, flags), 0);
    EXPECT_EQ(flags, std::vector<std::uint8_t>(t.rules.size(), 0));
  }
}

// ---- The rule to ask next. ----

TEST(AskRule, AllEnteredGivesZero) {
  RuleTable t = MakeTable(3, kInc, {{2, kInc}, {2, kInc}});
  for (auto& r : t.rules) r = TblRule{true, 2, 2};
  int current = 3;
  EXPECT_EQ(AskRule(t, current), 0);
  EXPECT_EQ(current, 3);
}

TEST(AskRule, EqualCandidatesGoToTheNextAfterCurrent) {
  RuleTable t = MakeTable(3, kInc, {{2, kInc}, {3, kInc}});
  EXPECT_DOUBLE_EQ(RuleDist(t, 2), 100.0);
  for (const auto& [from, want] : {std::pair{0, 1}, {2, 3}, {4, 5}, {5, 5}}) {
    int current = from;
    EXPECT_EQ(AskRule(t, current), want) << from;
    EXPECT_EQ(current, want);
  }
}

TEST(AskRule, WidestThenFarthest) {
  RuleTable t = MakeTable(5, kInc, {{4, kInc}, {3, kInc}});
  Enter(t, {1, 1}, 2, 2);
  Enter(t, {4, 3}, 4, 4);
  EXPECT_DOUBLE_EQ(RuleDist(t, Idx(t, {3, 2})), std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(RuleDist(t, Idx(t, {1, 1})), std::sqrt(13.0));  // the other entered one
  ConflictList out;
  DerBnd(t, kChkDefault, out);
  ExpectNonEntered(t, 2, 4);  // every rule lies between the two corners
  t.rules[Idx(t, {2, 2})].high = 5;
  int current = 0;
  EXPECT_EQ(AskRule(t, current), Idx(t, {2, 2}));
  t.rules[Idx(t, {2, 2})].high = 4;
  // Equally wide: the farthest from the corners (distance 2) are (3,1), (4,1), (1,3), (2,3).
  const std::pair<std::vector<int>, std::vector<int>> cases[] = {
      {{1, 1}, {3, 1}}, {{3, 1}, {4, 1}}, {{4, 1}, {1, 3}}, {{2, 3}, {2, 3}}, {{4, 2}, {1, 3}}};
  for (const auto& [from, want] : cases) {
    current = RuleIdx(t, Vec({from[0], from[1]}));
    const int w = RuleIdx(t, Vec({want[0], want[1]}));
    EXPECT_EQ(AskRule(t, current), w) << from[0] << "," << from[1];
    EXPECT_EQ(current, w);
  }
}

}  // namespace
}  // namespace kav::model
