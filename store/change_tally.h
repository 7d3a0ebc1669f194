// The change tally: what a check found that its operation would change or delete, counted by
// object kind, for the verify prompt.
#pragma once

#include <array>
#include <cstdint>

namespace kav::store {

enum ChgKind { kChgAtt = 0, kChgDom = 1, kChgFnc = 2, kChgOpt = 3, kChgOptVal = 4 };
enum ChgAction { kChgChange = 0, kChgDelete = 1 };

struct ChgTally {
  std::array<std::array<std::int16_t, 2>, 5> count{};
  std::int16_t notes = 0;

  // A count of 0 or less is no note.
  void NoteChg(int kind, int action, int n);
  void ClrChg();
  // Number of (kind, action) counters that are not 0.
  int ChgKinds() const;
  bool operator==(const ChgTally&) const = default;
};

}  // namespace kav::store
