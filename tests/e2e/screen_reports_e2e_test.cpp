// Reports as a person asks for them on the example flat: from the options screen the
// evaluation of one option and its advantages and disadvantages, each in the viewer and the
// report file gone once it is left; then in the utility function editor the answer why a rule
// not entered has its value.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/tmux_session.h"

namespace kav::e2e {
namespace {

TEST(ReportsE2eTest, EvaluationAndAdvantagesOfAnOptionAndTheAnswerOfARule) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(OnExampleFlat()));
  ASSERT_TRUE(Shows(s, "Choosing a flat to rent"));

  // Options, Report, Lists/Tables, Evaluation: the option is asked for; the second chosen.
  ASSERT_TRUE(s.SendKeys({"o"}));
  ASSERT_TRUE(Shows(s, " OPTIONS "));
  ASSERT_TRUE(s.SendKeys({"M-r"}));
  ASSERT_TRUE(Shows(s, "Lists/Tables"));
  ASSERT_TRUE(s.SendKeys({"l", "e"}));
  ASSERT_TRUE(Shows(s, "Select option for the report"));
  ASSERT_TRUE(s.SendKeys({"Down", "Enter"}));
  ASSERT_TRUE(Shows(s, "Print   Eject   Settings   Quit"));
  EXPECT_NE(s.Row(2).find(" EVALUATION RESULTS "), std::string::npos) << s.Capture();
  ASSERT_TRUE(Shows(s, "2. Garden flat"));
  EXPECT_EQ(s.Capture().find("Old town loft"), std::string::npos) << s.Capture();
  EXPECT_NE(s.ReadFile("KAV_RPT").find("EVALUATION RESULTS"), std::string::npos);
  // Esc leaves the viewer for the options screen; the report file is gone.
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  ASSERT_TRUE(Shows(s, "Option_values"));
  EXPECT_TRUE(s.ReadFile("KAV_RPT").empty());

  // The (dis)advantages of the first option.
  ASSERT_TRUE(s.SendKeys({"M-r"}));
  ASSERT_TRUE(Shows(s, "Lists/Tables"));
  ASSERT_TRUE(s.SendKeys({"l", "a"}));
  ASSERT_TRUE(Shows(s, "Select option for the report"));
  ASSERT_TRUE(s.SendKeys({"Enter"}));
  ASSERT_TRUE(Shows(s, " (DIS)ADVANTAGES "));
  ASSERT_TRUE(Shows(s, "SELECTIVE EXPLANATION OF OPTION Old town loft"));
  ASSERT_TRUE(Shows(s, "DISADVANTAGES"));
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  ASSERT_TRUE(Shows(s, "Option_values"));

  // To LOCATION's function in Family, and the answer for rule 8, which is not entered.
  ASSERT_TRUE(s.SendKeys({"M-q"}));
  ASSERT_TRUE(Shows(s, "6 options"));
  ASSERT_TRUE(s.SendKeys({"k"}));
  ASSERT_TRUE(Shows(s, " KNOWLEDGE BASE "));
  ASSERT_TRUE(s.SendKeys({"Down", "Enter"}));
  ASSERT_TRUE(Shows(s, "Name: LOCATION"));
  ASSERT_TRUE(s.SendKeys({"f"}));
  ASSERT_TRUE(Shows(s, "Single"));
  ASSERT_TRUE(s.SendKeys({"Enter"}));
  ASSERT_TRUE(Shows(s, " UTILITY FUNCTION "));
  ASSERT_TRUE(Shows(s, "F8-Answer"));
  ASSERT_TRUE(s.SendKeys({"Down", "Down", "Down", "Down", "Down", "Down", "Down", "F8"}));
  ASSERT_TRUE(Shows(s, " ANSWER "));
  ASSERT_TRUE(Shows(s, "EXPLAINATION OF RULE"));
  ASSERT_TRUE(Shows(s, "8- medium  far   moderate"));
  ASSERT_TRUE(Shows(s, "Lower bound (poor) is determined from:"));
  ASSERT_TRUE(Shows(s, "The bounds follow from the declared DOMAIN ORDERS:"));
  // Back in the editor on the same rule.
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  ASSERT_TRUE(Shows(s, "Function determined:"));
  ASSERT_TRUE(Gone(s, " ANSWER "));
  EXPECT_TRUE(s.ReadFile("KAV_RPT").empty());

  // The evaluation stored its results in the options: leaving asks to save.
  ASSERT_TRUE(s.SendKeys({"M-x"}));
  ASSERT_TRUE(Shows(s, "Save? [Y/N]"));
  ASSERT_TRUE(s.SendKeys({"n"}));
  ASSERT_EQ(s.WaitForExit(), 0) << s.Capture();
}

}  // namespace
}  // namespace kav::e2e
