// Clicks along the way a user takes through the screens do what the keys of the same place do:
// each case's clicks and its keys, each run on a program of its own, leave the same screen.
#include <gtest/gtest.h>

#include <string>

#include "tests/screens/tree_screens_fixture.h"
#include "tests/tui/tui_fixture.h"

namespace kav::screens {
namespace {

// Car over Cost; Fuel is a second tree.
const char kCar[] =
    " KAV I1.5\r\n KKB Car\r\n"
    " ATT Car\r\nL1\r\n DOM D+\r\nBbad\r\nNok\r\nGgood\r\n"
    " ATT Cost\r\nL2\r\n DOM D+\r\nBhigh\r\nGlow\r\n"
    " ATT Fuel\r\nL1\r\n DOM D+\r\nBmuch\r\nGlittle\r\n"
    " GRP First\r\n OPT Alpha\r\n";

// One program run on the keys: the screen last presented, the test's directory left out.
class ProgramRun : public TreeScreensTest {
 public:
  void TestBody() override {}
  // With typeahead the keys wait ahead all at once, as a burst of reports from a terminal.
  std::string Screen(std::string_view keys, bool typeahead = false) {
    console.typeahead = typeahead;
    EXPECT_TRUE(LoadKif(kCar));
    RunOn(keys);
    std::string text = Text();
    for (std::size_t at; (at = text.find(Dir())) != std::string::npos;)
      text.erase(at, Dir().size());
    return text;
  }
};

struct Case {
  const char* name;
  const char* clicks;
  const char* keys;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.clicks << " / " << c.keys; }
};

class ScreenClicksTest : public ::testing::TestWithParam<Case> {};

TEST_P(ScreenClicksTest, ClicksLeaveTheScreenTheirKeysLeave) {
  const Case& c = GetParam();
  const std::string by_keys = ProgramRun().Screen(c.keys);
  for (bool typeahead : {false, true}) {
    SCOPED_TRACE(typeahead ? "clicks waiting ahead" : "clicks one by one");
    const std::string by_clicks = ProgramRun().Screen(c.clicks, typeahead);
    EXPECT_EQ(by_clicks, by_keys) << "clicks:\n" << by_clicks << "keys:\n" << by_keys;
  }
}

// The main screen's bar: File 3-6, Edit 10-13, Report 17-22, Settings 26-33; the knowledge
// base screen's: Edit 3-6, Groups 10-15, View 19-22; its trees: Car's box on rows 4-6 from
// column 37, Cost's on rows 9-11, Fuel's from column 45.
const Case kCases[] = {
    {"a heading opens its pull-down", "Esc Click(11,1)", "Esc Alt-E"},
    {"another heading switches to its pull-down", "Esc Click(11,1) Click(20,1)", "Esc Alt-R"},
    {"a press beside the menus closes them", "Esc Click(11,1) Click(40,15)", "Esc Alt-E Esc Esc"},
    {"a press on the start's bar opens that heading", "Click(28,1)", "Alt-S"},
    {"an entry is chosen", "Esc Click(28,1) Click(28,3)", "Esc Alt-S Enter"},
    {"the key bar's F10 opens the bar", "Esc Click(33,25)", "Esc F10"},
    {"a tree box moves the cursor", "Esc k Click(39,10)", "Esc k Down"},
    {"a box of another tree", "Esc k Click(39,10) Click(47,5)", "Esc k Right"},
    {"a double click on a box is Enter there", "Esc k DoubleClick(39,10)", "Esc k Down Enter"},
    {"a click, then a double click on a panel opens it", "Esc Click(10,14) DoubleClick(10,14)",
     "Esc Enter"},
    {"the wheel pages the tree's levels", "Esc k Down Wheel(+1)", "Esc k Down PgDn"},
    {"and back", "Esc k Down Wheel(+1) Wheel(-1)", "Esc k Down PgDn PgUp"},
    {"the knowledge base bar's heading", "Esc k Click(20,1)", "Esc k Alt-V"},
    {"the tree's key bar: F6 zooms out", "Esc k Click(24,25)", "Esc k F6"},
    {"the tree's key bar: Enter's glyph", "Esc k Click(39,10) Click(66,25)", "Esc k Down Enter"},
    {"the bar of a screen left is gone: File is where its Edit was", "Esc k Esc Click(4,1)",
     "Esc k Esc Alt-F"},
    {"a heading, then back to the screen by a press beside", "Esc k Click(4,1) Click(60,20) Down",
     "Esc k Alt-E Esc Esc Down"},
};

INSTANTIATE_TEST_SUITE_P(Screens, ScreenClicksTest, ::testing::ValuesIn(kCases),
                         tui::CaseName<Case>);

}  // namespace
}  // namespace kav::screens
