// F1: the keys enabled at that moment with what they do, on the main screen, in its menus and
// in a dialog; Esc leaves the screen as it was.
#include "tui/help_window.h"

#include <gtest/gtest.h>

#include "screens/dispatcher.h"
#include "screens/kb_file.h"
#include "screens/main_screen.h"
#include "screens/screen_help.h"
#include "tests/support/scenario.h"

namespace kav::screens {
namespace {

class HelpTest : public ::testing::Test, protected test_support::Scenario {
 protected:
  // Every key listed in a help window's screen text, in the order listed.
  static std::vector<std::string> Listed(const std::string& screen) {
    std::vector<std::string> keys;
    std::vector<std::string> rows;
    std::size_t at = 0;
    while (at < screen.size()) {
      const std::size_t end = screen.find('\n', at);
      rows.push_back(screen.substr(at, end - at));
      at = end == std::string::npos ? screen.size() : end + 1;
    }
    // Two columns of 35 cells from column 6, rows 6 to 20; the key field is 14 cells.
    for (int col = 0; col < 2; ++col)
      for (int y = 6; y <= 20; ++y) {
        const std::string cells = Cells(rows[y - 1], 5 + col * 35, 14);
        const std::size_t last = cells.find_last_not_of(' ');
        if (last != std::string::npos) keys.push_back(cells.substr(0, last + 1));
      }
    return keys;
  }
  // n cells of a UTF-8 row from 0-based cell x.
  static std::string Cells(const std::string& row, int x, int n) {
    std::string out;
    int cell = 0;
    for (std::size_t i = 0; i < row.size();) {
      std::size_t len = 1;
      const unsigned char c = static_cast<unsigned char>(row[i]);
      if (c >= 0xF0) len = 4;
      else if (c >= 0xE0) len = 3;
      else if (c >= 0xC0) len = 2;
      if (cell >= x && cell < x + n) out += row.substr(i, len);
      ++cell;
      i += len;
    }
    return out;
  }

};

TEST_F(HelpTest, ListsExactlyTheEnabledKeysOfThreePlacesAndLeavesTheScreenAsItWas) {
  struct Case {
    const char* keys;  // up to F1 (the help), then Esc and one more key to see the screen
    std::size_t f1;    // the number of the F1 key, counted from 0
    const char* purpose_or_dialog;
  };
  const Case cases[] = {
      {"Esc F1 Esc Home", 1, "knowledge base and options"},  // the main screen
      {"F1 Esc Esc", 0, "knowledge base and options"},       // the open menu bar
      {"Esc F3 F1 Esc Esc", 2, "Load File Name"},            // the file-name dialog
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Scenario fresh;
    Session session(*fresh.ui, *fresh.kb, fresh.errors, fresh.Dir() + "/", "");
    KbFile file(session);
    MainScreen main(session, file);
    Dispatcher dispatcher(session);
    dispatcher.Register(ScreenId::Main, main);
    std::vector<std::string> expected;
    fresh.actions.on_help = [&] {
      for (int k = 1; k < 64; ++k) {
        const tui::Cmd cmd = static_cast<tui::Cmd>(k);
        if (fresh.ui->cmds.Enabled().Has(cmd) && !tui::CommandKeys(fresh.ui->cmds, cmd).empty())
          expected.push_back(tui::CommandKeys(fresh.ui->cmds, cmd));
      }
      tui::HelpWindow(*fresh.ui, ScreenPurpose(session.current));
    };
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
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Listed(help), expected) << help;
    // Esc: the screen cell for cell as it was when F1 was pressed (above row 25, where the
    // banner gives way to the key bar at the first key).
    EXPECT_EQ(after.substr(0, after.rfind('\n')), before.substr(0, before.rfind('\n')));
    EXPECT_NE(before.find(c.purpose_or_dialog == std::string("Load File Name")
                              ? "Load File Name"
                              : "Main Screen"),
              std::string::npos)
        << before;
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
}

}  // namespace
}  // namespace kav::screens
