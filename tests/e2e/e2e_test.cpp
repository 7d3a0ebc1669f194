// The real binaries in tmux, as a person meets them: the key decoding per TERM (through
// kav_keytest), kav's start and end, its refusal of a small terminal, and the terminal left
// sane however kav ends.
#include <gtest/gtest.h>
#include <signal.h>

#include <ostream>
#include <string>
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

// What a restored terminal shows: the shell's settings, the normal screen, a cursor.
void ExpectTerminalRestored(TmuxSession& s) {
  std::string why;
  EXPECT_TRUE(SttyIsSane(s.SttyAfterExit(), &why)) << why;
  EXPECT_EQ(s.Format("#{alternate_on}"), "0") << "still on the alternate screen";
  EXPECT_EQ(s.Format("#{cursor_flag}"), "1") << "cursor left hidden";
  EXPECT_EQ(s.Format("#{keypad_cursor_flag}"), "0") << "keypad mode left on";
}

struct KeyCase {
  const char* tmux_name;
  KeyCode code;
};

class KeyTableTest : public ::testing::TestWithParam<const char*> {};

TEST_P(KeyTableTest, DecodesWhatTmuxSends) {
  const KeyCase cases[] = {
      {"F1", platform::KeyF1},
      {"F10", platform::KeyF10},
      {"M-x", platform::AltKey('X')},
      {"M-F", platform::AltKey('F')},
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
      {"Enter", platform::KeyEnter},
      {"Tab", platform::KeyTab},
      {"BTab", platform::KeyShiftTab},
      {"C-\\", platform::KeyCtrlBackslash},
      {"C-p", platform::CtrlKey('P')},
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

TEST(KavE2eTest, ShowsTheBannerAndEndsOnEsc) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(KAV_BINARY));
  ASSERT_TRUE(s.WaitForRow(25, "KAV V1.05")) << s.Capture();
  EXPECT_EQ(s.Row(25).rfind(" KAV V1.05", 0), 0u) << "[" << s.Row(25) << "]";
  EXPECT_EQ(s.Format("#{alternate_on}"), "1");
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
  ExpectTerminalRestored(s);
}

TEST(KavE2eTest, UsesTheTopLeftOfALargerTerminal) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(KAV_BINARY, {100, 30, "xterm-256color"}));
  ASSERT_TRUE(s.WaitForRow(25, "KAV V1.05")) << s.Capture();
  EXPECT_EQ(s.Row(25).rfind(" KAV V1.05", 0), 0u) << s.Capture();
  for (int y = 26; y <= 30; ++y) EXPECT_EQ(s.Row(y), "") << "row " << y;
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  EXPECT_EQ(s.WaitForExit(), 0);
}

TEST(KavE2eTest, RefusesA79ColumnTerminal) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(KAV_BINARY, {79, 25, "xterm-256color"}));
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
  ExpectTerminalRestored(s);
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
