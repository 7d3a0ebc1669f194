// The options screen.
#include "screens/options_screen.h"

#include <algorithm>

#include "model/options.h"
#include "screens/eval_display.h"
#include "screens/list_pick.h"
#include "screens/report_scopes.h"
#include "screens/screen_help.h"
#include "screens/screen_exit.h"
#include "screens/screen_start.h"
#include "tui/confirm_change.h"
#include "tui/field_editors.h"
#include "tui/field_grid.h"
#include "tui/text_out.h"

namespace kav::screens {

using tui::Cmd;
using tui::Role;

namespace {
// Values and Evaluate pass this to ConfirmChange when the list is empty. They ignore its result
// and stay on this screen.
constexpr app::ErrCode kNoOptions = 23;
// Screen columns of the list: the number, the name field and the description field (the
// part of its 58 characters in sight).
constexpr int kNumberCol = 2, kNameCol = 7, kDescCol = 28, kDescShown = 52;
// The description field ends here too: 52 characters from column 28 reach column 79.
constexpr int kLastCol = 79;
// Where the lines stand, for the mouse.
constexpr tui::GridPlace kPlace{.top = OptionsScreen::kFirstRow, .left = kNumberCol,
                                .right = kLastCol, .field_x = {kNameCol, kDescCol}};
}  // namespace

OptionsScreen::OptionsScreen(Session& session, ReportMenu& reports)
    : s_(session), ui_(session.ui), reports_(reports) {}

// BuildMenus and Run both ask this, so the bar entries for values and evaluation and their keys
// are there or not there together.
bool OptionsScreen::HasAttributes() const { return s_.kb.A(model::kRoot).low_count > 0; }

// The last line the cursor may stand on. With 5 options and room for more it is 6, the NEW line;
// with the list full it is the last option. The max keeps it at 1 or above, so that clamping the
// cursor to 1..LastLine() has a valid range.
int OptionsScreen::LastLine() const {
  return Count() < s_.kb.max_opt ? Count() + 1 : std::max(Count(), 1);
}

void OptionsScreen::BuildMenus() {
  tui::Menus& m = ui_.menus;
  const BarEntries& t = s_.bar;
  m.BeginMenus(3);
  bar_ = m.CreMenu();
  m.PlaceMenu(bar_, 1, 1, platform::kScreenCols);
  // With its first two entries the bar is tighter, so that all nine fit.
  const bool values = HasAttributes();
  const int gap = values ? 2 : 3;
  if (values) {
    m.AddMainMenu(bar_, t.option_values, tui::MenuId::None, 0, gap);
    m.AddMainMenu(bar_, t.evaluation, tui::MenuId::None, 0, gap);
  }
  for (tui::EntryId e : {t.insert, t.copy, t.join, t.move, t.del})
    m.AddMainMenu(bar_, e, tui::MenuId::None, 0, gap);
  reports_.AddTo(bar_, 14, gap);
  m.AddMainMenu(bar_, t.quit, tui::MenuId::None, 0, gap);
}

void OptionsScreen::DrawHeads() {
  tui::ScreenOutput& out = ui_.out;
  out.SetCol(Role::Text);
  out.GotoXY(kNameCol, 5);
  out.OutText("Option");
  out.GotoXY(kDescCol, 5);
  out.OutText("Description");
}

int OptionsScreen::OptAt(int q) const {
  if (move_pos_ == 0) return q;
  if (q == move_pos_) return move_src_;
  if (move_src_ < move_pos_ && q >= move_src_ && q < move_pos_) return q + 1;
  if (move_src_ > move_pos_ && q > move_pos_ && q <= move_src_) return q - 1;
  return q;
}

// A number above Count() marks the NEW line. Number or NEW takes 3 columns from column 2 and the
// ". " two more, which puts the name at column 7, where the editor of EditField expects it.
void OptionsScreen::DrawLineAt(int y, int number, const store::TextRec& text, bool chosen) {
  tui::ScreenOutput& out = ui_.out;
  const Role plain = chosen ? Role::Highlight : Role::Text;
  const Role entered = chosen ? Role::Highlight : Role::Entered;
  out.GotoXY(kNumberCol, y);
  out.SetCol(plain);
  if (number <= Count())
    out.OutInt(number, 3);
  else
    out.OutText("NEW");
  out.OutText(". ");
  tui::WrName(out, text.Name(), store::TextRec::kNameLen, entered, entered);
  out.SetCol(plain);
  out.Out(' ');
  tui::WrDescr(out, text.Desc(), kDescShown, entered, entered);
}

// Lines out of sight are skipped, so callers may pass any line without checking.
void OptionsScreen::DrawLine(int q, bool chosen) {
  if (q < first_ || q >= first_ + kLines) return;
  const int y = kFirstRow + q - first_;
  if (q <= Count()) {
    // The travelling line and the marked source stay highlighted even when chosen is false, so a
    // redraw of the whole list does not lose them.
    DrawLineAt(y, q, s_.kb.opt[OptAt(q)].text, chosen || q == move_pos_ || q == mark_);
  } else if (q == Count() + 1 && Count() < s_.kb.max_opt) {
    // The edit buffer belongs to the NEW line only while the cursor is on it.
    DrawLineAt(y, q, cur_ == q ? buf_ : store::TextRec{}, chosen);
  } else {
    // Lines past the end are blanked over their full width, which clears what stood there before
    // the list became shorter or was scrolled.
    tui::ScreenOutput& out = ui_.out;
    out.GotoXY(kNumberCol, y);
    out.SetCol(Role::Text);
    out.OutSpaces(kLastCol - kNumberCol + 1);
  }
}

void OptionsScreen::DrawList() {
  for (int q = first_; q < first_ + kLines; ++q) DrawLine(q, false);
}

// Only adjusts first_ and reports whether it changed. Drawing is left to the caller, who must
// redraw the whole list after true, since every line then shows another entry.
bool OptionsScreen::Reveal(int q) {
  const int before = first_;
  first_ = tui::KeepInSight(first_, q, kLines);
  return first_ != before;
}

// Edits a copy of the option's text in buf_ and returns the command that ended the edit. A change
// is stored before the command is returned, so whatever Run does next already works on the new
// text.
Cmd OptionsScreen::EditField() {
  if (cur_ <= Count())
    buf_ = s_.kb.opt[cur_].text;
  else
    buf_ = store::TextRec{};
  const int y = kFirstRow + cur_ - first_;
  bool changed = false;
  Cmd cmd = tui::CmdNone;
  if (on_desc_) {
    cmd = tui::EditDescr(ui_, kDescCol, y, kDescShown, buf_, changed);
  } else {
    // Lives only to the end of this branch, so the upper case setting for names does not reach the
    // description.
    const tui::UpperCaseScope upper(ui_.upper, ui_.upper.names);
    cmd = tui::EditName(ui_, kNameCol, y, buf_, changed);
  }
  if (changed) StoreField();
  return cmd;
}

// An existing option just takes the new text. On the NEW line the option must first be accepted by
// ConfirmChange and added; when it is refused, nothing is stored and the next EditField starts
// with an empty buffer.
void OptionsScreen::StoreField() {
  model::KnowledgeBase& kb = s_.kb;
  if (cur_ <= Count()) {
    model::SetOptText(kb, cur_, buf_);
    return;
  }
  // On the NEW line a text makes the option.
  if (buf_.name_len == 0 && buf_.desc_len == 0) return;
  // The confirmation may take commands of its own. The one that ended the edit is put back
  // afterwards, because MoveCursor and Point still consult the queue about it.
  const Cmd cmd = ui_.cmds.CurCmd();
  if (tui::ConfirmChange(ui_, kb, model::InsOpt(kb, cur_))) {
    model::AddOpt(kb, cur_);
    model::SetOptText(kb, cur_, buf_);
  }
  ui_.cmds.SetCurCmd(cmd);
  DrawList();
}

// Built afresh for each move, since the number of options can change between two commands. With 5
// options and room for more, entries is 5 and last is 6.
tui::FieldGrid OptionsScreen::Grid() const {
  // Left on option 1's name goes to its description and Right on the last line's description
  // to its name; PgDn reaches the NEW line.
  return {.entries = Count(),
          .last = LastLine(),
          .fields = 2,
          .page = kLines,
          .wraps_at_ends = true,
          .pages_to_new = true};
}

// The list is redrawn only when the move scrolled it; otherwise the next EditField simply opens at
// the new place.
void OptionsScreen::MoveCursor(Cmd cmd) {
  const tui::FieldCursor to =
      tui::MoveInGrid(Grid(), {cur_, on_desc_ ? 1 : 0, first_}, cmd, tui::Backwards(ui_.cmds));
  cur_ = to.line;
  on_desc_ = to.field == 1;
  if (to.first == first_) return;
  first_ = to.first;
  DrawList();
}

// A click that hits no field leaves the cursor alone, and the same field is edited again. first_
// need not change, as only lines in sight can be pointed at.
void OptionsScreen::Point() {
  const auto to = PointedField(ui_.cmds, Grid(), kPlace, {cur_, on_desc_ ? 1 : 0, first_});
  if (!to) return;
  cur_ = to->line;
  on_desc_ = to->field == 1;
}

void OptionsScreen::KeepCurrent() { s_.cur_opt = std::clamp(cur_, 1, std::max(Count(), 1)); }

// Setting s_.next is what ends the loop in Run. The current option is stored first, so that the
// next screen can start from it.
void OptionsScreen::Values() {
  if (Count() == 0) {
    tui::ConfirmChange(ui_, s_.kb, kNoOptions);
    return;
  }
  KeepCurrent();
  s_.next = ScreenId::OptionValues;
}

// When EvalOnScreen returns false, neither the session's current option nor the next screen is
// touched and editing goes on.
void OptionsScreen::Evaluate() {
  if (Count() == 0) {
    tui::ConfirmChange(ui_, s_.kb, kNoOptions);
    return;
  }
  if (!EvalOnScreen(s_)) return;
  KeepCurrent();
  s_.next = ScreenId::Evaluation;
}

// Does nothing on the NEW line, where typing a text makes the option, nor when the list is full.
// The cursor ends on the name of the new option, ready for typing.
void OptionsScreen::InsertAt(int o) {
  if (o < 1 || o > Count() || Count() >= s_.kb.max_opt) return;
  if (!tui::ConfirmChange(ui_, s_.kb, model::InsOpt(s_.kb, o))) return;
  model::AddOpt(s_.kb, o);
  cur_ = o;
  on_desc_ = false;
  Reveal(cur_);
  DrawList();
}

void OptionsScreen::DeleteAt(int o) {
  if (o < 1 || o > Count()) return;
  if (!tui::ConfirmChange(ui_, s_.kb, model::DelOpt(s_.kb, o))) return;
  model::RemOpt(s_.kb, o);
  cur_ = std::clamp(cur_, 1, LastLine());
  Reveal(cur_);
  DrawList();
}

// Returns the chosen line, or 0 after Cancel. Needs at least one option, as the clamp below has no
// valid range otherwise. With travel, move_src_ must be set before the call, and the caller clears
// move_pos_ afterwards.
int OptionsScreen::Choose(int start, bool travel) {
  tui::CommandQueue& cmds = ui_.cmds;
  const tui::CmdState state(cmds);
  const tui::CmdSet moves{tui::CmdUp,  tui::CmdDown, tui::CmdHome,
                          tui::CmdEnd, tui::CmdPgUp, tui::CmdPgDn};
  cmds.SetCmds(tui::GlobalCmds | moves |
               tui::CmdSet{tui::CmdReturn, tui::CmdCancel, tui::CmdPoint});
  DescribeChoiceMouse(cmds);
  cmds.SetShown(tui::GlobalCmds | tui::CmdSet{tui::CmdReturn, tui::CmdCancel});
  // The cursor may come from the NEW line, which cannot be chosen: with 5 options, a start of 6
  // becomes 5.
  int o = std::clamp(start, 1, Count());
  for (;;) {
    if (travel) {
      // The line travels: the others close up behind it.
      move_pos_ = o;
      Reveal(o);
      DrawList();
    } else {
      // Here only the highlight moves, so the whole list is drawn just when it scrolled. The
      // highlight is taken off again after the wait, before o changes.
      if (Reveal(o)) DrawList();
      DrawLine(o, true);
    }
    cmds.WaitCmd();
    if (!travel) DrawLine(o, false);
    const Cmd cmd = cmds.CurCmd();
    if (cmd == tui::CmdReturn) return o;
    if (cmd == tui::CmdCancel) return 0;
    if (cmd == tui::CmdPoint) {
      // PointedLine gives 0 when no option was hit. Pointing at a line only moves there; the loop
      // still waits for Return or Cancel.
      if (const int at = PointedLine(cmds, Count(), first_, kLines, kPlace))
        o = at;
      else
        tui::TakeDoubleClickEnter(cmds);
      continue;
    }
    o = PickMove(cmd, o, Count(), kLines);
  }
}

// Gives 0 both for an empty list and after Cancel, so callers need one test. The prompt takes the
// place of the menu bar, which is shown again before returning.
int OptionsScreen::SelectOpt(std::string_view prompt, int start) {
  if (Count() == 0) return 0;
  ui_.menus.PromptLine(prompt);
  const int chosen = Choose(start, false);
  ui_.menus.ShowBar(bar_);
  return chosen;
}

void OptionsScreen::MenuInsert() {
  if (Count() == 0 || Count() >= s_.kb.max_opt) return;
  // With a single option the only position to insert at is 1, so there is nothing to ask.
  const int o = Count() == 1 ? 1 : SelectOpt("Inserting new option: Select its position", cur_);
  if (o != 0) InsertAt(o);
}

void OptionsScreen::CopyOrJoin(bool join) {
  const int from =
      SelectOpt(join ? "Joining options: Select source" : "Select option to copy", cur_);
  if (from == 0) return;
  // Keeps the source highlighted while the highlight of the second selection moves on. It is
  // cleared before the DrawList at the end, which then draws the line plain.
  mark_ = from;
  const int to = SelectOpt(
      join ? "Joining options: Select destination" : "Copying option: Select destination", from);
  mark_ = 0;
  // Cancelling the second selection, or choosing the source itself, changes nothing and leaves the
  // cursor where it was.
  if (to != 0 && to != from) {
    if (join)
      model::JoinOpt(s_.kb, from, to);
    else
      model::CopOpt(s_.kb, from, to);
    cur_ = to;
    on_desc_ = false;
  }
  DrawList();
}

void OptionsScreen::MoveOption() {
  const int from = SelectOpt("Select option to move", cur_);
  if (from == 0) return;
  ui_.menus.PromptLine("Moving option: Select destination");
  // Must be set before Choose, whose first redraw already asks OptAt which option belongs on which
  // line.
  move_src_ = from;
  const int placed = Choose(from, true);
  // Cleared before the list is drawn again: once MovOpt has changed the real order, OptAt would
  // otherwise shift the lines a second time.
  move_pos_ = move_src_ = 0;
  if (placed != 0) {
    if (placed != from) model::MovOpt(s_.kb, from, placed);
    cur_ = placed;
    on_desc_ = false;
  }
  // Needed after Cancel as well, since the travelling line may have scrolled the cursor's line out
  // of sight.
  Reveal(cur_);
  DrawList();
  // Choose is called directly here, without SelectOpt, so the bar has to be put back by hand.
  ui_.menus.ShowBar(bar_);
}

void OptionsScreen::MenuDelete() {
  const int o = SelectOpt("Select option to delete", cur_);
  if (o != 0) DeleteAt(o);
}

void OptionsScreen::MenuChoice() {
  // The reports of evaluation, option values and (dis)advantages are for one option.
  ScopeFn scope([this](reports::Report& r, reports::Section section) {
    // Sections that do not depend on options, and an empty list, go ahead without a question. A
    // cancelled selection returns false instead.
    if (!reports::Info(section).options || Count() == 0) return true;
    const int o = SelectOpt("Select option for the report", cur_);
    if (o == 0) return false;
    r.SelectOption(o);
    return true;
  });
  reports_.Dialogue(bar_, screen_cmds_, [this](tui::EntryId entry) {
    const BarEntries& t = s_.bar;
    if (entry == t.option_values) {
      Values();
    } else if (entry == t.evaluation) {
      Evaluate();
    } else if (entry == t.insert) {
      MenuInsert();
    } else if (entry == t.copy) {
      CopyOrJoin(false);
    } else if (entry == t.join) {
      CopyOrJoin(true);
    } else if (entry == t.move) {
      MoveOption();
    } else if (entry == t.del) {
      MenuDelete();
    } else if (entry == t.quit) {
      Leave(false);
    }
    return false;
  }, &scope);
}

// The cursor is saved first, so a later fresh Run starts on the same option.
void OptionsScreen::Leave(bool requeue) {
  KeepCurrent();
  LeaveFor(s_, window_, ScreenId::Main, requeue);
}

// Runs the screen until some action sets s_.next. Each round edits the field under the cursor,
// then acts on the command that ended the edit. A fresh run draws the frame and takes the cursor
// from the session; otherwise the cursor, field and scroll position of the previous run are kept.
void OptionsScreen::Run(bool fresh) {
  tui::CommandQueue& cmds = ui_.cmds;
  tui::Menus& menus = ui_.menus;
  const BarEntries& t = s_.bar;
  const tui::CmdState state(cmds);
  if (fresh) {
    KbScreenFrame(s_, window_, " OPTIONS $", "  K", ScreenId::Options);
    DrawHeads();
    cur_ = std::clamp(s_.cur_opt, 1, LastLine());
    on_desc_ = false;
    first_ = 1;
  }
  // The list may have become shorter since the last run, so a kept cursor is checked again too.
  cur_ = std::clamp(cur_, 1, LastLine());
  Reveal(cur_);
  mark_ = move_pos_ = move_src_ = 0;
  // What the last edit held is no text of the NEW line (the options may be new since).
  buf_ = store::TextRec{};

  BuildMenus();
  menus.ShowBar(bar_);
  // Comes before the Alt commands are made, as each run creates and binds them anew.
  cmds.ResetLocCmds();
  alt_.emplace(cmds, std::initializer_list<AltEntries::Binding>{{'R', t.report}, {'Q', t.quit}});
  // BindKey is given no command, so it has to follow directly on the CreLocCmd whose command the
  // key is to produce.
  auto alt = [&](char c) {
    const Cmd cmd = cmds.CreLocCmd();
    cmds.BindKey(platform::AltKey(c));
    return cmd;
  };
  alt_v_ = alt('V');
  alt_o_ = alt('O');
  alt_e_ = alt('E');
  alt_i_ = alt('I');
  alt_c_ = alt('C');
  alt_j_ = alt('J');
  alt_m_ = alt('M');
  alt_d_ = alt('D');
  const bool values = HasAttributes();
  screen_cmds_ = alt_->Cmds() | kScreenCmds | tui::CmdSet{alt_i_, alt_c_, alt_j_, alt_m_, alt_d_};
  tui::CmdSet shown = tui::GlobalCmds | tui::CmdSet{tui::CmdInsert, tui::CmdMenu, tui::CmdReturn};
  // alt_v_, alt_o_ and alt_e_ are created in either case, so the comparisons in the loop have
  // current commands, but they are enabled only when there are attributes.
  if (values) {
    screen_cmds_ = screen_cmds_ | tui::CmdSet{alt_v_, alt_o_, alt_e_};
    shown = shown | tui::CmdSet{tui::CmdValues, tui::CmdEvaluation};
  }
  tui::CmdSet enabled = tui::GlobalCmds | screen_cmds_ |
                        tui::CmdSet{tui::CmdReturn, tui::CmdUp,   tui::CmdDown,   tui::CmdLeft,
                                    tui::CmdRight,  tui::CmdHome, tui::CmdEnd,    tui::CmdPgUp,
                                    tui::CmdPgDn,   tui::CmdInsert, tui::CmdIns, tui::CmdDel,
                                    tui::CmdBackslash, tui::CmdTab, tui::CmdCancel,
                                    tui::CmdPoint};
  if (values) enabled = enabled | tui::CmdSet{tui::CmdValues, tui::CmdEvaluation};
  cmds.SetCmds(enabled);
  cmds.SetShown(shown);
  alt_->Describe(menus, cmds);
  DescribeKeys(cmds, "Back to the main screen",
               {{tui::CmdChar, "Type a name or description"},
                {tui::CmdReturn, "Keep it, on to the next line"},
                {tui::CmdValues, "The options' values"},
                {alt_v_, "The options' values"},
                {alt_o_, "The options' values"},
                {tui::CmdEvaluation, "Evaluate the options"},
                {alt_e_, "Evaluate the options"},
                {tui::CmdInsert, "Insert an option here"},
                {tui::CmdIns, "Insert an option here"},
                {alt_i_, "Insert an option here"},
                {alt_c_, "Copy an option"},
                {alt_j_, "Join two options"},
                {alt_m_, "Move an option"},
                {tui::CmdDel, "Delete this option"},
                {alt_d_, "Delete this option"}});
  DescribeMouse(cmds, "Go to the name or description clicked", "Edit it as it stands, as F5");
  DrawList();

  while (s_.next == ScreenId::None) {
    const Cmd cmd = EditField();
    // No command means there is nothing to act on, so the same field is opened again.
    if (cmd == tui::CmdNone) continue;
    if (cmd == tui::CmdValues || cmd == alt_v_ || cmd == alt_o_) {
      Values();
    } else if (cmd == tui::CmdEvaluation || cmd == alt_e_) {
      Evaluate();
    } else if (cmd == tui::CmdInsert || cmd == tui::CmdIns || cmd == alt_i_) {
      // The key inserts at the cursor without asking, whereas the menu entry lets the position be
      // selected.
      InsertAt(cur_);
    } else if (cmd == alt_c_ || cmd == alt_j_) {
      CopyOrJoin(cmd == alt_j_);
    } else if (cmd == alt_m_) {
      MoveOption();
    } else if (cmd == tui::CmdDel || cmd == alt_d_) {
      DeleteAt(cur_);
    } else if (cmd == tui::CmdPoint) {
      Point();
    } else if (!ScreenCmd(cmd, menus, *alt_, [&] { MenuChoice(); },
                          [&](bool requeue) { Leave(requeue); })) {
      // Reached only by commands that neither the branches above nor ScreenCmd took; these are
      // treated as moves in the grid.
      MoveCursor(cmd);
    }
  }
}

}  // namespace kav::screens
