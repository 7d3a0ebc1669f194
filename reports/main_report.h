// Making a report: the main report ("Make") with the selected sections in their fixed order,
// and the single-section report the screens print, each written into the report file.
#pragma once

#include <string>
#include <string_view>

#include "reports/report.h"
#include "reports/section_table.h"

namespace kav::eval {
class EvalDisplay;
}

namespace kav::reports {

// The report file's name in the working directory.
inline constexpr std::string_view kReportFile = "KAV_RPT";

// What making a report shows while it runs: the status line, and evaluation's own display.
class ReportDisplay {
 public:
  virtual ~ReportDisplay() = default;
  virtual void ShowStatus(std::string_view /*text*/) {}
  virtual eval::EvalDisplay* Eval() { return nullptr; }
};

// The viewer's window title of the main report (a section's own is in its table row).
inline constexpr std::string_view kMainTitle = " MAIN REPORT ";

// Writes the main report into r.out: every attribute in the list, all groups, all options
// evaluated first; each selected section whose condition holds, in kMainOrder; a page break
// before the sections that ask for one once something was written. False, with nothing
// written, when the evaluation was refused.
bool MainReport(Report& r, ReportDisplay& display);

// Before the screen chooses what a single section covers: nothing selected, the whole
// knowledge base, all domains, and for sections 3 to 7 and 14 the name column recomputed.
void PrepareSection(Report& r, Section s);
// Writes section s alone into r.out with what the screen chose, completed by the defaults
// the section needs. False, with nothing written, when the evaluation it needs was refused.
bool SectionReport(Report& r, Section s, ReportDisplay& display);

// Writes r.out into the report file; on failure reports it with the file name and deletes
// the file. Returns 0 or the error code.
int SaveReport(Report& r, const std::string& path);

}  // namespace kav::reports
