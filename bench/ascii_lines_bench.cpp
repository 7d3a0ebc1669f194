// The interchange reader on files with one very long line: a description of arg bytes, ended
// by CR LF or by the end of the file. The reader uses only a line's first 127 characters, so
// the time per byte should not grow with the line, and neither should the memory it takes
// (heap_peak_kb: the most heap a load holds beyond what was held before it).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "files/ascii_load.h"
#include "tests/files/kb_env.h"

namespace {

// Heap in use and its peak, kept by the allocation functions below.
std::atomic<std::int64_t> g_heap{0};
std::atomic<std::int64_t> g_heap_peak{0};

void* Allocate(std::size_t n) {
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  const std::int64_t now = g_heap += static_cast<std::int64_t>(malloc_usable_size(p));
  std::int64_t peak = g_heap_peak.load();
  while (now > peak && !g_heap_peak.compare_exchange_weak(peak, now)) {
  }
  return p;
}

void Release(void* p) {
  if (p == nullptr) return;
  g_heap -= static_cast<std::int64_t>(malloc_usable_size(p));
  std::free(p);
}

}  // namespace

void* operator new(std::size_t n) {
  return Allocate(n);
}
void* operator new[](std::size_t n) {
  return Allocate(n);
}
void operator delete(void* p) noexcept {
  Release(p);
}
void operator delete[](void* p) noexcept {
  Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  Release(p);
}

namespace {

using kav::files::KbEnv;

// The long line is the description: its text, blanks to the 127th character (parameters
// skip them), then what the reader ignores. Written in pieces, so that making the file does
// not raise the peak itself.
void WriteLongLineKif(const std::string& path, std::int64_t len, bool line_end) {
  std::ofstream out(path, std::ios::binary);
  out << " KAV I1.5\r\n KKB Long\r\n";
  std::string head = "DA long line";
  head.resize(127, ' ');
  out << head;
  const std::string piece(64 * 1024, 'x');
  for (std::int64_t left = len - 127; left > 0; left -= static_cast<std::int64_t>(piece.size()))
    out.write(piece.data(), std::min<std::int64_t>(left, static_cast<std::int64_t>(piece.size())));
  if (line_end) out << "\r\n";
}

// range(0): the line's length in bytes; range(1): 1 when the line ends in CR LF.
void BM_LoadLongLine(benchmark::State& state) {
  KbEnv env;
  const std::string path = env.Path("LONG.KIF");
  const std::int64_t len = state.range(0);
  WriteLongLineKif(path, len, state.range(1) != 0);
  const std::int64_t held = g_heap.load();
  g_heap_peak = held;
  for (auto _ : state) {
    if (kav::files::LoadAsc(env.kb(), path) != 0) state.SkipWithError("load failed");
  }
  state.SetBytesProcessed(state.iterations() * len);
  state.counters["s_per_byte"] =
      benchmark::Counter(static_cast<double>(len), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
  state.counters["heap_peak_kb"] = static_cast<double>(g_heap_peak.load() - held) / 1024;
}
BENCHMARK(BM_LoadLongLine)
    ->ArgsProduct({{1 << 20, 8 << 20}, {1, 0}})
    ->ArgNames({"bytes", "line_end"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
