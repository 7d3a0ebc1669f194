// The consistency services that the utility function editor and the reports ask of one
// function through its context: checking a proposed rule, the entered rules behind a rule's
// bounds, the next rule to ask about and a rule's distance from the entered ones. Each works
// on a copy of the context's table under the knowledge base's consistency setting.
#pragma once

#include <cstdint>
#include <vector>

#include "model/att_context.h"
#include "model/consistency.h"
#include "model/knowledge_base.h"

namespace kav::model {

// The entered rules that the rule with argument vector x (as RuleArgs gives it) and interval
// low..high would contradict, in index order, at most 10. Returns their count.
int ChkNewRule(KnowledgeBase& kb, const AttCtx& ctx, const ArgVec& x, int low, int high,
               ConflictList& out);
// The entered rules that determine the bound of rule r at the worse (Low) or the better (High)
// end of the own domain's order: one flag per rule (1 = a source) and their count.
int LowSources(KnowledgeBase& kb, const AttCtx& ctx, int r, std::vector<std::uint8_t>& flags);
int HighSources(KnowledgeBase& kb, const AttCtx& ctx, int r, std::vector<std::uint8_t>& flags);
// The next rule to ask about, also set into current; 0 with current kept when every rule is
// entered.
int AskRule(const AttCtx& ctx, int& current);
// Distance from rule r to the nearest other entered rule; 100.0 when none is entered.
double RuleDist(const AttCtx& ctx, int r);

}  // namespace kav::model
