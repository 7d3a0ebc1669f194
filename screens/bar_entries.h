// The menu-bar entries that several screens share ("R#eport", "Q#uit" and their kin). They
// are created once, before any screen creates its own entries; a screen never puts an entry
// twice on its bar, since an entry's position and mark belong to the entry.
#pragma once

#include "tui/menus.h"

namespace kav::screens {

struct BarEntries {
  explicit BarEntries(tui::Menus& menus);

  tui::EntryId file, edit, report, settings, exit, groups, view, quit, insert, copy, move, del,
      join, order, copy_from, option_values, evaluation, print, eject;
};

// The Zoom and Tree levels entries of the View pull-down that the two tree screens (the
// knowledge base and the evaluation results) share.
struct TreeViewEntries {
  explicit TreeViewEntries(tui::Menus& menus);

  tui::EntryId zoom, global, normal, detailed, zoom_out, zoom_in, levels, trim, extend;
};

}  // namespace kav::screens
