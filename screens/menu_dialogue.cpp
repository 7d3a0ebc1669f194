// The menu dialogue and the Alt keys of the bar.
#include "screens/menu_dialogue.h"

#include "tui/guards.h"
#include "tui/text_out.h"

namespace kav::screens {

// Runs the pull-down menus until a choice or a screen command ends them, and ties Alt letters to
// bar entries. The shorter MenuDialogue passes an empty CmdAction, which the longer one tests
// before calling. AltEntries makes its commands once; Describe and Open look them up in the same
// list.
void MenuDialogue(tui::Menus& menus, tui::CommandQueue& cmds, tui::MenuId bar, tui::CmdSet exit,
                  const ChoiceAction& act) {
  MenuDialogue(menus, cmds, bar, exit, act, CmdAction{});
}

void MenuDialogue(tui::Menus& menus, tui::CommandQueue& cmds, tui::MenuId bar, tui::CmdSet exit,
                  const ChoiceAction& act, const CmdAction& on_cmd) {
  const tui::OpenMenus open(menus);
  for (;;) {
    menus.RunMenu(bar, exit);
    if (cmds.CurCmd() == tui::CmdChoice) {
      if (act(menus.ChoiceEntry())) continue;
    } else if (cmds.CurCmd() != tui::CmdNone) {
      if (on_cmd && on_cmd(cmds.CurCmd())) continue;
      // Without this the command would be lost, as RunMenu has already taken it from the queue.
      cmds.PutCmd();
    }
    break;
  }
}

AltEntries::AltEntries(tui::CommandQueue& cmds, std::initializer_list<Binding> bindings) {
  for (const Binding& b : bindings) {
    const tui::Cmd cmd = cmds.CreLocCmd();
    cmds.BindKey(platform::AltKey(b.letter));
    locals_.push_back({cmd, b.entry});
    set_.Add(cmd);
  }
}

void AltEntries::Describe(const tui::Menus& menus, tui::CommandQueue& cmds) const {
  for (const Local& l : locals_) {
    std::string name;
    // Drops the hot-letter mark: a label L#oad gives Load, with " menu" added if the entry has a
    // submenu.
    for (char c : tui::FixText(menus.EntryAt(l.entry).label, 20))
      if (c != '#') name += c;
    const bool pulls_down = menus.EntryAt(l.entry).submenu != tui::MenuId::None;
    cmds.SetHelpText(l.cmd, pulls_down ? name + " menu" : name);
  }
}

bool AltEntries::Open(tui::Menus& menus, tui::Cmd cmd) const {
  for (const Local& l : locals_) {
    if (l.cmd == cmd) {
      menus.OpenMenuAt(l.entry);
      return true;
    }
  }
  return false;
}

}  // namespace kav::screens
