// The README's first steps typed as written, from an empty directory: a tree, its domains,
// rules, options and their values, the evaluation, a report printed, the file saved on exit.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/steps.h"
#include "tests/e2e/tmux_session.h"

namespace kav::e2e {
namespace {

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
  ASSERT_TRUE(InsertAttribute(s, "price", {"Down"}));
  ASSERT_TRUE(Shows(s, "│PRICE│"));
  ASSERT_TRUE(InsertAttribute(s, "safety", {}));
  ASSERT_TRUE(Shows(s, "│PRICE│ │SAFETY│"));
  // 3. The values, worst first; Esc twice back.
  ASSERT_TRUE(TypeKeys(s, {"Left"}));
  ASSERT_TRUE(DiscreteDomain(s, "PRICE", {"high", "low"}, "Escape"));
  ASSERT_TRUE(TypeKeys(s, {"Right"}));
  ASSERT_TRUE(DiscreteDomain(s, "SAFETY", {"poor", "good"}, "Escape"));
  ASSERT_TRUE(TypeKeys(s, {"Up"}));
  ASSERT_TRUE(DiscreteDomain(s, "CAR", {"bad", "ok", "good"}, "Escape"));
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
