// Message boxes and the screen display of the error reporting.
#include "tui/message_box.h"

#include <algorithm>

#include "tui/drawing.h"
#include "tui/guards.h"
#include "tui/text_out.h"

namespace kav::tui {

namespace {
// Shows messages in two ways: as a box on the window stack answered through the command queue, or
// drawn straight on the screen cells and answered with Esc from the console. In both, Show draws
// the box and pushes a record of it, and WaitAck waits, then pops the latest record and takes that
// box down, so nested messages must be acknowledged last first. MsgBox and its helpers give the
// geometry and the clickable words that the first way relies on.
constexpr std::string_view kPressEsc = "Press #ESC$";

// The fixed-width title of a message: a '$' ends titles shorter than the field.
std::string TitleField(const std::string& title) {
  // A title of 19 characters still gets its '$' and fills the field; one of 20 or more is cut to
  // 20 and has none.
  return title.size() < 20 ? title + "$" : title.substr(0, 20);
}
}  // namespace

std::vector<BoxChoice> MsgBox(WindowStack& windows, ScreenOutput& out, std::string_view title,
                              std::string_view prompt, int width, int height, Frame frame,
                              BoxRoles roles) {
  // Width 20 and height 3 give columns 28 to 51 and rows 10 to 16.
  const int x1 = (76 - width) / 2, y1 = 10;
  const int x2 = x1 + width + 3, y2 = y1 + height + 3;
  windows.OpenBox(x1, y1, x2, y2, roles.text, frame, roles.frame, title, roles.title);
  // A prompt may take the whole width of its box.
  const int max = std::max(static_cast<int>(prompt.size()), 20);
  WrHot(out, 1, width + 4, height + 3, prompt, roles.text, roles.high, max);
  // The body is width + 2 columns by height + 1 rows and ends just above the prompt's row, so body
  // text cannot overwrite the prompt.
  out.Window(x1 + 2, 11, x2, height + 11);
  out.SetCol(roles.text);
  std::vector<BoxChoice> choices;
  // HotWords must get the same column, width and max as WrHot, or the zones would miss the drawn
  // words. Its columns count from 1 within the box, hence the - 1.
  for (const HotWord& w : HotWords(1, width + 4, prompt, max))
    choices.push_back({w.text, x1 + w.x1 - 1, x1 + w.x2 - 1, y1 + height + 2});
  return choices;
}

void AddChoiceZones(CommandQueue& cmds, const std::vector<BoxChoice>& choices) {
  for (const BoxChoice& c : choices) {
    const platform::KeyCode key =
        c.key == "ESC"      ? platform::KeyEsc
        : c.key.size() == 1 ? static_cast<platform::KeyCode>(static_cast<unsigned char>(c.key[0]))
                            : platform::KeyCode{0};
    // The key is looked up among the commands in force, so the caller sets those first; a word
    // without a command gets no zone.
    const Cmd cmd = key == 0 ? CmdNone : cmds.KeyCmd(key);
    if (cmd != CmdNone) cmds.AddZone(c.x1, c.y, c.x2, c.y, cmd, key);
  }
}

void WrBoxLines(ScreenOutput& out, const std::vector<std::string>& lines) {
  // The body runs to the box's right column: the warning's second line needs width + 2.
  const int rows = out.WinHeight(), cols = out.WinWidth();
  for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < rows; ++i) {
    out.GotoXY(1, static_cast<int>(i) + 1);
    out.OutText(std::string_view(lines[i]).substr(0, static_cast<std::size_t>(cols)));
  }
}

BoxRoles BoxRolesOf(app::BoxKind kind) {
  switch (kind) {
    case app::BoxKind::kInternal:
      return kFatalBox;
    case app::BoxKind::kWarning:
      return kWarningBox;
    case app::BoxKind::kError:
      break;
  }
  return kErrorBox;
}

void BoxMessageDisplay::Show(const app::Message& msg) {
  // At the limit of 74 the box spans columns 1 to 78; a wider one would start left of the screen.
  const int width = std::clamp(msg.width, 1, 74);
  // Read before the box opens and kept with it, so that WaitAck calls OldWnd only for a box that
  // took a stack level.
  const bool on_stack = !errors_.ErrorFlag();
  open_.push_back({on_stack, MsgBox(windows_, out_, TitleField(msg.title), kPressEsc, width,
                                    msg.height, kDoubleFrame, BoxRolesOf(msg.kind))});
  WrBoxLines(out_, msg.lines);
  out_.Flush();
}

void BoxMessageDisplay::WaitAck() {
  const CmdSet accepted = GlobalCmds | CmdSet{CmdContinue};
  {
    const CmdState state(cmds_);
    cmds_.SetCmds(accepted);
    cmds_.SetShown(accepted);
    if (!open_.empty()) AddChoiceZones(cmds_, open_.back().choices);
    do {
      cmds_.WaitCmd();
    } while (cmds_.CurCmd() != CmdContinue);
  }
  // Copied out first, because pop_back destroys the record.
  const bool on_stack = !open_.empty() && open_.back().on_stack;
  if (!open_.empty()) open_.pop_back();
  if (on_stack) windows_.OldWnd();
  out_.Flush();
}

void BoxMessageDisplay::WaitAbort() {
  // The program is stopping: the command stack may be full, so the state is not pushed.
  const CmdSet accepted{CmdStatus, CmdAbort};
  cmds_.SetCmds(accepted);
  cmds_.SetShown(accepted);
  if (!open_.empty()) AddChoiceZones(cmds_, open_.back().choices);
  do {
    cmds_.WaitCmd();
  } while (cmds_.CurCmd() != CmdAbort);
  cmds_.ClearZones(CmdAbort);
  ClearBottomRows(out_);
}

void ClearBottomRows(ScreenOutput& out) {
  out.SetCol(Role::Text);
  for (int y = platform::kScreenRows - 1; y <= platform::kScreenRows; ++y)
    for (int x = 1; x <= platform::kScreenCols; ++x) out.PutChar(x, y, ' ');
  out.Flush();
}

void DirectMessageDisplay::Show(const app::Message& msg) {
  const int width = std::clamp(msg.width, 1, 74);
  const int x1 = (76 - width) / 2, y1 = 10;
  const int x2 = x1 + width + 3, y2 = std::min(y1 + msg.height + 3, platform::kScreenRows);
  Saved saved{x1, y1, x2, y2, {}, {}};
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      saved.cells.push_back(out_.CellAt(x, y));
      saved.roles.push_back(out_.RoleAt(x, y));
    }
  saved_.push_back(std::move(saved));
  // Put back at the end, so the caller's window, cursor and role survive the message.
  const WinState ws = out_.GetWin();
  const BoxRoles roles = BoxRolesOf(msg.kind);
  out_.Window(x1, y1, x2, y2);
  out_.SetCol(roles.text);
  out_.ClrScr();
  DrawFrame(out_, 1, 1, x2 - x1 + 1, y2 - y1 + 1, kDoubleFrame, roles.frame);
  const std::string title = TitleField(msg.title);
  const int len = FixLen(title);
  // Centres the title in the top border: 10 characters in a box of 24 columns start at column 8.
  out_.GotoXY((x2 - x1 + 1 - len) / 2 + 1, 1);
  out_.SetCol(roles.title);
  WrFix(out_, title, 20);
  WrHot(out_, 1, width + 4, msg.height + 3, kPressEsc, roles.text, roles.high);
  out_.SetCol(roles.text);
  // The same body area as in MsgBox, height + 1 rows, but counted from the box's corner.
  for (std::size_t i = 0; i < msg.lines.size() && static_cast<int>(i) <= msg.height; ++i) {
    out_.GotoXY(3, static_cast<int>(i) + 2);
    out_.OutText(std::string_view(msg.lines[i]).substr(0, static_cast<std::size_t>(width) + 2));
  }
  out_.SetWin(ws);
  out_.Flush();
}

void DirectMessageDisplay::WaitAck() {
  WaitForEsc();
  Restore();
}

void DirectMessageDisplay::WaitAbort() {
  WaitForEsc();
  // Restoring comes first, since a tall box reaches the bottom rows and would put their old cells
  // back after the clearing.
  Restore();
  ClearBottomRows(out_);
}

void DirectMessageDisplay::WaitForEsc() {
  out_.Flush();
  platform::Console& con = out_.Con();
  // Lost input also ends the wait, which could otherwise go on without end.
  while (con.ReadKey() != platform::KeyEsc && !con.InputLost()) {
  }
}

void DirectMessageDisplay::Restore() {
  if (saved_.empty()) return;
  const Saved& sv = saved_.back();
  std::size_t i = 0;
  // Walks the cells in the order Show saved them, so one index serves both vectors.
  for (int y = sv.y1; y <= sv.y2; ++y)
    for (int x = sv.x1; x <= sv.x2; ++x, ++i) out_.PutCell(x, y, sv.cells[i], sv.roles[i]);
  // Last, because sv refers to this element.
  saved_.pop_back();
  out_.Flush();
}

}  // namespace kav::tui
