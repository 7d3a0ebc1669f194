// The mouse on the dialogs every screen shares: the labels of the key bar, the menu bar and its
// pull-downs, the choices of message and verify boxes, the help window; and how long the
// places that give commands live.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tui/help_window.h"
#include "tui/menus.h"
#include "tui/message_box.h"
#include "tui/verify_box.h"
#include "tui_fixture.h"

namespace kav::tui {
namespace {

using platform::KeyCode;

class MouseTest : public TuiTest {
 protected:
  // Column x of the first cell of text on row y as drawn so far; 0 when the row lacks it.
  int ColumnOf(int y, const std::string& text) const {
    const std::size_t at = LiveCut(y, 1, platform::kScreenCols).find(text);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
  }
  static std::string Click(int x, int y) {
    return "Click(" + std::to_string(x) + "," + std::to_string(y) + ")";
  }
  // Whether the script was used up but for the release of the last click, which the dialog
  // that ended on its press leaves; that release is read.
  bool Spent() {
    while (console_.KeysLeft()) {
      if (console_.ReadKey() != platform::KeyMouse ||
          console_.Mouse().kind != platform::MouseEvent::Kind::Release)
        return false;
    }
    return true;
  }
  // The next command GetCmd gives, with its key.
  std::pair<Cmd, KeyCode> Next() {
    ui->cmds.GetCmd();
    return {ui->cmds.CurCmd(), ui->cmds.CurKey()};
  }
};

// A label of the key bar gives its command with its first key; a press beside the labels, or
// on a label whose command is not enabled, is the screen's to place.
TEST_F(MouseTest, KeyBarLabelsGiveTheirCommands) {
  CommandQueue& q = ui->cmds;
  q.SetShown(CmdSet{CmdSave, CmdEdit, CmdInsert, CmdMenu, CmdReturn, CmdCancel});
  q.SetCmds(CmdSet{CmdSave, CmdInsert, CmdMenu, CmdReturn, CmdCancel, CmdPoint});
  q.DrawKeyBar();
  ASSERT_EQ(LiveCut(25, 1, 62),
            " F2-Save  F5-Edit  F7-Insert  F10-Menu  \x11\xD9  ESC-Cancel" + std::string(8, ' '));
  struct Case {
    const char* label;
    int offset;  // from the label's first cell
    Cmd cmd;
    KeyCode key;
  };
  const Case cases[] = {
      {"F2-Save", 0, CmdSave, platform::FunctionKey(2)},
      {"F7-Insert", 8, CmdInsert, platform::FunctionKey(7)},  // its first key, not Ins
      {"F10-Menu", 3, CmdMenu, platform::KeyF10},
      {"\x11\xD9", 1, CmdReturn, platform::KeyEnter},
      {"ESC-Cancel", 9, CmdCancel, platform::KeyEsc},
      {"F5-Edit", 0, CmdPoint, platform::KeyMouse},      // shown, not enabled
      {"ESC-Cancel", 10, CmdPoint, platform::KeyMouse},  // past the last label
      {"F2-Save", -1, CmdPoint, platform::KeyMouse},     // before the first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " + " + std::to_string(c.offset));
    Keys(Click(ColumnOf(25, c.label) + c.offset, 25));
    EXPECT_EQ(Next(), std::make_pair(c.cmd, c.key));
  }

  // The labels are replaced with the bar: what is drawn there now gives its command.
  const int menu_label = ColumnOf(25, "F10-Menu");
  q.SetShown(CmdSet{CmdCancel});
  Keys(Click(3, 25) + " " + Click(menu_label, 25));
  EXPECT_EQ(Next(), std::make_pair(CmdCancel, platform::KeyEsc));
  EXPECT_EQ(Next().first, CmdPoint);
  EXPECT_TRUE(Spent());

  // A message on row 25 has suspended the bar: its labels are not there. The release of the
  // press that brought the message leaves it; the next press is the first key, after which
  // the bar is back.
  q.SuspendBar();
  Keys("Release(3,25) " + Click(3, 25) + " " + Click(3, 25));
  EXPECT_EQ(Next().first, CmdPoint);
  EXPECT_EQ(Next().first, CmdCancel);
}

// A notch of the wheel is three lines, or what the command state set, until it is left.
TEST_F(MouseTest, TheWheelGivesWhatItsStateSet) {
  CommandQueue& q = ui->cmds;
  q.SetCmds(CmdSet{CmdUp, CmdDown, CmdPgUp, CmdPgDn, CmdCancel});
  auto notch = [&](const char* wheel) {
    Keys(std::string(wheel) + " Esc");
    std::vector<Cmd> got;
    do got.push_back(Next().first);
    while (got.back() != CmdCancel);
    return got;
  };
  q.NewCmd();
  q.SetWheel(platform::KeyPgUp, platform::KeyPgDn, 1);
  EXPECT_EQ(notch("Wheel(+1)"), (std::vector<Cmd>{CmdPgDn, CmdCancel}));
  EXPECT_EQ(q.CurKey(), platform::KeyEsc);
  q.OldCmd();
  EXPECT_EQ(notch("Wheel(-1)"), (std::vector<Cmd>{CmdUp, CmdUp, CmdUp, CmdCancel}));
}

// Car's bar: File and View pull down, Quit is chosen on the bar; File's Export opens a cascade.
class MenuMouseTest : public MouseTest {
 protected:
  MenuMouseTest() {
    Menus& m = ui->menus;
    file = m.CreEntry('F', "#F#ile");
    view = m.CreEntry('V', "#V#iew");
    quit = m.CreEntry('Q', "#Q#uit");
    load = m.CreEntry('L', "#L#oad");
    save = m.CreEntry('S', "#S#ave");
    exp = m.CreEntry('E', "#E#xport");
    ascii = m.CreEntry('A', "#A#SCII");
    html = m.CreEntry('H', "#H#TML");
    tree = m.CreEntry('T', "#T#ree");
    m.BeginMenus(3);
    bar = m.CreMenu();
    m.PlaceMenu(bar, 1, 1, platform::kScreenCols);
    file_menu = m.CreMenu();
    view_menu = m.CreMenu();
    exp_menu = m.CreMenu();
    m.AddMainMenu(bar, file, file_menu, 12, 3);
    m.AddMainMenu(bar, view, view_menu, 12, 3);
    m.AddMainMenu(bar, quit, MenuId::None, 0, 3);
    m.AddMenu(file_menu, load, MenuId::None, 12, false);
    m.AddMenu(file_menu, save, MenuId::None, 12, false);
    m.AddHead(file_menu, m.Separator());
    m.AddMenu(file_menu, exp, exp_menu, 10, false);
    m.MoveMenu(exp_menu, 10, 0);
    m.AddMenu(exp_menu, ascii, MenuId::None, 10, false);
    m.AddMenu(exp_menu, html, MenuId::None, 10, false);
    m.AddMenu(view_menu, tree, MenuId::None, 12, false);
    m.ShowBar(bar);
  }
  // The cell of a bar heading or of a pull-down entry.
  std::string At(EntryId e) const {
    const Menus& m = ui->menus;
    const Menus::Entry& en = m.EntryAt(e);
    for (MenuId menu : {bar, file_menu, view_menu, exp_menu}) {
      const Menus::Menu& mm = m.MenuAt(menu);
      for (int i = 0; i < mm.n_entries; ++i)
        if (mm.entries[i] == e) return Click(mm.x1 + en.col, mm.y1 + en.row - 1);
    }
    ADD_FAILURE() << "no such entry";
    return {};
  }

  EntryId file, view, quit, load, save, exp, ascii, html, tree;
  MenuId bar, file_menu, view_menu, exp_menu;
};

TEST_F(MenuMouseTest, ClicksOnTheMenusDoWhatTheirKeysDo) {
  Menus& m = ui->menus;
  struct Case {
    const char* name;
    std::string clicks;
    Cmd cmd;  // CurCmd after the run: a choice, F1 (the run stopped, menus open), or none
    EntryId chosen;
    MenuId innermost;
  };
  const std::string frame = Click(m.MenuAt(file_menu).x1, m.MenuAt(file_menu).y1 + 1);
  const std::string separator = Click(m.MenuAt(file_menu).x1 + 3, m.MenuAt(file_menu).y1 + 3);
  const std::string outside = Click(40, 15);
  const Case cases[] = {
      {"a heading opens its pull-down", At(view) + " F1", CmdHelp, {}, view_menu},
      {"an entry is chosen", At(file) + " " + At(save), CmdChoice, save, file_menu},
      {"another heading switches", At(file) + " " + At(view) + " F1", CmdHelp, {}, view_menu},
      {"outside closes them all", At(file) + " " + outside, CmdNone, {}, {}},
      {"the frame keeps it open", At(file) + " " + frame + " F1", CmdHelp, {}, file_menu},
      {"a separator keeps it open", At(file) + " " + separator + " F1", CmdHelp, {}, file_menu},
      {"a cascade opens and its entry is chosen", At(file) + " " + At(exp) + " " + At(html),
       CmdChoice, html, exp_menu},
      {"the parent's entry under an open cascade", At(file) + " " + At(exp) + " " + At(load),
       CmdChoice, load, file_menu},
      {"a heading without a pull-down is chosen", At(quit), CmdChoice, quit, bar},
      {"the gap between headings does nothing", Click(9, 1) + " F1", CmdHelp, {}, bar},
      {"the bar's Esc label leaves the pull-down",
       At(file) + " " + Click(8, 25) + " F1",
       CmdHelp,
       {},
       bar},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m.CloseMenus();
    Keys(c.clicks);
    m.RunMenu(bar, {CmdHelp});
    EXPECT_EQ(ui->cmds.CurCmd(), c.cmd);
    if (c.cmd == CmdChoice) EXPECT_EQ(m.ChoiceEntry(), c.chosen);
    EXPECT_EQ(m.Innermost(), c.innermost);
    EXPECT_TRUE(Spent());
  }
  EXPECT_EQ(Cut(25, 6, 15), "ESC-Cancel");
}

// From a screen, a press on a heading is F10's command, and the menus it opens open there.
TEST_F(MenuMouseTest, AHeadingOpensTheMenusFromTheScreen) {
  CommandQueue& q = ui->cmds;
  q.SetCmds(CmdSet{CmdMenu, CmdCancel, CmdPoint});
  Keys(At(view) + " F1");
  EXPECT_EQ(Next(), std::make_pair(CmdMenu, platform::KeyF10));
  ui->menus.RunMenu(bar, {CmdHelp});
  EXPECT_EQ(ui->menus.Innermost(), view_menu);
  EXPECT_EQ(ui->menus.OpenDepth(), 2);

  // The headings go with the menus, and while a prompt is on their row.
  ui->menus.CloseMenus();
  ui->menus.PromptLine("Select attribute");
  Keys(At(view));
  EXPECT_EQ(Next().first, CmdPoint);
  ui->menus.RedrawBar();
  Keys(At(view));
  EXPECT_EQ(Next().first, CmdMenu);
  q.GetCmd();  // the press again, for the menus
  EXPECT_EQ(q.CurCmd(), CmdPoint);
  ui->menus.FreeEntries(ui->menus.EntryMark());
  Keys(At(view));
  EXPECT_EQ(Next().first, CmdPoint);
}

// A double click on an entry chooses it once: its second press does not act in what the
// choice opened, where a double click of its own would give Enter.
TEST_F(MenuMouseTest, TheSecondPressOfADoubleClickOnAnEntryIsSpent) {
  Keys(At(file) + " Double" + At(load) + " Esc");
  ui->menus.RunMenu(bar, {});
  EXPECT_EQ(ui->menus.ChoiceEntry(), load);
  ui->menus.CloseMenus();
  CommandQueue& q = ui->cmds;
  q.SetCmds(CmdSet{CmdPoint, CmdReturn, CmdCancel});
  EXPECT_EQ(Next().first, CmdCancel);
  Keys("DoubleClick(30,12) Esc");
  EXPECT_EQ(Next().first, CmdPoint);
  EXPECT_EQ(Next().first, CmdPoint);
  EXPECT_EQ(Next().first, CmdReturn);
}

// A box's choices are its prompt's highlighted words.
TEST_F(MouseTest, BoxChoicesGiveTheirCommands) {
  // "Save? [Y/N]" in a box of columns 23 to 56, on row 13.
  struct Case {
    const char* name;
    std::string clicks;
    Cmd result;
  };
  const Case cases[] = {
      {"Y", Click(41, 13), CmdYes},
      {"N", Click(43, 13), CmdNo},
      {"the slash between them", Click(42, 13) + " Esc", CmdCancel},
      {"the body", Click(30, 11) + " n", CmdNo},
      {"the bar's Esc label", Click(22, 25), CmdCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Keys(c.clicks);
    EXPECT_EQ(VerifyBox(*ui, SaveVerify("/home/a/FLATS.KAV")), c.result);
    EXPECT_EQ(Cut(13, 34, 44), "Save? [Y/N]");
    EXPECT_TRUE(Spent());
  }
  // "Press ESC" of a message: on ESC it closes, anywhere else it waits.
  ui->cmds.SetCmds({CmdPoint});
  boxes->Show(app::ModelErrorMessage(1));
  ASSERT_EQ(LiveCut(14, 35, 43), "Press ESC");
  Keys(Click(35, 14) + " " + Click(43, 14));
  boxes->WaitAck();
  EXPECT_EQ(ui->windows.Depth(), 1);
  EXPECT_TRUE(Spent());
  // The box's places went with it.
  Keys(Click(43, 14));
  EXPECT_EQ(Next().first, CmdPoint);
}

// The help window scrolls by the wheel and pages from its line of more keys; a press beside it
// closes it, one inside does nothing.
TEST_F(MouseTest, HelpWindowScrollsAndClosesBesideIt) {
  ui->cmds.SetCmds(CmdSet{
      CmdSave,      CmdLoad,  CmdStatus, CmdEdit,          CmdZoomOut, CmdEnter, CmdEvaluation,
      CmdMenu,      CmdAltX,  CmdReturn, CmdCancel,        CmdUp,      CmdHome,  CmdEnd,
      CmdPgUp,      CmdPgDn,  CmdDel,    CmdBack,          CmdYes,     CmdNo,    CmdWordLeft,
      CmdWordRight, CmdMinus, CmdPlus,   CmdCtrlBackslash, CmdPoint});
  ui->cmds.AddHelpKeys(CmdPoint, "Click", "Point");
  const std::vector<CommandQueue::HelpLine> list = HelpList(ui->cmds);
  ASSERT_GT(list.size(), 20u);
  // What the mouse does comes after the keys.
  EXPECT_EQ(list.back().keys + " " + list.back().text, "Click Point");
  // Rows 6 to 21 list the keys, row 22 tells of more.
  Keys("Wheel(+1) " + Click(40, 12) + " " + Click(10, 22) + " " + Click(2, 2));
  HelpWindow(*ui, "Purpose");
  EXPECT_TRUE(Spent()) << "closed by the last press";
  auto row6 = [&](std::size_t key) {
    const std::string s = SeenAt(key);
    std::size_t start = 0;
    for (int y = 1; y < 6; ++y) start = s.find('\n', start) + 1;
    return s.substr(start, s.find('\n', start) - start);
  };
  // Key 0 is the wheel: the list from its first line; then three lines on; the click inside
  // (keys 1 and 2) leaves it; the click on the line of more keys (3, 4) pages to the end.
  auto shows = [&](std::size_t key, std::size_t line) {
    const std::string row = row6(key);
    return row.find(list[line].keys) != std::string::npos &&
           row.find(list[line].text) != std::string::npos;
  };
  EXPECT_TRUE(shows(0, 0)) << row6(0);
  EXPECT_TRUE(shows(1, 3)) << row6(1);
  EXPECT_EQ(row6(3), row6(1));
  EXPECT_TRUE(shows(5, list.size() - 16)) << row6(5);
}

}  // namespace
}  // namespace kav::tui
