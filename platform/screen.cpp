// The 80x25 cell array with a text window, cursor and attribute that behave like the DOS text
// window: writing wraps at the window's right edge and scrolls the window at its bottom.
//
// DumpAttrs writes each attribute as two lowercase hex digits with nothing between them, so
// the attribute of column x starts at offset 2 * (x - 1) of its line (160 characters a line).
#include "platform/screen.h"

#include <algorithm>

#include "platform/cp437.h"

namespace kav::platform {

namespace {
bool OnScreen(int x, int y) {
  return x >= 1 && x <= kScreenCols && y >= 1 && y <= kScreenRows;
}
int Index(int x, int y) {
  return (y - 1) * kScreenCols + (x - 1);
}
}  // namespace

Screen::Screen() = default;

Cell Screen::Get(int x, int y) const {
  return OnScreen(x, y) ? cells_[Index(x, y)] : Cell{};
}

void Screen::Put(int x, int y, Cell c) {
  if (OnScreen(x, y)) cells_[Index(x, y)] = c;
}

void Screen::Window(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > kScreenCols || y2 > kScreenRows || x1 > x2 || y1 > y2) return;
  x1_ = x1;
  y1_ = y1;
  x2_ = x2;
  y2_ = y2;
  cx_ = 1;
  cy_ = 1;
}

void Screen::GotoXY(int x, int y) {
  if (x < 1 || y < 1 || x > x2_ - x1_ + 1 || y > y2_ - y1_ + 1) return;
  cx_ = x;
  cy_ = y;
}

void Screen::ScrollUp() {
  for (int y = y1_; y < y2_; ++y) {
    std::copy_n(&cells_[Index(x1_, y + 1)], x2_ - x1_ + 1, &cells_[Index(x1_, y)]);
  }
  std::fill_n(&cells_[Index(x1_, y2_)], x2_ - x1_ + 1, Cell{' ', attr_});
}

void Screen::WriteChar(std::uint8_t ch) {
  const int height = y2_ - y1_ + 1;
  switch (ch) {
    case '\r':
      cx_ = 1;
      return;
    case '\n':
      break;  // to the next line below
    case '\b':
      if (cx_ > 1) --cx_;
      return;
    case '\a':
      ++beeps_;
      return;
    default:
      cells_[Index(CursorAbsX(), CursorAbsY())] = Cell{ch, attr_};
      if (++cx_ <= x2_ - x1_ + 1) return;
      cx_ = 1;
      break;
  }
  if (cy_ < height) {
    ++cy_;
  } else {
    ScrollUp();
  }
}

void Screen::WriteText(std::string_view text) {
  for (char c : text) WriteChar(static_cast<std::uint8_t>(c));
}

void Screen::WriteInt(long value, int width) {
  std::string digits = std::to_string(value);
  WriteSpaces(width - static_cast<int>(digits.size()));
  WriteText(digits);
}

void Screen::WriteSpaces(int n) {
  for (int i = 0; i < n; ++i) WriteChar(' ');
}

void Screen::WriteLn() {
  WriteChar('\r');
  WriteChar('\n');
}

void Screen::ClrEol() {
  const int y = CursorAbsY();
  for (int x = CursorAbsX(); x <= x2_; ++x) cells_[Index(x, y)] = Cell{' ', attr_};
}

void Screen::ClrScr() {
  for (int y = y1_; y <= y2_; ++y) {
    std::fill_n(&cells_[Index(x1_, y)], x2_ - x1_ + 1, Cell{' ', attr_});
  }
  cx_ = 1;
  cy_ = 1;
}

int Screen::TakeBeeps() {
  int n = beeps_;
  beeps_ = 0;
  return n;
}

std::string Screen::Row(int y) const {
  if (y < 1 || y > kScreenRows) return {};
  std::string bytes(kScreenCols, ' ');
  for (int x = 1; x <= kScreenCols; ++x) bytes[x - 1] = static_cast<char>(cells_[Index(x, y)].ch);
  return Cp437ToUtf8(bytes);
}

std::string Screen::DumpText() const {
  std::string out;
  for (int y = 1; y <= kScreenRows; ++y) {
    if (y > 1) out += '\n';
    out += Row(y);
  }
  return out;
}

std::string Screen::DumpAttrs() const {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(kScreenRows * (2 * kScreenCols + 1));
  for (int y = 1; y <= kScreenRows; ++y) {
    if (y > 1) out += '\n';
    for (int x = 1; x <= kScreenCols; ++x) {
      std::uint8_t a = cells_[Index(x, y)].attr;
      out += kHex[a >> 4];
      out += kHex[a & 15];
    }
  }
  return out;
}

}  // namespace kav::platform
