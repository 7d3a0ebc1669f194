// The one-line text editor that every text field uses: insert and overwrite with their cursor
// shapes, word moves, Del, Backspace, Home and End, and Esc putting back what the field held
// at the start. It edits the first `width` characters of a 128-character buffer in place.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "tui/commands.h"
#include "tui/roles.h"
#include "tui/tui.h"

namespace kav::tui {

constexpr int kEditBufSize = 128;
// Text of the model: code-page-437 bytes. A typed character that code page 437 lacks is
// refused with a beep, and the upper-case mode upper-cases every letter whose capital code
// page 437 has.
using EditBuffer = std::array<char, kEditBufSize>;
// A file name: whatever characters were typed, each shown as its code-page-437 glyph or '?'.
using NameBuffer = std::array<char32_t, kEditBufSize>;

// text, blank-padded (cut to the buffer).
EditBuffer EditText(std::string_view text);
NameBuffer EditChars(std::u32string_view text);
// The 1-based position of the last non-blank of the first width characters; 0 when blank.
int LastNonBlank(const EditBuffer& buf, int width);
int LastNonBlank(const NameBuffer& buf, int width);

// Edits the field at window column x, row y. Leaves with CurCmd CmdReturn, CmdCancel or a
// command of exit (CmdRight in exit leaves only from the end of the text), and returns it; length is set on CmdReturn and on exit commands to the
// larger of the last non-blank position and the cursor position - 1. A field wider than
// `shown` columns (0: as wide as the field) shows `shown` columns of it, scrolled so that the
// cursor stays in sight.
Cmd EditLine(Tui& ui, int x, int y, int width, EditBuffer& buf, int& length, Role edit,
             Role done, CmdSet exit = {}, int shown = 0);
Cmd EditLine(Tui& ui, int x, int y, int width, NameBuffer& buf, int& length, Role edit,
             Role done, CmdSet exit = {}, int shown = 0);

// Draws the field outside the editor: the columns in sight with the cursor at position cursor
// (1: from the field's start).
void DrawLineField(ScreenOutput& out, int x, int y, const EditBuffer& buf, int width, int shown,
                   Role role, int cursor = 1);
void DrawLineField(ScreenOutput& out, int x, int y, const NameBuffer& buf, int width, int shown,
                   Role role, int cursor = 1);

}  // namespace kav::tui
