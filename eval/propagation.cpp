// Propagation methods: rule evaluation and normalisation.
#include "eval/propagation.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "model/att_context.h"
#include "model/utility_function.h"
#include "model/value_vectors.h"

namespace kav::eval {

namespace {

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
void AddRule(const store::RuleRec& rr, double w, bool fuzzy, ValElem& e) {
  if (rr.low > rr.high) return;
  const int lo = std::max<int>(rr.low, 1);
  const int hi = std::min<int>(rr.high, model::kMaxValues);
  const double share = w / (rr.high - rr.low + 1);
  for (int j = lo; j <= hi; ++j) {
    double& x = e.mem[j - 1];
    x = fuzzy ? std::max(x, w) : x + share;
  }
}

}  // namespace

std::string_view PropagationWord(int comb, int norm) {
  if (comb == kCombMin && norm == kNormNone) return "Fuzzy";
  if (comb == kCombMin && norm == kNormMax) return "FuzzyNorm";
  if (comb == kCombProduct && norm == kNormSum) return "Prob";
  return "<error>";
}

bool SetPropagation(KnowledgeBase& kb, int comb, int norm) {
  if (kb.prop_comb == comb && kb.prop_norm == norm) return false;
  kb.prop_comb = static_cast<std::uint8_t>(comb);
  kb.prop_norm = static_cast<std::uint8_t>(norm);
  kb.modified = true;
  model::FlagAll(kb);
  return true;
}

void EvalRules(KnowledgeBase& kb, int a, int g, const ValView& vec, ValElem& e) {
  const model::AttRec& r = kb.A(a);
  model::AttCtx ctx;
  model::AccCtx(kb, a, g, ctx);
  kb.IntErr(static_cast<bool>(ctx.function), "EvalRules: Function");
  const bool fuzzy = kb.prop_comb == kCombMin;
  e.mem.fill(0.0);

  // The rule numbers made from the arguments' values must lie within the table.
  std::int64_t size = 1;
  for (int i = 1; i <= r.low_count; ++i) {
    if (ctx.low_count[i] >= 2) size *= ctx.low_count[i];
  }
  kb.IntErr(size == ctx.function.RuleCount(), "EvalRules: Rules");

  // The counting arguments in order, each with the values whose membership is above 0.
  std::array<LiveValues, model::kMaxLow> args;
  int k = 0;
  int stride = 1;
  bool any_empty = false;
  for (int i = 1; i <= r.low_count; ++i) {
    const int count = ctx.low_count[i];
    if (count < 2) continue;
    LiveValues& x = args[k++];
    const int s = model::AttSlot(kb, r.links[i], g);
    for (int v = 1; v <= count; ++v) {
      const double m = vec.Mem(s, v);
      if (m > 0.0) {
        x.offset[x.count] = (v - 1) * stride;
        x.mem[x.count] = m;
        ++x.count;
      }
    }
    any_empty = any_empty || x.count == 0;
    stride *= count;
  }

  // Only the rules over live values, in index order: the positions advance like an odometer,
  // the first counting argument fastest. Each weight combines the same memberships in the same
  // order as a walk over the whole table, and the sums take the same terms in the same order,
  // so the results are the same to the last bit.
  std::array<int, model::kMaxLow> at{};
  while (!any_empty) {
    double w = 1.0;
    int rule = 0;
    for (int j = 0; j < k; ++j) {
      rule += args[j].offset[at[j]];
      if (w > 0.0) {
        const double m = args[j].mem[at[j]];
        w = fuzzy ? std::min(w, m) : w * m;
      }
    }
    if (w > 0.0) AddRule(ctx.function.Rule(rule), w, fuzzy, e);
    int j = 0;
    while (j < k && ++at[j] == args[j].count) at[j++] = 0;
    if (j == k) break;
  }
  model::RelCtx(kb, ctx);
}

void Normalise(int norm, int d, ValElem& e) {
  d = std::min(d, model::kMaxValues);
  if (d <= 0) return;
  if (norm == kNormMax) {
    double m = e.mem[0];
    for (int j = 1; j < d; ++j) m = std::max(m, e.mem[j]);
    if (m <= 0.0) {
      model::ClrElem(e);
      return;
    }
    for (int j = 0; j < d; ++j) e.mem[j] /= m;
  } else if (norm == kNormSum) {
    double s = 0.0;
    for (int j = 0; j < d; ++j) s += e.mem[j];
    if (s > 0.0) {
      // Even a sum within rounding of 1 divides: the result is always the memberships over
      // their sum, whatever rounding brought the sum near 1.
      for (int j = 0; j < d; ++j) e.mem[j] /= s;
    } else {
      for (int j = 0; j < d; ++j) e.mem[j] = 1.0 / d;
    }
  }
}

}  // namespace kav::eval
