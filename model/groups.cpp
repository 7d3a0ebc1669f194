// Groups.
#include "model/groups.h"

#include <algorithm>
#include <string>

#include "model/attribute_tree.h"
#include "model/utility_function.h"
#include "model/value_vectors.h"

namespace kav::model {

namespace {

// Lets a number in 1..grp_count pass. Otherwise the caller's letter replaces the % at index 6 of
// the tag, so 'S' reports "Group S: Grp index".
void GrpIdx(KnowledgeBase& kb, int g, char letter) {
  if (g >= 1 && g <= kb.grp_count) return;
  std::string tag = "Group %: Grp index";
  tag[6] = letter;
  kb.IntErr(false, tag);
}

// After the slots of aggregate and chain attributes were renumbered: each slot is registered
// under the group it now serves.
void RegisterSlots(KnowledgeBase& kb, int a) {
  const AttRec& r = kb.A(a);
  if (r.kind == kBasic) return;
  // Needs a slot number for each group up to grp_count, because a 0 here would write to the unused
  // entry 0 of the slot table.
  for (int g = 1; g <= kb.grp_count; ++g) kb.slots[r.slot[g]].grp = static_cast<std::int16_t>(g);
}

// The options' group flags moved with their groups; a flagged basic element still belongs to
// group 1 whatever moved there, so every flagged element's group is flagged again.
void ReflagGroups(KnowledgeBase& kb) {
  for (int o = 1; o <= kb.opt_count; ++o) {
    auto v = kb.LockVal(kb.opt[o].vec);
    for (int s = 1; s <= kb.vec_capacity; ++s) {
      // Free slots are skipped. Flags are only set here, not cleared, so a group may stay marked
      // although none of its elements is flagged.
      if (kb.slots[s].att != 0 && v->Flag(s) != 0) kb.opt[o].grp_flag[kb.slots[s].grp] = 1;
    }
  }
}

// Walks the subtree of a and gives group g a slot in each aggregate and chain attribute. The
// recursion is for aggregates only: in a chain attribute links[1] is the attribute it chains from,
// not a child.
void AddGrpSlots(KnowledgeBase& kb, int a, int g) {
  AttRec& r = kb.A(a);
  if (r.kind != kBasic) {
    const int s = r.slot[g];
    // The slot is reused only if the slot table still registers it for this attribute and group.
    // It may hold old values, so the element is cleared and flagged in every option.
    if (s != 0 && kb.slots[s].att == a && kb.slots[s].grp == g) {
      for (int o = 1; o <= kb.opt_count; ++o) {
        auto v = kb.LockVal(kb.opt[o].vec);
        ValElem e;
        ClrElem(e);
        v->Put(s, e);
        FlagElem(kb, o, *v, s);
      }
    } else {
      r.slot[g] = static_cast<std::int16_t>(NewSlot(kb, a, g));
    }
  }
  if (r.kind == kAggregate) {
    for (int i = 1; i <= r.low_count; ++i) AddGrpSlots(kb, r.links[i], g);
  }
}

}  // namespace

ErrCode CanAddGrp(KnowledgeBase& kb) {
  if (kb.grp_count >= kMaxGroups) return 3;
  return CanAddGrpSlots(kb);
}

void AddGrp(KnowledgeBase& kb, const TextRec& text) {
  kb.IntErr(kb.grp_count < kMaxGroups, "AddGrp: Grp index");
  // Raised first, because the new count is also the number under which the text is stored and the
  // slots are registered.
  ++kb.grp_count;
  kb.grp[kb.grp_count] = text;
  AddGrpSlots(kb, kRoot, kb.grp_count);
  kb.modified = true;
}

ErrCode CanInsGrp(KnowledgeBase& kb, int p) {
  const ErrCode rc = CanAddGrp(kb);
  if (rc != 0) return rc;
  // Fails when no group exists, since the range 1..0 is empty, so an insertion needs a group to go
  // before.
  GrpIdx(kb, kb.grp_count, 'M');
  GrpIdx(kb, p, 'N');
  return 0;
}

// Appends the group, then moves it into place: with 3 groups and p = 2 the new group is 4 and
// moves to 2, and old groups 2 and 3 become 3 and 4. p is checked before the append, which would
// otherwise let count + 1 pass.
void InsGrp(KnowledgeBase& kb, int p, const TextRec& text) {
  GrpIdx(kb, p, 'N');
  AddGrp(kb, text);
  MovGrp(kb, kb.grp_count, p);
}

void SetGrpText(KnowledgeBase& kb, int g, const TextRec& text) {
  GrpIdx(kb, g, 'S');
  kb.grp[g] = text;
  kb.modified = true;
}

ErrCode CanDelGrp(KnowledgeBase& kb, int g) {
  GrpIdx(kb, g, 'D');
  // Only the tally changes here; DelGrp does the deleting.
  kb.NoteChg(store::kChgFnc, store::kChgDelete, CountGrpFnc(kb, kRoot, g));
  return 0;
}

void DelGrp(KnowledgeBase& kb, int g) {
  GrpIdx(kb, g, 'D');
  const int n = kb.grp_count;
  Preorder(kb, kRoot, [&](int a) {
    // The function and the slot of g are given up before the shift overwrites their entries. With
    // 4 groups and g = 2, entries 3 and 4 move to 2 and 3, and entry 4 becomes 0.
    DelFnc(kb, a, g);
    AttRec& r = kb.A(a);
    for (int h = g; h < n; ++h) r.fnc[h] = r.fnc[h + 1];
    r.fnc[n] = 0;
    if (r.kind == kBasic) return;
    FreeSlot(kb, r.slot[g]);
    for (int h = g; h < n; ++h) r.slot[h] = r.slot[h + 1];
    r.slot[n] = 0;
  });
  for (int h = g; h < n; ++h) kb.grp[h] = kb.grp[h + 1];
  kb.grp[n] = TextRec{};
  kb.grp_count = n - 1;
  // Must follow the lowering of grp_count: slot[n] is now 0, and the loop in RegisterSlots runs up
  // to the count.
  Preorder(kb, kRoot, [&](int a) { RegisterSlots(kb, a); });
  for (int o = 1; o <= kb.opt_count; ++o) {
    auto& flags = kb.opt[o].grp_flag;
    for (int h = g; h < n; ++h) flags[h] = flags[h + 1];
    flags[n] = 0;
  }
  ReflagGroups(kb);
  kb.modified = true;
}

ErrCode CanCopGrp(KnowledgeBase& kb, int a, int b) {
  GrpIdx(kb, a, 'C');
  GrpIdx(kb, b, 'D');
  // Copying a group onto itself deletes nothing, so nothing is announced.
  if (b != a) kb.NoteChg(store::kChgFnc, store::kChgDelete, CountGrpFnc(kb, kRoot, b));
  return 0;
}

void CopGrp(KnowledgeBase& kb, int a, int b) {
  GrpIdx(kb, a, 'C');
  GrpIdx(kb, b, 'D');
  if (a == b) return;
  kb.grp[b] = kb.grp[a];
  Preorder(kb, kRoot, [&](int x) {
    if (kb.A(x).kind == kAggregate) CopFnc(kb, x, a, x, b);
  });
  CopGrpVals(kb, a, b);
  kb.modified = true;
}

ErrCode CanJoinGrp(KnowledgeBase& kb, int a, int b) {
  GrpIdx(kb, a, 'J');
  GrpIdx(kb, b, 'K');
  return 0;
}

void JoinGrp(KnowledgeBase& kb, int a, int b) {
  GrpIdx(kb, a, 'J');
  GrpIdx(kb, b, 'K');
  if (a == b) return;
  Preorder(kb, kRoot, [&](int x) {
    const AttRec& r = kb.A(x);
    // A function that b already has is kept, and a missing one in a is passed over. Unlike CopGrp,
    // the text and the option values of b stay as they are.
    if (r.kind == kAggregate && r.fnc[a] != 0 && r.fnc[b] == 0) CopFnc(kb, x, a, x, b);
  });
  kb.modified = true;
}

ErrCode CanMovGrp(KnowledgeBase& kb, int a, int b) {
  GrpIdx(kb, a, 'M');
  GrpIdx(kb, b, 'N');
  return 0;
}

void MovGrp(KnowledgeBase& kb, int a, int b) {
  GrpIdx(kb, a, 'M');
  GrpIdx(kb, b, 'N');
  if (a == b) return;
  // The same rotation runs over texts, functions, slots and option flags, so one group number
  // keeps meaning one group in all of them. Moving 1 to 3 turns the order 1, 2, 3 into 2, 3, 1.
  RotArr(kb.grp, a, b);
  Preorder(kb, kRoot, [&](int x) {
    AttRec& r = kb.A(x);
    RotArr(r.fnc, a, b);
    if (r.kind == kBasic) return;
    RotArr(r.slot, a, b);
    RegisterSlots(kb, x);
  });
  for (int o = 1; o <= kb.opt_count; ++o) RotArr(kb.opt[o].grp_flag, a, b);
  ReflagGroups(kb);
  kb.modified = true;
}

}  // namespace kav::model
