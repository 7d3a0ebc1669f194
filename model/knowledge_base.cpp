// The knowledge base's tables, and the reset to an empty model.
#include "model/knowledge_base.h"

#include "model/attribute_tree.h"
#include "model/groups.h"
#include "model/options.h"

namespace kav::model {

// Each table has one element more than its limit, so A(max_att) is valid without an offset. All
// attribute records start free; the root and first group come from NewBase.
KnowledgeBase::KnowledgeBase(store::ObjectStore& s, app::Errors& e, const app::Limits& limits)
    : store(s),
      errors(e),
      max_att(limits.MaxAtt),
      max_opt(limits.MaxOpt),
      max_rules(limits.MaxRules),
      max_vec_slots(limits.MaxVecSlots),
      att(limits.MaxAtt + 1),
      opt(limits.MaxOpt + 1),
      slots(kSlotTableSize + 1) {}

void NewBase(KnowledgeBase& kb) {
  DelAllOpts(kb);
  for (int a = 1; a <= kb.max_att; ++a) {
    AttRec& r = kb.A(a);
    if (r.free) continue;
    // Goes through all kMaxGroups handles, not just grp_count, because resetting the record below
    // would lose any function object still held.
    for (int g = 1; g <= kMaxGroups; ++g) {
      if (r.fnc[g] != 0) kb.store.DelObj(r.fnc[g]);
    }
    if (r.dom != 0) kb.store.DelObj(r.dom);
    r = AttRec{};
  }
  kb.att_count = 0;
  kb.first_basic = 0;
  kb.opt_count = 0;
  kb.grp_count = 0;
  kb.grp.fill(TextRec{});
  kb.slots.assign(kSlotTableSize + 1, VecSlot{});
  kb.slots_in_use = 0;
  kb.vec_capacity = kVecGrowStep;
  NewAtt(kb);
  kb.text = TextRec{};
  AddGrp(kb, TextRec{});
  // Cleared last, so no flag set by the calls above survives the reset.
  kb.modified = false;
  kb.opt_changed = false;
}

bool SetKbText(KnowledgeBase& kb, const TextRec& text) {
  if (kb.text == text) return false;
  kb.text = text;
  kb.modified = true;
  return true;
}

}  // namespace kav::model
