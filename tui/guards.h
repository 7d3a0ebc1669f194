// Scoped forms of the strict pairs: a pushed command state, an opened window or box, and open
// menus. Each undoes its pair when the scope ends, on every way out of a dialog. While an
// internal or fatal error is being reported, or an exception is unwinding, they do nothing:
// the program is stopping and the stacks are no longer what the scope found.
#pragma once

#include <exception>
#include <string_view>

#include "tui/commands.h"
#include "tui/menus.h"
#include "tui/windows.h"

namespace kav::tui {

class ScopeEnd {
 protected:
  explicit ScopeEnd(const app::Errors& errors)
      : errors_(errors), exceptions_(std::uncaught_exceptions()) {}
  bool Undo() const {
    return !errors_.ErrorFlag() && std::uncaught_exceptions() == exceptions_;
  }

 private:
  const app::Errors& errors_;
  int exceptions_;
};

// NewCmd now, OldCmd at the end of the scope.
class [[nodiscard]] CmdState : ScopeEnd {
 public:
  explicit CmdState(CommandQueue& cmds) : ScopeEnd(cmds.Err()), cmds_(cmds) {
    cmds_.NewCmd();
    depth_ = cmds_.StackDepth();
  }
  ~CmdState() {
    if (Undo() && cmds_.StackDepth() == depth_) cmds_.OldCmd();
  }
  CmdState(const CmdState&) = delete;
  CmdState& operator=(const CmdState&) = delete;

 private:
  CommandQueue& cmds_;
  int depth_;
};

// A window opened now (NewWnd or OpenBox), closed with OldWnd at the end of the scope.
class [[nodiscard]] OpenWindow : ScopeEnd {
 public:
  OpenWindow(WindowStack& windows, int x1, int y1, int x2, int y2, Role role)
      : ScopeEnd(windows.Err()), windows_(windows) {
    windows_.NewWnd(x1, y1, x2, y2, role);
    depth_ = windows_.Depth();
  }
  OpenWindow(WindowStack& windows, int x1, int y1, int x2, int y2, Role role, Frame frame,
             Role frame_role, std::string_view title, Role title_role)
      : ScopeEnd(windows.Err()), windows_(windows) {
    windows_.OpenBox(x1, y1, x2, y2, role, frame, frame_role, title, title_role);
    depth_ = windows_.Depth();
  }
  // The window the caller has just opened by another way (a message box), closed with
  // OldWnd at the end of the scope.
  struct Adopt {};
  OpenWindow(WindowStack& windows, Adopt)
      : ScopeEnd(windows.Err()), windows_(windows), depth_(windows.Depth()) {}
  // A window closed by another way out (all windows closed at shutdown) is left alone.
  ~OpenWindow() {
    if (Undo() && windows_.Depth() == depth_) windows_.OldWnd();
  }
  OpenWindow(const OpenWindow&) = delete;
  OpenWindow& operator=(const OpenWindow&) = delete;

 private:
  WindowStack& windows_;
  int depth_;
};

// Menus opened in this scope (by RunMenu or NewMenu) are closed at its end.
class [[nodiscard]] OpenMenus : ScopeEnd {
 public:
  explicit OpenMenus(Menus& menus) : ScopeEnd(menus.Err()), menus_(menus) {}
  ~OpenMenus() {
    if (Undo()) menus_.CloseMenus();
  }
  OpenMenus(const OpenMenus&) = delete;
  OpenMenus& operator=(const OpenMenus&) = delete;

 private:
  Menus& menus_;
};

}  // namespace kav::tui
