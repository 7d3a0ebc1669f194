// The 80x25 text screen as an array of cells (a code-page-437 byte and an attribute byte),
// with the current text window, cursor and attribute. All drawing goes into this array;
// a console backend puts it on a real terminal or keeps it for tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kav::platform {

constexpr int kScreenCols = 80;
constexpr int kScreenRows = 25;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 7;
  bool operator==(const Cell&) const = default;
};

// Cursor shape words: start scan line in the high byte, end scan line in the low byte.
constexpr std::uint16_t kCursorHidden = 0x2000;

class Screen {
 public:
  Screen();

  // Direct cell access, 1-based absolute coordinates; out-of-range access is ignored
  // (writes) or yields a blank (reads).
  Cell Get(int x, int y) const;
  void Put(int x, int y, Cell c);
  // All cells, row by row.
  const std::array<Cell, kScreenCols * kScreenRows>& Cells() const { return cells_; }

  // Text window, 1-based absolute corners. A window that does not fit the screen is ignored.
  void Window(int x1, int y1, int x2, int y2);
  int WinX1() const { return x1_; }
  int WinY1() const { return y1_; }
  int WinX2() const { return x2_; }
  int WinY2() const { return y2_; }

  // Cursor relative to the window, 1-based. Positions outside the window are ignored.
  void GotoXY(int x, int y);
  int WhereX() const { return cx_; }
  int WhereY() const { return cy_; }

  void SetAttr(std::uint8_t attr) { attr_ = attr; }
  std::uint8_t Attr() const { return attr_; }

  // Writes at the cursor in the current attribute and advances it; at the window's right
  // edge the cursor moves to the next line, below the last line the window scrolls up.
  // CR, LF and BS move the cursor; BEL asks for a beep (see TakeBeeps); every other byte
  // is shown as its glyph.
  void WriteChar(std::uint8_t ch);
  void WriteText(std::string_view text);
  void WriteInt(long value, int width);  // right-aligned in width columns
  void WriteSpaces(int n);               // nothing for n <= 0
  void WriteLn();
  void ClrEol();  // from the cursor to the window's right edge
  void ClrScr();  // the whole window, cursor to (1, 1)

  void SetCursorShape(std::uint16_t shape) { cursor_shape_ = shape; }
  std::uint16_t CursorShape() const { return cursor_shape_; }
  // Absolute position of the hardware cursor.
  int CursorAbsX() const { return x1_ + cx_ - 1; }
  int CursorAbsY() const { return y1_ + cy_ - 1; }

  // Beeps asked for by BEL since the last call.
  int TakeBeeps();

  // The screen as 25 lines of UTF-8 text (trailing blanks kept), joined by '\n'.
  std::string DumpText() const;
  // One line of the screen, 1-based row, as UTF-8.
  std::string Row(int y) const;
  // The attributes as 25 lines of 80 two-digit lowercase hex numbers without separators
  // (column x at offset 2 * (x - 1)), joined by '\n'.
  std::string DumpAttrs() const;

 private:
  void ScrollUp();

  std::array<Cell, kScreenCols * kScreenRows> cells_{};
  int x1_ = 1, y1_ = 1, x2_ = kScreenCols, y2_ = kScreenRows;
  int cx_ = 1, cy_ = 1;
  std::uint8_t attr_ = 7;
  std::uint16_t cursor_shape_ = kCursorHidden;
  int beeps_ = 0;
};

}  // namespace kav::platform
