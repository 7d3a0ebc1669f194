// The step that ends every rule-table change, and the copy of a rule table that the
// consistency work runs on.
#include "model/update_function.h"

#include "store/real48.h"

namespace kav::model {

namespace {

// The shape part of the table: domains and the function's mode.
void CtxShape(const AttCtx& ctx, RuleTable& t) {
  t.n = ctx.value_count;
  t.own_order = ctx.domain ? ctx.domain.Order() : 0;
  // Without a function the mode falls back to 1, the value CreFnc writes into a new table.
  t.chk_mode = ctx.function ? ctx.function.ChkMode() : 1;
  t.determined = ctx.function ? ctx.function.Determined() : 0.0;
  for (int i = 1; i <= kFncArgs; ++i) {
    t.arg_count[i] = ctx.low_count[i];
    // The order is copied only for an argument that counts in the table; with fewer than two
    // values it is set to 0.
    t.arg_order[i] = ctx.low_count[i] >= 2 ? ctx.low_order[i] : 0;
  }
}

}  // namespace

void CtxTable(const AttCtx& ctx, RuleTable& t) {
  CtxShape(ctx, t);
  // Clearing before the early return leaves a reused table without rules from an earlier context.
  t.rules.clear();
  if (!ctx.function) return;
  const int size = ctx.function.RuleCount();
  t.rules.resize(size > 0 ? size : 0);
  for (int k = 0; k < size; ++k) {
    const store::RuleRec r = ctx.function.Rule(k);
    t.rules[k] = TblRule{r.entered != 0, r.low, r.high};
  }
}

// The bounds of entered rules are not written back, so what the user entered survives the
// consistency work unchanged. The entered count is taken afresh from the copy, which corrects a
// stored count that has drifted.
bool PutTable(const RuleTable& t, AttCtx& ctx) {
  store::FncView& f = ctx.function;
  bool changed = false;
  int entered = 0;
  const int size = static_cast<int>(t.rules.size());
  for (int k = 0; k < size; ++k) {
    const TblRule& x = t.rules[k];
    if (x.entered) {
      ++entered;
      continue;
    }
    // Only the rules not entered carry derived bounds.
    store::RuleRec r = f.Rule(k);
    if (r.low == x.low && r.high == x.high) continue;
    r.low = x.low;
    r.high = x.high;
    f.SetRule(k, r);
    changed = true;
  }
  if (f.Entered() != entered) {
    f.SetEntered(entered);
    changed = true;
  }
  // Compared in the stored format, or every update would see a change in the last bits.
  const double det = store::RoundReal48(t.determined);
  // The stored figure has been through the shorter format already, so only the rounded value can
  // match it exactly.
  if (det != f.Determined()) {
    f.SetDetermined(det);
    changed = true;
  }
  return changed;
}

double TableDet(const store::FncView& f, int n) {
  const int size = f.RuleCount();
  if (size <= 0) return 0.0;
  double sum = 0.0;
  for (int k = 0; k < size; ++k) {
    const store::RuleRec r = f.Rule(k);
    // A rule with crossed bounds adds nothing to the sum but still counts in the divisor, so it
    // pulls the mean down.
    if (r.high < r.low) continue;
    // With n = 5, a rule 2..4 gives 1 - 2/4 = 0.5, a single value gives 1 and the full interval
    // 1..5 gives 0. With n of 1 the division is avoided and the rule counts as fully determined.
    sum += n > 1 ? 1.0 - static_cast<double>(r.high - r.low) / (n - 1) : 1.0;
  }
  return sum / size;
}

int UpdFnc(KnowledgeBase& kb, AttCtx& ctx, ConflictList& out) {
  // Emptied before the early return, so a caller that skips the update sees no stale conflicts.
  out.count = 0;
  if (!ctx.changed || !ctx.function) return 0;
  RuleTable t;
  CtxTable(ctx, t);
  int size = 1;
  for (int i = 1; i <= kFncArgs; ++i) {
    if (t.arg_count[i] >= 2) size *= t.arg_count[i];
  }
  // The line walks index the table by the arguments' value counts.
  kb.IntErr(size == static_cast<int>(t.rules.size()), "UpdFnc: Rule count");
  UpdTable(t, true, kb.chk_setting, out);
  PutTable(t, ctx);
  ctx.changed = 0;
  // Marked whatever PutTable returns: the flag may stand for an edit of entered rules, which
  // PutTable does not compare.
  kb.modified = true;
  kb.store.ModObj(kb.A(ctx.attribute).fnc[ctx.group]);
  return out.count;
}

int UpdFnc(KnowledgeBase& kb, AttCtx& ctx) {
  ConflictList out;
  return UpdFnc(kb, ctx, out);
}

int ConflictRules(KnowledgeBase& kb, const AttCtx& ctx) {
  if (!ctx.function) return 0;
  RuleTable t;
  CtxTable(ctx, t);
  return ConflictRules(t, kb.chk_setting);
}

int ConflictRules(KnowledgeBase& kb, int a, int g) {
  // Leaves before AccCtx, so there is no context to release on this path.
  if (kb.A(a).fnc_type != 1 || kb.A(a).fnc[g] == 0) return 0;
  AttCtx ctx;
  AccCtx(kb, a, g, ctx);
  const int count = ConflictRules(kb, ctx);
  RelCtx(kb, ctx);
  return count;
}

void DeriveAll(KnowledgeBase& kb,
               const std::function<void(int a, int g, const ConflictList& out)>& conflicts) {
  for (int g = 1; g <= kb.grp_count; ++g) {
    Preorder(kb, kRoot, [&](int a) {
      const AttRec& r = kb.A(a);
      if (r.fnc_type != 1 || r.fnc[g] == 0) return;
      AttCtx ctx;
      AccCtx(kb, a, g, ctx);
      // Nothing was edited, so the flag is forced; UpdFnc would otherwise return at once.
      ctx.changed = 1;
      ConflictList out;
      UpdFnc(kb, ctx, out);
      RelCtx(kb, ctx);
      // The callback runs after RelCtx, when this walk no longer holds the attribute's context.
      if (out.count > 0) conflicts(a, g, out);
    });
  }
}

int ChkState(KnowledgeBase& kb, const AttCtx& ctx) {
  RuleTable t;
  // The shape is enough here; the rules are not copied and t.rules stays empty.
  CtxShape(ctx, t);
  const AttRec& r = kb.A(ctx.attribute);
  const bool has = static_cast<bool>(ctx.function);
  return model::ChkState(has, r.fnc_type, has ? ctx.function.Repr() : 0, t.chk_mode, kb.chk_setting,
                         t);
}

}  // namespace kav::model
