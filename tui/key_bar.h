// The function-key bar on row 25: the labels of the shown commands in ascending order, as
// many as fit in 79 columns, then the arrow glyphs of the shown cursor commands.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "tui/commands.h"
#include "tui/screen_output.h"

namespace kav::tui {

// Where a label was drawn: screen columns x1..x2 of row 25.
struct KeyLabel {
  Cmd cmd;
  int x1, x2;
};
std::vector<KeyLabel> DrawKeyBar(ScreenOutput& out, CmdSet shown,
                                 const std::function<std::string_view(Cmd)>& label);

}  // namespace kav::tui
