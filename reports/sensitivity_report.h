// The sensitivity report: for each option and group taking part, what each basic attribute
// one value worse or better would make of the top attribute of its tree. A report of its own,
// not one of the main report's sections, in the same markup.
#pragma once

#include "reports/main_report.h"
#include "reports/report.h"

namespace kav::reports {

// The viewer's window title.
inline constexpr std::string_view kSensitivityTitle = " SENSITIVITY ";

// One section per option and group taking part (all of them when none is selected):
// "SENSITIVITY OF OPTION " and the option's name (and " in group " and the group's when the
// knowledge base has several), a column header "Attribute", "-1", "Current", "+1", and a row
// per basic attribute with the top attribute's value text for each ("-": no such step). The
// options are evaluated first. r is prepared (Report::Prepare) and its options and groups
// chosen by the caller.
void SensitivityReport(Report& r, ReportDisplay& display);

}  // namespace kav::reports
