// kavtool batch on the largest knowledge base the limits allow (4 trees of an aggregate over
// five basic attributes, 5 groups of functions of 784 rules): tables of crisp values (one
// value per cell, by name) and of distributions (two values per cell with memberships), read,
// evaluated in every group and written. Counters: rows per second, and the peak resident
// memory of the process after the run; the tables of 1,000 rows run first, so a peak that
// grew with the rows would show against them. The last two use 8 threads (--jobs 8); the
// figures against an earlier kavtool come from scripts/batch_figures.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <fstream>
#include <random>
#include <string>

#include "tests/files/kb_env.h"
#include "tools/batch.h"

namespace {

using kav::files::KbEnv;

// The table: a header naming every basic attribute, then rows of cells.
void WriteTable(KbEnv& env, const std::string& path, long rows, bool distributions) {
  kav::model::KnowledgeBase& kb = env.kb();
  std::vector<std::pair<std::string, int>> cols;  // name, number of values
  for (int b = kb.first_basic; b != 0; b = kb.A(b).links[2]) {
    auto d = kb.LockDom(kb.A(b).dom);
    cols.emplace_back(kb.A(b).text.Name(), d->Count());
  }
  std::mt19937 rng(7);
  std::ofstream out(path, std::ios::binary);
  out << "option";
  for (const auto& c : cols) out << ',' << c.first;
  out << '\n';
  const char* mems[] = {"0.25", "0.5", "0.75", "1"};
  for (long r = 1; r <= rows; ++r) {
    out << "row " << r;
    for (const auto& [name, n] : cols) {
      const int x = 1 + static_cast<int>(rng() % n);
      out << ",v" << x;
      if (distributions && n > 1) {
        out << '/' << mems[rng() % 4] << " v" << (x % n + 1) << '/' << mems[rng() % 4];
      }
    }
    out << '\n';
  }
}

long PeakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// range(0): rows; range(1): 1 for distributions; range(2): threads.
void BM_BatchLargest(benchmark::State& state) {
  KbEnv env;
  kav::files::BuildLargestKb(env.kb());
  const long rows = state.range(0);
  const bool dist = state.range(1) != 0;
  const std::string table = env.Path("IN.csv"), out = env.Path("OUT.csv");
  WriteTable(env, table, rows, dist);
  kav::tools::Progress quiet(stderr, false);
  kav::tools::BatchOptions options;
  options.jobs = static_cast<int>(state.range(2));
  for (auto _ : state) {
    const kav::tools::BatchOutcome r = kav::tools::WriteBatch(env.kb(), table, out, quiet, options);
    if (!r.Ok() || r.rows != rows) state.SkipWithError(r.fault.c_str());
  }
  state.SetItemsProcessed(state.iterations() * rows);
  state.SetLabel(dist ? "distributions" : "crisp");
  state.counters["peak_rss_MB"] = static_cast<double>(PeakRssKb()) / 1024;
}
BENCHMARK(BM_BatchLargest)
    ->Args({1000, 0, 1})
    ->Args({1000, 1, 1})
    ->Args({100000, 0, 1})
    ->Args({100000, 1, 1})
    ->Args({100000, 0, 8})
    ->Args({100000, 1, 8})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
