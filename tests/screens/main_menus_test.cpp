// Menu scenarios on the main bar and the building rules of pull-downs and cascades.
#include "tui/menus.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "screens/main_screen.h"
#include "screens/session.h"
#include "tests/support/scenario.h"
#include "tui/text_out.h"

namespace kav::screens {
namespace {

using namespace tui;
using platform::KeyCode;

// Base fixture for the tests below: it puts a session, the file commands and the Report menu on
// top of the Scenario's headless console, so a test can push keys and read back the cells and
// their roles.
class ScreenTest : public ::testing::Test, protected test_support::Scenario {
 protected:
  ScreenTest()
      : session_(*ui, *kb, errors, Dir() + "/", ""), file_(session_),
        reports_(session_, Dir() + "/KAV_RPT") {}
  template <typename F>
  static std::string ErrTag(F&& f) {
    return test_support::ErrTag(std::forward<F>(f));
  }
  // Row 25 is left out because it carries the banner and the key bar, not menus. The text is read
  // from the console, so output still waiting in the buffer must be flushed with Present first.
  std::string Rows1To24() const {
    std::string text;
    for (int y = 1; y <= 24; ++y) text += Row(y) + "\n";
    return text;
  }
  // What the user sees when the program next waits for a key.
  void Present() { out.Flush(); }

  // The order of declaration is the order of construction: file_ and reports_ are built from
  // session_, so it has to stay in front of them.
  Session session_;
  KbFile file_;
  ReportMenu reports_;
  // Second names for the Scenario's own objects, not copies; the tests use either name for the
  // same thing.
  std::unique_ptr<Tui>& tui_ = ui;
  platform::HeadlessConsole& console_ = console;
  ScreenOutput& out_ = out;
};

class MenusTest : public ScreenTest {
 protected:
  MenusTest()
      : main_(session_, file_, reports_),
        m_(ui->menus),
        t_(session_.bar),
        mm_(main_.BuildMenus()),
        a_(main_.Entries()) {
    main_.ShowUndefDisplay(1);
    main_.ShowCheckMode(1);
    main_.ShowPropagation(1, 0);
    out.SetCol(Role::Text);
    out.ClrScr();
    m_.ShowBar(mm_.bar);
    out.Flush();
  }

  // Runs the bar on the keys; F1 (an exit command here) ends the run with the menus open.
  void Run(std::initializer_list<KeyCode> keys, bool stop = true) {
    // The keys are queued before RunMenu because nothing can type while it runs. Menus left open
    // stay open, so the next Run carries on from the same selection. Pass stop = false when the
    // last key ends the run by itself, as a choice or Esc on the bar does; otherwise the F1 would
    // stay unread and cut the next run short.
    for (KeyCode k : keys) console_.PushKey(k);
    if (stop) console_.PushKey(platform::FunctionKey(1));
    m_.RunMenu(mm_.bar, {CmdHelp});
    Present();
  }
  // Selections count from 1: on the main bar File is 1 and eXit is 5.
  int Sel(MenuId menu) const { return m_.MenuAt(menu).sel; }

  MainScreen main_;
  Menus& m_;
  const BarEntries& t_;
  // The entries are made when the menus are built.
  MainMenus mm_;
  const MainEntries& a_;
};

// One letter per cell for the role it was drawn in; a cell in a role that is not in the map comes
// back as a dot.
const std::map<Role, char> kMenuRoles{{Role::MenuText, 'n'}, {Role::MenuHot, 'h'}, {Role::MenuSelected, 's'}};

TEST_F(MenusTest, MainBarAndItsPullDownPlacement) {
  EXPECT_EQ(Row(1), "  File   Edit   Report   Settings   eXit" + std::string(40, ' '));
  // The hot letters stand at columns 3, 10, 17, 26 and 38. The last is the X of eXit, the second
  // letter of its label, which starts at column 37.
  EXPECT_EQ(Roles(1, 1, 41, kMenuRoles), "nnhnnnnnnhnnnnnnhnnnnnnnnhnnnnnnnnnnnhnnn");
  // File is near the left edge: its pull-down starts at column 2.
  const Menus::Menu& file = m_.MenuAt(mm_.file);
  EXPECT_EQ(file.x1, 2);
  EXPECT_EQ(file.x2, 17);
  EXPECT_EQ(file.y1, 2);
  // Rows 2 to 9 are the two frame lines with six entries between them.
  EXPECT_EQ(file.y2, 9);
  // Centred under the entry otherwise: Settings (column 26, 8 wide) with 28 inside.
  EXPECT_EQ(m_.MenuAt(mm_.settings).x1, 15);
  // 28 inside plus the frame is 30 columns. Columns 15 to 44 leave 11 on either side of the
  // entry's 26 to 33.
  EXPECT_EQ(m_.MenuAt(mm_.settings).x2, 44);
  // A cascade beside its entry, shifted as the builder says.
  EXPECT_EQ(m_.MenuAt(mm_.undefined).x1, 16 + 18);
  EXPECT_EQ(m_.MenuAt(mm_.undefined).y1, 2 + 2);
}

TEST_F(MenusTest, RightEdgePullDownEndsAtColumn79) {
  m_.BeginMenus(3);
  const MenuId bar = m_.CreMenu(), sub = m_.CreMenu();
  m_.PlaceMenu(bar, 1, 1, 80);
  m_.AddMainMenu(bar, t_.file, MenuId::None, 0, 60);
  m_.AddMainMenu(bar, t_.edit, sub, 20, 3);
  // The last argument of AddMainMenu is the gap after the entry: File starts at column 3, is 4
  // wide and is followed by 60, so Edit lands on 3 + 4 + 60 = 67.
  EXPECT_EQ(m_.EntryAt(t_.edit).col, 67);
  EXPECT_EQ(m_.MenuAt(sub).x1, 58);
  // 20 inside plus the frame is 22 columns, 58 to 79, which leaves column 80 free.
  EXPECT_EQ(m_.MenuAt(sub).x2, 79);
  // The loop only has to run past the bar's capacity; the first call refused leaves it with the
  // error, so the exact limit is not pinned here.
  EXPECT_EQ(ErrTag([&] {
              for (int i = 0; i < 9; ++i) m_.AddMainMenu(bar, t_.quit, MenuId::None, 0, 1);
            }),
            "AddMainMenu: Failed");
}

TEST_F(MenusTest, AltFOpensFileThenLeftWrapsToExitAndRightReopensFile) {
  CommandQueue& q = tui_->cmds;
  // No key is pushed before WaitCmd, so the CmdMenu it returns was queued by OpenMenuAt. The run
  // that follows then opens File's pull-down without a key of its own.
  q.SetCmds({CmdMenu});
  m_.OpenMenuAt(t_.file);
  q.WaitCmd();
  ASSERT_EQ(q.CurCmd(), CmdMenu);
  Run({});
  ASSERT_EQ(m_.OpenDepth(), 2);
  EXPECT_EQ(m_.Innermost(), mm_.file);
  // The first entry added to the empty pull-down brought the plain top line.
  EXPECT_EQ(m_.EntryAt(a_.load).row, 2);
  EXPECT_EQ(Cut(2, 2, 17), "\xDA" + std::string(14, '\xC4') + "\xBF");
  EXPECT_EQ(Cut(3, 2, 17), "\xB3Load        F3\xB3");
  EXPECT_EQ(Cut(4, 2, 17), "\xB3Save        F2\xB3");
  // The literal is split because a hex escape takes in every hex digit that follows, and the E of
  // Export is one.
  EXPECT_EQ(Cut(8, 2, 17),
            "\xB3"
            "Export        \xB3");
  EXPECT_EQ(Cut(9, 2, 17), "\xC0" + std::string(14, '\xC4') + "\xD9");
  // The selected entry is in one role over its full inner width, hot letter included; the frame
  // keeps the normal role.
  EXPECT_EQ(Roles(3, 2, 17, kMenuRoles), "n" + std::string(14, 's') + "n");
  // On an entry that is not selected both the hot letter and the shortcut at the right, here F2,
  // are drawn in the hot role.
  EXPECT_EQ(Roles(4, 2, 17, kMenuRoles), "nh" + std::string(11, 'n') + "hhn");
  EXPECT_EQ(Roles(1, 3, 6, kMenuRoles), "ssss");

  // The pull-down is still open from the run before, so Left closes it and moves along the bar.
  Run({platform::KeyLeft});
  EXPECT_EQ(m_.OpenDepth(), 1);
  EXPECT_EQ(Sel(mm_.bar), 5);  // from File to eXit, which has no pull-down
  EXPECT_EQ(Cut(3, 2, 17), std::string(16, ' '));
  EXPECT_EQ(Roles(1, 37, 40, kMenuRoles), "ssss");
  EXPECT_EQ(Roles(1, 3, 6, kMenuRoles), "hnnn");

  // From eXit the selection goes 5, 1, 5, 1. With no pull-down open at the start, the arrows move
  // along the bar without opening one.
  Run({platform::KeyRight, platform::KeyLeft, platform::KeyRight});
  EXPECT_EQ(Sel(mm_.bar), 1);
  EXPECT_EQ(m_.OpenDepth(), 1);  // the reopen flag is cleared when RunMenu starts

  // Down opens the pull-down of File, and Right then carries the open state over to Edit.
  Run({platform::KeyDown, platform::KeyRight});
  EXPECT_EQ(m_.OpenDepth(), 2);  // Edit's pull-down opened beside File's
  EXPECT_EQ(m_.Innermost(), mm_.edit);
  EXPECT_EQ(m_.MenuAt(mm_.edit).x1, 3);
  // Column 2 was the left frame of File's pull-down; the blank there shows that it was removed
  // before Edit's was drawn from column 3.
  EXPECT_EQ(Cut(3, 2, 14), " \xB3Problem    ");
  EXPECT_EQ(tui_->cmds.StackDepth(), 0);
}

// The plain separator serves several pull-downs: each draws it at its own row.
TEST_F(MenusTest, EachPullDownDrawsTheSharedSeparatorAtItsOwnRow) {
  CommandQueue& q = tui_->cmds;
  q.SetCmds({CmdMenu});
  m_.OpenMenuAt(t_.edit);
  q.WaitCmd();
  Run({});
  ASSERT_EQ(m_.Innermost(), mm_.edit);
  const std::string line(17, '\xC4');
  EXPECT_EQ(Cut(5, 3, 21), "\xB3Options        ^O\xB3");
  // The separator reaches into the frame: junctions replace the vertical bars at both ends, with
  // 17 line cells between them.
  EXPECT_EQ(Cut(6, 3, 21), "\xC3" + line + "\xB4");
  EXPECT_EQ(Cut(7, 3, 21), "\xB3"
                           "Create new       \xB3");
  EXPECT_EQ(Cut(8, 3, 21), "\xC0" + line + "\xD9");
}

TEST_F(MenusTest, DownAndUpWrapHomeAndPgUpSelectTheFirst) {
  // Each Run below starts from the selection the one before left, so the steps cannot be reordered
  // on their own.
  Run({'f'});
  ASSERT_EQ(m_.Innermost(), mm_.file);
  Run({platform::KeyUp});
  EXPECT_EQ(Sel(mm_.file), 6);
  EXPECT_EQ(Roles(8, 3, 16, kMenuRoles), std::string(14, 's'));
  // Moving away gives the first entry its normal look back, hot letter included.
  EXPECT_EQ(Roles(3, 3, 3, kMenuRoles), "h");
  Run({platform::KeyDown});
  EXPECT_EQ(Sel(mm_.file), 1);
  Run({platform::KeyDown, platform::KeyDown, platform::KeyHome});
  EXPECT_EQ(Sel(mm_.file), 1);
  // PgDn goes straight to the last entry, as PgUp goes to the first.
  Run({platform::KeyPgDn});
  EXPECT_EQ(Sel(mm_.file), 6);
  Run({platform::KeyPgUp});
  EXPECT_EQ(Sel(mm_.file), 1);
  Run({platform::KeyEnd, platform::KeyUp});
  EXPECT_EQ(Sel(mm_.file), 5);
  // A typed hot key chooses the entry; the menus stay open.
  Run({'w'}, false);
  EXPECT_EQ(tui_->cmds.CurCmd(), CmdChoice);
  EXPECT_EQ(m_.ChoiceEntry(), a_.write_to);
  EXPECT_EQ(m_.ChoiceMenu(), mm_.file);
  EXPECT_EQ(m_.OpenDepth(), 2);
}

TEST_F(MenusTest, EscClosesOnlyTheCascadeF10ClosesToTheBarEscOnBarEnds) {
  // Taken while just the bar is on show, so the comparison after F10 proves that the pull-down and
  // the cascade gave their windows back.
  const int windows = tui_->windows.Depth();
  Run({'S', 'U'});
  ASSERT_EQ(m_.OpenDepth(), 3);
  EXPECT_EQ(m_.Innermost(), mm_.undefined);
  const Menus::Menu& u = m_.MenuAt(mm_.undefined);
  // The radio mark of the current setting.
  EXPECT_EQ(Cut(u.y1 + 1, u.x1 + 1, u.x2 - 1), "\x10 Display");
  // Entries without the mark keep two blank cells in its place, so the labels line up.
  EXPECT_EQ(Cut(u.y1 + 2, u.x1 + 1, u.x2 - 1), "  Hide   ");
  Run({platform::KeyEsc});
  EXPECT_EQ(m_.OpenDepth(), 2);
  EXPECT_EQ(m_.Innermost(), mm_.settings);
  const Menus::Menu& s = m_.MenuAt(mm_.settings);
  EXPECT_EQ(Cut(s.y1, s.x1, s.x2),
            "\xDA\xC4\xC4\xC4\xC4 Utility functions \xC4\xC4\xC4\xC4\xC4\xBF");
  EXPECT_EQ(Cut(s.y1 + 1, s.x1 + 1, s.x2 - 1), "Undefined rules      Display");
  EXPECT_EQ(Cut(s.y1 + 3, s.x1, s.x1 + 13), "\xC3\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4 Eval");
  // C opens the cascade and Y chooses in it, which ends the run, so no F1 is pushed. The choice
  // leaves the cascade open at depth 3.
  Run({'c', 'y'}, false);
  EXPECT_EQ(m_.ChoiceEntry(), a_.check_yes);
  EXPECT_EQ(m_.OpenDepth(), 3);
  Run({platform::KeyF10});
  EXPECT_EQ(m_.OpenDepth(), 1);
  EXPECT_EQ(tui_->windows.Depth(), windows);
  // Esc on the bar ends the run by itself and reports CmdNone, which tells the caller that nothing
  // was chosen.
  Run({platform::KeyEsc}, false);
  EXPECT_EQ(tui_->cmds.CurCmd(), CmdNone);
  EXPECT_EQ(m_.OpenDepth(), 0);
  EXPECT_EQ(Roles(1, 26, 33, kMenuRoles), "hnnnnnnn");
  EXPECT_EQ(tui_->cmds.StackDepth(), 0);
}

TEST_F(MenusTest, ExitCommandEndsTheRunWithMenusOpenAndCloseMenusRestores) {
  const std::string before = Rows1To24();
  // A window and cursor unlike the menus' own, so that a state not restored would show up in the
  // comparisons below.
  out_.Window(5, 5, 30, 20);
  out_.GotoXY(3, 3);
  const WinState caller = out_.GetWin();
  // Run is not used here because F3 must be the exit command, and it would add an F1.
  console_.PushKey('e');
  console_.PushKey(platform::FunctionKey(3));
  m_.RunMenu(mm_.bar, {CmdLoad});
  EXPECT_EQ(tui_->cmds.CurCmd(), CmdLoad);
  EXPECT_EQ(m_.OpenDepth(), 2);
  // The caller's window is back although the pull-down is still open; CloseMenus must keep it that
  // way while it restores the cells underneath.
  EXPECT_EQ(out_.GetWin(), caller);
  m_.CloseMenus();
  EXPECT_EQ(out_.GetWin(), caller);
  Present();
  EXPECT_EQ(Rows1To24(), before);
}

TEST_F(MenusTest, TypedLetterSelectsTheFirstEntryWithThatHotKey) {
  // The function editor's Edit pull-down, with its headings.
  struct {
    // In a label # switches between hot and normal, starting with hot, and $ ends the text.
    // "E#nter" therefore has a hot E, while "#a#N#swer" turns hot off for the a, on for the N and
    // off again.
    EntryId enter, ask, answer, del;
  } f{m_.CreEntry('E', PadLabel("E#nter", 16), "F7$"), m_.CreEntry('A', PadLabel("A#sk", 16), "F6$"),
      m_.CreEntry('N', PadLabel("#a#N#swer", 16), "F8$"),
      m_.CreEntry('D', PadLabel("D#elete", 16), "Alt-D$")};
  const HeadingId h_complex_rule = m_.CreHeading(" Complex rule #$", 0);
  const HeadingId h_elementary_rule = m_.CreHeading(" Elementary rule #$", 0);
  m_.BeginMenus(3);
  const MenuId bar = m_.CreMenu(), edit = m_.CreMenu();
  m_.PlaceMenu(bar, 1, 1, 80);
  m_.AddMainMenu(bar, t_.edit, edit, 20, 3);
  m_.AddHead(edit, h_complex_rule);
  m_.AddMenu(edit, f.enter, MenuId::None, 0, true);
  m_.AddHead(edit, h_elementary_rule);
  m_.AddMenu(edit, f.ask, MenuId::None, 0, true);
  m_.AddMenu(edit, f.answer, MenuId::None, 0, true);
  m_.AddMenu(edit, f.del, MenuId::None, 0, true);
  // The pull-down already holds two headings, so the second separator at the latest goes over the
  // limit.
  EXPECT_EQ(ErrTag([&] {
              m_.AddHead(edit, m_.Separator());
              m_.AddHead(edit, m_.Separator());
            }),
            "AddHead: Failed");
  console_.PushKey('e');
  // The label aNswer begins with an a too, but its hot key is N, so A goes to the Ask entry. The
  // choice ends the run, which is why the set of exit commands can be empty.
  console_.PushKey('a');
  m_.RunMenu(bar, {});
  Present();
  EXPECT_EQ(m_.ChoiceEntry(), f.ask);
  const Menus::Menu& e = m_.MenuAt(edit);
  // The first heading takes the top frame line and the second a row of its own: Enter is at y1 +
  // 1, the heading at y1 + 2, Ask at y1 + 3 and this entry at y1 + 4.
  EXPECT_EQ(Cut(e.y1 + 4, e.x1 + 1, e.x1 + 18), "aNswer         F8 ");
  EXPECT_EQ(Roles(e.y1 + 4, e.x1 + 1, e.x1 + 7, kMenuRoles), "nhnnnnn");
}

TEST_F(MenusTest, APlainSeparatorInTwoPullDownsIsDrawnInEachAtItsOwnRow) {
  // Edit has its separator above "Create new" (row 5); the Report pull-down has the same one
  // above "Format", further down.
  Run({'e'});
  const Menus::Menu& e = m_.MenuAt(mm_.edit);
  // Code page 437: 195 the left junction, 196 the line, 180 the right junction.
  EXPECT_EQ(Cut(e.y1 + 4, e.x1, e.x2), "\xC3" + std::string(17, '\xC4') + "\xB4") << Rows1To24();
  EXPECT_EQ(Cut(e.y1 + 5, e.x1 + 1, e.x1 + 10), "Create new") << Rows1To24();
  // Esc goes back to the bar, where R can open the next pull-down; inside Edit's pull-down a
  // letter would be looked up among its own entries.
  Run({platform::KeyEsc, 'r'});
  const Menus::Menu& r = m_.MenuAt(m_.EntryAt(t_.report).submenu);
  EXPECT_EQ(Cut(r.y1 + 6, r.x1, r.x2), "\xC3" + std::string(24, '\xC4') + "\xB4") << Rows1To24();
  EXPECT_EQ(Cut(r.y1 + 7, r.x1 + 1, r.x1 + 6), "Format") << Rows1To24();
}

TEST_F(MenusTest, MarkRadioRedrawsOnlyEntriesWhoseMarkChanged) {
  Run({'s', 'c'});
  const Menus::Menu& c = m_.MenuAt(mm_.check);
  EXPECT_EQ(Cut(c.y1 + 1, c.x1 + 1, c.x1 + 9), "\x10 Default");
  EXPECT_FALSE(m_.EntryAt(a_.check_default).dirty);
  // The mark moves from Default to Yes. Those two become dirty, while No had no mark before or
  // after and stays as it is.
  m_.MarkRadio(mm_.check, a_.check_yes);
  EXPECT_TRUE(m_.EntryAt(a_.check_default).dirty);
  EXPECT_TRUE(m_.EntryAt(a_.check_yes).dirty);
  EXPECT_FALSE(m_.EntryAt(a_.check_no).dirty);
  // Running the open menus again redraws the dirty entries.
  Run({});
  EXPECT_EQ(Cut(c.y1 + 1, c.x1 + 1, c.x1 + 9), "  Default");
  EXPECT_EQ(Cut(c.y1 + 2, c.x1 + 1, c.x1 + 5), "\x10 Yes");
  // Drawing an entry clears its dirty flag.
  EXPECT_FALSE(m_.EntryAt(a_.check_yes).dirty);
  const EntryId height = m_.CreEntry('H', PadLabel("H#eight [lines]", 16));
  m_.SetShortcutNum(height, 60);
  // The number is set flush right in a field of ten cells: eight blanks, then 60.
  EXPECT_EQ(m_.EntryAt(height).shortcut, "        60");
  EXPECT_TRUE(m_.EntryAt(height).dirty);
}

TEST_F(MenusTest, LimitsOfTheMenus) {
  EXPECT_LE(m_.EntryCount(), Menus::kMaxEntries);
  // The two default headings, the Report menu's two and the main screen's three.
  EXPECT_EQ(m_.HeadingCount(), 7);
  EXPECT_EQ(ErrTag([&] { m_.LeaveMenu(); }), "LeaveMenu: Stack");
  EXPECT_EQ(ErrTag([&] {
              for (int i = 0; i < 20; ++i) m_.CreMenu();
            }),
            "CreMenu: Failed");
  EXPECT_EQ(ErrTag([&] {
              for (int i = 0; i < 11; ++i) m_.AddMenu(mm_.file, t_.quit, MenuId::None, 0, false);
            }),
            "AddMenu: Failed");
  EXPECT_EQ(ErrTag([&] {
              for (int i = 0; i < 20; ++i) m_.CreHeading("$", 1);
            }),
            "CreHeading: Failed");
  EXPECT_EQ(ErrTag([&] {
              for (int i = 0; i < 150; ++i) m_.CreEntry('Z', "Z#z");
            }),
            "CreEntry: Failed");
}

TEST_F(MenusTest, PromptLineClosesMenusAndReplacesThePercent) {
  Run({'f'});
  m_.PromptName("Moving subtree %: Select destination$", "Car");
  Present();
  EXPECT_EQ(m_.OpenDepth(), 0);
  EXPECT_EQ(Row(1).substr(0, 40), " Moving subtree Car: Select destination ");
  // The prompt's colour covers the full row, so nothing of the menu bar shows behind a short text.
  EXPECT_EQ(Roles(1, 1, 80, {{Role::Prompt, 'p'}}), std::string(80, 'p'));
  EXPECT_EQ(Cut(3, 2, 17), std::string(16, ' '));
  m_.PromptLine("Select subtree to copy$");
  Present();
  EXPECT_EQ(Row(1).substr(0, 24), " Select subtree to copy ");
}


TEST_F(ScreenTest, MainScreenOpensTheBarAtOnceAndLeavesOnExit) {
  // The bar is open at once; Esc leaves it, Alt-F opens File, Esc twice, then Alt-X.
  Keys("Esc Alt-F Esc Esc Alt-X");
  // The keys in order: Esc leaves the bar, Alt-F opens File, two Escs close the pull-down and then
  // the bar, and Alt-X ends the program.
  MainScreen main(session_, file_, reports_);
  Dispatcher dispatcher(session_);
  dispatcher.Register(ScreenId::Main, main);
  dispatcher.RunScreens();
  EXPECT_EQ(session_.next, ScreenId::Leave);
  EXPECT_EQ(tui_->windows.Depth(), 1);
  EXPECT_EQ(tui_->menus.OpenDepth(), 0);
  EXPECT_EQ(tui_->cmds.StackDepth(), 0);
  EXPECT_EQ(tui_->cmds.Queued(), 0);
  // No key is left over, and had the screens waited for one more, RunScreens would have thrown
  // KeyScriptExhausted.
  EXPECT_FALSE(console_.KeysLeft());
}

TEST_F(ScreenTest, MainScreenFrameWithBarsAndBanner) {
  // The first key is awaited with the frame, the open bar and the banner on show.
  MainScreen main(session_, file_, reports_);
  // With no keys scripted, the first wait throws, which stops the screen at the moment to be
  // examined. The wait has already put the output on the console, so no Present is needed.
  EXPECT_THROW(main.Run(true), platform::KeyScriptExhausted);
  EXPECT_EQ(Cut(2, 1, 1), "\xD5");
  EXPECT_EQ(Cut(2, 38, 42), " KAV ");
  EXPECT_EQ(Cut(2, 66, 79), " Main Screen \xCD");
  EXPECT_EQ(Cut(12, 14, 29), " KNOWLEDGE BASE ");
  // One cell more than the title is read: the dot shows that the highlight ends with it at column
  // 29.
  EXPECT_EQ(Roles(12, 14, 30, {{Role::Highlight, 's'}}), std::string(16, 's') + ".");
  EXPECT_EQ(Cut(12, 56, 64), " OPTIONS ");
  EXPECT_EQ(Roles(12, 56, 65, {{Role::PanelTitle, 'n'}, {Role::PanelHot, 'h'}}), "nhnnnnnnn.");
  EXPECT_EQ(Row(25).substr(0, 11), " KAV V1.05 ");
  EXPECT_EQ(Roles(25, 1, 80, {{Role::Highlight, 'b'}}), std::string(80, 'b'));
  EXPECT_EQ(Roles(1, 3, 6, {{Role::MenuSelected, 's'}}), "ssss");
}

// A scenario that waits for a key it never scripted ends with the console's own error.
TEST_F(ScreenTest, RunningOutOfKeysIsTheScriptsOwnError) {
  // Esc uses up the script by leaving the bar, and the screen's next wait finds no key.
  Keys("Esc");
  MainScreen main(session_, file_, reports_);
  EXPECT_THROW(main.Run(true), platform::KeyScriptExhausted);
}

}  // namespace
}  // namespace kav::screens

namespace kav::screens {
namespace {

TEST_F(MenusTest, AHeadingWiderThanItsPullDownStaysBetweenTheCorners) {
  const HeadingId h = m_.CreHeading(" Specific reports #$", 0);
  const EntryId e = m_.CreEntry('M', "M#ake");
  m_.BeginMenus(3);
  const MenuId bar = m_.CreMenu(), pull = m_.CreMenu();
  m_.PlaceMenu(bar, 1, 1, 80);
  m_.AddMainMenu(bar, t_.report, pull, 14, 3);
  m_.AddHead(pull, h);
  m_.AddMenu(pull, e, MenuId::None, 0, false);
  // NewMenu puts the two menus on the screen without a run, so no keys are needed.
  m_.NewMenu(bar);
  m_.NewMenu(pull);
  Present();
  const Menus::Menu& p = m_.MenuAt(pull);
  // The heading is 18 cells wide and the pull-down 14 inside, so the text is cut to 14 and both
  // corners survive.
  EXPECT_EQ(Cut(p.y1, p.x1, p.x2), "\xDA" "Specific repor" "\xBF");
  // The cells just right of the frame must stay blank, which shows that the heading did not spill
  // over.
  EXPECT_EQ(Cut(p.y1, p.x2 + 1, p.x2 + 2), "  ");
  m_.CloseMenus();
}

}  // namespace
}  // namespace kav::screens
