// The mouse in a real terminal: what kav_keytest decodes of the reports that reach it through
// tmux, the reporting modes kav asks of the terminal, and their end however kav ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/tmux_session.h"

namespace kav::e2e {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  return lines;
}

// Presses, releases and moves with a button down, the extended coordinates; never every move.
void ExpectMouseReporting(TmuxSession& s) {
  EXPECT_EQ(s.Format("#{mouse_any_flag}"), "1");
  EXPECT_EQ(s.Format("#{mouse_button_flag}"), "1") << "no drags";
  EXPECT_EQ(s.Format("#{mouse_sgr_flag}"), "1") << "no extended coordinates";
  EXPECT_EQ(s.Format("#{mouse_all_flag}"), "0") << "motion alone is reported";
}

class MouseKeytestTest : public ::testing::TestWithParam<const char*> {};

TEST_P(MouseKeytestTest, DecodesWhatTheTerminalSends) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;  // what kav_keytest logs for them
  };
  const Case cases[] = {
      {"press", MouseReport(0, 12, 3), {"457 press left 12,3"}},
      {"release", MouseReport(0, 12, 3, true), {"457 release left 12,3"}},
      {"right button", MouseReport(2, 1, 1), {"457 press right 1,1"}},
      {"the last cell", MouseReport(0, 80, 25), {"457 press left 80,25"}},
      {"wheel", MouseReport(64, 40, 10) + MouseReport(65, 40, 10),
       {"457 wheel up 40,10", "457 wheel down 40,10"}},
      {"modifiers", MouseReport(4 + 16, 5, 5), {"457 press left 5,5 shift ctrl"}},
      {"drag", MouseReport(32, 6, 5), {"457 drag left 6,5"}},
      {"off the screen, then a key", MouseReport(0, 300, 3) + "a", {"97"}},
      {"a double click", MouseReport(0, 7, 7) + MouseReport(0, 7, 7, true) + MouseReport(0, 7, 7),
       {"457 press left 7,7", "457 release left 7,7", "457 press left 7,7 double"}},
  };
  TmuxSession s;
  ASSERT_TRUE(s.Start(std::string(KAV_KEYTEST_BINARY) + " keys.txt", {80, 25, GetParam()}));
  ASSERT_TRUE(s.WaitForRow(1, "keytest")) << s.Capture();
  ExpectMouseReporting(s);
  std::size_t seen = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(s.SendBytes(c.bytes));
    const std::size_t want = seen + c.lines.size();
    ASSERT_TRUE(WaitUntil([&] { return Lines(s.ReadFile("keys.txt")).size() >= want; }, 10s))
        << s.ReadFile("keys.txt");
    const std::vector<std::string> log = Lines(s.ReadFile("keys.txt"));
    ASSERT_EQ(log.size(), want) << s.ReadFile("keys.txt");
    EXPECT_EQ(std::vector<std::string>(log.begin() + static_cast<long>(seen), log.end()), c.lines);
    seen = want;
  }
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  ASSERT_TRUE(WaitUntil([&] { return Lines(s.ReadFile("keys.txt")).size() == seen + 1; }, 10s));
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  EXPECT_EQ(s.WaitForExit(), 0);
  ExpectTerminalRestored(s);
}

INSTANTIATE_TEST_SUITE_P(Terms, MouseKeytestTest,
                         ::testing::Values("xterm-256color", "screen-256color"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& ch : name) {
                             if (ch == '-') ch = '_';
                           }
                           return name;
                         });

struct EndCase {
  const char* name;
  int signal;  // 0: Alt-X
};

void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.name;
}

class MouseEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(MouseEndTest, TurnsReportingOffWhenKavEnds) {
  const EndCase c = GetParam();
  TmuxSession s;
  ASSERT_TRUE(s.Start(KAV_BINARY));
  ASSERT_TRUE(s.WaitForRow(25, "KAV V1.05")) << s.Capture();
  ExpectMouseReporting(s);
  if (c.signal == 0) {
    ASSERT_TRUE(s.SendKeys({"M-x"}));
    EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
  } else {
    const int pid = s.CommandPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, c.signal), 0);
    EXPECT_EQ(s.WaitForExit(), 128 + c.signal) << s.Capture();
  }
  ExpectTerminalRestored(s);
}

INSTANTIATE_TEST_SUITE_P(Endings, MouseEndTest,
                         ::testing::Values(EndCase{"AltX", 0}, EndCase{"SIGTERM", SIGTERM}),
                         [](const auto& info) { return std::string(info.param.name); });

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
