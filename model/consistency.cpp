// Rule consistency and bounds over a copy of one rule table.
//
// Bounds are worked out with the own domain mirrored so that a higher value index is always a
// better value. Then the bounds of a non-entered rule are the largest low of the entered rules
// below it and the smallest high of those above it; both are prefix extremes over the product
// order of the ordered arguments, which one sweep per ordered argument computes. The line
// passes run only when that finds a contradiction: they never find one that is not there, and
// they give the order in which the conflict list names the rules.
#include "model/consistency.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kav::model {

namespace {

enum : int { kNone = 0, kIncreasing = 1, kDecreasing = 2 };  // DomOrder
enum : int { kNo = 0, kDefault = 1, kYes = 2 };              // consistency settings

// The counting arguments of a table, in argument order.
struct Shape {
  int k = 0;
  int size = 1;  // rule count
  std::array<int, kFncArgs> pos{};
  std::array<int, kFncArgs> count{};
  std::array<int, kFncArgs> stride{};
  std::array<int, kFncArgs> order{};
};

Shape ShapeOf(const RuleTable& t) {
  Shape s;
  for (int i = 1; i <= kFncArgs; ++i) {
    if (t.arg_count[i] < 2) continue;
    s.pos[s.k] = i;
    s.count[s.k] = t.arg_count[i];
    s.stride[s.k] = s.size;
    s.order[s.k] = t.arg_order[i];
    s.size *= t.arg_count[i];
    ++s.k;
  }
  return s;
}

// Steps v to the argument vector of the next rule (first counting argument fastest).
void NextArgs(const Shape& s, ArgVec& v) {
  for (int d = 0; d < s.k; ++d) {
    int& x = v[s.pos[d]];
    if (x < s.count[d]) {
      ++x;
      return;
    }
    x = 1;
  }
}

ArgVec FirstArgs(const Shape& s) {
  ArgVec v{};
  for (int d = 0; d < s.k; ++d) v[s.pos[d]] = 1;
  return v;
}

bool Mirrored(const RuleTable& t) {
  return t.own_order == kDecreasing;
}

// Bounds of rule r in the mirrored order.
int MLow(const RuleTable& t, const TblRule& r) {
  return Mirrored(t) ? t.n + 1 - r.high : r.low;
}
int MHigh(const RuleTable& t, const TblRule& r) {
  return Mirrored(t) ? t.n + 1 - r.low : r.high;
}

// Prefix extremes along one argument: every rule takes the extreme of itself and its
// neighbour one step back (up = false: one step toward lower value indices).
template <typename Op>
void Sweep(std::vector<std::int8_t>& a, int size, int stride, int count, bool up, Op op) {
  const int block = stride * count;
  for (int b = 0; b < size; b += block) {
    if (!up) {
      for (int v = 1; v < count; ++v) {
        std::int8_t* p = a.data() + b + v * stride;
        for (int j = 0; j < stride; ++j) p[j] = op(p[j], p[j - stride]);
      }
    } else {
      for (int v = count - 2; v >= 0; --v) {
        std::int8_t* p = a.data() + b + v * stride;
        for (int j = 0; j < stride; ++j) p[j] = op(p[j], p[j + stride]);
      }
    }
  }
}

struct Closure {
  // lo[r]: largest mirrored low of the entered rules below r or r itself (0 if none);
  // hi[r]: smallest mirrored high of those above r or r itself (n + 1 if none).
  std::vector<std::int8_t> lo, hi;
};

void MakeClosure(const RuleTable& t, const Shape& s, Closure& c) {
  const int size = static_cast<int>(t.rules.size());
  c.lo.assign(size, 0);
  c.hi.assign(size, static_cast<std::int8_t>(t.n + 1));
  for (int r = 0; r < size; ++r) {
    const TblRule& x = t.rules[r];
    if (!x.entered) continue;
    c.lo[r] = static_cast<std::int8_t>(MLow(t, x));
    c.hi[r] = static_cast<std::int8_t>(MHigh(t, x));
  }
  auto mx = [](std::int8_t a, std::int8_t b) { return std::max(a, b); };
  auto mn = [](std::int8_t a, std::int8_t b) { return std::min(a, b); };
  for (int d = 0; d < s.k; ++d) {
    if (s.order[d] == kNone) continue;
    // Along an Increasing argument the rules below have lower value indices.
    const bool inc = s.order[d] == kIncreasing;
    Sweep(c.lo, size, s.stride[d], s.count[d], !inc, mx);
    Sweep(c.hi, size, s.stride[d], s.count[d], inc, mn);
  }
}

// Whether entered rule r contradicts an entered rule strictly below it (upper) or strictly
// above it (lower). Only the rules whose own interval meets the closure need the neighbours.
bool StrictConflict(const RuleTable& t, const Shape& s, const Closure& c, int r, bool upper) {
  const TblRule& x = t.rules[r];
  const int own = upper ? MHigh(t, x) : MLow(t, x);
  if (upper ? c.lo[r] <= own : c.hi[r] >= own) return false;
  int rest = r;
  for (int d = s.k - 1; d >= 0; --d) {
    const int v = rest / s.stride[d];
    rest %= s.stride[d];
    if (s.order[d] == kNone) continue;
    // One step from r toward the rules below (upper) or above (lower) along argument d.
    const bool down = (s.order[d] == kIncreasing) == upper;
    if (down ? v == 0 : v == s.count[d] - 1) continue;
    const int nb = down ? r - s.stride[d] : r + s.stride[d];
    if (upper ? c.lo[nb] > own : c.hi[nb] < own) return true;
  }
  return false;
}

void WalkIncreasing(RuleTable& t, int base, int stride, int count, ConflictList& out,
                    bool& changed) {
  auto at = [&](int v) -> TblRule& { return t.rules[base + (v - 1) * stride]; };
  int m = at(1).low;
  int prev_high = at(1).high;
  for (int v = 2; v <= count; ++v) {
    TblRule& rv = at(v);
    if (rv.low < m) {
      if (rv.high < m) {
        out.Add(base + (v - 1) * stride);
      } else if (!rv.entered) {
        rv.low = static_cast<std::int16_t>(m);
        changed = true;
      }
    } else {
      m = rv.low;
    }
    if (rv.high < prev_high) {
      for (int u = 1; u < v; ++u) {
        TblRule& ru = at(u);
        if (ru.high <= rv.high) continue;
        if (rv.high < ru.low) {
          out.Add(base + (u - 1) * stride);
        } else if (!ru.entered) {
          ru.high = rv.high;
          changed = true;
        }
      }
    }
    prev_high = rv.high;
  }
}

void WalkDecreasing(RuleTable& t, int base, int stride, int count, ConflictList& out,
                    bool& changed) {
  auto at = [&](int v) -> TblRule& { return t.rules[base + (v - 1) * stride]; };
  int m = at(1).high;
  int prev_low = at(1).low;
  for (int v = 2; v <= count; ++v) {
    TblRule& rv = at(v);
    if (rv.high > m) {
      if (rv.low > m) {
        out.Add(base + (v - 1) * stride);
      } else if (!rv.entered) {
        rv.high = static_cast<std::int16_t>(m);
        changed = true;
      }
    } else {
      m = rv.high;
    }
    if (rv.low > prev_low) {
      for (int u = 1; u < v; ++u) {
        TblRule& ru = at(u);
        if (ru.low >= rv.low) continue;
        if (ru.high < rv.low) {
          out.Add(base + (u - 1) * stride);
        } else if (!ru.entered) {
          ru.low = rv.low;
          changed = true;
        }
      }
    }
    prev_low = rv.low;
  }
}

double Dist2(const Shape& s, const ArgVec& a, const ArgVec& b) {
  double sum = 0;
  for (int d = 0; d < s.k; ++d) {
    const int diff = a[s.pos[d]] - b[s.pos[d]];
    sum += diff * diff;
  }
  return sum;
}

// Flags the entered rules that determine one bound of rule r and keeps the extreme ones.
int Sources(const RuleTable& t, int r, int global, bool low, std::vector<std::uint8_t>& flags) {
  const int size = static_cast<int>(t.rules.size());
  flags.assign(size, 0);
  if (!ChkOn(t.chk_mode, global) || t.own_order == kNone) return 0;
  const Shape s = ShapeOf(t);
  ArgVec vr{};
  RuleArgs(t, r, vr);
  const int bound = low ? MLow(t, t.rules[r]) : MHigh(t, t.rules[r]);
  std::vector<int> found;
  std::vector<ArgVec> args;
  ArgVec v = FirstArgs(s);
  for (int e = 0; e < size; ++e, NextArgs(s, v)) {
    const TblRule& x = t.rules[e];
    if (!x.entered) continue;
    if ((low ? MLow(t, x) : MHigh(t, x)) != bound) continue;
    if (CmpRules(t, v, vr) != (low ? 2 : 3)) continue;
    flags[e] = 1;
    found.push_back(e);
    args.push_back(v);
  }
  // Low sources keep the maximal rules, high sources the minimal ones; dominance is
  // transitive, so comparing every pair of the first flags gives the same as the live ones.
  const int f = static_cast<int>(found.size());
  for (int i = 0; i < f; ++i) {
    for (int j = i + 1; j < f; ++j) {
      const int c = CmpRules(t, args[i], args[j]);
      if (c == 2) flags[found[low ? i : j]] = 0;
      if (c == 3) flags[found[low ? j : i]] = 0;
    }
  }
  int count = 0;
  for (int e : found) count += flags[e];
  return count;
}

}  // namespace

bool ChkOn(int mode, int global) {
  return mode == kYes || (mode == kDefault && global != kNo);
}

int ChkState(bool has_fnc, int fnc_type, int repr, int mode, int global, const RuleTable& t) {
  if (!has_fnc || fnc_type != 1 || repr != 0) return 0;
  if (mode == kYes) return 2;
  if (mode != kDefault || global == kNo) return 0;
  if (global == kYes) return 2;
  if (t.own_order == kNone) return 0;
  for (int i = 1; i <= kFncArgs; ++i) {
    if (t.arg_count[i] >= 2 && t.arg_order[i] != kNone) return 2;
  }
  return 0;
}

int RuleIdx(const RuleTable& t, const ArgVec& v) {
  const Shape s = ShapeOf(t);
  int index = 0;
  for (int d = 0; d < s.k; ++d) index += (v[s.pos[d]] - 1) * s.stride[d];
  return index;
}

void RuleArgs(const RuleTable& t, int index, ArgVec& v) {
  const Shape s = ShapeOf(t);
  v.fill(0);
  for (int d = s.k - 1; d >= 0; --d) {
    v[s.pos[d]] = index / s.stride[d] + 1;
    index %= s.stride[d];
  }
}

int CmpRules(const RuleTable& t, const ArgVec& a, const ArgVec& b) {
  int i = 0;
  int j = 0;
  for (int p = 1; p <= kFncArgs; ++p) {
    if (t.arg_count[p] < 2 || a[p] == b[p]) continue;
    switch (t.arg_order[p]) {
      case kIncreasing:
        ++(a[p] > b[p] ? i : j);
        break;
      case kDecreasing:
        ++(a[p] < b[p] ? i : j);
        break;
      default:
        return 0;
    }
  }
  if (i == 0) return j == 0 ? 1 : 2;
  return j == 0 ? 3 : 0;
}

void RstBnd(RuleTable& t) {
  for (TblRule& r : t.rules) {
    if (r.entered) continue;
    r.low = 1;
    r.high = static_cast<std::int16_t>(t.n);
  }
}

void MirBnd(RuleTable& t) {
  if (!Mirrored(t)) return;
  for (TblRule& r : t.rules) {
    const int low = r.low;
    r.low = static_cast<std::int16_t>(t.n + 1 - r.high);
    r.high = static_cast<std::int16_t>(t.n + 1 - low);
  }
}

void PassBnd(RuleTable& t, ConflictList& out) {
  const Shape s = ShapeOf(t);
  bool changed = true;
  while (changed) {
    changed = false;
    for (int d = 0; d < s.k; ++d) {
      if (s.order[d] == kNone) continue;
      const int stride = s.stride[d];
      const int block = stride * s.count[d];
      // Line starts in increasing index order: the other arguments as an odometer, first
      // argument fastest.
      for (int b = 0; b < s.size; b += block) {
        for (int j = 0; j < stride; ++j) {
          if (s.order[d] == kIncreasing) {
            WalkIncreasing(t, b + j, stride, s.count[d], out, changed);
          } else {
            WalkDecreasing(t, b + j, stride, s.count[d], out, changed);
          }
        }
      }
    }
  }
}

void DerBnd(RuleTable& t, int global, ConflictList& out) {
  out.count = 0;
  if (!ChkOn(t.chk_mode, global) || t.own_order == kNone) {
    RstBnd(t);
    return;
  }
  const Shape s = ShapeOf(t);
  const int size = static_cast<int>(t.rules.size());
  Closure c;
  MakeClosure(t, s, c);
  bool conflict = false;
  for (int r = 0; r < size && !conflict; ++r) {
    conflict = t.rules[r].entered && StrictConflict(t, s, c, r, true);
  }
  if (!conflict) {
    for (int r = 0; r < size; ++r) {
      TblRule& x = t.rules[r];
      if (x.entered) continue;
      const int lo = std::max<int>(c.lo[r], 1);
      const int hi = std::min<int>(c.hi[r], t.n);
      x.low = static_cast<std::int16_t>(Mirrored(t) ? t.n + 1 - hi : lo);
      x.high = static_cast<std::int16_t>(Mirrored(t) ? t.n + 1 - lo : hi);
    }
    return;
  }
  RuleTable work = t;
  RstBnd(work);
  MirBnd(work);
  PassBnd(work, out);
  // Then the contradicting rules that the passes did not name, at either end of a conflict.
  for (int r = 0; r < size && out.count < kMaxConflicts; ++r) {
    if (!t.rules[r].entered) continue;
    if (!StrictConflict(t, s, c, r, true) && !StrictConflict(t, s, c, r, false)) continue;
    if (std::find(out.rules.begin(), out.rules.begin() + out.count, r) !=
        out.rules.begin() + out.count) {
      continue;
    }
    out.Add(r);
  }
  RstBnd(t);
}

int ConflictRules(const RuleTable& t, int global) {
  if (!ChkOn(t.chk_mode, global) || t.own_order == kNone) return 0;
  const Shape s = ShapeOf(t);
  Closure c;
  MakeClosure(t, s, c);
  int count = 0;
  for (int r = 0; r < static_cast<int>(t.rules.size()); ++r)
    if (t.rules[r].entered &&
        (StrictConflict(t, s, c, r, true) || StrictConflict(t, s, c, r, false)))
      ++count;
  return count;
}

bool CalcDet(RuleTable& t) {
  const double span = std::max(t.n - 1, 1);
  double sum = 0;
  for (const TblRule& r : t.rules) {
    if (r.high >= r.low) sum += 1.0 - (r.high - r.low) / span;
  }
  const double det = t.rules.empty() ? 0.0 : sum / static_cast<double>(t.rules.size());
  if (det == t.determined) return false;
  t.determined = det;
  return true;
}

bool UpdTable(RuleTable& t, bool changed, int global, ConflictList& out) {
  out.count = 0;
  if (!changed) return false;
  if (ChkOn(t.chk_mode, global)) {
    DerBnd(t, global, out);
  } else {
    RstBnd(t);
  }
  return CalcDet(t);
}

void ChkNewRule(const RuleTable& t, const ArgVec& x, int low, int high, int global,
                ConflictList& out) {
  out.count = 0;
  if (!ChkOn(t.chk_mode, global) || t.own_order == kNone) return;
  const bool inc = t.own_order == kIncreasing;
  const Shape s = ShapeOf(t);
  ArgVec v = FirstArgs(s);
  const int size = static_cast<int>(t.rules.size());
  for (int e = 0; e < size && out.count < kMaxConflicts; ++e, NextArgs(s, v)) {
    const TblRule& r = t.rules[e];
    if (!r.entered) continue;
    const int c = CmpRules(t, v, x);
    // A better argument combination must have both ends at least as good.
    bool bad = false;
    if (c == 2) {
      bad = inc ? (low < r.low || high < r.high) : (r.low < low || r.high < high);
    } else if (c == 3) {
      bad = inc ? (r.low < low || r.high < high) : (low < r.low || high < r.high);
    }
    if (bad) out.Add(e);
  }
}

int LowSources(const RuleTable& t, int r, int global, std::vector<std::uint8_t>& flags) {
  return Sources(t, r, global, true, flags);
}

int HighSources(const RuleTable& t, int r, int global, std::vector<std::uint8_t>& flags) {
  return Sources(t, r, global, false, flags);
}

int AskRule(const RuleTable& t, int& current) {
  const int size = static_cast<int>(t.rules.size());
  if (std::all_of(t.rules.begin(), t.rules.end(), [](const TblRule& r) { return r.entered; })) {
    return 0;
  }
  int best = 0;
  int best_width = 0;
  double best_dist = 0;
  for (int r = 0; r < size; ++r) {
    const TblRule& x = t.rules[r];
    if (x.entered) continue;
    const int w = x.high - x.low;
    if (w > best_width) {
      best = r;
      best_width = w;
      best_dist = RuleDist(t, r);
    } else if (w == best_width) {
      const double d = RuleDist(t, r);
      if (d > best_dist) {
        best = r;
        best_dist = d;
      } else if (std::fabs(d - best_dist) < 1e-5 && best <= current) {
        best = r;
      }
    }
  }
  current = best;
  return best;
}

double RuleDist(const RuleTable& t, int r) {
  const Shape s = ShapeOf(t);
  ArgVec vr{};
  RuleArgs(t, r, vr);
  double best = -1;
  ArgVec v = FirstArgs(s);
  const int size = static_cast<int>(t.rules.size());
  for (int e = 0; e < size; ++e, NextArgs(s, v)) {
    if (e == r || !t.rules[e].entered) continue;
    const double d2 = Dist2(s, v, vr);
    if (best < 0 || d2 < best) best = d2;
  }
  return best < 0 ? 100.0 : std::sqrt(best);
}

int Percent(double fraction) {
  return static_cast<int>(std::lround(100.0 * fraction));
}

}  // namespace kav::model
