// What would change the result, as a person asks it on the example flat: from the evaluation
// results, the Sensitivity list with the path of one row, then the Target list for the first
// option to become excellent; the same sets kavtool lists.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/tmux_session.h"

namespace kav::e2e {
namespace {

TEST(SensitivityE2eTest, TheSensitivityListAndTheTargetFromTheEvaluationResults) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(OnExampleFlat()));
  ASSERT_TRUE(Shows(s, "Choosing a flat to rent"));
  ASSERT_TRUE(s.SendKeys({"o"}));
  ASSERT_TRUE(Shows(s, " OPTIONS "));
  ASSERT_TRUE(s.SendKeys({"F10", "e"}));
  ASSERT_TRUE(Shows(s, " EVALUATION RESULTS "));
  // View, Sensitivity; Noise is the fifth row; Enter shows what its changes reach.
  ASSERT_TRUE(s.SendKeys({"M-v"}));
  ASSERT_TRUE(Shows(s, "Sensitivity"));
  ASSERT_TRUE(s.SendKeys({"n"}));
  ASSERT_TRUE(Shows(s, " SENSITIVITY "));
  ASSERT_TRUE(Shows(s, "Noise                unacceptable     unacceptable     acceptable"));
  ASSERT_TRUE(s.SendKeys({"Down", "Down", "Down", "Down", "Enter"}));
  ASSERT_TRUE(Shows(s, "+1: FLAT acceptable, LOCATION good, Noise quiet"));
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  ASSERT_TRUE(Gone(s, " SENSITIVITY "));
  // View, Target: FLAT to be excellent.
  ASSERT_TRUE(s.SendKeys({"M-v"}));
  ASSERT_TRUE(Shows(s, "Target"));
  ASSERT_TRUE(s.SendKeys({"a"}));
  ASSERT_TRUE(Shows(s, "Which attribute is to reach a value?"));
  ASSERT_TRUE(s.SendKeys({"Enter"}));
  ASSERT_TRUE(Shows(s, "Which value is FLAT to reach at least?"));
  ASSERT_TRUE(s.SendKeys({"End", "Enter"}));
  ASSERT_TRUE(Shows(s, "To reach FLAT at least excellent:"));
  EXPECT_TRUE(Shows(s, "Rent = medium, Noise = quiet, Rooms = 4 or more  (4 steps)"));
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  ASSERT_TRUE(Gone(s, " TARGET "));
  ASSERT_TRUE(s.SendKeys({"M-x"}));
  ASSERT_TRUE(Shows(s, "Save? [Y/N]"));
  ASSERT_TRUE(s.SendKeys({"n"}));
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
}

}  // namespace
}  // namespace kav::e2e
