// The main screen with a knowledge base, as a person meets it: the example flat named on the
// command line, its summaries, F2 keeping the old file as backup, and eXit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/tmux_session.h"

namespace kav::e2e {
namespace {

// The example as a knowledge-base file in the scratch directory, then kav on it.
std::string OnFlat(const std::string& kav_args) {
  return std::string(KAVTOOL_BINARY) + " convert " + KAV_EXAMPLES_DIR + "/FLAT.KIF FLAT.KAV && " +
         KAV_BINARY + " " + kav_args;
}

TEST(MainScreenE2eTest, AFileNamedAtStartIsSummarisedSavedWithBackupAndLeft) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(OnFlat("FLAT")));
  // The name as typed on the command line is kept: FLAT, completed with ".KAV".
  ASSERT_TRUE(s.WaitForText("Choosing a flat to rent")) << s.Capture();
  EXPECT_NE(s.Row(3).find(s.Dir() + "/FLAT.KAV"), std::string::npos) << s.Capture();
  EXPECT_NE(s.Row(7).find("Name: FLAT"), std::string::npos) << s.Capture();
  EXPECT_NE(s.Row(15).find("13 attributes:    4 aggregate"), std::string::npos) << s.Capture();
  EXPECT_NE(s.Row(17).find("1 chain"), std::string::npos) << s.Capture();
  EXPECT_NE(s.Row(14).find("6 options"), std::string::npos) << s.Capture();
  EXPECT_EQ(s.Row(25).find(" F2-Save  F3-Load  F4-Status"), 0u) << s.Capture();

  ASSERT_TRUE(s.SendKeys({"F2"}));
  // The old file becomes the backup first, then the new one is written.
  ASSERT_TRUE(WaitUntil(
      [&] {
        return std::filesystem::exists(s.Dir() + "/FLAT.BAK") &&
               s.ReadFile("FLAT.KAV").size() == s.ReadFile("FLAT.BAK").size();
      },
      10s));
  // Saved: Alt-X chooses eXit at once, with nothing to ask.
  ASSERT_TRUE(s.SendKeys({"M-x"}));
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
  ExpectTerminalRestored(s);
}

}  // namespace
}  // namespace kav::e2e
