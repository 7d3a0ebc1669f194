// The mouse as a person uses it in tmux, on the example flat: a menu entry chosen by clicks, an
// option picked by a click and its values opened by F6 on the key bar, the report viewer
// scrolled by the wheel, and a box answered by a click. Each click goes where the pane shows
// the text it aims at, as a person aims.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "tests/e2e/tmux_session.h"

namespace kav::e2e {
namespace {

// The cell (1-based) where the text begins on the pane, once it shows it.
std::optional<std::pair<int, int>> Where(TmuxSession& s, const std::string& text) {
  if (!s.WaitForText(text)) return std::nullopt;
  std::istringstream rows(s.Capture());
  int y = 0;
  for (std::string row; std::getline(rows, row);) {
    ++y;
    const std::size_t at = row.find(text);
    if (at == std::string::npos) continue;
    int x = 1;
    for (std::size_t i = 0; i < at; ++i) x += (static_cast<unsigned char>(row[i]) & 0xc0) != 0x80;
    return std::make_pair(x, y);
  }
  return std::nullopt;
}

// A click on the text's first character, or some way into it.
::testing::AssertionResult ClickOn(TmuxSession& s, const std::string& text, int into = 0) {
  const auto at = Where(s, text);
  if (!at) return ::testing::AssertionFailure() << "no \"" << text << "\" on:\n" << s.Capture();
  if (!Click(s, at->first + into, at->second)) return ::testing::AssertionFailure() << "click";
  return ::testing::AssertionSuccess();
}

TEST(ClicksE2eTest, AMenuEntryChosenByClicks) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(OnExampleFlat()));
  ASSERT_TRUE(Shows(s, "Choosing a flat to rent"));
  ASSERT_TRUE(ClickOn(s, "Edit", 1));
  ASSERT_TRUE(ClickOn(s, "Options        ^O", 2));
  ASSERT_TRUE(Shows(s, "1. Old town loft"));
  EXPECT_NE(s.Row(2).find(" OPTIONS "), std::string::npos) << s.Capture();
}

TEST(ClicksE2eTest, AnOptionPickedByAClickAndItsValuesOpenedByTheKeyBarsF6) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(OnExampleFlat()));
  ASSERT_TRUE(Shows(s, "Choosing a flat to rent"));
  ASSERT_TRUE(s.SendKeys({"o"}));
  ASSERT_TRUE(Shows(s, "NEW."));
  ASSERT_TRUE(ClickOn(s, "Station apartment", 3));
  EXPECT_TRUE(WaitUntil([&] { return Highlighted(s, 6, 6, 26, 11) == "Station apartment"; }, 10s))
      << s.Capture();
  ASSERT_TRUE(ClickOn(s, "F6-Values", 1));
  ASSERT_TRUE(Shows(s, " OPTION VALUES "));
  // The values start at the option picked.
  ASSERT_TRUE(Shows(s, "Attributes           Station apartmen Suburb terrace"));
}

TEST(ClicksE2eTest, TheWheelScrollsTheViewerAndABoxTakesAClick) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(OnExampleFlat()));
  ASSERT_TRUE(Shows(s, "Choosing a flat to rent"));
  ASSERT_TRUE(s.SendKeys({"M-r"}));
  ASSERT_TRUE(Shows(s, "Specific reports"));
  ASSERT_TRUE(s.SendKeys({"m"}));
  ASSERT_TRUE(Shows(s, " MAIN REPORT "));
  ASSERT_TRUE(s.WaitForRow(4, "\u2502DECISION KNOWLEDGE BASE")) << s.Capture();
  // Three lines a notch: the report's fourth line comes to the top row.
  ASSERT_TRUE(Wheel(s, 40, 12, +1));
  EXPECT_TRUE(s.WaitForRow(3, "\u2502Decision problem: FLAT")) << s.Capture();
  ASSERT_TRUE(Wheel(s, 40, 12, +2));
  EXPECT_TRUE(s.WaitForRow(4, "\u2502Trees:        2")) << s.Capture();
  ASSERT_TRUE(Wheel(s, 40, 12, -3));
  EXPECT_TRUE(s.WaitForRow(4, "\u2502DECISION KNOWLEDGE BASE")) << s.Capture();

  // The report evaluated the options: leaving asks whether to save them; N by a click.
  ASSERT_TRUE(s.SendKeys({"M-q"}));
  ASSERT_TRUE(Shows(s, "Main Screen"));
  ASSERT_TRUE(s.SendKeys({"M-x"}));
  ASSERT_TRUE(ClickOn(s, "[Y/N]", 3));
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
  ExpectTerminalRestored(s);
}

}  // namespace
}  // namespace kav::e2e
