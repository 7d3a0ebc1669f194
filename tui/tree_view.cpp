// Drawing the tree view: boxes by zoom and kind, connectors, the Detailed contents, and the
// cursor displays.
#include "tui/tree_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "model/consistency.h"
#include "model/utility_function.h"
#include "model/value_vectors.h"
#include "tui/box_chars.h"
#include "tui/drawing.h"
#include "tui/text_out.h"
#include "tui/value_display.h"

namespace kav::tui {

namespace {

using model::AttRec;

constexpr std::uint8_t kVertical = 179, kHorizontal = 196;
constexpr std::uint8_t kDownArrow = 25, kLeftArrow = 27, kRightArrow = 26;
constexpr std::uint8_t kDownTriangle = 31, kUpTriangle = 30, kRightTriangle = 16;

// Rows of the Detailed box below the name row.
constexpr int kDetailedBottom = 7;
// Both tables end on row + 6, just above the bottom border at row + 7: the function rows follow a
// separator on row + 3, the option rows one on row + 2. Raising a count without moving
// kDetailedBottom would write over the border.
constexpr int kGroupRows = 3, kOptionRows = 4;

// The frame's line weights also go into BoxChr in DrawBox, so the junctions cut into the border
// match it for each kind.
Frame FrameOf(const AttRec& r) {
  switch (r.kind) {
    case model::kAggregate:
      return kDoubleFrame;
    case model::kChain:
      return kDoubleSideFrame;
    default:
      return kSingleFrame;
  }
}

// Restores the caller's window, cursor and colour after drawing at absolute positions.
class KeepWin {
 public:
  // saved_ is taken from out in the initialiser list, before WholeScreen replaces the window; the
  // other order would save the whole screen as the caller's window.
  explicit KeepWin(ScreenOutput& out) : out_(out), saved_(out.GetWin()) { out_.WholeScreen(); }
  ~KeepWin() { out_.SetWin(saved_); }
  KeepWin(const KeepWin&) = delete;
  KeepWin& operator=(const KeepWin&) = delete;

 private:
  ScreenOutput& out_;
  WinState saved_;
};

}  // namespace

TreeViewer::TreeViewer(Tui& tui, model::KnowledgeBase& kb)
    : tui_(tui), out_(tui.out), kb_(kb), layout_(kb) {}

void TreeViewer::DrawTree(TreeView& view) {
  LayOutAndDraw(view, view.cursor.att);
}

// The layout has to run first: the drawing, AttAt and the cursor displays all read centres and box
// edges from it. The blanked area is columns 2 to 79 of rows 4 to 23, the same edges
// DrawConnectors runs its line to.
void TreeViewer::LayOutAndDraw(TreeView& view, int anchor) {
  KeepWin keep(out_);
  layout_.LayOut(view, anchor, view.cursor.level);
  out_.SetCol(Role::Text);
  for (int y = 4; y <= 23; ++y) {
    out_.GotoXY(2, y);
    out_.OutSpaces(78);
  }
  if (view.top_level >= 1) {
    for (int d = view.top_level; d <= LastLevel(view); ++d) {
      for (int a : layout_.LevelList(d)) {
        // The sign carries a second meaning. Zero means no box at all; a negative centre gives a
        // box drawn at its absolute value but without connectors, so DrawConnectors only ever sees
        // a positive parent centre.
        const int c = layout_.Centre(a);
        if (c != 0) DrawAtt(view, a, std::abs(c), c > 0);
      }
    }
  }
  view.redraw = false;
}

// The rows tested are those DrawBox covers: the name row alone in Global, row - 1 to row + 1 in
// Normal, row - 1 to row + 7 in Detailed. A change to the box heights must be made in both places.
int TreeViewer::AttAt(const TreeView& view, int x, int y) const {
  if (view.top_level < 1) return 0;
  for (int d = view.top_level; d <= LastLevel(view); ++d) {
    const int row = BandRow(view, d);
    const int top = view.zoom == kGlobal ? row : row - 1;
    const int bottom = view.zoom == kGlobal   ? row
                       : view.zoom == kNormal ? row + 1
                                              : row + kDetailedBottom;
    if (y < top || y > bottom) continue;
    for (int a : layout_.LevelList(d))
      if (layout_.Centre(a) != 0 && x >= layout_.BoxLeft(a) && x <= layout_.BoxRight(a)) return a;
  }
  return 0;
}

// Nothing is laid out here, so the layout of the last full drawing must still hold. Text that
// DrawBox puts on the frame, such as the function size, is not refreshed.
void TreeViewer::DrawRows(TreeView& view) {
  KeepWin keep(out_);
  if (view.top_level < 1) return;
  for (int d = view.top_level; d <= LastLevel(view); ++d)
    for (int a : layout_.LevelList(d))
      if (layout_.Visible(a)) DrawContents(view, a, layout_.Centre(a), BandRow(view, d));
}

void TreeViewer::DrawAtt(const TreeView& view, int a, int centre, bool connectors) {
  const int row = BandRow(view, kb_.A(a).level);
  DrawBox(view, a, centre, row);
  DrawContents(view, a, centre, row);
  // Connectors need the next level on screen as well; below the last level shown there is nothing
  // to join.
  if (connectors && HasLower(kb_.A(a)) && kb_.A(a).level < LastLevel(view)) DrawConnectors(view, a);
}

// BoxChr takes the line weights of the four arms in the order up, left, down, right, with 0 for no
// arm. The top junction, for instance, has a single arm up and the frame's own weight to both
// sides.
void TreeViewer::DrawBox(const TreeView& view, int a, int centre, int row) {
  const AttRec& r = kb_.A(a);
  const int bl = layout_.BoxLeft(a), br = layout_.BoxRight(a);
  out_.SetCol(Role::Text);
  if (view.zoom == kGlobal) {
    // Global has no frame; this stub alone shows that lower-level attributes exist, even where
    // their level is not shown. The name itself comes from DrawContents.
    if (HasLower(r)) out_.PutChar(centre, row + 1, kVertical);
    return;
  }
  const Frame f = FrameOf(r);
  const int bottom = row + (view.zoom == kNormal ? 1 : kDetailedBottom);
  DrawFrame(out_, bl, row - 1, br, bottom, f, Role::Text);
  out_.SetCol(Role::Text);
  if (r.parent != model::kRoot) out_.PutChar(centre, row - 1, BoxChr(1, f.top, 0, f.top));
  if (r.kind == model::kAggregate) out_.PutChar(centre, bottom, BoxChr(0, f.bottom, 1, f.bottom));
  // Only the two ends of the separator belong to the frame. The line between them lies inside the
  // box, where DrawContents blanks and redraws it, so the row chosen here must match sep in
  // DrawFunctions (row + 3) and DrawOptionValues (row + 2).
  if (view.zoom != kDetailed) return;
  // The separator under the domain (functions) or under the name (option values).
  const int sep = view.content == 0 ? (r.kind == model::kAggregate ? row + 3 : 0) : row + 2;
  if (sep != 0) {
    out_.PutChar(bl, sep, BoxChr(f.left, 0, f.left, 1));
    out_.PutChar(br, sep, BoxChr(f.right, 1, f.right, 0));
  }
  if (view.content == 0) {
    bool undefined = false, few = false;
    const int size = model::FncSize(kb_, a, &undefined, &few);
    if (size > 1) {
      std::string text = std::to_string(size);
      // The question mark warns that FncSize raised one of its two flags, so the number is not to
      // be read as final.
      if (undefined || few) text += '?';
      WrClipped(text, bl + 1, bottom, br - 1, Role::Text);
    }
  }
}

void TreeViewer::DrawContents(const TreeView& view, int a, int centre, int row) {
  const AttRec& r = kb_.A(a);
  const int bl = layout_.BoxLeft(a), br = layout_.BoxRight(a);
  switch (view.zoom) {
    case kGlobal:
      WrNameAt(a, bl, row, br, Role::Text);
      return;
    case kNormal:
      WrNameAt(a, bl + 1, row, br - 1, Role::Text);
      return;
    default:
      break;
  }
  out_.SetCol(Role::Text);
  // The whole inside is blanked first because the rows written next may be shorter or fewer than
  // the old ones, for instance after scrolling past the last group.
  for (int y = row; y < row + kDetailedBottom; ++y) {
    out_.GotoXY(bl + 1, y);
    out_.OutSpaces(br - bl - 1);
  }
  // Half the name's length to the left of the centre: 7 letters at centre 40 cover columns 37 to
  // 43. ShowAttCursor computes the same start, and the two must agree or the highlighted name
  // would land beside the drawn one.
  WrNameAt(a, centre - r.text.name_len / 2, row, br - 1, Role::Text);
  DrawChain(a, centre, row, bl, br);
  const bool top = a == layout_.Top();
  // Only the top attribute's box carries row labels. They take 12 columns from bl + 2, then one
  // blank, so its data starts at bl + 15; the other boxes start theirs at bl + 2.
  const int c = top ? bl + 15 : bl + 2;
  if (view.content == 0)
    DrawFunctions(view, a, row, bl, br, c, top);
  else
    DrawOptionValues(view, a, row, bl, br, c, top);
}

void TreeViewer::DrawFunctions(const TreeView& view, int a, int row, int bl, int br, int c,
                               bool top) {
  const AttRec& r = kb_.A(a);
  if (top) WrClipped("Domain:", bl + 2, row + 2, br - 1, Role::Text);
  out_.GotoXY(c, row + 2);
  // The width br - c covers columns c to br - 1 and so stops short of the right border.
  WrDomain(out_, kb_, a, br - c);
  if (r.kind != model::kAggregate) return;
  const int sep = row + 3;
  out_.SetCol(Role::Text);
  DrawLine(out_, bl + 1, sep, br - 1, kRightward, 1);
  if (top) WrClipped(kb_.grp_count > 1 ? "Functions" : "Function", bl + 2, sep, br - 1, Role::Text);
  WrClipped("Rules", c, sep, br - 1, Role::Text);
  WrClipped("Def", c + 7, sep, br - 1, Role::Text);
  WrClipped("Det", c + 12, sep, br - 1, Role::Text);
  for (int i = 0; i < kGroupRows; ++i) {
    // first_row counts from 0 and groups from 1: with first_row 2 the rows show groups 3, 4 and 5.
    const int g = view.first_row + 1 + i;
    if (g > kb_.grp_count) break;
    const int y = sep + 1 + i;
    if (top) {
      out_.GotoXY(bl + 2, y);
      WrName(out_, kb_.grp[g].Name(), 12, Role::Text, Role::Text);
    }
    out_.GotoXY(c, y);
    out_.SetCol(Role::Text);
    if (r.fnc[g] == 0) {
      out_.OutText("<undefined>");
      continue;
    }
    auto f = kb_.LockFnc(r.fnc[g]);
    // The fields are 5, 4 + 1 and 4 + 1 columns wide, so the numbers end at c + 4, c + 9 and c +
    // 14, under the last letters of "Rules", "Def" and "Det". A change of width has to move the
    // headings too. A function without rules shows 0 instead of dividing by zero.
    const int rules = f->RuleCount();
    out_.OutInt(rules, 5);
    out_.OutInt(rules > 0 ? model::Percent(static_cast<double>(f->Entered()) / rules) : 0, 4);
    out_.Out('%');
    out_.OutInt(model::Percent(f->Determined()), 4);
    out_.Out('%');
  }
}

void TreeViewer::DrawOptionValues(const TreeView& view, int a, int row, int bl, int br, int c,
                                  bool top) {
  const int sep = row + 2;
  out_.SetCol(Role::Text);
  DrawLine(out_, bl + 1, sep, br - 1, kRightward, 1);
  if (top) {
    WrClipped(kb_.opt_count > 1 ? "Options" : "Option", bl + 2, sep, br - 1, Role::Text);
    // view.group counts from 0, the groups of the knowledge base from 1. Outside the range the
    // heading stays "Group: " with no name.
    const int g = view.group + 1;
    std::string text = "Group: ";
    if (g >= 1 && g <= kb_.grp_count) text += kb_.grp[g].Name();
    WrClipped(text, c, sep, br - 1, Role::Text);
  }
  for (int i = 0; i < kOptionRows; ++i) {
    const int o = view.first_row + 1 + i;
    if (o > kb_.opt_count) break;
    const int y = sep + 1 + i;
    if (top) {
      out_.GotoXY(bl + 2, y);
      WrName(out_, kb_.opt[o].text.Name(), 12, Role::Text, Role::Text);
    }
    out_.GotoXY(c, y);
    out_.SetCol(Role::Text);
    out_.OutSpaces(br - c);
    // An option without a value vector keeps its name and a blank row.
    if (kb_.opt[o].vec == 0) continue;
    // The element is copied out within its own block, so the lock on the value vector ends before
    // WrValue locks the domain.
    store::ValElem e;
    {
      auto vec = kb_.LockVal(kb_.opt[o].vec);
      e = model::GetElem(kb_, a, view.group + 1, *vec);
    }
    // Writing the blanks moved the cursor, so it is placed again. They are needed because WrValue
    // does not fill its width for every kind of value.
    out_.GotoXY(c, y);
    WrValue(out_, kb_, a, e, br - c, false);
  }
}

// An attribute can chain from another, be chained from, or both, and the triangle tells which: up
// for the first, down for the second, right for both. Anything else leaves the row blank.
void TreeViewer::DrawChain(int a, int centre, int row, int bl, int br) {
  const AttRec& r = kb_.A(a);
  const bool chain = r.kind == model::kChain, source = r.chain_next != 0;
  if (!chain && !source) return;
  const int y = row + 1;
  out_.SetCol(Role::Text);
  out_.PutChar(centre, y, chain && source ? kRightTriangle : chain ? kUpTriangle : kDownTriangle);
  if (chain && r.links[1] != 0) {
    // The attribute it chains from, ending just left of the centre.
    const int len = kb_.A(r.links[1]).text.name_len;
    // A name of 6 letters at centre 40 takes columns 34 to 39. One too long for the left half
    // starts at bl + 1 and loses its end, never reaching the triangle.
    WrNameAt(r.links[1], std::max(centre - len, bl + 1), y, centre - 1, Role::Text);
  }
  if (source) WrNameAt(r.chain_next, centre + 1, y, br - 1, Role::Text);
}

// Called only for attributes with lower-level ones, since links[1] and links[low_count] are read
// unchecked. The parent's line runs down to row conn, a horizontal line spans there, and each
// visible child's line goes down from it.
void TreeViewer::DrawConnectors(const TreeView& view, int a) {
  const AttRec& r = kb_.A(a);
  const int row = BandRow(view, r.level), lower_row = BandRow(view, r.level + 1);
  // from is the first row under the parent's box and to the last above the children's. In Normal
  // with name rows 5 and 11 they are 7 and 9, so the horizontal line lies on row 8.
  const int from = row + (view.zoom == kGlobal ? 1 : view.zoom == kNormal ? 2 : 8);
  const int to = lower_row - (view.zoom == kGlobal ? 1 : 2);
  const int conn = (from + to) / 2;
  const int pc = layout_.Centre(a);
  const int first = r.links[1], last = r.links[r.low_count];
  // A hidden first or last lower-level attribute draws the line to the area's edge.
  int left = layout_.Visible(first) ? layout_.Centre(first) : 2;
  int right = layout_.Visible(last) ? layout_.Centre(last) : 79;
  // The span must take in the parent's own centre, which can lie outside its children's: one child
  // at 30 under a parent at 40 gives 30 to 40.
  left = std::min(left, pc);
  right = std::max(right, pc);
  out_.SetCol(Role::Text);
  DrawLine(out_, left, conn, right, kRightward, 1);
  for (int y = from; y < conn; ++y) out_.PutChar(pc, y, kVertical);
  out_.PutChar(pc, conn, BoxChr(1, pc > left, 0, pc < right));
  for (int i = 1; i <= r.low_count; ++i) {
    const int c = r.links[i];
    if (!layout_.Visible(c)) continue;
    const int cc = layout_.Centre(c);
    for (int y = conn + 1; y <= to; ++y) out_.PutChar(cc, y, kVertical);
    // Written after the parent's junction because a child straight below the parent replaces it
    // and must keep the arm up. For an only child there, left and right both equal pc and the
    // result is a plain vertical line. A child at either end of the span gets no arm beyond it.
    out_.PutChar(cc, conn, BoxChr(cc == pc, cc > left, 1, cc < right));
  }
}

// last is the final column that may be written, inclusive: from x 10 to last 14 at most 5
// characters go out. With no room or no text, neither the colour nor the cursor changes.
void TreeViewer::WrClipped(std::string_view text, int x, int y, int last, Role role) {
  const int n = std::min(static_cast<int>(text.size()), last - x + 1);
  if (n <= 0) return;
  out_.SetCol(role);
  out_.GotoXY(x, y);
  out_.OutText(text.substr(0, static_cast<std::size_t>(n)));
}

void TreeViewer::WrNameAt(int a, int x, int y, int last, Role role) {
  WrClipped(kb_.A(a).text.Name(), x, y, last, role);
}

// Coordinates are absolute, so callers hold a KeepWin. The cell is saved before it is overwritten;
// positions off the screen are skipped and leave nothing to restore.
void TreeViewer::Mark(int x, int y, std::uint8_t ch, Role role) {
  if (x < 1 || x > platform::kScreenCols || y < 1 || y > platform::kScreenRows) return;
  saved_.push_back({x, y, out_.CellAt(x, y), out_.RoleAt(x, y)});
  out_.SetCol(role);
  out_.PutChar(x, y, ch);
}

void TreeViewer::HideCursor() {
  // Cells go back in reverse order, so one marked twice ends with what it held first. The name
  // window closes last because it was opened before the marks, and some of these may lie on top of
  // it.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
    out_.PutCell(it->x, it->y, it->cell, it->role);
  saved_.clear();
  if (name_window_) {
    tui_.windows.OldWnd();
    name_window_ = false;
  }
}

// saved_ is cleared without being written back, so HideCursor must run before a cursor is shown
// again, or the old marks would stay on the tree. A hidden attribute shows no cursor.
void TreeViewer::ShowAttCursor(const TreeView& view, int a, int subtree_flag, bool subtree_mode) {
  saved_.clear();
  if (!layout_.Visible(a)) return;
  const AttRec& r = kb_.A(a);
  const int c = layout_.Centre(a), bl = layout_.BoxLeft(a), br = layout_.BoxRight(a);
  const int row = BandRow(view, r.level);
  const std::string name = r.text.Name();
  if (view.zoom == kGlobal) {
    // The whole name in a one-row window over the truncated one.
    const int w = std::max(static_cast<int>(name.size()) + 1, 2);
    // The window is centred on the attribute but pushed back onto the screen: for 8 letters w is
    // 9, and at centre 4 the start would be 0 and becomes 1.
    const int x1 = std::clamp(c - w / 2, 1, platform::kScreenCols - w + 1);
    const WinState outer = out_.GetWin();
    tui_.windows.NewWnd(x1, row, x1 + w - 1, row, Role::Highlight);
    name_window_ = true;
    out_.Out(' ');
    out_.OutText(name);
    // The caller's window stays current while the name window is open.
    out_.SetWin(outer);
  }
  KeepWin keep(out_);
  if (view.zoom != kGlobal) {
    const int x = view.zoom == kNormal ? bl + 1 : c - static_cast<int>(name.size()) / 2;
    for (int i = 0; i < static_cast<int>(name.size()) && x + i <= br - 1; ++i)
      Mark(x + i, row, static_cast<std::uint8_t>(name[i]), Role::Highlight);
  }
  if (!subtree_mode) return;
  if (view.zoom == kGlobal) {
    if (subtree_flag == 1)
      Mark(br, row, kDownTriangle, Role::Highlight);
    else
      Mark(c, row + 1, kDownArrow, Role::Highlight);
    return;
  }
  // Arrows on the top border mean the attribute with its subtree, arrows on the bottom border only
  // what lies below it. The corners stay uncovered.
  const int y = subtree_flag == 1 ? row - 1 : row + (view.zoom == kNormal ? 1 : kDetailedBottom);
  for (int x = bl + 1; x <= br - 1; ++x) Mark(x, y, kDownArrow, Role::Highlight);
}

// Gap i lies just before links[i], and gap low_count + 1 after the last one. An attribute without
// lower-level ones has no neighbours to stand between, so the mark goes to its centre column on
// the row of pos.level.
void TreeViewer::ShowGap(const TreeView& view, const TreePos& pos) {
  saved_.clear();
  KeepWin keep(out_);
  const AttRec& r = kb_.A(pos.att);
  const int row = BandRow(view, pos.level);
  if (!HasLower(r)) {
    if (layout_.Visible(pos.att)) Mark(layout_.Centre(pos.att), row, ' ', Role::Highlight);
    return;
  }
  int prev = 0, next = 0;
  // The search goes outwards to the nearest visible neighbour on each side: gap 3 tries links[2],
  // links[1] to the left and links[3], links[4] to the right. With one side found, an arrow on
  // that box's edge points to the gap; with both, the mark goes midway; with neither, nothing is
  // drawn.
  for (int i = pos.gap - 1; i >= 1 && prev == 0; --i)
    if (layout_.Visible(r.links[i])) prev = r.links[i];
  for (int i = pos.gap; i <= r.low_count && next == 0; ++i)
    if (layout_.Visible(r.links[i])) next = r.links[i];
  if (prev == 0 && next != 0)
    Mark(layout_.BoxLeft(next), row, kLeftArrow, Role::Highlight);
  else if (next == 0 && prev != 0)
    Mark(layout_.BoxRight(prev), row, kRightArrow, Role::Highlight);
  else if (prev != 0)
    Mark((layout_.BoxRight(prev) + layout_.BoxLeft(next)) / 2, row, ' ', Role::Highlight);
}

// The end gaps have one neighbour and take it. An inner gap takes the neighbour on the side the
// cursor moved towards: gap 2 gives links[1] after a move left, otherwise links[2].
int TreeViewer::Anchor(const TreePos& pos, bool went_left) const {
  if (pos.gap == 0) return pos.att;
  const AttRec& r = kb_.A(pos.att);
  if (!HasLower(r)) return pos.att;
  if (pos.gap == 1) return r.links[1];
  if (pos.gap == r.low_count + 1) return r.links[r.low_count];
  return went_left ? r.links[pos.gap - 1] : r.links[pos.gap];
}

}  // namespace kav::tui
