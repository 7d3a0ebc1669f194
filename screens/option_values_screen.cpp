// The option values screen.
#include "screens/option_values_screen.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "model/att_context.h"
#include "model/value_vectors.h"
#include "screens/list_pick.h"
#include "screens/report_scopes.h"
#include "screens/screen_help.h"
#include "screens/screen_exit.h"
#include "screens/screen_start.h"
#include "tui/confirm_change.h"
#include "tui/field_editors.h"
#include "tui/text_out.h"

namespace kav::screens {

using tui::Cmd;
using tui::Role;

namespace {
// Shows the basic attributes as rows and the options as columns of a scrolling grid, and edits the
// value under the cursor. On each turn Run lets EditCell work on the current cell until a command
// comes that the cell does not use; that command then goes to MoveCursor, Point or ScreenCmd. row_
// and opt_ are the cursor, first_row_ and first_opt_ the corner of the part in view, and Place
// must follow a change of the cursor to keep them in step. Values are edited in a copy and written
// back with flag set to 1.
constexpr app::ErrCode kIncompatibleDomains = 13;
// Screen columns: the row number, the attribute's name, the first option column; option
// columns are 16 wide, one apart.
constexpr int kNumberCol = 2, kNameCol = 8, kFirstCellCol = 29, kCellWidth = 16,
              kCellStep = 17, kLastCol = 79;
// The value keys take 69 columns from column 2, up to column 70, so the fixed keys start at 71.
// Their longer text, "* Del ESC", has nine characters and just ends at kLastCol, 79.
constexpr int kLegendRow = 23, kLegendWidth = 69, kLegendKeysCol = 71;
// The same commands as the cases of MoveCursor. One added here alone would be accepted in
// SelectCell and do nothing.
const tui::CmdSet kMoves{tui::CmdReturn, tui::CmdDown,     tui::CmdUp,       tui::CmdRight,
                         tui::CmdLeft,   tui::CmdWordLeft, tui::CmdWordRight, tui::CmdHome,
                         tui::CmdEnd,    tui::CmdPgUp,     tui::CmdPgDn};

// Column 0 starts at 29, column 1 at 46 and column 2 at 63, which ends at 78.
int CellCol(int column) { return kFirstCellCol + column * kCellStep; }
}  // namespace

OptionValuesScreen::OptionValuesScreen(Session& session, ReportMenu& reports)
    : s_(session), ui_(session.ui), reports_(reports) {}

// True for a discrete domain with at least two values; with fewer there is nothing to choose
// between. The test for 0 comes first because 0 stands for no attribute and must not be looked up.
bool OptionValuesScreen::Editable(int a) const {
  return a != 0 && s_.kb.A(a).dom_type == model::kDomDiscrete &&
         model::DomSize(s_.kb, a) >= 2;
}

bool OptionValuesScreen::Numeric(int a) const {
  return a != 0 && s_.kb.A(a).dom_type == model::kDomContiguous && s_.kb.A(a).dom != 0;
}

// Returns a copy, so callers can change the element freely and the option's vector is locked just
// for the read.
store::ValElem OptionValuesScreen::ReadElem(int a, int o) const {
  model::KnowledgeBase& kb = s_.kb;
  auto vec = kb.LockVal(kb.opt[o].vec);
  return model::GetElem(kb, a, 1, *vec);
}

void OptionValuesScreen::WriteElem(int a, int o, const store::ValElem& e) {
  model::SetOptElem(s_.kb, o, a, e);
}

// Keeps the values of the cursor's option held while the cursor stays in its column. The old hold
// is released before a new one is taken, and a number outside 1 to opt_count, such as the 0 passed
// by Leave, only releases.
void OptionValuesScreen::Hold(int o) {
  if (o == held_opt_ && held_) return;
  held_.reset();
  held_opt_ = 0;
  if (o < 1 || o > s_.kb.opt_count) return;
  held_.emplace(s_.kb.store, s_.kb.opt[o].vec, s_.kb.AccVal(s_.kb.opt[o].vec));
  held_opt_ = o;
}

void OptionValuesScreen::BuildMenus() {
  tui::Menus& m = ui_.menus;
  const BarEntries& t = s_.bar;
  m.BeginMenus(3);
  bar_ = m.CreMenu();
  m.PlaceMenu(bar_, 1, 1, platform::kScreenCols);
  m.AddMainMenu(bar_, t.edit, tui::MenuId::None, 0, 3);
  m.AddMainMenu(bar_, t.copy, tui::MenuId::None, 0, 3);
  m.AddMainMenu(bar_, t.del, tui::MenuId::None, 0, 3);
  reports_.AddTo(bar_, 14);
  m.AddMainMenu(bar_, t.quit, tui::MenuId::None, 0, 3);
}

void OptionValuesScreen::DrawHeads() {
  tui::ScreenOutput& out = ui_.out;
  out.SetCol(Role::Text);
  out.GotoXY(kNumberCol, 4);
  out.OutSpaces(kLastCol - kNumberCol + 1);
  out.GotoXY(kFirstCellCol, 4);
  out.OutText("Options");
  out.GotoXY(kNumberCol, 5);
  out.OutSpaces(kLastCol - kNumberCol + 1);
  out.GotoXY(kNameCol, 5);
  out.OutText("Attributes");
  for (int j = 0; j < kCols; ++j) {
    const int o = first_opt_ + j;
    // With fewer options than columns the rest of the row stays blank, as it was cleared above.
    if (o > s_.kb.opt_count) break;
    out.GotoXY(CellCol(j), 5);
    tui::WrName(out, s_.kb.opt[o].text.Name(), kCellWidth, Role::Text, Role::Text);
  }
}

void OptionValuesScreen::DrawCell(int r, int o, const store::ValElem& e, bool highlight) {
  const int j = o - first_opt_;
  // A cell scrolled out of view is skipped silently, so callers may draw without checking the
  // scroll position.
  if (r < first_row_ || r >= first_row_ + kRows || j < 0 || j >= kCols) return;
  tui::ScreenOutput& out = ui_.out;
  const int x = CellCol(j), y = kFirstRow + r - first_row_;
  out.GotoXY(x, y);
  out.SetCol(highlight ? Role::Highlight : Role::Text);
  // Clears the full width first, so a shorter value leaves nothing of a longer one behind.
  out.OutSpaces(kCellWidth);
  out.GotoXY(x, y);
  tui::WrValue(out, s_.kb, basics_[r - 1], e, kCellWidth, highlight);
}

void OptionValuesScreen::DrawCell(int r, int o, bool highlight) {
  // Rows and options count from 1 and both may be none at all. This test lets SelectCell and
  // DrawGrid ask for cells that do not exist; without it basics_ would be read out of range.
  if (r < 1 || r > Rows() || o < 1 || o > s_.kb.opt_count) return;
  DrawCell(r, o, ReadElem(basics_[r - 1], o), highlight);
}

void OptionValuesScreen::DrawGrid() {
  tui::ScreenOutput& out = ui_.out;
  for (int i = 0; i < kRows; ++i) {
    const int r = first_row_ + i, y = kFirstRow + i;
    out.GotoXY(kNumberCol, y);
    out.SetCol(Role::Text);
    out.OutSpaces(kLastCol - kNumberCol + 1);
    // Rows below the last attribute are cleared but not filled, which wipes what stood there
    // before scrolling.
    if (r > Rows()) continue;
    out.GotoXY(kNumberCol, y);
    out.OutInt(r, 4);
    out.OutText(". ");
    tui::WrName(out, s_.kb.A(basics_[r - 1]).text.Name(), store::TextRec::kNameLen, Role::Text,
                Role::Text);
    for (int j = 0; j < kCols; ++j) DrawCell(r, first_opt_ + j, false);
  }
}

void OptionValuesScreen::DrawLegend(bool shown) {
  tui::ScreenOutput& out = ui_.out;
  out.GotoXY(kNumberCol, kLegendRow);
  out.SetCol(Role::Text);
  out.OutSpaces(kLastCol - kNumberCol + 1);
  const int a = Att();
  if (shown && Numeric(a)) {
    auto dom = s_.kb.LockDom(s_.kb.A(a).dom);
    const std::string unit = dom->Unit().Name();
    out.GotoXY(kNumberCol, kLegendRow);
    out.OutText("Number with " + std::to_string(dom->Decimals()) + " decimals" +
                (unit.empty() ? std::string() : ", in " + unit));
    out.GotoXY(kLegendKeysCol, kLegendRow);
    out.OutText("F5 ESC");
    return;
  }
  if (!shown || !Editable(a)) return;
  auto dom = s_.kb.LockDom(s_.kb.A(a).dom);
  // ValueKey reads keys_, so this drawing also decides which keys the cell accepts. Run draws the
  // legend before each EditCell; skipping it would leave the keys of the previous attribute's
  // domain in force.
  keys_ = tui::MakeValKeys(*dom, kLegendWidth);
  out.GotoXY(kNumberCol, kLegendRow);
  tui::WrKeyLegend(out, *dom, keys_);
  out.GotoXY(kLegendKeysCol, kLegendRow);
  out.SetCol(Role::Text);
  out.OutText("* Del ESC");
}

void OptionValuesScreen::Place() {
  // The upper bound is at least 1 because clamp needs a range that is not reversed. In an empty
  // grid the cursor therefore rests on row 1, option 1, where no cell exists.
  row_ = std::clamp(row_, 1, std::max(Rows(), 1));
  opt_ = std::clamp(opt_, 1, std::max(s_.kb.opt_count, 1));
  const int first_row = first_row_, first_opt = first_opt_;
  if (row_ < first_row_) first_row_ = row_;
  // Scrolls just far enough to bring the cursor to the last line in view; the options below work
  // alike. If three columns were in view, option 5 would give 5 - 3 + 1 = 3, showing options 3, 4
  // and 5.
  if (row_ >= first_row_ + kRows) first_row_ = row_ - kRows + 1;
  if (opt_ < first_opt_) first_opt_ = opt_;
  if (opt_ >= first_opt_ + kCols) first_opt_ = opt_ - kCols + 1;
  Hold(opt_);
  // The headings depend on the options in view alone, the grid on rows and options. Without
  // scrolling nothing is drawn here, as EditCell and SelectCell highlight the cell themselves.
  if (first_opt_ != first_opt) DrawHeads();
  if (first_row_ != first_row || first_opt_ != first_opt) DrawGrid();
}

// Steps and pages may run past the edges, since Place brings the cursor back: Page Up near the top
// gives a row below 1 and ends on row 1. The result false means the command was no move, and Run
// passes it on.
bool OptionValuesScreen::MoveCursor(Cmd cmd) {
  switch (cmd) {
    case tui::CmdReturn:
    case tui::CmdDown:
      ++row_;
      break;
    case tui::CmdUp:
      --row_;
      break;
    case tui::CmdRight:
      ++opt_;
      break;
    case tui::CmdLeft:
      --opt_;
      break;
    case tui::CmdWordRight:
      opt_ = s_.kb.opt_count;
      break;
    case tui::CmdWordLeft:
      opt_ = 1;
      break;
    case tui::CmdHome:
      row_ = opt_ = 1;
      break;
    case tui::CmdEnd:
      row_ = Rows();
      opt_ = 1;
      break;
    case tui::CmdPgUp:
      row_ -= kRows;
      break;
    case tui::CmdPgDn:
      row_ += kRows;
      break;
    default:
      return false;
  }
  Place();
  return true;
}

void OptionValuesScreen::Point(bool choosing) {
  tui::CommandQueue& cmds = ui_.cmds;
  const int x = cmds.Mouse().x, y = cmds.Mouse().y;
  // A cell gives its row and option; an attribute's name its row, an option's name its column.
  int row = 0, opt = 0;
  if (y >= kFirstRow && y < kFirstRow + kRows && first_row_ + y - kFirstRow <= Rows())
    row = first_row_ + y - kFirstRow;
  // The blank column after a cell counts with the cell on its left: x = 45 gives 16 / 17 = 0, x =
  // 46 gives 1. Left of the cells the division can also give 0, hence the separate test of x
  // below.
  const int j = (x - kFirstCellCol) / kCellStep;
  if (x >= kFirstCellCol && x <= kLastCol && j < kCols && first_opt_ + j <= s_.kb.opt_count)
    opt = first_opt_ + j;
  // Settled before the next two lines fill in the missing half from the cursor, so a click on a
  // name moves the cursor but does not count as a click on a cell.
  const bool cell = row != 0 && opt != 0;
  if (x >= kNumberCol && x < kFirstCellCol && row != 0) opt = opt_;
  if (y == kFirstRow - 1 && opt != 0) row = row_;
  // A double click chooses the cell in a selection, otherwise edits it as F5 does; off the
  // cells it does no more than a click.
  if (!choosing || !cell) {
    const int a = cell ? basics_[static_cast<std::size_t>(row - 1)] : 0;
    // The double click's Enter is taken first, even if the cell cannot be edited; left waiting, it
    // would move the cursor down a row. The edit command is merely queued, so row_ and opt_ below
    // are set before EditCell meets it.
    if (tui::TakeDoubleClickEnter(cmds) && !choosing && (Editable(a) || Numeric(a)))
      cmds.SimCmd(tui::CmdEdit, platform::FunctionKey(5));
  }
  if (row == 0 || opt == 0) return;
  row_ = row;
  opt_ = opt;
  Place();
}

// Turns a typed character into a full membership of one value. For the third value, mem[2] becomes
// 1 and the rest 0, as values count from 1 and memberships from 0. When no value has the key, e is
// left unchanged and the result is false.
bool OptionValuesScreen::ValueKey(int a, platform::KeyCode key, store::ValElem& e) const {
  if (key > 255) return false;
  const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
  const int n = model::DomSize(s_.kb, a);
  for (int v = 1; v <= n; ++v) {
    // A letter of 0 means the value has none and goes by its number alone. The character was made
    // upper case above, so g matches G.
    if (keys_.number[v] != c && (keys_.letter[v] == 0 || keys_.letter[v] != c)) continue;
    e.mem.fill(0.0);
    e.mem[v - 1] = 1.0;
    return true;
  }
  return false;
}

// Works on the copy e and returns the command that ended the edit, for Run to carry out. done says
// that something must be written back, typed that there is a change Esc can still undo.
Cmd OptionValuesScreen::EditCell() {
  tui::CommandQueue& cmds = ui_.cmds;
  const int a = Att(), o = opt_;
  // No attribute or no option: there is no cell to draw, but the screen still needs its command.
  if (a == 0 || o > s_.kb.opt_count) {
    cmds.WaitCmd();
    return cmds.CurCmd();
  }
  if (Numeric(a)) return EditNumberCell(a, o);
  const bool editable = Editable(a);
  store::ValElem e = ReadElem(a, o);
  const store::ValElem backup = e;
  bool done = false, typed = false;
  Cmd cmd = tui::CmdNone;
  for (;;) {
    DrawCell(row_, o, e, true);
    cmds.WaitCmd();
    cmd = cmds.CurCmd();
    if (cmd == alt_e_) cmd = tui::CmdEdit;
    if (cmd == alt_d_) cmd = tui::CmdDel;
    // A cell without a choice of values ends on the first command, which leaves it unchanged.
    if (!editable) break;
    if (cmd == tui::CmdChar) {
      if (cmds.CurKey() == '*') {
        model::ClrElem(e);
      } else if (!ValueKey(a, cmds.CurKey(), e)) {
        // A key that fits no value is ignored, and the cell does not count as changed.
        continue;
      }
    } else if (cmd == tui::CmdDel) {
      model::ClrElem(e);
    } else if (cmd == tui::CmdEdit) {
      EditDistribution(a, e);
    } else if (cmd == tui::CmdCancel && typed) {
      // Esc undoes the cell's change (still written back and marked for evaluation); with
      // none it leaves the screen.
      e = backup;
      typed = false;
    } else {
      break;
    }
    e.flag = 1;
    done = true;
    // After a value is typed, the first Esc restores the backup and clears this. A second Esc then
    // finds typed false, ends the loop and is returned to the screen.
    typed = cmd != tui::CmdCancel;
  }
  // Written once on the way out and not at each key. Reading it back shows the value as it was
  // stored.
  if (done) {
    WriteElem(a, o, e);
    e = ReadElem(a, o);
  }
  DrawCell(row_, o, e, false);
  return cmd;
}

// The number field may return on commands that leave the cursor in the cell, so it is run again
// until one comes that the screen has to carry out. A changed number is stored on each pass,
// before that decision.
Cmd OptionValuesScreen::EditNumberCell(int a, int o) {
  tui::CommandQueue& cmds = ui_.cmds;
  tui::ScreenOutput& out = ui_.out;
  int decimals = 2;
  std::string unit;
  {
    auto dom = s_.kb.LockDom(s_.kb.A(a).dom);
    decimals = dom->Decimals();
    unit = dom->Unit().Name();
  }
  // The unit keeps up to 7 columns after a blank; the number has the rest.
  const int unit_cols = unit.empty() ? 0 : std::min<int>(static_cast<int>(unit.size()), 7) + 1;
  // The unit "kg" takes 3 columns and leaves 13 for the number; a unit of ten characters is cut to
  // 7, takes 8 and leaves 8.
  const int width = kCellWidth - unit_cols;
  const int x = CellCol(o - first_opt_), y = kFirstRow + row_ - first_row_;
  store::ValElem e = ReadElem(a, o);
  for (;;) {
    out.GotoXY(x + width, y);
    out.SetCol(Role::Highlight);
    out.OutSpaces(unit_cols);
    out.GotoXY(x + width + 1, y);
    if (unit_cols > 0) out.OutText(unit.substr(0, static_cast<std::size_t>(unit_cols - 1)));
    double value = e.mem[0];
    bool changed = false;
    Cmd cmd = tui::CmdNone;
    {
      // Typing and F5 go to the number field; the rest stays the screen's.
      const tui::CmdState state(cmds);
      cmds.DisableCmds({tui::CmdChar, tui::CmdEdit, tui::CmdDel});
      cmds.ShowCmds({tui::CmdEdit});
      cmd = tui::EditNumber(ui_, x, y, width, decimals, value, changed, true);
    }
    if (changed) {
      // As an interchange file gives it: the number in the first membership, the rest 0.
      e.mem.fill(0.0);
      e.mem[0] = value;
      e.flag = 1;
      WriteElem(a, o, e);
      e = ReadElem(a, o);
    }
    // Queued as the edit command, which the field takes up on the next pass, so Alt-E works there
    // as F5 does.
    if (cmd == alt_e_) cmds.SimCmd(tui::CmdEdit, 0);
    // Esc in the field put the number back; Esc or Alt-D on the waiting cell change nothing.
    if (cmd == tui::CmdNone || cmd == tui::CmdCancel || cmd == alt_e_ || cmd == alt_d_) continue;
    DrawCell(row_, o, e, false);
    return cmd;
  }
}

int OptionValuesScreen::PointedValue(int v, int n) {
  tui::CommandQueue& cmds = ui_.cmds;
  tui::ScreenOutput& out = ui_.out;
  // The values one a row below the window's top line; a double click stays on its value.
  tui::TakeDoubleClickEnter(cmds);
  const int at = PointedLine(cmds, n, 1, n,
                             {.top = out.WinY1() + 1, .left = out.WinX1(), .right = out.WinX2()});
  // A click that hits no value leaves the current one selected.
  return at != 0 ? at : v;
}

// Changes only the caller's copy e; EditCell stores it afterwards. The domain stays locked while
// the box is open, since its value names are drawn from it.
void OptionValuesScreen::EditDistribution(int a, store::ValElem& e) {
  model::KnowledgeBase& kb = s_.kb;
  tui::CommandQueue& cmds = ui_.cmds;
  auto dom = kb.LockDom(kb.A(a).dom);
  const int n = dom->Count();
  // Below the cell when it fits above row 25, otherwise above it; 7 columns left of it.
  const int cell_y = kFirstRow + row_ - first_row_;
  // The box needs n + 2 rows, frame included. With 4 values, a cell on row 10 gets it on rows 11
  // to 16. For a cell on row 20 the sum is 26, above 24, so it goes to rows 14 to 19, ending just
  // above the cell.
  const int top = cell_y + n + 2 <= platform::kScreenRows - 1 ? cell_y + 1 : cell_y - n - 2;
  int x = CellCol(opt_ - first_opt_) - 7;
  // The box is 30 columns wide. From the cell at column 63 it would start at 56 and end at 85, so
  // on a screen of 80 columns it is moved to 51 to 80.
  if (x + 29 > platform::kScreenCols) x = 51;
  const tui::OpenWindow box(ui_.windows, x, top, x + 29, top + n + 1, Role::InputFrame,
                            tui::kSingleFrame, Role::InputFrame, " Edit Distribution $",
                            Role::InputTitle);
  tui::ScreenOutput& out = ui_.out;
  auto draw = [&](int v) {
    // Value v stands on row v + 1 of the box. EditNumber below and PointedValue count on the same
    // offset.
    out.GotoXY(3, v + 1);
    tui::WrName(out, dom->Value(v).Name(), store::TextRec::kNameLen, Role::InputFrame,
                Role::InputFrame);
    out.GotoXY(24, v + 1);
    out.SetCol(Role::Entered);
    tui::WrReal(out, e.mem[v - 1], 5, 3);
  };
  for (int v = 1; v <= n; ++v) draw(v);
  const tui::CmdState state(cmds);
  cmds.SetCmds(tui::GlobalCmds | tui::CmdSet{tui::CmdReturn, tui::CmdDown, tui::CmdUp,
                                             tui::CmdHome, tui::CmdEnd, tui::CmdContinue,
                                             tui::CmdPoint});
  cmds.SetShown(tui::GlobalCmds | tui::CmdSet{tui::CmdReturn, tui::CmdContinue});
  DescribeMouse(cmds, "Go to the value clicked (a typed number is kept)");
  int v = 1;
  for (;;) {
    double m = e.mem[v - 1];
    bool changed = false;
    const Cmd cmd = tui::EditNumber(ui_, 24, v + 1, 5, 3, m, changed);
    if (changed) {
      // Typed as a number: its size only says where the digits start ("75" is 0.75).
      m = std::fabs(m);
      while (m > 1.0) m /= 10.0;
      // The result lies between 0 and 1: 1 stays 1, 10 and 100 become 1, and 1.5 becomes 0.15.
      // Each value is taken by itself; the others are not adjusted to make a fixed sum.
      e.mem[v - 1] = m;
    }
    draw(v);
    // Moves stop at the first and last value without wrapping round. A command that is no move
    // closes the box, and the numbers typed so far stay in e.
    if (cmd == tui::CmdReturn || cmd == tui::CmdDown)
      v = std::min(v + 1, n);
    else if (cmd == tui::CmdUp)
      v = std::max(v - 1, 1);
    else if (cmd == tui::CmdHome)
      v = 1;
    else if (cmd == tui::CmdEnd)
      v = n;
    else if (cmd == tui::CmdPoint)
      v = PointedValue(v, n);
    else
      break;
  }
}

// Lets the user move to a cell and confirm it. The choice is left in row_ and opt_, so callers
// read Att() and opt_ afterwards; giving up does not bring the cursor back to where it was.
bool OptionValuesScreen::SelectCell(std::string_view prompt) {
  tui::CommandQueue& cmds = ui_.cmds;
  ui_.menus.PromptLine(prompt);
  DrawLegend(false);
  bool chosen = false;
  {
    const tui::CmdState state(cmds);
    cmds.SetCmds(tui::GlobalCmds | kMoves | tui::CmdSet{tui::CmdCancel, tui::CmdPoint});
    DescribeMouse(cmds, "Highlight the cell clicked", "Choose it");
    cmds.SetShown(tui::GlobalCmds | tui::CmdSet{tui::CmdReturn, tui::CmdCancel});
    for (;;) {
      DrawCell(row_, opt_, true);
      cmds.WaitCmd();
      // The highlight is removed before the command is handled, while row_ and opt_ still name the
      // cell that carries it.
      DrawCell(row_, opt_, false);
      const Cmd cmd = cmds.CurCmd();
      if (cmd == tui::CmdCancel) break;
      if (cmd == tui::CmdReturn) {
        chosen = true;
        break;
      }
      if (cmd == tui::CmdPoint)
        Point(true);
      else
        MoveCursor(cmd);
    }
  }
  // The prompt took the place of the bar, so the bar is shown again after a choice and after Esc
  // alike.
  ui_.menus.ShowBar(bar_);
  // In a grid without attributes Enter counts as no choice, which keeps attribute 0 from the
  // callers.
  return chosen && Att() != 0;
}

void OptionValuesScreen::MenuEdit() {
  if (!SelectCell("Select value distribution to edit")) return;
  // F5 on the chosen cell, which is in edit again when the screen's loop takes it up.
  if (Editable(Att())) ui_.cmds.SimCmd(tui::CmdEdit, platform::FunctionKey(5));
}

void OptionValuesScreen::MenuCopy() {
  if (!SelectCell("Select value to copy")) return;
  const int a = Att();
  // Copied now because choosing the destination moves row_ and opt_.
  const store::ValElem source = ReadElem(a, opt_);
  if (!SelectCell("Copying value: Select destination")) return;
  const int b = Att();
  model::KnowledgeBase& kb = s_.kb;
  // Memberships are stored by position in the domain, so they mean the same for the other
  // attribute only if both share a domain and its size.
  const app::ErrCode code =
      model::SameDom(kb, a, b) && model::DomSize(kb, a) == model::DomSize(kb, b)
          ? app::kGoAhead
          : kIncompatibleDomains;
  if (!tui::ConfirmChange(ui_, kb, code)) return;
  store::ValElem e = source;
  e.flag = 1;
  WriteElem(b, opt_, e);
  DrawCell(row_, opt_, false);
}

void OptionValuesScreen::MenuDelete() {
  if (!SelectCell("Select value to delete")) return;
  const int a = Att();
  // Deleting is for values of a discrete domain; on a number cell this does nothing, as Del does
  // in EditNumberCell.
  if (!Editable(a)) return;
  store::ValElem e = ReadElem(a, opt_);
  model::ClrElem(e);
  e.flag = 1;
  WriteElem(a, opt_, e);
  DrawCell(row_, opt_, false);
}

void OptionValuesScreen::MenuChoice() {
  // The reports of evaluation, option values and (dis)advantages are for the option of the
  // cell chosen.
  ScopeFn scope([this](reports::Report& r, reports::Section section) {
    // No cell is asked for when the section has no use for options, or when there are no
    // attributes and so no cell to choose; the report then goes on without a selection.
    if (!reports::Info(section).options || Rows() == 0) return true;
    if (!SelectCell("Select option for the report")) return false;
    r.SelectOption(opt_);
    return true;
  });
  reports_.Dialogue(bar_, screen_cmds_, [this](tui::EntryId entry) {
    const BarEntries& t = s_.bar;
    if (entry == t.edit)
      MenuEdit();
    else if (entry == t.copy)
      MenuCopy();
    else if (entry == t.del)
      MenuDelete();
    else if (entry == t.quit)
      Leave(false);
    return false;
  }, &scope);
}

void OptionValuesScreen::Leave(bool requeue) {
  // Releases the held option values before another screen takes over.
  Hold(0);
  LeaveFor(s_, window_, ScreenId::Options, requeue);
}

void OptionValuesScreen::Run(bool fresh) {
  tui::CommandQueue& cmds = ui_.cmds;
  tui::Menus& menus = ui_.menus;
  model::KnowledgeBase& kb = s_.kb;
  const BarEntries& t = s_.bar;
  const tui::CmdState state(cmds);

  basics_.clear();
  // Follows the chain of basic attributes through links[2] until 0. The list is made on each Run
  // and gives the rows their order: row r is basics_[r - 1]. Place and the drawing below need it.
  for (int a = kb.first_basic; a != 0; a = kb.A(a).links[2]) basics_.push_back(a);
  if (fresh) {
    KbScreenFrame(s_, window_, " OPTION VALUES $", "  K", ScreenId::OptionValues);
    row_ = 1;
    opt_ = std::clamp(s_.cur_opt, 1, std::max(kb.opt_count, 1));
    first_row_ = 1;
    // Starts with as many columns filled as possible. If three were in view, option 5 of 5 would
    // start at min(5, 3) = 3; with 2 options the bound is 0 and the outer max makes it 1.
    first_opt_ = std::max(1, std::min(opt_, kb.opt_count - kCols + 1));
  }
  Place();
  DrawHeads();
  DrawGrid();

  BuildMenus();
  menus.ShowBar(bar_);
  cmds.ResetLocCmds();
  alt_.emplace(cmds, std::initializer_list<AltEntries::Binding>{
                         {'C', t.copy}, {'R', t.report}, {'Q', t.quit}});
  // Alt-E and Alt-D are not among the bindings of alt_: they act at once on the cell under the
  // cursor, while the Edit and Delete entries of the bar first ask for a cell.
  alt_e_ = cmds.CreLocCmd();
  cmds.BindKey(platform::AltKey('E'));
  alt_d_ = cmds.CreLocCmd();
  cmds.BindKey(platform::AltKey('D'));
  screen_cmds_ = alt_->Cmds() | kScreenCmds | tui::CmdSet{alt_e_, alt_d_};
  cmds.SetCmds(tui::GlobalCmds | screen_cmds_ | kMoves |
               tui::CmdSet{tui::CmdChar, tui::CmdCancel, tui::CmdEdit, tui::CmdDel,
                           tui::CmdBackslash, tui::CmdPoint});
  cmds.SetShown(tui::GlobalCmds | tui::CmdSet{tui::CmdEdit, tui::CmdMenu, tui::CmdReturn});
  alt_->Describe(menus, cmds);
  DescribeKeys(cmds, "Undo a typed value, else back to the options",
               {{tui::CmdEdit, "Edit a distribution"},
                {alt_e_, "Edit a distribution"},
                {tui::CmdDel, "Undefined (any value)"},
                {alt_d_, "Undefined (any value)"}});
  DescribeMouse(cmds, "Go to the cell clicked; an attribute's or option's name: its row or column",
                "Edit the cell's distribution or number, as F5");
  DescribeValueKeys(cmds, false);

  while (s_.next == ScreenId::None) {
    DrawLegend(true);
    const Cmd cmd = EditCell();
    // Moves are tried first, and the next turn draws the legend for the new attribute before its
    // cell is edited.
    if (MoveCursor(cmd)) continue;
    if (cmd == tui::CmdPoint) {
      Point(false);
      continue;
    }
    ScreenCmd(cmd, menus, *alt_, [&] { MenuChoice(); }, [&](bool requeue) { Leave(requeue); });
  }
}

}  // namespace kav::screens
