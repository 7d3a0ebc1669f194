// The slot table and the elements of the option value vectors: which attribute and group
// each slot serves, the growth of the vectors, and the element operations that keep the
// vectors in step with attributes, groups and domain values.
//
// Invariant: the slots in use are exactly one per basic attribute (group 1) and one per group
// in use for each aggregate and chain attribute; every registered slot is the one its
// attribute points to, and lies within the vectors' capacity.
#pragma once

#include "model/knowledge_base.h"

namespace kav::model {

using store::ValElem;
using store::ValView;

// 6 when the slots needed (a negative count gives slots back) exceed MaxVecSlots.
ErrCode CanAddSlots(KnowledgeBase& kb, int aggregates, int basics, int chains);
// 6 when a new group's slots (one per aggregate and chain attribute) do not fit.
ErrCode CanAddGrpSlots(KnowledgeBase& kb);

// The lowest free slot, registered to (a, g), its element undefined and flagged in every option.
int NewSlot(KnowledgeBase& kb, int a, int g);
void GrowVecs(KnowledgeBase& kb);
void FreeSlot(KnowledgeBase& kb, int s);
// Frees every slot of a and clears a's slot numbers.
void FreeSlots(KnowledgeBase& kb, int a);
// Frees a's slots of groups g1..g2 and clears those slot numbers.
void FreeGrpSlots(KnowledgeBase& kb, int a, int g1, int g2);
int SlotCount(KnowledgeBase& kb, int a);
// a's slot for group g (the one slot of a basic attribute serves every group).
int AttSlot(KnowledgeBase& kb, int a, int g);

ValElem GetElem(KnowledgeBase& kb, int a, int g, const ValView& vec);
void FlagElem(KnowledgeBase& kb, int o, ValView& vec, int s);
// Option o's value on a's slot of group 1, flagged for evaluation; stored and flagged even when
// it equals the stored one (an edit undone with Esc is still evaluated again).
void SetOptElem(KnowledgeBase& kb, int o, int a, const ValElem& e);
void FlagAtt(KnowledgeBase& kb, int a, int o, int g1, int g2);
void FlagAttAll(KnowledgeBase& kb, int a, int g);
void FlagAll(KnowledgeBase& kb);
void ClrElem(ValElem& e);
bool IsUndef(const ValElem& e);
void CopElem(KnowledgeBase& kb, int a, int b, int ga, int gb, int o, ValView& vec);
void CopAttVals(KnowledgeBase& kb, int a, int b);
// a and b are the tops of two subtrees of the same shape.
void CopTreeVals(KnowledgeBase& kb, int a, int b);
void CopGrpVals(KnowledgeBase& kb, int from, int to);
void DelOptVal(KnowledgeBase& kb, int a, int v);
void InsOptVal(KnowledgeBase& kb, int a, int v);
void MovOptVal(KnowledgeBase& kb, int a, int from, int to);

}  // namespace kav::model
