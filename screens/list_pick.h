// Choosing a line of a list, or an attribute in a tree: a highlight moved over lines 1..n by Up, Down, Home, End, PgUp
// and PgDn, Enter choosing and Esc cancelling. The caller draws the list as the highlight
// moves; the groups of the attribute editor and the values of the domain editor are chosen so.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>

#include "screens/screen_help.h"
#include "tui/commands.h"
#include "tui/field_grid.h"
#include "tui/tree_view.h"

namespace kav::screens {

// The position after a moving command (a page is `page` lines); cur for any other command.
int PickMove(tui::Cmd cmd, int cur, int n, int page);

// The line (1..n) under the mouse, of a list shown from line first on page rows at place;
// 0 off its lines.
int PointedLine(const tui::CommandQueue& cmds, int n, int first, int page,
                const tui::GridPlace& place);

// The line and field under the mouse in a list of fields, from the cursor at; none off its
// lines. A double click there edits the field as it stands, as F5 does, where editable says
// it can (every field when it is empty).
std::optional<tui::FieldCursor> PointedField(tui::CommandQueue& cmds, const tui::FieldGrid& grid,
                                             const tui::GridPlace& place, tui::FieldCursor at,
                                             const std::function<bool(int field)>& editable = {});

// Runs the choice from line cur (1..n) under its own command state; show(line) is called
// with the highlighted line before each command is awaited. The chosen line, or 0 after Esc.
// CurCmd is left 0. help: what its keys do there, for the help F1 shows. With pointed (the
// line under the mouse, 0 for none) a click moves the highlight there and a double click
// chooses it.
int PickLine(tui::CommandQueue& cmds, int cur, int n, int page,
             const std::function<void(int line)>& show,
             std::initializer_list<KeyText> help = {},
             const std::function<int()>& pointed = {});

// Choosing an attribute in a tree view: the tree cursor moves as on the trees, Enter chooses
// the attribute under it and Esc cancels, under a command state of its own whose keys the
// bar shows. The attribute, or 0 after Esc; CurCmd is left 0.
int PickInTree(tui::CommandQueue& cmds, tui::TreeViewer& viewer, tui::TreeView& view);

}  // namespace kav::screens
