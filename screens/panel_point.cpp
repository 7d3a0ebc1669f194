// Clicks on the panels.
#include "screens/panel_point.h"

#include "tui/field_editors.h"

namespace kav::screens {

bool Under(const platform::MouseEvent& m, int x1, int y1, int x2, int y2) {
  return m.x >= x1 && m.x <= x2 && m.y >= y1 && m.y <= y2;
}

bool PointNameDescr(tui::CommandQueue& cmds, int x, int y) {
  const int row = cmds.Mouse().y - y;
  if (row < 0 || row > 1 || cmds.Mouse().x < x) return false;
  tui::TakeDoubleClickEnter(cmds);
  // Taken last in, first out: Enter opens the editor, Down then goes to the description.
  if (row == 1) cmds.SimCmd(tui::CmdDown, platform::KeyDown);
  cmds.SimCmd(tui::CmdReturn, platform::KeyEnter);
  return true;
}

}  // namespace kav::screens
