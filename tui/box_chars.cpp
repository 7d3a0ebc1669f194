// The 81-entry junction table, indexed up * 27 + left * 9 + down * 3 + right.
#include "tui/box_chars.h"

#include <array>

namespace kav::tui {

namespace {

struct Junction {
  std::uint8_t up, left, down, right, ch;
};

// Every junction code page 437 has.
constexpr Junction kJunctions[] = {
    // Straight lines.
    {0, 1, 0, 1, 196},
    {1, 0, 1, 0, 179},
    {0, 2, 0, 2, 205},
    {2, 0, 2, 0, 186},
    // Single corners, tees and cross.
    {0, 0, 1, 1, 218},
    {0, 1, 1, 0, 191},
    {1, 0, 0, 1, 192},
    {1, 1, 0, 0, 217},
    {1, 0, 1, 1, 195},
    {1, 1, 1, 0, 180},
    {0, 1, 1, 1, 194},
    {1, 1, 0, 1, 193},
    {1, 1, 1, 1, 197},
    // Double corners, tees and cross.
    {0, 0, 2, 2, 201},
    {0, 2, 2, 0, 187},
    {2, 0, 0, 2, 200},
    {2, 2, 0, 0, 188},
    {2, 0, 2, 2, 204},
    {2, 2, 2, 0, 185},
    {0, 2, 2, 2, 203},
    {2, 2, 0, 2, 202},
    {2, 2, 2, 2, 206},
    // Single vertical meeting double horizontal.
    {0, 0, 1, 2, 213},
    {0, 2, 1, 0, 184},
    {1, 0, 0, 2, 212},
    {1, 2, 0, 0, 190},
    {1, 0, 1, 2, 198},
    {1, 2, 1, 0, 181},
    {0, 2, 1, 2, 209},
    {1, 2, 0, 2, 207},
    {1, 2, 1, 2, 216},
    // Double vertical meeting single horizontal.
    {0, 0, 2, 1, 214},
    {0, 1, 2, 0, 183},
    {2, 0, 0, 1, 211},
    {2, 1, 0, 0, 189},
    {2, 0, 2, 1, 199},
    {2, 1, 2, 0, 182},
    {0, 1, 2, 1, 210},
    {2, 1, 0, 1, 208},
    {2, 1, 2, 1, 215},
};

constexpr std::array<std::uint8_t, 81> MakeBoxTable() {
  std::array<std::uint8_t, 81> table{};
  for (auto& c : table) c = ' ';
  for (const Junction& j : kJunctions) table[j.up * 27 + j.left * 9 + j.down * 3 + j.right] = j.ch;
  return table;
}

constexpr std::array<std::uint8_t, 81> kBoxTable = MakeBoxTable();

}  // namespace

std::uint8_t BoxChr(int up, int left, int down, int right) {
  if (up < 0 || up > 2 || left < 0 || left > 2 || down < 0 || down > 2 || right < 0 || right > 2)
    return ' ';
  return kBoxTable[up * 27 + left * 9 + down * 3 + right];
}

}  // namespace kav::tui
