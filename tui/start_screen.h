// The main screen's frame with its menu bar and function-key bar, run until the user chooses
// eXit. It stands in for the main screen until the screens take over: its menus run, but
// their choices other than eXit do nothing yet.
#pragma once

#include "tui/tui.h"

namespace kav::tui {

// Opens the main screen's window (closed with OldWnd) and draws its frame, title and the
// three empty panels, the knowledge base panel selected.
void DrawMainScreenFrame(Tui& tui);

// Draws the frame and the three panels, opens the menu bar at once with the banner on
// row 25, and runs the menus on F10, "/" and the Alt letters; returns after eXit with every
// window it opened closed.
void RunMainMenuPlaceholder(Tui& tui);

}  // namespace kav::tui
