// Utility functions: creation, deletion, copies, and the rule tables rebuilt when the list of
// arguments changes.
#include "model/utility_function.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "model/value_vectors.h"

namespace kav::model {

namespace {

using store::FncView;
using store::RuleRec;

// Value counts of the arguments 1..n; an argument counts when it has at least 2 values.
struct ArgCounts {
  int n = 0;
  std::array<int, kMaxLow + 2> c{};
};

ArgCounts CountsOf(KnowledgeBase& kb, int a) {
  ArgCounts ac;
  const AttRec& r = kb.A(a);
  ac.n = r.low_count;
  for (int i = 1; i <= r.low_count; ++i) ac.c[i] = DomSize(kb, r.links[i]);
  return ac;
}

int Idx(const ArgCounts& ac, const ArgVals& v) {
  int idx = 0, mult = 1;
  for (int i = 1; i <= ac.n; ++i) {
    if (ac.c[i] < 2) continue;
    idx += (v[i] - 1) * mult;
    mult *= ac.c[i];
  }
  return idx;
}

void Args(const ArgCounts& ac, int index, ArgVals& v) {
  std::array<int, kMaxLow + 2> mult{};
  int m = 1;
  for (int i = 1; i <= ac.n; ++i) {
    mult[i] = m;
    if (ac.c[i] >= 2) m *= ac.c[i];
  }
  v.fill(0);
  for (int i = ac.n; i >= 1; --i) {
    if (ac.c[i] < 2) continue;
    v[i] = index / mult[i] + 1;
    index %= mult[i];
  }
}

// Stores a rule, keeping the entered count.
void PutRule(FncView& f, int k, const RuleRec& rule) {
  const RuleRec old = f.Rule(k);
  f.SetEntered(f.Entered() + rule.entered - old.entered);
  f.SetRule(k, rule);
}

// Replaces a's function of group g by a table of size rules with the old header, every rule
// not entered over the full interval; fill(old, new) then fills it.
template <class F>
void NewRules(KnowledgeBase& kb, int a, int g, int size, F fill) {
  const int n = DomSize(kb, a);
  void* p = nullptr;
  const ObjHandle h = kb.store.CreObj(FncView::Size(size), &p);
  FncView nf(static_cast<std::uint8_t*>(p));
  {
    auto of = kb.LockFnc(kb.A(a).fnc[g]);
    std::memcpy(nf.Bytes(), of->Bytes(), FncView::kHeaderSize);
    nf.SetRuleCount(size);
    nf.SetEntered(0);
    for (int k = 0; k < size; ++k) {
      nf.SetRule(k, RuleRec{0, 1, static_cast<std::int16_t>(n)});
    }
    fill(*of, nf);
  }
  kb.store.RelObj(h);
  kb.store.DelObj(kb.A(a).fnc[g]);
  kb.A(a).fnc[g] = h;
  // Bounds of the rules not entered and the determinedness are derived by UpdFnc once the
  // rule-consistency unit exists; until then the rules not entered keep the full interval.
  FlagAttAll(kb, a, g);
  kb.modified = true;
}

}  // namespace

int RuleIdx(const AttCtx& ctx, const ArgVals& vals) {
  ArgCounts ac;
  ac.n = kMaxLow;
  for (int i = 1; i <= kMaxLow; ++i) ac.c[i] = ctx.low_count[i];
  return Idx(ac, vals);
}

void RuleArgs(const AttCtx& ctx, int index, ArgVals& vals) {
  ArgCounts ac;
  ac.n = kMaxLow;
  for (int i = 1; i <= kMaxLow; ++i) ac.c[i] = ctx.low_count[i];
  Args(ac, index, vals);
}

int FncSize(KnowledgeBase& kb, int a, bool* undefined, bool* few) {
  if (undefined) *undefined = false;
  if (few) *few = false;
  const AttRec& r = kb.A(a);
  int size = 1;
  for (int i = 1; i <= r.low_count; ++i) {
    const int n = DomSize(kb, r.links[i]);
    if (n < 0 && undefined) *undefined = true;
    if (n >= 0 && n < 2 && few) *few = true;
    if (n < 2) continue;
    size *= n;
    if (size > kb.max_rules) return kb.max_rules + 1;
  }
  return size;
}

ErrCode DisFncSize(KnowledgeBase& kb, int repr, std::int32_t size) {
  kb.IntErr(repr == 0, "DisFncSize: Repr");
  return size > kb.max_rules ? 20 : 0;
}

ErrCode CreDisFnc(KnowledgeBase& kb, int a, int g, int repr, int& size) {
  kb.IntErr(kb.A(a).fnc[g] == 0, "CreDisFnc: Non-empty");
  kb.IntErr(repr == 0, "CreDisFnc: Distr");
  size = 0;
  const int n = DomSize(kb, a);
  if (kb.A(a).dom == 0 || n <= 0) return 16;
  if (n == 1) return 17;
  bool undefined = false, few = false;
  size = FncSize(kb, a, &undefined, &few);
  if (size <= 1) return 19;
  if (size > kb.max_rules) return 20;
  return undefined || few ? app::kConfirmWarning : 0;
}

void CreFnc(KnowledgeBase& kb, int a, int g, int repr, int size) {
  AttRec& r = kb.A(a);
  if (r.fnc[g] != 0) return;
  const int n = DomSize(kb, a);
  void* p = nullptr;
  r.fnc[g] = kb.store.CreObj(FncView::Size(size), &p);
  r.fnc_type = 1;
  FncView f(static_cast<std::uint8_t*>(p));
  std::memset(p, 0, FncView::Size(size));
  f.SetWeight(0.0);
  for (int i = 1; i <= kMaxLow; ++i) f.SetArgWeight(i, 0.0);
  f.SetRepr(repr);
  f.SetRuleCount(size);
  f.SetEntered(0);
  f.SetDetermined(0.0);
  f.SetChkMode(1);
  f.SetFurther(1);
  f.SetView(1);
  for (int k = 0; k < size; ++k) f.SetRule(k, RuleRec{0, 1, static_cast<std::int16_t>(n)});
  kb.store.RelObj(r.fnc[g]);
  FlagAttAll(kb, a, g);
  kb.modified = true;
}

void DelFnc(KnowledgeBase& kb, int a, int g) {
  AttRec& r = kb.A(a);
  if (r.fnc[g] == 0) return;
  kb.store.DelObj(r.fnc[g]);
  FlagAttAll(kb, a, g);
  if (std::all_of(r.fnc.begin(), r.fnc.end(), [](ObjHandle h) { return h == 0; })) {
    r.fnc_type = 0;
  }
  kb.modified = true;
}

void DelAllFnc(KnowledgeBase& kb, int a) {
  for (int g = 1; g <= kMaxGroups; ++g) DelFnc(kb, a, g);
}

void CopFnc(KnowledgeBase& kb, int src, int sg, int dst, int dg) {
  DelFnc(kb, dst, dg);
  const AttRec& s = kb.A(src);
  if (s.fnc[sg] == 0) return;
  kb.IntErr(s.fnc_type == 1, "CopFnc: Non-discrete");
  const std::int32_t size = kb.store.ObjSize(s.fnc[sg]);
  void* p = nullptr;
  const ObjHandle h = kb.store.CreObj(size, &p);
  {
    auto f = kb.LockFnc(kb.A(src).fnc[sg]);
    std::memcpy(p, f->Bytes(), size);
  }
  kb.store.RelObj(h);
  kb.A(dst).fnc[dg] = h;
  kb.A(dst).fnc_type = 1;
  FlagAttAll(kb, dst, dg);
  kb.modified = true;
}

void CopAllFnc(KnowledgeBase& kb, int src, int dst) {
  for (int g = 1; g <= kMaxGroups; ++g) {
    if (kb.A(src).fnc[g] != 0) CopFnc(kb, src, g, dst, g);
  }
}

ErrCode ArgTypeOk(KnowledgeBase& kb, int a, int type) {
  const int ft = kb.A(a).fnc_type;
  if (ft == 0 || type == kDomUndefined) return 0;
  const bool discrete = ft == 1 || ft == 4;
  return (type == kDomDiscrete) == discrete ? 0 : 21;
}

ErrCode CanAddArg(KnowledgeBase& kb, int a, int x) {
  const AttRec& r = kb.A(a);
  if (r.fnc_type == 0) return 0;
  if (r.fnc_type == 3 || r.fnc_type == 4) {
    int n = 0;
    for (int g = 1; g <= kb.grp_count; ++g) n += r.fnc[g] != 0 ? 1 : 0;
    kb.NoteChg(store::kChgFnc, store::kChgDelete, n);
    return 0;
  }
  ErrCode rc = ArgTypeOk(kb, a, kb.A(x).dom_type);
  const int nx = DomSize(kb, x);
  if (rc == 0 && r.fnc_type == 1 && nx >= 2) {
    rc = DisFncSize(kb, 0, static_cast<std::int32_t>(FncSize(kb, a)) * nx);
  }
  return rc;
}

void DelArg(KnowledgeBase& kb, int a, int p) {
  const AttRec& r = kb.A(a);
  if (r.fnc_type == 0) return;
  if (r.low_count == 1) {
    DelAllFnc(kb, a);
    return;
  }
  kb.IntErr(r.fnc_type == 1, "DelArg: Func. type");
  const ArgCounts oc = CountsOf(kb, a);
  const int np = oc.c[p];
  if (np < 2) return;
  ArgCounts nc = oc;
  std::copy(oc.c.begin() + p + 1, oc.c.end(), nc.c.begin() + p);
  --nc.n;
  for (int g = 1; g <= kMaxGroups; ++g) {
    if (kb.A(a).fnc[g] == 0) continue;
    int old_size = 0;
    {
      auto f = kb.LockFnc(kb.A(a).fnc[g]);
      old_size = f->RuleCount();
    }
    const int size = old_size / np;
    if (size <= 1) {
      DelFnc(kb, a, g);
      continue;
    }
    NewRules(kb, a, g, size, [&](FncView& of, FncView& nf) {
      for (int k = 0; k < size; ++k) {
        ArgVals nv, ov{};
        Args(nc, k, nv);
        for (int i = 1; i < p; ++i) ov[i] = nv[i];
        for (int i = p; i <= nc.n; ++i) ov[i + 1] = nv[i];
        int lo = INT_MAX, hi = INT_MIN;
        for (int x = 1; x <= np; ++x) {
          ov[p] = x;
          const RuleRec old = of.Rule(Idx(oc, ov));
          if (!old.entered) continue;
          lo = std::min<int>(lo, old.low);
          hi = std::max<int>(hi, old.high);
        }
        if (hi >= lo) {
          PutRule(nf, k, RuleRec{1, static_cast<std::int16_t>(lo), static_cast<std::int16_t>(hi)});
        }
      }
    });
  }
}

void AddArg(KnowledgeBase& kb, int a, int p) {
  const AttRec& r = kb.A(a);
  if (r.fnc_type == 0) return;
  if (r.fnc_type == 3 || r.fnc_type == 4) {
    DelAllFnc(kb, a);
    return;
  }
  kb.IntErr(r.fnc_type == 1, "AddArg: Func. type");
  const ArgCounts nc = CountsOf(kb, a);
  const int np = nc.c[p];
  if (np < 2) return;
  ArgCounts oc = nc;
  std::copy(nc.c.begin() + p + 1, nc.c.end(), oc.c.begin() + p);
  --oc.n;
  for (int g = 1; g <= kMaxGroups; ++g) {
    if (kb.A(a).fnc[g] == 0) continue;
    int old_size = 0;
    {
      auto f = kb.LockFnc(kb.A(a).fnc[g]);
      old_size = f->RuleCount();
    }
    NewRules(kb, a, g, old_size * np, [&](FncView& of, FncView& nf) {
      for (int k = 0; k < old_size; ++k) {
        const RuleRec old = of.Rule(k);
        if (!old.entered) continue;
        ArgVals ov, nv{};
        Args(oc, k, ov);
        for (int i = 1; i < p; ++i) nv[i] = ov[i];
        for (int i = p; i <= oc.n; ++i) nv[i + 1] = ov[i];
        for (int x = 1; x <= np; ++x) {
          nv[p] = x;
          PutRule(nf, Idx(nc, nv), old);
        }
      }
    });
  }
}

void MovArg(KnowledgeBase& kb, int a, int b, int c) {
  const AttRec& r = kb.A(a);
  if (b == c || r.fnc_type == 0) return;
  kb.IntErr(r.fnc_type == 1, "MovArg: Func. type");
  const ArgCounts oc = CountsOf(kb, a);
  auto rot = [&](auto& arr) {
    auto first = arr.begin();
    if (b < c) {
      std::rotate(first + b, first + b + 1, first + c + 1);
    } else {
      std::rotate(first + c, first + b, first + b + 1);
    }
  };
  ArgCounts nc = oc;
  rot(nc.c);
  for (int g = 1; g <= kMaxGroups; ++g) {
    if (kb.A(a).fnc[g] == 0) continue;
    int size = 0;
    {
      auto f = kb.LockFnc(kb.A(a).fnc[g]);
      size = f->RuleCount();
    }
    NewRules(kb, a, g, size, [&](FncView& of, FncView& nf) {
      for (int k = 0; k < size; ++k) {
        ArgVals v;
        Args(oc, k, v);
        rot(v);
        nf.SetRule(Idx(nc, v), of.Rule(k));
      }
      nf.SetEntered(of.Entered());
    });
  }
}

void CreArgDom(KnowledgeBase& kb, int a, int /*p*/) {
  const int ft = kb.A(a).fnc_type;
  kb.IntErr(ft == 0 || ft == 1, "CreArgDom: FType");
}

}  // namespace kav::model
