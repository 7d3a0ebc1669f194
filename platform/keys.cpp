// Scan codes of the letter keys, for the Alt combinations.
#include "platform/keys.h"

#include <cstring>

namespace kav::platform {

namespace {
// Letters in scan-code order of the three letter rows; a blank marks a gap.
constexpr const char* kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
constexpr int kRowStart[] = {16, 30, 44};
}  // namespace

KeyCode AltKey(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  for (int r = 0; r < 3; ++r) {
    const char* p = std::strchr(kRows[r], letter);
    if (letter != 0 && p != nullptr) return static_cast<KeyCode>(kExtended + kRowStart[r] + (p - kRows[r]));
  }
  return kNoKey;
}

char AltLetter(KeyCode code) {
  if (code < kExtended) return 0;
  int scan = code - kExtended;
  for (int r = 0; r < 3; ++r) {
    int n = static_cast<int>(std::strlen(kRows[r]));
    if (scan >= kRowStart[r] && scan < kRowStart[r] + n) return kRows[r][scan - kRowStart[r]];
  }
  return 0;
}

}  // namespace kav::platform
