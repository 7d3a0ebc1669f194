// Lines, frames and rectangles, drawn straight into the cell array.
#include "tui/drawing.h"

#include <algorithm>
#include <vector>

namespace kav::tui {

// Draws and moves cells by absolute position. DrawFrame converts its window-relative corners, then
// builds its sides with DrawLine; ScrollRect shifts what stays with MovRect and blanks the strip
// left over. Both set a colour, and DrawFrame also switches to the whole screen, so each saves the
// window state first and sets it back at the end.
void DrawLine(ScreenOutput& out, int x, int y, int to, int direction, int kind) {
  const bool vertical = direction == kUp || direction == kDown;
  const std::uint8_t ch = vertical ? BoxChr(kind, 0, kind, 0) : BoxChr(0, kind, 0, kind);
  const int from = vertical ? y : x;
  const int lo = std::min(from, to), hi = std::max(from, to);
  for (int i = lo; i <= hi; ++i) {
    if (vertical)
      out.PutChar(x, i, ch);
    else
      out.PutChar(i, y, ch);
  }
}

void DrawFrame(ScreenOutput& out, int x1, int y1, int x2, int y2, Frame f, Role role) {
  const WinState saved = out.GetWin();
  // Window-relative corners become absolute ones.
  x1 += saved.x1 - 1;
  x2 += saved.x1 - 1;
  y1 += saved.y1 - 1;
  y2 += saved.y1 - 1;
  out.WholeScreen();
  out.SetCol(role);
  // Each corner joins its two sides. For kDoubleTopFrame the top left is BoxChr(0, 0, 1, 2),
  // single down and double right, which is character 213.
  out.PutChar(x1, y1, BoxChr(0, 0, f.left, f.top));
  out.PutChar(x2, y1, BoxChr(0, f.top, f.right, 0));
  out.PutChar(x1, y2, BoxChr(f.left, 0, 0, f.bottom));
  out.PutChar(x2, y2, BoxChr(f.right, f.bottom, 0, 0));
  // With neighbouring columns there is nothing between the corners, and DrawLine, which sorts its
  // ends, would run from x1 to x2 over both of them.
  if (x2 - x1 >= 2) {
    DrawLine(out, x1 + 1, y1, x2 - 1, kRightward, f.top);
    DrawLine(out, x1 + 1, y2, x2 - 1, kRightward, f.bottom);
  }
  if (y2 - y1 >= 2) {
    DrawLine(out, x1, y1 + 1, y2 - 1, kDown, f.left);
    DrawLine(out, x2, y1 + 1, y2 - 1, kDown, f.right);
  }
  out.SetWin(saved);
}

void MovRect(ScreenOutput& out, int x1, int y1, int x2, int y2, int tx, int ty) {
  const int width = x2 - x1 + 1;
  if (width <= 0 || y2 < y1) return;
  struct Styled {
    platform::Cell cell;
    Role role;
  };
  std::vector<Styled> row(static_cast<std::size_t>(width));
  auto copy_row = [&](int y) {
    // The whole row is read before any of it is written, so a sideways overlap within the same row
    // does no harm.
    for (int i = 0; i < width; ++i) row[i] = {out.CellAt(x1 + i, y), out.RoleAt(x1 + i, y)};
    for (int i = 0; i < width; ++i) out.PutCell(tx + i, ty + (y - y1), row[i].cell, row[i].role);
  };
  // Rows go top to bottom when the target lies above, else bottom to top, so a row is
  // always read before it is overwritten.
  if (ty < y1) {
    for (int y = y1; y <= y2; ++y) copy_row(y);
  } else {
    for (int y = y2; y >= y1; --y) copy_row(y);
  }
}

void ScrollRect(ScreenOutput& out, int x1, int y1, int x2, int y2, int n, int direction, Role role) {
  const WinState saved = out.GetWin();
  const int height = y2 - y1 + 1, width = x2 - x1 + 1;
  const bool vertical = direction == kUp || direction == kDown;
  // At n equal to the full height or width nothing is moved and the whole rectangle is blanked.
  n = std::clamp(n, 0, vertical ? height : width);
  switch (direction) {
    case kUp:
      if (n < height) MovRect(out, x1, y1 + n, x2, y2, x1, y1);
      break;
    case kDown:
      if (n < height) MovRect(out, x1, y1, x2, y2 - n, x1, y1 + n);
      break;
    case kLeftward:
      if (n < width) MovRect(out, x1 + n, y1, x2, y2, x1, y1);
      break;
    default:
      if (n < width) MovRect(out, x1, y1, x2 - n, y2, x1 + n, y1);
      break;
  }
  out.SetCol(role);
  for (int i = 0; i < n; ++i) {
    // k runs along the strip and i across it: scrolling rows 5 to 10 up by 2 moves rows 7 to 10
    // onto 5 to 8 and blanks row 10, then 9.
    for (int k = vertical ? x1 : y1; k <= (vertical ? x2 : y2); ++k) {
      switch (direction) {
        case kUp:
          out.PutChar(k, y2 - i, ' ');
          break;
        case kDown:
          out.PutChar(k, y1 + i, ' ');
          break;
        case kLeftward:
          out.PutChar(x2 - i, k, ' ');
          break;
        default:
          out.PutChar(x1 + i, k, ' ');
          break;
      }
    }
  }
  out.SetWin(saved);
}

}  // namespace kav::tui
