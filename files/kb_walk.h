// The walks both file writers make over the model, in the order their files carry things.
#pragma once

#include "model/knowledge_base.h"
#include "model/value_vectors.h"

namespace kav::files {

// f(a) for every attribute with a function for group g, in preorder. Only discrete functions
// can be written.
template <class F>
void ForEachFnc(model::KnowledgeBase& kb, int g, F f) {
  model::Preorder(kb, model::kRoot, [&](int a) {
    const model::AttRec& r = kb.A(a);
    kb.IntErr(r.fnc_type == 0 || r.fnc_type == 1, "SaveFnc: Non-discr.");
    if (r.fnc_type == 1 && r.fnc[g] != 0) f(a);
  });
}

// f(a, k, e) for option o's element e of every attribute a and slot k, in preorder and slot
// order; the option's vector stays locked throughout.
template <class F>
void ForEachElem(model::KnowledgeBase& kb, int o, F f) {
  auto v = kb.LockVal(kb.opt[o].vec);
  model::Preorder(kb, model::kRoot, [&](int a) {
    for (int k = 1; k <= model::SlotCount(kb, a); ++k) f(a, k, v->Get(model::AttSlot(kb, a, k)));
  });
}

}  // namespace kav::files
