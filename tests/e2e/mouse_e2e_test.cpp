// Mouse reporting in a real terminal, beyond what the key table, the start and the endings
// check: through a tmux client as a user of tmux has it, left off when refused, and away while
// kav is stopped.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/tmux_session.h"

namespace kav::e2e {
namespace {

// Stopped from outside (kill -TSTP; in raw mode Ctrl-Z is a key) under a shell with job
// control: the shell gets a terminal that reports no mouse, and kav gets it back with fg.
TEST(MouseStopTest, ReportingGoesWhileKavIsStopped) {
  TmuxSession s;
  ASSERT_TRUE(s.Start("PS1='shell>' bash --norc --noprofile -i"));
  ASSERT_TRUE(s.WaitForText("shell>")) << s.Capture();
  const int shell = s.CommandPid();
  ASSERT_GT(shell, 0);
  ASSERT_TRUE(s.SendKeys({KAV_BINARY, "Enter"}));
  ASSERT_TRUE(s.WaitForRow(25, "KAV V1.05")) << s.Capture();
  ExpectMouseReporting(s);
  const int pid = ChildPid(shell);
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTSTP), 0);
  ASSERT_TRUE(s.WaitForText("Stopped")) << s.Capture();
  EXPECT_EQ(s.Format("#{alternate_on}#{mouse_any_flag}#{mouse_sgr_flag}"), "000");
  ASSERT_TRUE(s.SendKeys({"fg", "Enter"}));
  ASSERT_TRUE(s.WaitForRow(1, "File   Edit")) << s.Capture();
  ExpectMouseReporting(s);
  ASSERT_TRUE(s.SendKeys({"M-x"}));
  ASSERT_TRUE(WaitUntil([&] { return s.Format("#{alternate_on}") == "0"; }, 10s));
  ASSERT_TRUE(s.SendKeys({"exit", "Enter"}));
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
  ExpectTerminalRestored(s);
}

// As for a user who runs kav in tmux with its mouse option on: the terminal's reports go to a
// tmux client, whose server decodes them and passes them on in the modes the program asked for.
TEST(MouseTmuxTest, ReportsPassThroughATmuxClientWithTheMouseOn) {
  TmuxSession s;
  {
    // The inner server goes with its client, however the test ends.
    std::ofstream conf(s.Dir() + "/inner.conf");
    conf << "set -g mouse on\nset -g status off\nset -g exit-unattached on\nset -s escape-time 0\n";
  }
  const std::string keytest = std::string(KAV_KEYTEST_BINARY) + " " + s.Dir() + "/keys.txt";
  ASSERT_TRUE(s.Start("tmux -S inner.sock -f inner.conf new-session '" + keytest + "'"));
  ASSERT_TRUE(s.WaitForRow(1, "keytest")) << s.Capture();
  ExpectMouseReporting(s);  // the client's, of the outer terminal
  ASSERT_TRUE(s.SendBytes(MouseReport(0, 12, 3) + MouseReport(32, 13, 3) +
                          MouseReport(0, 13, 3, true) + MouseReport(65, 20, 5)));
  ASSERT_TRUE(DoubleClick(s, 7, 7));
  const std::vector<std::string> expected = {"457 press left 12,3",       "457 drag left 13,3",
                                             "457 release left 13,3",     "457 wheel down 20,5",
                                             "457 press left 7,7",        "457 release left 7,7",
                                             "457 press left 7,7 double", "457 release left 7,7"};
  EXPECT_TRUE(
      WaitUntil([&] { return Lines(s.ReadFile("keys.txt")).size() >= expected.size(); }, 10s));
  EXPECT_EQ(Lines(s.ReadFile("keys.txt")), expected);
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  ASSERT_TRUE(
      WaitUntil([&] { return Lines(s.ReadFile("keys.txt")).size() > expected.size(); }, 10s));
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
  ExpectTerminalRestored(s);
}

class MouseRefusedTest : public ::testing::TestWithParam<const char*> {};

// Nothing asks for reports; one that comes all the same changes nothing, and keys still work.
TEST_P(MouseRefusedTest, LeavesReportingOff) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(GetParam()));
  ASSERT_TRUE(s.WaitForRow(25, "KAV V1.05")) << s.Capture();
  EXPECT_EQ(s.Format("#{mouse_any_flag}#{mouse_sgr_flag}"), "00");
  // A click on Edit, were it taken, would leave its pull-down open for Esc to close, and the
  // bar with it.
  ASSERT_TRUE(Click(s, 10, 1));
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  const std::string key_bar = " F2-Save  F3-Load  F4-Status  F10-Menu  AltX-Exit  ◄┘";
  EXPECT_TRUE(WaitUntil([&] { return s.Row(25) == key_bar; }, 10s)) << s.Capture();
  ASSERT_TRUE(s.SendKeys({"M-x"}));
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
  ExpectTerminalRestored(s);
}

INSTANTIATE_TEST_SUITE_P(Ways, MouseRefusedTest,
                         ::testing::Values(KAV_BINARY " --no-mouse", "KAV_NOMOUSE=1 " KAV_BINARY),
                         [](const auto& info) {
                           return std::string(info.index == 0 ? "Switch" : "Environment");
                         });

}  // namespace
}  // namespace kav::e2e
