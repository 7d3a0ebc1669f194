// The input boxes.
#include "tui/input_boxes.h"

#include <algorithm>

#include "platform/cp437.h"
#include "tui/edit_line.h"
#include "tui/field_editors.h"
#include "tui/guards.h"
#include "tui/text_out.h"

namespace kav::tui {

namespace {
constexpr int kFileNameCols = 45;
}  // namespace

Cmd NumberBox(Tui& ui, int x, int y, int width, int decimals, std::string_view title,
              double& number, bool& changed) {
  // A title wider than the field widens the box: it would cover both corners.
  const int inner = std::max(width, FixLen(title));
  if (x + inner + 1 > platform::kScreenCols) x = platform::kScreenCols - inner - 1;
  const OpenWindow box(ui.windows, x, y, x + inner + 1, y + 2, Role::InputFrame, kSingleFrame,
                       Role::InputFrame, title, Role::InputTitle);
  const CmdState state(ui.cmds);
  ui.cmds.SetCmds(GlobalCmds | CmdSet{CmdContinue});
  ui.cmds.SetShown(GlobalCmds | EditShown);
  return EditNumber(ui, 2, 2, width, decimals, number, changed);
}

Cmd AttrNameBox(Tui& ui, int x, int y, store::TextRec& text) {
  const OpenWindow box(ui.windows, x, y, x + 21, y + 2, Role::InputFrame, kSingleFrame,
                       Role::InputFrame, " Attribute Name $", Role::InputTitle);
  const UpperCaseScope upper(ui.upper, ui.upper.names);
  EditBuffer buf = EditText({});
  int length = 0;
  const Cmd cmd = EditLine(ui, 2, 2, store::TextRec::kNameLen, buf, length, Role::InputEditing,
                           Role::InputEditing);
  if (cmd == CmdReturn) PutName(text, buf, length == 0 ? 1 : length);
  return cmd;
}

Cmd FileNameBox(Tui& ui, int x, int y, std::string_view title, std::string& name) {
  if (x + kFileNameCols + 1 > platform::kScreenCols) x = 34;
  const OpenWindow box(ui.windows, x, y, x + kFileNameCols + 1, y + 2, Role::InputFrame,
                       kSingleFrame, Role::InputFrame, title, Role::InputTitle);
  // The name's bytes as characters: what the field shows is converted, what it keeps is not.
  const std::u32string chars = platform::FileNameChars(name);
  const NameBuffer start = EditChars(chars);
  NameBuffer buf = start;
  // The end of a long name is in sight: the file's own name is there.
  DrawLineField(ui.out, 2, 2, buf, kEditBufSize, kFileNameCols, Role::InputFrame,
                LastNonBlank(buf, kEditBufSize) + 1);
  CommandQueue& cmds = ui.cmds;
  const CmdState state(cmds);
  cmds.SetCmds(GlobalCmds | EditCmds | CmdSet{CmdEdit});
  cmds.SetShown(GlobalCmds | EditShown | CmdSet{CmdEdit});
  cmds.WaitCmd();
  if (cmds.CurCmd() == CmdChar) buf = EditChars({});  // typing replaces it
  if (cmds.CurCmd() != CmdEdit) cmds.PutCmd();
  // File names keep the case they were typed in.
  const UpperCaseScope upper(ui.upper, false);
  int length = 0;
  const Cmd cmd = EditLine(ui, 2, 2, kEditBufSize, buf, length, Role::InputEditing,
                           Role::InputFinished, {}, kFileNameCols);
  // A name longer than the buffer stays whole unless it was edited.
  if (cmd == CmdReturn && buf != start) {
    std::u32string edited(buf.data(), static_cast<std::size_t>(length));
    while (!edited.empty() && edited.back() == U' ') edited.pop_back();
    name = platform::FileNameBytes(edited);
  }
  return cmd;
}

}  // namespace kav::tui
