// The terminal's picture kept here and brought up to date in one buffer per frame.
#define NCURSES_WIDECHAR 1

#include "platform/terminal_output.h"

#include <curses.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace kav::platform::internal {

namespace {

std::string Expand(const std::string& cap, long p1, long p2, long p3, long p4, long p5, long p6,
                   long p7, long p8, long p9) {
  if (cap.empty()) return {};
  char* s = tparm(cap.c_str(), p1, p2, p3, p4, p5, p6, p7, p8, p9);
  return s == nullptr ? std::string() : WithoutPadding(s);
}

// Where s is exactly one SGR sequence, ESC [ params m, its parameters.
bool SgrParams(const std::string& s, std::size_t from, std::string& params) {
  if (s.size() < from + 3 || s[from] != '\x1b' || s[from + 1] != '[' || s.back() != 'm') {
    return false;
  }
  for (std::size_t i = from + 2; i + 1 < s.size(); ++i) {
    if ((s[i] < '0' || s[i] > '9') && s[i] != ';') return false;
  }
  params = s.substr(from + 2, s.size() - from - 3);
  return true;
}

// Appends an SGR sequence to what is being composed, as one sequence with the SGR that the
// composition ends with where both have that form (terminals of other kinds get both).
void AppendSgr(std::string& to, const std::string& sgr) {
  std::string params, tail;
  std::size_t last = to.rfind("\x1b[");
  if (last != std::string::npos && SgrParams(sgr, 0, params) && SgrParams(to, last, tail)) {
    to.pop_back();  // the 'm'
    to += (tail.empty() ? "0;" : ";") + params + "m";
    return;
  }
  to += sgr;
}

}  // namespace

// A terminfo string, or empty when the terminal lacks it.
std::string CapString(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

// Removes the $<..> padding marks of a terminfo string, for writing it without tputs.
std::string WithoutPadding(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') {
      std::size_t close = s.find('>', i);
      if (close != std::string::npos) {
        i = close;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

std::string Param(const std::string& cap, long p1, long p2) {
  return Expand(cap, p1, p2, 0, 0, 0, 0, 0, 0, 0);
}

TerminalCaps TerminalCaps::FromTerminfo() {
  TerminalCaps c;
  // Parameterised strings lose their padding when they are expanded.
  const std::pair<std::string*, const char*> parameterised[] = {
      {&c.cup, "cup"},   {&c.cuf, "cuf"},     {&c.ech, "ech"},     {&c.ich, "ich"},
      {&c.sgr, "sgr"},   {&c.setaf, "setaf"}, {&c.setab, "setab"}, {&c.setf, "setf"},
      {&c.setb, "setb"}, {&c.ss, "Ss"},
  };
  const std::pair<std::string*, const char*> plain[] = {
      {&c.cuf1, "cuf1"},   {&c.clear, "clear"}, {&c.el, "el"},       {&c.ich1, "ich1"},
      {&c.sgr0, "sgr0"},   {&c.bold, "bold"},   {&c.smul, "smul"},   {&c.rev, "rev"},
      {&c.blink, "blink"}, {&c.smacs, "smacs"}, {&c.rmacs, "rmacs"}, {&c.op, "op"},
      {&c.civis, "civis"}, {&c.cnorm, "cnorm"}, {&c.cvvis, "cvvis"},
  };
  for (auto [field, name] : parameterised) *field = CapString(name);
  for (auto [field, name] : plain) *field = WithoutPadding(CapString(name));
  c.auto_margins = tigetflag("am") > 0;
  c.eat_newline_glitch = tigetflag("xenl") > 0;
  c.back_colour_erase = tigetflag("bce") > 0;
  return c;
}

bool WriteAll(int fd, const char* data, std::size_t len) {
  while (len > 0) {
    ssize_t n = ::write(fd, data, len);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, -1) < 0 && errno != EINTR) return false;
      continue;
    }
    if (n <= 0) return false;
    data += n;
    len -= static_cast<std::size_t>(n);
  }
  return true;
}

TerminalOutput::TerminalOutput(TerminalCaps caps, const std::array<Glyph, 256>& glyphs,
                               const std::array<Look, 256>& looks, bool colours,
                               const Rendition& plain)
    : caps_(std::move(caps)), glyphs_(glyphs), looks_(looks), colours_(colours), plain_(plain) {}

void TerminalOutput::Forget() {
  ForgetModes();
  shown_valid_ = false;
  clear_first_ = true;
}

void TerminalOutput::ForgetModes() {
  col_ = row_ = -1;
  current_known_ = false;
  visibility_ = -1;
}

Rendition TerminalOutput::RenditionOf(Cell c) const {
  const Look& look = looks_[c.attr];
  Rendition r = look.rendition;
  if (!look.invisible && glyphs_[c.ch].altcharset) r.altcharset = true;
  return r;
}

void TerminalOutput::ChangeRendition(const Rendition& to, std::string& out) {
  const Rendition& from = current_;
  std::string s;
  const bool attributes = !current_known_ || from.bold != to.bold ||
                          from.underline != to.underline || from.reverse != to.reverse ||
                          from.blink != to.blink || from.altcharset != to.altcharset;
  if (attributes) {
    if (!caps_.sgr.empty()) {
      s = Expand(caps_.sgr, 0, to.underline, to.reverse, to.blink, 0, to.bold, 0, 0, to.altcharset);
    } else {
      s = caps_.sgr0;
      if (current_known_ && from.altcharset && !to.altcharset) s += caps_.rmacs;
      const std::pair<bool, const std::string*> parts[] = {{to.bold, &caps_.bold},
                                                           {to.underline, &caps_.smul},
                                                           {to.reverse, &caps_.rev},
                                                           {to.blink, &caps_.blink},
                                                           {to.altcharset, &caps_.smacs}};
      for (auto [on, cap] : parts) {
        if (on) AppendSgr(s, *cap);
      }
    }
  }
  // The colours go together, and again after an attribute change, which may have reset them.
  if (colours_ && (attributes || from.fg != to.fg || from.bg != to.bg)) {
    if (to.fg < 0 || to.bg < 0) AppendSgr(s, caps_.op);
    // setf and setb number the colours as DOS does: red and blue change places.
    auto swapped = [](short c) {
      return static_cast<long>((c & ~5) | ((c & 1) << 2) | ((c & 4) >> 2));
    };
    if (to.fg >= 0) {
      AppendSgr(
          s, caps_.setaf.empty() ? Param(caps_.setf, swapped(to.fg)) : Param(caps_.setaf, to.fg));
    }
    if (to.bg >= 0) {
      AppendSgr(
          s, caps_.setab.empty() ? Param(caps_.setb, swapped(to.bg)) : Param(caps_.setab, to.bg));
    }
  }
  out += s;
  current_ = to;
  current_known_ = true;
}

void TerminalOutput::Put(Cell c, std::string& out) {
  const Rendition r = RenditionOf(c);
  if (!current_known_ || !(r == current_)) ChangeRendition(r, out);
  if (looks_[c.attr].invisible) {
    out += ' ';
  } else {
    const Glyph& g = glyphs_[c.ch];
    out.append(g.bytes, g.len);
  }
  ++col_;
  // At the terminal's last column the cursor may wait there or have wrapped: not known.
  if (col_ >= cols_) col_ = row_ = -1;
}

// The last two cells of a terminal that would scroll when its last cell is written: the last
// written one cell to the left, then pushed into place by the one before it, inserted. Without
// insertion the last cell is left as it is.
void TerminalOutput::PutLastCells(const std::array<Cell, kScreenCols * kScreenRows>& cells,
                                  std::string& out) {
  constexpr int kLast = kScreenCols * kScreenRows - 1;
  const std::string insert = caps_.ich1.empty() ? Param(caps_.ich, 1) : caps_.ich1;
  MoveTo(kScreenCols - 2, kScreenRows - 1, cells, false, out);
  shown_[kLast - 1] = cells[kLast - 1];
  if (insert.empty()) {
    Put(cells[kLast - 1], out);
    return;
  }
  Put(cells[kLast], out);
  out += Param(caps_.cup, kScreenRows - 1, kScreenCols - 2);
  out += insert;
  col_ = kScreenCols - 2;
  Put(cells[kLast - 1], out);
  shown_[kLast] = cells[kLast];
}

bool TerminalOutput::IsBlank(Cell c) const {
  const Glyph& g = glyphs_[c.ch];
  return looks_[c.attr].invisible || (g.len == 1 && g.bytes[0] == ' ' && !g.altcharset);
}

// Erases the blanks of one rendition from (x, y) where the terminal can do it in fewer bytes
// than writing them; gives the number of cells erased (0 when none). The cursor stays.
int TerminalOutput::Erase(int x, int y, const std::array<Cell, kScreenCols * kScreenRows>& cells,
                          std::string& out) {
  const Cell first = cells[y * kScreenCols + x];
  if (!IsBlank(first)) return 0;
  const Rendition r = RenditionOf(first);
  // An erased cell shows the background only, and that only where the terminal erases in it.
  const bool default_colours = r.fg < 0 && r.bg < 0;
  if (r.reverse || r.underline || r.blink || r.altcharset) return 0;
  if (colours_ && !default_colours && !caps_.back_colour_erase) return 0;
  int end = x;
  while (end < kScreenCols && IsBlank(cells[y * kScreenCols + end]) &&
         RenditionOf(cells[y * kScreenCols + end]) == r) {
    ++end;
  }
  const int n = end - x;
  std::string erase;
  // To the end of the line only where the line ends with the screen, or nothing shows the
  // colour beyond it.
  if (end == kScreenCols && !caps_.el.empty() && (cols_ == kScreenCols || default_colours)) {
    erase = caps_.el;
  } else if (!caps_.ech.empty()) {
    erase = Param(caps_.ech, n);
    // The cursor stays: the next cell needs a move, at least as long as one to the right.
    const std::size_t move = n == 1 ? caps_.cuf1.size() : Param(caps_.cuf, n).size();
    if (end < kScreenCols && erase.size() + move >= static_cast<std::size_t>(n)) return 0;
  }
  if (erase.empty() || erase.size() >= static_cast<std::size_t>(n)) return 0;
  if (!current_known_ || !(r == current_)) ChangeRendition(r, out);
  out += erase;
  return n;
}

void TerminalOutput::MoveTo(int x, int y, const std::array<Cell, kScreenCols * kScreenRows>& cells,
                            bool writes_next, std::string& out) {
  if (row_ == y && col_ == x) return;
  std::string best = Param(caps_.cup, y, x);
  if (row_ == y && col_ >= 0 && col_ < x) {
    const int gap = x - col_;
    if (gap == 1 && !caps_.cuf1.empty()) {
      if (caps_.cuf1.size() < best.size()) best = caps_.cuf1;
    } else if (!caps_.cuf.empty()) {
      std::string right = Param(caps_.cuf, gap);
      if (right.size() < best.size()) best = std::move(right);
    }
    // The cells in between are what the terminal shows already: writing them again moves the
    // cursor too, when they are in the rendition of the terminal, or in that of the cell that
    // follows them (whose change of rendition then comes before them).
    const Rendition& gap_look = RenditionOf(cells[y * kScreenCols + col_]);
    const bool usable = (current_known_ && gap_look == current_) ||
                        (writes_next && gap_look == RenditionOf(cells[y * kScreenCols + x]));
    std::string again;
    bool same = usable;
    for (int i = col_; same && i < x && again.size() < best.size(); ++i) {
      const Cell c = cells[y * kScreenCols + i];
      same = RenditionOf(c) == gap_look;
      if (looks_[c.attr].invisible) {
        again += ' ';
      } else {
        again.append(glyphs_[c.ch].bytes, glyphs_[c.ch].len);
      }
    }
    if (same && again.size() < best.size()) {
      if (!current_known_ || !(gap_look == current_)) ChangeRendition(gap_look, out);
      best = std::move(again);
    }
  }
  out += best;
  col_ = x;
  row_ = y;
}

void TerminalOutput::SetVisibility(int visibility, std::string& out) {
  if (visibility == visibility_) return;
  if (visibility == 0) {
    out += caps_.civis;
  } else if (visibility == 2 && !caps_.cvvis.empty()) {
    out += caps_.cvvis;
  } else {
    out += caps_.cnorm;
  }
  visibility_ = visibility;
}

void TerminalOutput::Frame(const std::array<Cell, kScreenCols * kScreenRows>& cells,
                           CursorStyle style, int x, int y, std::string& out) {
  if (clear_first_) {
    Clear(out);
    clear_first_ = false;
  }
  // Writing the terminal's last cell would scroll it where the wrap does not wait.
  const bool last_cell_scrolls = caps_.auto_margins && !caps_.eat_newline_glitch &&
                                 cols_ == kScreenCols && rows_ == kScreenRows;
  for (int row = 0; row < kScreenRows; ++row) {
    for (int col = 0; col < kScreenCols; ++col) {
      const int i = row * kScreenCols + col;
      if (shown_valid_ && shown_[i] == cells[i]) continue;
      if (last_cell_scrolls && i >= kScreenCols * kScreenRows - 2) {
        PutLastCells(cells, out);
        break;
      }
      MoveTo(col, row, cells, true, out);
      if (const int erased = Erase(col, row, cells, out); erased > 0) {
        for (int k = 0; k < erased; ++k) shown_[i + k] = cells[i + k];
        col += erased - 1;
        continue;
      }
      Put(cells[i], out);
      shown_[i] = cells[i];
    }
  }
  shown_valid_ = true;
  if (style == CursorStyle::kHidden) {
    // A hidden cursor may stay wherever the last cell left it.
    SetVisibility(0, out);
    return;
  }
  MoveTo(x, y, cells, false, out);
  SetVisibility(caps_.ss.empty() && style == CursorStyle::kBlock ? 2 : 1, out);
  if (!caps_.ss.empty()) {
    const int shape = style == CursorStyle::kUnderline ? 4 : 2;  // steady underline, block
    if (shape != shape_sent_) {
      out += Param(caps_.ss, shape);
      shape_sent_ = shape;
    }
  }
}

// A cleared terminal takes the current background on some terminals: the plain one.
void TerminalOutput::Clear(std::string& out) {
  current_known_ = false;
  ChangeRendition(plain_, out);
  out += caps_.clear;
  col_ = row_ = -1;
  // Where clearing leaves the terminal's own background, the plain colours are written out.
  if (!colours_ || caps_.back_colour_erase || (plain_.fg < 0 && plain_.bg < 0)) return;
  const bool last_cell_scrolls = caps_.auto_margins && !caps_.eat_newline_glitch;
  for (int row = 0; row < rows_; ++row) {
    out += Param(caps_.cup, row, 0);
    out.append(row == rows_ - 1 && last_cell_scrolls ? cols_ - 1 : cols_, ' ');
  }
}

void TerminalOutput::Notice(const std::string& text, std::string& out) {
  Clear(out);
  out += Param(caps_.cup, 0, 0);
  out += text;
  col_ = row_ = -1;
  SetVisibility(0, out);
  shown_valid_ = false;
}

void TerminalOutput::Leave(std::string& out) {
  out += caps_.sgr0;
  if (colours_) out += caps_.op;
  current_known_ = false;
  SetVisibility(1, out);
}

}  // namespace kav::platform::internal
