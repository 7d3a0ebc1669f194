// The rule table layout of a utility function, shared by its presentations and by the
// explanations: the columns of the counting lower-level attributes and of the attribute's own
// values, the header, elementary and complex rule rows, and the row of the domain orders.
#pragma once

#include <string>
#include <vector>

#include "model/att_context.h"
#include "model/utility_function.h"
#include "reports/report.h"

namespace kav::reports {

struct RuleCols {
  static constexpr int kFirst = 8;  // position of the first column; the row number before it
  std::vector<int> args;            // the counting argument positions, in order
  std::vector<int> width;           // one per argument, then the own column
  // The range texts lo..hi of each column laid out in its field, at Cell(lo, hi); the
  // argument columns with their separating blank.
  std::vector<std::vector<std::string>> cells;
  static int Cell(int lo, int hi) { return lo * (model::kMaxValues + 1) + hi; }
};

// k = 2 leaves room for ranges with ":" (complex rules), else 1. width: the report width the
// columns are fitted to (they may take width - 8).
RuleCols RuleLayout(KnowledgeBase& kb, const model::AttCtx& ctx, int k, int width);

// The column header of the table (its heading line, then the line that ends the header).
void RuleHeader(Report& r, const model::AttCtx& ctx, const RuleCols& cols);
// Rule index k as row k + 1, with value v in the own column (0: the rule's own interval).
void RuleRow(Report& r, const model::AttCtx& ctx, const RuleCols& cols, int k, int v = 0);
// Complex rule number n: the box low..high of argument values, value v.
void ComplexRow(Report& r, const RuleCols& cols, int n,
                const model::ArgVals& low, const model::ArgVals& high, int v);
void OrdersRow(Report& r, const model::AttCtx& ctx, const RuleCols& cols);

}  // namespace kav::reports
