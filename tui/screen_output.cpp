// Colour roles, window state and screen set-up.
#include "tui/screen_output.h"

#include <string>

namespace kav::tui {

namespace {
// Attribute bytes (background * 16 + foreground) by role: monochrome, then colour.
constexpr std::uint8_t kColourTable[2][kColourRoles] = {
    {7,  15, 15, 7, 15, 112, 9,  1, 15, 15, 7,  15, 112, 7, 15, 7,  15, 15, 15, 112, 9,  15, 15, 7,
     15, 15, 15, 7, 15, 15,  15, 7, 15, 15, 15, 7,  15,  7, 7,  15, 7,  9,  15, 1,   15, 9,  112},
    {15, 15, 15, 7,  14, 48, 32, 10, 12, 31, 31, 30, 48, 31, 30, 95, 95, 31, 31, 48, 32, 79, 79, 79,
     78, 12, 12, 12, 14, 5,  15, 5,  14, 31, 31, 31, 30, 7,  15, 14, 7,  14, 15, 11, 15, 14, 12},
};
}  // namespace

ScreenOutput::ScreenOutput(platform::Screen& screen, platform::Console& console)
    : screen_(screen), console_(console) {
  // A value-initialized plane would hold role 0, which is PanelTitle, so both planes are set to
  // Text.
  roles_.fill(Role::Text);
  shown_roles_.fill(Role::Text);
}

std::uint8_t SchemeAttr(int scheme, Role role) {
  int i = RoleIndex(role);
  // Keeps the index inside the table for a value cast from a number outside the enumerators.
  if (i < 0 || i >= kColourRoles) i = RoleIndex(Role::Text);
  return kColourTable[scheme == 1 ? 1 : 0][i];
}

std::uint8_t ScreenOutput::RoleAttr(Role role) const { return SchemeAttr(scheme_, role); }

void ScreenOutput::SetCol(Role role) {
  // The role is kept beside the attribute because PutChar stamps both on a cell.
  role_ = role;
  screen_.SetAttr(RoleAttr(role));
}

Role ScreenOutput::RoleAt(int x, int y) const {
  // Positions count from 1: (1, 1) is index 0 and (80, 25) is index 1999. Off the screen there is
  // no entry to read.
  return OnScreen(x, y) ? roles_[Index(x, y)] : Role::Text;
}

void ScreenOutput::PutChar(int x, int y, std::uint8_t ch) {
  PutCell(x, y, {ch, screen_.Attr()}, role_);
}

void ScreenOutput::PutCell(int x, int y, platform::Cell cell, Role role) {
  // Dropping the whole write keeps the cell and its role in step, and lets callers draw past the
  // edge.
  if (!OnScreen(x, y)) return;
  screen_.Put(x, y, cell);
  roles_[Index(x, y)] = role;
}

void ScreenOutput::Flush() {
  // Copied together with the presenting, so ShownRoles describes the last shown picture and not
  // one half drawn.
  shown_roles_ = roles_;
  console_.Present(screen_);
}

void ScreenOutput::ClrEol() {
  // Works in absolute positions through PutChar, which leaves the cursor alone.
  const int y = screen_.CursorAbsY();
  for (int x = screen_.CursorAbsX(); x <= screen_.WinX2(); ++x) PutChar(x, y, ' ');
}

void ScreenOutput::ClrScr() {
  for (int y = screen_.WinY1(); y <= screen_.WinY2(); ++y)
    for (int x = screen_.WinX1(); x <= screen_.WinX2(); ++x) PutChar(x, y, ' ');
  screen_.GotoXY(1, 1);
}

bool ScreenOutput::ScreenInit() {
  // On failure open_ stays false, so a later ScreenDone does nothing.
  if (!console_.Open()) return false;
  scheme_ = console_.HasColours() ? 1 : 0;
  screen_.SetCursorShape(platform::kCursorHidden);
  open_ = true;
  return true;
}

void ScreenOutput::ScreenDone() {
  if (!open_) return;
  open_ = false;
  console_.Close();
}

WinState ScreenOutput::GetWin() const {
  WinState s;
  s.x1 = static_cast<std::int16_t>(screen_.WinX1());
  s.y1 = static_cast<std::int16_t>(screen_.WinY1());
  s.x2 = static_cast<std::int16_t>(screen_.WinX2());
  s.y2 = static_cast<std::int16_t>(screen_.WinY2());
  s.cx = static_cast<std::int16_t>(screen_.WhereX());
  s.cy = static_cast<std::int16_t>(screen_.WhereY());
  s.attr = screen_.Attr();
  // Several roles share one attribute byte, so the role cannot be worked out from attr and is
  // saved as well.
  s.role = role_;
  return s;
}

void ScreenOutput::SetWin(const WinState& s) {
  // The window goes first, since the saved cursor is relative to it.
  screen_.Window(s.x1, s.y1, s.x2, s.y2);
  screen_.GotoXY(s.cx, s.cy);
  screen_.SetAttr(static_cast<std::uint8_t>(s.attr));
  role_ = s.role;
}

void ScreenOutput::Out(std::uint8_t ch) {
  platform::Screen& s = screen_;
  PutChar(s.CursorAbsX(), s.CursorAbsY(), ch);
  const int width = s.WinX2() - s.WinX1() + 1, height = s.WinY2() - s.WinY1() + 1;
  // Past the right edge the cursor goes to the next row. In the bottom-right cell neither branch
  // runs, so in a window of 10 by 2 the 21st character overwrites the 20th.
  if (s.WhereX() < width) {
    s.GotoXY(s.WhereX() + 1, s.WhereY());
  } else if (s.WhereY() < height) {
    s.GotoXY(1, s.WhereY() + 1);
  }
}

void ScreenOutput::OutText(std::string_view text) {
  for (char c : text) Out(static_cast<std::uint8_t>(c));
}

void ScreenOutput::OutSpaces(int n) {
  // A negative count writes nothing, which OutInt relies on.
  for (int i = 0; i < n; ++i) Out(' ');
}

void ScreenOutput::OutInt(long value, int width) {
  const std::string digits = std::to_string(value);
  // 42 in width 6 gets four blanks; 12345 in width 3 gets none and is written whole.
  OutSpaces(width - static_cast<int>(digits.size()));
  OutText(digits);
}

}  // namespace kav::tui
