// The terminal backend on a fixed terminal type, without a terminal: its output goes to a
// file whose bytes the tests read back, its keys come from a pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/keys.h"
#include "platform/mouse_input.h"
#include "platform/screen.h"
#include "platform/terminal_console_internal.h"

namespace kav::platform {
namespace {

using internal::CursorStyle;
using internal::StyleOfShape;
using internal::TerminalOptions;

// Sets LC_ALL for the length of a test; the console calls setlocale(LC_ALL, "") when it
// opens, so the process locale is put back as well.
class ScopedLocale {
 public:
  // The name is copied into a string at once, because a later setlocale call may overwrite the
  // buffer that setlocale returns.
  explicit ScopedLocale(const char* value) : process_(std::setlocale(LC_ALL, nullptr)) {
    const char* old = std::getenv("LC_ALL");
    had_ = old != nullptr;
    // The value is copied because setenv below may invalidate the pointer from getenv. had_ keeps
    // an unset variable apart from one set to an empty value.
    if (had_) old_ = old;
    setenv("LC_ALL", value, 1);
  }
  ~ScopedLocale() {
    if (had_) {
      setenv("LC_ALL", old_.c_str(), 1);
    } else {
      unsetenv("LC_ALL");
    }
    std::setlocale(LC_ALL, process_.c_str());
  }

 private:
  std::string process_;
  bool had_ = false;
  std::string old_;
};

// A console on a given terminal type: keys are written into a pipe, output lands in a file,
// or with packets, in a socket that keeps each write apart.
class PipeTerminal {
 public:
  explicit PipeTerminal(const std::string& term, int cols = 80, int rows = 25,
                        bool require_tty = false, bool packets = false) {
    int fds[2];
    if (pipe(fds) != 0) return;
    key_writer_ = fds[1];
    in_ = fdopen(fds[0], "r");
    int sv[2];
    if (packets && socketpair(AF_UNIX, SOCK_SEQPACKET, 0, sv) == 0) {
      out_ = fdopen(sv[0], "w");
      packet_reader_ = sv[1];
    } else {
      out_ = std::tmpfile();
    }
    TerminalOptions o;
    o.in = in_;
    o.out = out_;
    o.term = term;
    o.require_tty = require_tty;
    o.cols = cols;
    o.rows = rows;
    o.install_handlers = false;
    console_ = internal::MakeTerminalConsole(o);
  }
  ~PipeTerminal() {
    console_.reset();
    if (key_writer_ >= 0) close(key_writer_);
    if (in_ != nullptr) std::fclose(in_);
    if (out_ != nullptr) std::fclose(out_);
    if (packet_reader_ >= 0) close(packet_reader_);
  }

  Console& console() { return *console_; }

  void Type(const std::string& bytes) {
    // write puts the bytes into the pipe at once, with no stdio buffer to hold them back. A failed
    // ASSERT returns from Type only, not from the calling test.
    ASSERT_EQ(write(key_writer_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // The bytes sent to the terminal since the last call.
  std::string TakeOutput() {
    // The console's output may still sit in the stdio buffer, where pread cannot see it. pread
    // also leaves the file offset alone, so the console's next write still lands at the end.
    std::fflush(out_);
    std::string all;
    char buf[4096];
    off_t at = read_;
    for (;;) {
      ssize_t n = pread(fileno(out_), buf, sizeof buf, at);
      if (n <= 0) break;
      all.append(buf, static_cast<std::size_t>(n));
      at += n;
    }
    read_ = at;
    return all;
  }

  // With packets: each write sent since the last call.
  std::vector<std::string> TakeWrites() {
    std::fflush(out_);
    std::vector<std::string> writes;
    std::string buf(1 << 16, '\0');
    for (;;) {
      ssize_t n = recv(packet_reader_, buf.data(), buf.size(), MSG_DONTWAIT);
      if (n <= 0) break;
      writes.emplace_back(buf.data(), static_cast<std::size_t>(n));
    }
    return writes;
  }

 private:
  int key_writer_ = -1;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
  int packet_reader_ = -1;
  off_t read_ = 0;
  std::unique_ptr<Console> console_;
};

// Makes bytes readable in a failure message.
std::string Escaped(const std::string& s) {
  std::string out;
  // As a signed char, 0xc3 would be negative and sign-extended, and "%02x" would not print it as
  // c3.
  for (unsigned char c : s) {
    if (c == 0x1b) {
      out += "\\E";
    } else if (c < 32 || c >= 127) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Each row begins with "Row", so a test can tell a repainted row by searching the output for it.
// The longest text has 25 characters, so the bottom row never wraps and the window does not
// scroll.
Screen FilledScreen() {
  Screen s;
  s.SetAttr(0x1F);
  for (int y = 1; y <= kScreenRows; ++y) {
    s.GotoXY(1, y);
    s.WriteText("Row " + std::to_string(y) + " of the test screen");
  }
  return s;
}

TEST(TerminalConsoleTest, SendsOnlyWhatChanged) {
  // The locale is set before Open, which reads it, and is declared before the terminal, so it is
  // restored only after the console is gone.
  ScopedLocale locale("C.UTF-8");
  PipeTerminal t("xterm-256color");
  ASSERT_TRUE(t.console().Open());
  Screen s = FilledScreen();
  t.console().Present(s);
  // This also drains what Open sent, so the next TakeOutput sees only the second Present.
  std::string first = t.TakeOutput();
  EXPECT_NE(first.find("Row 25 of the test screen"), std::string::npos);

  t.console().Present(s);
  EXPECT_EQ(t.TakeOutput(), "") << "an unchanged screen sends nothing";

  // Column 40 lies beyond the row's text, so one blank becomes an X. The size limit below leaves
  // room for cursor moves and colours around one glyph, but not for a row.
  s.Put(40, 12, Cell{'X', 0x1F});
  t.console().Present(s);
  std::string one = t.TakeOutput();
  EXPECT_NE(one.find('X'), std::string::npos);
  EXPECT_EQ(one.find("Row"), std::string::npos) << Escaped(one);
  EXPECT_LT(one.size(), 40u) << Escaped(one);
  ::testing::Test::RecordProperty("bytes_for_one_cell", static_cast<int>(one.size()));
  t.console().Close();
}

TEST(TerminalConsoleTest, GlyphsGoOutAsUtf8OrLineDrawing) {
  struct Case {
    const char* locale;
    std::string expected;  // bytes of the cell 201 (double top-left corner)
  } cases[] = {
      {"C.UTF-8", "\xe2\x95\x94"},
      {"C", "l"},  // without UTF-8: the terminal's line-drawing set (checked below)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    ScopedLocale locale(c.locale);
    PipeTerminal t("xterm-256color");
    ASSERT_TRUE(t.console().Open());
    Screen s;
    s.Put(1, 1, Cell{201, 7});
    s.Put(2, 1, Cell{0x82, 7});  // e acute
    t.console().Present(s);
    std::string out = t.TakeOutput();
    EXPECT_NE(out.find(c.expected), std::string::npos) << Escaped(out);
    if (std::string(c.locale) == "C") {
      // ESC ( 0 selects the line-drawing set, in which 'l' is the top-left corner. The search for
      // 'l' starts there because the letter also ends ordinary sequences such as ESC [?25l.
      std::size_t acs = out.find("\x1b(0");
      ASSERT_NE(acs, std::string::npos) << Escaped(out);
      EXPECT_NE(out.find('l', acs), std::string::npos) << Escaped(out);
      EXPECT_NE(out.find('e'), std::string::npos) << Escaped(out);
      // Without UTF-8 the output must stay in ASCII, so the accented e has to go out as a plain
      // one.
      for (unsigned char ch : out) EXPECT_LT(ch, 128) << Escaped(out);
    } else {
      EXPECT_NE(out.find("\xc3\xa9"), std::string::npos) << Escaped(out);
    }
    t.console().Close();
  }
}

TEST(TerminalConsoleTest, ColoursFollowTheTerminal) {
  struct Case {
    const char* term;
    std::uint8_t attr;
    bool colours;
    std::vector<std::string> expected;
  } cases[] = {
      // Yellow (DOS 14) on blue (DOS 1): bright colours directly with 16 colours.
      {"xterm-256color", 0x1E, true, {"\x1b[93;44m"}},
      // White on red with 16 colours: DOS red is curses red, whatever the numbering.
      {"xterm-256color", 0x4F, true, {"\x1b[97;41m"}},
      // Eight colours: bold for the bright foreground.
      {"xterm", 0x1E, true, {"\x1b[0;1;33;44m"}},
      // No colours: a background is reverse video.
      {"vt100", 0x70, false, {"\x1b[0;7m"}},
      {"vt100", 0x0F, false, {"\x1b[0;1m"}},
      {"vt100", 0x01, false, {"\x1b[0;4m"}},
  };
  ScopedLocale locale("C.UTF-8");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " attr " + std::to_string(c.attr));
    PipeTerminal t(c.term);
    ASSERT_TRUE(t.console().Open());
    EXPECT_EQ(t.console().HasColours(), c.colours);
    Screen s;
    s.Put(5, 5, Cell{'Q', c.attr});
    t.console().Present(s);
    std::string out = t.TakeOutput();
    for (const std::string& e : c.expected) {
      EXPECT_NE(out.find(e), std::string::npos) << Escaped(e) << " in " << Escaped(out);
    }
    t.console().Close();
  }
}

// The SGR sequences among bytes sent to the terminal.
std::vector<std::string> SgrSequences(const std::string& out) {
  static const std::regex sgr("\x1b\\[[0-9;]*m");
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), sgr); it != std::sregex_iterator();
       ++it) {
    found.push_back(it->str());
  }
  return found;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string all;
  for (const std::string& p : parts) all += Escaped(p) + " ";
  return all;
}

// Cells changed on row 3 of a blank screen (grey on black) that the terminal already shows.
struct RowChange {
  const char* term;
  std::vector<std::pair<int, Cell>> cells;  // column, cell
  std::vector<std::string> sgr;             // the SGR sequences sent, in order
};

TEST(TerminalConsoleTest, ColoursChangeInOneSgrOnlyWhenTheyChange) {
  const RowChange cases[] = {
      {"xterm-256color", {{10, {'A', 0x1E}}}, {"\x1b[93;44m"}},
      {"xterm-256color",
       {{10, {'A', 0x1E}}, {11, {'B', 0x1E}}, {12, {'C', 0x1E}}},
       {"\x1b[93;44m"}},
      {"xterm-256color",
       {{10, {'A', 0x1E}}, {11, {'B', 0x1E}}, {12, {'C', 0x4F}}},
       {"\x1b[93;44m", "\x1b[97;41m"}},
      // Only the foreground changes: both colours still go in the one sequence.
      {"xterm-256color", {{10, {'A', 0x0E}}}, {"\x1b[93;40m"}},
      {"xterm-256color", {{10, {'A', 0x07}}, {40, {'B', 0x07}}}, {}},
      // Eight colours: a change of boldness restates the colours in the same sequence.
      {"xterm", {{10, {'A', 0x1E}}, {11, {'B', 0x14}}}, {"\x1b[0;1;33;44m", "\x1b[0;31;44m"}},
      {"xterm", {{10, {'A', 0x1E}}, {11, {'B', 0x1B}}}, {"\x1b[0;1;33;44m", "\x1b[36;44m"}},
      {"vt100", {{10, {'A', 0x70}}, {11, {'B', 0x07}}}, {"\x1b[0;7m", "\x1b[0m"}},
  };
  ScopedLocale locale("C.UTF-8");
  for (const RowChange& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " " + Joined(c.sgr));
    PipeTerminal t(c.term);
    ASSERT_TRUE(t.console().Open());
    Screen s;
    t.console().Present(s);
    t.TakeOutput();
    for (auto [x, cell] : c.cells) s.Put(x, 3, cell);
    t.console().Present(s);
    const std::string out = t.TakeOutput();
    EXPECT_EQ(SgrSequences(out), c.sgr) << Escaped(out);
  }
}

TEST(TerminalConsoleTest, CursorMovesTakeTheShortestWay) {
  struct Case {
    std::vector<std::pair<int, int>> at;  // column, row of the changed cells, in order
    std::uint8_t attr;
    std::string expected;
  } cases[] = {
      // The unchanged blank between is written again: shorter than any move.
      {{{10, 3}, {12, 3}}, 0x07, "\x1b[3;10HA C"},
      // ... unless it would need its own colours: a move to the right.
      {{{10, 3}, {12, 3}}, 0x1E, "\x1b[3;10H\x1b[93;44mA\x1b[CC"},
      {{{10, 3}, {60, 3}}, 0x07, "\x1b[3;10HA\x1b[49CC"},
      {{{10, 3}, {11, 3}}, 0x07, "\x1b[3;10HAC"},
      {{{10, 3}, {10, 4}}, 0x07, "\x1b[3;10HA\x1b[4;10HC"},
  };
  ScopedLocale locale("C.UTF-8");
  for (const Case& c : cases) {
    SCOPED_TRACE(Escaped(c.expected));
    PipeTerminal t("xterm-256color");
    ASSERT_TRUE(t.console().Open());
    Screen s;
    t.console().Present(s);
    t.TakeOutput();
    s.Put(c.at[0].first, c.at[0].second, Cell{'A', c.attr});
    s.Put(c.at[1].first, c.at[1].second, Cell{'C', c.attr});
    t.console().Present(s);
    EXPECT_EQ(Escaped(t.TakeOutput()), Escaped(c.expected));
  }
}

TEST(TerminalConsoleTest, BlanksAreErasedWhereThatIsShorter) {
  struct Case {
    int cols;      // the terminal's width
    int from, to;  // the columns of row 3 that become blank
    std::string expected;
  } cases[] = {
      {80, 5, 80, "\x1b[3;5H\x1b[97;44m\x1b[K"},
      {80, 5, 44, "\x1b[3;5H\x1b[97;44m\x1b[40X"},
      // Erasing to the end of the line would colour the columns beyond the screen.
      {100, 5, 80, "\x1b[3;5H\x1b[97;44m\x1b[76X"},
      {80, 5, 7, "\x1b[3;5H\x1b[97;44m   "},
  };
  ScopedLocale locale("C.UTF-8");
  for (const Case& c : cases) {
    SCOPED_TRACE(Escaped(c.expected));
    PipeTerminal t("xterm-256color", c.cols, 25);
    ASSERT_TRUE(t.console().Open());
    Screen s;
    for (int x = 1; x <= kScreenCols; ++x) s.Put(x, 3, Cell{'x', 0x1F});
    t.console().Present(s);
    t.TakeOutput();
    for (int x = c.from; x <= c.to; ++x) s.Put(x, 3, Cell{' ', 0x1F});
    t.console().Present(s);
    EXPECT_EQ(Escaped(t.TakeOutput()), Escaped(c.expected));
  }
}

TEST(TerminalConsoleTest, TheLastCellNeverScrollsATerminalWhoseWrapCannotWait) {
  ScopedLocale locale("C.UTF-8");
  PipeTerminal t("ansi");  // wraps at once after the last column: no xenl
  ASSERT_TRUE(t.console().Open());
  Screen s;
  t.console().Present(s);
  t.TakeOutput();
  s.Put(79, 25, Cell{'Y', 0x07});
  s.Put(80, 25, Cell{'Z', 0x07});
  t.console().Present(s);
  // Z one cell early, then Y inserted before it.
  EXPECT_EQ(Escaped(t.TakeOutput()), Escaped("\x1b[25;79HZ\x1b[25;79H\x1b[1@Y"));
}

TEST(TerminalConsoleTest, EachPresentGoesOutInOneWrite) {
  ScopedLocale locale("C.UTF-8");
  PipeTerminal t("xterm-256color", 80, 25, false, /*packets=*/true);
  ASSERT_TRUE(t.console().Open());
  t.TakeWrites();
  Screen s = FilledScreen();
  for (int x = 1; x <= kScreenCols; ++x)
    s.Put(x, 24, Cell{static_cast<std::uint8_t>(176 + x % 3), static_cast<std::uint8_t>(x)});
  t.console().Present(s);
  std::vector<std::string> writes = t.TakeWrites();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_NE(writes[0].find("Row 25 of the test screen"), std::string::npos);

  // Cells, the cursor's place, its visibility and its shape together.
  s.Put(3, 3, Cell{'Z', 0x4F});
  s.GotoXY(10, 5);
  s.SetCursorShape(0x0607);
  t.console().Present(s);
  writes = t.TakeWrites();
  ASSERT_EQ(writes.size(), 1u);
  for (const char* e : {"Z", "\x1b[5;10H", "\x1b[?25h", "\x1b[4 q"}) {
    EXPECT_NE(writes[0].find(e), std::string::npos) << Escaped(e) << " in " << Escaped(writes[0]);
  }
  t.console().Present(s);
  EXPECT_TRUE(t.TakeWrites().empty());
}

TEST(TerminalConsoleTest, CloseLeavesTheDefaultRendition) {
  ScopedLocale locale("C.UTF-8");
  for (const char* term : {"xterm-256color", "xterm", "vt100", "linux"}) {
    SCOPED_TRACE(term);
    PipeTerminal t(term);
    ASSERT_TRUE(t.console().Open());
    Screen s;
    s.Put(80, 24, Cell{'A', 0x9E});  // the last cell written is bright and coloured
    t.console().Present(s);
    t.TakeOutput();
    t.console().Close();
    const std::string out = t.TakeOutput();
    EXPECT_NE(out.find("\x1b[m"), std::string::npos) << Escaped(out);
  }
}

TEST(TerminalConsoleTest, CursorShapesBeepAndClose) {
  EXPECT_EQ(StyleOfShape(kCursorHidden), CursorStyle::kHidden);
  EXPECT_EQ(StyleOfShape(0x0607), CursorStyle::kUnderline);  // insert, colour
  EXPECT_EQ(StyleOfShape(0x0A0C), CursorStyle::kUnderline);  // insert, monochrome
  EXPECT_EQ(StyleOfShape(0x0206), CursorStyle::kBlock);      // overwrite, colour
  EXPECT_EQ(StyleOfShape(0x020A), CursorStyle::kBlock);      // overwrite, monochrome

  ScopedLocale locale("C.UTF-8");
  PipeTerminal t("xterm-256color");
  ASSERT_TRUE(t.console().Open());
  Screen s;
  s.GotoXY(10, 5);
  s.SetCursorShape(0x0607);
  t.console().Present(s);
  std::string out = t.TakeOutput();
  // The terminal takes the row first, so GotoXY(10, 5) becomes 5;10.
  EXPECT_NE(out.find("\x1b[5;10H"), std::string::npos) << Escaped(out);
  EXPECT_NE(out.find("\x1b[?25h"), std::string::npos) << Escaped(out);
  // Parameter 4 asks for a steady underline, and 2, further down, for a steady block.
  EXPECT_NE(out.find("\x1b[4 q"), std::string::npos) << Escaped(out);

  s.SetCursorShape(0x0206);
  t.console().Present(s);
  out = t.TakeOutput();
  EXPECT_NE(out.find("\x1b[2 q"), std::string::npos) << Escaped(out);
  // The search stops before the final letter, so it catches both showing (h) and hiding (l).
  EXPECT_EQ(out.find("\x1b[?25"), std::string::npos) << "already visible: " << Escaped(out);

  s.SetCursorShape(kCursorHidden);
  t.console().Present(s);
  out = t.TakeOutput();
  EXPECT_NE(out.find("\x1b[?25l"), std::string::npos) << Escaped(out);

  t.console().Beep();
  EXPECT_EQ(t.TakeOutput(), "\a");

  t.console().Close();
  out = t.TakeOutput();
  // Closing has to undo what the session changed: the cursor style, the mode that sends Alt as an
  // ESC prefix, the alternate screen, and the cursor that the last Present hid.
  for (const char* e : {"\x1b[0 q", "\x1b[?1036l", "\x1b[?1049l", "\x1b[?25h"}) {
    EXPECT_NE(out.find(e), std::string::npos) << Escaped(e) << " in " << Escaped(out);
  }
  t.console().Close();  // a second close sends nothing more
  EXPECT_EQ(t.TakeOutput(), "");
}

TEST(TerminalConsoleTest, CursorShapeWithoutSsUsesVisibility) {
  ScopedLocale locale("C.UTF-8");
  // Ss is the terminfo entry for setting the cursor style. Without it the style sequence must not
  // be sent, on Close either, which the last check covers.
  PipeTerminal t("screen-256color");  // no Ss: block is "very visible"
  ASSERT_TRUE(t.console().Open());
  Screen s;
  s.SetCursorShape(0x0206);
  t.console().Present(s);
  std::string out = t.TakeOutput();
  EXPECT_NE(out.find("\x1b[34l"), std::string::npos) << Escaped(out);
  EXPECT_EQ(out.find(" q"), std::string::npos) << Escaped(out);
  t.console().Close();
  EXPECT_EQ(t.TakeOutput().find("\x1b[0 q"), std::string::npos);
}

// Without reporting, nothing asks for it, nothing turns it off, and a report that comes all
// the same is swallowed like any unknown sequence.
TEST(TerminalConsoleTest, LeavesTheMouseAloneWhenItIsNotWanted) {
  ScopedLocale locale("C.UTF-8");
  struct Case {
    const char* what;
    const char* term;
    bool reporting;
    const char* kav_nomouse;
  } cases[] = {
      {"a terminal without mouse", "vt100", true, nullptr},
      {"turned off by the program", "xterm-256color", false, nullptr},
      {"KAV_NOMOUSE=1", "xterm-256color", true, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.kav_nomouse != nullptr) setenv("KAV_NOMOUSE", c.kav_nomouse, 1);
    PipeTerminal t(c.term);
    t.console().SetMouseReporting(c.reporting);
    ASSERT_TRUE(t.console().Open());
    unsetenv("KAV_NOMOUSE");
    t.Type("\x1b[<0;12;3Mq");
    ASSERT_TRUE(t.console().KeyPressed());
    EXPECT_EQ(t.console().ReadKey(), 'q');
    t.console().Close();
    const std::string out = t.TakeOutput();
    EXPECT_EQ(out.find("\x1b[?100"), std::string::npos) << Escaped(out);
  }
}

TEST(TerminalConsoleTest, RefusesWhatIsNotATerminal) {
  PipeTerminal t("xterm-256color", 80, 25, /*require_tty=*/true);
  EXPECT_FALSE(t.console().Open());
  // The check has to come before the first byte is written, so that redirected output stays empty.
  EXPECT_EQ(t.TakeOutput(), "") << "the terminal is left untouched";
}

TEST(TerminalConsoleTest, RefusesATerminalThatCannotPlaceTheCursor) {
  PipeTerminal t("dumb", 80, 25);
  EXPECT_FALSE(t.console().Open());
  // Nothing is left half open: a second try is refused the same way.
  EXPECT_FALSE(t.console().Open());
}

TEST(TerminalConsoleTest, TooSmallShowsAMessageInsteadOfTheScreen) {
  ScopedLocale locale("C.UTF-8");
  // 79 columns is one short of the limit. Open still succeeds; the size shows only in what Present
  // draws.
  PipeTerminal t("xterm-256color", 79, 25);
  ASSERT_TRUE(t.console().Open());
  Screen s = FilledScreen();
  t.console().Present(s);
  std::string out = t.TakeOutput();
  EXPECT_NE(out.find("at least 80 columns and 25 rows"), std::string::npos) << Escaped(out);
  EXPECT_EQ(out.find("Row 1"), std::string::npos) << Escaped(out);
}

// bytes ends at its first NUL, so a key that sends byte 0 cannot be listed. In the table, ESC
// stands apart from a following "f", "1" or "0", which the hex escape would otherwise take in.
// Where a sequence has no key, a 'z' follows it: reading exactly 'z' shows that the decoder
// dropped the whole sequence and not a byte more.
struct KeyCase {
  const char* bytes;
  KeyCode key;
};

// What terminals (tmux among them) send, and what KAV must see.
const KeyCase kKeyCases[] = {
    {"\x1bOP", KeyF1},
    {"\x1b[11~", KeyF1},
    {"\x1bOS", FunctionKey(4)},
    {"\x1b[15~", FunctionKey(5)},
    {"\x1b[21~", KeyF10},
    {"\x1b[1;2P", KeyShiftF1},
    {"\x1b[21;5~", static_cast<KeyCode>(KeyCtrlF1 + 9)},
    {"\x1bx", AltKey('X')},
    {"\x1bX", AltKey('X')},
    {"\x1b"
     "f",
     AltKey('F')},
    {"\x1b"
     "1",
     KeyAlt1},
    {"\x1b"
     "0",
     static_cast<KeyCode>(KeyAlt1 + 9)},
    {"\x1b\x1bOP", static_cast<KeyCode>(KeyAltF1)},
    {"\x1b[1;5D", KeyCtrlLeft},
    {"\x1b[1;5C", KeyCtrlRight},
    {"\x1bOd", KeyCtrlLeft},
    {"\x1b[1;5H", KeyCtrlHome},
    {"\x1b[1;5F", KeyCtrlEnd},
    {"\x1b[5;5~", KeyCtrlPgUp},
    {"\x1b[6;5~", KeyCtrlPgDn},
    {"\x1b[1~", KeyHome},
    {"\x1b[H", KeyHome},
    {"\x1bOH", KeyHome},
    {"\x1b[4~", KeyEnd},
    {"\x1b[F", KeyEnd},
    {"\x1b[5~", KeyPgUp},
    {"\x1b[6~", KeyPgDn},
    {"\x1b[2~", KeyIns},
    {"\x1b[3~", KeyDel},
    {"\x1b[A", KeyUp},
    {"\x1bOB", KeyDown},
    {"\x1b[D", KeyLeft},
    {"\x1bOC", KeyRight},
    {"\x1b[Z", KeyShiftTab},
    {"\x7f", KeyBackspace},
    {"\x08", KeyBackspace},
    {"\r", KeyEnter},
    {"\n", KeyEnter},
    {"\t", KeyTab},
    {"\x1c", KeyCtrlBackslash},
    {"\x10", CtrlKey('P')},
    {"\x0b", CtrlKey('K')},
    {"\x13", CtrlKey('S')},
    {"a", 'a'},
    {"\xc3\xa9", 0x82},              // UTF-8 e acute is code page 437's 130
    {"\xe2\x95\x94", 201},           // a box corner typed as text
    {"\xe2\x82\xac", KeyOtherChar},  // the euro sign has no code: OtherChar tells it
    {"\xc2\x85z", 'z'},              // a C1 control: dropped
    {"\x1b[1;3Dz", 'z'},             // unknown CSI: swallowed, never Alt-[
    {"\x1b[99~z", 'z'},
    {"\x1bO5Rz", 'z'},   // unknown SS3
    {"\x1b[23~z", 'z'},  // F11 is not a KAV key
};

// The parameter is the terminal type. The same table runs for each, so sequences must be
// understood even where that type's own description does not list them.
class TerminalKeysTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TerminalKeysTest, DecodesTheKeyTable) {
  ScopedLocale locale("C.UTF-8");
  PipeTerminal t(GetParam());
  ASSERT_TRUE(t.console().Open());
  EXPECT_FALSE(t.console().KeyPressed());
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(Escaped(c.bytes));
    t.Type(c.bytes);
    // KeyPressed never waits: a decoder that swallowed the key fails here instead of hanging.
    ASSERT_TRUE(t.console().KeyPressed());
    EXPECT_EQ(t.console().ReadKey(), c.key);
    EXPECT_FALSE(t.console().KeyPressed()) << "nothing may be left over";
  }
  t.Type("\xc5\xbd");  // Z caron
  ASSERT_TRUE(t.console().KeyPressed());
  EXPECT_EQ(t.console().ReadKey(), KeyOtherChar);
  EXPECT_EQ(t.console().OtherChar(), U'\u017D');
}

TEST_P(TerminalKeysTest, EscapeAloneAndTwice) {
  ScopedLocale locale("C.UTF-8");
  PipeTerminal t(GetParam());
  ASSERT_TRUE(t.console().Open());
  // ESC also begins the longer sequences, so only the lack of further bytes makes it the Esc key.
  t.Type("\x1b");
  ASSERT_TRUE(t.console().KeyPressed());
  EXPECT_EQ(t.console().ReadKey(), KeyEsc);
  // Two ESCs also begin Alt-F1 in the table. With nothing after them they must come out as two
  // keys, neither lost nor joined.
  t.Type("\x1b\x1b");
  ASSERT_TRUE(t.console().KeyPressed());
  EXPECT_EQ(t.console().ReadKey(), KeyEsc);
  ASSERT_TRUE(t.console().KeyPressed());
  EXPECT_EQ(t.console().ReadKey(), KeyEsc);
  EXPECT_FALSE(t.console().KeyPressed());
}

TEST_P(TerminalKeysTest, KeyPressedKeepsTheKeyForReadKey) {
  ScopedLocale locale("C.UTF-8");
  PipeTerminal t(GetParam());
  ASSERT_TRUE(t.console().Open());
  // Both keys arrive in one write. Asking twice must not consume 'q', and decoding it must not
  // lose the F1 bytes behind it.
  t.Type("q\x1bOP");
  EXPECT_TRUE(t.console().KeyPressed());
  EXPECT_TRUE(t.console().KeyPressed());
  EXPECT_EQ(t.console().ReadKey(), 'q');
  EXPECT_EQ(t.console().ReadKey(), KeyF1);  // already waiting: does not block
}

TEST_P(TerminalKeysTest, ReadsMouseReportsAmongTheKeys) {
  ScopedLocale locale("C.UTF-8");
  PipeTerminal t(GetParam());
  ASSERT_TRUE(t.console().Open());
  EXPECT_NE(t.TakeOutput().find(kMouseReportingOn), std::string::npos);
  struct Case {
    std::string bytes;
    std::vector<KeyCode> keys;
    std::vector<std::string> events;  // of the KeyMouse keys, in order
  } cases[] = {
      {"a\x1b[<0;12;3Mb\x1b[<0;12;3m", {'a', KeyMouse, 'b', KeyMouse},
       {"press left 12,3", "release left 12,3"}},
      {"\x1b[<65;80;25M\x1b[<0;81;1M\x1b[<0;5x\x1bOP", {KeyMouse, KeyF1}, {"wheel down 80,25"}},
      {"\x1b[M +#z", {KeyMouse, 'z'}, {"press left 11,3"}},  // the older form
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Escaped(c.bytes));
    t.Type(c.bytes);
    std::size_t event = 0;
    for (KeyCode expected : c.keys) {
      ASSERT_TRUE(t.console().KeyPressed());
      KeyCode key = t.console().ReadKey();
      EXPECT_EQ(key, expected);
      if (key == KeyMouse && event < c.events.size()) {
        EXPECT_EQ(Describe(t.console().Mouse()), c.events[event++]);
      }
    }
    EXPECT_FALSE(t.console().KeyPressed()) << "nothing may be left over";
  }
  // A report whose rest comes with a later read.
  t.Type("\x1b[<2;4");
  EXPECT_FALSE(t.console().KeyPressed());
  t.Type("0;7M");
  ASSERT_TRUE(t.console().KeyPressed());
  EXPECT_EQ(t.console().ReadKey(), KeyMouse);
  EXPECT_EQ(Describe(t.console().Mouse()), "press right 40,7");
  t.console().Close();
  EXPECT_NE(t.TakeOutput().find(kMouseReportingOff), std::string::npos);
}

// A double click sent as one burst of four reports, its bytes split across two reads at every
// place but right after a report's ESC or ESC [: a pause there longer than the escape delay
// makes ESC the Esc key, as it must be when typed alone.
TEST_P(TerminalKeysTest, ABurstSplitAnywhereInItsReportsKeepsItsEvents) {
  ScopedLocale locale("C.UTF-8");
  PipeTerminal t(GetParam());
  ASSERT_TRUE(t.console().Open());
  auto drain = [&t](std::vector<std::string>& got) {
    while (t.console().KeyPressed()) {
      const KeyCode key = t.console().ReadKey();
      got.push_back(key == KeyMouse ? Describe(t.console().Mouse()) : "key " + std::to_string(key));
    }
  };
  for (std::size_t split = 1;; ++split) {
    // A cell of its own each time, so that no press makes a double click with the last one.
    const std::string cell = std::to_string(1 + split % 80) + ";" + std::to_string(1 + split / 80);
    const std::string press = "\x1b[<0;" + cell + "M", release = "\x1b[<0;" + cell + "m";
    const std::string burst = press + release + press + release;
    if (split >= burst.size()) break;
    const std::size_t in_report = split % press.size();
    if (in_report == 1 || in_report == 2) continue;
    SCOPED_TRACE(Escaped(burst.substr(0, split)) + " | " + Escaped(burst.substr(split)));
    std::vector<std::string> got;
    t.Type(burst.substr(0, split));
    drain(got);
    t.Type(burst.substr(split));
    drain(got);
    const std::string at = std::to_string(1 + split % 80) + "," + std::to_string(1 + split / 80);
    EXPECT_EQ(got, (std::vector<std::string>{"press left " + at, "release left " + at,
                                             "press left " + at + " double", "release left " + at}));
  }
}

INSTANTIATE_TEST_SUITE_P(Terms, TerminalKeysTest,
                         ::testing::Values("xterm-256color", "screen-256color", "tmux-256color"),
                         [](const auto& info) {
                           // GoogleTest allows only letters, digits and underscores in a parameter
                           // name, so "xterm-256color" becomes "xterm_256color".
                           std::string name = info.param;
                           for (char& ch : name) {
                             if (ch == '-') ch = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace kav::platform
