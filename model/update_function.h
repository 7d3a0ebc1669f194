// Keeping a rule table's derived figures in step after a change: the bounds of the rules not
// entered, the entered count and the determinedness, and the effective consistency checking
// of a function. Every table change ends here. The consistency work itself runs on a copy of
// the table (RuleTable); CtxTable makes that copy from a context and PutTable stores back
// what the work derives.
#pragma once

#include <functional>

#include "model/att_context.h"
#include "model/consistency.h"
#include "model/knowledge_base.h"

namespace kav::model {

// When the context's change flag is set: derives the bounds of the rules not entered from the
// entered ones and the domain orders (the full interval 1..n when checking is off, or when the
// entered rules contradict each other), recomputes the entered count and the determinedness,
// clears the flag, marks the object changed and the knowledge base modified. Returns the
// number of conflicting rules listed in out (0..10; 10 stands for ten or more).
int UpdFnc(KnowledgeBase& kb, AttCtx& ctx, ConflictList& out);
// The same for callers that do not show the conflicts.
int UpdFnc(KnowledgeBase& kb, AttCtx& ctx);

// The number of the function's entered rules that contradict the domain orders, as the
// consistency check finds them (0 without a function or when it is not checked).
int ConflictRules(KnowledgeBase& kb, const AttCtx& ctx);
// The same for attribute a's function in group g, through a context of its own.
int ConflictRules(KnowledgeBase& kb, int a, int g);
// Every rule table re-derived as after an edit of it, in group order and attribute preorder;
// conflicts(a, g, out) for each whose entered rules contradict the domains' orders.
void DeriveAll(KnowledgeBase& kb,
               const std::function<void(int a, int g, const ConflictList& out)>& conflicts);

// The effective checking of the context's function: 0 (off) or 2 (on).
int ChkState(KnowledgeBase& kb, const AttCtx& ctx);

// The context's domains (own value count and order, each argument's value count and order)
// and its function's mode, determinedness and rules. Without a function the table has the
// shape only and no rules.
void CtxTable(const AttCtx& ctx, RuleTable& t);
// Stores into the context's function what the consistency work derives: the bounds of the
// rules not entered, the entered count, and the determinedness rounded to the stored real
// format (only when that differs from the stored value). Returns whether anything changed.
bool PutTable(const RuleTable& t, AttCtx& ctx);

// Mean rule determinedness of a table over n own values: 1 - (high - low) / (n - 1) per rule,
// 0 for a rule with high < low.
double TableDet(const store::FncView& f, int n);

}  // namespace kav::model
