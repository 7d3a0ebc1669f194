// The cursor over a list of lines of fields.
#include "tui/field_grid.h"

#include <algorithm>

namespace kav::tui {

int KeepInSight(int first, int line, int page) {
  return std::clamp(first, std::max(1, line - page + 1), line);
}

bool MovesInGrid(Cmd cmd) {
  // The range test relies on the cursor commands being numbered in one run from CmdUp to CmdPgDn.
  return cmd == CmdReturn || cmd == CmdTab || (cmd >= CmdUp && cmd <= CmdPgDn);
}

FieldCursor MoveInGrid(const FieldGrid& grid, FieldCursor at, Cmd cmd, bool backwards) {
  if (cmd == CmdTab) cmd = backwards ? CmdLeft : CmdRight;
  const int last_field = grid.fields - 1;
  int line = at.line;
  int field = at.field;
  switch (cmd) {
    case CmdReturn:
      ++line;
      field = 0;
      break;
    case CmdUp:
      --line;
      break;
    case CmdDown:
      ++line;
      break;
    case CmdLeft:
      if (field > 0) {
        --field;
      } else if (line > 1 || grid.wraps_at_ends) {
        --line;
        field = last_field;
      }
      break;
    case CmdRight:
      if (field < last_field) {
        ++field;
      } else if (line < grid.last || grid.wraps_at_ends) {
        ++line;
        field = 0;
      }
      break;
    case CmdHome:
      line = 1;
      field = 0;
      break;
    case CmdEnd:
      line = grid.entries;
      field = 0;
      break;
    case CmdPgUp:
      line -= grid.page;
      break;
    case CmdPgDn:
      line = grid.pages_to_new ? line + grid.page
                               : std::max(line, std::min(line + grid.page, grid.entries));
      break;
    default:
      return at;
  }
  line = std::clamp(line, 1, std::max(grid.last, 1));
  return {line, field, KeepInSight(at.first, line, grid.page)};
}

std::optional<FieldCursor> PointInGrid(const FieldGrid& grid, const GridPlace& place,
                                       FieldCursor at, int x, int y) {
  const int row = y - place.top;
  const int line = at.first + row;
  if (row < 0 || row >= grid.page || line > grid.last || x < place.left || x > place.right)
    return std::nullopt;
  int field = 0;
  // The size test must come before the index, since fields may exceed the columns that field_x
  // holds.
  while (field + 1 < grid.fields && field + 1 < static_cast<int>(place.field_x.size()) &&
         x >= place.field_x[static_cast<std::size_t>(field + 1)])
    ++field;
  return FieldCursor{line, field, at.first};
}

}  // namespace kav::tui
