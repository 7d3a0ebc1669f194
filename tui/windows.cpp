// Opening and closing windows over the screen.
#include "tui/windows.h"

#include <cstring>

#include "tui/drawing.h"
#include "tui/text_out.h"

namespace kav::tui {

// Keeps a stack of overlapping windows by saving the cells beneath each one before clearing it.
// NewWnd puts characters and attributes into an object of the store and their roles into the
// level, and OldWnd writes them back in the same row order. Windows must therefore close innermost
// first. OpenBox adds a frame and title on top of NewWnd.
void WindowStack::NewWnd(int x1, int y1, int x2, int y2, Role role) {
  errors_.IntErr(depth_ >= 1 && depth_ <= kMaxDepth - 1, "NewWnd: Window stack");
  errors_.IntErr(x2 - x1 >= 1 && y2 - y1 >= 0, "NewWnd: Window size");
  errors_.IntErr(x1 >= 1 && x2 <= platform::kScreenCols, "NewWnd: X coordinate");
  errors_.IntErr(y1 >= 1 && y2 <= platform::kScreenRows, "NewWnd: Y coordinate");
  // The window being left is kept at its own level, before the depth grows: opening from depth 1
  // fills levels_[1].outer and puts the saved cells in levels_[2].
  levels_[depth_].outer = out_.GetWin();
  ++depth_;

  // Two bytes a cell, character then attribute, row after row.
  const int width = x2 - x1 + 1, height = y2 - y1 + 1;
  void* address = nullptr;
  Level& level = levels_[depth_];
  level.saved = store_.CreObj(width * height * 2, &address);
  auto* bytes = static_cast<std::uint8_t*>(address);
  level.roles.clear();
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      const platform::Cell c = out_.CellAt(x, y);
      *bytes++ = c.ch;
      *bytes++ = c.attr;
      level.roles.push_back(out_.RoleAt(x, y));
    }
  store_.RelObj(level.saved);

  out_.Window(x1, y1, x2, y2);
  out_.SetCol(role);
  out_.ClrScr();
  level.inner = out_.GetWin();
}

void WindowStack::OldWnd() {
  errors_.IntErr(depth_ >= 2 && depth_ <= kMaxDepth, "OldWnd: Window stack");
  Level& level = levels_[depth_];
  const auto* bytes = static_cast<const std::uint8_t*>(store_.AccObj(level.saved));
  std::size_t i = 0;
  // Runs over the corners recorded at opening, since the current window may have been changed
  // meanwhile.
  for (int y = level.inner.y1; y <= level.inner.y2; ++y)
    for (int x = level.inner.x1; x <= level.inner.x2; ++x) {
      out_.PutCell(x, y, {bytes[0], bytes[1]}, level.roles[i++]);
      bytes += 2;
    }
  store_.DelObj(level.saved);
  --depth_;
  out_.SetWin(levels_[depth_].outer);
}

void WindowStack::OpenBox(int x1, int y1, int x2, int y2, Role role, Frame frame,
                          Role frame_role, std::string_view title, Role title_role) {
  if (errors_.ErrorFlag()) {
    // The report of an internal or fatal error must not depend on the stack or the store.
    out_.Window(x1, y1, x2, y2);
    out_.SetCol(role);
    out_.ClrScr();
  } else {
    NewWnd(x1, y1, x2, y2, role);
  }
  const int width = x2 - x1 + 1;
  DrawFrame(out_, 1, 1, width, y2 - y1 + 1, frame, frame_role);
  const int len = FixLen(title);
  if (len > 0) {
    // A title of length 8 in a width of 20 starts at column 7, leaving 6 columns on either side.
    out_.GotoXY((width - len) / 2 + 1, 1);
    out_.SetCol(title_role);
    WrFix(out_, title, 20);
  }
  out_.GotoXY(2, 2);
  out_.SetCol(role);
}

void WindowStack::CloseAllWnd() {
  while (depth_ > 1) OldWnd();
}

}  // namespace kav::tui
