// Explanations in the report format: why a rule has its value, the list of the rules not
// entered, and an option's advantages and disadvantages (its selective explanation).
#pragma once

#include "model/att_context.h"
#include "reports/report.h"

namespace kav::reports {

// Rule index k of the context's function as one section (nothing without a function and its
// domain).
void ExplainRule(Report& r, const model::AttCtx& ctx, int k);
// Every rule of the context's function that is not entered, as one section.
void UndefinedRules(Report& r, const model::AttCtx& ctx);
// Option o's advantages and disadvantages in group g, as one section.
void SelectiveExplanation(Report& r, int o, int g);

}  // namespace kav::reports
