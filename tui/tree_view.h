// The tree view on screen: the trees drawn as an organisation chart in three zoom modes
// (Global: names only; Normal: framed names; Detailed: large boxes with the domain and the
// state of the functions by group, or the options' values), the cursors over attributes and
// over insertion gaps, and the dialogues that move them. Moving a cursor within what is shown
// rewrites only the old and the new cursor; the tree is laid out and drawn again only when
// the top, the top level, the zoom or the levels shown change, or the cursor would be hidden.
#pragma once

#include <vector>

#include "model/knowledge_base.h"
#include "platform/screen.h"
#include "tui/tree_layout.h"
#include "tui/tui.h"

namespace kav::tui {

class TreeViewer {
 public:
  TreeViewer(Tui& tui, model::KnowledgeBase& kb);

  // Lays out and draws the whole view and clears its redraw flag.
  void DrawTree(TreeView& view);
  // The contents and names of the Detailed boxes again, after the first row or the group
  // changed; frames stay.
  void DrawRows(TreeView& view);

  // The attribute cursor: returns with CurCmd CmdSelect (Enter) or any other command that is
  // not its own, the cursor in the view. In subtree mode the user also chooses between the
  // attribute with its subtree (flag 1) and only its lower-level attributes (flag 0). A press
  // on an attribute's box moves the cursor there, so a double click selects it; off the boxes
  // a double click selects nothing. The wheel pages the levels as PgUp and PgDn do, a notch
  // a level.
  void SelectSrc(TreeView& view, int& subtree_flag, bool subtree_mode);
  // The position cursor: a gap between lower-level attributes or, when allowed, a basic
  // attribute; returns like SelectSrc. A press on a box moves it to that attribute where it
  // may stand there, else to the gap after it.
  void SelectDst(TreeView& view, bool att_positions);
  // The attribute whose box (or, zoomed out to names, whose name) covers screen cell (x, y)
  // in the view as last drawn; 0 when none does. Boxes cut by the edges count.
  int AttAt(const TreeView& view, int x, int y) const;
  // Scrolls the group (content 0) or option (content 1) rows of the Detailed boxes, and with
  // several groups the group whose option values are shown.
  void ScrollView(TreeView& view, int columns, int rows);

  // Of the cursor attribute's lower-level attributes, the position of the visible one whose
  // centre is nearest its own; the middle one when none is visible.
  int NearChild(const TreeView& view) const { return layout_.NearChild(view.cursor.att); }
  const TreeLayout& Layout() const { return layout_; }

 private:
  struct SavedCell {
    int x, y;
    platform::Cell cell;
    Role role;
  };

  void LayOutAndDraw(TreeView& view, int anchor);
  void DrawAtt(const TreeView& view, int a, int centre, bool connectors);
  void DrawBox(const TreeView& view, int a, int centre, int row);
  void DrawContents(const TreeView& view, int a, int centre, int row);
  void DrawFunctions(const TreeView& view, int a, int row, int left, int right, int c, bool top);
  void DrawOptionValues(const TreeView& view, int a, int row, int left, int right, int c, bool top);
  void DrawChain(int a, int centre, int row, int left, int right);
  void DrawConnectors(const TreeView& view, int a);
  void WrNameAt(int a, int x, int y, int last, Role role);
  void WrClipped(std::string_view text, int x, int y, int last, Role role);

  // The cursor displays: each remembers the cells it covers and puts them back when hidden.
  void ShowAttCursor(const TreeView& view, int a, int subtree_flag, bool subtree_mode);
  void ShowGap(const TreeView& view, const TreePos& pos);
  void Mark(int x, int y, std::uint8_t ch, Role role);
  void HideCursor();

  // The attribute a position of SelectDst stands on for the layout.
  int Anchor(const TreePos& pos, bool went_left) const;

  Tui& tui_;
  ScreenOutput& out_;
  model::KnowledgeBase& kb_;
  TreeLayout layout_;
  std::vector<SavedCell> saved_;
  bool name_window_ = false;  // the Global cursor's name window is open
};

}  // namespace kav::tui
