// The change tally.
#include "store/change_tally.h"

namespace kav::store {

// Adds up planned changes by kind and action; notes counts the calls that added something, so two
// calls with n = 3 make it 2.
void ChgTally::NoteChg(int kind, int action, int n) {
  if (n <= 0) return;
  count[kind][action] = static_cast<std::int16_t>(count[kind][action] + n);
  ++notes;
}

void ChgTally::ClrChg() {
  *this = ChgTally{};
}

int ChgTally::ChgKinds() const {
  int n = 0;
  for (const auto& k : count) {
    for (std::int16_t c : k) n += c != 0 ? 1 : 0;
  }
  return n;
}

}  // namespace kav::store
