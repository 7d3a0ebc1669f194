// Attribute trees: structure, chains, the checks and performers that change them, and the
// queries over subtrees. The level lists and the basic list are rebuilt from the trees after
// every structural change, which keeps them in drawn order and preorder by construction.
#include "model/attribute_tree.h"

#include <algorithm>
#include <vector>

#include "model/att_context.h"
#include "model/domain.h"
#include "model/utility_function.h"
#include "model/value_vectors.h"

namespace kav::model {

namespace {

using store::kChgAtt;
using store::kChgChange;
using store::kChgDelete;
using store::kChgFnc;
using store::kChgOpt;
using store::kChgOptVal;

// Shared last step of the performers. Both lists are rebuilt from kinds and lower-level links
// alone, so a performer need only leave those right before calling it.
void Finish(KnowledgeBase& kb) {
  LinkLevels(kb);
  BasicList(kb);
  kb.modified = true;
}

// An attribute with fewer than two domain values does not count as an argument. Performers that
// put one attribute in another's place compare this before and after, and call DelArg or AddArg
// only when the answer changes.
bool Counts(KnowledgeBase& kb, int a) {
  return DomSize(kb, a) >= 2;
}

// x and y exchange parents and positions.
void SwapPlaces(KnowledgeBase& kb, int x, int y) {
  // Both parents and positions are read before any link is written, so the swap also works under
  // one shared parent: links x, y become y, x.
  const int px = kb.A(x).parent, ix = DscX(kb, x);
  const int py = kb.A(y).parent, iy = DscX(kb, y);
  kb.A(px).links[ix] = static_cast<std::int16_t>(y);
  kb.A(py).links[iy] = static_cast<std::int16_t>(x);
  kb.A(x).parent = static_cast<std::int16_t>(py);
  kb.A(y).parent = static_cast<std::int16_t>(px);
}

// Elements of a's parent for groups 2.. flagged in every option.
void FlagParentGroups(KnowledgeBase& kb, int a) {
  const int p = kb.A(a).parent;
  if (p == 0) return;
  for (int o = 1; o <= kb.opt_count; ++o) FlagAtt(kb, p, o, 2, kb.grp_count);
}

// Elements for groups 2.. of the attribute chaining from c flagged in every option, for c turned
// basic: they copied c's elements of those groups, and c now serves every group from its
// group-1 element. Further chain attributes follow when the first one is evaluated. (A chain
// attribute that leaves its list needs none of this: the one after it chains from its
// predecessor instead, whose values it held already.)
void FlagChainGroups(KnowledgeBase& kb, int c) {
  const int next = kb.A(c).chain_next;
  if (next == 0) return;
  for (int o = 1; o <= kb.opt_count; ++o) FlagAtt(kb, next, o, 2, kb.grp_count);
}

// ClrChain without the check and without the final relinking.
void Unchain(KnowledgeBase& kb, int a) {
  AttRec& r = kb.A(a);
  // The predecessor must be read before links is cleared below. A chain list s, a, b becomes s, b.
  const int pred = r.links[1];
  const int next = r.chain_next;
  kb.A(pred).chain_next = static_cast<std::int16_t>(next);
  if (next != 0) kb.A(next).links[1] = static_cast<std::int16_t>(pred);
  r.kind = kBasic;
  r.links.fill(0);
  r.chain_next = 0;
  FreeGrpSlots(kb, a, 2, kMaxGroups);
  FlagParentGroups(kb, a);
}

// The change announcements of a deletion of a's subtree, keeping `kept` attributes.
void AnnounceDel(KnowledgeBase& kb, int a, int kept) {
  // Kept attributes are reported as changed instead of deleted: a subtree of 5 with 1 kept gives 4
  // deletions and 1 change.
  kb.NoteChg(kChgAtt, kChgDelete, CountAtts(kb, a) - kept);
  kb.NoteChg(kChgAtt, kChgChange, kept);
  kb.NoteChg(kChgFnc, kChgDelete, CountFncs(kb, a));
  kb.NoteChg(kChgOpt, kChgChange, kb.opt_count);
  if (kb.opt_count > 0) kb.NoteChg(kChgOptVal, kChgDelete, CountKind(kb, a, kBasic));
}

// Whether src can take the place of d as an argument of d's parent: a domain appearing where
// there was none must suit the parent's functions.
ErrCode CanReplaceArg(KnowledgeBase& kb, int d, int src) {
  // Only the case of d without a domain and src with one needs CanAddArg; in the others the parent
  // gains no new domain here.
  const int p = kb.A(d).parent;
  if (p == 0 || kb.A(d).dom != 0 || kb.A(src).dom == 0) return 0;
  return CanAddArg(kb, p, src);
}

}  // namespace

// Takes the first free record and resets it, so nothing of a former attribute survives. The new
// attribute has its group-1 slot but no place in a tree; the caller sets the parent and the link
// to it.
int NewAtt(KnowledgeBase& kb) {
  int a = 1;
  while (a <= kb.max_att && !kb.A(a).free) ++a;
  kb.IntErr(a <= kb.max_att, "NewAtt: Overflow");
  kb.A(a) = AttRec{};
  // A default record counts as free, which is how FreeTree releases one, so the mark has to be
  // cleared after the reset.
  kb.A(a).free = 0;
  ++kb.att_count;
  kb.A(a).slot[1] = static_cast<std::int16_t>(NewSlot(kb, a, 1));
  return a;
}

// Turns a basic attribute into an aggregate without lower levels; OpenDsc then makes the first
// gap. It has its group-1 slot already, so only groups 2 and up are added.
void MakeAggr(KnowledgeBase& kb, int a) {
  AttRec& r = kb.A(a);
  r.kind = kAggregate;
  r.low_count = 0;
  // A basic attribute keeps its basic-list neighbours in links 1 and 2. Left there, they would be
  // taken for lower-level attributes.
  r.links.fill(0);
  for (int g = 2; g <= kb.grp_count; ++g) {
    kb.A(a).slot[g] = static_cast<std::int16_t>(NewSlot(kb, a, g));
  }
}

// Reverse of MakeAggr: the group-1 slot and its values stay, the others are freed. Elements that
// were worked out from the freed groups, in the parent and in the next chain attribute, are
// flagged for evaluation.
void MakeBasic(KnowledgeBase& kb, int a) {
  AttRec& r = kb.A(a);
  r.kind = kBasic;
  r.low_count = 0;
  r.links.fill(0);
  FreeGrpSlots(kb, a, 2, kMaxGroups);
  FlagParentGroups(kb, a);
  FlagChainGroups(kb, a);
}

// Works in passes: first a new record for each attribute, then kinds, domains, links and slots,
// then functions and values. Links can only be translated once copy_of is complete, because a
// parent comes before its lower levels in preorder.
int DupTree(KnowledgeBase& kb, int a) {
  std::vector<std::pair<int, int>> pairs;  // (original, copy), preorder
  std::vector<int> copy_of(kb.max_att + 1, 0);
  Preorder(kb, a, [&](int x) {
    const int y = NewAtt(kb);
    pairs.emplace_back(x, y);
    copy_of[x] = y;
  });
  for (auto [x, y] : pairs) {
    AttRec& rx = kb.A(x);
    kb.A(y).kind = rx.kind;
    kb.A(y).text = rx.text;
    PutDomCopy(kb, y, x);
    if (rx.kind == kAggregate) {
      kb.A(y).low_count = rx.low_count;
      for (int i = 1; i <= rx.low_count; ++i) {
        const int cy = copy_of[rx.links[i]];
        kb.A(y).links[i] = static_cast<std::int16_t>(cy);
        kb.A(cy).parent = static_cast<std::int16_t>(y);
      }
    } else if (rx.kind == kChain) {
      // The copy chains from the attribute it was copied from.
      AttRec& ry = kb.A(y);
      ry.links[1] = static_cast<std::int16_t>(x);
      // The copy goes in directly after its original: a chain list s, x, n becomes s, x, y, n. The
      // lists therefore change although the copied tree itself keeps its shape.
      ry.chain_next = rx.chain_next;
      if (ry.chain_next != 0) kb.A(ry.chain_next).links[1] = static_cast<std::int16_t>(y);
      rx.chain_next = static_cast<std::int16_t>(y);
    }
    // Basic attributes serve every group from their group-1 element, so only aggregate and chain
    // copies get slots for groups 2 and up.
    if (rx.kind != kBasic) {
      for (int g = 2; g <= kb.grp_count; ++g) {
        kb.A(y).slot[g] = static_cast<std::int16_t>(NewSlot(kb, y, g));
      }
    }
  }
  for (auto [x, y] : pairs) CopAllFnc(kb, x, y);
  CopTreeVals(kb, a, pairs.front().second);
  return pairs.front().second;
}

// Works bottom-up. A chain attribute simply leaves its list. An attribute that others chain from
// is saved by trading places with the first of them, so the attribute to remove afterwards may not
// be a; callers must go on with the returned one.
int FreeChains(KnowledgeBase& kb, int a) {
  if (kb.A(a).kind == kChain) {
    Unchain(kb, a);
    return a;
  }
  if (kb.A(a).kind == kAggregate) {
    // The recursive call may put another attribute into links[i], but it never changes the number
    // or order of positions, so the loop stays valid.
    for (int i = 1; i <= kb.A(a).low_count; ++i) FreeChains(kb, kb.A(a).links[i]);
  }
  const int c = kb.A(a).chain_next;
  if (c == 0) return a;
  // a survives as the source in c's place; c, now basic, stands in a's place.
  SwapPlaces(kb, a, c);
  AttRec& rc = kb.A(c);
  // The list a, c, d becomes a, d: the next chain attribute now takes its values from a directly.
  kb.A(a).chain_next = rc.chain_next;
  if (rc.chain_next != 0) kb.A(rc.chain_next).links[1] = static_cast<std::int16_t>(a);
  rc.kind = kBasic;
  rc.chain_next = 0;
  rc.links.fill(0);
  FreeGrpSlots(kb, c, 2, kMaxGroups);
  return c;
}

// Basic attributes have no lower levels, so links 1 and 2 are free to hold the previous and next
// basic attribute. Each visited one is first made the end of the list, then extended by its
// successor; with no basic attributes first_basic stays 0.
void BasicList(KnowledgeBase& kb) {
  int prev = 0;
  kb.first_basic = 0;
  PreorderTrees(kb, [&](int x) {
    AttRec& r = kb.A(x);
    if (r.kind != kBasic) return;
    r.links[1] = static_cast<std::int16_t>(prev);
    r.links[2] = 0;
    if (prev == 0) {
      kb.first_basic = static_cast<std::int16_t>(x);
    } else {
      kb.A(prev).links[2] = static_cast<std::int16_t>(x);
    }
    prev = x;
  });
}

// Goes down breadth-first, one vector per depth, starting with kRoot alone. Lower levels are
// appended parent by parent, so a list runs across parents: if A has c, d and B next to it has e,
// that depth links c, d, e.
void LinkLevels(KnowledgeBase& kb) {
  std::vector<int> level{kRoot};
  while (!level.empty()) {
    std::vector<int> next;
    for (std::size_t i = 0; i < level.size(); ++i) {
      AttRec& r = kb.A(level[i]);
      r.lev_prev = static_cast<std::int16_t>(i > 0 ? level[i - 1] : 0);
      r.lev_next = static_cast<std::int16_t>(i + 1 < level.size() ? level[i + 1] : 0);
      if (r.kind == kAggregate) {
        for (int k = 1; k <= r.low_count; ++k) next.push_back(r.links[k]);
      }
    }
    level.swap(next);
  }
}

// Lower levels go first, because the reset of a's record at the end wipes the links that lead to
// them. Neither the parent's link nor any chain list is touched: callers must run FreeChains and
// detach a beforehand.
void FreeTree(KnowledgeBase& kb, int a) {
  if (kb.A(a).kind == kAggregate) {
    for (int i = 1; i <= kb.A(a).low_count; ++i) FreeTree(kb, kb.A(a).links[i]);
  }
  DelAllFnc(kb, a);
  FreeDomObj(kb, a);
  FreeSlots(kb, a);
  kb.A(a) = AttRec{};
  --kb.att_count;
}

// Returns 1 when the attribute table is too small. Slots are checked by kind, because an aggregate
// or chain attribute takes one per group and a basic one just one.
ErrCode CanAddAtt(KnowledgeBase& kb, int aggregates, int basics, int chains) {
  if (kb.att_count + aggregates + basics + chains > kb.max_att) return 1;
  return CanAddSlots(kb, aggregates, basics, chains);
}

// A position runs from 1 to low_count + 1, the last one being the gap after the final lower-level
// attribute.
ErrCode xAddDsc(KnowledgeBase& kb, int p, int k) {
  const AttRec& r = kb.A(p);
  kb.IntErr(k >= 1 && k <= r.low_count + 1, "xAddDsc: Position");
  if (r.kind == kChain) return 9;
  if (r.kind == kAggregate) return r.low_count >= kMaxLow ? 2 : 0;
  // A basic p would become an aggregate, so one basic is given back for one aggregate: with 3
  // groups that is 3 - 1 = 2 more slots.
  return CanAddSlots(kb, 1, -1, 0);
}

// Leaves link k at 0 with low_count already raised. The caller must fill the link and set the
// parent before anything walks the tree.
void OpenDsc(KnowledgeBase& kb, int p, int k) {
  if (kb.A(p).kind == kBasic) MakeAggr(kb, p);
  AttRec& r = kb.A(p);
  kb.IntErr(r.kind == kAggregate && k >= 1 && k <= r.low_count + 1 && r.low_count < kMaxLow,
            "OpenDsc: Position");
  // Shifts from the end so that no link is overwritten before it is moved: 5, 7, 9 with k = 2
  // becomes 5, 0, 7, 9.
  for (int i = r.low_count; i >= k; --i) r.links[i + 1] = r.links[i];
  r.links[k] = 0;
  ++r.low_count;
}

ErrCode xDelDsc(KnowledgeBase& kb, int p, int k) {
  const AttRec& r = kb.A(p);
  kb.IntErr(k >= 1 && k <= r.low_count, "xDelDsc: Position");
  if (r.kind == kBasic) return 8;
  if (r.kind == kChain) return 9;
  // Without its last lower-level attribute p turns basic and its functions are announced as
  // deleted; otherwise they only lose an argument and count as changed.
  kb.NoteChg(kChgFnc, r.low_count == 1 ? kChgDelete : kChgChange, CountFnc(kb, p));
  return 0;
}

void CloseDsc(KnowledgeBase& kb, int p, int k) {
  kb.IntErr(k >= 1 && k <= kb.A(p).low_count, "CloseDsc: Position");
  // The argument is dropped before the links shift, while position k still names the attribute
  // being removed.
  DelArg(kb, p, k);
  AttRec& r = kb.A(p);
  // Closes the gap and clears the vacated last link: 5, 7, 9 with k = 2 becomes 5, 9, 0.
  for (int i = k; i < r.low_count; ++i) r.links[i] = r.links[i + 1];
  r.links[r.low_count] = 0;
  --r.low_count;
  if (r.low_count == 0) MakeBasic(kb, p);
}

ErrCode CanInsAtt(KnowledgeBase& kb, int p, int k) {
  // Asking for an aggregate covers the dearest case, a basic p: the new attribute needs 1 slot and
  // p one for each further group. With 3 groups that is 1 + 2 = 3, the same as one aggregate.
  ErrCode rc = CanAddAtt(kb, 1, 0, 0);
  if (rc == 0) rc = xAddDsc(kb, p, k);
  return rc;
}

int InsAtt(KnowledgeBase& kb, int p, int k) {
  const int x = NewAtt(kb);
  OpenDsc(kb, p, k);
  kb.A(p).links[k] = static_cast<std::int16_t>(x);
  kb.A(x).parent = static_cast<std::int16_t>(p);
  // The functions are extended only after link and parent are set, so that position k already
  // names the new attribute.
  AddArg(kb, p, k);
  Finish(kb);
  return x;
}

// The tally covers a's subtree, and xDelDsc adds the functions of the parent that loses an
// argument.
ErrCode CanDelTree(KnowledgeBase& kb, int a) {
  AnnounceDel(kb, a, 0);
  return xDelDsc(kb, kb.A(a).parent, DscX(kb, a));
}

void DelTree(KnowledgeBase& kb, int a) {
  // When other attributes chain from a, a survives in the place of the first one and t is that
  // former chain attribute, now basic. So t is what gets removed from here on.
  const int t = FreeChains(kb, a);
  // The parent's functions drop the argument while its record still holds the domain.
  CloseDsc(kb, kb.A(t).parent, DscX(kb, t));
  kb.A(t).parent = 0;
  FreeTree(kb, t);
  Finish(kb);
}

ErrCode CanDelLow(KnowledgeBase& kb, int a) {
  if (kb.A(a).kind == kBasic) return 8;
  if (kb.A(a).kind == kChain) return 9;
  // The one kept attribute is a itself, which turns basic and is therefore a change.
  AnnounceDel(kb, a, 1);
  return 0;
}

void DelLow(KnowledgeBase& kb, int a) {
  // a itself stays, so only the lower levels give up the chains they are sources of.
  for (int i = 1; i <= kb.A(a).low_count; ++i) FreeChains(kb, kb.A(a).links[i]);
  DelAllFnc(kb, a);
  // Taken only after the FreeChains loop, which may have put other attributes into a's links.
  const AttRec r = kb.A(a);
  for (int i = 1; i <= r.low_count; ++i) {
    kb.A(r.links[i]).parent = 0;
    FreeTree(kb, r.links[i]);
  }
  MakeBasic(kb, a);
  Finish(kb);
}

// DupTree keeps every kind, so the room needed follows from the counts per kind in the original.
ErrCode CanCopTree(KnowledgeBase& kb, int a) {
  return CanAddAtt(kb, CountKind(kb, a, kAggregate), CountKind(kb, a, kBasic),
                   CountKind(kb, a, kChain));
}

// Tests only the place and the slots, not the room in the attribute table; CanCopTree does that.
ErrCode CanCopAt(KnowledgeBase& kb, int a, int p, int k) {
  ErrCode rc = xAddDsc(kb, p, k);
  // A basic p trades its slot for one per group on top of the copy's slots.
  if (rc == 0 && kb.A(p).kind == kBasic) {
    rc = CanAddSlots(kb, CountKind(kb, a, kAggregate) + 1, CountKind(kb, a, kBasic) - 1,
                     CountKind(kb, a, kChain));
  }
  if (rc == 0) rc = CanAddArg(kb, p, a);
  return rc;
}

int CopTree(KnowledgeBase& kb, int a, int p, int k) {
  // The copy is complete before the gap is opened. Therefore p may even lie inside a's subtree:
  // the walk sees the tree as it was and does not run into its own copy.
  const int y = DupTree(kb, a);
  OpenDsc(kb, p, k);
  kb.A(p).links[k] = static_cast<std::int16_t>(y);
  kb.A(y).parent = static_cast<std::int16_t>(p);
  AddArg(kb, p, k);
  Finish(kb);
  return y;
}

// Only a basic d can be replaced; its domain must pass SameDom, or the result is 13. Copying onto
// itself is accepted and does nothing.
ErrCode CanCopOnto(KnowledgeBase& kb, int a, int d) {
  if (d == a) return 0;
  if (kb.A(d).kind == kAggregate) return 7;
  if (kb.A(d).kind == kChain) return 9;
  if (!SameDom(kb, a, d)) return 13;
  const ErrCode rc = CanReplaceArg(kb, d, a);
  if (rc != 0) return rc;
  kb.NoteChg(kChgAtt, kChgChange, 1);
  return 0;
}

void CopOnto(KnowledgeBase& kb, int a, int d) {
  if (d == a) return;
  const int t = FreeChains(kb, d);
  const int y = DupTree(kb, a);
  const int p = kb.A(t).parent;
  const int k = DscX(kb, t);
  const bool old_counts = Counts(kb, t);
  const bool new_counts = Counts(kb, y);
  // DelArg has to run while the old attribute is still linked, AddArg once the new one is. If both
  // count or neither does, the parent's functions are left alone.
  if (old_counts && !new_counts) DelArg(kb, p, k);
  kb.A(p).links[k] = static_cast<std::int16_t>(y);
  kb.A(y).parent = static_cast<std::int16_t>(p);
  kb.A(t).parent = 0;
  if (new_counts && !old_counts) AddArg(kb, p, k);
  FreeTree(kb, t);
  Finish(kb);
}

// For the old parent a move away is the same as a deletion, so the same check and announcement
// serve.
ErrCode CanMovSrc(KnowledgeBase& kb, int a) {
  return xDelDsc(kb, kb.A(a).parent, DscX(kb, a));
}

ErrCode CanMovTree(KnowledgeBase& kb, int a, int p, int k) {
  // Reordering under the same parent adds no argument and needs no room.
  if (p == kb.A(a).parent) return 0;
  ErrCode rc = xAddDsc(kb, p, k);
  if (rc == 0) rc = CanAddArg(kb, p, a);
  // IsAncestor also holds for a itself, so 12 rejects both a and everything below it as the new
  // parent.
  if (rc == 0 && IsAncestor(kb, a, p)) rc = 12;
  return rc;
}

void MovTree(KnowledgeBase& kb, int a, int p, int k) {
  const int q = kb.A(a).parent;
  const int pos = DscX(kb, a);
  if (p == q) {
    AttRec& r = kb.A(p);
    kb.IntErr(k >= 1 && k <= r.low_count + 1, "MovTree: Position");
    // k is a gap counted with a still in place, so gaps behind it move down by one. For pos = 2, k
    // = 4 gives c = 3, while k = 2 and k = 3 both give 2 and leave everything unchanged, including
    // kb.modified.
    const int c = k > pos ? k - 1 : k;
    if (c == pos) return;
    MovArg(kb, p, pos, c);
    auto first = kb.A(p).links.begin();
    if (pos < c) {
      // Links start at index 1. Moving from 1 to 3 turns A, B, C, D into B, C, A, D; the other
      // branch, from 3 to 1, turns A, B, C into C, A, B.
      std::rotate(first + pos, first + pos + 1, first + c + 1);
    } else {
      std::rotate(first + c, first + pos, first + pos + 1);
    }
  } else {
    // The parents differ, so closing the old position does not shift k. The attribute keeps its
    // record, and with it its values, functions and chain links.
    CloseDsc(kb, q, pos);
    OpenDsc(kb, p, k);
    kb.A(p).links[k] = static_cast<std::int16_t>(a);
    kb.A(a).parent = static_cast<std::int16_t>(p);
    AddArg(kb, p, k);
  }
  Finish(kb);
}

ErrCode CanMovLow(KnowledgeBase& kb, int a) {
  return kb.A(a).kind == kChain ? 9 : 0;
}

// The move leaves a new attribute behind at the old place, so it needs the same room as an
// insertion.
ErrCode CanMovAtt(KnowledgeBase& kb, int a, int p, int k) {
  ErrCode rc = CanInsAtt(kb, p, k);
  if (rc == 0) rc = CanAddArg(kb, p, a);
  if (rc == 0 && IsAncestor(kb, a, p)) rc = 12;
  return rc;
}

void MovAtt(KnowledgeBase& kb, int a, int p, int k) {
  const int q = kb.A(a).parent;
  const int pos = DscX(kb, a);
  const int b = NewAtt(kb);
  kb.A(b).text = kb.A(a).text;
  PutDomCopy(kb, b, a);
  for (int o = 1; o <= kb.opt_count; ++o) {
    auto v = kb.LockVal(kb.opt[o].vec);
    CopElem(kb, a, b, 1, 1, o, *v);
  }
  // Must come before OpenDsc: when p is q, opening the gap may shift the links and pos would no
  // longer point at a.
  kb.A(q).links[pos] = static_cast<std::int16_t>(b);
  kb.A(b).parent = static_cast<std::int16_t>(q);
  OpenDsc(kb, p, k);
  kb.A(p).links[k] = static_cast<std::int16_t>(a);
  kb.A(a).parent = static_cast<std::int16_t>(p);
  AddArg(kb, p, k);
  Finish(kb);
}

ErrCode CanMovOnto(KnowledgeBase& kb, int a, int d) {
  if (d == a) return 0;
  if (kb.A(d).kind == kAggregate) return 7;
  if (kb.A(d).kind == kChain) return 9;
  if (!SameDom(kb, a, d)) return 13;
  // With d inside a's subtree, a would end up below itself.
  if (IsAncestor(kb, a, d)) return 12;
  const ErrCode rc = CanReplaceArg(kb, d, a);
  if (rc != 0) return rc;
  kb.NoteChg(kChgAtt, kChgChange, 1);
  return 0;
}

// Trades places instead of removing anything: a goes to d's place with its subtree, and t stays as
// a basic attribute in a's old place, carrying a's domain, values and text.
void MovOnto(KnowledgeBase& kb, int a, int d) {
  if (d == a) return;
  const int t = FreeChains(kb, d);
  const int pt = kb.A(t).parent;
  const int kt = DscX(kb, t);
  const bool old_counts = Counts(kb, t);
  const bool new_counts = Counts(kb, a);
  // Has to precede PutDomCopy, which replaces the domain the argument was counted with. AddArg
  // waits until a is linked at the position.
  if (old_counts && !new_counts) DelArg(kb, pt, kt);
  PutDomCopy(kb, t, a);
  CopAttVals(kb, a, t);
  kb.A(t).text = kb.A(a).text;
  SwapPlaces(kb, a, t);
  if (new_counts && !old_counts) AddArg(kb, pt, kt);
  Finish(kb);
}

// Accepts only a basic attribute that no other one chains from; 10 means it has followers in a
// chain list.
ErrCode CanChainSrc(KnowledgeBase& kb, int a) {
  const AttRec& r = kb.A(a);
  if (r.kind == kAggregate) return 7;
  if (r.kind == kChain) return 9;
  return r.chain_next != 0 ? 10 : 0;
}

ErrCode CanChain(KnowledgeBase& kb, int a, int s) {
  kb.IntErr(a != s, "CanChain: Source");
  if (!SameDom(kb, a, s)) return 13;
  // A basic attribute turns into a chain one, so only the slots for groups 2 and up are new.
  ErrCode rc = CanAddSlots(kb, 0, -1, 1);
  if (rc == 0) rc = CanReplaceArg(kb, a, s);
  return rc;
}

void SetChain(KnowledgeBase& kb, int a, int s) {
  const int p = kb.A(a).parent;
  const int pos = DscX(kb, a);
  const bool old_counts = Counts(kb, a);
  const bool new_counts = Counts(kb, s);
  // The argument is dropped while a still has its old domain; the next line overwrites it.
  if (old_counts && !new_counts) DelArg(kb, p, pos);
  PutDomCopy(kb, a, s);
  AttRec& r = kb.A(a);
  r.kind = kChain;
  // Removes the basic-list neighbours, since link 1 is about to hold the chain predecessor.
  r.links.fill(0);
  for (int g = 2; g <= kb.grp_count; ++g) {
    kb.A(a).slot[g] = static_cast<std::int16_t>(NewSlot(kb, a, g));
  }
  AttRec& rs = kb.A(s);
  // Inserts a directly after s, so s, n becomes s, a, n. This works alike whether s is itself a
  // chain attribute or the head of the list.
  r.chain_next = rs.chain_next;
  if (r.chain_next != 0) kb.A(r.chain_next).links[1] = static_cast<std::int16_t>(a);
  r.links[1] = static_cast<std::int16_t>(s);
  rs.chain_next = static_cast<std::int16_t>(a);
  // The group-1 element still holds a's own value; evaluation makes it a copy of s's.
  FlagAttAll(kb, a, 1);
  if (new_counts && !old_counts) AddArg(kb, p, pos);
  Finish(kb);
}

// The codes name the kind that stands in the way, here as in the other checks: 7 aggregate, 8
// basic, 9 chain.
ErrCode CanClrChain(KnowledgeBase& kb, int a) {
  if (kb.A(a).kind == kAggregate) return 7;
  if (kb.A(a).kind == kBasic) return 8;
  return 0;
}

// Domain, text and group-1 slot stay, so a goes on as a basic attribute; those that followed it
// now chain from its predecessor.
void ClrChain(KnowledgeBase& kb, int a) {
  kb.IntErr(kb.A(a).kind == kChain, "ClrChain: Kind");
  Unchain(kb, a);
  Finish(kb);
}

bool SetAttText(KnowledgeBase& kb, int a, const TextRec& text) {
  TextRec t = text;
  if (t.name_len == 0) {
    t.name[0] = ' ';
    t.name_len = 1;
  }
  TextRec& stored = kb.A(a).text;
  // Compared after the blank has been filled in, so giving an empty name to an attribute already
  // stored with one blank counts as no change.
  if (stored == t) return false;
  stored = t;
  kb.modified = true;
  return true;
}

// kRoot gets level 0. The stack takes the last lower-level attribute first, which does no harm, as
// a level depends only on the parent's.
void SetLevels(KnowledgeBase& kb) {
  std::vector<std::pair<int, int>> stack{{kRoot, 0}};
  while (!stack.empty()) {
    auto [x, lv] = stack.back();
    stack.pop_back();
    AttRec& r = kb.A(x);
    r.level = static_cast<std::int16_t>(lv);
    if (r.kind != kAggregate) continue;
    for (int i = 1; i <= r.low_count; ++i) stack.emplace_back(r.links[i], lv + 1);
  }
}

// kRoot gets 0 and the others follow in preorder. Finish does not renumber, so numbers are out of
// date after a structural change until this runs again.
void NumAtts(KnowledgeBase& kb) {
  int n = 0;
  Preorder(kb, kRoot, [&](int x) { kb.A(x).number = static_cast<std::int16_t>(n++); });
}

// Searches depth by depth along the level lists, so it relies on LinkLevels for the lists and
// NumAtts for the numbers. Without a match a becomes 0.
bool FindAtt(KnowledgeBase& kb, int n, int& a) {
  int start = kRoot;
  while (start != 0) {
    int next_start = 0;
    for (int x = start; x != 0; x = kb.A(x).lev_next) {
      const AttRec& r = kb.A(x);
      if (r.number == n) {
        a = x;
        return true;
      }
      // The first lower-level attribute of the first aggregate in a level is the head of the next
      // list, because the lists are in drawn order.
      if (next_start == 0 && r.kind == kAggregate && r.low_count > 0) next_start = r.links[1];
    }
    start = next_start;
  }
  a = 0;
  return false;
}

// Counts a itself too, so the result for a lone attribute is 1.
int CountAtts(KnowledgeBase& kb, int a) {
  int n = 0;
  Preorder(kb, a, [&](int) { ++n; });
  return n;
}

int CountKind(KnowledgeBase& kb, int a, int kind) {
  int n = 0;
  Preorder(kb, a, [&](int x) { n += kb.A(x).kind == kind ? 1 : 0; });
  return n;
}

int CountDoms(KnowledgeBase& kb, int a) {
  int n = 0;
  Preorder(kb, a, [&](int x) { n += kb.A(x).dom != 0 ? 1 : 0; });
  return n;
}

int CountFnc(KnowledgeBase& kb, int a) {
  int n = 0;
  for (int g = 1; g <= kb.grp_count; ++g) n += kb.A(a).fnc[g] != 0 ? 1 : 0;
  return n;
}

// Looks at functions of aggregates only, whereas CountFnc counts for one attribute whatever its
// kind.
int CountFncs(KnowledgeBase& kb, int a) {
  int n = 0;
  Preorder(kb, a, [&](int x) { n += kb.A(x).kind == kAggregate ? CountFnc(kb, x) : 0; });
  return n;
}

int CountGrpFnc(KnowledgeBase& kb, int a, int g) {
  int n = 0;
  Preorder(kb, a, [&](int x) { n += kb.A(x).kind == kAggregate && kb.A(x).fnc[g] != 0 ? 1 : 0; });
  return n;
}

bool AnyDescr(KnowledgeBase& kb, int a) {
  bool any = false;
  Preorder(kb, a, [&](int x) { any = any || kb.A(x).text.desc_len > 0; });
  return any;
}

TreeStatsRec TreeStats(KnowledgeBase& kb) {
  TreeStatsRec s;
  s.widest = kb.A(kRoot).kind == kAggregate ? kb.A(kRoot).low_count : 0;
  PreorderTrees(kb, [&](int x) {
    const AttRec& r = kb.A(x);
    s.widest = std::max<int>(s.widest, r.kind == kAggregate ? r.low_count : 0);
    s.largest_domain = std::max(s.largest_domain, DomSize(kb, x));
    if (r.kind == kAggregate) ++s.aggregates;
    if (r.kind == kBasic) ++s.basics;
    if (r.kind == kChain) ++s.chains;
  });
  auto note = [&](store::ObjHandle h) {
    s.largest_object = std::max(s.largest_object, kb.store.ObjSize(h));
  };
  // Object sizes are gathered from the whole attribute table instead of the trees, skipping free
  // records, and over all kMaxGroups function entries, not just the groups in use.
  for (int a = 1; a <= kb.max_att; ++a) {
    const AttRec& r = kb.A(a);
    if (r.free) continue;
    note(r.dom);
    for (int g = 1; g <= kMaxGroups; ++g) note(r.fnc[g]);
  }
  for (int o = 1; o <= kb.opt_count; ++o) note(kb.opt[o].vec);
  return s;
}

bool IsAncestor(KnowledgeBase& kb, int a, int x) {
  for (int y = x; y != 0; y = kb.A(y).parent) {
    if (y == a) return true;
  }
  return false;
}

// The climb ends just below kRoot, or at an attribute whose parent is 0, such as one not linked
// into a tree.
int TreeTop(const KnowledgeBase& kb, int a) {
  while (kb.A(a).parent != kRoot && kb.A(a).parent != 0) a = kb.A(a).parent;
  return a;
}

}  // namespace kav::model
