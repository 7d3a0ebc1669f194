// What each screen is for, in one line, and the texts of its keys, for the help that F1 opens.
#pragma once

#include <initializer_list>
#include <string_view>

#include "screens/screen_id.h"
#include "tui/commands.h"

namespace kav::screens {

std::string_view ScreenPurpose(ScreenId id);

struct KeyText {
  tui::Cmd cmd;
  std::string_view text;
};
// Gives a screen's keys their texts for the help: Esc and the backslash lead back to `back`
// ("Back to the main screen"), Tab and Shift-Tab move between the fields, then the screen's
// own texts.
void DescribeKeys(tui::CommandQueue& cmds, std::string_view back,
                  std::initializer_list<KeyText> texts);
// What the mouse does on a screen that takes clicks (CmdPoint), for the help: a click, a
// double click (none when empty) and the wheel, which moves as Up and Down do unless wheel
// says otherwise.
void DescribeMouse(tui::CommandQueue& cmds, std::string_view click,
                   std::string_view double_click = {},
                   std::string_view wheel = "Three lines up or down");
// The wheel on the trees, which pages the levels as PgUp and PgDn do.
inline constexpr std::string_view kTreeWheel = "Show a level more or less above";
// The same in a choice of a line: a click highlights it, a double click chooses it.
void DescribeChoiceMouse(tui::CommandQueue& cmds);
// The keys of the tree cursor, on the trees and on the evaluation results.
void DescribeTreeKeys(tui::CommandQueue& cmds);
// The keys typed in a cell or a rule: a value's number or letter as the legend shows it, and
// "*" for any value; with the rule keys of the utility function editor.
void DescribeValueKeys(tui::CommandQueue& cmds, bool rule_keys);

}  // namespace kav::screens
