// The marks and values that Settings pull-downs show for the settings of consistency checking
// and of undefined rules, on the main screen and in the utility function editor alike.
#pragma once

#include <string>
#include <string_view>

#include "tui/menus.h"

namespace kav::screens {

// A menu entry's current value, right-aligned in its 10-column shortcut field.
std::string SettingValue(std::string_view text);

// Undefined rules: display 0 is Hide, anything else Display.
void ShowUndefSetting(tui::Menus& menus, tui::MenuId cascade, tui::EntryId parent,
                      tui::EntryId display, tui::EntryId hide, int value);
// Consistency check: 0 No, 1 Default, 2 Yes; any other value shows "<error>".
void ShowCheckSetting(tui::Menus& menus, tui::MenuId cascade, tui::EntryId parent,
                      tui::EntryId default_, tui::EntryId yes, tui::EntryId no, int mode);

}  // namespace kav::screens
