// Slots and elements of the option value vectors.
#include "model/value_vectors.h"

#include <algorithm>
#include <cstring>

namespace kav::model {

namespace {

// Counts aggregate and chain attributes, the root included when it is aggregate.
int CountPerGroupAtts(const KnowledgeBase& kb) {
  int n = 0;
  for (int a = 1; a <= kb.max_att; ++a) {
    const AttRec& r = kb.A(a);
    if (!r.free && r.kind != kBasic) ++n;
  }
  return n;
}

// Runs f(option, vector view) for every option, one vector locked at a time.
template <class F>
void ForEachVec(KnowledgeBase& kb, F f) {
  // Every vector is marked modified after f, whatever f did. f must not call NewSlot or GrowVecs,
  // since growing deletes the very vector object that is locked here.
  for (int o = 1; o <= kb.opt_count; ++o) {
    auto v = kb.LockVal(kb.opt[o].vec);
    f(o, *v);
    v.Mod();
  }
}

// Every slot of a with its group.
template <class F>
void ForEachSlot(KnowledgeBase& kb, int a, F f) {
  const AttRec& r = kb.A(a);
  for (int g = 1; g <= kMaxGroups; ++g) {
    if (r.slot[g] != 0) f(r.slot[g]);
  }
}

}  // namespace

ErrCode CanAddSlots(KnowledgeBase& kb, int aggregates, int basics, int chains) {
  // With grp_count 3, adding one aggregate and one basic attribute needs 3 + 1 = 4 more slots.
  const int need = kb.slots_in_use + basics + (aggregates + chains) * kb.grp_count;
  return need > kb.max_vec_slots ? 6 : 0;
}

ErrCode CanAddGrpSlots(KnowledgeBase& kb) {
  return kb.slots_in_use + CountPerGroupAtts(kb) > kb.max_vec_slots ? 6 : 0;
}

int NewSlot(KnowledgeBase& kb, int a, int g) {
  int s = 1;
  while (s <= kSlotTableSize && kb.slots[s].att != 0) ++s;
  kb.IntErr(s <= kb.max_vec_slots, "NewSlot: Overflow");
  // Growth comes before ForEachVec locks a vector, because GrowVecs replaces every vector object.
  // The lowest free slot is then just past the capacity, so one step is enough unless the cap cuts
  // it off.
  if (s > kb.vec_capacity) GrowVecs(kb);
  kb.IntErr(s <= kb.vec_capacity, "NewSlot: Overflow");
  // Registered before the loop, because FlagElem reads the group from this entry. Storing the
  // returned number in the attribute's slot array is left to the caller.
  kb.slots[s] = VecSlot{static_cast<std::int16_t>(a), static_cast<std::int16_t>(g)};
  ++kb.slots_in_use;
  ForEachVec(kb, [&](int o, ValView& v) {
    ValElem e;
    ClrElem(e);
    v.Put(s, e);
    FlagElem(kb, o, v, s);
  });
  return s;
}

void GrowVecs(KnowledgeBase& kb) {
  const int cap = std::min(kb.vec_capacity + kVecGrowStep, kb.max_vec_slots);
  for (int o = 1; o <= kb.opt_count; ++o) {
    void* p = nullptr;
    ObjHandle h = kb.store.CreObj(ValView::Size(cap), &p);
    std::memset(p, 0, ValView::Size(cap));
    {
      auto old = kb.LockVal(kb.opt[o].vec);
      // vec_capacity is still the old size here and must stay so until every option is copied. The
      // lock ends with this scope, before DelObj deletes the old vector.
      std::memcpy(p, old->Bytes(), ValView::Size(kb.vec_capacity));
    }
    kb.store.RelObj(h);
    kb.store.DelObj(kb.opt[o].vec);
    kb.opt[o].vec = h;
  }
  kb.vec_capacity = cap;
}

void FreeSlot(KnowledgeBase& kb, int s) {
  kb.IntErr(s >= 1 && s <= kSlotTableSize && kb.slots[s].att != 0, "FreeSlot: Slot");
  // Only the table entry goes; the element stays in the vectors until NewSlot reuses the number.
  // The attribute's own slot number is the caller's to clear, as FreeGrpSlots does.
  kb.slots[s] = VecSlot{};
  --kb.slots_in_use;
}

void FreeSlots(KnowledgeBase& kb, int a) {
  FreeGrpSlots(kb, a, 1, kMaxGroups);
}

void FreeGrpSlots(KnowledgeBase& kb, int a, int g1, int g2) {
  AttRec& r = kb.A(a);
  for (int g = g1; g <= g2; ++g) {
    if (r.slot[g] != 0) FreeSlot(kb, r.slot[g]);
    r.slot[g] = 0;
  }
}

int SlotCount(KnowledgeBase& kb, int a) {
  return kb.A(a).kind == kBasic ? 1 : kb.grp_count;
}

int AttSlot(KnowledgeBase& kb, int a, int g) {
  const AttRec& r = kb.A(a);
  return r.kind == kBasic ? r.slot[1] : r.slot[g];
}

ValElem GetElem(KnowledgeBase& kb, int a, int g, const ValView& vec) {
  return vec.Get(AttSlot(kb, a, g));
}

void FlagElem(KnowledgeBase& kb, int o, ValView& vec, int s) {
  vec.SetFlag(s, 1);
  // The group comes from the slot table, so a basic attribute's slot marks the group it was
  // registered with, whichever group the caller is working on.
  const int g = kb.slots[s].grp;
  if (g >= 1 && g <= kMaxGroups) kb.opt[o].grp_flag[g] = 1;
  kb.opt_changed = true;
  kb.modified = true;
  kb.store.ModObj(kb.opt[o].vec);
}

void SetOptElem(KnowledgeBase& kb, int o, int a, const ValElem& e) {
  const int slot = AttSlot(kb, a, 1);
  auto vec = kb.LockVal(kb.opt[o].vec);
  vec->Put(slot, e);
  FlagElem(kb, o, *vec, slot);
}

void FlagAtt(KnowledgeBase& kb, int a, int o, int g1, int g2) {
  if (a == 0) return;
  auto v = kb.LockVal(kb.opt[o].vec);
  const AttRec& r = kb.A(a);
  // The range is clipped, so a caller may pass a wider one. Slots are read directly, not through
  // AttSlot, so a basic attribute is reached only when the range includes group 1.
  for (int g = std::max(g1, 1); g <= std::min(g2, kMaxGroups); ++g) {
    if (r.slot[g] != 0) FlagElem(kb, o, *v, r.slot[g]);
  }
}

void FlagAttAll(KnowledgeBase& kb, int a, int g) {
  for (int o = 1; o <= kb.opt_count; ++o) FlagAtt(kb, a, o, g, g);
}

void FlagAll(KnowledgeBase& kb) {
  ForEachVec(kb, [&](int o, ValView& v) {
    for (int s = 1; s <= kb.vec_capacity; ++s) {
      if (kb.slots[s].att != 0) FlagElem(kb, o, v, s);
    }
  });
}

void ClrElem(ValElem& e) {
  e.mem.fill(1.0);
}

bool IsUndef(const ValElem& e) {
  return std::all_of(e.mem.begin(), e.mem.end(), [](double m) { return m >= 1.0; });
}

void CopElem(KnowledgeBase& kb, int a, int b, int ga, int gb, int o, ValView& vec) {
  const int sa = AttSlot(kb, a, ga);
  const int sb = AttSlot(kb, b, gb);
  // Byte 0 of the source element is not copied; FlagElem sets the target's flag itself.
  std::memcpy(vec.ElemBytes(sb) + 1, vec.ElemBytes(sa) + 1, ValElem::kSize - 1);
  FlagElem(kb, o, vec, sb);
}

void CopAttVals(KnowledgeBase& kb, int a, int b) {
  // The count follows the target. If b is basic, only a's group 1 is read; if only a is basic,
  // AttSlot gives its one slot each time and the value spreads to every group of b.
  const int n = SlotCount(kb, b);
  ForEachVec(kb, [&](int o, ValView& v) {
    for (int g = 1; g <= n; ++g) CopElem(kb, a, b, g, g, o, v);
  });
}

void CopTreeVals(KnowledgeBase& kb, int a, int b) {
  CopAttVals(kb, a, b);
  const AttRec& ra = kb.A(a);
  if (ra.kind != kAggregate) return;
  // Children pair up by position, so b needs at least as many links as a.
  for (int i = 1; i <= ra.low_count; ++i) CopTreeVals(kb, ra.links[i], kb.A(b).links[i]);
}

void CopGrpVals(KnowledgeBase& kb, int from, int to) {
  ForEachVec(kb, [&](int o, ValView& v) {
    for (int a = 1; a <= kb.max_att; ++a) {
      const AttRec& r = kb.A(a);
      // A basic attribute's one slot already serves both groups. The others need their slot for
      // the target group before this runs.
      if (!r.free && r.kind != kBasic) CopElem(kb, a, a, from, to, o, v);
    }
  });
}

void DelOptVal(KnowledgeBase& kb, int a, int v) {
  kb.IntErr(v >= 1 && v <= kMaxValues, "DelOptVal: Value");
  ForEachVec(kb, [&](int o, ValView& vec) {
    ForEachSlot(kb, a, [&](int s) {
      // Deleting 2 puts member 3 into 2 and 4 into 3. The last member keeps its value, so an
      // undefined element, all 1.0, stays undefined.
      for (int i = v; i < kMaxValues; ++i) vec.SetMem(s, i, vec.Mem(s, i + 1));
      FlagElem(kb, o, vec, s);
    });
  });
}

void InsOptVal(KnowledgeBase& kb, int a, int v) {
  kb.IntErr(v >= 1 && v <= kMaxValues, "InsOptVal: Value");
  ForEachVec(kb, [&](int o, ValView& vec) {
    ForEachSlot(kb, a, [&](int s) {
      // An undefined element is not shifted, because the 0.0 for the new value would make it
      // defined.
      if (!IsUndef(vec.Get(s))) {
        // Runs from the top so that no member is overwritten before it is read; the last one drops
        // out. Inserting at 2 turns 0.3, 0.7, 0 into 0.3, 0, 0.7.
        for (int i = kMaxValues; i > v; --i) vec.SetMem(s, i, vec.Mem(s, i - 1));
        vec.SetMem(s, v, 0.0);
      }
      FlagElem(kb, o, vec, s);
    });
  });
}

void MovOptVal(KnowledgeBase& kb, int a, int from, int to) {
  kb.IntErr(from >= 1 && from <= kMaxValues && to >= 1 && to <= kMaxValues, "MovOptVal: Value");
  ForEachVec(kb, [&](int o, ValView& vec) {
    ForEachSlot(kb, a, [&](int s) {
      ValElem e = vec.Get(s);
      auto first = e.mem.begin();
      // Positions count from 1, iterators from 0. With members a, b, c, moving 1 to 3 gives b, c,
      // a, and 3 to 1 gives c, a, b. Equal positions move nothing but still flag the element.
      if (from < to) {
        std::rotate(first + from - 1, first + from, first + to);
      } else if (from > to) {
        std::rotate(first + to - 1, first + from - 1, first + from);
      }
      e.flag = 1;
      vec.Put(s, e);
      FlagElem(kb, o, vec, s);
    });
  });
}

}  // namespace kav::model
