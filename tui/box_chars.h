// Box-drawing characters of code page 437 by the line kinds meeting in a cell, and the frames
// that windows are drawn with.
#pragma once

#include <cstdint>

namespace kav::tui {

// Line kinds: 0 none, 1 single, 2 double.
// The character joining lines going up, left, down and right from a cell; a blank where code
// page 437 has no such junction.
std::uint8_t BoxChr(int up, int left, int down, int right);

// Line kinds of the four sides, in the order top, left, bottom, right.
struct Frame {
  std::uint8_t top, left, bottom, right;
};

constexpr Frame kSingleFrame{1, 1, 1, 1};      // menus and most windows
constexpr Frame kDoubleFrame{2, 2, 2, 2};      // error and message boxes
constexpr Frame kDoubleTopFrame{2, 1, 1, 1};   // double top, single sides and bottom
constexpr Frame kDoubleSideFrame{1, 2, 1, 2};  // single top and bottom, double sides

}  // namespace kav::tui
