// The state of the text user interface for one run: the window stack, the command queue, the
// menus with the shared entries and headings and the running screen's own, and the line
// editor's upper-case mode.
#pragma once

#include "app/errors.h"
#include "store/object_store.h"
#include "tui/commands.h"
#include "tui/menus.h"
#include "tui/screen_output.h"
#include "tui/upper_case.h"
#include "tui/windows.h"

namespace kav::tui {

struct Tui {
  Tui(ScreenOutput& out, store::ObjectStore& store, app::Errors& errors, GlobalActions& actions)
      : out(out), windows(out, store, errors), cmds(out, errors, actions),
        menus(out, windows, cmds, errors) {}
  Tui(const Tui&) = delete;
  Tui& operator=(const Tui&) = delete;

  ScreenOutput& out;
  WindowStack windows;
  CommandQueue cmds;
  Menus menus;
  UpperCaseMode upper;
};

}  // namespace kav::tui
