// Lines, frames and moving rectangles of cells.
#pragma once

#include "tui/box_chars.h"
#include "tui/screen_output.h"

namespace kav::tui {

// Directions of lines and scrolls.
enum Direction { kUp = 0, kLeftward = 1, kDown = 2, kRightward = 3 };

// A straight line of kind (1 single, 2 double) from absolute (x, y) to row or column `to`,
// in the current attribute.
void DrawLine(ScreenOutput& out, int x, int y, int to, int direction, int kind);
// A frame on the window-relative corners, in the role; the window state is kept.
void DrawFrame(ScreenOutput& out, int x1, int y1, int x2, int y2, Frame frame, Role role);
// Copies the cells of the absolute rectangle to the one whose top-left is (tx, ty);
// overlapping moves are safe.
void MovRect(ScreenOutput& out, int x1, int y1, int x2, int y2, int tx, int ty);
// Moves the rectangle's content n lines or columns in the direction and clears the strip it
// uncovers in the role's attribute; the window state is kept.
void ScrollRect(ScreenOutput& out, int x1, int y1, int x2, int y2, int n, int direction, Role role);

}  // namespace kav::tui
