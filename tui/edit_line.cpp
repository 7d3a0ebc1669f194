// The line editor.
#include "tui/edit_line.h"

#include <algorithm>

#include "platform/cp437.h"
#include "tui/field_editors.h"
#include "tui/guards.h"

namespace kav::tui {

namespace {

// Blanks pad a field to its width, and the last other character marks where its text ends.
constexpr char kBlank = ' ';

std::uint8_t Glyph(char c) { return static_cast<std::uint8_t>(c); }
// A file name's characters are converted only for drawing; the buffer keeps them as typed.
std::uint8_t Glyph(char32_t c) { return platform::ShownChar(c); }

int ShownCols(int width, int shown) { return shown <= 0 || shown > width ? width : shown; }

// The first field index in sight so that the cursor (1..width + 1) is shown. A field that
// fits shows from its start, its cursor allowed one column past it.
int FirstShown(int cursor, int width, int shown, int first) {
  if (shown >= width) return 0;
  // The view moves no further than needed: with 10 columns shown from index 0, cursor 12 has index
  // 11 and the view then starts at 11 - 10 + 1 = 2.
  const int at = cursor - 1;
  if (at < first) return at;
  if (at - first > shown - 1) return at - shown + 1;
  return first;
}

template <typename Buffer>
void DrawView(ScreenOutput& out, int x, int y, const Buffer& buf, int width, int shown,
              int first, Role role) {
  // In a scrolled field the cursor may stand one past the end, and that column is drawn blank
  // instead of read from the buffer: width 20, 10 shown and cursor 21 give indexes 11 to 20, of
  // which 20 is outside the field.
  out.SetCol(role);
  out.GotoXY(x, y);
  for (int i = first; i < first + shown; ++i)
    out.Out(i < width ? Glyph(buf[static_cast<std::size_t>(i)]) : Glyph(kBlank));
}

// What a typed character stores: model text takes code-page-437 bytes only.
bool Typed(const CommandQueue& cmds, bool upper, char& c) {
  // Refusing the key makes Step beep and leaves the buffer as it was.
  if (cmds.CurKey() == platform::KeyOtherChar) return false;
  const auto byte = static_cast<std::uint8_t>(cmds.CurKey() & 0xFF);
  c = static_cast<char>(upper ? platform::Cp437Upper(byte) : byte);
  return true;
}
// A file name takes every character as it was typed.
bool Typed(const CommandQueue& cmds, bool, char32_t& c) {
  c = cmds.CurChar();
  return c != 0;
}

template <typename Buffer>
int LastNonBlankOf(const Buffer& buf, int width) {
  // The result is a 1-based position, 0 for a blank field. The limit keeps a width larger than the
  // buffer from reading past its end.
  for (int i = std::min(width, kEditBufSize); i >= 1; --i)
    if (buf[static_cast<std::size_t>(i - 1)] != kBlank) return i;
  return 0;
}

template <typename Buffer>
class LineEditor {
  using Cell = typename Buffer::value_type;

 public:
  // A width of at least 1 and at most the buffer's size keeps the field's last cell valid for the
  // edits below.
  LineEditor(Tui& ui, int x, int y, int width, Buffer& buf, Role edit)
      : ui_(ui), out_(ui.out), x_(x), y_(y), width_(std::clamp(width, 1, kEditBufSize)),
        shown_(0), buf_(buf), edit_(edit) {}

  Cmd Run(int& length, Role done, CmdSet exit, int shown) {
    shown_ = ShownCols(width_, shown);
    const std::uint16_t shape = out_.GetCursor();
    insert_ = true;
    out_.SetCursor(out_.InsertCursor());
    CommandQueue& cmds = ui_.cmds;
    Cmd cmd = CmdNone;
    {
      const CmdState state(cmds);
      // CmdAbort and CmdContinue are taken out last, so they stay disabled even when exit names
      // them.
      cmds.SetCmds((GlobalCmds | exit | EditCmds) - CmdSet{CmdAbort, CmdContinue});
      cmds.SetShown(GlobalCmds | EditShown);
      // Editing works directly in the caller's buffer, so Cancel needs this copy to put the text
      // back; it leaves length untouched.
      const Buffer start = buf_;
      cursor_ = LastNonBlankOf(buf_, width_) + 1;
      first_ = FirstShown(cursor_, width_, shown_, 0);
      Redraw();
      for (;;) {
        cmds.WaitCmd();
        cmd = cmds.CurCmd();
        if (cmd == CmdCancel) {
          buf_ = start;
          break;
        }
        // A click on the field moves the cursor to the column clicked.
        if (cmd == CmdPoint && PointInField()) continue;
        // Right leaves the field only from the end of its text; inside it moves the cursor.
        const bool inside = cmd == CmdRight && cursor_ <= LastNonBlankOf(buf_, width_);
        // A command in exit wins over its editing meaning: with CmdHome in exit, Home leaves the
        // field. Right alone depends on the cursor.
        if (cmd == CmdReturn || (exit.Has(cmd) && !inside)) {
          // Blanks typed up to the cursor count as text: "ab" with the cursor at 5 gives length 4.
          length = std::max(LastNonBlankOf(buf_, width_), cursor_ - 1);
          break;
        }
        Step(cmd);
      }
      DrawView(out_, x_, y_, buf_, width_, shown_, first_, done);
      out_.SetCursor(shape);
    }
    return cmd;
  }

 private:
  // Position pos (1-based) of the buffer; width + 1 is one past the field.
  Cell* P(int pos) { return buf_.data() + (pos - 1); }
  // P may point one past the field as the end of a copy, but this reads the cell, so pos must not
  // exceed width_.
  Cell At(int pos) const { return buf_[static_cast<std::size_t>(pos - 1)]; }

  // The cursor to the column under the mouse when it is on the field in sight; a double
  // click there only places it.
  bool PointInField() {
    const platform::MouseEvent& m = ui_.cmds.Mouse();
    // The field's position is relative to the window and the mouse's is absolute: with the window
    // at 11 and x_ 5 the field starts at column 15, so a click at 20 gives 5.
    const int col = m.x - (out_.WinX1() + x_ - 1);
    // CmdPoint is enabled only when exit holds it, so a click outside the field then ends the edit
    // in Run.
    if (m.y != out_.WinY1() + y_ - 1 || col < 0 || col >= shown_) return false;
    TakeDoubleClickEnter(ui_.cmds);
    // A click beyond the text puts the cursor just after its last character.
    MoveTo(std::min(first_ + col + 1, LastNonBlankOf(buf_, width_) + 1));
    return true;
  }

  void Step(Cmd cmd) {
    switch (cmd) {
      case CmdChar: {
        Cell c{};
        if (Typed(ui_.cmds, ui_.upper.on, c))
          Type(c);
        else
          out_.Beep();
        break;
      }
      case CmdLeft:
        MoveTo(cursor_ - 1);
        break;
      case CmdRight:
        MoveTo(cursor_ + 1);
        break;
      case CmdHome:
        MoveTo(1);
        break;
      case CmdEnd:
        MoveTo(LastNonBlankOf(buf_, width_) + 1);
        break;
      case CmdIns:
        insert_ = !insert_;
        out_.SetCursor(insert_ ? out_.InsertCursor() : out_.OverwriteCursor());
        break;
      case CmdDel:
        if (cursor_ <= width_) {
          // The tail moves left over the deleted cell, and the last cell, now doubled, is blanked:
          // "abcd" at cursor 2 becomes "acdd", then "acd ".
          std::copy(P(cursor_ + 1), P(width_ + 1), P(cursor_));
          *P(width_) = kBlank;
          Redraw();
        }
        break;
      case CmdBack:
        if (cursor_ > 1) {
          // With the cursor one past the field the copy is empty and only the last cell is
          // blanked.
          std::copy(P(cursor_), P(width_ + 1), P(cursor_ - 1));
          *P(width_) = kBlank;
          MoveTo(cursor_ - 1);
        }
        break;
      case CmdWordLeft: {
        // The search starts one cell to the left and stops on a blank, not on the word's first
        // letter: in "ab cd" the cursor goes from 6 to 3, then to 1.
        int c = std::max(cursor_ - 1, 1);
        while (At(c) != kBlank && c > 1) --c;
        MoveTo(c);
        break;
      }
      case CmdWordRight: {
        const int last = LastNonBlankOf(buf_, width_);
        // In "ab cd" the cursor goes from 1 to the blank at 3, then to 6. The test against last
        // must come first, since c can be one past the field, where there may be no cell to read.
        int c = std::min(cursor_ + 1, width_ + 1);
        while (c <= last && At(c) != kBlank) ++c;
        MoveTo(c);
        break;
      }
      default:
        break;
    }
  }

  // Insertion copies backward because the tail moves right over itself: typing x at cursor 2 of a
  // full "abcd" gives "axbc". In overwrite mode only the cell under the cursor changes.
  void Type(Cell ch) {
    if (cursor_ > width_) {
      out_.Beep();
      return;
    }
    // In insert mode the field's last character is pushed out.
    if (insert_) std::copy_backward(P(cursor_), P(width_), P(width_ + 1));
    *P(cursor_) = ch;
    MoveTo(cursor_ + 1);
  }

  void MoveTo(int pos) {
    // Callers rely on this clamp and pass positions unchecked, such as 0 for Left at the start.
    // They change the buffer first, because the redraw follows at once.
    cursor_ = std::clamp(pos, 1, width_ + 1);
    first_ = FirstShown(cursor_, width_, shown_, first_);
    Redraw();
  }

  void Redraw() {
    DrawView(out_, x_, y_, buf_, width_, shown_, first_, edit_);
    // Drawing leaves the output position at the end of the view, so the cursor is placed
    // afterwards, counted from the first column in sight.
    out_.GotoXY(x_ + cursor_ - 1 - first_, y_);
  }

  Tui& ui_;
  ScreenOutput& out_;
  int x_, y_, width_, shown_;
  Buffer& buf_;
  Role edit_;
  int cursor_ = 1, first_ = 0;
  bool insert_ = true;
};

template <typename Buffer>
void DrawField(ScreenOutput& out, int x, int y, const Buffer& buf, int width, int shown,
               Role role, int cursor) {
  width = std::clamp(width, 1, kEditBufSize);
  shown = ShownCols(width, shown);
  // No scroll position is remembered here: the view is worked out from index 0, so the cursor only
  // decides which part of a long text is seen.
  DrawView(out, x, y, buf, width, shown,
           FirstShown(std::clamp(cursor, 1, width + 1), width, shown, 0), role);
}

template <typename Buffer, typename Text>
Buffer Filled(Text text) {
  Buffer buf;
  buf.fill(kBlank);
  // Longer text is cut to the buffer's size, which keeps the copy inside it; shorter text leaves
  // blanks behind it.
  text = text.substr(0, kEditBufSize);
  std::copy(text.begin(), text.end(), buf.begin());
  return buf;
}

}  // namespace

EditBuffer EditText(std::string_view text) { return Filled<EditBuffer>(text); }
NameBuffer EditChars(std::u32string_view text) { return Filled<NameBuffer>(text); }

int LastNonBlank(const EditBuffer& buf, int width) { return LastNonBlankOf(buf, width); }
int LastNonBlank(const NameBuffer& buf, int width) { return LastNonBlankOf(buf, width); }

// length is set only when the edit ends other than by Cancel, so the caller should check the
// returned command before using it.
Cmd EditLine(Tui& ui, int x, int y, int width, EditBuffer& buf, int& length, Role edit,
             Role done, CmdSet exit, int shown) {
  return LineEditor<EditBuffer>(ui, x, y, width, buf, edit).Run(length, done, exit, shown);
}

Cmd EditLine(Tui& ui, int x, int y, int width, NameBuffer& buf, int& length, Role edit,
             Role done, CmdSet exit, int shown) {
  return LineEditor<NameBuffer>(ui, x, y, width, buf, edit).Run(length, done, exit, shown);
}

void DrawLineField(ScreenOutput& out, int x, int y, const EditBuffer& buf, int width, int shown,
                   Role role, int cursor) {
  DrawField(out, x, y, buf, width, shown, role, cursor);
}

void DrawLineField(ScreenOutput& out, int x, int y, const NameBuffer& buf, int width, int shown,
                   Role role, int cursor) {
  DrawField(out, x, y, buf, width, shown, role, cursor);
}

}  // namespace kav::tui
