// Clicks on the panels of a screen (the main screen's, the attribute editor's): which panel
// is under the mouse, and a click on the name and description a panel shows, which puts that
// field into edit as the keys would.
#pragma once

#include "platform/console.h"
#include "tui/commands.h"

namespace kav::screens {

// Whether the mouse is within the box x1..x2, y1..y2.
bool Under(const platform::MouseEvent& m, int x1, int y1, int x2, int y2);

// With the name at (x, y) and the description below it, both from column x: a click on
// either row queues Enter, and Down before it for the description, so that the panel's
// editor opens on that field; the Enter of a double click is taken. False off those rows.
bool PointNameDescr(tui::CommandQueue& cmds, int x, int y);

}  // namespace kav::screens
