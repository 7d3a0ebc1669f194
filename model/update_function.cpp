// The step that ends every rule-table change.
#include "model/update_function.h"

#include "store/real48.h"

namespace kav::model {

double TableDet(const store::FncView& f, int n) {
  const int size = f.RuleCount();
  if (size <= 0) return 0.0;
  double sum = 0.0;
  for (int k = 0; k < size; ++k) {
    const store::RuleRec r = f.Rule(k);
    if (r.high < r.low) continue;
    sum += n > 1 ? 1.0 - static_cast<double>(r.high - r.low) / (n - 1) : 1.0;
  }
  return sum / size;
}

int UpdFnc(KnowledgeBase& kb, AttCtx& ctx) {
  if (!ctx.changed || !ctx.function) return 0;
  store::FncView& f = ctx.function;
  const int n = ctx.value_count;
  int entered = 0;
  for (int k = 0; k < f.RuleCount(); ++k) {
    store::RuleRec r = f.Rule(k);
    if (r.entered) {
      ++entered;
    } else if (r.low != 1 || r.high != n) {
      r.low = 1;
      r.high = static_cast<std::int16_t>(n);
      f.SetRule(k, r);
    }
  }
  f.SetEntered(entered);
  const double det = store::RoundReal48(TableDet(f, n));
  if (det != f.Determined()) f.SetDetermined(det);
  ctx.changed = 0;
  kb.modified = true;
  kb.store.ModObj(kb.A(ctx.attribute).fnc[ctx.group]);
  return 0;
}

int ChkState(KnowledgeBase& kb, const AttCtx& ctx) {
  const AttRec& r = kb.A(ctx.attribute);
  if (!ctx.function || r.fnc_type != 1 || ctx.function.Repr() != 0) return 0;
  const int mode = ctx.function.ChkMode();
  if (mode == 0) return 0;
  if (mode == 2) return 2;
  if (kb.chk_setting == 0) return 0;
  if (kb.chk_setting == 2) return 2;
  if (!ctx.domain || ctx.domain.Order() == kOrderNone) return 0;
  for (int i = 1; i <= kMaxLow; ++i) {
    if (ctx.low_count[i] >= 2 && ctx.low_order[i] != kOrderNone) return 2;
  }
  return 0;
}

}  // namespace kav::model
