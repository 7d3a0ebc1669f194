// The help that F1 opens wherever a command is awaited: a window listing the keys enabled at
// that moment with what each does, and a line on what the screen is for. Esc closes it and
// leaves the screen as it was.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"
#include "tui/tui.h"

namespace kav::tui {

// The name a key is known by on the keyboard: "F2", "Alt-X", "Ctrl-P", "Enter", "PgDn", "Y".
std::string KeyName(platform::KeyCode key);

// The keys of a command as the help lists them ("F7, Ins"; "Characters" for the typing range),
// without a key that another enabled command has taken over.
std::string CommandKeys(const CommandQueue& cmds, Cmd cmd);
// What a command does: the text its screen gave it, its label's text after the key name, or
// the standard words for the unlabelled commands.
std::string CommandText(const CommandQueue& cmds, Cmd cmd);
// The lines the help lists for the commands enabled now, in command order: the texts the
// screen gave, or one line of the command's keys and text; keys that do the same share a line.
// The lines of the mouse (CmdPoint's) come last.
std::vector<CommandQueue::HelpLine> HelpList(const CommandQueue& cmds);

// The window of the list, one key line a row; a list longer than the window scrolls (by the
// wheel too, and a press on its line of more keys pages). A press beside the window closes it.
void HelpWindow(Tui& ui, std::string_view purpose);

}  // namespace kav::tui
