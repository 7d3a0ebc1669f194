// A cursor over a list whose lines each hold a row of input fields (a name and a description,
// say): lines 1..last, of which the first `entries` hold an entry and a last one beyond them
// may be the NEW line. A move computes its target, clamps it once to the list and then
// scrolls just as far as keeps the line in sight; the caller redraws when the first line
// shown changed.
#pragma once

#include <array>
#include <optional>

#include "tui/commands.h"

namespace kav::tui {

struct FieldGrid {
  int entries = 0;  // End goes to the last of them (to line 1 while there is none)
  int last = 1;     // the last line, the NEW line included
  int fields = 2;   // fields a line, 0-based from the left
  int page = 1;     // lines in sight
  // At the two ends of the list, Left on the first field and Right on the last one keep the
  // line and only change the field; otherwise the cursor stays.
  bool wraps_at_ends = false;
  // PgDn may reach the NEW line; otherwise it goes at most to the last entry and from the
  // NEW line not at all.
  bool pages_to_new = false;
};

struct FieldCursor {
  int line = 1;
  int field = 0;
  int first = 1;  // the first line in sight
  bool operator==(const FieldCursor&) const = default;
};

// The first line in sight after the fewest lines of scrolling that bring line into a view of
// page lines.
int KeepInSight(int first, int line, int page);

// Whether cmd moves the cursor: Enter, Tab and the eight cursor commands.
bool MovesInGrid(Cmd cmd);

// The cursor after cmd. Enter goes to the next line's first field; Up, Down, PgUp and PgDn
// keep the field; Home and End go to the first field of line 1 and of the last entry; Left and
// Right step through the fields into the previous and next line; Tab is Right, or Left when
// backwards (Shift-Tab). Any other command leaves the cursor as it is.
FieldCursor MoveInGrid(const FieldGrid& grid, FieldCursor at, Cmd cmd, bool backwards = false);

// Where the lines stand on the screen: the row of the first line in sight, the columns a line
// spans and the column each field starts at (a field reaches to the next one's start; the
// first also takes the columns left of it, the line's number).
struct GridPlace {
  int top = 1;
  int left = 1, right = 80;
  std::array<int, 3> field_x{};
};

// The cursor a click at the screen cell (x, y) gives: the line shown there and the field under
// x, the view as it is. None beside or off the lines in sight, and below the last line.
std::optional<FieldCursor> PointInGrid(const FieldGrid& grid, const GridPlace& place,
                                       FieldCursor at, int x, int y);

}  // namespace kav::tui
