// F1: the keys enabled at that moment with what they do, in each screen's own words, a long
// list scrolling; Esc leaves the screen as it was.
#include "tui/help_window.h"

#include <gtest/gtest.h>

#include <map>

#include "model/utility_function.h"
#include "screens/dispatcher.h"
#include "screens/function_editor.h"
#include "screens/groups_screen.h"
#include "screens/kb_file.h"
#include "screens/main_screen.h"
#include "screens/report_menu.h"
#include "screens/screen_help.h"
#include "tests/support/scenario.h"

namespace kav::screens {
namespace {

// The help window's list rows (screen rows 6 to 21), its hint row 22; keys from column 6 in
// 24 cells, then the text.
constexpr int kFirstRow = 6, kLastRow = 21, kHintRow = 22, kKeyCol = 6, kTextCol = 30;

class HelpTest : public ::testing::Test, protected test_support::Scenario {
 protected:
  HelpTest() : session_(*ui, *kb, errors, Dir() + "/", ""), reports_(session_, Dir() + "/KAV_RPT") {
    actions.on_help = [this] { tui::HelpWindow(*ui, ScreenPurpose(session_.current)); };
  }
  static std::string Trim(std::string s) {
    const std::size_t last = s.find_last_not_of(' ');
    return last == std::string::npos ? "" : s.substr(0, last + 1);
  }
  // The key lines shown when key k was read, keys to text.
  std::vector<std::pair<std::string, std::string>> LinesAt(std::size_t k) const {
    std::vector<std::pair<std::string, std::string>> lines;
    const std::string screen = SeenAt(k);
    for (int y = kFirstRow; y <= kLastRow; ++y) {
      const std::string keys = Trim(CutOf(screen, y, kKeyCol, kTextCol - 1));
      if (!keys.empty()) lines.emplace_back(keys, Trim(CutOf(screen, y, kTextCol, 76)));
    }
    return lines;
  }
  // Every line of a help opened with F1 as key `f1` and paged with `pages` PgDn keys after it
  // (the last page may show again lines of the one before).
  std::map<std::string, std::string> AllLines(std::size_t f1, int pages) const {
    std::map<std::string, std::string> all;
    for (int p = 0; p <= pages; ++p)
      for (const auto& [keys, text] : LinesAt(f1 + 1 + static_cast<std::size_t>(p))) {
        const auto [it, fresh] = all.emplace(keys, text);
        EXPECT_TRUE(fresh || it->second == text) << keys << " listed twice";
      }
    return all;
  }
  // Every key named in the lines, each once.
  static void ExpectEachKeyOnce(const std::map<std::string, std::string>& lines) {
    std::map<std::string, int> seen;
    for (const auto& [keys, text] : lines) {
      std::size_t at = 0;
      while (at <= keys.size()) {
        std::size_t end = keys.find(", ", at);
        if (end == std::string::npos) end = keys.size();
        ++seen[keys.substr(at, end - at)];
        at = end + 2;
      }
      EXPECT_FALSE(text.empty()) << keys << " has no text";
    }
    for (const auto& [key, n] : seen) EXPECT_EQ(n, 1) << key << " in several lines";
  }
  // Each expected line listed with its text.
  static void ExpectListed(const std::map<std::string, std::string>& lines,
                           const std::map<std::string, std::string>& expected) {
    for (const auto& [keys, text] : expected) {
      const auto it = lines.find(keys);
      if (it == lines.end()) {
        ADD_FAILURE() << keys << " not listed";
        continue;
      }
      EXPECT_EQ(it->second, text) << keys;
    }
  }
  std::string CutOf(const std::string& screen, int y, int x1, int x2) const {
    std::size_t at = 0;
    for (int i = 1; i < y; ++i) at = screen.find('\n', at) + 1;
    const std::string row = screen.substr(at, screen.find('\n', at) - at);
    // UTF-8 cells.
    std::string out;
    int cell = 1;
    for (std::size_t i = 0; i < row.size(); ++cell) {
      const unsigned char c = static_cast<unsigned char>(row[i]);
      const std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      if (cell >= x1 && cell <= x2) out += row.substr(i, len);
      i += len;
    }
    return out;
  }

  Session session_;
  ReportMenu reports_;
};

TEST_F(HelpTest, TheUtilityFunctionEditorNamesItsOwnKeys) {
  ASSERT_TRUE(LoadKif(" KAV I1.5\r\n KKB Cars\r\n ATT Car\r\nL1\r\n DOM D+\r\nBbad\r\nGgood\r\n"
                      " ATT Comfort\r\nL2\r\n DOM D+\r\nNlow\r\nNhigh\r\n GRP Family\r\n"));
  const int car = kb->A(model::kRoot).links[1];
  int size = 0;
  ASSERT_EQ(model::CreDisFnc(*kb, car, 1, 0, size), 0);
  model::CreFnc(*kb, car, 1, 0, size);
  session_.cur_att = car;
  session_.cur_grp = 1;
  session_.current = ScreenId::FunctionEditor;
  FunctionEditor editor(session_, reports_);
  Keys("F1 PgDn PgDn Esc");
  EXPECT_THROW(editor.Run(true), platform::KeyScriptExhausted);
  const auto lines = AllLines(0, 2);
  ExpectEachKeyOnce(lines);
  const std::map<std::string, std::string> expected = {
      {"-", "Hide the rules not entered"},
      {"+", "Show the rules not entered"},
      {"*", "Any value"},
      {">", "At least the value in the field"},
      {"<", "At most the value in the field"},
      {". or :", "Interval: value keys then extend it"},
      {"?, F8", "Explain the rule"},
      {"1..9, A..Z", "The value of that key, as the legend shows"},
      {"Alt-E", "Edit menu"},
      {"Alt-Q", "Quit"},
      {"Del, Alt-D", "Clear the rule (not entered)"},
      {"Esc, \\", "Undo a typed rule, else back to the attribute"},
      {"Click", "Go to the rule clicked (a typed value is kept)"},
  };
  ExpectListed(lines, expected);
  // The screen as it was when F1 was pressed.
  const std::string before = SeenAt(0), after = SeenAt(4);
  EXPECT_EQ(after.substr(0, after.rfind('\n')), before.substr(0, before.rfind('\n')));
}

TEST_F(HelpTest, TheGroupsScreensLongListScrollsToItsLastKeys) {
  ASSERT_TRUE(LoadKif(" KAV I1.5\r\n KKB Cars\r\n ATT Car\r\nL1\r\n GRP Family\r\n"));
  session_.current = ScreenId::Groups;
  GroupsScreen groups(session_, reports_);
  Keys("F1 PgDn PgUp Esc");
  EXPECT_THROW(groups.Run(true), platform::KeyScriptExhausted);
  const auto first = LinesAt(1), second = LinesAt(2), again = LinesAt(3);
  ASSERT_EQ(first.size(), static_cast<std::size_t>(kLastRow - kFirstRow + 1)) << SeenAt(1);
  EXPECT_EQ(Trim(CutOf(SeenAt(1), kHintRow, kKeyCol, 76)), "More keys: Down, PgDn");
  EXPECT_EQ(Trim(CutOf(SeenAt(2), kHintRow, kKeyCol, 76)), "More keys: Up, PgUp");
  EXPECT_EQ(again, first);
  std::map<std::string, std::string> lines(first.begin(), first.end());
  lines.insert(second.begin(), second.end());
  ExpectEachKeyOnce(lines);
  const std::map<std::string, std::string> expected = {
      {"Alt-M", "Move a group"},
      {"Del, Alt-D", "Delete this group"},
      {"F7, Alt-I, Alt-A", "Insert a group here"},
      {"Tab", "Next field"},
      {"Shift-Tab", "Previous field"},
      {"Esc, \\", "Back to the trees"},
      // And what the mouse does there.
      {"Click", "Go to the name or description clicked"},
      {"Double click", "Edit it as it stands, as F5"},
      {"Mouse wheel", "Three lines up or down"},
  };
  ExpectListed(lines, expected);
  EXPECT_NE(SeenAt(1).find("The groups of functions"), std::string::npos) << SeenAt(1);
}

TEST_F(HelpTest, OnTheMainScreenAndInADialogTheListLeavesTheScreenAsItWas) {
  struct Case {
    const char* keys;  // up to F1 (the help), then Esc and one more key to see the screen
    std::size_t f1;    // the number of the F1 key, counted from 0
    const char* shown;
    const char* listed;  // a line of its help
  };
  const Case cases[] = {
      {"Esc F1 Esc Home", 1, "Main Screen", "Alt-F"},
      // The open bar keeps the screen's own keys and their texts.
      {"F1 Esc Esc", 0, "Main Screen", "File menu"},
      {"Esc F3 F1 Esc Esc", 2, "Load File Name", "Characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Scenario fresh;
    Session session(*fresh.ui, *fresh.kb, fresh.errors, fresh.Dir() + "/", "");
    KbFile file(session);
    ReportMenu reports(session, fresh.Dir() + "/KAV_RPT");
    MainScreen main(session, file, reports);
    Dispatcher dispatcher(session);
    dispatcher.Register(ScreenId::Main, main);
    fresh.actions.on_help = [&] { tui::HelpWindow(*fresh.ui, ScreenPurpose(session.current)); };
    fresh.Keys(c.keys);
    try {
      dispatcher.RunScreens();
    } catch (const platform::KeyScriptExhausted&) {
    }
    const std::string before = fresh.SeenAt(c.f1);
    const std::string help = fresh.SeenAt(c.f1 + 1);
    const std::string after = fresh.SeenAt(c.f1 + 2);
    EXPECT_NE(help.find(" Help "), std::string::npos) << help;
    EXPECT_NE(help.find("knowledge base and options"), std::string::npos) << help;
    EXPECT_NE(help.find(c.listed), std::string::npos) << help;
    // In the dialog the screen's own words for Esc do not hold.
    EXPECT_EQ(help.find("Back to"), std::string::npos) << help;
    EXPECT_EQ(after.substr(0, after.rfind('\n')), before.substr(0, before.rfind('\n')));
    EXPECT_NE(before.find(c.shown), std::string::npos) << before;
  }
}

TEST_F(HelpTest, KeysAreNamedAsOnTheKeyboard) {
  using namespace platform;
  const std::pair<KeyCode, std::string> cases[] = {
      {FunctionKey(2), "F2"}, {KeyF10, "F10"}, {AltKey('X'), "Alt-X"}, {CtrlKey('P'), "Ctrl-P"},
      {KeyEnter, "Enter"},    {KeyPgDn, "PgDn"}, {'/', "/"},          {KeyCtrlLeft, "Ctrl-Left"},
  };
  for (const auto& [key, name] : cases) EXPECT_EQ(tui::KeyName(key), name);
  // A letter bound in both cases is one key; the typing range is "Characters".
  EXPECT_EQ(tui::CommandKeys(ui->cmds, tui::CmdYes), "Y");
  EXPECT_EQ(tui::CommandKeys(ui->cmds, tui::CmdChar), "Characters");
  EXPECT_EQ(tui::CommandKeys(ui->cmds, tui::CmdInsert), "F7, Ins");
  EXPECT_EQ(tui::CommandText(ui->cmds, tui::CmdSave), "Save");
  EXPECT_EQ(tui::CommandText(ui->cmds, tui::CmdPgDn), "Page down");
  // With Ins taken over by the Ins command, F7 alone is Insert's.
  ui->cmds.SetCmds(tui::CmdSet{tui::CmdInsert, tui::CmdIns});
  EXPECT_EQ(tui::CommandKeys(ui->cmds, tui::CmdInsert), "F7");
  EXPECT_EQ(tui::CommandKeys(ui->cmds, tui::CmdIns), "Ins");
}

// A screen's words hold in its own state and in the fields pushed over it, not in a dialog
// with a command set of its own, and go when the screen's state is left.
TEST_F(HelpTest, ScreenTextsBelongToTheirCommandState) {
  tui::CommandQueue& q = ui->cmds;
  q.NewCmd();
  q.SetCmds(tui::CmdSet{tui::CmdCancel});
  q.SetHelpText(tui::CmdCancel, "Back to the trees");
  q.NewCmd();
  q.EnableCmds(tui::CmdSet{tui::CmdChar});
  EXPECT_EQ(q.HelpText(tui::CmdCancel), "Back to the trees");
  q.NewCmd();
  q.SetCmds(tui::CmdSet{tui::CmdCancel, tui::CmdReturn});
  EXPECT_EQ(q.HelpText(tui::CmdCancel), "");
  EXPECT_EQ(tui::CommandText(q, tui::CmdCancel), "Cancel");
  q.OldCmd();
  q.OldCmd();
  EXPECT_EQ(q.HelpText(tui::CmdCancel), "Back to the trees");
  q.OldCmd();
  EXPECT_EQ(q.HelpText(tui::CmdCancel), "");
}

}  // namespace
}  // namespace kav::screens
