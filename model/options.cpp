// Options and their value vectors.
#include "model/options.h"

#include <algorithm>
#include <cstring>

#include "model/value_vectors.h"

namespace kav::model {

namespace {
bool IsOpt(const KnowledgeBase& kb, int o) {
  return o >= 1 && o <= kb.opt_count;
}
}  // namespace

ErrCode InsOpt(KnowledgeBase& kb, int o) {
  kb.IntErr(o >= 1 && o <= kb.opt_count + 1, "InsOpt: Opt number");
  return kb.opt_count >= kb.max_opt ? 5 : 0;
}

void AddOpt(KnowledgeBase& kb, int o) {
  kb.IntErr(o >= 1 && o <= kb.opt_count + 1 && kb.opt_count < kb.max_opt, "AddOpt: Opt number");
  // Runs from the end down so that no record is overwritten before it is copied: with 3 options
  // and o = 2, 3 goes to 4, then 2 to 3. For o = count + 1 nothing moves.
  for (int i = kb.opt_count; i >= o; --i) kb.opt[i + 1] = kb.opt[i];
  ++kb.opt_count;
  OptRec& r = kb.opt[o];
  // Drops the vector handle still left from the shifted record, or two options would share one
  // vector.
  r = OptRec{};
  for (int g = 1; g <= kMaxGroups; ++g) r.grp_flag[g] = 1;
  kb.opt_changed = true;
  kb.modified = true;
  void* p = nullptr;
  r.vec = kb.store.CreObj(ValView::Size(kb.vec_capacity), &p);
  ValView v(static_cast<std::uint8_t*>(p));
  ValElem e;
  ClrElem(e);
  e.flag = 1;
  // Free slots are filled too, so the whole vector starts cleared and flagged.
  for (int s = 1; s <= kb.vec_capacity; ++s) v.Put(s, e);
  kb.store.RelObj(r.vec);
}

// Only announces the deletion; RemOpt carries it out.
ErrCode DelOpt(KnowledgeBase& kb, int o) {
  kb.IntErr(IsOpt(kb, o), "DelOpt: Opt number");
  kb.NoteChg(store::kChgOpt, store::kChgDelete, 1);
  return 0;
}

void RemOpt(KnowledgeBase& kb, int o) {
  kb.IntErr(IsOpt(kb, o), "RemOpt: Opt number");
  // Comes before the shift, which overwrites this handle.
  kb.store.DelObj(kb.opt[o].vec);
  for (int i = o; i < kb.opt_count; ++i) kb.opt[i] = kb.opt[i + 1];
  kb.opt[kb.opt_count] = OptRec{};
  --kb.opt_count;
  kb.modified = true;
  if (kb.opt_count == 0) kb.opt_changed = false;
}

void SetOptText(KnowledgeBase& kb, int o, const TextRec& text) {
  kb.IntErr(IsOpt(kb, o), "SetOptText: Option");
  kb.opt[o].text = text;
  kb.modified = true;
}

// Whole records rotate, vector handles included, so no vector is copied.
void MovOpt(KnowledgeBase& kb, int from, int to) {
  kb.IntErr(IsOpt(kb, from) && IsOpt(kb, to), "MovOpt: Opt number");
  auto first = kb.opt.begin();
  if (from < to) {
    std::rotate(first + from, first + from + 1, first + to + 1);
  } else if (from > to) {
    std::rotate(first + to, first + from, first + from + 1);
  }
  kb.modified = true;
}

void CopOpt(KnowledgeBase& kb, int from, int to) {
  kb.IntErr(IsOpt(kb, from) && IsOpt(kb, to), "CopOpt: Opt number");
  kb.modified = true;
  // Returns before the same vector would be locked twice, though the model already counts as
  // modified.
  if (from == to) return;
  kb.opt[to].text = kb.opt[from].text;
  kb.opt[to].grp_flag = kb.opt[from].grp_flag;
  auto src = kb.LockVal(kb.opt[from].vec);
  auto dst = kb.LockVal(kb.opt[to].vec);
  // Only the contents are copied: to keeps its own vector object, and its report mark is
  // unchanged.
  std::memcpy(dst->Bytes(), src->Bytes(), ValView::Size(kb.vec_capacity));
  dst.Mod();
}

void JoinOpt(KnowledgeBase& kb, int from, int to) {
  kb.IntErr(IsOpt(kb, from) && IsOpt(kb, to), "JoinOpt: Opt number");
  if (from == to) return;
  auto src = kb.LockVal(kb.opt[from].vec);
  auto dst = kb.LockVal(kb.opt[to].vec);
  for (int s = 1; s <= kb.vec_capacity; ++s) {
    if (kb.slots[s].att == 0 || !IsUndef(dst->Get(s))) continue;
    // The first byte of the element is left out of the copy, and FlagElem then marks the element
    // for evaluation.
    std::memcpy(dst->ElemBytes(s) + 1, src->ElemBytes(s) + 1, ValElem::kSize - 1);
    FlagElem(kb, to, *dst, s);
  }
}

// Removes from the end, so RemOpt has no records to shift.
void DelAllOpts(KnowledgeBase& kb) {
  while (kb.opt_count > 0) RemOpt(kb, kb.opt_count);
}

}  // namespace kav::model
