// The stand-in main screen: frame, panels, bars and the main menu dialogue.
#include "tui/start_screen.h"

#include "tui/drawing.h"
#include "tui/text_out.h"

namespace kav::tui {

namespace {

// Draws a main screen of three panels and runs its menus until the exit entry is chosen.
// DrawMainScreenFrame opens the window, and RunMainMenuPlaceholder closes it after its loop.
// Before the loop the menus are built, the Alt letters get local commands, and a simulated CmdMenu
// is queued so that the first pass goes into RunMenu. After that, CmdMenu runs the bar, while
// CmdAltX and the Alt letters call OpenMenuAt for an entry.
void DrawPanelTitle(ScreenOutput& out, int x1, int x2, int y, std::string_view title,
                    bool selected) {
  if (selected)
    WrHot(out, x1, x2, y, title, 5, 5);
  else
    WrHot(out, x1, x2, y, title, 0, 4);
}

}  // namespace

void DrawMainScreenFrame(Tui& tui) {
  ScreenOutput& out = tui.out;
  tui.windows.NewWnd(1, 1, platform::kScreenCols, platform::kScreenRows, 3);
  DrawFrame(out, 1, 2, 80, 24, kDoubleTopFrame, 3);
  WrHot(out, 1, 80, 2, " KAV $", 2, 2);
  constexpr std::string_view kLevel = " Main Screen $";
  // 13 characters stand before the '$', so the text fills columns 66 to 78.
  out.Scr().GotoXY(78 - FixLen(kLevel) + 1, 2);
  out.SetCol(3);
  WrFix(out, kLevel, 20);
  DrawFrame(out, 4, 6, 77, 9, kSingleFrame, 3);
  DrawFrame(out, 4, 12, 39, 22, kDoubleTopFrame, 3);
  DrawFrame(out, 43, 12, 77, 16, kDoubleTopFrame, 3);
  DrawPanelTitle(out, 4, 77, 6, " DECISION #P#ROBLEM ", false);
  // Titles are written starting in the normal role, so the hot letter is bracketed by '#'.
  DrawPanelTitle(out, 4, 39, 12, " #K#NOWLEDGE BASE ", true);
  DrawPanelTitle(out, 43, 77, 12, " #O#PTIONS ", false);
}

void RunMainMenuPlaceholder(Tui& tui) {
  CommandQueue& cmds = tui.cmds;
  Menus& menus = tui.menus;
  const MenuTree& t = tui.tree;
  DrawMainScreenFrame(tui);

  const MainMenus mm = BuildMainMenus(menus, t);
  ShowUndefDisplay(menus, t, mm, 1);
  ShowCheckMode(menus, t, mm, 1);
  ShowPropagation(menus, t, mm, 1, 0);

  cmds.ResetLocCmds();
  struct AltEntry {
    Cmd cmd;
    int entry;
  };
  // Paired by index with entries: 'R' at 2 goes with t.report, so both arrays must keep the same
  // order.
  const char letters[] = {'F', 'E', 'R', 'S'};
  const int entries[] = {t.file, t.edit, t.report, t.settings};
  AltEntry alt[4];
  CmdSet screen_cmds{CmdAltX, CmdMenu, CmdLoad};
  for (int i = 0; i < 4; ++i) {
    alt[i] = {cmds.CreLocCmd(), entries[i]};
    cmds.BindKey(platform::AltKey(letters[i]));
    screen_cmds.Add(alt[i].cmd);
  }
  // Wider than screen_cmds, which is what RunMenu receives: the movement keys are accepted here
  // but match no branch of the loop.
  cmds.SetCmds(GlobalCmds | screen_cmds |
               CmdSet{CmdUp, CmdLeft, CmdDown, CmdRight, CmdHome, CmdReturn});
  cmds.SetShown(GlobalCmds | CmdSet{CmdMenu, CmdAltX, CmdLoad, CmdReturn});

  menus.ShowBar(mm.bar);
  // Started without a file: the bar opens at once, the banner stays until the first key.
  cmds.SuspendBar();
  cmds.SimCmd(CmdMenu, 0);
  WrBanner(tui.out);

  bool leave = false;
  while (!leave) {
    cmds.WaitCmd();
    const Cmd cmd = cmds.CurCmd();
    if (cmd == CmdMenu) {
      menus.RunMenu(mm.bar, screen_cmds);
      if (cmds.CurCmd() == CmdChoice) {
        // Other choices only close the menus, and the loop goes on.
        if (menus.ChoiceEntry() == t.exit) leave = true;
      } else if (cmds.CurCmd() != CmdNone) {
        // A command that ended the menu without a choice is handed back for the loop to deal with;
        // CmdNone has nothing to hand back.
        cmds.PutCmd();
      }
      menus.CloseMenus();
    } else if (cmd == CmdAltX) {
      // Does not set leave: the exit entry still has to be chosen.
      menus.OpenMenuAt(t.exit);
    } else {
      for (const AltEntry& a : alt)
        if (a.cmd == cmd) menus.OpenMenuAt(a.entry);
    }
  }
  // Pairs with the NewWnd in DrawMainScreenFrame.
  tui.windows.OldWnd();
  tui.out.Flush();
}

}  // namespace kav::tui
