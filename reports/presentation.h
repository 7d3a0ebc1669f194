// The presentation of a utility function in a report: elementary rules, elementary rules
// ordered by utility, or complex rules, each a section with its title and the rule table
// header, and the search that condenses elementary rules into complex rules (boxes).
#pragma once

#include <vector>

#include "model/att_context.h"
#include "model/consistency.h"
#include "model/utility_function.h"
#include "reports/report.h"

namespace kav::reports {

// The view a function of the given own view is presented in: a view forced for the report,
// else the function's own, else (Default) the report's; "Elementary rules, ordered by
// utility" and "Complex rules" have layouts of their own, every other view prints
// elementary rules.
int PresentView(const Report& r, int fnc_view);

// Attribute a's function of group g as its own section. group_named: an enclosing heading
// names the group already.
void PresentFnc(Report& r, int a, int g, bool group_named);

// A complex rule: for each counting argument a range of consecutive values.
struct RuleBox {
  model::ArgVals low{};
  model::ArgVals high{};
  bool operator==(const RuleBox&) const = default;
};
// The complex rules for own value v of table t, in the order they are printed. undef: the
// rules not entered are included (otherwise a box holds entered rules only).
std::vector<RuleBox> ComplexRules(const model::RuleTable& t, int v, bool undef);

}  // namespace kav::reports
