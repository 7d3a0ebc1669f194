// A private tmux server per test: started on a socket named after the test's scratch
// directory, driven through the tmux command line, killed at the end.
#include "tests/e2e/tmux_session.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace kav::e2e {

namespace {

// Single quotes for sh.
std::string Quoted(const std::string& s) {
  // A quote cannot be escaped inside single quotes, so the string is closed, an escaped quote
  // added and the string opened again: it's becomes 'it'\''s'.
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
  return static_cast<bool>(f);
}

}  // namespace

// The condition is tried before the clock is read, so it runs at least once even with a limit of
// zero. A slow condition can overrun the limit, since the deadline is looked at only between
// tries.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
}

// A line counts once its newline is reached: "a\nb\n" gives a and b, and an empty text gives no
// lines.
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

// mkdtemp fills in the X's in place. The last part of the path doubles as the socket name, so each
// session talks to its own server. If no directory could be made, dir_ stays empty and Start
// returns false.
TmuxSession::TmuxSession() {
  char templ[] = "/tmp/kav-e2e-XXXXXX";
  if (mkdtemp(templ) != nullptr) dir_ = templ;
  socket_ = std::filesystem::path(dir_).filename().string();
}

// The server goes first, as its script runs in the directory removed next. The error_code form of
// remove_all reports a failure without throwing, which a destructor must not do.
TmuxSession::~TmuxSession() {
  if (started_) Tmux({"kill-server"});
  if (!dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
}

// Runs one tmux command to its end and returns its exit code: 127 if tmux could not be executed,
// -1 if the pipe or fork failed or a signal ended it. Standard output goes to out when given;
// error output is dropped.
int TmuxSession::Tmux(const std::vector<std::string>& args, std::string* out) {
  int fds[2];
  // Close-on-exec: a server that new-session starts must not inherit the pipe, or the read
  // below would never see its end.
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    // The copies dup2 makes do not carry close-on-exec, so tmux keeps these three while the pipe's
    // own descriptors close at the exec.
    dup2(out != nullptr ? fds[1] : null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    dup2(null, STDIN_FILENO);
    close(fds[0]);
    unsetenv("TMUX");  // a test run from inside tmux still gets a server of its own
    std::vector<std::string> full = {"tmux", "-L", socket_, "-f", dir_ + "/tmux.conf"};
    full.insert(full.end(), args.begin(), args.end());
    // The pointers lead into the strings of full, which must not change or go away before execvp.
    std::vector<char*> argv;
    for (std::string& a : full) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp("tmux", argv.data());
    _exit(127);
  }
  // While the parent held a write end itself, the read below would never reach the end of the
  // output.
  close(fds[1]);
  std::string text;
  char buf[4096];
  for (;;) {
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  // Waiting comes after the pipe is drained: a child with more output than the pipe holds would
  // otherwise block on writing while the parent waited for it.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (out != nullptr) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool TmuxSession::Start(const std::string& command, const Options& options) {
  if (dir_.empty()) return false;
  const std::string conf =
      "set -g status off\n"  // the pane gets every row
      "set -g default-terminal " +
      Quoted(options.term) + "\n";
  // The exit code is written under another name and moved, so that it appears whole. The
  // closing sleep keeps the pane open for inspection, and ends a server that a crashed test
  // failed to kill.
  const std::string script = "export TERM=" + Quoted(options.term) +
                             "\n"
                             "export LC_ALL=C.UTF-8\n"
                             "cd " +
                             Quoted(dir_) + "\n" + command +
                             "\n"
                             "code=$?\n"
                             "stty -a > stty.txt 2>&1\n"
                             "echo $code > exit.tmp && mv exit.tmp exit.txt\n"
                             "exec sleep 300\n";
  if (!WriteFile(dir_ + "/tmux.conf", conf) || !WriteFile(dir_ + "/run.sh", script)) {
    return false;
  }
  // Set before the launch, so that the destructor also kills a server left by a new-session that
  // reported failure.
  started_ = true;
  // Detached, so tmux returns once the session exists, not once the command has drawn anything;
  // callers wait for text before they send keys.
  return Tmux({"new-session", "-d", "-s", "e2e", "-x", std::to_string(options.cols), "-y",
               std::to_string(options.rows), "sh " + Quoted(dir_ + "/run.sh")}) == 0;
}

// tmux takes each entry as a key name if it knows it, such as Enter or M-x, and otherwise types it
// as text.
bool TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"send-keys", "-t", "e2e"};
  args.insert(args.end(), keys.begin(), keys.end());
  return Tmux(args) == 0;
}

// With -H each argument is one byte in hex, so escape sequences pass without being looked up as
// key names: ESC and [ go as 1b and 5b.
bool TmuxSession::SendBytes(const std::string& bytes) {
  std::vector<std::string> args = {"send-keys", "-t", "e2e", "-H"};
  for (unsigned char c : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x", c);
    args.push_back(hex);
  }
  return Tmux(args) == 0;
}

bool TmuxSession::Resize(int cols, int rows) {
  return Tmux({"resize-window", "-t", "e2e", "-x", std::to_string(cols), "-y",
               std::to_string(rows)}) == 0;
}

std::string TmuxSession::Capture() {
  std::string out;
  Tmux({"capture-pane", "-p", "-t", "e2e"}, &out);
  return out;
}

std::string TmuxSession::CaptureWithColours() {
  std::string out;
  Tmux({"capture-pane", "-p", "-e", "-t", "e2e"}, &out);
  return out;
}

// Rows count from 1, and one past the last gives an empty string. Each call captures the pane
// again, so two calls may see different screens.
std::string TmuxSession::Row(int y) {
  std::istringstream lines(Capture());
  std::string line;
  for (int i = 1; std::getline(lines, line); ++i) {
    if (i == y) return line;
  }
  return {};
}

// Row y as one entry per character with the background it stands on. tmux writes colours only
// where they change, so fg, bg and reverse carry over from one character to the next. tmux counts
// captured rows from 0, hence y - 1.
std::vector<Cell> TmuxSession::Cells(int y) {
  std::string line;
  const std::string row = std::to_string(y - 1);
  Tmux({"capture-pane", "-p", "-e", "-t", "e2e", "-S", row, "-E", row}, &line);
  std::vector<Cell> cells;
  std::string fg, bg;
  bool reverse = false;
  for (std::size_t i = 0; i < line.size();) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c == '\n' || c == '\r') break;
    if (c == 0x1b && i + 1 < line.size() && line[i + 1] == '[') {
      // A sequence runs to its first byte from 0x40 to 0x7e. Only those ending in m set colours;
      // others are skipped. One that is cut off takes end to the line's length and so ends the
      // loop.
      std::size_t end = i + 2;
      while (end < line.size() && (line[end] < 0x40 || line[end] > 0x7e)) ++end;
      if (end < line.size() && line[end] == 'm') {
        std::vector<std::string> codes;
        std::istringstream params(line.substr(i + 2, end - i - 2));
        for (std::string p; std::getline(params, p, ';');) codes.push_back(p);
        // A sequence without parameters means the same as 0, a full reset.
        if (codes.empty()) codes.push_back("0");
        for (std::size_t k = 0; k < codes.size(); ++k) {
          const std::string& p = codes[k];
          const int n = p.empty() ? 0 : std::atoi(p.c_str());
          if (n == 38 || n == 48) {
            // 38;5;N or 38;2;R;G;B: the whole run names the colour.
            std::size_t take = k + 1 < codes.size() && codes[k + 1] == "2" ? 4 : 2;
            // For 48;5;12 two more codes are taken and bg becomes "48;5;12"; for 38;2;R;G;B four
            // are. Taken one by one, the 5 or the colour numbers could pass for codes of their
            // own. k stops on the last one taken.
            std::string colour = p;
            for (std::size_t j = 1; j <= take && k + 1 < codes.size(); ++j) {
              colour += ";" + codes[++k];
            }
            (n == 38 ? fg : bg) = colour;
          } else if (n == 0) {
            fg.clear();
            bg.clear();
            reverse = false;
          } else if (n == 7) {
            reverse = true;
          } else if (n == 27) {
            reverse = false;
          } else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) {
            fg = p;
          } else if (n == 39) {
            fg.clear();
          } else if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107)) {
            bg = p;
          } else if (n == 49) {
            bg.clear();
          }
        }
      }
      i = end + 1;
      continue;
    }
    // The first byte of a UTF-8 character tells its length: a box side begins with 0xE2 and takes
    // three bytes. Each character becomes one entry, so entries match columns only while
    // characters are one column wide.
    std::size_t len = c < 0x80 ? 1 : c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1;
    // In reverse video the foreground colour is what fills the cell. The prefix keeps a reversed
    // cell distinct from a plain one even when both colours are the defaults.
    cells.push_back({line.substr(i, len), reverse ? "reverse " + fg : bg});
    i += len;
  }
  return cells;
}

bool TmuxSession::WaitForText(const std::string& text, std::chrono::milliseconds limit) {
  return WaitUntil([&] { return Capture().find(text) != std::string::npos; }, limit);
}

bool TmuxSession::WaitForRow(int y, const std::string& text, std::chrono::milliseconds limit) {
  return WaitUntil([&] { return Row(y).find(text) != std::string::npos; }, limit);
}

// Empty when the limit passes first. The code is the shell's $?, so a program ended by a signal
// gives 128 plus its number, 143 for SIGTERM.
std::optional<int> TmuxSession::WaitForExit(std::chrono::milliseconds limit) {
  if (!WaitUntil([&] { return !ReadFile("exit.txt").empty(); }, limit)) return std::nullopt;
  return std::atoi(ReadFile("exit.txt").c_str());
}

// Read it after WaitForExit: the script writes stty.txt before exit.txt, so it is complete by
// then.
std::string TmuxSession::SttyAfterExit() {
  return ReadFile("stty.txt");
}

// Asks tmux to expand a format for the pane. The line end is cut so that callers can compare with
// plain "0" or "1".
std::string TmuxSession::Format(const std::string& format) {
  std::string out;
  Tmux({"display-message", "-p", "-t", "e2e", format}, &out);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// Call it once the program's screen is up: with OnExampleFlat, an earlier call may find the
// conversion that runs first. If tmux gives no number, atoi yields 0 and ChildPid returns 0 at
// once.
int TmuxSession::CommandPid(std::chrono::milliseconds limit) {
  return ChildPid(std::atoi(Format("#{pane_pid}").c_str()), limit);
}

// Scans /proc until a direct child of parent turns up, and returns 0 if none does within the
// limit. With several children the first one listed wins.
int ChildPid(int parent, std::chrono::milliseconds limit) {
  if (parent <= 0) return 0;
  int found = 0;
  WaitUntil(
      [&] {
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
          const std::string name = entry.path().filename().string();
          if (name.find_first_not_of("0123456789") != std::string::npos) continue;
          std::ifstream stat(entry.path() / "stat");
          std::string text((std::istreambuf_iterator<char>(stat)), {});
          // pid (comm) state ppid ...: comm may hold blanks, so read after the last ')'.
          std::size_t close = text.rfind(')');
          // A process may end between the listing and the read; its text is then empty and it is
          // passed over.
          if (close == std::string::npos) continue;
          // From "812 (my prog) S 640" this leaves " S 640", so state is S and ppid 640.
          std::istringstream rest(text.substr(close + 1));
          std::string state;
          int ppid = 0;
          rest >> state >> ppid;
          if (ppid == parent) {
            found = std::atoi(name.c_str());
            return true;
          }
        }
        return false;
      },
      limit);
  return found;
}

// A file that does not exist reads as empty, which the waits for exit.txt rely on.
std::string TmuxSession::ReadFile(const std::string& name) const {
  std::ifstream f(dir_ + "/" + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), {});
}

// The text in the rectangle whose background differs from that of its row's first column, rows
// joined by "|". Coordinates count from 1 and include both ends; column x1 is only the reference
// and never part of the text.
std::string Highlighted(TmuxSession& s, int x1, int y1, int x2, int y2) {
  std::string out;
  for (int y = y1; y <= y2; ++y) {
    const std::vector<Cell> cells = s.Cells(y);
    // A row that ends before x1 has no cell to compare with.
    if (static_cast<int>(cells.size()) < x1) continue;
    const std::string& normal = cells[static_cast<std::size_t>(x1 - 1)].background;
    std::string text;
    for (int x = x1 + 1; x <= x2 && x <= static_cast<int>(cells.size()); ++x) {
      const Cell& cell = cells[static_cast<std::size_t>(x - 1)];
      if (cell.background != normal) text += cell.text;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (text.empty()) continue;
    if (!out.empty()) out += '|';
    out += text;
  }
  return out;
}

// stty -a writes a flag that is off with a leading "-", so each must appear bare and not negated.
// Comparing whole words keeps echo from matching echoe. An empty text fails at the first flag.
bool SttyIsSane(const std::string& stty, std::string* why) {
  std::istringstream words(stty);
  std::vector<std::string> all;
  for (std::string w; words >> w;) {
    if (!w.empty() && w.back() == ';') w.pop_back();
    all.push_back(w);
  }
  auto has = [&](const std::string& w) {
    return std::find(all.begin(), all.end(), w) != all.end();
  };
  for (const char* flag : {"icanon", "echo", "isig", "icrnl", "opost", "onlcr", "ixon"}) {
    if (!has(flag) || has(std::string("-") + flag)) {
      if (why != nullptr) *why = std::string(flag) + " not set in: " + stty;
      return false;
    }
  }
  return true;
}

}  // namespace kav::e2e

namespace kav::e2e {

::testing::AssertionResult Shows(TmuxSession& s, const std::string& text) {
  if (s.WaitForText(text)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no \"" << text << "\" on:\n" << s.Capture();
}

::testing::AssertionResult Gone(TmuxSession& s, const std::string& text) {
  if (WaitUntil([&] { return s.Capture().find(text) == std::string::npos; }, 10s))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "still \"" << text << "\" on:\n" << s.Capture();
}

// Call it after WaitForExit. The pane is still there to be asked, because the script sleeps on
// after the program has ended.
void ExpectTerminalRestored(TmuxSession& s) {
  std::string why;
  EXPECT_TRUE(SttyIsSane(s.SttyAfterExit(), &why)) << why;
  EXPECT_EQ(s.Format("#{alternate_on}"), "0") << "still on the alternate screen";
  EXPECT_EQ(s.Format("#{cursor_flag}"), "1") << "cursor left hidden";
  EXPECT_EQ(s.Format("#{keypad_cursor_flag}"), "0") << "keypad mode left on";
  EXPECT_EQ(s.Format("#{mouse_any_flag}#{mouse_sgr_flag}"), "00") << "mouse reporting left on";
}

// The flags are read once, without waiting, so the program must have set up its screen before this
// is called.
void ExpectMouseReporting(TmuxSession& s) {
  EXPECT_EQ(s.Format("#{mouse_any_flag}"), "1");
  EXPECT_EQ(s.Format("#{mouse_button_flag}"), "1") << "no drags";
  EXPECT_EQ(s.Format("#{mouse_sgr_flag}"), "1") << "no extended coordinates";
  EXPECT_EQ(s.Format("#{mouse_all_flag}"), "0") << "motion alone is reported";
}

::testing::AssertionResult TypeKeys(TmuxSession& s, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    // Taken with colours, because a key that only moves a highlight leaves the text as it was. A
    // key that changes nothing at all, such as Down on a last row, fails after ten seconds.
    const std::string before = s.CaptureWithColours();
    if (!s.SendKeys({key})) return ::testing::AssertionFailure() << "send-keys " << key;
    if (!WaitUntil([&] { return s.CaptureWithColours() != before; }, 10s))
      return ::testing::AssertionFailure() << "nothing answered " << key << " on:\n"
                                           << s.Capture();
  }
  return ::testing::AssertionSuccess();
}

// The SGR form of a mouse event, with coordinates from 1: code 0 at column 10, row 5 is
// ESC[<0;10;5M when pressed and ends in m when released.
std::string MouseReport(int code, int x, int y, bool release) {
  return "\x1b[<" + std::to_string(code) + ";" + std::to_string(x) + ";" + std::to_string(y) +
         (release ? "m" : "M");
}

bool Click(TmuxSession& s, int x, int y) {
  return s.SendBytes(MouseReport(0, x, y) + MouseReport(0, x, y, true));
}

bool DoubleClick(TmuxSession& s, int x, int y) {
  // Both clicks go in one send, so no second start of tmux can stretch the time between them.
  const std::string click = MouseReport(0, x, y) + MouseReport(0, x, y, true);
  return s.SendBytes(click + click);
}

bool Wheel(TmuxSession& s, int x, int y, int notches) {
  std::string reports;
  // 64 is a notch up and 65 a notch down, so -2 sends two reports of 64. Wheel events have no
  // release.
  for (int i = 0; i < std::abs(notches); ++i) reports += MouseReport(notches < 0 ? 64 : 65, x, y);
  return s.SendBytes(reports);
}

// The relative names land in the session's directory, where the script changes to first. If the
// conversion fails, kav is not started and WaitForExit gives the conversion's exit code.
std::string OnExampleFlat(const std::string& kav_args) {
  return std::string(KAVTOOL_BINARY) + " convert " + KAV_EXAMPLES_DIR + "/FLAT.KIF FLAT.KAV && " +
         KAV_BINARY + " " + kav_args;
}

}  // namespace kav::e2e
