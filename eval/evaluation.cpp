// Evaluation of the options.
#include "eval/evaluation.h"

#include <algorithm>

#include "eval/cycle.h"
#include "eval/propagation.h"
#include "model/att_context.h"
#include "model/value_vectors.h"

namespace kav::eval {

namespace {

using model::AttRec;

std::string Column(const std::string& s, std::size_t width) {
  std::string out = s.substr(0, width);
  out.resize(width, ' ');
  return out;
}

// The element of x for groups g1..g2 needs evaluation.
void FlagDependent(KnowledgeBase& kb, int x, int o, ValView& vec, int g1, int g2) {
  if (x == 0) return;
  for (int g = g1; g <= g2; ++g) model::FlagElem(kb, o, vec, model::AttSlot(kb, x, g));
}

bool AnyGroupFlag(const KnowledgeBase& kb, int o) {
  const auto& f = kb.opt[o].grp_flag;
  return std::any_of(f.begin() + 1, f.begin() + 1 + kb.grp_count, [](auto x) { return x != 0; });
}

}  // namespace

std::string EvalStatusText(KnowledgeBase& kb, int o, int g) {
  return " Evaluating option " + Column(kb.opt[o].text.Name(), 15) + " for group" + " " +
         Column(kb.grp[g].Name(), 15);
}

bool MethodChosen(const KnowledgeBase& kb) { return IsMethod(kb.prop_comb, kb.prop_norm); }

bool CheckMethod(const KnowledgeBase& kb, EvalDisplay& display) {
  if (MethodChosen(kb)) return true;
  display.ConfirmChange(app::kNoMethodError, {});
  return false;
}

bool EvalAll(KnowledgeBase& kb, EvalDisplay& display) {
  if (!CheckMethod(kb, display)) return false;
  const int cycle = FindCycle(kb);
  if (cycle != 0) {
    display.ConfirmChange(app::kCycleError, kb.A(cycle).text.Name());
    return false;
  }
  display.ConfirmChange(app::kGoAhead, {});
  if (kb.opt_changed) {
    // The flags a pass sets on the way up are its own bookkeeping: only a changed result is
    // worth saving (a cleared flag alone would be evaluated again, to the same result, after
    // the next load).
    const bool was_modified = kb.modified;
    bool changed = false;
    bool status = false;
    for (int o = 1; o <= kb.opt_count; ++o) {
      // A basic element evaluated in one group flags its dependants in every group, earlier
      // ones included, so the passes repeat until the option has no group flagged.
      while (AnyGroupFlag(kb, o)) {
        for (int g = 1; g <= kb.grp_count; ++g) {
          if (kb.opt[o].grp_flag[g] == 0) continue;
          display.ShowStatus(EvalStatusText(kb, o, g));
          status = true;
          {
            auto vec = kb.LockVal(kb.opt[o].vec);
            changed |= EvalTree(kb, model::kRoot, g, o, *vec);
            vec.Mod();
          }
          kb.opt[o].grp_flag[g] = 0;
        }
      }
    }
    if (status) display.ClearStatus();
    kb.modified = was_modified || changed;
  }
  kb.opt_changed = false;
  return true;
}

bool EvalAll(KnowledgeBase& kb) {
  EvalDisplay none;
  return EvalAll(kb, none);
}

bool EvalTree(KnowledgeBase& kb, int a, int g, int o, ValView& vec) {
  const AttRec& r = kb.A(a);
  bool changed = false;
  if (r.kind == model::kChain) {
    changed = EvalTree(kb, r.links[1], g, o, vec);
  } else if (r.kind == model::kAggregate) {
    for (int i = 1; i <= r.low_count; ++i) changed |= EvalTree(kb, r.links[i], g, o, vec);
  }
  return Eval(kb, a, g, o, vec, model::AttSlot(kb, a, g)) || changed;
}

ElemPlan PlanElem(KnowledgeBase& kb, int a, int g) {
  kb.IntErr(MethodChosen(kb), "Eval: Prop. method");
  ElemPlan p;
  p.d = model::DomSize(kb, a);
  const AttRec& r = kb.A(a);
  if (r.kind == model::kChain) {
    p.source = ElemSource::kCopied;
    p.from = r.links[1];
  } else if (r.kind == model::kAggregate) {
    p.source = ElemSource::kUndefined;
    if (r.dom_type != model::kDomUndefined && r.fnc_type != 0) {
      kb.IntErr(r.dom_type == model::kDomDiscrete && r.fnc_type == 1, "Eval: Unknown type");
      if (p.d >= 2 && r.fnc[g] != 0) p.source = ElemSource::kRules;
    }
  }
  return p;
}

void FinishElem(const KnowledgeBase& kb, int d, ValElem& e) {
  if (kb.prop_norm != kNormNone && d > 0) Normalise(kb.prop_norm, d, e);
  e.flag = 0;
}

ValElem ElemValue(KnowledgeBase& kb, int a, int g, const ValView& vec, int s) {
  const ElemPlan p = PlanElem(kb, a, g);
  // Chain and aggregate elements are computed whole; only a basic one keeps what it holds.
  ValElem e;
  switch (p.source) {
    case ElemSource::kCopied:
      e = model::GetElem(kb, p.from, g, vec);
      break;
    case ElemSource::kUndefined:
      model::ClrElem(e);
      break;
    case ElemSource::kRules:
      EvalRules(kb, a, g, vec, e);
      break;
    case ElemSource::kKept:
      e = vec.Get(s);
      break;
  }
  FinishElem(kb, p.d, e);
  return e;
}

bool Eval(KnowledgeBase& kb, int a, int g, int o, ValView& vec, int s) {
  if (vec.Flag(s) == 0) return false;
  const ValElem e = ElemValue(kb, a, g, vec, s);
  const AttRec& r = kb.A(a);
  const ValElem before = vec.Get(s);
  vec.Put(s, e);
  kb.store.ModObj(kb.opt[o].vec);
  // The change travels upwards and along the chain within the pass; a basic element serves
  // every group, so its dependants are flagged in all of them.
  const int g1 = r.kind == model::kBasic ? 1 : g;
  const int g2 = r.kind == model::kBasic ? kb.grp_count : g;
  FlagDependent(kb, r.parent, o, vec, g1, g2);
  FlagDependent(kb, r.chain_next, o, vec, g1, g2);
  return vec.Get(s).mem != before.mem;
}

}  // namespace kav::eval
