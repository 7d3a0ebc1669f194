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

std::uint8_t ScreenOutput::RoleAttr(int role) const {
  if (role < 0 || role >= kColourRoles) role = 3;
  return kColourTable[scheme_][role];
}

bool ScreenOutput::ScreenInit() {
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
  return s;
}

void ScreenOutput::SetWin(const WinState& s) {
  screen_.Window(s.x1, s.y1, s.x2, s.y2);
  screen_.GotoXY(s.cx, s.cy);
  screen_.SetAttr(static_cast<std::uint8_t>(s.attr));
}

void ScreenOutput::Out(std::uint8_t ch) {
  platform::Screen& s = screen_;
  s.Put(s.CursorAbsX(), s.CursorAbsY(), {ch, s.Attr()});
  const int width = s.WinX2() - s.WinX1() + 1, height = s.WinY2() - s.WinY1() + 1;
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
  for (int i = 0; i < n; ++i) Out(' ');
}

void ScreenOutput::OutInt(long value, int width) {
  const std::string digits = std::to_string(value);
  OutSpaces(width - static_cast<int>(digits.size()));
  OutText(digits);
}

}  // namespace kav::tui
