// Mouse reports as terminals send them, read a character at a time as the terminal backend
// reads them, with a clock the tests move by hand.
#include "platform/mouse_input.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace kav::platform {
namespace {

// Drives a MouseInput as the backend does: "ESC [" and the next character may open a report;
// what the reader does not take is typed. Gives the events and keys in order, '|' between.
class Reader {
 public:
  Reader() : input_([this] { return now_; }) {}

  std::string Read(std::string_view bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const char32_t c = static_cast<unsigned char>(bytes[i]);
      if (input_.Reading()) {
        switch (input_.Feed(c)) {
          case MouseInput::Step::kEvent:
            Add(out, Describe(input_.Event()));
            continue;
          case MouseInput::Step::kNothing:
            Add(out, "nothing");
            continue;
          case MouseInput::Step::kMore:
            continue;
          case MouseInput::Step::kNotMine:
            break;
        }
      }
      if (c == 0x1b && i + 2 < bytes.size() && bytes[i + 1] == '[' &&
          input_.Begin(static_cast<unsigned char>(bytes[i + 2]))) {
        i += 2;
        continue;
      }
      Add(out, Key(c));
    }
    return out;
  }
  void Wait(std::int64_t ms) { now_ += ms; }

 private:
  static void Add(std::string& out, const std::string& what) {
    if (!out.empty()) out += '|';
    out += what;
  }
  static std::string Key(char32_t c) {
    if (c > 32 && c < 127) return std::string("key ") + static_cast<char>(c);
    char buf[16];
    std::snprintf(buf, sizeof buf, "key \\x%02x", static_cast<unsigned>(c));
    return buf;
  }

  std::int64_t now_ = 1000;
  MouseInput input_;
};

// The older form: ESC [ M and three bytes, each a value plus 32.
std::string Legacy(int code, int x, int y) {
  return std::string("\x1b[M") + static_cast<char>(code + 32) + static_cast<char>(x + 32) +
         static_cast<char>(y + 32);
}

struct ReportCase {
  const char* what;
  std::string bytes;
  const char* read;
};

TEST(MouseInputTest, ReadsReports) {
  const ReportCase cases[] = {
      {"press", "\x1b[<0;12;3M", "press left 12,3"},
      {"release", "\x1b[<0;12;3m", "release left 12,3"},
      {"middle and right", "\x1b[<1;1;1M\x1b[<2;80;25M", "press middle 1,1|press right 80,25"},
      {"wheel up and down", "\x1b[<64;5;6M\x1b[<65;5;6M", "wheel up 5,6|wheel down 5,6"},
      {"sideways wheel and its release", "\x1b[<66;5;6M\x1b[<64;5;6m", "nothing|nothing"},
      {"modifiers", "\x1b[<4;1;1M\x1b[<8;2;1M\x1b[<16;3;1M\x1b[<28;4;1M\x1b[<80;5;1M",
       "press left 1,1 shift|press left 2,1 alt|press left 3,1 ctrl|"
       "press left 4,1 shift alt ctrl|wheel up 5,1 ctrl"},
      {"drag with a button down", "\x1b[<32;2;2M\x1b[<34;3;2M", "drag left 2,2|drag right 3,2"},
      {"a move with no button", "\x1b[<35;2;2M", "nothing"},
      {"extra buttons", "\x1b[<128;2;2M", "nothing"},
      // 336 is 80 once cut to a byte: read whole, it is off the screen.
      {"past column 223", "\x1b[<0;336;3Mx\x1b[<0;224;3M", "nothing|key x|nothing"},
      {"outside the 80x25 screen", "\x1b[<0;81;1M\x1b[<0;1;26M\x1b[<0;0;1M",
       "nothing|nothing|nothing"},
      {"a number too long for any int", "\x1b[<0;99999999999999999999999;5Mz", "nothing|key z"},
      {"older form", Legacy(0, 12, 3) + Legacy(3, 12, 3) + Legacy(64, 9, 9) + Legacy(33, 9, 8),
       "press left 12,3|release left 12,3|wheel up 9,9|drag middle 9,8"},
      {"older form, off the screen", Legacy(0, 200, 3) + "q", "nothing|key q"},
      // Garbage ends as an unknown sequence ends: at its final byte, or before a control
      // character, which is then a key of its own; nothing after it is lost.
      {"a letter ends it", "\x1b[<0;1xq", "nothing|key q"},
      {"no numbers", "\x1b[<M", "nothing"},
      {"an empty number", "\x1b[<0;;3M", "nothing"},
      {"two numbers", "\x1b[<0;3M", "nothing"},
      {"four numbers", "\x1b[<0;1;2;3M", "nothing"},
      {"a colon among them", "\x1b[<0:1;2;3M", "nothing"},
      {"another final byte", "\x1b[<0;1;2~", "nothing"},
      {"cut short by Enter", "\x1b[<0;1\r", "key \\x0d"},
      {"cut short by another report", "\x1b[<0;5\x1b[<0;6;7M", "press left 6,7"},
      {"cut short by a key sequence", "\x1b[<0\x1bOP", "key \\x1b|key O|key P"},
      {"older form cut short", "\x1b[M!\x01", "key \\x01"},
  };
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.what);
    Reader r;
    EXPECT_EQ(r.Read(c.bytes), c.read);
  }
}

TEST(MouseInputTest, AReportSplitAcrossReadsCarriesOnUnlessItComesTooLate) {
  Reader r;
  EXPECT_EQ(r.Read("\x1b[<0;1"), "");
  r.Wait(50);
  EXPECT_EQ(r.Read("2;3M"), "press left 12,3");

  EXPECT_EQ(r.Read("\x1b["), "key \\x1b|key [");  // no report opened: the backend's own case
  EXPECT_EQ(r.Read("\x1b[<"), "");
  r.Wait(MouseInput::kStaleMs);
  EXPECT_EQ(r.Read("64;1"), "");
  r.Wait(MouseInput::kStaleMs + 1);
  EXPECT_EQ(r.Read(";2Mb"), "key ;|key 2|key M|key b") << "given up: what follows was typed";
}

TEST(MouseInputTest, TheSecondPressOnTheSameCellSoonIsADoubleClick) {
  struct Press {
    std::int64_t after_ms;  // since the press before
    const char* bytes;      // the press, and anything before it
    const char* read;
  };
  struct Case {
    const char* what;
    std::vector<Press> presses;
  };
  const std::int64_t kMs = MouseInput::kDoubleClickMs;
  const Case cases[] = {
      {"two clicks, a third starts again",
       {{0, "\x1b[<0;5;5M\x1b[<0;5;5m", "press left 5,5|release left 5,5"},
        {kMs, "\x1b[<0;5;5M", "press left 5,5 double"},
        {10, "\x1b[<0;5;5M", "press left 5,5"},
        {10, "\x1b[<0;5;5M", "press left 5,5 double"}}},
      {"too slow",
       {{0, "\x1b[<0;5;5M", "press left 5,5"}, {kMs + 1, "\x1b[<0;5;5M", "press left 5,5"}}},
      {"another cell",
       {{0, "\x1b[<0;5;5M", "press left 5,5"}, {10, "\x1b[<0;6;5M", "press left 6,5"}}},
      {"another button",
       {{0, "\x1b[<0;5;5M", "press left 5,5"}, {10, "\x1b[<2;5;5M", "press right 5,5"}}},
      {"the wheel between",
       {{0, "\x1b[<0;5;5M", "press left 5,5"},
        {10, "\x1b[<65;5;5M\x1b[<0;5;5M", "wheel down 5,5|press left 5,5"}}},
      {"a drag between",
       {{0, "\x1b[<0;5;5M", "press left 5,5"},
        {10, "\x1b[<32;6;5M\x1b[<32;5;5M\x1b[<0;5;5m\x1b[<0;5;5M",
         "drag left 6,5|drag left 5,5|release left 5,5|press left 5,5"}}},
      {"right button doubles too",
       {{0, "\x1b[<2;9;9M", "press right 9,9"}, {10, "\x1b[<2;9;9M", "press right 9,9 double"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reader r;
    for (const Press& p : c.presses) {
      r.Wait(p.after_ms);
      EXPECT_EQ(r.Read(p.bytes), p.read);
    }
  }
  // The older form does not say which button a release was of: the last one pressed.
  Reader r;
  EXPECT_EQ(r.Read(Legacy(2, 4, 4) + Legacy(3, 4, 4)), "press right 4,4|release right 4,4");
  r.Wait(10);
  EXPECT_EQ(r.Read(Legacy(2, 4, 4)), "press right 4,4 double");
}

TEST(MouseInputTest, WhichTerminalsAreAskedForReports) {
  EXPECT_TRUE(TerminalReportsMouse("vt100", true));
  for (const char* term : {"xterm", "xterm-256color", "tmux-256color", "screen",
                           "screen.xterm-256color", "rxvt-unicode", "putty-256color"}) {
    EXPECT_TRUE(TerminalReportsMouse(term, false)) << term;
  }
  for (const char* term : {"vt100", "linux", "dumb", "ansi", ""}) {
    EXPECT_FALSE(TerminalReportsMouse(term, false)) << term;
  }
  EXPECT_FALSE(MouseRefused(nullptr));
  EXPECT_FALSE(MouseRefused(""));
  EXPECT_FALSE(MouseRefused("0"));
  EXPECT_TRUE(MouseRefused("1"));
  EXPECT_TRUE(MouseRefused("yes"));
}

}  // namespace
}  // namespace kav::platform
