// The tree view's state and its layout: which depths are shown, where each attribute's box
// lies across the 78 columns of the tree area, which boxes are hidden, and the horizontal
// origin that keeps the cursor in sight. Layout values live in the attribute records
// (box left, box right, centre); a centre of 0 means hidden, a negative one an edge box.
#pragma once

#include <cstdint>
#include <vector>

#include "model/knowledge_base.h"

namespace kav::tui {

enum ZoomMode : std::uint8_t { kGlobal = 0, kNormal = 1, kDetailed = 2 };

// A place in the trees: an attribute (gap 0), or the gap before its gap-th lower-level
// attribute (count + 1: after the last). The level is the attribute's depth, or for a gap the
// depth of the lower-level attributes.
struct TreePos {
  std::int16_t att = 0;
  std::int16_t gap = 0;
  std::int16_t level = 0;
  bool operator==(const TreePos&) const = default;
};

// One view, kept by its screen; the dialogues work on a copy and hand it back.
struct TreeView {
  std::int16_t top = 0;  // the cursor's ancestor at the top shown depth
  std::int16_t top_gap = 0;
  std::int16_t top_level = 1;
  TreePos cursor;
  std::uint8_t zoom = kNormal;
  std::int16_t level_limit = 4;
  std::int16_t levels_shown = 4;
  bool redraw = true;
  std::uint8_t content = 0;    // 0 domain and functions, 1 option values
  std::int16_t group = 0;      // 0-based, the group whose option values are shown
  std::int16_t first_row = 0;  // 0-based, the first group or option in Detailed boxes
  bool operator==(const TreeView&) const = default;
};

// The depths a zoom mode shows at most: 9, 4 or 2.
int LevelLimit(int zoom);
// Tree area rows: the band row (screen row) of a shown depth.
int BandRow(const TreeView& view, int depth);

// Cursor on the first tree's top attribute (the root at level 0 when there is none), all
// levels of the zoom mode shown, redraw set, group and first row 0.
void InitView(model::KnowledgeBase& kb, TreeView& view, int content);
// Changes the zoom mode (0..2); a deeper top level goes back to 1.
void SetZoom(model::KnowledgeBase& kb, TreeView& view, int mode);
// The gap before (side 1) or after (side 3) the cursor attribute among its parent's
// lower-level attributes.
TreePos GapAt(model::KnowledgeBase& kb, const TreeView& view, int side);

// Whether the root has trees; whether an attribute has lower-level attributes; the last
// depth a view shows.
bool HasTrees(const model::KnowledgeBase& kb);
bool HasLower(const model::AttRec& r);
inline int LastLevel(const TreeView& view) {
  return view.top_level + view.levels_shown - 1;
}

// a's ancestor (or a itself) at the depth; levels must be current.
int AncestorAt(const model::KnowledgeBase& kb, int a, int depth);

class TreeLayout {
 public:
  explicit TreeLayout(model::KnowledgeBase& kb) : kb_(kb) {}

  // Steps the top level so that keep_level is shown and the anchor is not above it, takes
  // the top from the anchor, and lays out every shown depth with the horizontal origin set by
  // the anchor; the view's top and top level are updated.
  void LayOut(TreeView& view, int anchor, int keep_level);

  // The layout's values; valid until the next LayOut.
  int Top() const { return top_; }
  int Unit() const { return unit_; }
  int BoxLeft(int a) const { return kb_.A(a).layout[0]; }
  int BoxRight(int a) const { return kb_.A(a).layout[1]; }
  int Centre(int a) const { return kb_.A(a).layout[2]; }
  bool Visible(int a) const { return Centre(a) > 0; }
  // The width a box gets by the zoom mode (in Global mode before it takes a span).
  int BoxWidth(const TreeView& view, int a) const;
  // The position of a's lower-level attribute whose centre is nearest a's, among the
  // visible ones; the middle one when none is visible.
  int NearChild(int a) const;
  // The shown attributes of a depth, left to right.
  std::vector<int> LevelList(int depth) const;

 private:
  int SubtreeWidth(const TreeView& view, int a, int last);
  void Place(const TreeView& view, int a, int left, int right, int last);
  void SetBox(const TreeView& view, int a, int centre, int left, int right);
  void Clip(const TreeView& view, int a, int last, int origin);
  void Hide(int a);
  void Shift(int a, int last, int by);
  void EdgeBoxes(const TreeView& view);
  bool ShowsLower(int a, int last) const;

  model::KnowledgeBase& kb_;
  int top_ = 0;
  int unit_ = 1;
  std::vector<int> width_, span_l_, span_r_;  // by attribute, for the current layout
};

}  // namespace kav::tui
