// The walk over a rule table that gives an aggregate's distribution from its arguments'
// memberships: only the rules over values whose membership is above 0 are visited. The
// evaluation of the options and the batch evaluation of tables both walk through this one
// template, over their own stores of memberships and rules, so they give the same results to
// the last bit.
#pragma once

#include <algorithm>
#include <array>

#include "model/knowledge_base.h"
#include "store/typed_access.h"

namespace kav::eval {

// The counting arguments of a rule table (those with 2 values or more), in order.
struct RuleArgs {
  int k = 0;
  std::array<int, model::kMaxLow> count{};
};

namespace detail {

// The values of one counting argument whose membership is above 0, in increasing order. A
// rule over any other value never gets a weight above 0 (a minimum with a membership of 0 or
// less is not above 0, nor is a product with it; the stored reals have no NaN), and a rule
// whose weight is not above 0 adds nothing, neither to a maximum nor to a sum.
struct LiveValues {
  int count = 0;
  // Only the first count entries are set.
  std::array<int, model::kMaxValues> offset;  // the value's part of the rule index
  std::array<double, model::kMaxValues> mem;
};

// A rule of weight w > 0 adds w to the values of its interval: by maximum under the minimum
// combination, as an equal share of w under the product.
inline void AddRule(const store::RuleRec& rr, double w, bool fuzzy, store::ValElem& e) {
  if (rr.low > rr.high) return;
  const int lo = std::max<int>(rr.low, 1);
  const int hi = std::min<int>(rr.high, model::kMaxValues);
  const double share = w / (rr.high - rr.low + 1);
  for (int j = lo; j <= hi; ++j) {
    double& x = e.mem[j - 1];
    x = fuzzy ? std::max(x, w) : x + share;
  }
}

}  // namespace detail

// e's memberships from the rules: every rule adds its weight, the combination (minimum when
// fuzzy, else product) of its arguments' memberships, to the values of its interval.
// mem(j, v): argument j's (0-based) membership of value v (1-based); rule(i): rule i.
template <class Mem, class Rule>
void WalkRules(const RuleArgs& args, bool fuzzy, const Mem& mem, const Rule& rule,
               store::ValElem& e) {
  e.mem.fill(0.0);
  std::array<detail::LiveValues, model::kMaxLow> live;
  int stride = 1;
  bool any_empty = false;
  for (int j = 0; j < args.k; ++j) {
    detail::LiveValues& x = live[j];
    x.count = 0;
    for (int v = 1; v <= args.count[j]; ++v) {
      const double m = mem(j, v);
      if (m > 0.0) {
        x.offset[x.count] = (v - 1) * stride;
        x.mem[x.count] = m;
        ++x.count;
      }
    }
    any_empty = any_empty || x.count == 0;
    stride *= args.count[j];
  }
  // Only the rules over live values, in index order: the positions advance like an odometer,
  // the first counting argument fastest. Each weight combines the same memberships in the same
  // order as a walk over the whole table, and the sums take the same terms in the same order,
  // so the results are the same to the last bit.
  std::array<int, model::kMaxLow> at{};
  while (!any_empty) {
    double w = 1.0;
    int r = 0;
    for (int j = 0; j < args.k; ++j) {
      r += live[j].offset[at[j]];
      if (w > 0.0) {
        const double m = live[j].mem[at[j]];
        w = fuzzy ? std::min(w, m) : w * m;
      }
    }
    if (w > 0.0) detail::AddRule(rule(r), w, fuzzy, e);
    int j = 0;
    while (j < args.k && ++at[j] == live[j].count) at[j++] = 0;
    if (j == args.k) break;
  }
}

}  // namespace kav::eval
