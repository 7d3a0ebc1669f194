// Choosing a line of a list: a highlight moved over lines 1..n by Up, Down, Home, End, PgUp
// and PgDn, Enter choosing and Esc cancelling. The caller draws the list as the highlight
// moves; the groups of the attribute editor and the values of the domain editor are chosen so.
#pragma once

#include <functional>
#include <initializer_list>

#include "screens/screen_help.h"
#include "tui/commands.h"

namespace kav::screens {

// The position after a moving command (a page is `page` lines); cur for any other command.
int PickMove(tui::Cmd cmd, int cur, int n, int page);

// Runs the choice from line cur (1..n) under its own command state; show(line) is called
// with the highlighted line before each command is awaited. The chosen line, or 0 after Esc.
// CurCmd is left 0. help: what its keys do there, for the help F1 shows.
int PickLine(tui::CommandQueue& cmds, int cur, int n, int page,
             const std::function<void(int line)>& show,
             std::initializer_list<KeyText> help = {});

}  // namespace kav::screens
