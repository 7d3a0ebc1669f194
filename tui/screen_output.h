// Screen output: the one drawing surface of everything above the platform. It holds the
// colour roles of the two schemes, the saved state of the text window, the editing cursor
// shapes, the error tone, and the set-up and restoring of the text screen. Drawing never
// scrolls, and every cell remembers the role it was drawn in, so that what a person sees
// can be compared by use rather than by attribute byte.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/console.h"
#include "platform/screen.h"
#include "tui/roles.h"

namespace kav::tui {

// The current text window, its cursor (window-relative) and the attribute in force with the
// role it came from.
struct WinState {
  std::int16_t x1 = 1, y1 = 1, x2 = platform::kScreenCols, y2 = platform::kScreenRows;
  std::int16_t cx = 1, cy = 1;
  std::uint16_t attr = 7;
  Role role = Role::Text;
  bool operator==(const WinState&) const = default;
};

// The attribute byte (background * 16 + foreground) of a role in scheme 1 (colour) or 0
// (monochrome).
std::uint8_t SchemeAttr(int scheme, Role role);

// The role of every cell, row after row.
using RolePlane = std::array<Role, platform::kScreenCols * platform::kScreenRows>;

class ScreenOutput {
 public:
  ScreenOutput(platform::Screen& screen, platform::Console& console);

  // Takes over the terminal; false when it cannot show 80x25 cells. Chooses the colour
  // scheme and the editing cursor shapes, and hides the cursor.
  bool ScreenInit();
  // Gives the terminal back as it was found.
  void ScreenDone();
  bool IsOpen() const { return open_; }

  // Scheme 1 (colour) or 0 (monochrome).
  int Scheme() const { return scheme_; }
  std::uint8_t RoleAttr(Role role) const;
  void SetCol(Role role);
  Role CurRole() const { return role_; }

  std::uint16_t InsertCursor() const { return scheme_ == 1 ? 0x0607 : 0x0A0C; }
  std::uint16_t OverwriteCursor() const { return scheme_ == 1 ? 0x0206 : 0x020A; }
  std::uint16_t GetCursor() const { return screen_.CursorShape(); }
  void SetCursor(std::uint16_t shape) { screen_.SetCursorShape(shape); }

  WinState GetWin() const;
  void SetWin(const WinState& state);

  // The text window (absolute corners) and the cursor in it (window-relative).
  void Window(int x1, int y1, int x2, int y2) { screen_.Window(x1, y1, x2, y2); }
  void WholeScreen() { Window(1, 1, platform::kScreenCols, platform::kScreenRows); }
  int WinX1() const { return screen_.WinX1(); }
  int WinY1() const { return screen_.WinY1(); }
  int WinX2() const { return screen_.WinX2(); }
  int WinY2() const { return screen_.WinY2(); }
  int WinWidth() const { return WinX2() - WinX1() + 1; }
  int WinHeight() const { return WinY2() - WinY1() + 1; }
  void GotoXY(int x, int y) { screen_.GotoXY(x, y); }
  int WhereX() const { return screen_.WhereX(); }
  int WhereY() const { return screen_.WhereY(); }

  // Writes at the cursor in the current role and advances it. At the window's bottom-right
  // cell the cursor stays, so a full-width line on the last row of a window (the key bar, a
  // frame) leaves the window as it is.
  void Out(std::uint8_t ch);
  void OutText(std::string_view text);
  void OutSpaces(int n);
  void OutInt(long value, int width);
  // Blanks in the current role from the cursor to the window's right edge; the cursor stays.
  void ClrEol();
  // The whole window in blanks of the current role; the cursor to (1, 1).
  void ClrScr();

  // Single cells at absolute positions: a character in the current role, or a cell put back
  // with the role it had.
  void PutChar(int x, int y, std::uint8_t ch);
  void PutCell(int x, int y, platform::Cell cell, Role role);
  platform::Cell CellAt(int x, int y) const { return screen_.Get(x, y); }
  Role RoleAt(int x, int y) const;

  void Beep() { console_.Beep(); }

  platform::Console& Con() { return console_; }
  // Shows the screen as drawn so far; the roles shown are kept with it.
  void Flush();
  // The roles of the cells as last shown.
  const RolePlane& ShownRoles() const { return shown_roles_; }

 private:
  static int Index(int x, int y) { return (y - 1) * platform::kScreenCols + (x - 1); }
  static bool OnScreen(int x, int y) {
    return x >= 1 && x <= platform::kScreenCols && y >= 1 && y <= platform::kScreenRows;
  }

  platform::Screen& screen_;
  platform::Console& console_;
  int scheme_ = 1;
  bool open_ = false;
  Role role_ = Role::Text;
  RolePlane roles_{};
  RolePlane shown_roles_{};
};

}  // namespace kav::tui
