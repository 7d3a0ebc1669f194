// The frame every screen draws on entry: the whole screen as its window, a double top line,
// the title centred on row 2 with the level text at its right end, and on row 3 the context:
// the current attribute, group or option and the knowledge base's name.
#pragma once

#include <optional>
#include <string_view>

#include "tui/guards.h"
#include "tui/tui.h"

namespace kav::tui {

// The names the context line can show.
struct FrameNames {
  std::string_view att, grp, opt, kb;
};

// Opens the screen's window into window (closed when the screen drops it) and draws the
// frame. title and level are 20-character fields; context is three letters: each of the first
// two 'A' (attribute), 'G' (group), 'O' (option) or blank, the third non-blank to show the
// knowledge base's name at the right of row 3; the context starts at column + 3.
void ScreenFrame(Tui& ui, std::optional<OpenWindow>& window, std::string_view title,
                 std::string_view context, int column, std::string_view level,
                 const FrameNames& names);

}  // namespace kav::tui
