// The one-step analysis and the target search over a value vector of their own.
#include "eval/sensitivity.h"

#include <algorithm>
#include <cstring>

#include "eval/evaluation.h"
#include "model/att_context.h"
#include "model/value_vectors.h"

namespace kav::eval {

namespace {

using model::AttRec;
using model::KnowledgeBase;

// The direction of "better" in a's domain: +1 towards higher value indices, -1 towards lower;
// a domain without an order counts as increasing.
int Better(KnowledgeBase& kb, int a) {
  const AttRec& r = kb.A(a);
  if (r.dom_type != model::kDomDiscrete || r.dom == 0) return 1;
  return kb.LockDom(r.dom)->Order() == 2 ? -1 : 1;
}

int Order(KnowledgeBase& kb, int a) {
  const AttRec& r = kb.A(a);
  if (r.dom_type != model::kDomDiscrete || r.dom == 0) return 0;
  return kb.LockDom(r.dom)->Order();
}

// The worst value with positive membership among 1..n, in the direction better; the worst
// value when none has any.
int WorstPositive(const ValElem& e, int n, int better) {
  for (int k = 0; k < n; ++k) {
    const int v = better > 0 ? k + 1 : n - k;
    if (e.mem[v - 1] > 0) return v;
  }
  return better > 0 ? 1 : n;
}

bool Crisp(const ValElem& e, int n) {
  int positive = 0;
  for (int i = 0; i < n; ++i) positive += e.mem[i] > 0 ? 1 : 0;
  return positive == 1;
}

ValElem CrispElem(int value) {
  ValElem e;
  e.mem[value - 1] = 1.0;
  return e;
}

// The option's vector copied once, the order evaluation computes the attributes in, and what
// a change of each attribute reaches; changes are applied to a working copy.
class Probe {
 public:
  Probe(KnowledgeBase& kb, int o, int g) : kb_(kb), g_(g) {
    const std::int32_t size = store::ValView::Size(kb.vec_capacity);
    base_.resize(static_cast<std::size_t>(size));
    work_.resize(base_.size());
    {
      auto vec = kb.LockVal(kb.opt[o].vec);
      std::memcpy(base_.data(), vec->Bytes(), base_.size());
    }
    std::vector<bool> done(static_cast<std::size_t>(kb.max_att) + 1, false);
    Walk(model::kRoot, done);
    slot_.assign(static_cast<std::size_t>(kb.max_att) + 1, 0);
    for (int a : order_) slot_[a] = model::AttSlot(kb, a, kb.A(a).kind == model::kBasic ? 1 : g);
    std::memcpy(work_.data(), base_.data(), base_.size());
    // An element still flagged is computed by the next evaluation of the option, which a
    // change starts, and so is everything it reaches.
    pending_.assign(static_cast<std::size_t>(kb.max_att) + 1, false);
    const store::ValView base(base_.data());
    for (int a : order_)
      if (base.Flag(slot_[a]) != 0) MarkReach(a, pending_);
    base_values_.resize(static_cast<std::size_t>(kb.max_att) + 1);
    for (int a : order_) base_values_[a] = base.Get(slot_[a]);
  }

  // The attributes a change of a makes evaluation recompute: a itself, and upwards through
  // parents and along chains.
  void MarkReach(int a, std::vector<bool>& mark) const {
    while (a != 0 && !mark[a]) {
      mark[a] = true;
      MarkReach(kb_.A(a).chain_next, mark);
      a = kb_.A(a).parent;
    }
  }

  // The working vector: the option's, with the changed attributes' elements replaced and
  // every element they reach computed again, in evaluation order.
  void Apply(const std::vector<std::pair<int, ValElem>>& changes) {
    // Only the elements the last change touched differ from the option's.
    for (int s : touched_)
      std::memcpy(work_.data() + (s - 1) * ValElem::kSize,
                  base_.data() + (s - 1) * ValElem::kSize, ValElem::kSize);
    touched_.clear();
    touched_att_.clear();
    store::ValView vec(work_.data());
    std::vector<bool> mark = pending_;
    for (const auto& [a, e] : changes) {
      vec.Put(slot_[a], e);
      MarkReach(a, mark);
    }
    for (int a : order_) {
      if (!mark[a]) continue;
      vec.Put(slot_[a], ElemValue(kb_, a, g_, vec, slot_[a]));
      touched_.push_back(slot_[a]);
      touched_att_.push_back(a);
    }
  }

  ValElem Value(int a) const {
    return store::ValView(const_cast<std::uint8_t*>(work_.data())).Get(slot_[a]);
  }
  ValElem BaseValue(int a) const {
    return store::ValView(const_cast<std::uint8_t*>(base_.data())).Get(slot_[a]);
  }
  // The option's values under the last change: the option's own but where it reached.
  AttValues Values() const {
    AttValues v = base_values_;
    for (int a : touched_att_) v[a] = Value(a);
    return v;
  }
  const AttValues& BaseValues() const { return base_values_; }
  // The attributes in tree order (preorder), basic ones only.
  std::vector<int> Basics() const {
    std::vector<int> out;
    Preorder(model::kRoot, out);
    return out;
  }
  const std::vector<int>& EvalOrder() const { return order_; }

 private:
  // Post-order as evaluation walks it: a chain's source before the chain, the lower-level
  // attributes before their aggregate; each attribute once.
  void Walk(int a, std::vector<bool>& done) {
    if (done[a]) return;
    done[a] = true;
    const AttRec& r = kb_.A(a);
    if (r.kind == model::kChain) Walk(r.links[1], done);
    if (r.kind == model::kAggregate)
      for (int i = 1; i <= r.low_count; ++i) Walk(r.links[i], done);
    order_.push_back(a);
  }
  void Preorder(int a, std::vector<int>& out) const {
    const AttRec& r = kb_.A(a);
    if (r.kind == model::kBasic) out.push_back(a);
    if (r.kind == model::kAggregate)
      for (int i = 1; i <= r.low_count; ++i) Preorder(r.links[i], out);
  }

  KnowledgeBase& kb_;
  int g_;
  std::vector<int> order_;
  std::vector<int> slot_;
  std::vector<bool> pending_;
  std::vector<int> touched_;  // the slots of work_ that may differ from base_
  std::vector<int> touched_att_;  // and their attributes
  AttValues base_values_;
  std::vector<std::uint8_t> base_, work_;
};

// The element one step in direction dir (+1 towards higher indices); false when a
// membership sits at the end it moves towards.
bool Step(const ValElem& e, int n, int dir, ValElem& out) {
  out = e;
  const int end = dir > 0 ? n : 1;
  if (e.mem[end - 1] > 0) return false;
  for (int v = 1; v <= n; ++v) out.mem[v - 1] = 0.0;
  for (int v = 1; v <= n; ++v)
    if (v + dir >= 1 && v + dir <= n) out.mem[v + dir - 1] = e.mem[v - 1];
  return true;
}

// Whether a change of a basic attribute can never lower the worst positive value of any
// element it reaches: every function on the way has an ordered domain, no inverted rule, and
// a lower end that never falls when an argument that a change reaches gets one value better.
// Chains copy their source. Without this the search tries every value.
class Monotonicity {
 public:
  Monotonicity(KnowledgeBase& kb, int g, const Probe& probe, const std::vector<int>& changeable)
      : kb_(kb), g_(g) {
    reach_.assign(static_cast<std::size_t>(kb.max_att) + 1, false);
    for (int b : changeable) probe.MarkReach(b, reach_);
  }

  bool Holds() {
    for (int a = 1; a <= kb_.max_att; ++a) {
      if (!reach_[a] || kb_.A(a).free) continue;
      const AttRec& r = kb_.A(a);
      if (r.kind == model::kBasic && Order(kb_, a) == 0) return false;
      // A chain copies its source; read in another order the copy could fall.
      if (r.kind == model::kChain && Order(kb_, a) != Order(kb_, r.links[1])) return false;
      if (r.kind == model::kAggregate && !Function(a)) return false;
    }
    return true;
  }

 private:
  bool Function(int a) {
    const AttRec& r = kb_.A(a);
    const int n = model::DomSize(kb_, a);
    // No usable function: the element is undefined whatever the arguments are.
    if (r.dom_type != model::kDomDiscrete || r.fnc_type == 0 || n < 2 || r.fnc[g_] == 0)
      return true;
    const int own = Better(kb_, a);
    if (Order(kb_, a) == 0) return false;
    // The rule index: the first counting argument varies fastest.
    std::vector<int> count, stride;
    std::vector<bool> reached;
    std::vector<int> dir;
    int size = 1;
    for (int i = 1; i <= r.low_count; ++i) {
      const int x = r.links[i];
      const int c = model::DomSize(kb_, x);
      if (c < 2) continue;
      count.push_back(c);
      stride.push_back(size);
      size *= c;
      reached.push_back(reach_[x]);
      dir.push_back(Better(kb_, x));
      if (reach_[x] && Order(kb_, x) == 0) return false;
    }
    auto f = kb_.LockFnc(r.fnc[g_]);
    if (f->RuleCount() != size) return false;
    auto worst = [&](int k) {
      const store::RuleRec rule = f->Rule(k);
      return own > 0 ? rule.low : rule.high;
    };
    for (int k = 0; k < size; ++k) {
      const store::RuleRec rule = f->Rule(k);
      if (rule.low > rule.high) return false;
      for (std::size_t i = 0; i < count.size(); ++i) {
        if (!reached[i]) continue;
        const int v = (k / stride[i]) % count[i] + 1;  // this argument's value index
        const int w = v + dir[i];
        if (w < 1 || w > count[i]) continue;
        const int better_rule = k + (w - v) * stride[i];
        // One value better in the argument: the lower end is no worse.
        if ((worst(better_rule) - worst(k)) * own < 0) return false;
      }
    }
    return true;
  }

  KnowledgeBase& kb_;
  int g_;
  std::vector<bool> reach_;
};

}  // namespace

Sensitivity OneStep(KnowledgeBase& kb, int o, int g) {
  Probe probe(kb, o, g);
  Sensitivity s;
  s.option = o;
  s.group = g;
  s.current = probe.BaseValues();
  for (int b : probe.Basics()) {
    SensitivityRow row;
    row.att = b;
    const int n = model::DomSize(kb, b);
    const ValElem e = probe.BaseValue(b);
    if (kb.A(b).dom_type == model::kDomDiscrete && n >= 2 && Order(kb, b) != 0 &&
        !model::IsUndef(e)) {
      const int better = Better(kb, b);
      for (StepOutcome* out : {&row.worse, &row.better}) {
        ValElem moved;
        const int dir = out == &row.better ? better : -better;
        if (!Step(e, n, dir, moved)) continue;
        probe.Apply({{b, moved}});
        out->possible = true;
        out->values = probe.Values();
      }
    }
    s.rows.push_back(std::move(row));
  }
  return s;
}

std::vector<int> ReachedBy(const KnowledgeBase& kb, int b) {
  std::vector<bool> mark(static_cast<std::size_t>(kb.max_att) + 1, false);
  std::vector<int> stack{b};
  while (!stack.empty()) {
    const int a = stack.back();
    stack.pop_back();
    if (a == 0 || a == model::kRoot || mark[a]) continue;
    mark[a] = true;
    stack.push_back(kb.A(a).parent);
    stack.push_back(kb.A(a).chain_next);
  }
  std::vector<int> out;
  model::PreorderTrees(kb, [&](int a) {
    if (mark[a]) out.push_back(a);
  });
  return out;
}

bool Reaches(KnowledgeBase& kb, int att, const ValElem& e, int value) {
  const int n = model::DomSize(kb, att);
  if (n < 1) return false;
  const int better = Better(kb, att);
  bool any = false;
  for (int v = 1; v <= n; ++v) any = any || e.mem[v - 1] > 0;
  if (!any) return false;
  return (WorstPositive(e, n, better) - value) * better >= 0;
}

TargetResult FindTarget(KnowledgeBase& kb, const TargetQuery& q) {
  Probe probe(kb, q.option, q.group);
  TargetResult result;
  std::vector<TargetSet>& found = result.sets;
  if (Reaches(kb, q.att, probe.BaseValue(q.att), q.value)) return result;

  // What each changeable attribute may become, with the steps of each value.
  struct Candidate {
    int att = 0;
    std::vector<Change> values;
    Change best;  // the best value, for the monotone bound
  };
  std::vector<int> changeable;
  for (int b : probe.Basics()) {
    if (kb.A(b).dom_type == model::kDomDiscrete && model::DomSize(kb, b) >= 2)
      changeable.push_back(b);
  }
  const bool monotone =
      !q.exhaustive && Monotonicity(kb, q.group, probe, changeable).Holds();
  result.pruned = monotone;
  std::vector<Candidate> cands;
  for (int b : changeable) {
    const int n = model::DomSize(kb, b);
    const int better = Better(kb, b);
    const ValElem e = probe.BaseValue(b);
    const int c = WorstPositive(e, n, better);
    const bool crisp = Crisp(e, n);
    Candidate cand;
    cand.att = b;
    for (int v = 1; v <= n; ++v) {
      if (crisp && v == c) continue;
      // Under monotone functions a value worse than the element can only lower the result.
      if (monotone && (v - c) * better < 0) continue;
      cand.values.push_back({b, v, std::abs(v - c)});
    }
    if (cand.values.empty()) continue;
    cand.best = cand.values.front();
    for (const Change& ch : cand.values)
      if ((ch.value - cand.best.value) * better > 0) cand.best = ch;
    cands.push_back(std::move(cand));
  }

  auto reaches = [&](const std::vector<Change>& changes) {
    std::vector<std::pair<int, ValElem>> apply;
    for (const Change& ch : changes) apply.emplace_back(ch.att, CrispElem(ch.value));
    probe.Apply(apply);
    return Reaches(kb, q.att, probe.Value(q.att), q.value);
  };
  // Whether a set found earlier is part of the attributes picked.
  auto holds_found = [&](const std::vector<int>& picked) {
    for (const TargetSet& t : found) {
      if (t.changes.size() >= picked.size()) continue;
      const bool inside = std::all_of(t.changes.begin(), t.changes.end(), [&](const Change& c) {
        return std::any_of(picked.begin(), picked.end(),
                           [&](int i) { return cands[static_cast<std::size_t>(i)].att == c.att; });
      });
      if (inside) return true;
    }
    return false;
  };
  // Every assignment of values to the picked attributes, fewest steps first; the first total
  // that reaches the value gives the set's changes.
  auto search_set = [&](const std::vector<int>& picked) {
    if (monotone) {
      std::vector<Change> best;
      for (int i : picked) best.push_back(cands[static_cast<std::size_t>(i)].best);
      if (!reaches(best)) return;
    }
    std::vector<std::vector<Change>> all(1);
    for (int i : picked) {
      std::vector<std::vector<Change>> next;
      for (const auto& partial : all)
        for (const Change& ch : cands[static_cast<std::size_t>(i)].values) {
          next.push_back(partial);
          next.back().push_back(ch);
        }
      all = std::move(next);
    }
    auto total = [](const std::vector<Change>& v) {
      int s = 0;
      for (const Change& c : v) s += c.steps;
      return s;
    };
    std::stable_sort(all.begin(), all.end(),
                     [&](const auto& x, const auto& y) { return total(x) < total(y); });
    int first = -1;
    for (const auto& changes : all) {
      const int steps = total(changes);
      if (first >= 0 && steps > first) break;
      if (!reaches(changes)) continue;
      first = steps;
      found.push_back({changes, steps});
    }
  };

  const int k_max = std::min<int>(q.max_changes, static_cast<int>(cands.size()));
  for (int k = 1; k <= k_max; ++k) {
    if (static_cast<int>(found.size()) >= q.max_sets) break;
    const std::size_t of_smaller = found.size();
    std::vector<int> picked(static_cast<std::size_t>(k));
    for (int i = 0; i < k; ++i) picked[static_cast<std::size_t>(i)] = i;
    for (;;) {
      if (!holds_found(picked)) search_set(picked);
      // The next combination in order.
      int i = k - 1;
      while (i >= 0 && picked[static_cast<std::size_t>(i)] ==
                           static_cast<int>(cands.size()) - k + i)
        --i;
      if (i < 0) break;
      ++picked[static_cast<std::size_t>(i)];
      for (int j = i + 1; j < k; ++j)
        picked[static_cast<std::size_t>(j)] = picked[static_cast<std::size_t>(j - 1)] + 1;
    }
    // Within one number of attributes, fewest steps first.
    std::stable_sort(found.begin() + static_cast<std::ptrdiff_t>(of_smaller), found.end(),
                     [](const TargetSet& x, const TargetSet& y) { return x.steps < y.steps; });
  }
  if (static_cast<int>(found.size()) > q.max_sets) found.resize(static_cast<std::size_t>(q.max_sets));
  return result;
}

}  // namespace kav::eval
