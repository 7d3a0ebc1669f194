// The main report and the single-section report.
#include "reports/main_report.h"

#include "eval/evaluation.h"
#include "reports/sections.h"

namespace kav::reports {

namespace {

// False when evaluation was refused (no method, a cycle): the report would show results
// that were never computed.
bool Evaluate(Report& r, ReportDisplay& display) {
  if (r.kb.opt_count == 0) return true;
  if (eval::EvalDisplay* d = display.Eval()) return eval::EvalAll(r.kb, *d);
  return eval::EvalAll(r.kb);
}

}  // namespace

bool MainReport(Report& r, ReportDisplay& display) {
  r.Prepare();
  r.lay.title = kMainTitle;
  r.AttList(model::kRoot);
  r.SelectAllGroups();
  if (!Evaluate(r, display)) return false;
  r.SelectAllOptions();
  // Most of a large report is its rule tables: room for a row per rule saves the copies of a
  // growing buffer.
  std::size_t rules = 0;
  model::PreorderTrees(r.kb, [&](int a) {
    for (int g = 1; g <= r.kb.grp_count; ++g) {
      if (r.kb.A(a).kind != model::kAggregate || r.kb.A(a).fnc[g] == 0) continue;
      auto f = r.kb.LockFnc(r.kb.A(a).fnc[g]);
      rules += static_cast<std::size_t>(f->RuleCount());
    }
  });
  r.out.Reserve(64 * 1024 + 80 * rules);
  display.ShowStatus("Making report ...");
  for (Section s : kMainOrder) {
    if (!r.set.sections[SectionNo(s)] || !SectionHolds(r, s)) continue;
    if (Info(s).page_break && r.out.Written()) r.out.PageBreak();
    WriteSection(r, s);
  }
  return true;
}

void PrepareSection(Report& r, Section s) {
  // The name column is recomputed for every section alike: only the tree sections, the
  // chains, the functions state and the (dis)advantages use it.
  r.Prepare();
  r.lay.title = Info(s).title;
}

bool SectionReport(Report& r, Section s, ReportDisplay& display) {
  const SectionInfo& info = Info(s);
  if (info.evaluates && !Evaluate(r, display)) return false;
  if (info.att_list && r.lay.atts.empty()) r.AttList(model::kRoot);
  if (info.groups && r.lay.grp_in == 0) r.SelectAllGroups();
  if (info.options && r.lay.opt_in == 0) r.SelectAllOptions();
  WriteSection(r, s);
  return true;
}

int SaveReport(Report& r, const std::string& path) {
  const int rc = WriteRptFile(path, r.out.Data());
  if (rc != 0) ReportIoError(r.kb.errors, rc, path);
  return rc;
}

}  // namespace kav::reports
