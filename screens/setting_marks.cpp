// Marks and values of the settings entries.
#include "screens/setting_marks.h"

#include <algorithm>

namespace kav::screens {

// Shows a setting's current value in its menu: the matching entry of the cascade gets the radio
// mark, and the parent entry carries the value as text. SettingValue pads on the left, so "Yes"
// follows 7 blanks; the min keeps the unsigned subtraction from wrapping, and longer text passes
// uncut.
std::string SettingValue(std::string_view text) {
  std::string s(10 - std::min<std::size_t>(text.size(), 10), ' ');
  s += text;
  return s;
}

void ShowUndefSetting(tui::Menus& menus, tui::MenuId cascade, tui::EntryId parent,
                      tui::EntryId display, tui::EntryId hide, int value) {
  const bool shown = value != 0;
  menus.MarkRadio(cascade, shown ? display : hide);
  menus.SetShortcut(parent, SettingValue(shown ? "Display" : "Hide"));
}

void ShowCheckSetting(tui::Menus& menus, tui::MenuId cascade, tui::EntryId parent,
                      tui::EntryId default_, tui::EntryId yes, tui::EntryId no, int mode) {
  switch (mode) {
    case 0:
      menus.MarkRadio(cascade, no);
      menus.SetShortcut(parent, SettingValue("No"));
      break;
    case 1:
      menus.MarkRadio(cascade, default_);
      menus.SetShortcut(parent, SettingValue("Default"));
      break;
    case 2:
      menus.MarkRadio(cascade, yes);
      menus.SetShortcut(parent, SettingValue("Yes"));
      break;
    default:
      // Only the parent's text tells an unknown mode from 0, as both mark No.
      menus.MarkRadio(cascade, no);
      menus.SetShortcut(parent, SettingValue("<error>"));
      break;
  }
}

}  // namespace kav::screens
