// The README's first steps typed as written, from an empty directory: a tree, its domains,
// rules, options and their values, the evaluation, a report printed, the file saved on exit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/tmux_session.h"

namespace kav::e2e {
namespace {

// Step 3: a discrete domain for the attribute under the tree cursor; Esc twice back.
void GiveValues(TmuxSession& s, const std::string& name, const std::vector<std::string>& values) {
  ASSERT_TRUE(TypeKeys(s, {"Enter"}));
  ASSERT_TRUE(Shows(s, "Name: " + name));
  ASSERT_TRUE(TypeKeys(s, {"d"}));
  ASSERT_TRUE(Shows(s, " Domain Type "));
  ASSERT_TRUE(TypeKeys(s, {"Enter"}));
  ASSERT_TRUE(Shows(s, " DISCRETE DOMAIN "));
  for (const std::string& v : values) ASSERT_TRUE(s.SendKeys({v, "Enter"}));
  ASSERT_TRUE(Shows(s, std::to_string(values.size()) + ". " + values.back()));
  ASSERT_TRUE(TypeKeys(s, {"Escape"}));
  ASSERT_TRUE(Shows(s, " ATTRIBUTE "));
  ASSERT_TRUE(TypeKeys(s, {"Escape"}));
  ASSERT_TRUE(Shows(s, " KNOWLEDGE BASE "));
}

TEST(FirstStepsE2eTest, TheReadmesFirstStepsReachAPrintedReport) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(KAV_BINARY));
  ASSERT_TRUE(Shows(s, "KAV V1.05"));
  // 1. Alt-E, C: the name and the description.
  ASSERT_TRUE(TypeKeys(s, {"M-e", "c"}));
  ASSERT_TRUE(s.SendKeys({"Car choice", "Enter", "Which car to buy", "Enter"}));
  ASSERT_TRUE(Shows(s, "CAR_CHOI.KAV"));
  // F1 shows the keys of the screen; Esc closes the help.
  ASSERT_TRUE(TypeKeys(s, {"F1"}));
  ASSERT_TRUE(Shows(s, " Help "));
  ASSERT_TRUE(TypeKeys(s, {"Escape"}));
  ASSERT_TRUE(Gone(s, " Help "));
  // 2. K; F7 car; F7 price, Down, Enter; F7 safety, Enter, Enter.
  ASSERT_TRUE(TypeKeys(s, {"k"}));
  ASSERT_TRUE(Shows(s, " KNOWLEDGE BASE "));
  ASSERT_TRUE(TypeKeys(s, {"F7"}));
  ASSERT_TRUE(s.SendKeys({"car", "Enter"}));
  ASSERT_TRUE(Shows(s, "│CAR│"));
  ASSERT_TRUE(TypeKeys(s, {"F7"}));
  ASSERT_TRUE(s.SendKeys({"price", "Enter"}));
  ASSERT_TRUE(Shows(s, "Select position of new attribute PRICE"));
  ASSERT_TRUE(TypeKeys(s, {"Down", "Enter"}));
  ASSERT_TRUE(Shows(s, "│PRICE│"));
  ASSERT_TRUE(TypeKeys(s, {"F7"}));
  ASSERT_TRUE(s.SendKeys({"safety", "Enter"}));
  ASSERT_TRUE(Shows(s, "Select position of new attribute SAFETY"));
  ASSERT_TRUE(TypeKeys(s, {"Enter"}));
  ASSERT_TRUE(Shows(s, "│PRICE│ │SAFETY│"));
  // 3. The values, worst first.
  ASSERT_TRUE(TypeKeys(s, {"Left"}));
  GiveValues(s, "PRICE", {"high", "low"});
  ASSERT_TRUE(TypeKeys(s, {"Right"}));
  GiveValues(s, "SAFETY", {"poor", "good"});
  ASSERT_TRUE(TypeKeys(s, {"Up"}));
  GiveValues(s, "CAR", {"bad", "ok", "good"});
  // 4. CAR's rules by value keys, one interval; then Esc three times to the main screen.
  ASSERT_TRUE(TypeKeys(s, {"Enter", "f"}));
  ASSERT_TRUE(Shows(s, " UTILITY FUNCTION "));
  ASSERT_TRUE(Shows(s, "1-Bad"));
  ASSERT_TRUE(s.SendKeys({"b", "Enter", "o", ".", "g", "Enter", "b", "Enter", "g", "Enter"}));
  ASSERT_TRUE(Shows(s, "Defined rules: 4 of 4 (100%)"));
  ASSERT_TRUE(Shows(s, "    2. low       poor      ≥ ok"));
  ASSERT_TRUE(TypeKeys(s, {"Escape"}));
  ASSERT_TRUE(Shows(s, " ATTRIBUTE "));
  ASSERT_TRUE(TypeKeys(s, {"Escape"}));
  ASSERT_TRUE(Shows(s, " KNOWLEDGE BASE "));
  ASSERT_TRUE(TypeKeys(s, {"Escape"}));
  ASSERT_TRUE(Shows(s, "Main Screen"));
  // 5. O; Alpha, Tab, a description; Beta. F6: the values, then Esc.
  ASSERT_TRUE(TypeKeys(s, {"o"}));
  ASSERT_TRUE(Shows(s, " OPTIONS "));
  ASSERT_TRUE(s.SendKeys({"Alpha"}));
  ASSERT_TRUE(TypeKeys(s, {"Tab"}));
  ASSERT_TRUE(s.SendKeys({"the red one", "Enter", "Beta", "Enter"}));
  ASSERT_TRUE(Shows(s, "  1. ALPHA                the red one"));
  ASSERT_TRUE(Shows(s, "  2. BETA"));
  ASSERT_TRUE(TypeKeys(s, {"F6"}));
  ASSERT_TRUE(Shows(s, " OPTION VALUES "));
  ASSERT_TRUE(s.SendKeys({"Home", "l", "Enter", "g", "Enter", "Home", "Right", "h", "Enter", "p",
                          "Enter"}));
  ASSERT_TRUE(Shows(s, "   1. PRICE                low              high"));
  ASSERT_TRUE(Shows(s, "   2. SAFETY               good             poor"));
  ASSERT_TRUE(TypeKeys(s, {"Escape"}));
  ASSERT_TRUE(Shows(s, " OPTIONS "));
  // 6. F8: the results, with the options' values at once.
  ASSERT_TRUE(TypeKeys(s, {"F8"}));
  ASSERT_TRUE(Shows(s, " EVALUATION RESULTS "));
  ASSERT_TRUE(Shows(s, "║ ALPHA        good"));
  ASSERT_TRUE(Shows(s, "║ BETA         bad"));
  ASSERT_TRUE(TypeKeys(s, {"Escape"}));
  ASSERT_TRUE(Shows(s, " OPTIONS "));
  ASSERT_TRUE(TypeKeys(s, {"Escape"}));
  ASSERT_TRUE(Shows(s, "Main Screen"));
  // 7. Alt-R, M; Alt-S, Controls, ASCII; Alt-P prints to KAV.RPT; Esc leaves.
  ASSERT_TRUE(TypeKeys(s, {"M-r", "m"}));
  ASSERT_TRUE(Shows(s, " MAIN REPORT "));
  ASSERT_TRUE(TypeKeys(s, {"M-s", "c", "a", "Escape", "Escape", "M-p"}));
  ASSERT_TRUE(WaitUntil([&] { return s.ReadFile("KAV.RPT").find("CAR CHOICE") != std::string::npos; },
                        10s));
  EXPECT_EQ(s.ReadFile("KAV.RPT").find('\x1b'), std::string::npos);
  ASSERT_TRUE(TypeKeys(s, {"Escape"}));
  ASSERT_TRUE(Shows(s, "Main Screen"));
  // 8. Alt-X, Y: saved.
  ASSERT_TRUE(TypeKeys(s, {"M-x"}));
  ASSERT_TRUE(Shows(s, "Save? [Y/N]"));
  ASSERT_TRUE(s.SendKeys({"y"}));
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
  EXPECT_FALSE(s.ReadFile("CAR_CHOI.KAV").empty());
  ExpectTerminalRestored(s);
}

}  // namespace
}  // namespace kav::e2e
