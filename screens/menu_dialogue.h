// The pieces every screen's menus share: the menu dialogue that runs the bar and acts on
// choices, and the local commands that open a bar entry by its Alt key.
#pragma once

#include <functional>
#include <vector>

#include "platform/keys.h"
#include "tui/commands.h"
#include "tui/menus.h"

namespace kav::screens {

// What a screen does with a chosen entry: true to go back to the open menus.
using ChoiceAction = std::function<bool(tui::EntryId entry)>;

// Runs the menus from the bar until a choice is acted on without going back, or the user
// leaves them; a command of `exit` is handed back to the screen's loop (queued). The menus
// are closed at the end.
void MenuDialogue(tui::Menus& menus, tui::CommandQueue& cmds, tui::MenuId bar, tui::CmdSet exit,
                  const ChoiceAction& act);
// The same, where a command of `exit` goes first to on_cmd, which returns true to go back to
// the open menus (the command is then used up).
using CmdAction = std::function<bool(tui::Cmd cmd)>;
void MenuDialogue(tui::Menus& menus, tui::CommandQueue& cmds, tui::MenuId bar, tui::CmdSet exit,
                  const ChoiceAction& act, const CmdAction& on_cmd);

// Local commands on Alt letters that open bar entries.
class AltEntries {
 public:
  struct Binding {
    char letter;
    tui::EntryId entry;
  };
  // Creates one local command per binding, bound to Alt and its letter.
  AltEntries(tui::CommandQueue& cmds, std::initializer_list<Binding> bindings);

  tui::CmdSet Cmds() const { return set_; }
  // Opens the entry of cmd; false when cmd is none of these.
  bool Open(tui::Menus& menus, tui::Cmd cmd) const;
  // Gives each command its entry's name ("File menu", "Quit") for the help.
  void Describe(const tui::Menus& menus, tui::CommandQueue& cmds) const;

 private:
  struct Local {
    tui::Cmd cmd;
    tui::EntryId entry;
  };
  std::vector<Local> locals_;
  tui::CmdSet set_;
};

}  // namespace kav::screens
