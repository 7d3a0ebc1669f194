// The line editor.
#include "tui/edit_line.h"

#include <algorithm>

#include "tui/guards.h"

namespace kav::tui {

namespace {

constexpr char kBlank = ' ';

int ShownCols(int width, int shown) { return shown <= 0 || shown > width ? width : shown; }

// The first field index in sight so that the cursor (1..width + 1) is shown. A field that
// fits shows from its start, its cursor allowed one column past it.
int FirstShown(int cursor, int width, int shown, int first) {
  if (shown >= width) return 0;
  const int at = cursor - 1;
  if (at < first) return at;
  if (at - first > shown - 1) return at - shown + 1;
  return first;
}

void DrawView(ScreenOutput& out, int x, int y, const EditBuffer& buf, int width, int shown,
              int first, Role role) {
  out.SetCol(role);
  out.GotoXY(x, y);
  for (int i = first; i < first + shown; ++i)
    out.Out(static_cast<std::uint8_t>(i < width ? buf[static_cast<std::size_t>(i)] : kBlank));
}

char Upper(char c, bool on) { return on && c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

class LineEditor {
 public:
  LineEditor(Tui& ui, int x, int y, int width, EditBuffer& buf, Role edit)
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
      cmds.SetCmds((GlobalCmds | exit | EditCmds) - CmdSet{CmdAbort, CmdContinue});
      cmds.SetShown(GlobalCmds | EditShown);
      const EditBuffer start = buf_;
      cursor_ = LastNonBlank(buf_, width_) + 1;
      first_ = FirstShown(cursor_, width_, shown_, 0);
      Redraw();
      for (;;) {
        cmds.WaitCmd();
        cmd = cmds.CurCmd();
        if (cmd == CmdCancel) {
          buf_ = start;
          break;
        }
        // Right leaves the field only from the end of its text; inside it moves the cursor.
        const bool inside = cmd == CmdRight && cursor_ <= LastNonBlank(buf_, width_);
        if (cmd == CmdReturn || (exit.Has(cmd) && !inside)) {
          length = std::max(LastNonBlank(buf_, width_), cursor_ - 1);
          break;
        }
        Step(cmd, cmds.CurKey());
      }
      DrawView(out_, x_, y_, buf_, width_, shown_, first_, done);
      out_.SetCursor(shape);
    }
    return cmd;
  }

 private:
  // Position pos (1-based) of the buffer; width + 1 is one past the field.
  char* P(int pos) { return buf_.data() + (pos - 1); }
  char At(int pos) const { return buf_[static_cast<std::size_t>(pos - 1)]; }

  void Step(Cmd cmd, platform::KeyCode key) {
    switch (cmd) {
      case CmdChar:
        Type(Upper(static_cast<char>(key & 0xFF), ui_.upper.on));
        break;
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
        MoveTo(LastNonBlank(buf_, width_) + 1);
        break;
      case CmdIns:
        insert_ = !insert_;
        out_.SetCursor(insert_ ? out_.InsertCursor() : out_.OverwriteCursor());
        break;
      case CmdDel:
        if (cursor_ <= width_) {
          std::copy(P(cursor_ + 1), P(width_ + 1), P(cursor_));
          *P(width_) = kBlank;
          Redraw();
        }
        break;
      case CmdBack:
        if (cursor_ > 1) {
          std::copy(P(cursor_), P(width_ + 1), P(cursor_ - 1));
          *P(width_) = kBlank;
          MoveTo(cursor_ - 1);
        }
        break;
      case CmdWordLeft: {
        int c = std::max(cursor_ - 1, 1);
        while (At(c) != kBlank && c > 1) --c;
        MoveTo(c);
        break;
      }
      case CmdWordRight: {
        const int last = LastNonBlank(buf_, width_);
        int c = std::min(cursor_ + 1, width_ + 1);
        while (c <= last && At(c) != kBlank) ++c;
        MoveTo(c);
        break;
      }
      default:
        break;
    }
  }

  void Type(char ch) {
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
    cursor_ = std::clamp(pos, 1, width_ + 1);
    first_ = FirstShown(cursor_, width_, shown_, first_);
    Redraw();
  }

  void Redraw() {
    DrawView(out_, x_, y_, buf_, width_, shown_, first_, edit_);
    out_.GotoXY(x_ + cursor_ - 1 - first_, y_);
  }

  Tui& ui_;
  ScreenOutput& out_;
  int x_, y_, width_, shown_;
  EditBuffer& buf_;
  Role edit_;
  int cursor_ = 1, first_ = 0;
  bool insert_ = true;
};

}  // namespace

EditBuffer EditText(std::string_view text) {
  EditBuffer buf;
  buf.fill(kBlank);
  text = text.substr(0, kEditBufSize);
  std::copy(text.begin(), text.end(), buf.begin());
  return buf;
}

int LastNonBlank(const EditBuffer& buf, int width) {
  for (int i = std::min(width, kEditBufSize); i >= 1; --i)
    if (buf[static_cast<std::size_t>(i - 1)] != kBlank) return i;
  return 0;
}

Cmd EditLine(Tui& ui, int x, int y, int width, EditBuffer& buf, int& length, Role edit,
             Role done, CmdSet exit, int shown) {
  return LineEditor(ui, x, y, width, buf, edit).Run(length, done, exit, shown);
}

void DrawLineField(ScreenOutput& out, int x, int y, const EditBuffer& buf, int width, int shown,
                   Role role, int cursor) {
  width = std::clamp(width, 1, kEditBufSize);
  shown = ShownCols(width, shown);
  DrawView(out, x, y, buf, width, shown, FirstShown(std::clamp(cursor, 1, width + 1), width, shown, 0),
           role);
}

}  // namespace kav::tui
