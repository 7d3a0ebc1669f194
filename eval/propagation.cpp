// Propagation methods: rule evaluation and normalisation.
#include "eval/propagation.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "eval/rule_walk.h"
#include "model/att_context.h"
#include "model/utility_function.h"
#include "model/value_vectors.h"

namespace kav::eval {

bool IsMethod(int comb, int norm) { return PropagationWord(comb, norm) != "<error>"; }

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

  // The rule numbers made from the arguments' values must lie within the table.
  std::int64_t size = 1;
  for (int i = 1; i <= r.low_count; ++i) {
    if (ctx.low_count[i] >= 2) size *= ctx.low_count[i];
  }
  kb.IntErr(size == ctx.function.RuleCount(), "EvalRules: Rules");

  // The counting arguments in order, and their slots.
  RuleArgs args;
  std::array<int, model::kMaxLow> slot{};
  for (int i = 1; i <= r.low_count; ++i) {
    if (ctx.low_count[i] < 2) continue;
    slot[args.k] = model::AttSlot(kb, r.links[i], g);
    args.count[args.k++] = ctx.low_count[i];
  }
  WalkRules(
      args, fuzzy, [&](int j, int v) { return vec.Mem(slot[j], v); },
      [&](int i) { return ctx.function.Rule(i); }, e);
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
