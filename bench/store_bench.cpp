// Object store under swap pressure: objects of the largest size, an arena that holds only a
// share of them, and random access (some of it changing the object) with a fixed seed.
// Reports accesses per second and swap-file reads and writes per access.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/errors.h"
#include "platform/memory.h"
#include "store/object_store.h"

namespace kav::store {
namespace {

class QuietDisplay : public app::MessageDisplay {
 public:
  void Show(const app::Message&) override {}
  void WaitAck() override {}
  void WaitAbort() override {}
};

constexpr std::int32_t kObjSize = 4000;
constexpr int kObjects = 100;

// range(0): how many objects the arena holds at once; range(1): one access in this many
// changes the object (0: none do).
void BM_SwapHeavyAccess(benchmark::State& state) {
  const auto in_memory = static_cast<std::size_t>(state.range(0));
  const auto modify_every = static_cast<int>(state.range(1));

  char tmpl[] = "/tmp/kav_store_bench_XXXXXX";
  if (mkdtemp(tmpl) == nullptr) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const std::filesystem::path dir = tmpl;
  QuietDisplay display;
  app::Errors errors(display);
  errors.ThrowOnFatal();
  {
    platform::Arena arena(in_memory * kObjSize);
    ObjectStore store(errors, arena, 105, kObjSize, (dir / "KAV_MEM").string());
    store.SetDiskFree([] { return std::int64_t{1} << 40; });
    std::vector<ObjHandle> handles;
    for (int i = 0; i < kObjects; ++i) {
      void* p = nullptr;
      handles.push_back(store.CreObj(kObjSize, &p));
      static_cast<std::uint8_t*>(p)[0] = static_cast<std::uint8_t>(i);
      store.RelObj(handles.back());
    }

    std::mt19937 rng(42);
    std::uniform_int_distribution<int> which(0, kObjects - 1);
    std::uniform_int_distribution<int> change(0, modify_every > 0 ? modify_every - 1 : 0);
    const int reads0 = store.SwapReads(), writes0 = store.SwapWrites();
    std::int64_t accesses = 0;
    for (auto _ : state) {
      ObjHandle h = handles[static_cast<std::size_t>(which(rng))];
      auto* p = static_cast<std::uint8_t*>(store.AccObj(h));
      benchmark::DoNotOptimize(p[kObjSize - 1]);
      if (modify_every > 0 && change(rng) == 0) {
        ++p[1];
        store.ModObj(h);
      }
      store.RelObj(h);
      ++accesses;
    }
    state.counters["accesses/s"] =
        benchmark::Counter(static_cast<double>(accesses), benchmark::Counter::kIsRate);
    state.counters["reads/access"] =
        static_cast<double>(store.SwapReads() - reads0) / static_cast<double>(accesses);
    state.counters["writes/access"] =
        static_cast<double>(store.SwapWrites() - writes0) / static_cast<double>(accesses);
    store.Close();
  }
  std::filesystem::remove_all(dir);
}

BENCHMARK(BM_SwapHeavyAccess)
    ->ArgNames({"in_memory", "modify_every"})
    ->Args({10, 4})    // a tenth in memory, one access in four changes the object
    ->Args({10, 0})    // a tenth in memory, read only: evictions cost no writes
    ->Args({50, 4})    // half in memory
    ->Args({100, 4});  // everything in memory: the cost of the bookkeeping alone

}  // namespace
}  // namespace kav::store
