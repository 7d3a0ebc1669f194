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

// Shows the commands that were enabled when help was called, each with its keys and a short
// description, until Esc or Enter closes the window. It goes through the command numbers, turns
// the key ranges bound to each into names, and takes the description from the label, the help text
// or a standard table, in that order. The enabled set has to be read before the window installs
// its own commands, or it would list those instead.
struct Named {
  KeyCode key;
  std::string_view name;
};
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
constexpr Standard kStandard[] = {
    {CmdChar, "Type"},          {CmdReturn, "Accept"},       {CmdUp, "Up"},
    {CmdLeft, "Left"},          {CmdDown, "Down"},           {CmdRight, "Right"},
    {CmdHome, "First"},         {CmdEnd, "Last"},            {CmdPgUp, "Page up"},
    {CmdPgDn, "Page down"},     {CmdIns, "Insert/overwrite"}, {CmdDel, "Delete"},
    {CmdBack, "Delete left"},   {CmdYes, "Yes"},             {CmdNo, "No"},
    {CmdWordLeft, "Word left"}, {CmdWordRight, "Word right"}, {CmdMinus, "Fewer levels"},
    {CmdPlus, "More levels"},   {CmdBackslash, "Back"},      {CmdCtrlBackslash, "Main screen"},
};

constexpr int kX1 = 4, kY1 = 3, kX2 = 77, kY2 = 23;
constexpr int kColumn = 35;  // width of one column of the key list
constexpr int kKeyWidth = 15;
}  // namespace

// The first match wins, so a code in the table never reaches the Ctrl rule below. Code 16, if
// nothing earlier claims it, gives 'A' + 15, "Ctrl-P"; a code that fits no rule is shown as its
// number.
std::string KeyName(KeyCode key) {
  for (const Named& n : kNamed)
    if (n.key == key) return std::string(n.name);
  if (key >= KeyF1 && key <= KeyF10) return "F" + std::to_string(key - KeyF1 + 1);
  if (const char a = AltLetter(key); a != 0) return std::string("Alt-") + a;
  if (key >= 1 && key <= 26) return std::string("Ctrl-") + static_cast<char>('A' + key - 1);
  if (key > 32 && key < 256) return std::string(1, static_cast<char>(key));
  return "#" + std::to_string(key);
}

std::string CommandKeys(const CommandQueue& cmds, Cmd cmd) {
  std::vector<std::string> names;
  for (const auto& [low, high] : cmds.KeyRanges(cmd)) {
    if (high > low) {
      // A range of more than 31 codes counts as typing. '0' to '9' differ by 9 and are listed as
      // "0..9".
      names.push_back(high - low > 30 ? "Characters" : KeyName(low) + ".." + KeyName(high));
      continue;
    }
    std::string name = KeyName(low);
    // A letter bound in both cases is one key.
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0])))
      name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    // Bindings for y and Y have both become "Y" by now, so the second is dropped.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

std::string CommandText(const CommandQueue& cmds, Cmd cmd) {
  const std::string_view label = FixText(cmds.Label(cmd), 15);
  // The label holds the key name, "#-" and the text: "F2#-Save" gives "Save". A label without that
  // mark falls through to the help text.
  if (const std::size_t dash = label.find("#-"); dash != std::string_view::npos)
    return std::string(label.substr(dash + 2));
  if (!cmds.HelpText(cmd).empty()) return std::string(cmds.HelpText(cmd));
  for (const Standard& s : kStandard)
    if (s.cmd == cmd) return std::string(s.text);
  return {};
}

void HelpWindow(Tui& ui, std::string_view purpose) {
  CommandQueue& cmds = ui.cmds;
  ScreenOutput& out = ui.out;
  const CmdSet enabled = cmds.Enabled();
  const OpenWindow box(ui.windows, kX1, kY1, kX2, kY2, Role::MenuText, kSingleFrame,
                       Role::MenuText, " Help $", Role::MenuHot);
  // These come to 70 columns and 17 rows with the present corners.
  const int width = kX2 - kX1 - 3, rows = kY2 - kY1 - 3;
  out.GotoXY(3, 2);
  out.OutText(purpose.substr(0, static_cast<std::size_t>(width)));
  int n = 0;
  for (int c = 1; c < 64; ++c) {
    const Cmd cmd = static_cast<Cmd>(c);
    if (!enabled.Has(cmd)) continue;
    const std::string keys = CommandKeys(cmds, cmd);
    // A command with no key takes no place in the list, because n grows only after an entry is
    // written.
    if (keys.empty()) continue;
    // With 15 entries to a column, entry 14 is at row 18, column 3, and entry 15 starts the next
    // column at row 4, column 38.
    const int row = 4 + n % (rows - 2), col = 3 + (n / (rows - 2)) * kColumn;
    // The second column passes (38 + 35 = 73, limit 74) and a third does not, so the list ends
    // after 30 entries.
    if (col + kColumn > width + 4) break;
    out.GotoXY(col, row);
    out.SetCol(Role::MenuHot);
    // Keys are cut to 14 characters and descriptions to 19, which leaves a blank column after
    // each.
    out.OutText(std::string_view(keys).substr(0, kKeyWidth - 1));
    out.GotoXY(col + kKeyWidth, row);
    out.SetCol(Role::MenuText);
    out.OutText(std::string_view(CommandText(cmds, cmd)).substr(0, kColumn - kKeyWidth - 1));
    ++n;
  }
  // Declared after box, so at the end the command state is popped before the window closes.
  const CmdState state(cmds);
  cmds.SetCmds(GlobalCmds | CmdSet{CmdCancel, CmdReturn});
  cmds.SetShown(CmdSet{CmdCancel});
  // Global commands are enabled too; one that arrives here does not close the window.
  do {
    cmds.WaitCmd();
  } while (cmds.CurCmd() != CmdCancel && cmds.CurCmd() != CmdReturn);
}

}  // namespace kav::tui
