// Laying out the shown depths of the trees as an organisation chart.
#include "tui/tree_layout.h"

#include <algorithm>

#include "model/att_context.h"
#include "model/attribute_tree.h"

namespace kav::tui {

namespace {

using model::AttRec;
using model::KnowledgeBase;
using model::kRoot;

// Columns of the tree area before the shift to screen column 2.
constexpr int kAreaWidth = 78;
// Lower levels have a single column between neighbours, which SubtreeWidth and Place count on
// their own.
constexpr int kTopGap = 3;  // columns between neighbouring top-level subtrees

}  // namespace

bool HasTrees(const KnowledgeBase& kb) {
  return HasLower(kb.A(kRoot));
}

bool HasLower(const AttRec& r) {
  return r.kind == model::kAggregate && r.low_count > 0;
}

int LevelLimit(int zoom) {
  return zoom == kGlobal ? 9 : zoom == kNormal ? 4 : 2;
}

// The band height comes from level_limit and not from levels_shown, so trimming levels does not
// move the rows. In Normal mode a band is 21 / 4 = 5 rows, which puts the second shown depth on
// row 3 + 5 + 2 = 10.
int BandRow(const TreeView& view, int depth) {
  const int band = 21 / view.level_limit;
  return 3 + (depth - view.top_level) * band + (view.zoom == kGlobal ? 1 : 2);
}

// An attribute already at or above the depth is returned unchanged; 0 comes back when the parents
// run out.
int AncestorAt(const KnowledgeBase& kb, int a, int depth) {
  while (a != 0 && kb.A(a).level > depth) a = kb.A(a).parent;
  return a;
}

// The zoom mode is read from the view, so it must be set before this call. Levels are refreshed
// first, and links count from 1.
void InitView(KnowledgeBase& kb, TreeView& view, int content) {
  model::SetLevels(kb);
  if (HasTrees(kb))
    view.cursor = {kb.A(kRoot).links[1], 0, 1};
  else
    view.cursor = {kRoot, 0, 0};
  view.top = view.cursor.att;
  view.top_gap = 0;
  view.top_level = view.cursor.level;
  view.level_limit = static_cast<std::int16_t>(LevelLimit(view.zoom));
  view.levels_shown = view.level_limit;
  view.redraw = true;
  view.content = static_cast<std::uint8_t>(content);
  view.group = 0;
  view.first_row = 0;
}

void SetZoom(KnowledgeBase& kb, TreeView& view, int mode) {
  // An invalid or unchanged mode leaves the view as it is, with no redraw and with its trimmed
  // levels kept.
  if (mode < kGlobal || mode > kDetailed || mode == view.zoom) return;
  view.zoom = static_cast<std::uint8_t>(mode);
  view.level_limit = static_cast<std::int16_t>(LevelLimit(mode));
  view.levels_shown = view.level_limit;
  view.redraw = true;
  // Once the top level goes back to 1 the old top is too deep, so it is replaced by the cursor's
  // ancestor at depth 1.
  if (view.top_level > 1) {
    model::SetLevels(kb);
    view.top_level = 1;
    view.top = static_cast<std::int16_t>(AncestorAt(kb, view.cursor.att, 1));
  }
}

TreePos GapAt(KnowledgeBase& kb, const TreeView& view, int side) {
  const int a = view.cursor.att;
  kb.IntErr(a != kRoot && a != 0, "GapAt: Invalid att");
  const int k = model::DscX(kb, a);
  // DscX gives the place k of the attribute under its parent, counted from 1. For the second of
  // three, side 1 gives gap 2 and side 3 gives gap 3. The root has no parent and is refused above.
  return {kb.A(a).parent, static_cast<std::int16_t>(side == 1 ? k : k + 1), kb.A(a).level};
}

// In Global mode the result depends on unit_, which LayOut sets, so widths measured before a
// change of unit must be measured again.
int TreeLayout::BoxWidth(const TreeView& view, int a) const {
  const int len = kb_.A(a).text.name_len;
  switch (view.zoom) {
    case kGlobal:
      // A box is never narrower than one column, even for an unnamed attribute.
      return std::max(1, std::min(len, unit_));
    case kNormal:
      return len + 2;
    default:
      return a == top_ ? 45 : 23;
  }
}

// Ends the recursion at the last shown depth. SubtreeWidth, Place, Clip and Shift share this test
// and so visit the same attributes.
bool TreeLayout::ShowsLower(int a, int last) const {
  return HasLower(kb_.A(a)) && kb_.A(a).level < last;
}

std::vector<int> TreeLayout::LevelList(int depth) const {
  std::vector<int> list;
  int first = 0;
  // The leftmost attribute of a depth is the one in use with no neighbour before it; the lev_next
  // links then give the order. A depth without attributes gives an empty list.
  for (int a = kRoot + 1; a <= kb_.max_att && first == 0; ++a) {
    const AttRec& r = kb_.A(a);
    if (!r.free && r.level == depth && r.lev_prev == 0) first = a;
  }
  for (int a = first; a != 0; a = kb_.A(a).lev_next) list.push_back(a);
  return list;
}

int TreeLayout::SubtreeWidth(const TreeView& view, int a, int last) {
  const int own = BoxWidth(view, a);
  int w = own;
  if (ShowsLower(a, last)) {
    const AttRec& r = kb_.A(a);
    // Starts with the single columns between the lower levels: widths 5, 4 and 6 need 2 + 15 = 17
    // columns. A wider box of the attribute itself wins.
    int sum = r.low_count - 1;
    for (int i = 1; i <= r.low_count; ++i) sum += SubtreeWidth(view, r.links[i], last);
    w = std::max(sum, own);
  }
  // Place reads this value for each attribute it visits, so the widths must be measured before
  // anything is placed.
  width_[a] = w;
  return w;
}

void TreeLayout::SetBox(const TreeView& view, int a, int centre, int left, int right) {
  AttRec& r = kb_.A(a);
  const int len = r.text.name_len;
  int bw = BoxWidth(view, a);
  // An even width has its extra column on the right: width 4 around centre 10 covers 9 to 12.
  int bl = centre - (bw - 1) / 2;
  if (view.zoom == kGlobal && bw < len) {
    // A truncated name takes what room its span gives.
    if (len >= right - left + 1) {
      bl = left;
      bw = right - left + 1;
    } else {
      bl = centre - (len - 1) / 2;
      bw = len;
    }
  }
  r.layout = {static_cast<std::int16_t>(bl), static_cast<std::int16_t>(bl + bw - 1),
              static_cast<std::int16_t>(centre)};
}

void TreeLayout::Place(const TreeView& view, int a, int left, int right, int last) {
  span_l_[a] = left;
  span_r_[a] = right;
  SetBox(view, a, (left + right) / 2, left, right);
  if (!ShowsLower(a, last)) return;
  const AttRec& r = kb_.A(a);
  int lower = r.low_count - 1;
  for (int i = 1; i <= r.low_count; ++i) lower += width_[r.links[i]];
  const int last_right = left + lower - 1;
  int shift = 0;
  // leftover is one less than the spare columns. A box of 10 over lower levels of 4 has leftover 5
  // and shift 3, so three columns stay free on either side.
  if (last_right < right) {
    // A parent wider than its lower levels has them centred under it.
    const int leftover = right - last_right - 1;
    shift = (leftover + 1) / 2;
    // Corrects the rounding for odd boxes: width 9 over 4 has leftover 4 and shift 2, raised to 3,
    // so a lone lower box gets the same centre as its parent.
    if (BoxWidth(view, a) % 2 == 1 && leftover % 2 == 0) ++shift;
  }
  int x = left + shift;
  for (int i = 1; i <= r.low_count; ++i) {
    const int c = r.links[i];
    Place(view, c, x, x + width_[c] - 1, last);
    x += width_[c] + 1;
  }
}

// Goes down the whole subtree, past the last shown depth too, so that no lower box stays visible
// under a hidden one.
void TreeLayout::Hide(int a) {
  AttRec& r = kb_.A(a);
  r.layout = {0, 0, 0};
  if (r.kind != model::kAggregate) return;
  for (int i = 1; i <= r.low_count; ++i) Hide(r.links[i]);
}

// Lower levels are clipped first, because the parent is then centred over those that remain.
// Columns are still those of Place, before the shift to the screen.
void TreeLayout::Clip(const TreeView& view, int a, int last, int origin) {
  AttRec& r = kb_.A(a);
  if (ShowsLower(a, last)) {
    int first_left = 0, max_right = 0;
    bool any = false;
    for (int i = 1; i <= r.low_count; ++i) {
      const int c = r.links[i];
      Clip(view, c, last, origin);
      if (!Visible(c)) continue;
      if (!any) first_left = BoxLeft(c);
      max_right = std::max(max_right, BoxRight(c));
      any = true;
    }
    // With no visible lower level there is nothing to centre over, so the parent goes too.
    if (!any) {
      Hide(a);
      return;
    }
    // Centred over what is visible of its lower levels, but kept inside its own span.
    const int centre = (first_left + max_right) / 2;
    const int bw = BoxRight(a) - BoxLeft(a) + 1;
    int bl = centre - (bw - 1) / 2;
    int move = 0;
    // Visible lower boxes over 10 to 20 give centre 15, and a box of 7 would start at 12. If the
    // span starts at 14, box and centre move right by 2.
    if (bl < span_l_[a]) move = span_l_[a] - bl;
    if (bl + bw - 1 + move > span_r_[a]) move = span_r_[a] - (bl + bw - 1);
    bl += move;
    r.layout = {static_cast<std::int16_t>(bl), static_cast<std::int16_t>(bl + bw - 1),
                static_cast<std::int16_t>(centre + move)};
  }
  // A box must lie wholly within the 78 columns. One that sticks out is hidden along with its
  // lower levels, even those that fitted.
  if (BoxLeft(a) < origin || BoxRight(a) > origin + kAreaWidth - 1) Hide(a);
}

void TreeLayout::Shift(int a, int last, int by) {
  AttRec& r = kb_.A(a);
  // A hidden box must keep its centre of 0, or the shift would make it count as visible.
  if (r.layout[2] != 0) {
    r.layout[0] = static_cast<std::int16_t>(r.layout[0] + by);
    r.layout[1] = static_cast<std::int16_t>(r.layout[1] + by);
    r.layout[2] = static_cast<std::int16_t>(r.layout[2] + by);
  }
  if (!ShowsLower(a, last)) return;
  for (int i = 1; i <= r.low_count; ++i) Shift(r.links[i], last, by);
}

// Works in screen columns, so it must come after Shift. The negative centre keeps Visible false
// while the box still has its columns.
void TreeLayout::EdgeBoxes(const TreeView& view) {
  const AttRec& t = kb_.A(top_);
  // A hidden neighbour of the top shows at the area's edge when there is room beside it.
  if (const int l = t.lev_prev; l != 0 && !Visible(l)) {
    const int bw = BoxWidth(view, l);
    // A box of 6 would cover columns 2 to 7, so the top must start at column 10 or later, leaving
    // at least two columns free.
    if (bw + 3 < BoxLeft(top_)) {
      kb_.A(l).layout = {2, static_cast<std::int16_t>(bw + 1),
                         static_cast<std::int16_t>(-((2 + bw + 1) / 2))};
    }
  }
  if (const int n = t.lev_next; n != 0 && !Visible(n)) {
    const int bw = BoxWidth(view, n);
    if (bw + 3 < 79 - BoxRight(top_)) {
      const int bl = 80 - bw;
      kb_.A(n).layout = {static_cast<std::int16_t>(bl), 79,
                         static_cast<std::int16_t>(-((bl + 79) / 2))};
    }
  }
}

void TreeLayout::LayOut(TreeView& view, int anchor, int keep_level) {
  model::SetLevels(kb_);
  const std::size_t n = static_cast<std::size_t>(kb_.max_att) + 1;
  width_.assign(n, 0);
  span_l_.assign(n, 0);
  span_r_.assign(n, 0);
  // Clears the previous layout, so attributes outside the depths shown now count as hidden.
  for (int a = 1; a <= kb_.max_att; ++a) kb_.A(a).layout = {0, 0, 0};
  if (!HasTrees(kb_) || anchor == kRoot || anchor == 0) {
    view.top_level = 0;
    view.top = kRoot;
    top_ = 0;
    return;
  }

  // 1. The depths shown follow the cursor.
  const int anchor_level = kb_.A(anchor).level;
  // An earlier layout without trees leaves the top level at 0.
  if (view.top_level < 1) view.top_level = 1;
  if (anchor_level < view.top_level) view.top_level = static_cast<std::int16_t>(anchor_level);
  while (view.top_level + view.levels_shown - 1 < keep_level) ++view.top_level;
  // The anchor wins over keep_level. With four levels shown and keep_level 6 the top level rises
  // to 3, but an anchor at level 2 brings it back to 2.
  if (view.top_level > anchor_level) view.top_level = static_cast<std::int16_t>(anchor_level);
  top_ = AncestorAt(kb_, anchor, view.top_level);
  view.top = static_cast<std::int16_t>(top_);
  const int last = view.top_level + view.levels_shown - 1;
  const std::vector<int> tops = LevelList(view.top_level);

  // 4. Subtree widths; in Global mode a narrow forest gets wider units.
  unit_ = 1;
  auto total_width = [&] {
    int total = kTopGap * (static_cast<int>(tops.size()) - 1);
    for (int t : tops) total += SubtreeWidth(view, t, last);
    return total;
  };
  int total = total_width();
  if (view.zoom == kGlobal && total < 40) {
    // A forest of 20 columns gets units of 78 / 20 = 3, so each name may take up to three columns.
    // The second measuring is needed for the widths it stores; its total is not used.
    unit_ = kAreaWidth / std::max(total, 1);
    total_width();
  }

  // 5. Positions from column 1.
  int x = 1;
  for (int t : tops) {
    Place(view, t, x, x + width_[t] - 1, last);
    x += width_[t] + kTopGap;
  }

  // 6. The horizontal origin: the cursor's box and the widest box above it in sight, the top
  // centred when that allows.
  int widest = 0;
  for (int a = anchor; a != top_ && a != 0; a = kb_.A(a).parent)
    widest = std::max(widest, BoxRight(a) - BoxLeft(a) + 1);
  const int tc = Centre(top_);
  // Puts the top's centre 38 columns from the left edge. If the anchor is too far away, the origin
  // moves just enough: with the top's centre at 100, an anchor ending at 60 and a widest box of
  // 10, it becomes 50.
  int origin = tc - 38;
  if (tc - (BoxRight(anchor) - widest) > 38)
    origin = BoxRight(anchor) - widest;
  else if (BoxLeft(anchor) + widest - tc > 38)
    origin = BoxLeft(anchor) + widest - 77;

  // 7. Clipping; 8. the origin to screen column 2.
  for (int t : tops) Clip(view, t, last, origin);
  // The origin lands on column 2 and the last column of the area on 79.
  for (int t : tops) Shift(t, last, 2 - origin);

  // 9. Edge boxes.
  if (view.zoom != kDetailed) EdgeBoxes(view);
}

int TreeLayout::NearChild(int a) const {
  const AttRec& r = kb_.A(a);
  const int c = Centre(a);
  int best = 0, dist = 0;
  for (int i = 1; i <= r.low_count; ++i) {
    const int x = r.links[i];
    if (!Visible(x)) continue;
    const int d = std::abs(Centre(x) - c);
    // The strict comparison gives a tie to the box further left.
    if (best == 0 || d < dist) {
      best = i;
      dist = d;
    }
  }
  // For four lower levels the middle one is the second. Without lower levels the result is 0,
  // which is no valid position, so callers check HasLower first.
  return best != 0 ? best : (r.low_count + 1) / 2;
}

}  // namespace kav::tui
