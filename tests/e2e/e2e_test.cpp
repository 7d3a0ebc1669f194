// The real binaries in tmux, as a person meets them: the key and mouse decoding per TERM
// (through kav_keytest), kav's main screen and its menus on the keyboard, its refusal of a small
// terminal, a resize, an idle kav's CPU, and the terminal left sane however kav ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/keys.h"
#include "tests/e2e/tmux_session.h"

namespace kav::e2e {
namespace {

using platform::KeyCode;

int LineCount(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

std::string LastLine(const std::string& text) {
  if (text.empty()) return {};
  std::size_t end = text.size() - 1;  // the final '\n'
  std::size_t start = text.rfind('\n', end - 1);
  return text.substr(start == std::string::npos ? 0 : start + 1,
                     end - (start == std::string::npos ? 0 : start + 1));
}

struct KeyCase {
  const char* tmux_name;
  KeyCode code;
};

class KeyTableTest : public ::testing::TestWithParam<const char*> {};

TEST_P(KeyTableTest, DecodesWhatTmuxSends) {
  const KeyCase cases[] = {
      {"F1", platform::KeyF1},
      {"F2", platform::FunctionKey(2)},
      {"F3", platform::FunctionKey(3)},
      {"F4", platform::FunctionKey(4)},
      {"F5", platform::FunctionKey(5)},
      {"F6", platform::FunctionKey(6)},
      {"F7", platform::FunctionKey(7)},
      {"F8", platform::FunctionKey(8)},
      {"F9", platform::FunctionKey(9)},
      {"F10", platform::KeyF10},
      {"M-x", platform::AltKey('X')},
      {"M-F", platform::AltKey('F')},
      {"M-e", platform::AltKey('E')},
      {"M-r", platform::AltKey('R')},
      {"M-s", platform::AltKey('S')},
      {"M-1", platform::KeyAlt1},
      {"C-Left", platform::KeyCtrlLeft},
      {"C-Right", platform::KeyCtrlRight},
      {"Home", platform::KeyHome},
      {"End", platform::KeyEnd},
      {"PPage", platform::KeyPgUp},
      {"NPage", platform::KeyPgDn},
      {"IC", platform::KeyIns},
      {"DC", platform::KeyDel},
      {"Up", platform::KeyUp},
      {"Down", platform::KeyDown},
      {"Left", platform::KeyLeft},
      {"Right", platform::KeyRight},
      {"BSpace", platform::KeyBackspace},
      {"C-h", platform::KeyBackspace},  // the other byte a Backspace key sends
      {"Enter", platform::KeyEnter},
      {"Tab", platform::KeyTab},
      {"BTab", platform::KeyShiftTab},
      {"C-\\", platform::KeyCtrlBackslash},
      {"C-p", platform::CtrlKey('P')},
      {"C-k", platform::CtrlKey('K')},
      {"C-o", platform::CtrlKey('O')},
      {"C-d", platform::CtrlKey('D')},
      {"C-f", platform::CtrlKey('F')},
      {"C-s", platform::CtrlKey('S')},
      {"a", 'a'},
  };
  TmuxSession s;
  ASSERT_TRUE(s.Start(std::string(KAV_KEYTEST_BINARY) + " keys.txt", {80, 25, GetParam()}));
  ASSERT_TRUE(s.WaitForRow(1, "keytest")) << s.Capture();
  int sent = 0;
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.tmux_name);
    ASSERT_TRUE(s.SendKeys({c.tmux_name}));
    ++sent;
    ASSERT_TRUE(WaitUntil([&] { return LineCount(s.ReadFile("keys.txt")) >= sent; }, 10s))
        << "no key decoded; screen:\n"
        << s.Capture();
    std::string log = s.ReadFile("keys.txt");
    ASSERT_EQ(LineCount(log), sent) << "one key gave several codes:\n" << log;
    EXPECT_EQ(LastLine(log), std::to_string(c.code));
  }
  EXPECT_TRUE(s.WaitForRow(1, "key 97"));
  // The first Esc is decoded only after the escape delay, so waiting for it keeps the second
  // one apart (in one burst the two would make a different key).
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  ASSERT_TRUE(WaitUntil([&] { return LineCount(s.ReadFile("keys.txt")) == sent + 1; }, 10s));
  EXPECT_EQ(LastLine(s.ReadFile("keys.txt")), "27");
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  EXPECT_EQ(s.WaitForExit(), 0);
  ExpectTerminalRestored(s);
}

TEST_P(KeyTableTest, DecodesTheMouseReportsTmuxPasses) {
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

INSTANTIATE_TEST_SUITE_P(Terms, KeyTableTest,
                         ::testing::Values("xterm-256color", "screen-256color"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& ch : name) {
                             if (ch == '-') ch = '_';
                           }
                           return name;
                         });

TEST(TerminalE2eTest, WaitsWhileTheTerminalIsTooSmall) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(std::string(KAV_KEYTEST_BINARY) + " keys.txt"));
  ASSERT_TRUE(s.WaitForRow(1, "keytest")) << s.Capture();
  ASSERT_TRUE(s.Resize(70, 25));
  ASSERT_TRUE(s.WaitForText("at least 80 columns and 25 rows")) << s.Capture();
  EXPECT_EQ(s.Capture().find("keytest"), std::string::npos);
  ASSERT_TRUE(s.Resize(80, 25));
  ASSERT_TRUE(s.WaitForRow(1, "keytest")) << s.Capture();
  EXPECT_EQ(s.Capture().find("at least 80 columns"), std::string::npos) << s.Capture();
  ASSERT_TRUE(s.SendKeys({"b"}));
  ASSERT_TRUE(s.WaitForRow(1, "key 98")) << s.Capture();
}

// Ways out that skip Close: the exit hook, std::terminate and SIGABRT restore the terminal.
struct EndingCase {
  const char* ending;
  int code;
};

void PrintTo(const EndingCase& c, std::ostream* os) {
  *os << c.ending;
}

class UnclosedEndingTest : public ::testing::TestWithParam<EndingCase> {};

TEST_P(UnclosedEndingTest, LeavesTheTerminalSane) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(std::string(KAV_KEYTEST_BINARY) + " keys.txt " + GetParam().ending));
  ASSERT_TRUE(s.WaitForRow(1, "keytest")) << s.Capture();
  ASSERT_TRUE(s.SendKeys({"a"}));
  EXPECT_EQ(s.WaitForExit(), GetParam().code) << s.Capture();
  ExpectTerminalRestored(s);
}

INSTANTIATE_TEST_SUITE_P(Endings, UnclosedEndingTest,
                         ::testing::Values(EndingCase{"exit", 3},
                                           EndingCase{"throw", 128 + SIGABRT},
                                           EndingCase{"abort", 128 + SIGABRT}),
                         [](const auto& info) { return std::string(info.param.ending); });

// The main screen's rows as kav draws them when started without a file.
const std::string kBar = "  File   Edit   Report   Settings   eXit";
const std::string kKeyBar = " F2-Save  F3-Load  F4-Status  F10-Menu  AltX-Exit  ◄┘";
const std::string kMenuKeyBar = kKeyBar + "  ESC-Cancel";

// The entry highlighted on the bar, and in File's pull-down (frame in columns 2 to 17).
std::string BarChoice(TmuxSession& s) {
  return Highlighted(s, 1, 1, 80, 1);
}
std::string FileChoice(TmuxSession& s) {
  return Highlighted(s, 2, 3, 17, 8);
}

// Waits until the bar, File's pull-down and the key bar show what is expected; an empty bar
// choice means the menus are closed.
::testing::AssertionResult ShowsMenus(TmuxSession& s, const std::string& bar,
                                      const std::string& file) {
  const std::string& key_bar = bar.empty() ? kKeyBar : kMenuKeyBar;
  if (WaitUntil(
          [&] {
            return BarChoice(s) == bar && FileChoice(s) == file && s.Row(25) == key_bar &&
                   s.Row(1) == kBar;
          },
          10s)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "expected bar [" << bar << "], File [" << file << "]; got bar [" << BarChoice(s)
         << "], File [" << FileChoice(s) << "], row 25 [" << s.Row(25) << "]; screen:\n"
         << s.Capture();
}

// Sends a key and waits until the pane shows something else, so that a step whose expected
// screen was already showing cannot pass before kav has answered the key.
::testing::AssertionResult SendAndWaitForChange(TmuxSession& s, const char* key) {
  const std::string before = s.CaptureWithColours();
  if (!s.SendKeys({key})) return ::testing::AssertionFailure() << "could not send " << key;
  if (WaitUntil([&] { return s.CaptureWithColours() != before; }, 10s))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the screen did not change after " << key << ":\n"
                                       << before;
}

// Code points in a line of the pane.
int Width(const std::string& line) {
  int n = 0;
  for (char c : line) n += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
  return n;
}

TEST(KavE2eTest, StartsOnTheMainScreenWithTheBarOpen) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(KAV_BINARY));
  ASSERT_TRUE(s.WaitForRow(25, "KAV V1.05")) << s.Capture();
  EXPECT_EQ(s.Format("#{alternate_on}"), "1");
  ExpectMouseReporting(s);
  EXPECT_EQ(s.Row(25), " KAV V1.05");
  EXPECT_EQ(s.Row(1), kBar);
  EXPECT_EQ(BarChoice(s), "File");
  EXPECT_EQ(FileChoice(s), "");
  const std::string title = s.Row(2);
  EXPECT_EQ(title.find("╒"), 0u) << title;
  EXPECT_NE(title.find("═ KAV ═"), std::string::npos) << title;
  EXPECT_NE(title.find(" Main Screen ═╕"), std::string::npos) << title;
  EXPECT_EQ(Width(title), 80) << title;
  EXPECT_NE(s.Row(6).find("─ DECISION PROBLEM ─"), std::string::npos) << s.Capture();
  EXPECT_NE(s.Row(12).find("═ KNOWLEDGE BASE ═"), std::string::npos) << s.Capture();
  EXPECT_NE(s.Row(12).find("═ OPTIONS ═"), std::string::npos) << s.Capture();
  EXPECT_EQ(Highlighted(s, 4, 12, 39, 12), " KNOWLEDGE BASE") << "the selected panel";
  EXPECT_EQ(s.Row(24).find("└"), 0u) << s.Capture();

  // The first key ends the banner; Esc closes the bar and kav goes on reading keys.
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  ASSERT_TRUE(ShowsMenus(s, "", ""));
  ASSERT_TRUE(s.SendKeys({"F10"}));
  ASSERT_TRUE(ShowsMenus(s, "File", ""));
  EXPECT_EQ(s.ReadFile("exit.txt"), "");
  ASSERT_TRUE(s.SendKeys({"M-x"}));
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
  ExpectTerminalRestored(s);
}

TEST(KavE2eTest, RunsTheMainBarFromTheKeyboard) {
  // Each step changes what is shown, so waiting for it also keeps an Esc apart from the next
  // key. The pull-down keeps its selection while it is closed and opened again.
  struct Step {
    const char* key;
    const char* bar;
    const char* file;
  };
  const Step steps[] = {
      {"Escape", "", ""},
      {"F10", "File", ""},
      {"Escape", "", ""},
      {"/", "File", ""},
      {"Down", "File", "Load        F3"},  // on the bar Down pulls the menu down
      {"Down", "File", "Save        F2"},
      {"Up", "File", "Load        F3"},
      {"Up", "File", "Export"},     // wraps to the last entry
      {"Left", "eXit", ""},         // wraps along the bar; eXit has no pull-down
      {"Right", "File", "Export"},  // and back, opening File's pull-down again
      {"Escape", "File", ""},       // closes only the pull-down
      {"Right", "Edit", ""},        // along the bar without pulling down
      {"Escape", "", ""},
      {"M-f", "File", "Export"},
      {"Home", "File", "Load        F3"},
      {"F10", "File", ""},  // closes down to the bar
      {"End", "eXit", ""},
  };
  TmuxSession s;
  ASSERT_TRUE(s.Start(KAV_BINARY));
  ASSERT_TRUE(s.WaitForRow(25, "KAV V1.05")) << s.Capture();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.key);
    ASSERT_TRUE(SendAndWaitForChange(s, step.key));
    ASSERT_TRUE(ShowsMenus(s, step.bar, step.file));
  }
  ASSERT_TRUE(s.SendKeys({"Enter"}));
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
  ExpectTerminalRestored(s);
}

TEST(KavE2eTest, UsesTheTopLeftOfALargerTerminal) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(KAV_BINARY, {100, 30, "xterm-256color"}));
  ASSERT_TRUE(s.WaitForRow(25, "KAV V1.05")) << s.Capture();
  EXPECT_EQ(s.Row(25), " KAV V1.05") << s.Capture();
  EXPECT_EQ(s.Row(1), kBar);
  EXPECT_EQ(Width(s.Row(2)), 80) << s.Row(2);
  for (int y = 1; y <= 24; ++y) EXPECT_LE(Width(s.Row(y)), 80) << "row " << y;
  for (int y = 26; y <= 30; ++y) EXPECT_EQ(s.Row(y), "") << "row " << y;
  ASSERT_TRUE(s.SendKeys({"M-f"}));
  ASSERT_TRUE(ShowsMenus(s, "File", "Load        F3"));
  EXPECT_EQ(s.Row(3).find("││Load        F3│"), 0u) << s.Capture();
  // Alt-X from inside a pull-down leaves the menus and ends kav.
  ASSERT_TRUE(s.SendKeys({"M-x"}));
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
  ExpectTerminalRestored(s);
}

TEST(KavE2eTest, KeepsTheScreenUsableThroughAResize) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(KAV_BINARY));
  ASSERT_TRUE(s.WaitForRow(25, "KAV V1.05")) << s.Capture();
  ASSERT_TRUE(s.SendKeys({"M-f"}));
  ASSERT_TRUE(ShowsMenus(s, "File", "Load        F3"));
  ASSERT_TRUE(s.Resize(70, 20));
  ASSERT_TRUE(s.WaitForText("at least 80 columns and 25 rows")) << s.Capture();
  EXPECT_EQ(s.Capture().find("File"), std::string::npos) << s.Capture();
  ASSERT_TRUE(s.Resize(80, 25));
  ASSERT_TRUE(ShowsMenus(s, "File", "Load        F3"));
  EXPECT_EQ(s.Capture().find("at least 80 columns"), std::string::npos) << s.Capture();
  ASSERT_TRUE(s.SendKeys({"Down"}));
  ASSERT_TRUE(ShowsMenus(s, "File", "Save        F2"));
  ASSERT_TRUE(s.SendKeys({"M-x"}));
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
  ExpectTerminalRestored(s);
}

// Clock ticks of user and system time the process has used so far, -1 when it is gone.
long CpuTicks(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  std::size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  // After the comm field: state is field 3, utime 14 and stime 15.
  std::istringstream rest(text.substr(close + 2));
  std::vector<std::string> fields;
  for (std::string f; rest >> f;) fields.push_back(f);
  if (fields.size() < 13) return -1;
  return std::stol(fields[11]) + std::stol(fields[12]);
}

TEST(KavE2eTest, WaitsForKeysWithoutUsingTheCpu) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(KAV_BINARY));
  ASSERT_TRUE(s.WaitForRow(25, "KAV V1.05")) << s.Capture();
  const int pid = s.CommandPid();
  ASSERT_GT(pid, 0);
  const long before = CpuTicks(pid);
  ASSERT_GE(before, 0);
  // Two seconds with the bar open and no key: a blocking read uses nothing, a loop that spins
  // about 200 ticks of 10 ms, and one that polls with a 1 ms timeout still 4 or 5. A shorter
  // wait would let that gentler loop through.
  std::this_thread::sleep_for(2s);
  const long used = CpuTicks(pid) - before;
  RecordProperty("idle_ticks_in_2s", static_cast<int>(used));
  EXPECT_LE(used, 1) << "ticks of " << sysconf(_SC_CLK_TCK) << " per second";
  ASSERT_TRUE(s.SendKeys({"M-x"}));
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
}

// Too small at start: the notice, then the screen once the window is large enough.
TEST(KavE2eTest, WaitsAtStartUntilTheTerminalIsLargeEnough) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(KAV_BINARY, {70, 20, "xterm-256color"}));
  ASSERT_TRUE(s.WaitForText("at least 80 columns and 25 rows")) << s.Capture();
  // Keys typed meanwhile are not taken.
  ASSERT_TRUE(s.SendKeys({"M-x"}));
  ASSERT_TRUE(s.Resize(80, 25));
  ASSERT_TRUE(s.WaitForRow(25, "KAV V1.05")) << s.Capture();
  EXPECT_EQ(s.Row(1), kBar);
  ASSERT_TRUE(s.SendKeys({"M-x"}));
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
  ExpectTerminalRestored(s);
}

// A terminal that cannot place the cursor: start-up error 8, before the screen opens.
TEST(KavE2eTest, RefusesADumbTerminal) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(KAV_BINARY, {80, 25, "dumb"}));
  EXPECT_EQ(s.WaitForExit(), 1) << s.Capture();
  const std::vector<std::string> expected = {
      "",
      "KAV V1.05",
      "Expert System Shell for Multi-Attribute Decision Making",
      "",
      "Fatal error: Unable to establish 80-column screen",
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(s.Row(static_cast<int>(i) + 1), expected[i]) << "row " << i + 1 << ":\n"
                                                           << s.Capture();
  }
  EXPECT_EQ(s.Row(static_cast<int>(expected.size()) + 1), "") << s.Capture();
}

struct KillCase {
  int signal;
  const char* name;
};

void PrintTo(const KillCase& c, std::ostream* os) {
  *os << c.name;
}

class KavKilledTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(KavKilledTest, LeavesTheTerminalSane) {
  const KillCase c = GetParam();
  TmuxSession s;
  ASSERT_TRUE(s.Start(KAV_BINARY));
  ASSERT_TRUE(s.WaitForRow(25, "KAV V1.05")) << s.Capture();
  ExpectMouseReporting(s);  // and none once it ends
  int pid = s.CommandPid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, c.signal), 0);
  std::optional<int> code = s.WaitForExit();
  ASSERT_TRUE(code.has_value()) << s.Capture();
  // A sanitizer build reports a fault itself and exits with its own code.
  if (c.signal == SIGSEGV) {
    EXPECT_NE(*code, 0);
  } else {
    EXPECT_EQ(*code, 128 + c.signal);
  }
  ExpectTerminalRestored(s);
}

INSTANTIATE_TEST_SUITE_P(Signals, KavKilledTest,
                         ::testing::Values(KillCase{SIGSEGV, "SIGSEGV"},
                                           KillCase{SIGTERM, "SIGTERM"}, KillCase{SIGHUP, "SIGHUP"},
                                           KillCase{SIGINT, "SIGINT"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kav::e2e
