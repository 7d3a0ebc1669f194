// The dialogues on the tree view: the attribute cursor, the position cursor and the scrolling
// of the Detailed boxes' rows.
#include <algorithm>
#include <optional>

#include "model/att_context.h"
#include "model/attribute_tree.h"
#include "tui/field_editors.h"
#include "tui/guards.h"
#include "tui/tree_view.h"

namespace kav::tui {

namespace {

using model::AttRec;
using model::kRoot;

// The zoom and level commands that both cursors share: whether the view must be drawn again,
// or nothing when the command is none of them. Trim keeps min_shown levels and never takes
// the cursor's level away.
std::optional<bool> ViewCmd(model::KnowledgeBase& kb, Cmd cmd, TreeView& v, int min_shown,
                            int level) {
  switch (cmd) {
    case CmdZoomIn:
    case CmdZoomOut: {
      // Held as an int, so zooming out from kGlobal gives -1 and is refused instead of wrapping.
      // False still means the command was handled, whereas nullopt passes it on to the cursor's
      // own switch.
      const int mode = v.zoom + (cmd == CmdZoomIn ? 1 : -1);
      if (mode < kGlobal || mode > kDetailed) return false;
      SetZoom(kb, v, mode);
      return true;
    }
    case CmdPlus:
      if (v.levels_shown >= v.level_limit) return false;
      ++v.levels_shown;
      return true;
    case CmdMinus:
      // With top level 1 and 4 levels shown the last level is 4: a cursor there blocks the step,
      // since its row would vanish.
      if (v.levels_shown <= min_shown || level == LastLevel(v)) return false;
      --v.levels_shown;
      return true;
    default:
      return std::nullopt;
  }
}

// Every command that is not a cursor's own ends it, Enter as the choice; the working view
// goes back to the caller.
void EndDialogue(CommandQueue& cmds, TreeView& view, const TreeView& v) {
  if (cmds.CurCmd() == CmdReturn) cmds.SetCurCmd(CmdSelect);
  view = v;
}

// Positions of the position cursor.
class Positions {
 public:
  explicit Positions(model::KnowledgeBase& kb) : kb_(kb) {}
  TreePos Att(int b) const { return {static_cast<std::int16_t>(b), 0, kb_.A(b).level}; }
  // Gaps run from 1 to Count(a) + 1. The level is that of the attributes the gap separates, one
  // deeper than a.
  TreePos Gap(int a, int k) const {
    return {static_cast<std::int16_t>(a), static_cast<std::int16_t>(k),
            static_cast<std::int16_t>(kb_.A(a).level + 1)};
  }
  // For the second of three lower-level attributes, Before is gap 2 and After is gap 3; After the
  // third is gap 4, the same place as LastGap of the parent.
  TreePos Before(int b) const { return Gap(kb_.A(b).parent, model::DscX(kb_, b)); }
  TreePos After(int b) const { return Gap(kb_.A(b).parent, model::DscX(kb_, b) + 1); }
  TreePos LastGap(int a) const { return Gap(a, Count(a) + 1); }
  // Zero for an attribute without lower-level ones, so LastGap then gives gap 1, the single place
  // below it.
  int Count(int a) const { return HasLower(kb_.A(a)) ? kb_.A(a).low_count : 0; }
  // k counts from 1 to Count(a) and is not checked here.
  int Lower(int a, int k) const { return kb_.A(a).links[k]; }
  bool Basic(int b) const { return b != kRoot && kb_.A(b).kind == model::kBasic; }

 private:
  model::KnowledgeBase& kb_;
};

}  // namespace

// Runs the attribute cursor on a copy of the view until a command it doesn't handle arrives. With
// subtree_mode each attribute has two stops, told apart by flag: going up passes flag 0, then flag
// 1, then the parent with flag 0, and going down runs the other way. The caller's flag changes at
// every step, while its view changes only at the end.
void TreeViewer::SelectSrc(TreeView& view, int& flag, bool subtree_mode) {
  kb_.IntErr(HasTrees(kb_), "SelectSrc:Empty tree");
  // Has to come before anything reads a level; AncestorAt depends on current ones too.
  model::SetLevels(kb_);
  TreeView v = view;
  // A position left by the position cursor becomes the attribute it stands on.
  if (v.cursor.att == 0 || (v.cursor.att == kRoot && v.cursor.gap == 0)) {
    v.cursor = {kb_.A(kRoot).links[1], 0, 1};
    v.redraw = true;
  } else if (v.cursor.gap != 0) {
    const int a = Anchor(v.cursor, true);
    v.cursor = {static_cast<std::int16_t>(a), 0, kb_.A(a).level};
  }
  // The level held in the view is replaced by the one just computed.
  v.cursor.level = kb_.A(v.cursor.att).level;
  if (v.redraw) DrawTree(v);

  CommandQueue& cmds = tui_.cmds;
  CmdState state(cmds);
  cmds.EnableCmds(TreeCmds | CmdSet{CmdPoint});
  cmds.ShowCmds({CmdZoomIn, CmdZoomOut});
  cmds.SetWheel(platform::KeyPgUp, platform::KeyPgDn, 1);
  // Moves the cursor alone. Sideways moves and clicks set v.top themselves, as they may enter
  // another top attribute's subtree without a redraw.
  auto go = [&](int b) { v.cursor = {static_cast<std::int16_t>(b), 0, kb_.A(b).level}; };
  for (;;) {
    ShowAttCursor(v, v.cursor.att, flag, subtree_mode);
    cmds.WaitCmd();
    HideCursor();
    const int a = v.cursor.att;
    const AttRec& r = kb_.A(a);
    if (const auto again = ViewCmd(kb_, cmds.CurCmd(), v, 1, v.cursor.level)) {
      if (*again) DrawTree(v);
      continue;
    }
    bool redraw = false;
    switch (cmds.CurCmd()) {
      case CmdUp:
        if (subtree_mode && flag == 0) {
          flag = 1;
        } else if (r.level > 1) {
          // The test above keeps the cursor off the root. A redraw is needed only when the parent
          // lies above the first shown level.
          go(r.parent);
          flag = 0;
          redraw = v.cursor.level < v.top_level;
        }
        break;
      case CmdDown:
        if (!HasLower(r)) break;
        if (subtree_mode && flag == 1) {
          flag = 0;
        } else {
          // Goes to the lower-level attribute drawn nearest below. It may be hidden or deeper than
          // the last shown level, and then the tree is laid out again.
          const int c = r.links[layout_.NearChild(a)];
          go(c);
          flag = 1;
          redraw = v.cursor.level > LastLevel(v) || !layout_.Visible(c);
        }
        break;
      case CmdLeft:
      case CmdRight: {
        // These links run along the whole level, across parents, and 0 marks its end.
        const int n = cmds.CurCmd() == CmdLeft ? r.lev_prev : r.lev_next;
        if (n == 0) break;
        go(n);
        v.top = static_cast<std::int16_t>(AncestorAt(kb_, n, v.top_level));
        redraw = v.cursor.level == v.top_level || !layout_.Visible(n);
        break;
      }
      case CmdWordLeft:
      case CmdWordRight: {
        const int old_top = v.top;
        int b = a;
        // Walks along the level until the ancestor at the top shown depth changes. With a1, a2
        // under one top and b1, b2 under the next, word-left from b2 stops at a2; from a2 no other
        // top follows, so it stops at a1, the end of the level.
        for (;;) {
          const int n = cmds.CurCmd() == CmdWordLeft ? kb_.A(b).lev_prev : kb_.A(b).lev_next;
          if (n == 0) break;
          b = n;
          if (AncestorAt(kb_, b, v.top_level) != old_top) break;
        }
        if (b == a) break;
        go(b);
        v.top = static_cast<std::int16_t>(AncestorAt(kb_, b, v.top_level));
        redraw = v.top != old_top || !layout_.Visible(b);
        break;
      }
      case CmdPgUp:
        // Moving the top up also moves the last shown level up, so a cursor on that last level
        // forbids it: with levels 2 to 5 shown, a cursor at 5 would be lost.
        if (v.cursor.level < LastLevel(v) && v.top_level > 1) {
          --v.top_level;
          redraw = true;
        }
        break;
      case CmdPgDn:
        // The cursor's own level is the deepest that may become the top.
        if (v.top_level < v.cursor.level) {
          ++v.top_level;
          redraw = true;
        }
        break;
      case CmdHome:
        v.top_level = 1;
        // Goes to the top of the cursor's own tree, not to the first tree.
        go(AncestorAt(kb_, a, 1));
        redraw = true;
        break;
      case CmdPoint: {
        const int b = AttAt(v, cmds.Mouse().x, cmds.Mouse().y);
        // Off the boxes a double click selects nothing.
        if (b == 0) TakeDoubleClickEnter(cmds);
        if (b == 0 || b == a) break;
        const int old_top = v.top;
        go(b);
        v.top = static_cast<std::int16_t>(AncestorAt(kb_, b, v.top_level));
        // A box cut by an edge comes into sight.
        redraw = v.top != old_top || layout_.Centre(b) < 0;
        break;
      }
      // Enter comes here as well and leaves as CmdSelect; other commands stay current for the
      // caller to act on.
      default:
        EndDialogue(cmds, view, v);
        return;
    }
    if (redraw) DrawTree(v);
  }
}

// Runs the position cursor, whose places are the gaps and, with att_positions, also the basic
// attributes themselves. The cases below only compute a new p; follow then brings it into sight
// and stores it in the view.
void TreeViewer::SelectDst(TreeView& view, bool att_positions) {
  kb_.IntErr(HasTrees(kb_), "SelectDst:Empty tree");
  model::SetLevels(kb_);
  const Positions at(kb_);
  TreeView v = view;
  TreePos p = v.cursor;
  if (p.att == 0 || (p.att == kRoot && p.gap == 0)) p = at.Att(kb_.A(kRoot).links[1]);
  // An attribute that is no valid place here is replaced by the gap just after it.
  if (p.gap == 0 && (!att_positions || !at.Basic(p.att))) p = at.After(p.att);
  p.level = p.gap == 0 ? kb_.A(p.att).level : static_cast<std::int16_t>(kb_.A(p.att).level + 1);
  // A gap lies between two depths: both are shown.
  if (v.levels_shown < 2) {
    v.levels_shown = static_cast<std::int16_t>(std::min<int>(2, v.level_limit));
    v.redraw = true;
  }
  // The direction of the last move, handed to Anchor whenever an attribute has to stand for a gap.
  bool went_left = true;
  v.cursor = p;

  // The anchor stands in for the cursor when the view is laid out, so the horizontal origin
  // follows it; then the position is the cursor again.
  auto follow = [&](bool force) {
    v.cursor = p;
    const int anchor = Anchor(p, went_left);
    const int level = kb_.A(anchor).level;
    // An anchor above the first shown level has no ancestor at that depth; the 0 then forces a new
    // layout.
    const int top = level >= v.top_level ? AncestorAt(kb_, anchor, v.top_level) : 0;
    const bool shown = p.level >= v.top_level && p.level <= LastLevel(v) && top != 0;
    if (force || !shown || top != v.top || !layout_.Visible(anchor) || !layout_.Visible(top))
      LayOutAndDraw(v, anchor);
    v.cursor = p;
  };
  follow(v.redraw);

  CommandQueue& cmds = tui_.cmds;
  CmdState state(cmds);
  cmds.EnableCmds(TreeCmds | CmdSet{CmdPoint});
  cmds.ShowCmds({CmdZoomIn, CmdZoomOut});
  cmds.SetWheel(platform::KeyPgUp, platform::KeyPgDn, 1);
  for (;;) {
    if (p.gap == 0)
      ShowAttCursor(v, p.att, 1, false);
    else
      ShowGap(v, p);
    cmds.WaitCmd();
    HideCursor();
    const int a = p.att, k = p.gap;
    const AttRec& r = kb_.A(a);
    // At least two levels stay shown, since a gap lies between two. follow runs even when the view
    // didn't change, which then only checks that the position is in sight.
    if (const auto again = ViewCmd(kb_, cmds.CurCmd(), v, 2, p.level)) {
      follow(*again);
      continue;
    }
    bool force = false;
    switch (cmds.CurCmd()) {
      // Moves through gaps and basic attributes in turn. With att_positions and lower-level
      // attributes c1 (basic) and c2 (not basic), the steps from gap 3 are gap 2, c1, gap 1, and
      // then the last gap of the previous attribute on a's level.
      case CmdLeft:
        went_left = true;
        if (k == 0) {
          p = at.Before(a);
        } else if (k > 1) {
          const int c = at.Lower(a, k - 1);
          p = att_positions && at.Basic(c) ? at.Att(c) : at.Gap(a, k - 1);
        } else if (r.lev_prev != 0) {
          p = at.LastGap(r.lev_prev);
        }
        break;
      // The mirror of CmdLeft: past the last gap it enters gap 1 of the next attribute on the
      // level, and at the level's end it stays put.
      case CmdRight:
        went_left = false;
        if (k == 0) {
          p = at.After(a);
        } else if (k <= at.Count(a)) {
          const int c = at.Lower(a, k);
          p = att_positions && at.Basic(c) ? at.Att(c) : at.Gap(a, k + 1);
        } else if (r.lev_next != 0) {
          p = at.Gap(r.lev_next, 1);
        }
        break;
      // Jumps by whole sets of gaps, to the last gap of the previous attribute on the level, or to
      // this one's first gap when there is none. From an attribute, both word commands first step
      // to the gap after it.
      case CmdWordLeft:
        went_left = true;
        if (k == 0)
          p = at.After(a);
        else
          p = r.lev_prev != 0 ? at.LastGap(r.lev_prev) : at.Gap(a, 1);
        break;
      case CmdWordRight:
        went_left = false;
        if (k == 0)
          p = at.After(a);
        else
          p = r.lev_next != 0 ? at.Gap(r.lev_next, 1) : at.LastGap(a);
        break;
      case CmdUp:
        // Level 1 is the root's gaps and the top attributes, with no place above them.
        if (p.level <= 1) break;
        if (k == 0)
          p = at.After(r.parent);
        else if (att_positions && at.Basic(a))
          p = at.Att(a);
        else
          p = at.After(a);
        break;
      case CmdDown:
        if (k == 0) {
          p = at.Gap(a, 1);
        } else if (HasLower(r)) {
          // Descends into the attribute on the gap's left; gap 1 has none, so it takes the first.
          const int c = at.Lower(a, k == 1 ? 1 : k - 1);
          if (HasLower(kb_.A(c))) {
            // Picks the gap nearest c's centre. If c is centred at column 24 and its lower-level
            // attributes at 20 and 30, the nearest is the first; it lies left of c, so the gap
            // after it, gap 2, is chosen.
            int j = layout_.NearChild(c);
            const int cj = at.Lower(c, j);
            if (layout_.Visible(cj) && layout_.Centre(cj) < layout_.Centre(c)) ++j;
            p = at.Gap(c, j);
          } else {
            p = at.Gap(c, 1);
          }
        }
        break;
      case CmdPgUp:
        if (v.top_level > 1 && LastLevel(v) > p.level) {
          --v.top_level;
          force = true;
        }
        break;
      case CmdPgDn:
        // The level above the position must stay shown too: for a gap at level 3 the top may reach
        // 2, but not 3.
        if (v.top_level < p.level - 1) {
          ++v.top_level;
          force = true;
        }
        break;
      case CmdHome: {
        const int t = AncestorAt(kb_, Anchor(p, went_left), 1);
        v.top_level = 1;
        p = att_positions && at.Basic(t) ? at.Att(t) : at.After(t);
        force = true;
        break;
      }
      case CmdPoint: {
        const int b = AttAt(v, cmds.Mouse().x, cmds.Mouse().y);
        if (b == 0) {
          TakeDoubleClickEnter(cmds);
          break;
        }
        // A click lands on the gap after the box, or on the box itself when it is a valid place.
        went_left = false;
        p = att_positions && at.Basic(b) ? at.Att(b) : at.After(b);
        break;
      }
      default:
        EndDialogue(cmds, view, v);
        return;
    }
    follow(force);
  }
}

// Scrolls the rows of the Detailed boxes until Enter or Esc; other commands are passed over. The
// zoom is set in the caller's view before the copy is made, so the view stays Detailed even after
// Esc.
void TreeViewer::ScrollView(TreeView& view, int columns, int rows) {
  tui_.menus.CloseMenus();
  SetZoom(kb_, view, kDetailed);
  TreeView v = view;
  if (v.redraw) DrawTree(v);
  CommandQueue& cmds = tui_.cmds;
  {
    // The inner block ends this object's life before the menu bar is redrawn below.
    CmdState state(cmds);
    const bool groups = v.content == 1 && columns > 1;
    CmdSet set = GlobalCmds |
                 CmdSet{CmdReturn, CmdCancel, CmdUp, CmdDown, CmdPgUp, CmdPgDn, CmdHome, CmdEnd};
    if (groups) set = set | CmdSet{CmdLeft, CmdRight};
    cmds.SetCmds(set);
    cmds.SetShown(set);
    if (v.content == 0)
      tui_.menus.PromptLine("Use arrows to scroll groups; <Enter> when done");
    else if (!groups)
      tui_.menus.PromptLine("Use arrows to scroll options; <Enter> when done");
    else
      tui_.menus.PromptLine("Scroll: \x12 options; \x1D groups; <Enter> when done");
    const int shown = v.content == 0 ? 3 : 4;
    // The highest first row that still fills the box. With 10 rows and 3 shown it is 7, so paging
    // down from 0 gives 3, 6 and 7; with fewer rows than fit it is 0.
    const int last_first = std::max(rows - shown, 0);
    auto first = [&](int n) {
      // Clamping here lets the cases ask for rows beyond either end.
      v.first_row = static_cast<std::int16_t>(std::clamp(n, 0, last_first));
    };
    auto group = [&](int g) {
      v.group = static_cast<std::int16_t>(std::clamp(g, 0, std::max(columns - 1, 0)));
    };
    for (;;) {
      cmds.WaitCmd();
      const TreeView before = v;
      switch (cmds.CurCmd()) {
        case CmdUp:
          first(v.first_row - 1);
          break;
        case CmdDown:
          first(v.first_row + 1);
          break;
        case CmdLeft:
          group(v.group - 1);
          break;
        case CmdRight:
          group(v.group + 1);
          break;
        case CmdPgUp:
          first(v.first_row - shown);
          break;
        case CmdPgDn:
          first(v.first_row + shown);
          break;
        case CmdHome:
          first(0);
          group(0);
          break;
        case CmdEnd:
          first(last_first);
          break;
        default:
          break;
      }
      if (cmds.CurCmd() == CmdReturn) {
        view = v;
        break;
      }
      if (cmds.CurCmd() == CmdCancel) {
        // The caller's view still holds the row and group from the start, so they are taken from
        // there and drawn again before the view is handed back.
        v.first_row = view.first_row;
        v.group = view.group;
        DrawRows(v);
        view = v;
        break;
      }
      // At either end the clamped values don't change, and nothing is drawn.
      if (!(v == before)) DrawRows(v);
    }
    // Clears the Enter or Esc that ended the loop, so that the caller doesn't take it for a
    // command of its own.
    cmds.SetCurCmd(0);
  }
  tui_.menus.RedrawBar();
}

}  // namespace kav::tui
