// The help that F1 opens wherever a command is awaited: a window listing the keys enabled at
// that moment with what each does, and a line on what the screen is for. Esc closes it and
// leaves the screen as it was.
#pragma once

#include <string>
#include <string_view>

#include "platform/keys.h"
#include "tui/tui.h"

namespace kav::tui {

// The name a key is known by on the keyboard: "F2", "Alt-X", "Ctrl-P", "Enter", "PgDn", "Y".
std::string KeyName(platform::KeyCode key);

// The keys of a command as the help lists them ("F7, Ins"; "Characters" for the typing range).
std::string CommandKeys(const CommandQueue& cmds, Cmd cmd);
// What a command does: its label's text after the key name, its help text, or the standard
// words for the unlabelled commands.
std::string CommandText(const CommandQueue& cmds, Cmd cmd);

void HelpWindow(Tui& ui, std::string_view purpose);

}  // namespace kav::tui
