// Utility functions: creation, deletion, copies, single rules, and the rule tables rebuilt or
// edited when the arguments, their domains or the own domain change.
#include "model/utility_function.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "model/update_function.h"
#include "model/value_vectors.h"

namespace kav::model {

namespace {

using store::FncView;
using store::RuleRec;

// The context's view of argument p taken out; the arguments after it move up one place.
void DropArg(AttCtx& c, int p) {
  // Only the context's arrays shift; the attribute's argument list is untouched. The last place
  // has no successor and is cleared below, otherwise the last argument would appear twice.
  for (int i = p; i < kMaxLow; ++i) {
    c.low_dom[i] = c.low_dom[i + 1];
    c.low_count[i] = c.low_count[i + 1];
    c.low_order[i] = c.low_order[i + 1];
  }
  c.low_dom[kMaxLow] = store::DomView();
  c.low_count[kMaxLow] = 0;
  c.low_order[kMaxLow] = 0;
}

// Where value x goes when value b moves to position c.
int MapVal(int x, int b, int c) {
  // Moving b = 2 to c = 4 sends 2 to 4, 3 to 2 and 4 to 3, while 1 and 5 stay. Moving back from 4
  // to 2 shifts the values between up instead. The mapping is one to one, so no two values meet in
  // one position.
  if (x == b) return c;
  if (b < c && x > b && x <= c) return x - 1;
  if (b > c && x >= c && x < b) return x + 1;
  return x;
}

// The shape change for a side of NewRules whose context already has the right layout.
void Keep(AttCtx&) {}

// The common step of every table replacement. For each group with a function: the context of
// the old table (old_shape gives it the argument counts the old rules were laid out by) and a
// context of a new table of new_size(old size) rules (new_shape: the counts after the change),
// with the old header, every rule not entered over 1..n and the change flag set; fill(old, new)
// fills it through SetPtRI. Then the old object goes, the new one takes its slot, UpdFnc runs
// and the group's results are marked for evaluation. A new size of at most 1 deletes the
// group's function instead.
template <class OldShape, class NewShape, class Size, class Fill>
void NewRules(KnowledgeBase& kb, int a, OldShape old_shape, NewShape new_shape, Size new_size,
              Fill fill) {
  for (int g = 1; g <= kb.grp_count; ++g) {
    if (kb.A(a).fnc[g] == 0) continue;
    AttCtx base;
    AccCtx(kb, a, g, base);
    const int size = new_size(base.function.RuleCount());
    if (size <= 1) {
      // The context is released before DelFnc deletes the object it views.
      RelCtx(kb, base);
      DelFnc(kb, a, g);
      continue;
    }
    // oc and nc are plain copies of base with their own counts and orders. Only base came from
    // AccCtx, so only base goes to RelCtx.
    AttCtx oc = base;
    old_shape(oc);
    AttCtx nc = base;
    new_shape(nc);
    ObjHandle old_h = kb.A(a).fnc[g];
    void* p = nullptr;
    const ObjHandle h = kb.store.CreObj(FncView::Size(size), &p);
    nc.function = FncView(static_cast<std::uint8_t*>(p));
    // The copied header carries the function's settings over. Rule count and entered count
    // describe the old table, so they are overwritten right after.
    std::memcpy(p, oc.function.Bytes(), FncView::kHeaderSize);
    nc.function.SetRuleCount(size);
    nc.function.SetEntered(0);
    const RuleRec open{0, 1, static_cast<std::int16_t>(nc.value_count)};
    // Written directly and not through SetPtRI, so the entered count stays 0 until fill adds to
    // it.
    for (int k = 0; k < size; ++k) nc.function.SetRule(k, open);
    nc.changed = 1;
    nc.last_rule = -1;
    // The slot must hold the new handle before fill runs, because SetPtRI marks whatever object is
    // in the slot as modified.
    kb.A(a).fnc[g] = h;
    fill(oc, nc);
    // The old object can go only now, since fill reads the old rules through oc.
    kb.store.DelObj(old_h);
    // base still viewed the deleted object; the view is dropped before RelCtx gets the context.
    base.function = FncView();
    // Runs before RelObj, as nc.function points into the new object's memory, which is in use
    // until then.
    UpdFnc(kb, nc);
    kb.store.RelObj(h);
    RelCtx(kb, base);
    FlagAttAll(kb, a, g);
    kb.modified = true;
  }
}

// The in-place edit of every group's table; edit(ctx) changes rules through SetPtRI. The change
// flag is set whatever edit did, since the own domain changed under every rule.
template <class Edit>
void EditRules(KnowledgeBase& kb, int a, Edit edit) {
  for (int g = 1; g <= kb.grp_count; ++g) {
    if (kb.A(a).fnc[g] == 0) continue;
    AttCtx ctx;
    AccCtx(kb, a, g, ctx);
    edit(ctx);
    ctx.changed = 1;
    UpdFnc(kb, ctx);
    RelCtx(kb, ctx);
    FlagAttAll(kb, a, g);
    kb.modified = true;
  }
}

void PutRule(KnowledgeBase& kb, AttCtx& ctx, int k, const RuleRec& r) {
  SetPtRI(kb, ctx, k, r.low, r.high, r.entered);
}

}  // namespace

// The index is a mixed-radix number with the first counting argument fastest. With counts 3, 1, 2
// and values 2, 0, 2 it is (2 - 1) * 1 + (2 - 1) * 3 = 4; the second argument adds nothing. The
// values of counting arguments must lie in 1..count, or the index leaves the table.
int RuleIdx(const AttCtx& ctx, const ArgVals& vals) {
  int idx = 0, mult = 1;
  for (int i = 1; i <= kMaxLow; ++i) {
    if (ctx.low_count[i] < 2) continue;
    idx += (vals[i] - 1) * mult;
    mult *= ctx.low_count[i];
  }
  return idx;
}

// The inverse of RuleIdx. The place values are built upwards, then divided out from the slowest
// argument down: with counts 3, 1, 2, index 4 gives 4 / 3 + 1 = 2 for the third argument, and the
// remainder 1 gives 1 / 1 + 1 = 2 for the first. The second stays 0.
void RuleArgs(const AttCtx& ctx, int index, ArgVals& vals) {
  std::array<int, kMaxLow + 1> mult{};
  int m = 1;
  for (int i = 1; i <= kMaxLow; ++i) {
    mult[i] = m;
    if (ctx.low_count[i] >= 2) m *= ctx.low_count[i];
  }
  vals.fill(0);
  for (int i = kMaxLow; i >= 1; --i) {
    if (ctx.low_count[i] < 2) continue;
    vals[i] = index / mult[i] + 1;
    index %= mult[i];
  }
}

std::int64_t FncProduct(KnowledgeBase& kb, int a, bool* undefined, bool* few) {
  if (undefined) *undefined = false;
  if (few) *few = false;
  const AttRec& r = kb.A(a);
  std::int64_t size = 1;
  for (int i = 1; i <= r.low_count; ++i) {
    const int n = DomSize(kb, r.links[i]);
    // A negative count sets undefined and a count of 0 or 1 sets few; neither changes the product.
    // Without counting arguments the result is therefore 1, which callers read as no table.
    if (n < 0 && undefined) *undefined = true;
    if (n >= 0 && n < 2 && few) *few = true;
    if (n >= 2) size *= n;
  }
  return size;
}

int FncSize(KnowledgeBase& kb, int a, bool* undefined, bool* few) {
  const std::int64_t size = FncProduct(kb, a, undefined, few);
  // The limit is applied in 64 bits before the cast, since a product such as 10^10 does not fit an
  // int. The value max_rules + 1 still fails every test against max_rules.
  return size > kb.max_rules ? kb.max_rules + 1 : static_cast<int>(size);
}

int MaxFncSize(KnowledgeBase& kb) {
  int largest = 0;
  for (int a = kRoot + 1; a <= kb.max_att; ++a) {
    if (!kb.A(a).free) largest = std::max(largest, FncSize(kb, a));
  }
  return largest;
}

ErrCode DisFncSize(KnowledgeBase& kb, int repr, std::int32_t size) {
  kb.IntErr(repr == 0, "DisFncSize: Repr");
  return size > kb.max_rules ? 20 : 0;
}

// The checks run from the attribute's own domain to its arguments: 16 for no usable own values, 17
// for a single one, 19 when no argument counts, 20 for too many rules. size stays 0 when the own
// domain fails. The warning means a table can be made although some arguments take no part in it.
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
  // An existing function is left alone, so its rules cannot be lost here.
  if (r.fnc[g] != 0) return;
  const int n = DomSize(kb, a);
  void* p = nullptr;
  r.fnc[g] = kb.store.CreObj(FncView::Size(size), &p);
  r.fnc_type = kFncDiscrete;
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
  // With nothing entered, every rule spans 1..n and the determinedness is 0, since 1 - (n - 1) /
  // (n - 1) = 0. The table is thus already in its derived state and UpdFnc is not needed.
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
  // The type is shared by all groups, so it is reset only when the last group's function has gone.
  if (std::all_of(r.fnc.begin(), r.fnc.end(), [](ObjHandle h) { return h == 0; })) {
    r.fnc_type = kFncNone;
  }
  kb.modified = true;
}

void DelAllFnc(KnowledgeBase& kb, int a) {
  // Goes through all kMaxGroups slots and not just grp_count; DelFnc returns at once for an empty
  // one.
  for (int g = 1; g <= kMaxGroups; ++g) DelFnc(kb, a, g);
}

bool FncEnvEq(KnowledgeBase& kb, int x, int y) {
  const AttRec& rx = kb.A(x);
  const AttRec& ry = kb.A(y);
  // An undefined domain matches nothing, not even another undefined one.
  if (rx.dom_type == kDomUndefined || rx.dom_type != ry.dom_type) return false;
  // SameDom is the compatibility of two domains: equal when either has no domain object, and
  // two contiguous domains are taken as compatible (they never count in a table).
  if (DomSize(kb, x) != DomSize(kb, y) || !SameDom(kb, x, y)) return false;
  if (rx.low_count != ry.low_count) return false;
  // Arguments are compared place by place, because a rule's index depends on their order. The same
  // arguments in another order do not pass unless the domains at each place are compatible.
  for (int i = 1; i <= rx.low_count; ++i) {
    const int xi = rx.links[i], yi = ry.links[i];
    if (DomSize(kb, xi) != DomSize(kb, yi) || !SameDom(kb, xi, yi)) return false;
  }
  return true;
}

namespace {

ErrCode CanCopKinds(KnowledgeBase& kb, int src, int dst) {
  if (kb.A(src).kind == kBasic || kb.A(dst).kind == kBasic) return 8;
  if (kb.A(src).kind == kChain || kb.A(dst).kind == kChain) return 9;
  // Both attributes must be able to carry a function: 8 stands for a basic one, 9 for a chain, and
  // 15 for domains that do not match.
  return FncEnvEq(kb, dst, src) ? 0 : 15;
}

}  // namespace

ErrCode CanCopFnc(KnowledgeBase& kb, int src, int dst, int dg) {
  const ErrCode rc = CanCopKinds(kb, src, dst);
  // Announces that the copy will replace a function; the return code is not affected.
  if (rc == 0 && kb.A(dst).fnc[dg] != 0) kb.NoteChg(store::kChgFnc, store::kChgDelete, 1);
  return rc;
}

ErrCode CanCopAllFnc(KnowledgeBase& kb, int src, int dst) {
  const ErrCode rc = CanCopKinds(kb, src, dst);
  if (rc != 0) return rc;
  int n = 0;
  for (int g = 1; g <= kb.grp_count; ++g) {
    // Only groups filled on both sides count. CopAllFnc leaves the target's function alone where
    // the source has none, so nothing is lost there.
    n += kb.A(src).fnc[g] != 0 && kb.A(dst).fnc[g] != 0 ? 1 : 0;
  }
  kb.NoteChg(store::kChgFnc, store::kChgDelete, n);
  return 0;
}

void CopFnc(KnowledgeBase& kb, int src, int sg, int dst, int dg) {
  // Without this test a copy onto itself would delete its own source in the next step.
  if (src == dst && sg == dg) return;
  // The target is emptied before the source is looked at, so copying an empty group clears the
  // target.
  DelFnc(kb, dst, dg);
  const AttRec& s = kb.A(src);
  if (s.fnc[sg] == 0) return;
  kb.IntErr(s.fnc_type == kFncDiscrete, "CopFnc: Non-discrete");
  const std::int32_t size = kb.store.ObjSize(s.fnc[sg]);
  void* p = nullptr;
  const ObjHandle h = kb.store.CreObj(size, &p);
  {
    // The source is locked just for the copy; the inner block ends the lock before the new object
    // is released.
    auto f = kb.LockFnc(kb.A(src).fnc[sg]);
    std::memcpy(p, f->Bytes(), size);
  }
  kb.store.RelObj(h);
  kb.A(dst).fnc[dg] = h;
  kb.A(dst).fnc_type = kFncDiscrete;
  FlagAttAll(kb, dst, dg);
  kb.modified = true;
}

void CopAllFnc(KnowledgeBase& kb, int src, int dst) {
  for (int g = 1; g <= kMaxGroups; ++g) {
    if (kb.A(src).fnc[g] != 0) CopFnc(kb, src, g, dst, g);
  }
}

// Every rule edit of a context passes here, which keeps the entered count in step by the
// difference: 0 to 1 adds one, 1 to 0 takes one off, new bounds alone leave it. entered must
// therefore be 0 or 1. The change flag is what later lets UpdFnc run.
void SetPtRI(KnowledgeBase& kb, AttCtx& ctx, int k, int low, int high, int entered) {
  FncView& f = ctx.function;
  kb.IntErr(f.Repr() == 0, "SetPtRI: Represent.");
  // Set even when the rule turns out to be unchanged.
  ctx.last_rule = static_cast<std::int16_t>(k);
  const RuleRec old = f.Rule(k);
  const RuleRec rule{static_cast<std::uint8_t>(entered), static_cast<std::int16_t>(low),
                     static_cast<std::int16_t>(high)};
  if (rule == old) return;
  f.SetEntered(f.Entered() + rule.entered - old.entered);
  f.SetRule(k, rule);
  ctx.changed = 1;
  kb.modified = true;
  kb.store.ModObj(kb.A(ctx.attribute).fnc[ctx.group]);
}

void SetChkRI(KnowledgeBase& kb, AttCtx& ctx, int mode) {
  kb.IntErr(kb.A(ctx.attribute).fnc_type == kFncDiscrete, "SetChkRI: Non-discr.");
  if (ctx.function.ChkMode() == mode) return;
  ctx.function.SetChkMode(mode);
  // The derived bounds depend on the mode, so the context needs an UpdFnc afterwards.
  ctx.changed = 1;
  kb.modified = true;
  kb.store.ModObj(kb.A(ctx.attribute).fnc[ctx.group]);
}

bool SetFncView(KnowledgeBase& kb, AttCtx& ctx, int view) {
  if (ctx.function.View() == view) return false;
  // The context's change flag stays as it is, because the view has no part in deriving bounds.
  ctx.function.SetView(view);
  kb.modified = true;
  kb.store.ModObj(kb.A(ctx.attribute).fnc[ctx.group]);
  return true;
}

ErrCode ArgTypeOk(KnowledgeBase& kb, int a, int type) {
  const int ft = kb.A(a).fnc_type;
  if (ft == 0 || type == kDomUndefined) return 0;
  const bool discrete = ft == 1 || ft == 4;
  // Types 1 and 4 need a discrete argument, the other types a non-discrete one. Without a
  // function, or with the argument's domain still undefined, anything passes.
  return (type == kDomDiscrete) == discrete ? 0 : 21;
}

ErrCode CanAddArg(KnowledgeBase& kb, int a, int x) {
  const AttRec& r = kb.A(a);
  if (r.fnc_type == 0) return 0;
  if (r.fnc_type == 3 || r.fnc_type == 4) {
    // AddArg deletes functions of these types, so the number of groups that lose one is announced
    // and the addition is allowed.
    int n = 0;
    for (int g = 1; g <= kb.grp_count; ++g) n += r.fnc[g] != 0 ? 1 : 0;
    kb.NoteChg(store::kChgFnc, store::kChgDelete, n);
    return 0;
  }
  ErrCode rc = ArgTypeOk(kb, a, kb.A(x).dom_type);
  const int nx = DomSize(kb, x);
  // An argument with fewer than two values leaves the tables as they are; otherwise they grow by
  // its count, so 12 rules and 3 values are tested as 36.
  if (rc == 0 && r.fnc_type == kFncDiscrete && nx >= 2) {
    rc = DisFncSize(kb, 0, static_cast<std::int32_t>(FncSize(kb, a)) * nx);
  }
  return rc;
}

ErrCode CanInsArgVal(KnowledgeBase& kb, int a, int p) {
  const AttRec& r = kb.A(a);
  if (r.fnc_type != kFncDiscrete) return 0;
  const int x = r.links[p];
  const int np = DomSize(kb, x);
  const std::int32_t size = FncSize(kb, a);
  if (np < 2) {
    // With fewer than two values CanAddArg checks the type only, hence the size test that follows.
    ErrCode rc = CanAddArg(kb, a, x);
    // With its second value the argument starts to count.
    if (rc == 0 && np == 1) rc = DisFncSize(kb, 0, size * 2);
    return rc;
  }
  // Dividing first gives the rules per value: 24 rules with np = 4 make 6, and a fifth value makes
  // 30.
  return DisFncSize(kb, 0, size / np * (np + 1));
}

void DelArg(KnowledgeBase& kb, int a, int p) {
  const AttRec& r = kb.A(a);
  if (r.fnc_type == 0) return;
  // Without its only argument the attribute has nothing to build a table on.
  if (r.low_count == 1) {
    DelAllFnc(kb, a);
    return;
  }
  kb.IntErr(r.fnc_type == kFncDiscrete, "DelArg: Func. type");
  const int np = DomSize(kb, r.links[p]);
  if (np < 2) return;
  // The argument is still in the list, so the old context is right as it stands and the new one
  // drops p. If no other argument counts, s / np is 1 and NewRules deletes the function.
  NewRules(
      kb, a, Keep, [p](AttCtx& c) { DropArg(c, p); }, [np](int s) { return s / np; },
      [&](AttCtx& oc, AttCtx& nc) {
        // Each new rule is the hull of the entered old rules on its line along argument p.
        for (int k = 0; k < nc.function.RuleCount(); ++k) {
          ArgVals nv, ov{};
          RuleArgs(nc, k, nv);
          // The old vector is the new one with a gap at p; the loop below fills the gap with each
          // value in turn.
          for (int i = 1; i < p; ++i) ov[i] = nv[i];
          for (int i = p; i < kMaxLow; ++i) ov[i + 1] = nv[i];
          // The limits start crossed, so a line without an entered rule fails the test hi >= lo
          // and its new rule stays open. Entered rules 2..2 and 3..4 on one line give 2..4.
          int lo = INT_MAX, hi = INT_MIN;
          for (int x = 1; x <= np; ++x) {
            ov[p] = x;
            const RuleRec old = oc.function.Rule(RuleIdx(oc, ov));
            if (!old.entered) continue;
            lo = std::min<int>(lo, old.low);
            hi = std::max<int>(hi, old.high);
          }
          if (hi >= lo) SetPtRI(kb, nc, k, lo, hi, 1);
        }
      });
}

void AddArg(KnowledgeBase& kb, int a, int p) {
  const AttRec& r = kb.A(a);
  if (r.fnc_type == 0) return;
  if (r.fnc_type == 3 || r.fnc_type == 4) {
    DelAllFnc(kb, a);
    return;
  }
  kb.IntErr(r.fnc_type == kFncDiscrete, "AddArg: Func. type");
  const int np = DomSize(kb, r.links[p]);
  if (np < 2) return;
  // The argument is already in the list, so here the old context drops p to match the layout of
  // the old rules.
  NewRules(
      kb, a, [p](AttCtx& c) { DropArg(c, p); }, Keep, [np](int s) { return s * np; },
      [&](AttCtx& oc, AttCtx& nc) {
        for (int k = 0; k < oc.function.RuleCount(); ++k) {
          const RuleRec old = oc.function.Rule(k);
          // Rules not entered are skipped, as their bounds are derived anew from the entered ones.
          if (!old.entered) continue;
          ArgVals ov, nv{};
          RuleArgs(oc, k, ov);
          for (int i = 1; i < p; ++i) nv[i] = ov[i];
          for (int i = p; i < kMaxLow; ++i) nv[i + 1] = ov[i];
          // The old rule said nothing about the new argument, so it is repeated for each of its
          // values: 6 rules with np = 3 become 18.
          for (int x = 1; x <= np; ++x) {
            nv[p] = x;
            PutRule(kb, nc, RuleIdx(nc, nv), old);
          }
        }
      });
}

void MovArg(KnowledgeBase& kb, int a, int b, int c) {
  const AttRec& r = kb.A(a);
  if (b == c || r.fnc_type == 0) return;
  kb.IntErr(r.fnc_type == kFncDiscrete, "MovArg: Func. type");
  // The contexts still show the order before the move, so the new one is rotated. The value
  // vectors below take the same rotation, or values and counts would no longer belong together.
  auto rot = [b, c](AttCtx& x) {
    RotArr(x.low_dom, b, c);
    RotArr(x.low_count, b, c);
    RotArr(x.low_order, b, c);
  };
  NewRules(
      kb, a, Keep, rot, [](int s) { return s; },
      [&](AttCtx& oc, AttCtx& nc) {
        for (int k = 0; k < oc.function.RuleCount(); ++k) {
          ArgVals v;
          RuleArgs(oc, k, v);
          RotArr(v, b, c);
          PutRule(kb, nc, RuleIdx(nc, v), oc.function.Rule(k));
        }
      });
}

void CreArgDom(KnowledgeBase& kb, int a, int /*p*/) {
  const int ft = kb.A(a).fnc_type;
  // The new domain has no values, so the argument does not count yet and no table changes. The
  // rebuild comes with InsArgVal.
  kb.IntErr(ft == 0 || ft == kFncDiscrete, "CreArgDom: FType");
}

void DelArgDom(KnowledgeBase& kb, int a, int p) {
  const AttRec& r = kb.A(a);
  if (r.fnc_type == 0) return;
  if (r.low_count == 1) {
    DelAllFnc(kb, a);
    return;
  }
  kb.IntErr(r.fnc_type == kFncDiscrete, "DelArgDom: FType");
  // An argument that does not count can lose its domain without any change to the tables.
  if (DomSize(kb, r.links[p]) >= 2) DelArg(kb, a, p);
}

void DelArgVal(KnowledgeBase& kb, int a, int p, int v) {
  const AttRec& r = kb.A(a);
  if (r.fnc_type == 0) return;
  kb.IntErr(r.fnc_type == kFncDiscrete, "DelArgVal: FType");
  const int np = DomSize(kb, r.links[p]);
  if (np < 2) return;
  // With 12 rules and np = 3, each value covers 4 rules and 8 remain. With np = 2 the new count is
  // 1, so the argument stops counting and RuleIdx passes over it in the new table.
  NewRules(
      kb, a, Keep, [p, np](AttCtx& c) { c.low_count[p] = static_cast<std::int16_t>(np - 1); },
      [np](int s) { return (np - 1) * (s / np); },
      [&](AttCtx& oc, AttCtx& nc) {
        for (int k = 0; k < oc.function.RuleCount(); ++k) {
          ArgVals vals;
          RuleArgs(oc, k, vals);
          // Rules at v vanish with the value; the values above it move down one place to close the
          // gap.
          if (vals[p] == v) continue;
          if (vals[p] > v) --vals[p];
          PutRule(kb, nc, RuleIdx(nc, vals), oc.function.Rule(k));
        }
      });
}

void InsArgVal(KnowledgeBase& kb, int a, int p, int v) {
  const AttRec& r = kb.A(a);
  if (r.fnc_type == 0) return;
  kb.IntErr(r.fnc_type == kFncDiscrete, "InsArgVal: FType");
  const int np = DomSize(kb, r.links[p]);
  if (np < 2) {
    // With a single value AddArg finds nothing to do either, so the tables change only from the
    // second value on.
    AddArg(kb, a, p);
    return;
  }
  // The value is already in the domain, so np is the new count and the old layout had np - 1. With
  // np = 2 the argument did not count before, and the table doubles.
  NewRules(
      kb, a, [p, np](AttCtx& c) { c.low_count[p] = static_cast<std::int16_t>(np - 1); }, Keep,
      [np](int s) { return np * (s / (np - 1)); },
      [&](AttCtx& oc, AttCtx& nc) {
        for (int k = 0; k < nc.function.RuleCount(); ++k) {
          ArgVals vals;
          RuleArgs(nc, k, vals);
          // The new value's rules stay open and not entered. The others read the old rule one
          // place lower when they lie above v; with v = 2, new value 3 takes the rules of old
          // value 2.
          if (vals[p] == v) continue;
          if (vals[p] > v) --vals[p];
          PutRule(kb, nc, k, oc.function.Rule(RuleIdx(oc, vals)));
        }
      });
}

void MovArgVal(KnowledgeBase& kb, int a, int p, int b, int c) {
  const AttRec& r = kb.A(a);
  if (b == c || r.fnc_type == 0) return;
  kb.IntErr(r.fnc_type == kFncDiscrete, "MovArgVal: FType");
  if (DomSize(kb, r.links[p]) < 2) return;
  NewRules(
      kb, a, Keep, Keep, [](int s) { return s; },
      [&](AttCtx& oc, AttCtx& nc) {
        for (int k = 0; k < oc.function.RuleCount(); ++k) {
          ArgVals vals;
          RuleArgs(oc, k, vals);
          // MapVal gives each value its own new position, so every new rule is written exactly
          // once and none is overwritten.
          vals[p] = MapVal(vals[p], b, c);
          PutRule(kb, nc, RuleIdx(nc, vals), oc.function.Rule(k));
        }
      });
}

void DelFncVal(KnowledgeBase& kb, int a, int v) {
  const AttRec& r = kb.A(a);
  if (r.fnc_type == 0) return;
  kb.IntErr(r.fnc_type == kFncDiscrete, "DelFncVal: FType");
  const int n = DomSize(kb, a);
  // At most one value would remain, and a function over one value has nothing to decide.
  if (n <= 2) {
    DelAllFnc(kb, a);
    return;
  }
  EditRules(kb, a, [&](AttCtx& ctx) {
    // The domain is about to lose v: the bounds are derived over the values that stay.
    ctx.value_count = static_cast<std::int8_t>(n - 1);
    for (int k = 0; k < ctx.function.RuleCount(); ++k) {
      const RuleRec rule = ctx.function.Rule(k);
      // A rule entered as exactly v has no value left, so it goes back to not entered.
      if (rule.entered && rule.low == v && rule.high == v) {
        SetPtRI(kb, ctx, k, 1, n - 1, 0);
        continue;
      }
      // An interval that ended at the last value, when that goes, ends at the new last one.
      const int lo = std::min(rule.low > v ? rule.low - 1 : rule.low, n - 1);
      const int hi = std::min(rule.high > v ? rule.high - 1 : rule.high, n - 1);
      SetPtRI(kb, ctx, k, lo, hi, rule.entered);
    }
  });
}

void InsFncVal(KnowledgeBase& kb, int a, int v) {
  const AttRec& r = kb.A(a);
  if (r.fnc_type == 0) return;
  kb.IntErr(r.fnc_type == kFncDiscrete, "InsFncVal: FType");
  EditRules(kb, a, [&](AttCtx& ctx) {
    for (int k = 0; k < ctx.function.RuleCount(); ++k) {
      const RuleRec rule = ctx.function.Rule(k);
      // With v = 2, 1..1 stays and 2..3 becomes 3..4, while 1..2 becomes 1..3 and so takes in the
      // new value. The context already has the new value count, as the insertion has been made.
      SetPtRI(kb, ctx, k, rule.low >= v ? rule.low + 1 : rule.low,
              rule.high >= v ? rule.high + 1 : rule.high, rule.entered);
    }
  });
}

void MovFncVal(KnowledgeBase& kb, int a, int b, int c) {
  const AttRec& r = kb.A(a);
  if (r.fnc_type == 0) return;
  kb.IntErr(r.fnc_type == kFncDiscrete, "MovFncVal: FType");
  if (b == c) return;
  EditRules(kb, a, [&](AttCtx& ctx) {
    const int n = ctx.value_count;
    for (int k = 0; k < ctx.function.RuleCount(); ++k) {
      const RuleRec rule = ctx.function.Rule(k);
      if (!rule.entered) continue;
      const int lo = MapVal(rule.low, b, c), hi = MapVal(rule.high, b, c);
      // Only the two ends are mapped, and a move can cross them: with b = 1 and c = 3, 1..2
      // becomes 3..1, which is no interval, so the rule is no longer entered. 2..3 becomes 1..2
      // and stays.
      if (hi < lo) {
        SetPtRI(kb, ctx, k, 1, n, 0);
      } else {
        SetPtRI(kb, ctx, k, lo, hi, 1);
      }
    }
  });
}

void SetFncOrd(KnowledgeBase& kb, int a) {
  const AttRec& r = kb.A(a);
  if (r.fnc_type == 0) return;
  kb.IntErr(r.fnc_type == kFncDiscrete, "SetFncOrd: FType");
  // The derived bounds follow the orders, so they are recomputed whether or not the stored
  // consistency mode changes.
  EditRules(kb, a, [&](AttCtx& ctx) { SetChkRI(kb, ctx, ChkState(kb, ctx)); });
}

void RngInit(const AttCtx& /*ctx*/, const ArgVals& low, const ArgVals& high, RuleRange& range) {
  range.low = low;
  range.high = high;
  // The lower corner is the first vector, so a caller uses cur once before the first RngNext.
  range.cur = low;
}

namespace {

// One digit of the count. False means carry: the digit is back at its lower end, or the argument
// does not count, and the caller goes on to the next one.
bool Step(const AttCtx& ctx, RuleRange& range, int i) {
  if (ctx.low_count[i] < 2) return false;
  if (range.cur[i] < range.high[i]) {
    ++range.cur[i];
    return true;
  }
  range.cur[i] = range.low[i];
  return false;
}

}  // namespace

bool RngNext(const AttCtx& ctx, RuleRange& range) {
  // Over 1..2 by 1..3 the order is (1,1), (2,1), (1,2), (2,2), (1,3), (2,3), which is also the
  // order of rising rule index.
  for (int i = 1; i <= kMaxLow; ++i) {
    if (Step(ctx, range, i)) return true;
  }
  return false;
}

bool RngNextRev(const AttCtx& ctx, RuleRange& range) {
  // The same box is walked as (1,1), (1,2), (1,3), (2,1), (2,2), (2,3), so the rule index jumps
  // between steps.
  for (int i = kMaxLow; i >= 1; --i) {
    if (Step(ctx, range, i)) return true;
  }
  return false;
}

}  // namespace kav::model
