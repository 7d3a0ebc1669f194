// The function-key bar on row 25: the labels of the shown commands in ascending order, as
// many as fit in 79 columns, then the arrow glyphs of the shown cursor commands.
#pragma once

#include <functional>
#include <string_view>

#include "tui/commands.h"
#include "tui/screen_output.h"

namespace kav::tui {

void DrawKeyBar(ScreenOutput& out, CmdSet shown, const std::function<std::string_view(Cmd)>& label);

}  // namespace kav::tui
