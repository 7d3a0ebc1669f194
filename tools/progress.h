// The progress line of a long run on a terminal: rows done and rows per second, rewritten in
// place, shown once more than a threshold of rows are done (so a short table shows nothing),
// and nothing at all when the stream is not a terminal.
#pragma once

#include <chrono>
#include <cstdio>

namespace kav::tools {

class Progress {
 public:
  // out: where the line goes (standard error), shown only when shown is true.
  Progress(std::FILE* out, bool shown, long threshold = 10000)
      : out_(out), on_(shown), threshold_(threshold), start_(Clock::now()), last_(start_) {}
  // After each row; looks at the clock only now and then.
  void Row(long done) {
    if (on_ && done > threshold_ && (done & 1023) == 0) Update(done, false);
  }
  // The last figures and the end of the line, when the line was shown.
  void Finish(long done);

 private:
  using Clock = std::chrono::steady_clock;
  void Update(long done, bool last);

  std::FILE* out_;
  bool on_;
  long threshold_;
  bool shown_ = false;
  Clock::time_point start_, last_;
};

}  // namespace kav::tools
