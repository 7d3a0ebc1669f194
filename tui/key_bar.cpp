// Drawing the function-key bar.
#include "tui/key_bar.h"

#include "tui/text_out.h"

namespace kav::tui {

// Writes the labels of shown commands 3 to 37 on the bottom row, then the glyphs for the arrow
// commands, and puts the caller's window back. The returned columns are screen columns, because
// the bar's window starts at column 1.
std::vector<KeyLabel> DrawKeyBar(ScreenOutput& out, CmdSet shown,
                                 const std::function<std::string_view(Cmd)>& label) {
  std::vector<KeyLabel> drawn;
  const WinState saved = out.GetWin();
  out.Window(1, platform::kScreenRows, platform::kScreenCols, platform::kScreenRows);
  out.SetCol(Role::KeyBarText);
  out.Out(' ');
  int column = 2;
  const CmdSet arrows{CmdUp, CmdLeft, CmdDown, CmdRight};
  for (int c = 3; c <= 37 && column < 80; ++c) {
    const Cmd cmd = static_cast<Cmd>(c);
    if (!shown.Has(cmd) || arrows.Has(cmd)) continue;
    const int start = column;
    column += VisibleLen(label(cmd), 15);
    // A label that would reach column 80 ends the bar, arrows included: from column 70, nine
    // characters give 79 and fit, ten give 80 and stop.
    if (column >= 80) break;
    // An empty label gets no zone.
    if (column > start) drawn.push_back({cmd, start, column - 1});
    // Key names are in the key role, the rest in the text role.
    WrToggled(out, label(cmd), 15, Role::KeyBarKey, Role::KeyBarText);
    out.SetCol(Role::KeyBarText);
    column += 2;
    if (column < 80) out.OutSpaces(2);
  }
  if (column < 79 && !(shown & arrows).Empty()) {
    out.SetCol(Role::KeyBarKey);
    const bool up = shown.Has(CmdUp), down = shown.Has(CmdDown);
    const bool left = shown.Has(CmdLeft), right = shown.Has(CmdRight);
    if (up && down)
      out.Out(18);
    else if (up)
      out.Out(24);
    else if (down)
      out.Out(25);
    if (left && right)
      out.Out(29);
    else if (left)
      out.Out(27);
    else if (right)
      out.Out(26);
  }
  out.SetCol(Role::KeyBarText);
  out.ClrEol();
  out.SetWin(saved);
  return drawn;
}

}  // namespace kav::tui
