// The command queue: keys become command numbers through a key table that holds only the
// commands enabled now; a last-in first-out queue of commands the program puts in itself; a
// stack of command states for dialogs; the global commands (save, status report) carried out
// wherever a command is awaited; and the function-key bar drawn from the shown commands.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "app/errors.h"
#include "platform/console.h"
#include "platform/keys.h"
#include "tui/screen_output.h"

namespace kav::tui {

using Cmd = std::uint8_t;

// Commands 0 to 63 as 64 bits.
class CmdSet {
 public:
  constexpr CmdSet() = default;
  constexpr CmdSet(std::initializer_list<Cmd> cmds) {
    for (Cmd c : cmds) Add(c);
  }
  constexpr bool Has(Cmd c) const { return c < 64 && ((bits_ >> c) & 1) != 0; }
  constexpr void Add(Cmd c) {
    if (c < 64) bits_ |= std::uint64_t{1} << c;
  }
  constexpr void Remove(Cmd c) {
    if (c < 64) bits_ &= ~(std::uint64_t{1} << c);
  }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr std::uint64_t Bits() const { return bits_; }
  friend constexpr CmdSet operator|(CmdSet a, CmdSet b) { return FromBits(a.bits_ | b.bits_); }
  friend constexpr CmdSet operator-(CmdSet a, CmdSet b) { return FromBits(a.bits_ & ~b.bits_); }
  friend constexpr CmdSet operator&(CmdSet a, CmdSet b) { return FromBits(a.bits_ & b.bits_); }
  constexpr bool operator==(const CmdSet&) const = default;

 private:
  static constexpr CmdSet FromBits(std::uint64_t bits) {
    CmdSet s;
    s.bits_ = bits;
    return s;
  }
  std::uint64_t bits_ = 0;
};

// The command numbers; the labelled and unlabelled ones follow from their order of creation.
constexpr Cmd CmdNone = 0;
constexpr Cmd CmdChoice = 1;  // a menu choice was made
constexpr Cmd CmdChar = 2;    // a character was typed
constexpr Cmd CmdHelp = 3, CmdSave = 4, CmdLoad = 5, CmdStatus = 6, CmdEdit = 7, CmdZoomOut = 8,
              CmdAsk = 9, CmdValues = 10, CmdPrevious = 11, CmdEnter = 12, CmdInsert = 13,
              CmdScroll = 14, CmdEvaluation = 15, CmdNext = 16, CmdZoomIn = 17, CmdAnswer = 18,
              CmdMenu = 19, CmdAltX = 20, CmdReturn = 21, CmdSelect = 22, CmdCancel = 23,
              CmdAbort = 24, CmdContinue = 25, CmdUp = 26, CmdLeft = 27, CmdDown = 28,
              CmdRight = 29, CmdHome = 30, CmdEnd = 31, CmdPgUp = 32, CmdPgDn = 33, CmdIns = 34,
              CmdDel = 35;
// Marks or unmarks the selected entry of a menu of check marks (Ins or the space bar).
constexpr Cmd CmdMark = 36;
// The mouse pointed at a cell of a screen's own area (a press; the second press of a double
// click, when the first became CmdPoint too, is followed by Enter's command). Bound to no key: a
// screen that enables it reads the place from Mouse().
constexpr Cmd CmdPoint = 37;
constexpr Cmd CmdBack = 38, CmdYes = 39, CmdNo = 40, CmdWordLeft = 41, CmdWordRight = 42,
              CmdMinus = 43, CmdPlus = 44, CmdBackslash = 45, CmdCtrlBackslash = 46;
// The next field (Tab) or the previous one (Shift-Tab, told apart by CurKey).
constexpr Cmd CmdTab = 47;
constexpr Cmd kFirstLocalCmd = 48;

// The standard sets.
constexpr CmdSet GlobalCmds{CmdSave, CmdStatus};
constexpr CmdSet EditCmds{CmdChar, CmdReturn, CmdCancel, CmdLeft, CmdRight,    CmdHome,
                          CmdEnd,  CmdIns,    CmdDel,    CmdBack, CmdWordLeft, CmdWordRight};
constexpr CmdSet EditShown{CmdReturn, CmdCancel, CmdLeft, CmdRight,
                           CmdHome,   CmdEnd,    CmdIns,  CmdDel};
constexpr CmdSet ListCmds{CmdLeft, CmdRight, CmdUp, CmdDown, CmdPgUp, CmdPgDn, CmdHome, CmdEnd};
constexpr CmdSet TreeCmds{CmdUp,        CmdLeft, CmdDown,    CmdRight,  CmdWordLeft,
                          CmdWordRight, CmdPgUp, CmdPgDn,    CmdHome,   CmdSelect,
                          CmdMinus,     CmdPlus, CmdZoomOut, CmdZoomIn, CmdCancel};

// What the global commands do: saving the knowledge base and the status report, wherever a
// command is awaited; and the help that F1 opens there (F1 is not on the key bar).
class GlobalActions {
 public:
  virtual ~GlobalActions() = default;
  virtual void SaveKB() = 0;
  virtual void StatusReport() = 0;
  virtual void Help() = 0;
};

class CommandQueue {
 public:
  static constexpr int kQueueSize = 8;
  static constexpr int kStackSize = 15;
  static constexpr int kKeyTableSize = 512;

  // Creates and binds the commands of the fixed table.
  CommandQueue(ScreenOutput& out, app::Errors& errors, GlobalActions& actions);

  const app::Errors& Err() const { return errors_; }

  // Creating commands; each creation makes the new command the one being defined.
  Cmd CreLabCmd(std::string_view label);
  Cmd CreKeyCmd();
  Cmd CreLocCmd();
  void ResetLocCmds() { loc_counter_ = kFirstLocalCmd; }
  void BindKey(platform::KeyCode key) { BindRange(key, key); }
  void BindRange(platform::KeyCode low, platform::KeyCode high);

  // Enabling and showing.
  void SetCmds(CmdSet set);
  void EnableCmds(CmdSet set);
  void DisableCmds(CmdSet set);
  void SetShown(CmdSet set) { shown_ = set; }
  void ShowCmds(CmdSet set) { shown_ = shown_ | set; }
  void HideCmds(CmdSet set) { shown_ = shown_ - set; }
  CmdSet Enabled() const { return enabled_; }
  CmdSet Shown() const { return shown_; }

  // The command-state stack.
  void NewCmd();
  void OldCmd();
  int StackDepth() const { return static_cast<int>(stack_.size()); }

  // The queue, taken out last in first out.
  void PutCmd();
  void SimCmd(Cmd cmd, platform::KeyCode key, char32_t ch = 0);
  int Queued() const { return static_cast<int>(queue_.size()); }

  // The next enabled command into CurCmd and CurKey. Waits for a key without using the
  // processor when the queue is empty.
  void GetCmd();
  // GetCmd until a command arrives; the global commands are carried out on the spot.
  void WaitCmd();
  // Carries out CurCmd as WaitCmd does when it is a global command and leaves CurCmd 0; true
  // then. Any other command is left alone.
  bool DoGlobalCmd();
  Cmd CurCmd() const { return cur_cmd_; }
  platform::KeyCode CurKey() const { return cur_key_; }
  // The character CurKey typed: its Unicode character, also when code page 437 lacks it
  // (CurKey is then KeyOtherChar).
  char32_t CurChar() const { return cur_char_; }
  void SetCurCmd(Cmd cmd) { cur_cmd_ = cmd; }
  // The mouse event behind the last KeyMouse read.
  const platform::MouseEvent& Mouse() const { return mouse_; }

  // Places on the screen that give a command when clicked, as its key would (a box's
  // choice, a dialog's button). A zone belongs to the command state it was added in:
  // only the zones of the state now in force are live, and they go when it is left. Of
  // zones that overlap, the one added last is on top.
  void AddZone(int x1, int y1, int x2, int y2, Cmd cmd, platform::KeyCode key);
  // Drops the live zones that give cmd (all live zones for CmdNone).
  void ClearZones(Cmd cmd = CmdNone);
  // The places of a bar row (the menu bar, the key bar): they hold in every command state
  // while their command is enabled, as the bar stays on the screen under the dialogs, and
  // their owner replaces them whenever it draws the bar (an empty list when the row shows no
  // bar). The key bar's, on row 25, are not live while a message has suspended the bar. A
  // place gives its command, or when that is not enabled what its key gives now; it may queue
  // a second command after it (then), with KeyMouse for its key.
  struct BarZone {
    int x1, x2;
    Cmd cmd;
    platform::KeyCode key;
    Cmd then = CmdNone;
  };
  void SetBarZones(int row, std::vector<BarZone> zones);
  const std::vector<BarZone>& BarZones(int row) const;
  // The press just given as CmdPoint was taken as a choice (a menu entry, the outside of a
  // menu): the second press of a double click on it gives no CmdPoint and no Enter, so that
  // it cannot act in whatever the choice opened.
  void PointTaken() { press_point_ = false; }
  // What a notch of the wheel gives in this command state: the command of key up or down,
  // times over (three lines by Up and Down unless a dialog sets its own; the tree view pages
  // its levels). It goes with the state.
  void SetWheel(platform::KeyCode up, platform::KeyCode down, int times) {
    wheel_ = {up, down, times};
  }

  // The function-key bar on row 25.
  // Its labels are places that give their commands with their first keys.
  void DrawKeyBar();
  // Bar drawing waits for the first key from the keyboard (while the banner or a message is
  // on row 25); then the bar is drawn again.
  void SuspendBar() {
    bar_suspended_ = true;
    bar_valid_ = false;
  }
  bool BarSuspended() const { return bar_suspended_; }

  // What the table holds; for tests, the bar and the help.
  Cmd KeyCmd(platform::KeyCode key) const;
  std::string_view Label(Cmd cmd) const;
  // The key ranges bound to a command (low, high).
  std::vector<std::pair<platform::KeyCode, platform::KeyCode>> KeyRanges(Cmd cmd) const;
  // What a command does, in a few words, for the help: the keys ("" for the keys the command
  // has now) and the text. A screen gives its own commands their texts, and its own meaning
  // to a fixed command. The texts belong to the command state they were given in: a dialog
  // that sets a command set of its own does not show them, and they go when that state is
  // left. A local command has none until its screen gives one.
  struct HelpLine {
    std::string keys, text;
  };
  void SetHelpText(Cmd cmd, std::string_view text);
  // A further line for a command that stands for several keys (the typed characters).
  void AddHelpKeys(Cmd cmd, std::string_view keys, std::string_view text);
  // The lines given for cmd that hold now; empty when none.
  std::vector<HelpLine> HelpLines(Cmd cmd) const;
  // The text of the first of them.
  std::string_view HelpText(Cmd cmd) const;

 private:
  struct Range {
    platform::KeyCode low = 0, high = 0;
  };
  struct QueueEntry {
    Cmd cmd;
    platform::KeyCode key;
    char32_t ch;
  };
  struct Wheel {
    platform::KeyCode up = platform::KeyUp, down = platform::KeyDown;
    int times = 3;
  };
  struct State {
    CmdSet enabled, shown;
    Wheel wheel;
  };
  struct Zone {
    int x1, y1, x2, y2;
    Cmd cmd;
    platform::KeyCode key;
    std::size_t depth;
  };

  struct Help {
    std::vector<HelpLine> lines;
    std::size_t depth = 0;    // the command-stack depth it was given at
    std::uint64_t stamp = 0;  // when
  };

  Cmd CreCmd(int& counter, int limit);
  bool HelpHolds(Cmd cmd) const;
  void Restore(const State& s);
  void EnterKeys(Cmd cmd);
  void ClearKeys(Cmd cmd);
  void RouteMouse();

  ScreenOutput& out_;
  app::Errors& errors_;
  GlobalActions& actions_;
  std::array<std::array<Range, 3>, 64> ranges_{};
  std::array<std::string, 38> labels_;
  std::array<Help, 64> help_;
  // When SetCmds last ran at each depth of the command stack (0: not at this depth yet).
  std::vector<std::uint64_t> set_at_ = std::vector<std::uint64_t>(1, 0);
  std::uint64_t clock_ = 0;
  bool helping_ = false;
  std::array<Cmd, kKeyTableSize> key_table_{};
  int lab_counter_ = 3, key_counter_ = 38, loc_counter_ = kFirstLocalCmd;
  Cmd defining_ = 0;
  CmdSet enabled_, shown_, drawn_;
  bool bar_suspended_ = false, bar_valid_ = false;
  std::vector<QueueEntry> queue_;
  std::vector<State> stack_;
  Cmd cur_cmd_ = 0;
  platform::KeyCode cur_key_ = 0;
  char32_t cur_char_ = 0;
  platform::MouseEvent mouse_;
  std::vector<Zone> zones_;
  std::vector<std::pair<int, std::vector<BarZone>>> bar_zones_;  // by row
  Wheel wheel_;
  // The last left press became CmdPoint (a double click's second press may then give Enter).
  bool press_point_ = false;
};

}  // namespace kav::tui
