// The main report of the largest knowledge base the limits allow (24 attributes, 5 groups of
// functions of 784 rules, 10 options) with every section selected and complex rules, beside
// one save and load of the same knowledge base for scale.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "files/kb_load.h"
#include "files/kb_save.h"
#include "model/settings.h"
#include "reports/ascii_print.h"
#include "reports/main_report.h"
#include "reports/printer.h"
#include "tests/files/kb_env.h"

namespace {

using kav::files::KbEnv;

void Largest(KbEnv& env) {
  kav::files::BuildLargestKb(env.kb());
  auto& set = env.kb().settings;
  set.sections.fill(1);
  set.fnc_view = kav::model::kSetComplex;
  set.undef_report = 1;
}

// arg: the view of the functions (Elementary, Ordered or Complex).
void BM_MainReportLargest(benchmark::State& state) {
  KbEnv env;
  Largest(env);
  env.kb().settings.fnc_view = static_cast<std::uint8_t>(state.range(0));
  std::size_t bytes = 0, lines = 0;
  for (auto _ : state) {
    kav::reports::Report r(env.kb(), "/d/LARGE.KAV");
    kav::reports::ReportDisplay display;
    kav::reports::MainReport(r, display);
    bytes = r.out.Data().size();
    benchmark::DoNotOptimize(bytes);
    state.PauseTiming();
    lines = static_cast<std::size_t>(std::count(r.out.Data().begin(), r.out.Data().end(), '\n'));
    state.ResumeTiming();
  }
  state.counters["report_bytes"] = static_cast<double>(bytes);
  state.counters["report_lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_MainReportLargest)
    ->Arg(kav::model::kSetElementary)
    ->Arg(kav::model::kSetOrdered)
    ->Arg(kav::model::kSetComplex)
    ->Unit(benchmark::kMillisecond);

// The report file and the printed text of the same report.
void BM_WriteAndPrintLargest(benchmark::State& state) {
  KbEnv env;
  Largest(env);
  kav::reports::Report r(env.kb(), "/d/LARGE.KAV");
  kav::reports::ReportDisplay display;
  kav::reports::MainReport(r, display);
  const std::string path = env.Path("KAV_RPT");
  for (auto _ : state) {
    if (kav::reports::WriteRptFile(path, r.out.Data()) != 0) state.SkipWithError("write");
    benchmark::DoNotOptimize(kav::reports::AsciiTextUtf8(r.out.Data(), r.lay.width));
  }
}
BENCHMARK(BM_WriteAndPrintLargest)->Unit(benchmark::kMillisecond);

// The printing pass of the same report with Epson controls and pages of 60 lines: the bytes
// sent to the destination and the pages.
void BM_PrintEpsonLargest(benchmark::State& state) {
  KbEnv env;
  Largest(env);
  kav::reports::Report r(env.kb(), "/d/LARGE.KAV");
  kav::reports::ReportDisplay display;
  kav::reports::MainReport(r, display);
  const kav::reports::ControlTable& epson =
      kav::reports::ControlsOf(kav::reports::PrinterType::kEpson);
  const kav::reports::PageHeader header{"05-Mar-93", "LARGEST", "The largest knowledge base"};
  std::size_t bytes = 0;
  int pages = 0;
  for (auto _ : state) {
    kav::reports::Pager pager;
    std::string out;
    out.reserve(r.out.Data().size() + r.out.Data().size() / 4);
    pager.Start(out, epson);
    pager.Print(out, r.out.Data(), epson, 60, r.lay.width, 0, header);
    pager.Finish(out, epson, true);
    bytes = out.size();
    pages = pager.Page();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["report_bytes"] = static_cast<double>(r.out.Data().size());
  state.counters["printed_bytes"] = static_cast<double>(bytes);
  state.counters["pages"] = pages;
}
BENCHMARK(BM_PrintEpsonLargest)->Unit(benchmark::kMillisecond);

// One save and one load of the same knowledge base, the scale the report is measured against.
void BM_SaveAndLoadLargest(benchmark::State& state) {
  KbEnv env;
  Largest(env);
  KbEnv other;
  const std::string path = env.Path("LARGE.KAV");
  for (auto _ : state) {
    if (kav::files::SaveBase(env.kb(), path) != 0) state.SkipWithError("save");
    if (kav::files::LoadBase(other.kb(), path) != 0) state.SkipWithError("load");
  }
}
BENCHMARK(BM_SaveAndLoadLargest)->Unit(benchmark::kMillisecond);

}  // namespace
