// The field editors: a name, a description or a number shown as a field that waits for one
// command; a command of the caller's goes back to it, anything else starts the line editor
// on the field (a typed character replaces the text, F5 edits it as it is). And the editor of
// a name with its description on the next row.
#pragma once

#include <functional>

#include "store/typed_access.h"
#include "tui/commands.h"
#include "tui/edit_line.h"
#include "tui/tui.h"

namespace kav::tui {

// Whether the CmdTab just delivered was Shift-Tab, to the previous field.
bool Backwards(const CommandQueue& cmds);

// After the CmdPoint of a double click's second press, the Enter queued behind it, taken out
// where Enter would step on to the next line: there a double click means its place, not the
// step. True when there was one.
bool TakeDoubleClickEnter(CommandQueue& cmds);

// Stores the first length characters of buf as the name, blank-padded to 20, with its length.
void PutName(store::TextRec& text, const EditBuffer& buf, int length);

// Each leaves CurCmd as it returns it: a command of the caller's enabled set, CmdReturn,
// CmdUp or CmdDown after an edit that was stored (changed is then true), or 0 after Esc in
// the editor (nothing stored). When the caller has CmdTab or CmdRight enabled, Tab and Right
// at the end of the text also store an edit and are returned; so does CmdPoint (a click) off
// the field in edit, while one on it moves the text cursor there. Positions are
// window-relative.

// The name, 20 columns, in upper case while the upper-case mode is on (the caller sets it
// for the names that follow the setting).
Cmd EditName(Tui& ui, int x, int y, store::TextRec& text, bool& changed);
// The description (58 characters) in width columns, scrolled when narrower.
Cmd EditDescr(Tui& ui, int x, int y, int width, store::TextRec& text, bool& changed);
// A real number shown with width and decimals; a text that is no number is refused with a
// beep and stays in edit. Left-aligned, the number leaves the rest of the field free to type
// on after F5.
Cmd EditNumber(Tui& ui, int x, int y, int width, int decimals, double& number, bool& changed,
               bool left_aligned = false);

// The name at (x, y), typed in upper case when names are, and the description on the next
// row (58 columns), moving between them with Up, Down and Enter. Each edited field hands the
// whole text to store (the model's setter, which keeps only a change); an edited name then
// calls on_name_change.
// Commands of screen_cmds end it and are handed on to the caller; a click (CmdPoint) on a
// field goes to that field, one elsewhere ends it when screen_cmds has CmdPoint. Leaves
// CurCmd 0.
void EditNameDescr(Tui& ui, int x, int y, const store::TextRec& text,
                   const std::function<void(const store::TextRec&)>& store, CmdSet screen_cmds,
                   const std::function<void()>& on_name_change);

}  // namespace kav::tui
