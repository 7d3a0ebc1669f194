// Saving and loading the largest knowledge base the limits allow (24 attributes, 5 groups of
// functions of 784 rules, 10 options), through the record file and the model's operations.
#include <benchmark/benchmark.h>

#include "files/kb_load.h"
#include "files/kb_save.h"
#include "tests/files/kb_env.h"

namespace {

using kav::files::KbEnv;

void BM_SaveLargest(benchmark::State& state) {
  KbEnv env;
  kav::files::BuildLargestKb(env.kb());
  const std::string path = env.Path("LARGE.KAV");
  for (auto _ : state) {
    if (kav::files::SaveBase(env.kb(), path) != 0) state.SkipWithError("save failed");
  }
  const auto bytes = kav::files::ReadBytes(path).size();
  state.counters["file_bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_SaveLargest)->Unit(benchmark::kMillisecond);

// arg: the arena in KiB; the small one makes the store swap objects while loading.
void BM_LoadLargest(benchmark::State& state) {
  KbEnv src;
  kav::files::BuildLargestKb(src.kb());
  const std::string path = src.Path("LARGE.KAV");
  kav::files::SaveBase(src.kb(), path);
  KbEnv env(static_cast<std::size_t>(state.range(0)) * 1024);
  for (auto _ : state) {
    if (kav::files::LoadBase(env.kb(), path) != 0) state.SkipWithError("load failed");
  }
  const auto bytes = kav::files::ReadBytes(path).size();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_LoadLargest)->Arg(1024)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace
