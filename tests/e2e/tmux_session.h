// A command run in a tmux server of its own, for end-to-end tests of the real binaries: keys
// go in with send-keys, the pane's text comes out with capture-pane, and every wait has a
// deadline instead of a fixed sleep.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kav::e2e {

using namespace std::chrono_literals;

// Polls until the condition holds or the time is up; true when it held.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit);
// The complete lines of a text (a log still being written), each without its '\n'.
std::vector<std::string> Lines(const std::string& text);
// Process id of a child of the process, 0 when none appears in time.
int ChildPid(int parent, std::chrono::milliseconds limit = 10s);

// One character cell as the terminal shows it. The background is a key to compare cells by,
// not a colour name: the SGR code that set it ("44", "48;5;17", "" for the default), or the
// foreground's when the cell is in reverse video, so that a monochrome highlight compares too.
struct Cell {
  std::string text;  // one character, UTF-8
  std::string background;
};

class TmuxSession {
 public:
  struct Options {
    int cols = 80;
    int rows = 25;
    std::string term = "xterm-256color";
  };

  TmuxSession();
  ~TmuxSession();  // kills the server and removes the scratch directory
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Runs a shell command line in the pane, in the scratch directory, under the given TERM and
  // a UTF-8 locale. When it ends, its exit code and the terminal's `stty -a` are kept and the
  // pane stays open, so what the command left on the terminal can still be inspected.
  bool Start(const std::string& command, const Options& options);
  bool Start(const std::string& command) { return Start(command, Options{}); }

  // tmux key names (F1, M-x, C-Left, Escape ...), sent in one burst.
  bool SendKeys(const std::vector<std::string>& keys);
  // Bytes as the terminal itself would send them (mouse reports), in one burst.
  bool SendBytes(const std::string& bytes);
  bool Resize(int cols, int rows);

  // The pane's text, rows joined by '\n', trailing blanks dropped.
  std::string Capture();
  // The pane with its colours as escape sequences: changes when only a highlight moves.
  std::string CaptureWithColours();
  // One row of the pane, 1-based; empty when there is none.
  std::string Row(int y);
  // The same row as cells with the colour behind each, trailing blanks dropped.
  std::vector<Cell> Cells(int y);
  bool WaitForText(const std::string& text, std::chrono::milliseconds limit = 10s);
  bool WaitForRow(int y, const std::string& text, std::chrono::milliseconds limit = 10s);

  // The command's exit code once it has ended.
  std::optional<int> WaitForExit(std::chrono::milliseconds limit = 10s);
  // `stty -a` of the pane's terminal, taken right after the command ended.
  std::string SttyAfterExit();
  // A tmux format of the pane (#{alternate_on}, #{cursor_flag} ...).
  std::string Format(const std::string& format);
  // Process id of the command (the child of the pane's shell), 0 when not found in time.
  int CommandPid(std::chrono::milliseconds limit = 10s);

  const std::string& Dir() const { return dir_; }
  // Contents of a file in the scratch directory, empty when it does not exist.
  std::string ReadFile(const std::string& name) const;

 private:
  int Tmux(const std::vector<std::string>& args, std::string* out = nullptr);

  std::string socket_;
  std::string dir_;
  bool started_ = false;
};

// The text of the cells in columns x1+1 to x2 of rows y1 to y2 (1-based) that stand out from the
// background of column x1 on their row, as a highlighted menu entry stands out from its menu;
// trailing blanks of each row dropped, rows joined by '|'. Empty when nothing stands out.
std::string Highlighted(TmuxSession& s, int x1, int y1, int x2, int y2);

// The stty settings that a restored terminal must show, present and not negated.
bool SttyIsSane(const std::string& stty, std::string* why);
// What a restored terminal shows after the command ended: the shell's settings, the normal
// screen, a cursor, no mouse reporting (as test expectations).
void ExpectTerminalRestored(TmuxSession& s);
// The mouse reporting a running kav asks for: presses, releases and moves with a button down,
// in the extended form; never every move.
void ExpectMouseReporting(TmuxSession& s);
// The shell command that starts kav with kav_args on a copy of the example flat, FLAT.KAV in
// the session's directory, converted from examples/FLAT.KIF.
std::string OnExampleFlat(const std::string& kav_args = "FLAT");
// Waits until the pane shows the text, or until it no longer does; the pane on failure.
::testing::AssertionResult Shows(TmuxSession& s, const std::string& text);
// Sends tmux keys one at a time, each once the pane answered the one before (so that an
// Escape never runs into the next key).
::testing::AssertionResult TypeKeys(TmuxSession& s, const std::vector<std::string>& keys);
::testing::AssertionResult Gone(TmuxSession& s, const std::string& text);

// A mouse report as an xterm sends it once asked for the extended form: the button code (0
// left, 1 middle, 2 right, 64 wheel up, 65 wheel down, plus 4 Shift, 8 Alt, 16 Ctrl, 32 a
// drag) at the cell (1-based), pressed or released.
std::string MouseReport(int code, int x, int y, bool release = false);
// A click (press and release) of the left button on the cell, and two of them in one burst.
bool Click(TmuxSession& s, int x, int y);
bool DoubleClick(TmuxSession& s, int x, int y);
// The wheel turned by notches on the cell: up (towards the top of the text) when negative.
bool Wheel(TmuxSession& s, int x, int y, int notches);

}  // namespace kav::e2e
