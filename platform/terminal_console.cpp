// The terminal backend: puts the 80x25 cells on a terminal, sending only the cells that
// changed (ncursesw sets the terminal up, reads the keys and keeps its picture in step; the
// frames go out through the terminal output), and turns the terminal's key sequences into KAV
// key codes. The terminal is given back as it was found on every way out, fatal signals
// included.
#define NCURSES_WIDECHAR 1

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <string>
#include <unordered_map>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/mouse_input.h"
#include "platform/terminal_console_internal.h"

namespace kav::platform {

namespace internal {

CursorStyle StyleOfShape(std::uint16_t shape) {
  if ((shape & kCursorHidden) != 0) return CursorStyle::kHidden;
  int start = (shape >> 8) & 0x1F;
  int end = shape & 0x1F;
  return start * 2 > end ? CursorStyle::kUnderline : CursorStyle::kBlock;
}

}  // namespace internal

namespace {

using internal::CapString;
using internal::CursorStyle;
using internal::TerminalOptions;
using internal::WithoutPadding;
using internal::WriteAll;

constexpr int kDefaultEscDelayMs = 30;
constexpr const char* kTooSmallMessage = "KAV needs a terminal of at least 80 columns and 25 rows.";

// ---------------------------------------------------------------------------------------
// Emergency restore.
//
// A signal handler can reach nothing but static data, so the bytes that reset the terminal,
// the terminal settings found at start and the handlers that were in place before live here,
// prepared while the console opens. Only one terminal console is open at a time (there is one
// terminal), so one such record is enough; nothing else in the program uses it.

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTERM, SIGINT, SIGHUP};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
constexpr int kFirstTerminationSignal = 5;  // SIGTERM onwards: respected when ignored

struct EmergencyState {
  char reset[512];
  std::size_t reset_len;
  int in_fd;
  int out_fd;
  bool have_termios;
  termios saved;
  volatile std::sig_atomic_t armed;
  bool installed[kSignalCount];
  struct sigaction previous[kSignalCount];
  std::terminate_handler previous_terminate;
  bool exit_hook_registered;
  // Set when the program continues after a stop: ncurses has written to the terminal then.
  volatile std::sig_atomic_t resumed;
  bool continue_installed;
  struct sigaction previous_continue;
  // ncurses' own SIGTSTP handler, which gives the terminal back while the process is stopped
  // and takes it again on SIGCONT; wrapped so that mouse reporting goes and comes with it.
  bool stop_wrapped;
  struct sigaction curses_stop;
};

EmergencyState g_emergency{};

// Async-signal-safe: write(2) and tcsetattr(3) only.
void EmergencyRestore() {
  if (!g_emergency.armed) return;
  g_emergency.armed = 0;
  WriteAll(g_emergency.out_fd, g_emergency.reset, g_emergency.reset_len);
  if (g_emergency.have_termios) tcsetattr(g_emergency.in_fd, TCSANOW, &g_emergency.saved);
}

void OnSignal(int sig) {
  int saved_errno = errno;
  EmergencyRestore();
  // Put the previous disposition back and raise again: the signal is blocked while this
  // handler runs, so it is delivered on return, and a fault repeats at the same instruction.
  // Either way the previous handler (a sanitizer's, or the default) has the last word.
  for (int i = 0; i < kSignalCount; ++i) {
    if (kSignals[i] == sig && g_emergency.installed[i]) {
      sigaction(sig, &g_emergency.previous[i], nullptr);
      g_emergency.installed[i] = false;
    }
  }
  raise(sig);
  errno = saved_errno;
}

void OnStop(int sig) {
  int saved_errno = errno;
  WriteAll(g_emergency.out_fd, kMouseReportingOff.data(), kMouseReportingOff.size());
  g_emergency.curses_stop.sa_handler(sig);  // returns once the process goes on
  WriteAll(g_emergency.out_fd, kMouseReportingOn.data(), kMouseReportingOn.size());
  errno = saved_errno;
}

// Once ncurses has put its SIGTSTP handler in place, and only when it did.
void WrapStopHandler() {
  g_emergency.stop_wrapped = false;
  struct sigaction current {};
  if (sigaction(SIGTSTP, nullptr, &current) != 0) return;
  if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler == SIG_DFL ||
      current.sa_handler == SIG_IGN || current.sa_handler == OnStop) {
    return;
  }
  g_emergency.curses_stop = current;
  struct sigaction ours = current;
  ours.sa_handler = OnStop;
  g_emergency.stop_wrapped = sigaction(SIGTSTP, &ours, nullptr) == 0;
}

void OnTerminate() {
  EmergencyRestore();
  if (g_emergency.previous_terminate != nullptr) g_emergency.previous_terminate();
  std::abort();
}

void OnExit() {
  EmergencyRestore();
}

void OnContinue(int) {
  g_emergency.resumed = 1;
}

// Installs the handlers; the restore itself stays disarmed until the reset bytes are known.
// This runs before ncurses starts, so that ncurses leaves SIGINT and SIGTERM to us.
void InstallEmergencyHandlers(int in_fd, int out_fd) {
  g_emergency.armed = 0;
  g_emergency.reset_len = 0;
  g_emergency.in_fd = in_fd;
  g_emergency.out_fd = out_fd;
  g_emergency.have_termios = tcgetattr(in_fd, &g_emergency.saved) == 0;

  struct sigaction action {};
  action.sa_handler = OnSignal;
  action.sa_flags = SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int sig : kSignals) sigaddset(&action.sa_mask, sig);
  for (int i = 0; i < kSignalCount; ++i) {
    g_emergency.installed[i] = false;
    struct sigaction old {};
    if (sigaction(kSignals[i], nullptr, &old) != 0) continue;
    if (i >= kFirstTerminationSignal && old.sa_handler == SIG_IGN) continue;  // e.g. nohup
    g_emergency.previous[i] = old;
    if (sigaction(kSignals[i], &action, nullptr) == 0) g_emergency.installed[i] = true;
  }
  struct sigaction resume {};
  resume.sa_handler = OnContinue;
  resume.sa_flags = SA_RESTART;
  sigemptyset(&resume.sa_mask);
  g_emergency.resumed = 0;
  g_emergency.continue_installed = sigaction(SIGCONT, &resume, &g_emergency.previous_continue) == 0;
  g_emergency.previous_terminate = std::set_terminate(OnTerminate);
  if (!g_emergency.exit_hook_registered) {
    g_emergency.exit_hook_registered = std::atexit(OnExit) == 0;
  }
}

void ArmEmergencyRestore(const std::string& reset) {
  std::size_t n = std::min(reset.size(), sizeof(g_emergency.reset));
  std::memcpy(g_emergency.reset, reset.data(), n);
  g_emergency.reset_len = n;
  g_emergency.armed = 1;
}

void RemoveEmergencyHandlers() {
  g_emergency.armed = 0;
  if (g_emergency.stop_wrapped) {
    struct sigaction current {};
    if (sigaction(SIGTSTP, nullptr, &current) == 0 && current.sa_handler == OnStop) {
      sigaction(SIGTSTP, &g_emergency.curses_stop, nullptr);
    }
    g_emergency.stop_wrapped = false;
  }
  for (int i = 0; i < kSignalCount; ++i) {
    if (g_emergency.installed[i]) sigaction(kSignals[i], &g_emergency.previous[i], nullptr);
    g_emergency.installed[i] = false;
  }
  if (g_emergency.continue_installed) sigaction(SIGCONT, &g_emergency.previous_continue, nullptr);
  g_emergency.continue_installed = false;
  std::set_terminate(g_emergency.previous_terminate);
  g_emergency.previous_terminate = nullptr;
}

// ---------------------------------------------------------------------------------------
// Terminal capabilities and characters.

// Without a UTF-8 codeset: a plain ASCII stand-in for each byte, and where the terminal's
// line-drawing set has a better one, its letter (a blank when none).
constexpr char kAsciiFallback[] =
    " oovd+#*#o#mfdd*><|!PS_|^v><L-^v"
    " !\"#$%&'()*+,-./0123456789:;<=>?"
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmnopqrstuvwxyz{|}~^"
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"
    "aiounNao?--%%!<>###|++++++|+++++"
    "++++-++++++++=+++++++++++++#####"
    "aBGpSsutFOOd8fen=+><||/~o..vn2# ";
constexpr char kAcsFallback[] =
    "    `  ~        +,      -.+,  -."
    "                                "
    "                                "
    "                                "
    "                            }   "
    "                aaaxuuukkuxkjjjk"
    "mvwtqnttmlvwtqnvvwwmmllnnjl00000"
    "   {             gzy    f~~     ";
static_assert(sizeof(kAsciiFallback) == 257 && sizeof(kAcsFallback) == 257);

// DOS colour numbers (blue 1, red 4) to curses colour numbers (red 1, blue 4).
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

enum class ColourMode { kMono, kEight, kSixteen };

// ---------------------------------------------------------------------------------------
// Key sequences that terminals send but whose terminfo entries often lack (tmux sends
// \E[1~ for Home whatever TERM says; screen has no entry for Ctrl-Left).

struct KeySequence {
  const char* seq;
  KeyCode key;
};

constexpr KeySequence kKeySequences[] = {
    {"\x1b[1~", KeyHome},
    {"\x1b[7~", KeyHome},
    {"\x1b[H", KeyHome},
    {"\x1bOH", KeyHome},
    {"\x1b[4~", KeyEnd},
    {"\x1b[8~", KeyEnd},
    {"\x1b[F", KeyEnd},
    {"\x1bOF", KeyEnd},
    {"\x1b[2~", KeyIns},
    {"\x1b[3~", KeyDel},
    {"\x1b[5~", KeyPgUp},
    {"\x1b[6~", KeyPgDn},
    {"\x1b[A", KeyUp},
    {"\x1bOA", KeyUp},
    {"\x1b[B", KeyDown},
    {"\x1bOB", KeyDown},
    {"\x1b[C", KeyRight},
    {"\x1bOC", KeyRight},
    {"\x1b[D", KeyLeft},
    {"\x1bOD", KeyLeft},
    {"\x1b[Z", KeyShiftTab},
    {"\x1bOM", KeyEnter},
    {"\x1b[1;5D", KeyCtrlLeft},
    {"\x1b[5D", KeyCtrlLeft},
    {"\x1bO5D", KeyCtrlLeft},
    {"\x1bOd", KeyCtrlLeft},
    {"\x1b[1;5C", KeyCtrlRight},
    {"\x1b[5C", KeyCtrlRight},
    {"\x1bO5C", KeyCtrlRight},
    {"\x1bOc", KeyCtrlRight},
    {"\x1b[1;5H", KeyCtrlHome},
    {"\x1b[7^", KeyCtrlHome},
    {"\x1b[1;5F", KeyCtrlEnd},
    {"\x1b[8^", KeyCtrlEnd},
    {"\x1b[5;5~", KeyCtrlPgUp},
    {"\x1b[5^", KeyCtrlPgUp},
    {"\x1b[6;5~", KeyCtrlPgDn},
    {"\x1b[6^", KeyCtrlPgDn},
    {"\x1bOP", KeyF1},
    {"\x1bOQ", FunctionKey(2)},
    {"\x1bOR", FunctionKey(3)},
    {"\x1bOS", FunctionKey(4)},
    {"\x1b[11~", KeyF1},
    {"\x1b[12~", FunctionKey(2)},
    {"\x1b[13~", FunctionKey(3)},
    {"\x1b[14~", FunctionKey(4)},
    {"\x1b[[A", KeyF1},
    {"\x1b[[B", FunctionKey(2)},
    {"\x1b[[C", FunctionKey(3)},
    {"\x1b[[D", FunctionKey(4)},
    {"\x1b[[E", FunctionKey(5)},
};

// The CSI numbers of F5..F10 (F1..F4 use SS3 P..S).
constexpr int kFunctionCsi[] = {15, 17, 18, 19, 20, 21};

// Extended terminfo names of modified keys that ncurses binds when the entry has them.
struct NamedKey {
  const char* cap;
  KeyCode key;
};
constexpr NamedKey kNamedKeys[] = {
    {"kLFT5", KeyCtrlLeft}, {"kRIT5", KeyCtrlRight}, {"kHOM5", KeyCtrlHome},
    {"kEND5", KeyCtrlEnd},  {"kPRV5", KeyCtrlPgUp},  {"kNXT5", KeyCtrlPgDn},
};

// One result of get_wch.
struct RawKey {
  int rc;  // OK, KEY_CODE_YES or ERR
  wint_t ch;
};

bool SizeOfFd(int fd, int& cols, int& rows) {
  winsize ws{};
  if (!isatty(fd) || ioctl(fd, TIOCGWINSZ, &ws) != 0) return false;
  cols = ws.ws_col;
  rows = ws.ws_row;
  return true;
}

class TerminalConsole final : public Console {
 public:
  explicit TerminalConsole(const TerminalOptions& options) : options_(options) {}
  ~TerminalConsole() override { Close(); }
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  bool Open() override;
  void Close() override;
  bool HasColours() const override { return colour_mode_ != ColourMode::kMono; }
  void Present(const Screen& screen) override;
  bool KeyPressed() override;
  KeyCode ReadKey() override;
  void Beep() override;
  MouseEvent Mouse() const override { return mouse_; }
  void SetMouseReporting(bool on) override { options_.mouse = on; }

 private:
  void SetUpColours();
  void SetUpKeys();
  void MapSequence(const std::string& seq, KeyCode key);
  int FreeKeyCode();
  std::string ResetString() const;

  void Draw();
  cchar_t MakeCell(Cell cell) const;
  void ColourOf(std::uint8_t attr, attr_t& attrs, short& pair, bool& invisible) const;
  internal::Glyph GlyphOf(std::uint8_t ch) const;
  internal::Look LookOf(std::uint8_t attr) const;
  void SetUpOutput();
  void HoldNcursesModes();
  void PlaceCursor(std::uint16_t shape, int x, int y);
  void WriteDirect(const std::string& bytes);

  void OnResize();
  void ShowTooSmall();

  RawKey Next(int wait_ms);
  void PushBack(RawKey raw) { pushback_.push_front(raw); }
  KeyCode Decode(RawKey raw);
  KeyCode DecodeEscape();
  KeyCode ReadMouse();
  bool FeedMouse(RawKey raw, KeyCode& key);
  KeyCode MapCode(wint_t code);
  bool CheckInputLost() const;
  bool InputLost() const override { return lost_; }
  char32_t OtherChar() const override { return other_; }

  TerminalOptions options_;
  SCREEN* scr_ = nullptr;
  bool open_ = false;
  bool lost_ = false;
  bool handlers_ = false;
  bool utf8_ = true;
  bool xterm_meta_ = false;
  bool mouse_on_ = false;  // mouse reporting asked of the terminal
  ColourMode colour_mode_ = ColourMode::kMono;
  bool spare_pair_ = false;       // eight colours: a pair beyond the 64 combinations exists
  std::string cursor_style_cap_;  // terminfo Ss, empty when none
  int esc_delay_ms_ = kDefaultEscDelayMs;

  Screen last_;                                          // what the program last presented
  std::array<Cell, kScreenCols * kScreenRows> shown_{};  // what ncurses' picture holds
  bool shown_valid_ = false;
  bool too_small_ = false;
  // The frames themselves: ncurses only keeps its picture in step, without output.
  std::unique_ptr<internal::TerminalOutput> output_;
  std::string frame_;

  std::unordered_map<int, KeyCode> key_map_;  // curses key code -> KAV key
  int next_free_code_ = 0;
  std::deque<RawKey> pushback_;
  KeyCode pending_ = kNoKey;
  char32_t other_ = 0;
  MouseInput mouse_input_;
  MouseEvent mouse_;
};

bool TerminalConsole::Open() {
  if (open_) return true;
  std::setlocale(LC_ALL, "");
  // Only the character set matters to the terminal; numbers keep their '.' everywhere.
  std::setlocale(LC_NUMERIC, "C");
  const int in_fd = fileno(options_.in);
  const int out_fd = fileno(options_.out);
  if (options_.require_tty) {
    int cols = 0, rows = 0;
    // A terminal too small for the screen is not refused: the notice asks for more room and
    // the program waits for it.
    if (!isatty(in_fd) || !SizeOfFd(out_fd, cols, rows)) return false;
  }
  const char* term = options_.term.empty() ? std::getenv("TERM") : options_.term.c_str();
  if (term == nullptr || *term == '\0') return false;
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

  handlers_ = options_.install_handlers;
  if (handlers_) InstallEmergencyHandlers(in_fd, out_fd);
  scr_ = newterm(term, options_.out, options_.in);
  if (scr_ == nullptr) {
    if (handlers_) RemoveEmergencyHandlers();
    handlers_ = false;
    return false;
  }
  set_term(scr_);
  // A terminal that cannot place the cursor ("dumb", a printing terminal) cannot show the
  // screen at all.
  if (CapString("cup").empty()) {
    endwin();
    delscreen(scr_);
    scr_ = nullptr;
    if (handlers_) RemoveEmergencyHandlers();
    handlers_ = false;
    return false;
  }
  if (options_.cols > 0 && options_.rows > 0) resizeterm(options_.rows, options_.cols);
  raw();
  nonl();
  noecho();
  keypad(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(kDefaultEscDelayMs);
  esc_delay_ms_ = get_escdelay();

  SetUpColours();
  SetUpKeys();
  SetUpOutput();
  cursor_style_cap_ = CapString("Ss");
  // xterm sends Alt as the eighth bit unless told to send ESC first.
  xterm_meta_ = std::strncmp(term, "xterm", 5) == 0;
  if (xterm_meta_) WriteDirect("\x1b[?1036h");
  mouse_on_ = options_.mouse && !MouseRefused(std::getenv("KAV_NOMOUSE")) &&
              TerminalReportsMouse(term, !CapString("kmous").empty() || !CapString("XM").empty());
  // Mouse reports are read here, with the other escape sequences, not by ncurses, which would
  // otherwise take their first bytes for a key of its own and leave the rest as typing.
  keyok(KEY_MOUSE, FALSE);
  if (mouse_on_) {
    WriteDirect(std::string(kMouseReportingOn));
    if (handlers_) WrapStopHandler();
  }
  mouse_input_.Cancel();
  if (handlers_) ArmEmergencyRestore(ResetString());

  open_ = true;
  shown_valid_ = false;
  pushback_.clear();
  pending_ = kNoKey;
  too_small_ = LINES < kScreenRows || COLS < kScreenCols;
  if (too_small_) ShowTooSmall();
  return true;
}

void TerminalConsole::Close() {
  if (!open_) return;
  open_ = false;
  set_term(scr_);
  std::string leave;
  output_->Leave(leave);
  WriteDirect(leave);
  endwin();
  std::string after;
  if (mouse_on_) after += kMouseReportingOff;
  if (!cursor_style_cap_.empty()) after += "\x1b[0 q";  // the terminal's own default shape
  if (xterm_meta_) after += "\x1b[?1036l";
  WriteDirect(after);
  delscreen(scr_);
  scr_ = nullptr;
  if (handlers_) RemoveEmergencyHandlers();
  handlers_ = false;
}

// The bytes that undo what the session did, as endwin would, for the emergency restore.
std::string TerminalConsole::ResetString() const {
  std::string s = WithoutPadding(CapString("sgr0"));
  if (mouse_on_) s += kMouseReportingOff;
  std::string leave = CapString("rmcup");
  if (!leave.empty()) {
    s += WithoutPadding(leave);
  } else {
    std::string cup = CapString("cup");
    if (!cup.empty()) s += WithoutPadding(tparm(cup.c_str(), LINES - 1, 0));
    s += "\r\n";
  }
  s += WithoutPadding(CapString("cnorm"));
  s += WithoutPadding(CapString("rmkx"));
  if (!cursor_style_cap_.empty()) s += "\x1b[0 q";
  if (xterm_meta_) s += "\x1b[?1036l";
  return s;
}

void TerminalConsole::WriteDirect(const std::string& bytes) {
  if (bytes.empty()) return;
  std::fflush(options_.out);
  WriteAll(fileno(options_.out), bytes.data(), bytes.size());
}

void TerminalConsole::SetUpColours() {
  colour_mode_ = ColourMode::kMono;
  spare_pair_ = false;
  if (!has_colors() || start_color() != OK) return;
  if (COLORS >= 16 && COLOR_PAIRS > 256) {
    colour_mode_ = ColourMode::kSixteen;
    // Every cell names its pair, so pair 0 may be the terminal's own colours: ncurses then
    // resets to them with one short sequence after each update.
    use_default_colors();
    for (int bg = 0; bg < 16; ++bg) {
      for (int fg = 0; fg < 16; ++fg) {
        short cf = static_cast<short>(kCursesColour[fg & 7] + (fg & 8));
        short cb = static_cast<short>(kCursesColour[bg & 7] + (bg & 8));
        init_pair(static_cast<short>(1 + bg * 16 + fg), cf, cb);
      }
    }
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    // 64 combinations; with exactly 64 pairs, pair 0 (the terminal's default colours) stands
    // for black on black, which shows nothing anyway.
    colour_mode_ = ColourMode::kEight;
    spare_pair_ = COLOR_PAIRS > 64;
    for (int index = 0; index < 64; ++index) {
      int bg = index / 8;
      int fg = (bg + index % 8) % 8;
      int pair = spare_pair_ ? index + 1 : index;
      if (pair > 0) init_pair(static_cast<short>(pair), kCursesColour[fg], kCursesColour[bg]);
    }
  }
}

void TerminalConsole::ColourOf(std::uint8_t attr, attr_t& attrs, short& pair,
                               bool& invisible) const {
  const int fg = attr & 0x0F;
  const int bg = attr >> 4;
  attrs = A_NORMAL;
  pair = 0;
  invisible = false;
  switch (colour_mode_) {
    case ColourMode::kSixteen:
      pair = static_cast<short>(1 + bg * 16 + fg);
      break;
    case ColourMode::kEight: {
      // The background's high bit is the blink bit here; bright foregrounds come from bold.
      int b = bg & 7, f = fg & 7;
      int index = b * 8 + (f + 8 - b) % 8;
      pair = static_cast<short>(spare_pair_ ? index + 1 : index);
      if (pair == 0) invisible = true;
      if (fg & 8) attrs |= A_BOLD;
      break;
    }
    case ColourMode::kMono:
      // As a monochrome adapter shows it: a background is reverse video, foreground 1 is
      // underlined, the intensity bit is bold, black on black shows nothing.
      if ((bg & 7) != 0) {
        attrs |= A_REVERSE;
      } else if ((fg & 7) == 1) {
        attrs |= A_UNDERLINE;
      } else if ((fg & 7) == 0) {
        invisible = true;
      }
      if (fg & 8) attrs |= A_BOLD;
      break;
  }
}

internal::Glyph TerminalConsole::GlyphOf(std::uint8_t ch) const {
  internal::Glyph g;
  std::string bytes;
  if (utf8_) {
    AppendUtf8(bytes, Cp437ToUnicode(ch));
  } else if (kAcsFallback[ch] != ' ') {
    bytes = static_cast<char>(NCURSES_ACS(kAcsFallback[ch]) & A_CHARTEXT);
    g.altcharset = true;
  } else {
    bytes = kAsciiFallback[ch];
  }
  g.len = static_cast<std::uint8_t>(std::min(bytes.size(), sizeof g.bytes));
  std::memcpy(g.bytes, bytes.data(), g.len);
  return g;
}

internal::Look TerminalConsole::LookOf(std::uint8_t attr) const {
  attr_t attrs;
  short pair;
  internal::Look look;
  ColourOf(attr, attrs, pair, look.invisible);
  internal::Rendition& r = look.rendition;
  r.bold = (attrs & A_BOLD) != 0;
  r.underline = (attrs & A_UNDERLINE) != 0;
  r.reverse = (attrs & A_REVERSE) != 0;
  // Pair 0 is the terminal's own colours with 16 colours, white on black with 8.
  if (colour_mode_ != ColourMode::kMono) pair_content(pair, &r.fg, &r.bg);
  return look;
}

void TerminalConsole::SetUpOutput() {
  // ncurses clears the terminal once, as on its first update; from then on the frames go out
  // through the output of our own.
  wnoutrefresh(stdscr);
  doupdate();
  std::array<internal::Glyph, 256> glyphs;
  std::array<internal::Look, 256> looks;
  for (int i = 0; i < 256; ++i) {
    glyphs[i] = GlyphOf(static_cast<std::uint8_t>(i));
    looks[i] = LookOf(static_cast<std::uint8_t>(i));
  }
  // What ncurses clears and writes plain text in: colour pair 0.
  internal::Rendition plain;
  if (colour_mode_ != ColourMode::kMono) pair_content(0, &plain.fg, &plain.bg);
  output_ =
      std::make_unique<internal::TerminalOutput>(internal::TerminalCaps::FromTerminfo(), glyphs,
                                                 looks, colour_mode_ != ColourMode::kMono, plain);
  output_->SetSize(COLS, LINES);
  HoldNcursesModes();
}

// ncurses is left believing the cursor hidden and the text bold, whatever the frames leave:
// an endwin of its own (on a stop) then shows the cursor and resets the rendition.
void TerminalConsole::HoldNcursesModes() {
  curs_set(0);
  vidputs_sp(scr_, A_BOLD, [](SCREEN*, int c) { return c; });
}

cchar_t TerminalConsole::MakeCell(Cell cell) const {
  attr_t attrs;
  short pair;
  bool invisible;
  ColourOf(cell.attr, attrs, pair, invisible);
  wchar_t text[2] = {L' ', L'\0'};
  if (!invisible) {
    if (utf8_) {
      text[0] = static_cast<wchar_t>(Cp437ToUnicode(cell.ch));
    } else {
      const internal::Glyph g = GlyphOf(cell.ch);
      text[0] = static_cast<wchar_t>(static_cast<unsigned char>(g.bytes[0]));
      if (g.altcharset) attrs |= A_ALTCHARSET;
    }
  }
  cchar_t cc{};
  setcchar(&cc, text, attrs, pair, nullptr);
  return cc;
}

void TerminalConsole::Present(const Screen& screen) {
  last_ = screen;
  if (!open_ || too_small_) return;
  set_term(scr_);
  Draw();
}

void TerminalConsole::Draw() {
  // ncurses' picture follows the frames, so that a repaint of its own (when the program
  // continues after a stop) shows the same.
  std::array<cchar_t, kScreenCols> run{};
  for (int y = 0; y < kScreenRows; ++y) {
    int x = 0;
    while (x < kScreenCols) {
      int start = x;
      int n = 0;
      while (x < kScreenCols) {
        Cell c = last_.Get(x + 1, y + 1);
        Cell& shown = shown_[y * kScreenCols + x];
        if (shown_valid_ && shown == c) break;
        shown = c;
        run[n++] = MakeCell(c);
        ++x;
      }
      if (n > 0) mvwadd_wchnstr(stdscr, y, start, run.data(), n);
      if (x < kScreenCols && n == 0) ++x;
    }
  }
  shown_valid_ = true;
  PlaceCursor(last_.CursorShape(), last_.CursorAbsX(), last_.CursorAbsY());
}

void TerminalConsole::PlaceCursor(std::uint16_t shape, int x, int y) {
  CursorStyle style = internal::StyleOfShape(shape);
  x = std::clamp(x, 1, kScreenCols);
  y = std::clamp(y, 1, kScreenRows);
  wmove(stdscr, y - 1, x - 1);
  leaveok(stdscr, style == CursorStyle::kHidden ? TRUE : FALSE);
  // Into ncurses' picture without output; stdscr stays untouched, so that reading a key
  // never refreshes it.
  wnoutrefresh(stdscr);
  if (g_emergency.resumed) {
    g_emergency.resumed = 0;
    output_->ForgetModes();
    HoldNcursesModes();
  }
  frame_.clear();
  output_->Frame(last_.Cells(), style, x - 1, y - 1, frame_);
  WriteDirect(frame_);
}

void TerminalConsole::Beep() {
  if (!open_) return;
  set_term(scr_);
  beep();
}

void TerminalConsole::ShowTooSmall() {
  werase(stdscr);
  mvwaddstr(stdscr, 0, 0, kTooSmallMessage);
  wnoutrefresh(stdscr);
  frame_.clear();
  output_->Notice(kTooSmallMessage, frame_);
  WriteDirect(frame_);
}

void TerminalConsole::OnResize() {
  // Whatever the terminal kept of the old picture is not trusted: clear and paint it all.
  werase(stdscr);
  clearok(curscr, TRUE);
  shown_valid_ = false;
  output_->Forget();
  output_->SetSize(COLS, LINES);
  too_small_ = LINES < kScreenRows || COLS < kScreenCols;
  if (too_small_) {
    ShowTooSmall();
  } else {
    Draw();
  }
}

// ---------------------------------------------------------------------------------------
// Keys.

void TerminalConsole::SetUpKeys() {
  key_map_.clear();
  next_free_code_ = KEY_MAX + 1;
  for (int n = 1; n <= 10; ++n) {
    key_map_[KEY_F(n)] = FunctionKey(n);
    // xterm's numbering of the modified function keys.
    key_map_[KEY_F(12 + n)] = static_cast<KeyCode>(KeyShiftF1 + n - 1);
    key_map_[KEY_F(24 + n)] = static_cast<KeyCode>(KeyCtrlF1 + n - 1);
    key_map_[KEY_F(48 + n)] = static_cast<KeyCode>(KeyAltF1 + n - 1);
  }
  const std::pair<int, KeyCode> fixed[] = {
      {KEY_HOME, KeyHome},   {KEY_END, KeyEnd},       {KEY_PPAGE, KeyPgUp},
      {KEY_NPAGE, KeyPgDn},  {KEY_IC, KeyIns},        {KEY_DC, KeyDel},
      {KEY_UP, KeyUp},       {KEY_DOWN, KeyDown},     {KEY_LEFT, KeyLeft},
      {KEY_RIGHT, KeyRight}, {KEY_BTAB, KeyShiftTab}, {KEY_BACKSPACE, KeyBackspace},
      {KEY_ENTER, KeyEnter}, {KEY_A1, KeyHome},       {KEY_A3, KeyPgUp},
      {KEY_C1, KeyEnd},      {KEY_C3, KeyPgDn},
  };
  for (auto [code, key] : fixed) key_map_[code] = key;

  for (const NamedKey& named : kNamedKeys) {
    std::string seq = CapString(named.cap);
    if (!seq.empty()) MapSequence(seq, named.key);
  }
  for (const KeySequence& ks : kKeySequences) MapSequence(ks.seq, ks.key);
  for (int n = 1; n <= 10; ++n) {
    // Shift (2), Alt (3) and Ctrl (5) in xterm's modifier encoding.
    const std::pair<int, KeyCode> mods[] = {{2, static_cast<KeyCode>(KeyShiftF1 + n - 1)},
                                            {3, static_cast<KeyCode>(KeyAltF1 + n - 1)},
                                            {5, static_cast<KeyCode>(KeyCtrlF1 + n - 1)}};
    for (auto [mod, key] : mods) {
      std::string seq =
          n <= 4 ? "\x1b[1;" + std::to_string(mod) + static_cast<char>('P' + n - 1)
                 : "\x1b[" + std::to_string(kFunctionCsi[n - 5]) + ";" + std::to_string(mod) + "~";
      MapSequence(seq, key);
    }
    if (n >= 5) MapSequence("\x1b[" + std::to_string(kFunctionCsi[n - 5]) + "~", FunctionKey(n));
  }
}

// Binds a sequence: the code ncurses already gives it, or a fresh one of ours.
void TerminalConsole::MapSequence(const std::string& seq, KeyCode key) {
  int code = key_defined(seq.c_str());
  if (code < 0) return;  // a prefix of a longer binding: leave it alone
  if (code == 0) {
    code = FreeKeyCode();
    if (define_key(seq.c_str(), code) != OK) return;
  }
  key_map_.emplace(code, key);  // a code the terminal already names keeps its first meaning
}

// A key code that nothing is bound to, found by asking rather than assuming a range.
int TerminalConsole::FreeKeyCode() {
  for (;;) {
    int code = next_free_code_++;
    char* bound = keybound(code, 0);
    if (bound == nullptr) return code;
    std::free(bound);
  }
}

RawKey TerminalConsole::Next(int wait_ms) {
  if (!pushback_.empty()) {
    RawKey raw = pushback_.front();
    pushback_.pop_front();
    return raw;
  }
  wtimeout(stdscr, wait_ms);
  wint_t ch = 0;
  int rc = wget_wch(stdscr, &ch);
  return {rc, ch};
}

KeyCode TerminalConsole::MapCode(wint_t code) {
  if (code == KEY_RESIZE) {
    OnResize();
    return kNoKey;
  }
  auto it = key_map_.find(static_cast<int>(code));
  return it == key_map_.end() ? kNoKey : it->second;
}

KeyCode TerminalConsole::Decode(RawKey raw) {
  if (mouse_input_.Reading()) {
    KeyCode key = kNoKey;
    if (FeedMouse(raw, key)) return key;
  }
  if (raw.rc == KEY_CODE_YES) return MapCode(raw.ch);
  if (raw.rc != OK) return kNoKey;
  wint_t c = raw.ch;
  if (c == 27) return DecodeEscape();
  if (c == '\r' || c == '\n') return KeyEnter;
  if (c == 127 || c == 8) return KeyBackspace;
  if (c < 32) return static_cast<KeyCode>(c);  // Ctrl letters, Tab, Ctrl-\ ...; 0 is no key
  if (c < 127) return static_cast<KeyCode>(c);
  if (c < 0xA0) return kNoKey;  // DEL and the C1 controls
  int byte = UnicodeToCp437(static_cast<char32_t>(c));
  if (byte >= 128) return static_cast<KeyCode>(byte);
  // A character that code page 437 lacks still arrives, so that the editor can refuse it
  // aloud, or keep it in a file name.
  other_ = static_cast<char32_t>(c);
  return KeyOtherChar;
}

// ESC alone is Esc; ESC and a letter or digit in the same burst is an Alt key; the rest of a
// control sequence ncurses did not know is swallowed.
KeyCode TerminalConsole::DecodeEscape() {
  RawKey next = Next(0);
  if (next.rc == ERR) return KeyEsc;
  if (next.rc == KEY_CODE_YES) {
    if (next.ch == KEY_RESIZE) {
      PushBack(next);
      return KeyEsc;
    }
    KeyCode key = MapCode(next.ch);
    if (key >= KeyF1 && key <= KeyF10) return static_cast<KeyCode>(KeyAltF1 + (key - KeyF1));
    return key;
  }
  wint_t c = next.ch;
  if (c == 27) {
    PushBack(next);
    return KeyEsc;
  }
  if (c == '[' || c == 'O') {
    // Parameters and intermediates, then one final byte.
    bool any = false;
    for (int i = 0; i < 32; ++i) {
      RawKey part = Next(esc_delay_ms_);
      if (part.rc == ERR) break;
      if (part.rc != OK) {
        PushBack(part);
        break;
      }
      if (!any && c == '[' && mouse_on_ && mouse_input_.Begin(part.ch)) return ReadMouse();
      any = true;
      if (part.ch >= 0x20 && part.ch <= 0x3F) continue;
      if (part.ch < 0x40 || part.ch > 0x7E) PushBack(part);
      return kNoKey;
    }
    if (c == 'O' && !any) return AltKey('O');
    return kNoKey;
  }
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return AltKey(static_cast<char>(c));
  if (c >= '1' && c <= '9') return static_cast<KeyCode>(KeyAlt1 + (c - '1'));
  if (c == '0') return static_cast<KeyCode>(KeyAlt1 + 9);
  return kNoKey;
}

// The rest of a mouse report. When it stops short, what is read so far is kept: the rest
// may come with the next read.
KeyCode TerminalConsole::ReadMouse() {
  while (mouse_input_.Reading()) {
    RawKey part = Next(esc_delay_ms_);
    if (part.rc == ERR) return kNoKey;
    KeyCode key = kNoKey;
    if (FeedMouse(part, key)) {
      if (key != kNoKey) return key;
    } else {
      PushBack(part);
    }
  }
  return kNoKey;
}

// Hands a character to the report being read: false when it is not part of the report, which
// then ends, and the character is a key of its own.
bool TerminalConsole::FeedMouse(RawKey raw, KeyCode& key) {
  key = kNoKey;
  if (raw.rc != OK) {
    mouse_input_.Cancel();
    return false;
  }
  switch (mouse_input_.Feed(static_cast<char32_t>(raw.ch))) {
    case MouseInput::Step::kNotMine: return false;
    case MouseInput::Step::kEvent: key = KeyMouse; return true;
    case MouseInput::Step::kMore:
    case MouseInput::Step::kNothing: return true;
  }
  return true;
}

bool TerminalConsole::CheckInputLost() const {
  if (errno == EINTR) return false;
  pollfd p{fileno(options_.in), POLLIN, 0};
  if (poll(&p, 1, 0) <= 0) return false;
  if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return true;
  // Readable, yet ncurses read nothing: end of file.
  int waiting = 0;
  return (p.revents & POLLIN) && ioctl(p.fd, FIONREAD, &waiting) == 0 && waiting == 0;
}

bool TerminalConsole::KeyPressed() {
  if (pending_ != kNoKey) return true;
  if (!open_) return false;
  set_term(scr_);
  for (;;) {
    RawKey raw = Next(0);
    if (raw.rc == ERR) return false;
    KeyCode key = Decode(raw);
    if (key != kNoKey && !too_small_) {
      pending_ = key;
      return true;
    }
  }
}

KeyCode TerminalConsole::ReadKey() {
  if (pending_ != kNoKey) {
    KeyCode key = pending_;
    pending_ = kNoKey;
    if (key == KeyMouse) mouse_ = mouse_input_.Event();
    return key;
  }
  if (!open_ || lost_) return kNoKey;
  set_term(scr_);
  for (;;) {
    errno = 0;
    RawKey raw = Next(-1);
    if (raw.rc == ERR) {
      if (!CheckInputLost()) continue;
      // The program stops through its own shutdown, which gives the terminal back.
      lost_ = true;
      return kNoKey;
    }
    KeyCode key = Decode(raw);
    if (key == KeyMouse) mouse_ = mouse_input_.Event();
    if (key != kNoKey && !too_small_) return key;
  }
}

}  // namespace

namespace internal {

std::unique_ptr<Console> MakeTerminalConsole(const TerminalOptions& options) {
  return std::make_unique<TerminalConsole>(options);
}

}  // namespace internal

std::unique_ptr<Console> MakeTerminalConsole() {
  return internal::MakeTerminalConsole(internal::TerminalOptions{});
}

bool TerminalSize(int& cols, int& rows) {
  return SizeOfFd(STDOUT_FILENO, cols, rows);
}

}  // namespace kav::platform
