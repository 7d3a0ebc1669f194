// Keeping a rule table's derived figures in step after a change: the bounds of the rules not
// entered, the entered count and the determinedness, and the effective consistency checking
// of a function. Every table change ends here.
//
// For now the rules not entered always hold the full interval 1..n; deriving narrower bounds
// from the entered rules and the domain orders replaces that step without changing the callers.
#pragma once

#include "model/att_context.h"
#include "model/knowledge_base.h"

namespace kav::model {

// When the context's change flag is set: every rule not entered gets 1..n (n the context's
// value count), the entered count and the determinedness are recomputed, the flag is cleared,
// the object is marked changed and the knowledge base modified. Returns the number of
// conflicting rules found (none while bounds are not derived).
int UpdFnc(KnowledgeBase& kb, AttCtx& ctx);

// The effective checking of the context's function: 0 (off) or 2 (on).
int ChkState(KnowledgeBase& kb, const AttCtx& ctx);

// Mean rule determinedness of a table over n own values: 1 - (high - low) / (n - 1) per rule,
// 0 for a rule with high < low.
double TableDet(const store::FncView& f, int n);

}  // namespace kav::model
