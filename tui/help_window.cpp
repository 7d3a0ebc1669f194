// The help window.
#include "tui/help_window.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "tui/guards.h"
#include "tui/text_out.h"

namespace kav::tui {

namespace {
using namespace platform;

struct Named {
  KeyCode key;
  std::string_view name;
};
// KeyName searches this table before its code ranges, so a key listed here keeps this name even
// where a range would also match. Space needs its entry because the printable range starts above
// 32.
constexpr Named kNamed[] = {
    {KeyEnter, "Enter"},       {KeyEsc, "Esc"},          {KeyTab, "Tab"},
    {KeyShiftTab, "Shift-Tab"}, {KeyBackspace, "Backspace"}, {KeyUp, "Up"},
    {KeyDown, "Down"},         {KeyLeft, "Left"},        {KeyRight, "Right"},
    {KeyHome, "Home"},         {KeyEnd, "End"},          {KeyPgUp, "PgUp"},
    {KeyPgDn, "PgDn"},         {KeyIns, "Ins"},          {KeyDel, "Del"},
    {KeyCtrlLeft, "Ctrl-Left"}, {KeyCtrlRight, "Ctrl-Right"}, {KeyCtrlHome, "Ctrl-Home"},
    {KeyCtrlEnd, "Ctrl-End"},  {KeyCtrlPgUp, "Ctrl-PgUp"}, {KeyCtrlPgDn, "Ctrl-PgDn"},
    {KeyCtrlBackslash, "Ctrl-\\"}, {' ', "Space"},
};

// What the commands without a label of their own do.
struct Standard {
  Cmd cmd;
  std::string_view text;
};
// The last resort of CommandText. Equal texts are deliberate in effect: HelpList joins commands
// with the same text, so the four "Move" entries can share one line.
constexpr Standard kStandard[] = {
    {CmdChar, "Type"},          {CmdReturn, "Accept"},       {CmdUp, "Move"},
    {CmdLeft, "Move"},          {CmdDown, "Move"},           {CmdRight, "Move"},
    {CmdHome, "First"},         {CmdEnd, "Last"},            {CmdPgUp, "Page up"},
    {CmdPgDn, "Page down"},     {CmdIns, "Insert/overwrite"}, {CmdDel, "Delete"},
    {CmdBack, "Delete left"},   {CmdYes, "Yes"},             {CmdNo, "No"},
    {CmdWordLeft, "Word left"}, {CmdWordRight, "Word right"}, {CmdMinus, "Fewer levels"},
    {CmdPlus, "More levels"},   {CmdBackslash, "Back"},      {CmdCtrlBackslash, "Main screen"},
};

// Screen coordinates of the window, compared directly with the mouse position; kFirstRow and
// GotoXY count from the window's corner instead.
constexpr int kX1 = 4, kY1 = 3, kX2 = 77, kY2 = 23;
constexpr int kKeyWidth = 24;  // the key column of the list
constexpr int kFirstRow = 4;   // of the list, in the window
}  // namespace

std::string KeyName(KeyCode key) {
  for (const Named& n : kNamed)
    if (n.key == key) return std::string(n.name);
  if (key >= KeyF1 && key <= KeyF10) return "F" + std::to_string(key - KeyF1 + 1);
  if (const char a = AltLetter(key); a != 0) return std::string("Alt-") + a;
  // Codes 1 to 26 map to letters by offset: 3 gives 'A' + 2, so "Ctrl-C".
  if (key >= 1 && key <= 26) return std::string("Ctrl-") + static_cast<char>('A' + key - 1);
  if (key > 32 && key < 256) return std::string(1, static_cast<char>(key));
  // A key that no rule names still gets a non-empty text, its code as a number.
  return "#" + std::to_string(key);
}

std::string CommandKeys(const CommandQueue& cmds, Cmd cmd) {
  std::vector<std::string> names;
  for (const auto& [low, high] : cmds.KeyRanges(cmd)) {
    if (high > low) {
      // A range spanning more than 31 codes is shown as "Characters"; a smaller one shows its two
      // ends. Ranges skip the check below for keys taken over by another command.
      names.push_back(high - low > 30 ? "Characters" : KeyName(low) + ".." + KeyName(high));
      continue;
    }
    // A key that another enabled command has taken over is listed under that one.
    if (cmds.Enabled().Has(cmd) && cmds.KeyCmd(low) != cmd) continue;
    std::string name = KeyName(low);
    // A letter bound in both cases is one key.
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0])))
      name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    // Duplicates are dropped after the upper-casing, so 'y' and 'Y' give one "Y", and the names
    // keep the order of the bindings.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

std::string CommandText(const CommandQueue& cmds, Cmd cmd) {
  if (!cmds.HelpText(cmd).empty()) return std::string(cmds.HelpText(cmd));
  const std::string_view label = FixText(cmds.Label(cmd), 15);
  // Only the part behind the first "#-" is the description: "F5#-Edit" gives "Edit". A label
  // without the mark falls through to the standard texts.
  if (const std::size_t dash = label.find("#-"); dash != std::string_view::npos)
    return std::string(label.substr(dash + 2));
  for (const Standard& s : kStandard)
    if (s.cmd == cmd) return std::string(s.text);
  return {};
}

std::vector<CommandQueue::HelpLine> HelpList(const CommandQueue& cmds) {
  std::vector<CommandQueue::HelpLine> list;
  const CmdSet enabled = cmds.Enabled();
  // The keys first, then what the mouse does.
  for (int i = 1; i <= 64; ++i) {
    if (i == CmdPoint) continue;
    // CmdPoint is skipped at its own number and taken on the extra pass 64, which puts the mouse
    // last.
    const Cmd cmd = i == 64 ? CmdPoint : static_cast<Cmd>(i);
    if (!enabled.Has(cmd)) continue;
    std::vector<CommandQueue::HelpLine> lines = cmds.HelpLines(cmd);
    // A command without help lines gets one with empty keys, which the loop below fills from its
    // bindings.
    if (lines.empty()) lines.push_back({{}, CommandText(cmds, cmd)});
    for (CommandQueue::HelpLine& line : lines) {
      if (line.keys.empty()) line.keys = CommandKeys(cmds, cmd);
      // A command whose keys have all gone to other commands is left out.
      if (line.keys.empty()) continue;
      // Keys that do the same are one line.
      const auto same = std::find_if(list.begin(), list.end(), [&](const auto& l) {
        // Lines without text are never joined, as their commands need not do the same thing.
        return !line.text.empty() && l.text == line.text;
      });
      if (same != list.end())
        same->keys += ", " + line.keys;
      else
        list.push_back(line);
    }
  }
  return list;
}

void HelpWindow(Tui& ui, std::string_view purpose) {
  CommandQueue& cmds = ui.cmds;
  ScreenOutput& out = ui.out;
  // Collected before SetCmds below replaces the enabled set; later, the list would describe the
  // help window's own keys.
  const std::vector<CommandQueue::HelpLine> list = HelpList(cmds);
  // Declared before the command state, so at the end the caller's commands are restored first and
  // the window closes after that.
  const OpenWindow box(ui.windows, kX1, kY1, kX2, kY2, Role::MenuText, kSingleFrame,
                       Role::MenuText, " Help $", Role::MenuHot);
  const int width = kX2 - kX1 - 3;
  // 23 - 3 - 4 gives 16 rows, window rows 4 to 19; row 20 holds the hint and row 21 is the
  // window's last.
  const int rows = kY2 - kY1 - kFirstRow;  // the row below tells of more keys
  const int count = static_cast<int>(list.size());
  // The largest top that still fills the view: 20 lines over 16 rows give 4, and a list that fits
  // gives 0, which also turns off scrolling and the hint.
  const int last_top = std::max(0, count - rows);
  out.GotoXY(3, 2);
  out.OutText(purpose.substr(0, static_cast<std::size_t>(width)));

  const CmdState state(cmds);
  CmdSet keys = GlobalCmds | CmdSet{CmdCancel, CmdReturn, CmdPoint};
  if (last_top > 0) keys = keys | CmdSet{CmdUp, CmdDown, CmdPgUp, CmdPgDn, CmdHome, CmdEnd};
  cmds.SetCmds(keys);
  cmds.SetShown(CmdSet{CmdCancel});
  int top = 0;
  for (;;) {
    for (int r = 0; r < rows; ++r) {
      out.GotoXY(3, kFirstRow + r);
      out.SetCol(Role::MenuText);
      // Blanked first, because a shorter line, or none past the end of the list, would leave the
      // previous text standing.
      out.OutSpaces(width);
      if (top + r >= count) continue;
      const CommandQueue::HelpLine& line = list[static_cast<std::size_t>(top + r)];
      out.GotoXY(3, kFirstRow + r);
      out.SetCol(Role::MenuHot);
      // Cut to one less than the column, so that a blank always separates the keys from the text.
      out.OutText(std::string_view(line.keys).substr(0, kKeyWidth - 1));
      out.GotoXY(3 + kKeyWidth, kFirstRow + r);
      out.SetCol(Role::MenuText);
      out.OutText(std::string_view(line.text).substr(0, width - kKeyWidth));
    }
    out.GotoXY(3, kFirstRow + rows);
    out.SetCol(Role::MenuText);
    out.OutSpaces(width);
    if (last_top > 0) {
      out.GotoXY(3, kFirstRow + rows);
      out.OutText(top < last_top ? "More keys: Down, PgDn" : "More keys: Up, PgUp");
    }
    cmds.WaitCmd();
    Cmd cmd = cmds.CurCmd();
    if (cmd == CmdPoint) {
      // A press beside the window closes it; one on the line of more keys pages to them.
      const platform::MouseEvent& m = cmds.Mouse();
      if (m.x < kX1 || m.x > kX2 || m.y < kY1 || m.y > kY2) {
        cmds.PointTaken();
        break;
      }
      // Window row 20 is screen row 3 + 4 + 16 - 1 = 22. A press elsewhere inside the window stays
      // CmdPoint, matches no test below and just redraws.
      if (last_top > 0 && m.y == kY1 + kFirstRow + rows - 1)
        cmd = top < last_top ? CmdPgDn : CmdPgUp;
    }
    if (cmd == CmdCancel || cmd == CmdReturn) break;
    if (cmd == CmdUp) top -= 1;
    if (cmd == CmdDown) top += 1;
    if (cmd == CmdPgUp) top -= rows;
    if (cmd == CmdPgDn) top += rows;
    if (cmd == CmdHome) top = 0;
    if (cmd == CmdEnd) top = last_top;
    // The moves above may overshoot; this one clamp corrects them all. With last_top 4, PgDn from
    // 0 gives 16 and ends at 4.
    top = std::clamp(top, 0, last_top);
  }
}

}  // namespace kav::tui
