// Screen output: the colour roles of the two schemes, the saved state of the text window, the
// editing cursor shapes, the error tone, and the set-up and restoring of the text screen.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/console.h"
#include "platform/screen.h"

namespace kav::tui {

constexpr int kColourRoles = 47;

// The current text window, its cursor (window-relative) and the attribute in force.
struct WinState {
  std::int16_t x1 = 1, y1 = 1, x2 = platform::kScreenCols, y2 = platform::kScreenRows;
  std::int16_t cx = 1, cy = 1;
  std::uint16_t attr = 7;
  bool operator==(const WinState&) const = default;
};

class ScreenOutput {
 public:
  ScreenOutput(platform::Screen& screen, platform::Console& console)
      : screen_(screen), console_(console) {}

  // Takes over the terminal; false when it cannot show 80x25 cells. Chooses the colour
  // scheme and the editing cursor shapes, and hides the cursor.
  bool ScreenInit();
  // Gives the terminal back as it was found.
  void ScreenDone();
  bool IsOpen() const { return open_; }

  // Scheme 1 (colour) or 0 (monochrome).
  int Scheme() const { return scheme_; }
  std::uint8_t RoleAttr(int role) const;
  void SetCol(int role) { screen_.SetAttr(RoleAttr(role)); }

  std::uint16_t InsertCursor() const { return scheme_ == 1 ? 0x0607 : 0x0A0C; }
  std::uint16_t OverwriteCursor() const { return scheme_ == 1 ? 0x0206 : 0x020A; }
  std::uint16_t GetCursor() const { return screen_.CursorShape(); }
  void SetCursor(std::uint16_t shape) { screen_.SetCursorShape(shape); }

  WinState GetWin() const;
  void SetWin(const WinState& state);

  // Writes at the cursor in the current attribute and advances it. Unlike the platform's
  // text output it never scrolls: at the window's bottom-right cell the cursor stays, so a
  // full-width line on the last row of a window (the key bar, a frame) leaves the window as
  // it is.
  void Out(std::uint8_t ch);
  void OutText(std::string_view text);
  void OutSpaces(int n);
  void OutInt(long value, int width);

  void Beep() { console_.Beep(); }

  platform::Screen& Scr() { return screen_; }
  const platform::Screen& Scr() const { return screen_; }
  platform::Console& Con() { return console_; }
  // Shows the screen as drawn so far.
  void Flush() { console_.Present(screen_); }

 private:
  platform::Screen& screen_;
  platform::Console& console_;
  int scheme_ = 1;
  bool open_ = false;
};

}  // namespace kav::tui
