// Propagation methods: rule evaluation and normalisation.
#include "eval/propagation.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "model/att_context.h"
#include "model/utility_function.h"
#include "model/value_vectors.h"

namespace kav::eval {

namespace {

// How far a stored sum may be from 1 and still count as normalised: the rounding of the
// stored reals (a 40-bit significand) leaves each membership within 2^-40 of its value.
constexpr double kSumTolerance = 0x1p-38;

}  // namespace

std::string_view PropagationWord(int comb, int norm) {
  if (comb == kCombMin && norm == kNormNone) return "Fuzzy";
  if (comb == kCombMin && norm == kNormMax) return "FuzzyNorm";
  if (comb == kCombProduct && norm == kNormSum) return "Prob";
  return "<error>";
}

void SetPropagation(KnowledgeBase& kb, int comb, int norm) {
  if (kb.prop_comb == comb && kb.prop_norm == norm) return;
  kb.prop_comb = static_cast<std::uint8_t>(comb);
  kb.prop_norm = static_cast<std::uint8_t>(norm);
  kb.modified = true;
  model::FlagAll(kb);
}

void EvalRules(KnowledgeBase& kb, int a, int g, const ValView& vec, ValElem& e) {
  const model::AttRec& r = kb.A(a);
  model::AttCtx ctx;
  model::AccCtx(kb, a, g, ctx);
  kb.IntErr(static_cast<bool>(ctx.function), "EvalRules: Function");
  const int k = r.low_count;
  std::array<ValElem, model::kMaxLow + 1> work;
  for (int i = 1; i <= k; ++i) work[i] = model::GetElem(kb, r.links[i], g, vec);
  const bool fuzzy = kb.prop_comb == kCombMin;
  e.mem.fill(0.0);

  // The rules in index order; the argument values advance like an odometer, the first
  // counting argument fastest, which is the order RuleArgs gives.
  model::ArgVals v{};
  for (int i = 1; i <= k; ++i) v[i] = ctx.low_count[i] >= 2 ? 1 : 0;
  const int n = ctx.function.RuleCount();
  for (int rule = 0; rule < n; ++rule) {
    double w = 1.0;
    for (int i = 1; i <= k && w > 0.0; ++i) {
      if (v[i] == 0) continue;
      const double m = work[i].mem[v[i] - 1];
      w = fuzzy ? std::min(w, m) : w * m;
    }
    if (w > 0.0) {
      const store::RuleRec rr = ctx.function.Rule(rule);
      if (rr.low <= rr.high) {
        const int lo = std::max<int>(rr.low, 1);
        const int hi = std::min<int>(rr.high, model::kMaxValues);
        const double share = w / (rr.high - rr.low + 1);
        for (int j = lo; j <= hi; ++j) {
          double& x = e.mem[j - 1];
          x = fuzzy ? std::max(x, w) : x + share;
        }
      }
    }
    for (int i = 1; i <= k; ++i) {
      if (v[i] == 0) continue;
      if (v[i] < ctx.low_count[i]) {
        ++v[i];
        break;
      }
      v[i] = 1;
    }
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
      if (std::fabs(s - 1.0) <= kSumTolerance) return;
      for (int j = 0; j < d; ++j) e.mem[j] /= s;
    } else {
      for (int j = 0; j < d; ++j) e.mem[j] = 1.0 / d;
    }
  }
}

}  // namespace kav::eval
