// Going back from a screen to its parent: the screen's window closes, and a command that
// belongs to the parent's loop (Alt-X, F3, Ctrl-\ on their way to the main screen) is
// queued again for it.
#pragma once

#include <optional>

#include "screens/menu_dialogue.h"
#include "screens/screen_id.h"
#include "screens/session.h"
#include "tui/guards.h"

namespace kav::screens {

// Alt-X, F3 and Ctrl-\: they go back and are queued again for the parent, on their way to the
// main screen.
inline constexpr tui::CmdSet kRequeuedCmds{tui::CmdAltX, tui::CmdLoad, tui::CmdCtrlBackslash};
// The commands of ScreenCmd every working screen enables, which also close its menus and go
// back to its loop: F10 and the requeued ones. A screen adds its own to them (on some, the
// backslash key).
inline constexpr tui::CmdSet kScreenCmds = kRequeuedCmds | tui::CmdSet{tui::CmdMenu};

// Whether cmd leaves the screen: the backslash key as Quit, and Esc when it reaches the screen
// with nothing left to cancel (cancel_leaves); and Alt-X, F3 and Ctrl-\, which are then queued
// again (true). Nothing for any other command.
inline std::optional<bool> LeavingCmd(tui::Cmd cmd, bool cancel_leaves = true) {
  if (cmd == tui::CmdBackslash || (cmd == tui::CmdCancel && cancel_leaves)) return false;
  if (kRequeuedCmds.Has(cmd)) return true;
  return std::nullopt;
}

inline void LeaveFor(Session& s, std::optional<tui::OpenWindow>& window, ScreenId parent,
                     bool requeue) {
  if (requeue) s.ui.cmds.PutCmd();
  s.next = parent;
  window.reset();
}

// The commands every working screen's loop ends with: F10 opens the screen's menus, a
// leaving command leaves (leave(requeue); the main screen, which has nothing below it, carries
// out there what the others queue again for it), an Alt letter opens its bar entry. False for
// any other command, which is the screen's own.
template <class MenuFn, class LeaveFn>
bool ScreenCmd(tui::Cmd cmd, tui::Menus& menus, const AltEntries& alt, MenuFn menu, LeaveFn leave,
               bool cancel_leaves = true) {
  if (cmd == tui::CmdMenu) {
    menu();
    return true;
  }
  if (const auto requeue = LeavingCmd(cmd, cancel_leaves)) {
    leave(*requeue);
    return true;
  }
  return alt.Open(menus, cmd);
}

}  // namespace kav::screens
