// The field editors.
#include "tui/field_editors.h"

#include <algorithm>

#include "tui/edit_line.h"
#include "tui/guards.h"
#include "tui/text_out.h"

namespace kav::tui {

namespace {

using store::TextRec;

// One field: how it is shown and how an edited text is stored (false: refused).
struct Field {
  // width is how many characters are edited and shown how many columns are visible; the field
  // scrolls when shown is the smaller.
  int x, y, width, shown;
  bool upper;
  // Called again for each drawing outside the editor, so the field shows what is stored and not
  // what was typed.
  std::function<EditBuffer()> text;
  std::function<bool(const EditBuffer&, int length)> store;
};

void ShowField(Tui& ui, const Field& f, Role role) {
  DrawLineField(ui.out, f.x, f.y, f.text(), f.width, f.shown, role);
}

Cmd RunField(Tui& ui, const Field& f, bool& changed) {
  CommandQueue& cmds = ui.cmds;
  changed = false;
  ShowField(ui, f, Role::Highlight);
  {
    const CmdState state(cmds);
    const CmdSet caller = cmds.Enabled();
    // Typing, Enter and Ins go to the editor; the backslash that leaves a screen stays the
    // caller's, not a typed character.
    cmds.EnableCmds(CmdSet{CmdChar, CmdEdit} | EditCmds);
    cmds.EnableCmds(caller & CmdSet{CmdBackslash});
    cmds.ShowCmds({CmdEdit});
    cmds.WaitCmd();
    const Cmd cmd = cmds.CurCmd();
    if (!caller.Has(cmd)) {
      EditBuffer buf = f.text();
      if (cmd == CmdChar) buf = EditText({});  // typing replaces the text
      if (cmd != CmdEdit) cmds.PutCmd();
      const UpperCaseScope upper(ui.upper, f.upper);
      for (;;) {
        int length = 0;
        // The caller's moves to the next field also end an edit: Tab, Right from the end and
        // a click elsewhere.
        const Cmd end =
            EditLine(ui, f.x, f.y, f.width, buf, length, Role::Editing, Role::Entered,
                     CmdSet{CmdUp, CmdDown} | (caller & CmdSet{CmdTab, CmdRight, CmdPoint}),
                     f.shown);
        if (end == CmdCancel) {
          cmds.SetCurCmd(CmdNone);
          break;
        }
        if (f.store(buf, length)) {
          changed = true;
          break;
        }
        ui.out.Beep();
      }
    }
  }
  ShowField(ui, f, Role::Entered);
  return cmds.CurCmd();
}

// The field is blanked first so that a shorter text leaves no tail of the old one: "AB" over
// "ALPHA" leaves two letters, blanks to size, and length 2.
void PutText(char* field, int size, const EditBuffer& buf, int length, std::uint8_t& len_out) {
  length = std::clamp(length, 0, size);
  std::fill(field, field + size, ' ');
  std::copy(buf.begin(), buf.begin() + length, field);
  len_out = static_cast<std::uint8_t>(length);
}

}  // namespace

bool Backwards(const CommandQueue& cmds) { return cmds.CurKey() == platform::KeyShiftTab; }

bool TakeDoubleClickEnter(CommandQueue& cmds) {
  // The command queue puts Enter's command behind the point, on an empty queue.
  if (cmds.Mouse().clicks != 2 || cmds.Queued() == 0) return false;
  cmds.GetCmd();
  if (cmds.CurKey() == platform::KeyEnter) return true;
  cmds.PutCmd();
  return false;
}

void PutName(TextRec& text, const EditBuffer& buf, int length) {
  PutText(text.name.data(), TextRec::kNameLen, buf, length, text.name_len);
}

// The upper-case mode is read once, when the field is built, and RunField sets it again for the
// edit. The lambdas refer to text directly, which is fine as the field ends with this call.
Cmd EditName(Tui& ui, int x, int y, TextRec& text, bool& changed) {
  const Field f{x, y, TextRec::kNameLen, TextRec::kNameLen, ui.upper.on,
                [&] { return EditText(text.Name()); },
                [&](const EditBuffer& buf, int length) {
                  PutName(text, buf, length);
                  return true;
                }};
  return RunField(ui, f, changed);
}

Cmd EditDescr(Tui& ui, int x, int y, int width, TextRec& text, bool& changed) {
  // A field narrower than the description scrolls over all of it.
  const Field f{x, y, TextRec::kDescLen, std::clamp(width, 1, TextRec::kDescLen), false,
                [&] { return EditText(text.Desc()); },
                [&](const EditBuffer& buf, int length) {
                  PutText(text.desc.data(), TextRec::kDescLen, buf, length, text.desc_len);
                  return true;
                }};
  return RunField(ui, f, changed);
}

Cmd EditNumber(Tui& ui, int x, int y, int width, int decimals, double& number, bool& changed,
               bool left_aligned) {
  const int cols = std::clamp(width, 1, kEditBufSize);
  const Field f{x, y, cols, cols, false,
                [&] {
                  std::string text = FmtReal(number, width, decimals);
                  if (left_aligned) text.erase(0, text.find_first_not_of(' '));
                  return EditText(text);
                },
                [&](const EditBuffer& buf, int) {
                  return ParseReal(std::string_view(buf.data(), buf.size()), &number);
                }};
  return RunField(ui, f, changed);
}

void EditNameDescr(Tui& ui, int x, int y, const TextRec& text,
                   const std::function<void(const TextRec&)>& store, CmdSet screen_cmds,
                   const std::function<void()>& on_name_change) {
  CommandQueue& cmds = ui.cmds;
  // The fields edit a copy: what the model keeps of it is the model's concern.
  TextRec edited = text;
  const CmdSet own{CmdUp, CmdDown, CmdCancel, CmdReturn, CmdTab};
  {
    const CmdState state(cmds);
    cmds.SetCmds(GlobalCmds | screen_cmds | own);
    // The bar shows the fields' own keys beside the global ones, not the screen's.
    cmds.SetShown(GlobalCmds);
    cmds.ShowCmds(own);
    bool on_name = true;
    // A click on either field goes to it, a double click edits it as F5 does; a click
    // elsewhere is the screen's when it takes clicks.
    auto pointed = [&](Cmd cmd) {
      if (cmd != CmdPoint) return false;
      const platform::MouseEvent& m = cmds.Mouse();
      const int col = m.x - (ui.out.WinX1() + x - 1), row = m.y - (ui.out.WinY1() + y - 1);
      const int width = row == 0 ? TextRec::kNameLen : TextRec::kDescLen;
      if (col < 0 || row < 0 || row > 1 || col >= width) return false;
      on_name = row == 0;
      if (TakeDoubleClickEnter(cmds)) cmds.SimCmd(CmdEdit, platform::FunctionKey(5));
      return true;
    };
    for (;;) {
      bool changed = false;
      if (on_name) {
        const UpperCaseScope upper(ui.upper, ui.upper.names);
        const Cmd cmd = EditName(ui, x, y, edited, changed);
        if (changed) {
          store(edited);
          if (on_name_change) on_name_change();
        }
        if (cmd == CmdNone || pointed(cmd)) continue;
        if (cmd == CmdReturn || cmd == CmdDown || (cmd == CmdTab && !Backwards(cmds))) {
          on_name = false;
          continue;
        }
        if (cmd != CmdCancel && cmd != CmdUp && cmd != CmdTab) cmds.PutCmd();
        break;
      }
      const Cmd cmd = EditDescr(ui, x, y + 1, TextRec::kDescLen, edited, changed);
      if (changed) store(edited);
      if (cmd == CmdNone || pointed(cmd)) continue;
      if (cmd == CmdUp || (cmd == CmdTab && Backwards(cmds))) {
        on_name = true;
        continue;
      }
      if (cmd != CmdReturn && cmd != CmdDown && cmd != CmdCancel && cmd != CmdTab) cmds.PutCmd();
      break;
    }
  }
  cmds.SetCurCmd(CmdNone);
}

}  // namespace kav::tui
