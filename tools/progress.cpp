// The progress line.
#include "tools/progress.h"

namespace kav::tools {

namespace {
constexpr auto kEvery = std::chrono::milliseconds(250);
}

void Progress::Update(long done, bool last) {
  const Clock::time_point now = Clock::now();
  if (!last && shown_ && now - last_ < kEvery) return;
  last_ = now;
  const double secs = std::chrono::duration<double>(now - start_).count();
  const long rate = secs > 0 ? static_cast<long>(done / secs) : 0;
  // The blanks at the end wipe what a longer line before left.
  std::fprintf(out_, "\r%ld rows, %ld rows per second   ", done, rate);
  if (last) std::fputc('\n', out_);
  std::fflush(out_);
  shown_ = true;
}

void Progress::Finish(long done) {
  if (on_ && (shown_ || done > threshold_)) Update(done, true);
}

}  // namespace kav::tools
