// Choosing a line of a list.
#include "screens/list_pick.h"

#include <algorithm>

#include "tui/field_editors.h"
#include "tui/guards.h"

namespace kav::screens {

// Turns keys and mouse clicks into a choice from a list or a tree. PickLine shows the highlight,
// waits for a command and moves the line through PickMove until Enter or Esc; its callers can
// supply PointedLine's answer for clicks. PickInTree leaves the movement to the tree viewer. Both
// keep their commands in an inner block and clear the current command after it.
int PickMove(tui::Cmd cmd, int cur, int n, int page) {
  switch (cmd) {
    case tui::CmdUp:
      return std::max(cur - 1, 1);
    case tui::CmdDown:
      return std::min(cur + 1, n);
    case tui::CmdHome:
      return 1;
    case tui::CmdEnd:
      return n;
    case tui::CmdPgUp:
      return std::max(cur - page, 1);
    case tui::CmdPgDn:
      return std::min(cur + page, n);
    default:
      return cur;
  }
}

int PointedLine(const tui::CommandQueue& cmds, int n, int first, int page,
                const tui::GridPlace& place) {
  const tui::FieldGrid grid{.entries = n, .last = n, .fields = 1, .page = page};
  const auto at =
      tui::PointInGrid(grid, place, {first, 0, first}, cmds.Mouse().x, cmds.Mouse().y);
  return at && at->line <= n ? at->line : 0;
}

std::optional<tui::FieldCursor> PointedField(tui::CommandQueue& cmds, const tui::FieldGrid& grid,
                                             const tui::GridPlace& place, tui::FieldCursor at,
                                             const std::function<bool(int field)>& editable) {
  const auto to = tui::PointInGrid(grid, place, at, cmds.Mouse().x, cmds.Mouse().y);
  // The double click is taken first, even off the lines, so its Enter does not linger; on an
  // editable field F5 replaces it.
  if (tui::TakeDoubleClickEnter(cmds) && to && (!editable || editable(to->field)))
    cmds.SimCmd(tui::CmdEdit, platform::FunctionKey(5));
  return to;
}

int PickLine(tui::CommandQueue& cmds, int cur, int n, int page,
             const std::function<void(int line)>& show, std::initializer_list<KeyText> help,
             const std::function<int()>& pointed) {
  int chosen = 0;
  {
    const tui::CmdState state(cmds);
    tui::CmdSet own{tui::CmdUp,   tui::CmdDown, tui::CmdHome,   tui::CmdEnd,
                    tui::CmdPgUp, tui::CmdPgDn, tui::CmdReturn, tui::CmdCancel};
    if (pointed) own.Add(tui::CmdPoint);
    cmds.SetCmds(tui::GlobalCmds | own);
    cmds.SetShown(tui::GlobalCmds | tui::CmdSet{tui::CmdReturn, tui::CmdCancel});
    for (const KeyText& t : help) cmds.SetHelpText(t.cmd, t.text);
    if (pointed) DescribeChoiceMouse(cmds);
    for (;;) {
      show(cur);
      cmds.WaitCmd();
      const tui::Cmd cmd = cmds.CurCmd();
      if (cmd == tui::CmdReturn) {
        chosen = cur;
        break;
      }
      if (cmd == tui::CmdCancel) break;
      if (cmd == tui::CmdPoint) {
        // A double click off the lines chooses nothing.
        const int line = pointed();
        // On a line the double click's Enter stays queued, and the next round chooses the line
        // just set.
        if (line != 0)
          cur = line;
        else
          tui::TakeDoubleClickEnter(cmds);
        continue;
      }
      cur = PickMove(cmd, cur, n, page);
    }
  }
  cmds.SetCurCmd(tui::CmdNone);
  return chosen;
}

int PickInTree(tui::CommandQueue& cmds, tui::TreeViewer& viewer, tui::TreeView& view) {
  int chosen = 0;
  {
    const tui::CmdState state(cmds);
    cmds.SetCmds(tui::GlobalCmds | tui::CmdSet{tui::CmdReturn, tui::CmdCancel});
    cmds.SetShown(tui::GlobalCmds | tui::CmdSet{tui::CmdReturn, tui::CmdCancel});
    cmds.DrawKeyBar();
    for (;;) {
      int flag = 0;
      // Other commands that end the selection start it again from where view stands.
      viewer.SelectSrc(view, flag, false);
      if (cmds.CurCmd() == tui::CmdSelect) {
        chosen = view.cursor.att;
        break;
      }
      if (cmds.CurCmd() == tui::CmdCancel) break;
    }
  }
  cmds.SetCurCmd(tui::CmdNone);
  return chosen;
}

}  // namespace kav::screens
