// The command queue: key rebinding, the queue and stack limits, the global commands and the
// function-key bar.
#include "tui/commands.h"

#include <gtest/gtest.h>

#include "tui_fixture.h"

namespace kav::tui {
namespace {

using CommandsTest = TuiTest;
using platform::FunctionKey;
using platform::KeyIns;

// The set passed to SetCmds alone decides what KeyCmd answers: a key whose command is outside the
// set gives CmdNone, even if that command has a key of its own.
TEST_F(CommandsTest, CommandsOfTheTableHaveTheirNumbersAndKeys) {
  CommandQueue& q = tui_->cmds;
  q.SetCmds(CmdSet{CmdChar, CmdHelp, CmdMenu, CmdAltX, CmdCancel, CmdYes, CmdCtrlBackslash, CmdBack,
                   CmdWordRight});
  EXPECT_EQ(q.KeyCmd(FunctionKey(1)), CmdHelp);
  EXPECT_EQ(q.KeyCmd('/'), CmdMenu);  // '/' is taken by the menu, not by command 2
  EXPECT_EQ(q.KeyCmd(platform::KeyF10), CmdMenu);
  EXPECT_EQ(q.KeyCmd(301), CmdAltX);
  EXPECT_EQ(q.KeyCmd(27), CmdCancel);
  EXPECT_EQ(q.KeyCmd('y'), CmdYes);
  EXPECT_EQ(q.KeyCmd('Y'), CmdYes);
  // CmdChar takes the printable keys that no enabled command claims. With this set 'y', 'Y' and
  // '/' go to their own commands, while 'a' and even 255 come out as characters.
  EXPECT_EQ(q.KeyCmd('a'), CmdChar);
  EXPECT_EQ(q.KeyCmd(255), CmdChar);
  EXPECT_EQ(q.KeyCmd(28), CmdCtrlBackslash);
  EXPECT_EQ(q.KeyCmd(8), CmdBack);
  EXPECT_EQ(q.KeyCmd(372), CmdWordRight);
  EXPECT_EQ(q.KeyCmd(FunctionKey(2)), CmdNone);  // not enabled
  // In a label '#' ends the part naming the key and '$' ends the text. A number without a label
  // gives the bare "$".
  EXPECT_EQ(q.Label(CmdContinue), "ESC#-Continue$");
  EXPECT_EQ(q.Label(37), "$");
}

// CmdEnter and CmdIns both claim the Ins key, and the one bound last owns it. SetCmds with both
// leaves it to CmdIns, but enabling CmdEnter afterwards moves it to CmdEnter.
TEST_F(CommandsTest, SharedKeysFollowTheRebindingOrder) {
  CommandQueue& q = tui_->cmds;
  q.SetCmds({CmdEnter, CmdIns});
  EXPECT_EQ(q.KeyCmd(KeyIns), CmdIns);
  EXPECT_EQ(q.KeyCmd(FunctionKey(7)), CmdEnter);
  q.SetCmds({CmdIns});
  q.EnableCmds({CmdEnter});
  EXPECT_EQ(q.KeyCmd(KeyIns), CmdEnter);
  q.SetCmds({CmdEnter, CmdIns});
  // Disabling a command clears its keys even where another command owns them by now. Ins belonged
  // to CmdIns here, yet it ends up dead while CmdIns itself stays enabled.
  q.DisableCmds({CmdEnter});
  EXPECT_EQ(q.KeyCmd(KeyIns), CmdNone);
  EXPECT_EQ(q.KeyCmd(FunctionKey(7)), CmdNone);
  EXPECT_TRUE(q.Enabled().Has(CmdIns));
  // Ins stays dead for GetCmd: the Ins key is dropped and the next key delivered.
  console_.PushKey(KeyIns);
  console_.PushKey(platform::KeyDel);
  q.EnableCmds({CmdDel});
  q.GetCmd();
  EXPECT_EQ(q.CurCmd(), CmdDel);
  // OldCmd rebuilds the table.
  q.SetCmds({CmdEnter, CmdIns});
  // NewCmd saves the command state and OldCmd brings it back with its keys bound afresh, so the
  // Ins key cleared in between works again.
  q.NewCmd();
  q.DisableCmds({CmdEnter});
  q.OldCmd();
  EXPECT_EQ(q.KeyCmd(KeyIns), CmdIns);
}

TEST_F(CommandsTest, QueueIsLastInFirstOutAndHoldsEight) {
  CommandQueue& q = tui_->cmds;
  q.SetCmds({CmdUp, CmdDown, CmdChar});
  q.SimCmd(CmdUp, 0);
  q.SimCmd(CmdDown, 0);
  q.SimCmd(CmdHelp, 0);  // not enabled: dropped
  q.GetCmd();
  EXPECT_EQ(q.CurCmd(), CmdDown);
  q.GetCmd();
  EXPECT_EQ(q.CurCmd(), CmdUp);
  // PutCmd hands the current command back with its key.
  console_.PushKey('k');
  q.GetCmd();
  q.PutCmd();
  // Clearing the current command first proves that the next GetCmd really takes CmdChar and its
  // key from the queue.
  q.SetCurCmd(CmdNone);
  q.GetCmd();
  EXPECT_EQ(q.CurCmd(), CmdChar);
  EXPECT_EQ(q.CurKey(), 'k');

  // The queue is empty again at this point, so eight commands fill it exactly. PutCmd uses the
  // same eight places as SimCmd and fails under its own name.
  for (int i = 0; i < 8; ++i) q.SimCmd(CmdUp, 0);
  EXPECT_EQ(ErrTag([&] { q.SimCmd(CmdUp, 0); }), "SimCmd: Queue full");
  EXPECT_EQ(ErrTag([&] { q.PutCmd(); }), "PutCmd: Queue full");
}

TEST_F(CommandsTest, StackAndCounterLimits) {
  CommandQueue& q = tui_->cmds;
  for (int i = 0; i < 15; ++i) q.NewCmd();
  EXPECT_EQ(ErrTag([&] { q.NewCmd(); }), "NewCmd: Stack full");
  for (int i = 0; i < 15; ++i) q.OldCmd();
  EXPECT_EQ(ErrTag([&] { q.OldCmd(); }), "OldCmd: Stack empty");

  q.ResetLocCmds();
  for (int i = 0; i < 15; ++i) EXPECT_EQ(q.CreLocCmd(), 48 + i);
  EXPECT_EQ(ErrTag([&] { q.CreLocCmd(); }), "CreCmd: Failed");
  // The numbering restarts on every screen entry.
  q.ResetLocCmds();
  EXPECT_EQ(q.CreLocCmd(), 48);
  // Tab (47) takes the last unlabelled command.
  EXPECT_EQ(ErrTag([&] { q.CreKeyCmd(); }), "CreCmd: Failed");
  // The fixed table takes every labelled command, Ins-Mark (36) the last.
  EXPECT_EQ(q.Label(CmdMark), "Ins#-Mark$");
  EXPECT_EQ(ErrTag([&] { q.CreLabCmd("X$"); }), "CreCmd: Failed");
}

// A command holds three key ranges, and a single key counts as one. Here 'a', 'b' to 'c' and 'd'
// fill them, so 'e' is dropped without an error. The bind calls name no command: they act on the
// one just created.
TEST_F(CommandsTest, FourthKeyRangeIsIgnored) {
  CommandQueue& q = tui_->cmds;
  q.ResetLocCmds();
  const Cmd c = q.CreLocCmd();
  q.BindKey('a');
  q.BindRange('b', 'c');
  q.BindKey('d');
  q.BindKey('e');
  q.SetCmds({c});
  EXPECT_EQ(q.KeyCmd('c'), c);
  EXPECT_EQ(q.KeyCmd('d'), c);
  EXPECT_EQ(q.KeyCmd('e'), CmdNone);
}

// WaitCmd carries out F2 and F4 itself and goes on waiting; it returns with the first enabled
// command that is not global, here Esc as CmdContinue. The disabled F5 is passed over without a
// beep.
TEST_F(CommandsTest, WaitCmdCarriesOutGlobalCommands) {
  CommandQueue& q = tui_->cmds;
  q.SetCmds(GlobalCmds | CmdSet{CmdContinue});
  out_.SetCursor(0x0607);
  console_.PushKey(FunctionKey(2));
  console_.PushKey(FunctionKey(4));
  console_.PushKey(FunctionKey(5));  // not enabled
  console_.PushKey(FunctionKey(2));
  console_.PushKey(27);
  q.WaitCmd();
  EXPECT_EQ(q.CurCmd(), CmdContinue);
  EXPECT_EQ(actions.saves, 2);
  EXPECT_EQ(actions.reports, 1);
  EXPECT_EQ(console_.Beeps(), 0);
  EXPECT_EQ(out_.GetCursor(), 0x0607);
}

TEST_F(CommandsTest, KeyBarOfTheMainScreen) {
  CommandQueue& q = tui_->cmds;
  q.SetShown(GlobalCmds | CmdSet{CmdMenu, CmdAltX, CmdLoad, CmdReturn});
  q.DrawKeyBar();
  const std::string bar =
      " F2-Save  F3-Load  F4-Status  F10-Menu  AltX-Exit  \xE2\x97\x84\xE2\x94\x98";
  EXPECT_EQ(LiveRow(25).substr(0, bar.size()), bar);
  // The bar fills 53 cells, but its string is longer, because each of the two glyphs at its end
  // takes three bytes in UTF-8. The blanks are therefore counted from the cells and not from
  // bar.size().
  EXPECT_EQ(LiveRow(25).substr(bar.size()), std::string(80 - 53, ' '));
  EXPECT_EQ(LiveRoles(25, 1, 54, {{Role::KeyBarText, 't'}, {Role::KeyBarKey, 'k'}}),
            "t"
            "kk"
            "ttttt"
            "tt"
            "kk"
            "ttttt"
            "tt"
            "kk"
            "ttttttt"
            "tt"
            "kkk"
            "ttttt"
            "tt"
            "kkkk"
            "ttttt"
            "tt"
            "kk"
            "t");
}

// Eight labels end at column 78 and two blanks fill the row to 80, so CmdPrevious and the arrows
// find no room and are left out whole.
TEST_F(CommandsTest, KeyBarTooLongForTheRowDropsLabelsAndArrows) {
  CommandQueue& q = tui_->cmds;
  q.SetShown({CmdHelp, CmdSave, CmdLoad, CmdStatus, CmdEdit, CmdZoomOut, CmdAsk, CmdValues,
              CmdPrevious, CmdUp, CmdDown});
  q.DrawKeyBar();
  EXPECT_EQ(LiveRow(25),
            " F1-Help  F2-Save  F3-Load  F4-Status  F5-Edit  F6-Zoom Out  F6-Ask  F6-Values  ");
  // Up and Down shown together merge into one double arrow, and the arrows come after the worded
  // labels.
  q.SetShown({CmdUp, CmdDown, CmdLeft, CmdHome});
  q.DrawKeyBar();
  EXPECT_EQ(LiveRow(25).substr(0, 14), " Home  \xE2\x86\x95\xE2\x86\x90 ");
}

// Nothing resumes the bar explicitly: the arrival of the first key ends the suspension, and the
// second GetCmd draws the bar over the banner.
TEST_F(CommandsTest, BarIsRedrawnLazilyAndWaitsWhileSuspended) {
  CommandQueue& q = tui_->cmds;
  q.SetCmds({CmdChar});
  q.SetShown({CmdHelp});
  q.SuspendBar();
  screen_.Put(1, 25, {'B', 7});
  console_.PushKey('a');
  console_.PushKey('b');
  q.GetCmd();
  EXPECT_EQ(Cut(25, 1, 1), "B");  // the banner stays until a key has arrived
  q.GetCmd();
  EXPECT_EQ(Row(25).substr(0, 9), " F1-Help ");
}

// The scripts of the screen tests give mouse events among the keys, a click as a press and a
// release; a '(' inside '...' is a typed character.
TEST_F(CommandsTest, ScriptsTakeMouseEventsAmongTheKeys) {
  using platform::MouseEvent;
  Keys("Down Click(12,3) '(a)' Wheel(5,6,-1) DoubleClick(80,25) Wheel(+1) Enter");
  std::vector<platform::KeyCode> keys;
  std::vector<MouseEvent> mice;
  while (console.KeysLeft()) {
    keys.push_back(console.ReadKey());
    if (keys.back() == platform::KeyMouse) mice.push_back(console.Mouse());
  }
  using platform::KeyMouse;
  EXPECT_EQ(keys, (std::vector<platform::KeyCode>{platform::KeyDown, KeyMouse, KeyMouse, '(', 'a',
                                                  ')', KeyMouse, KeyMouse, KeyMouse, KeyMouse,
                                                  KeyMouse, KeyMouse, platform::KeyEnter}));
  ASSERT_EQ(mice.size(), 8u);
  EXPECT_EQ(mice[0].kind, MouseEvent::Kind::Press);
  EXPECT_EQ(mice[0].x, 12);
  EXPECT_EQ(mice[0].y, 3);
  EXPECT_EQ(mice[1].kind, MouseEvent::Kind::Release);
  EXPECT_EQ(mice[2].kind, MouseEvent::Kind::Wheel);
  EXPECT_EQ(mice[2].wheel, -1);
  EXPECT_EQ(mice[2].x, 5);
  EXPECT_EQ(mice[5].clicks, 2);
  EXPECT_EQ(mice[5].x, 80);
  EXPECT_EQ(mice[7].wheel, 1);
  EXPECT_THROW(Keys("Click(1)"), std::invalid_argument);
  EXPECT_THROW(Keys("Tap(1,2)"), std::invalid_argument);
}

// A click gives what its place gives by key: a zone's command and key, else CmdPoint where
// the screen takes it; a double click then Enter's command; the wheel three lines.
TEST_F(CommandsTest, MouseEventsBecomeTheCommandsOfTheirPlace) {
  CommandQueue& q = ui->cmds;
  q.SetCmds(CmdSet{CmdValues, CmdPoint, CmdReturn, CmdUp, CmdDown, CmdCancel});
  q.AddZone(1, 25, 10, 25, CmdValues, FunctionKey(6));
  q.AddZone(5, 25, 6, 25, CmdEvaluation, FunctionKey(8));  // on top, but not enabled
  Keys("Click(5,25) Click(30,4) DoubleClick(31,5) Wheel(-1) RightClick(3,3) Release(1,1) Esc");
  std::vector<std::pair<Cmd, platform::KeyCode>> got;
  std::vector<int> xs;
  do {
    q.GetCmd();
    got.emplace_back(q.CurCmd(), q.CurKey());
    xs.push_back(q.Mouse().x);
  } while (q.CurCmd() != CmdCancel);
  using P = std::pair<Cmd, platform::KeyCode>;
  EXPECT_EQ(got, (std::vector<P>{{CmdValues, FunctionKey(6)},
                                 {CmdPoint, platform::KeyMouse},
                                 {CmdPoint, platform::KeyMouse},
                                 {CmdPoint, platform::KeyMouse},
                                 {CmdReturn, platform::KeyEnter},
                                 {CmdUp, platform::KeyUp},
                                 {CmdUp, platform::KeyUp},
                                 {CmdUp, platform::KeyUp},
                                 {CmdCancel, platform::KeyEsc}}));
  EXPECT_EQ(xs[1], 30);
  EXPECT_EQ(xs[3], 31);

  // A zone belongs to its command state: a dialog over it does not see it, and it goes with
  // the dialog it was added in.
  q.NewCmd();
  q.SetCmds(CmdSet{CmdValues, CmdCancel, CmdYes});
  q.AddZone(40, 12, 42, 12, CmdYes, 'Y');
  Keys("Click(5,25) Click(41,12)");
  q.GetCmd();
  EXPECT_EQ(q.CurCmd(), CmdYes);
  q.OldCmd();
  Keys("Click(41,12) Click(2,25)");
  q.GetCmd();
  EXPECT_EQ(q.CurCmd(), CmdPoint);
  q.GetCmd();
  EXPECT_EQ(q.CurCmd(), CmdValues);
}

}  // namespace
}  // namespace kav::tui
