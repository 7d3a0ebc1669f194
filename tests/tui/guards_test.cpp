// The scoped pairs undo themselves on every way out, and stand aside while the program stops.
#include "tui/guards.h"

#include <gtest/gtest.h>

#include "tui_fixture.h"

namespace kav::tui {
namespace {

using GuardsTest = TuiTest;

TEST_F(GuardsTest, EachScopeUndoesItsPairInReverseOrder) {
  CommandQueue& q = tui_->cmds;
  q.SetCmds({CmdChar});
  {
    const CmdState state(q);
    q.SetCmds({CmdCancel});
    const OpenWindow w(tui_->windows, 5, 5, 20, 10, Role::MenuText);
    const OpenWindow box(tui_->windows, 10, 10, 30, 14, Role::VerifyText, kDoubleFrame,
                         Role::VerifyFrame, " Verify $", Role::VerifyTitle);
    EXPECT_EQ(tui_->windows.Depth(), 3);
    EXPECT_EQ(q.StackDepth(), 1);
  }
  EXPECT_EQ(tui_->windows.Depth(), 1);
  EXPECT_EQ(q.StackDepth(), 0);
  EXPECT_TRUE(q.Enabled() == CmdSet{CmdChar});
  EXPECT_EQ(LiveRow(10), std::string(80, ' '));
}

TEST_F(GuardsTest, AThrownInternalErrorLeavesTheStacksAlone) {
  // Unwinding from an internal error must not pop states the error left behind: that would
  // end in "OldCmd: Stack empty" and a second exception during the first.
  CommandQueue& q = tui_->cmds;
  EXPECT_EQ(ErrTag([&] {
              const CmdState state(q);
              const OpenWindow w(tui_->windows, 1, 1, 10, 2, Role::Text);
              q.OldCmd();  // the scope's state is gone already
              errors.IntErr(false, "Test: Broken");
            }),
            "Test: Broken");
  EXPECT_EQ(q.StackDepth(), 0);
  EXPECT_EQ(tui_->windows.Depth(), 2);  // left for the shutdown's CloseAllWnd
}

TEST_F(GuardsTest, AWindowClosedByAnotherWayIsNotClosedTwice) {
  {
    const OpenWindow w(tui_->windows, 1, 1, 10, 2, Role::Text);
    tui_->windows.CloseAllWnd();
  }
  EXPECT_EQ(tui_->windows.Depth(), 1);
}

TEST_F(GuardsTest, OpenMenusAreClosedAtTheEndOfTheScope) {
  Menus& m = tui_->menus;
  const EntryId e = m.CreEntry('A', "A#bc");
  m.BeginMenus(3);
  const MenuId bar = m.CreMenu(), pull = m.CreMenu();
  m.PlaceMenu(bar, 1, 1, 80);
  m.AddMainMenu(bar, e, pull, 10, 3);
  m.AddMenu(pull, m.CreEntry('B', "B#cd"), MenuId::None, 0, false);
  {
    const OpenMenus open(m);
    m.NewMenu(bar);
    m.NewMenu(pull);
    EXPECT_EQ(m.OpenDepth(), 2);
  }
  EXPECT_EQ(m.OpenDepth(), 0);
  EXPECT_EQ(tui_->windows.Depth(), 1);
}

}  // namespace
}  // namespace kav::tui
