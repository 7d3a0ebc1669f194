// The editor's and the reports' consistency services over a context's function.
#include "model/rule_checks.h"

#include "model/update_function.h"

namespace kav::model {

// The inner call picks the overload that takes a table. A context without a function gives a table
// with no rules.
int ChkNewRule(KnowledgeBase& kb, const AttCtx& ctx, const ArgVec& x, int low, int high,
               ConflictList& out) {
  RuleTable t;
  CtxTable(ctx, t);
  ChkNewRule(t, x, low, high, kb.chk_setting, out);
  return out.count;
}

int LowSources(KnowledgeBase& kb, const AttCtx& ctx, int r, std::vector<std::uint8_t>& flags) {
  RuleTable t;
  CtxTable(ctx, t);
  return LowSources(t, r, kb.chk_setting, flags);
}

int HighSources(KnowledgeBase& kb, const AttCtx& ctx, int r, std::vector<std::uint8_t>& flags) {
  RuleTable t;
  CtxTable(ctx, t);
  return HighSources(t, r, kb.chk_setting, flags);
}

// Takes no knowledge base, so the consistency setting plays no part in the choice, and the same
// holds for RuleDist.
int AskRule(const AttCtx& ctx, int& current) {
  RuleTable t;
  CtxTable(ctx, t);
  return AskRule(t, current);
}

double RuleDist(const AttCtx& ctx, int r) {
  RuleTable t;
  CtxTable(ctx, t);
  return RuleDist(t, r);
}

}  // namespace kav::model
