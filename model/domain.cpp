// Domains and their checks and performers along chain lists.
#include "model/domain.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "model/att_context.h"
#include "model/attribute_tree.h"
#include "model/utility_function.h"
#include "model/value_vectors.h"

namespace kav::model {

namespace {

using store::DomView;
using store::kChgChange;
using store::kChgDelete;
using store::kChgFnc;
using store::kChgOpt;
using store::kChgOptVal;

// a's chain list: a, then each attribute that chains from it. Only for lists known not to be
// circular (the checks refuse those).
std::vector<int> ChainList(KnowledgeBase& kb, int a) {
  // Starting from 0 gives an empty list. The result is a snapshot, so callers can change
  // attributes while they loop over it.
  std::vector<int> list;
  for (int x = a; x != 0; x = kb.A(x).chain_next) list.push_back(x);
  return list;
}

// Whether walking the chain list from a meets an attribute twice. The marks are kept here, not
// in the attributes' number field, so that the checks change nothing.
bool Circular(KnowledgeBase& kb, int a) {
  // Sized max_att + 1 so that attribute numbers index it directly; 0 ends the chain and is never
  // marked.
  std::vector<bool> seen(kb.max_att + 1, false);
  for (int x = a; x != 0; x = kb.A(x).chain_next) {
    if (seen[x]) return true;
    seen[x] = true;
  }
  return false;
}

// 9 when a is a chain (its domain changes only through its source), 11 when its list is
// circular.
ErrCode ChainChk(KnowledgeBase& kb, int a) {
  // The kind is tested first, so code 9 wins over 11 when both would apply.
  if (kb.A(a).kind == kChain) return 9;
  return Circular(kb, a) ? 11 : 0;
}

// The domain handle and the domain type are set and cleared together; one without the other means
// a damaged record.
bool Consistent(const AttRec& r) {
  return (r.dom != 0) == (r.dom_type != kDomUndefined);
}

// With every attribute of a's chain list at n values, 20 when some parent's tables would
// exceed MaxRules. The argument checks see one attribute at a time; two attributes of one list
// under the same parent grow its tables together.
ErrCode ChainFncSize(KnowledgeBase& kb, int a, int n) {
  const std::vector<int> list = ChainList(kb, a);
  for (int x : list) {
    const int p = kb.A(x).parent;
    // Roots have no parent table, and a parent without a discrete function has no rules to count.
    if (p == 0 || kb.A(p).fnc_type != kFncDiscrete) continue;
    std::int32_t size = 1;
    const AttRec& rp = kb.A(p);
    // Stops at the first product above max_rules, which is already enough for a refusal and keeps
    // the number from growing further.
    for (int i = 1; i <= rp.low_count && size <= kb.max_rules; ++i) {
      const int y = rp.links[i];
      // Members of the chain list count with the planned n, other arguments with their present
      // size. With n = 4, two list members and a third argument of 3 values, the product is 4 * 4
      // * 3 = 48.
      const int c = std::find(list.begin(), list.end(), y) != list.end() ? n : DomSize(kb, y);
      if (c >= 2) size *= c;
    }
    const ErrCode rc = DisFncSize(kb, 0, size);
    if (rc != 0) return rc;
  }
  return 0;
}

// Values from..count of d move one place towards the end (the list must have room).
void OpenVal(DomView& d, int v) {
  // Runs from the end so that each place is read before it is overwritten. With v = count + 1
  // nothing moves. The count itself is left for the caller to raise.
  for (int i = d.Count(); i >= v; --i) {
    d.SetValue(i + 1, d.Value(i));
    d.SetClass(i + 1, d.Class(i));
  }
}

// Value v of d goes; the ones after it move down and the freed last place is blank.
void CloseVal(DomView& d, int v) {
  const int n = d.Count();
  // With 4 values and v = 2, value 3 goes to place 2 and 4 to place 3; place 4 is then blanked and
  // the count becomes 3.
  for (int i = v; i < n; ++i) {
    d.SetValue(i, d.Value(i + 1));
    d.SetClass(i, d.Class(i + 1));
  }
  d.SetValue(n, TextRec{});
  d.SetClass(n, 0);
  d.SetCount(n - 1);
}

// Runs f(domain view) on x's domain object and marks it changed.
template <class F>
void EditDom(KnowledgeBase& kb, int x, F f) {
  auto d = kb.LockDom(kb.A(x).dom);
  f(*d);
  // Marked even when f decides to change nothing, as SetDomOrd's callback may.
  d.Mod();
}

}  // namespace

// Creates an object that no attribute owns yet; the caller must store the handle together with the
// type. Any type other than kDomDiscrete gets the continuous settings.
ObjHandle NewDomObj(KnowledgeBase& kb, int type) {
  void* p = nullptr;
  const ObjHandle h = kb.store.CreObj(DomView::kSize, &p);
  std::memset(p, 0, DomView::kSize);
  DomView d(static_cast<std::uint8_t*>(p));
  for (int v = 1; v <= kMaxValues; ++v) d.SetValue(v, TextRec{});
  if (type == kDomDiscrete) {
    d.SetOrder(kOrderIncreasing);
  } else {
    d.SetOrder(kOrderNone);
    d.SetUnit(TextRec{});
    d.SetDecimals(2);
  }
  kb.store.RelObj(h);
  return h;
}

// Gives x its own object with the same bytes, so later edits of one domain object do not reach the
// other. A source without a domain leaves x undefined.
void PutDomCopy(KnowledgeBase& kb, int x, int src) {
  // Without this test FreeDomObj would delete the source before it is copied.
  if (x == src) return;
  FreeDomObj(kb, x);
  const AttRec& s = kb.A(src);
  if (s.dom == 0) return;
  void* p = nullptr;
  const ObjHandle h = kb.store.CreObj(DomView::kSize, &p);
  {
    auto d = kb.LockDom(s.dom);
    std::memcpy(p, d->Bytes(), DomView::kSize);
  }
  kb.store.RelObj(h);
  kb.A(x).dom = h;
  kb.A(x).dom_type = s.dom_type;
}

// Clears both fields, which keeps the record consistent. Functions, parent arguments and option
// slots are not touched; DelDom deals with those first.
void FreeDomObj(KnowledgeBase& kb, int a) {
  AttRec& r = kb.A(a);
  if (r.dom != 0) kb.store.DelObj(r.dom);
  r.dom = 0;
  r.dom_type = kDomUndefined;
}

// Rewrites all classes of an ordered domain from the order alone, so classes set by hand are lost.
// With 4 values and Increasing, value 1 becomes kClsBad, 4 becomes kClsGood, and 2 and 3 become
// kClsNone. An unordered domain keeps its classes, and a single value gets kClsNone.
void NormCls(DomView& d) {
  const int order = d.Order();
  if (order == kOrderNone) return;
  const int n = d.Count();
  for (int v = 1; v <= n; ++v) d.SetClass(v, kClsNone);
  if (n < 2) return;
  d.SetClass(1, order == kOrderIncreasing ? kClsBad : kClsGood);
  d.SetClass(n, order == kOrderIncreasing ? kClsGood : kClsBad);
}

// Only checks; MakeDom does the work. The first parent that refuses the type decides the code
// returned.
ErrCode CreDom(KnowledgeBase& kb, int a, int type) {
  kb.IntErr(type != kDomUndefined, "CreDom: Unknown type");
  kb.IntErr(kb.A(a).dom == 0 && kb.A(a).dom_type == kDomUndefined, "CreDom: Exists");
  ErrCode rc = ChainChk(kb, a);
  if (rc != 0) return rc;
  for (int x : ChainList(kb, a)) {
    const int p = kb.A(x).parent;
    if (p != 0) rc = ArgTypeOk(kb, p, type);
    if (rc != 0) break;
  }
  return rc;
}

// Expects a list without domains, since r.dom is overwritten and not freed. Each attribute gets an
// object of its own, and its parent is updated only after handle and type are in place.
void MakeDom(KnowledgeBase& kb, int a, int type) {
  for (int x : ChainList(kb, a)) {
    AttRec& r = kb.A(x);
    r.dom = NewDomObj(kb, type);
    r.dom_type = static_cast<std::uint8_t>(type);
    if (r.parent != 0) CreArgDom(kb, r.parent, DscX(kb, x));
  }
  kb.modified = true;
}

// Deletes nothing: it records through NoteChg what DelDom would affect. Its chain check must pass
// before DelDom walks the list.
ErrCode CanDelDom(KnowledgeBase& kb, int a) {
  const ErrCode rc = ChainChk(kb, a);
  if (rc != 0) return rc;
  for (int x : ChainList(kb, a)) {
    const AttRec& r = kb.A(x);
    kb.IntErr(Consistent(r), "Domain D: Inconsist.");
    if (r.parent != 0) {
      // A parent whose only descendant is x loses its functions, while one with others keeps them
      // with an argument less.
      kb.NoteChg(kChgFnc, kb.A(r.parent).low_count == 1 ? kChgDelete : kChgChange,
                 CountFnc(kb, r.parent));
    }
    if (r.kind == kBasic && kb.opt_count > 0) {
      kb.NoteChg(kChgOpt, kChgChange, kb.opt_count);
      kb.NoteChg(kChgOptVal, kChgDelete, 1);
    }
    kb.NoteChg(kChgFnc, kChgDelete, CountFnc(kb, x));
  }
  return 0;
}

void DelDom(KnowledgeBase& kb, int a) {
  for (int x : ChainList(kb, a)) {
    if (kb.A(x).dom == 0) continue;
    DelAllFnc(kb, x);
    const int p = kb.A(x).parent;
    if (p != 0) DelArgDom(kb, p, DscX(kb, x));
    if (kb.A(x).kind == kBasic) {
      // A fresh slot: every option's value on x becomes undefined.
      FreeSlot(kb, kb.A(x).slot[1]);
      kb.A(x).slot[1] = static_cast<std::int16_t>(NewSlot(kb, x, 1));
    }
    // The domain object goes last, so the calls above still find x with its domain.
    FreeDomObj(kb, x);
  }
  kb.modified = true;
}

ErrCode CanCopDom(KnowledgeBase& kb, int a, int source) {
  kb.IntErr(Consistent(kb.A(a)), "Domain C: Inconsist.");
  kb.IntErr(Consistent(kb.A(source)), "Domain F: Inconsist.");
  // Code 13 takes precedence over the chain codes. When both attributes have a domain, or neither
  // has, this line is the whole check.
  ErrCode rc = SameDom(kb, source, a) ? ChainChk(kb, a) : 13;
  const bool src_has = kb.A(source).dom != 0;
  const bool a_has = kb.A(a).dom != 0;
  if (rc == 0 && src_has && !a_has) {
    rc = CreDom(kb, a, kb.A(source).dom_type);
    for (int x : ChainList(kb, a)) {
      if (rc != 0) break;
      const int p = kb.A(x).parent;
      // Tests each parent against the source's domain, because x has none yet. The joint size of
      // several list members under one parent is tested afterwards.
      if (p != 0) rc = CanAddArg(kb, p, source);
    }
    if (rc == 0) rc = ChainFncSize(kb, a, DomSize(kb, source));
  }
  if (rc == 0 && !src_has && a_has) rc = CanDelDom(kb, a);
  return rc;
}

// The source comes first here, while CanCopDom takes it last; both are plain ints, so the compiler
// will not notice a swap.
void CopDom(KnowledgeBase& kb, int source, int a) {
  if (kb.A(source).dom != 0) {
    // Must be read before MakeDom, which gives a a domain and would make the test false.
    const bool created = kb.A(a).dom == 0;
    if (created) MakeDom(kb, a, kb.A(source).dom_type);
    for (int x : ChainList(kb, a)) {
      AttRec& r = kb.A(x);
      r.dom_type = kb.A(source).dom_type;
      // Skips the attribute that holds the source object itself, which needs no copy.
      if (r.dom != kb.A(source).dom) {
        auto s = kb.LockDom(kb.A(source).dom);
        EditDom(kb, x, [&](DomView& d) { std::memcpy(d.Bytes(), s->Bytes(), DomView::kSize); });
      }
      // Runs after the bytes are copied, so x already has its values when the parent gains the
      // argument. A domain that existed before is an argument already.
      if (created && r.parent != 0) AddArg(kb, r.parent, DscX(kb, x));
    }
  } else if (kb.A(a).dom != 0) {
    DelDom(kb, a);
  }
  kb.modified = true;
}

void SetDomOrd(KnowledgeBase& kb, int a, int order) {
  for (int x : ChainList(kb, a)) {
    bool changed = false;
    EditDom(kb, x, [&](DomView& d) {
      // With the same order nothing is touched, so classes set by hand survive.
      if (d.Order() == order) return;
      d.SetOrder(order);
      NormCls(d);
      changed = true;
    });
    if (!changed) continue;
    // The order of x matters twice: as an argument order in the parent's functions and as the own
    // order in x's functions.
    if (kb.A(x).parent != 0) SetFncOrd(kb, kb.A(x).parent);
    SetFncOrd(kb, x);
  }
  kb.modified = true;
}

void SetConDom(KnowledgeBase& kb, int a, const TextRec& unit, int decimals) {
  for (int x : ChainList(kb, a)) {
    kb.IntErr(kb.A(x).dom_type == kDomContiguous, "SetConDom: Non-cont.");
    EditDom(kb, x, [&](DomView& d) {
      d.SetUnit(unit);
      d.SetDecimals(decimals);
    });
  }
  kb.modified = true;
}

void SetDomVal(KnowledgeBase& kb, int a, int v, const TextRec& text) {
  for (int x : ChainList(kb, a)) {
    kb.IntErr(kb.A(x).dom_type == kDomDiscrete, "SetDomVal: Non-discr");
    EditDom(kb, x, [&](DomView& d) {
      kb.IntErr(v >= 1 && v <= d.Count(), "SetDomVal: Value");
      d.SetValue(v, text);
    });
  }
  kb.modified = true;
}

// Checks only, despite its name; PutDomCls writes the class. Only a's own domain is read, not the
// rest of its list.
ErrCode SetDomCls(KnowledgeBase& kb, int a, int v, int cls) {
  kb.IntErr(kb.A(a).dom_type == kDomDiscrete, "SetDomCls: Non-discr");
  auto d = kb.LockDom(kb.A(a).dom);
  const int n = d->Count();
  kb.IntErr(v >= 1 && v <= n, "SetDomCls: Value");
  const int order = d->Order();
  if (order == kOrderNone) return 0;
  // Walking the list, the class never falls (Increasing) or never rises (Decreasing); beyond
  // the ends lie the worst and the best class.
  const bool inc = order == kOrderIncreasing;
  // The comparisons rely on the class constants rising from kClsBad to kClsGood. In an Increasing
  // domain of several values, value 1 can therefore take kClsGood only if value 2 already has it.
  const int below = v > 1 ? d->Class(v - 1) : (inc ? kClsBad : kClsGood);
  const int above = v < n ? d->Class(v + 1) : (inc ? kClsGood : kClsBad);
  const bool ok = inc ? below <= cls && cls <= above : below >= cls && cls >= above;
  return ok ? 0 : 14;
}

// NormCls is not called here, since it would overwrite the class just set.
void PutDomCls(KnowledgeBase& kb, int a, int v, int cls) {
  for (int x : ChainList(kb, a)) EditDom(kb, x, [&](DomView& d) { d.SetClass(v, cls); });
  kb.modified = true;
}

// Only checks and records the changes; CutDomVal removes the value. Functions are noted as
// changed, not deleted, unlike in CanDelDom.
ErrCode DelDomVal(KnowledgeBase& kb, int a, int v) {
  kb.IntErr(v >= 1 && v <= DomSize(kb, a), "DelDomVal: Value");
  kb.IntErr(kb.A(a).dom_type == kDomDiscrete, "DelDomVal: Non-disc.");
  const ErrCode rc = ChainChk(kb, a);
  if (rc != 0) return rc;
  for (int x : ChainList(kb, a)) {
    const AttRec& r = kb.A(x);
    if (r.parent != 0) kb.NoteChg(kChgFnc, kChgChange, CountFnc(kb, r.parent));
    if (r.kind == kBasic && kb.opt_count > 0) {
      kb.NoteChg(kChgOpt, kChgChange, kb.opt_count);
      kb.NoteChg(kChgOptVal, kChgChange, 1);
    }
    kb.NoteChg(kChgFnc, kChgChange, CountFnc(kb, x));
  }
  return 0;
}

void CutDomVal(KnowledgeBase& kb, int a, int v) {
  for (int x : ChainList(kb, a)) {
    const int p = kb.A(x).parent;
    // Tables and options are cut while the domain still has its old count, and the domain shrinks
    // last. AddDomVal goes the other way round, so in both the domain has the larger count while
    // the tables change: deleting from 4 values they see 4, inserting they see 5.
    if (p != 0) DelArgVal(kb, p, DscX(kb, x), v);
    DelFncVal(kb, x, v);
    DelOptVal(kb, x, v);
    EditDom(kb, x, [&](DomView& d) {
      CloseVal(d, v);
      // When an end value goes, its neighbour becomes the new end of an ordered domain and needs
      // the end class.
      NormCls(d);
    });
  }
  kb.modified = true;
}

ErrCode InsDomVal(KnowledgeBase& kb, int a, int v) {
  kb.IntErr(kb.A(a).dom_type == kDomDiscrete, "InsDomVal: Non-disc.");
  ErrCode rc = ChainChk(kb, a);
  if (rc != 0) return rc;
  int n = 0;
  for (int x : ChainList(kb, a)) {
    n = DomSize(kb, x);
    if (n > kMaxValues - 1) return 4;
    // v = n + 1 is allowed and means appending after the last value.
    kb.IntErr(v >= 1 && v <= n + 1, "InsDomVal: Value");
    const int p = kb.A(x).parent;
    if (p != 0) rc = CanInsArgVal(kb, p, DscX(kb, x));
    if (rc != 0) return rc;
  }
  // n is the size of the last attribute walked, which stands for all because a chain list shares
  // one value count.
  return ChainFncSize(kb, a, n + 1);
}

void AddDomVal(KnowledgeBase& kb, int a, int v, const TextRec& text, bool normalise) {
  for (int x : ChainList(kb, a)) {
    EditDom(kb, x, [&](DomView& d) {
      // Must come before SetCount: OpenVal takes the old count as the last place to move.
      OpenVal(d, v);
      d.SetCount(d.Count() + 1);
      d.SetValue(v, text);
      d.SetClass(v, kClsNone);
      // Without normalise the moved values keep their classes and only the new one has kClsNone.
      if (normalise) NormCls(d);
    });
    const int p = kb.A(x).parent;
    if (p != 0) InsArgVal(kb, p, DscX(kb, x), v);
    InsFncVal(kb, x, v);
    InsOptVal(kb, x, v);
  }
  kb.modified = true;
}

namespace {

// The checks shared by copying and moving a value; tags begin with the operation's name.
ErrCode ValPairChk(KnowledgeBase& kb, int a, int from, int to, const char* op) {
  // Equal places pass before any other check, matching PutDomVal and RotDomVal, which then do
  // nothing.
  if (from == to) return 0;
  const std::string name(op);
  kb.IntErr(kb.A(a).dom_type == kDomDiscrete, name + ": Non-disc.");
  const int n = DomSize(kb, a);
  kb.IntErr(from >= 1 && from <= n, name + ": From");
  kb.IntErr(to >= 1 && to <= n, name + ": To");
  return ChainChk(kb, a);
}

}  // namespace

ErrCode CopDomVal(KnowledgeBase& kb, int a, int from, int to) {
  return ValPairChk(kb, a, from, to, "CopDomVal");
}

void PutDomVal(KnowledgeBase& kb, int a, int from, int to) {
  if (from == to) return;
  for (int x : ChainList(kb, a)) {
    EditDom(kb, x, [&](DomView& d) {
      // Only the text is copied: no value moves, and functions and options stay as they are.
      d.SetValue(to, d.Value(from));
      NormCls(d);
    });
  }
  kb.modified = true;
}

ErrCode MovDomVal(KnowledgeBase& kb, int a, int from, int to) {
  return ValPairChk(kb, a, from, to, "MovDomVal");
}

void RotDomVal(KnowledgeBase& kb, int a, int from, int to) {
  if (from == to) return;
  for (int x : ChainList(kb, a)) {
    const int p = kb.A(x).parent;
    // Rules and options follow the values to their new places, so the same from and to go to all
    // three calls.
    if (p != 0) MovArgVal(kb, p, DscX(kb, x), from, to);
    MovFncVal(kb, x, from, to);
    MovOptVal(kb, x, from, to);
    EditDom(kb, x, [&](DomView& d) {
      const TextRec text = d.Value(from);
      const int cls = d.Class(from);
      const int step = from < to ? 1 : -1;
      // Shifts the values between by one place towards from. Moving 2 to 4 in A B C D E gives A C
      // D B E; moving 4 to 2 gives A D B C E.
      for (int i = from; i != to; i += step) {
        d.SetValue(i, d.Value(i + step));
        d.SetClass(i, d.Class(i + step));
      }
      d.SetValue(to, text);
      d.SetClass(to, cls);
      // The classes carried along last only in an unordered domain; an ordered one gets them anew
      // by position.
      NormCls(d);
    });
  }
  kb.modified = true;
}

}  // namespace kav::model
