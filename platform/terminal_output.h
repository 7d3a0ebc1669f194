// What the terminal shows, and the bytes that bring it up to date: the cells that changed, one
// SGR sequence wherever colours or attributes change, the shortest cursor moves, the cursor's
// visibility and shape, all composed into one buffer that goes out with one write.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/screen.h"

namespace kav::platform::internal {

// The control strings of a terminal, empty where it has none.
struct TerminalCaps {
  std::string cup, cuf, cuf1, clear, el, ech, ich, ich1;
  std::string sgr, sgr0, bold, smul, rev, blink, smacs, rmacs;
  std::string op, setaf, setab, setf, setb;
  std::string civis, cnorm, cvvis;
  std::string ss;                   // cursor shape (steady underline 4, steady block 2)
  bool auto_margins = false;        // writing the last column wraps ...
  bool eat_newline_glitch = false;  // ... unless the wrap waits for the next character
  bool back_colour_erase = false;   // erased cells take the current background

  // The current terminfo entry's (ncurses set up), padding marks removed.
  static TerminalCaps FromTerminfo();
};

// How a cell looks on the terminal: colours in the terminal's own numbering (-1 its default
// colour) and attributes.
struct Rendition {
  short fg = -1, bg = -1;
  bool bold = false, underline = false, reverse = false, blink = false, altcharset = false;
  bool operator==(const Rendition&) const = default;
};

// A code-page-437 byte as it goes out: UTF-8, or a line-drawing letter of the alternate set.
struct Glyph {
  char bytes[4] = {' '};
  std::uint8_t len = 1;
  bool altcharset = false;
};

// An attribute byte as it goes out.
struct Look {
  Rendition rendition;
  bool invisible = false;  // the character is not shown: a blank in the look's colours
};

enum class CursorStyle { kHidden, kUnderline, kBlock };

// A terminfo string of the current terminal, or empty when it lacks it.
std::string CapString(const char* name);
// Removes the $<..> padding marks of a terminfo string, for writing it without tputs.
std::string WithoutPadding(const std::string& s);
// tparm(cap, params...) without padding marks.
std::string Param(const std::string& cap, long p1, long p2 = 0);

// Writes every byte, through interrupted and partial writes. Async-signal-safe. False when
// the terminal refused (its error in errno).
bool WriteAll(int fd, const char* data, std::size_t len);

class TerminalOutput {
 public:
  // colours: whether any look sets a colour (so that an attribute change restates them);
  // plain: the rendition of a cleared terminal and of a notice.
  TerminalOutput(TerminalCaps caps, const std::array<Glyph, 256>& glyphs,
                 const std::array<Look, 256>& looks, bool colours, const Rendition& plain);

  // The terminal's size in cells (at least the screen's).
  void SetSize(int cols, int rows) {
    cols_ = cols;
    rows_ = rows;
  }
  // Nothing of what the terminal shows is known any more: the next frame clears and paints it
  // all (after a resize).
  void Forget();
  // Someone else wrote to the terminal: its cursor position, rendition and visibility are not
  // known, its cells are (ncurses repainted the same picture on a resume).
  void ForgetModes();

  // Appends to out what brings the terminal to the cells, the cursor at (x, y), 0-based, in
  // its style. An unchanged screen adds nothing.
  void Frame(const std::array<Cell, kScreenCols * kScreenRows>& cells, CursorStyle style, int x,
             int y, std::string& out);
  // Appends a plain text on a cleared terminal, the cursor hidden; the cells count as unknown.
  void Notice(const std::string& text, std::string& out);
  // Appends what leaves the terminal's rendition and cursor as the terminal's defaults.
  void Leave(std::string& out);

 private:
  Rendition RenditionOf(Cell c) const;
  void Put(Cell c, std::string& out);
  bool IsBlank(Cell c) const;
  void PutLastCells(const std::array<Cell, kScreenCols * kScreenRows>& cells, std::string& out);
  int Erase(int x, int y, const std::array<Cell, kScreenCols * kScreenRows>& cells,
            std::string& out);
  // writes_next: the cell at (x, y) is written next.
  void MoveTo(int x, int y, const std::array<Cell, kScreenCols * kScreenRows>& cells,
              bool writes_next, std::string& out);
  void ChangeRendition(const Rendition& to, std::string& out);
  void SetVisibility(int visibility, std::string& out);
  void Clear(std::string& out);

  TerminalCaps caps_;
  std::array<Glyph, 256> glyphs_;
  std::array<Look, 256> looks_;
  bool colours_;
  Rendition plain_;
  int cols_ = kScreenCols, rows_ = kScreenRows;

  std::array<Cell, kScreenCols * kScreenRows> shown_{};
  bool shown_valid_ = false;
  bool clear_first_ = false;
  int col_ = -1, row_ = -1;  // the terminal's cursor, -1 unknown
  Rendition current_;
  bool current_known_ = false;
  int visibility_ = -1;  // 0 hidden, 1 normal, 2 very visible; -1 unknown
  int shape_sent_ = -1;  // the last Ss parameter sent, -1 none
};

}  // namespace kav::platform::internal
