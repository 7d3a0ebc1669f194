// The sensitivity report.
#include "reports/sensitivity_report.h"

#include <algorithm>

#include "eval/evaluation.h"
#include "eval/sensitivity.h"
#include "model/attribute_tree.h"
#include "reports/section_rows.h"
#include "reports/text_pieces.h"

namespace kav::reports {

namespace {

// The least width of a value column, enough for the heading "Current" and a blank.
constexpr int kMinCol = 8;

// Writes one section in two passes: the first builds the texts and measures them, the second
// prints them in columns of the measured width.
void WriteOne(Report& r, int o, int g) {
  model::KnowledgeBase& kb = r.kb;
  const eval::Sensitivity s = eval::OneStep(kb, o, g);
  // The texts first, so that the columns fit the widest.
  struct Row {
    int att;
    // In the order of the headings: one step worse, current, one step better.
    Piece cells[3];
  };
  std::vector<Row> rows;
  // The name column starts at 10, for the heading "Attribute" and a blank.
  int name_w = 10, col_w = kMinCol;
  for (const eval::SensitivityRow& row : s.rows) {
    // The step is made on the row's basic attribute, but the text shown is the value it leads to
    // at the top of that attribute's tree.
    const int top = model::TreeTop(kb, row.att);
    auto text = [&](const eval::StepOutcome& step) {
      return step.possible ? OptValText(kb, top, step.values[top], kWholeWidth) : Piece("-");
    };
    Row out{row.att, {text(row.worse), OptValText(kb, top, s.current[top], kWholeWidth), text(row.better)}};
    name_w = std::max<int>(name_w, kb.A(row.att).text.name_len + 1);
    // Two positions part the columns. The width is limited afterwards to a third of the room
    // beside the names: a report of 80 with names taking 20 allows at most 20.
    for (const Piece& p : out.cells) col_w = std::max(col_w, p.Width() + 2);
    rows.push_back(std::move(out));
  }
  // Columns wider than the report allows are cut.
  col_w = std::min(col_w, std::max(kMinCol, (r.lay.width - name_w) / 3));
  std::string title = "SENSITIVITY OF OPTION " + kb.opt[o].text.Name();
  if (kb.grp_count > 1) title += " in group " + kb.grp[g].Name();
  BeginSection(r, title);
  r.out.Header({{-1, "Attribute"},
                {name_w, "-1"},
                {name_w + col_w, "Current"},
                {name_w + 2 * col_w, "+1"}});
  r.out.EndHeader();
  for (const Row& row : rows) {
    r.out.Field(Piece(kb.A(row.att).text.Name(), mark::kBasic), name_w);
    // The last cell gets no column width, as nothing has to line up after it.
    for (int c = 0; c < 3; ++c) r.out.Field(row.cells[c], c < 2 ? col_w : 0);
    r.out.EndLine();
  }
  r.out.SectionEnd();
}

}  // namespace

void SensitivityReport(Report& r, ReportDisplay& display) {
  r.lay.title = kSensitivityTitle;
  model::KnowledgeBase& kb = r.kb;
  // Without options the title is set but no section is written.
  if (kb.opt_count == 0) return;
  // A cycle is shown by the evaluation's display and leaves the report empty.
  if (eval::EvalDisplay* d = display.Eval()) {
    if (!eval::EvalAll(kb, *d)) return;
  } else if (!eval::EvalAll(kb)) {
    return;
  }
  // A count of 0 means that nothing was chosen, and then all take part. This must come before the
  // loops, which would otherwise write nothing.
  if (r.lay.grp_in == 0) r.SelectAllGroups();
  if (r.lay.opt_in == 0) r.SelectAllOptions();
  display.ShowStatus("Making report ...");
  for (int o : r.Options())
    for (int g : r.Groups()) WriteOne(r, o, g);
}

}  // namespace kav::reports
