// A cursor over a list whose lines each hold a row of input fields (a name and a description,
// say): lines 1..last, of which the first `entries` hold an entry and a last one beyond them
// may be the NEW line. A move computes its target, clamps it once to the list and then
// scrolls just as far as keeps the line in sight; the caller redraws when the first line
// shown changed.
#pragma once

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

}  // namespace kav::tui
