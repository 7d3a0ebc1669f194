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

}  // namespace kav::screens
