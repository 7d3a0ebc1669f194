// The groups screen.
#include "screens/groups_screen.h"

#include <algorithm>

#include "model/attribute_tree.h"
#include "model/groups.h"
#include "screens/list_pick.h"
#include "screens/screen_exit.h"
#include "screens/screen_help.h"
#include "screens/screen_start.h"
#include "tui/confirm_change.h"
#include "tui/field_editors.h"
#include "tui/field_grid.h"
#include "tui/text_out.h"

namespace kav::screens {

using tui::Cmd;
using tui::CmdSet;
using tui::MenuId;
using tui::Role;

namespace {
// Screen columns of a line: number, name, description (shown in 46 columns) and count.
constexpr int kNumberX = 2, kNameX = 6, kDescrX = 27, kDescrShown = 46, kCountX = 74;
// Besides these, ChooseLine allows Return, Cancel and Point, which it handles itself; the list
// keys go on to PickMove.
constexpr CmdSet kListKeys{tui::CmdUp,  tui::CmdDown, tui::CmdHome,
                           tui::CmdEnd, tui::CmdPgUp, tui::CmdPgDn};
// Where the lines stand, for the mouse.
constexpr tui::GridPlace kPlace{.top = 6, .left = kNumberX, .right = 79,
                                .field_x = {kNameX, kDescrX}};
}  // namespace

GroupsScreen::GroupsScreen(Session& session, ReportMenu& reports)
    : s_(session), reports_(reports), ui_(session.ui) {}

// Gives the report its group before it is written. False means that no group was chosen, by Esc or
// because there are no groups; a section that isn't written by group passes without a question.
bool GroupsScreen::GroupScope::Select(reports::Report& r, reports::Section section) {
  // The sections written group by group cover the group the user selects.
  if (!reports::Info(section).groups) return true;
  // The group is picked in the list itself with the prompt on row 1, where the menu bar stands, so
  // the menus have to go first.
  screen_.ui_.menus.CloseMenus();
  const int g = screen_.SelectGrp("Select group for the report");
  if (g == 0) return false;
  r.SelectGroup(g);
  return true;
}

void GroupsScreen::BuildMenus() {
  tui::Menus& m = ui_.menus;
  const BarEntries& t = s_.bar;
  m.BeginMenus(3);
  bar_ = m.CreMenu();
  m.PlaceMenu(bar_, 1, 1, platform::kScreenCols);
  for (tui::EntryId e : {t.insert, t.copy, t.join, t.move, t.del})
    m.AddMainMenu(bar_, e, MenuId::None, 0, 3);
  reports_.AddTo(bar_, 14);
  m.AddMainMenu(bar_, t.quit, MenuId::None, 0, 3);
}

// Counts from the root attribute for each existing group; the entries above grp_count stay 0.
// DrawLine only reads counts_, so a change that renumbers groups or alters their functions must
// call this before it draws, or the old numbers show.
void GroupsScreen::Recount() {
  counts_.fill(0);
  for (int g = 1; g <= s_.kb.grp_count; ++g)
    counts_[g] = model::CountGrpFnc(s_.kb, model::kRoot, g);
}

// The NEW line counts as a line only while there is room for another group. With a maximum of
// five, two groups give 3, but five groups give 5 and no NEW line.
int GroupsScreen::LastLine() const {
  return std::min(s_.kb.grp_count + 1, model::kMaxGroups);
}

// Changes only first_ and draws nothing; a caller that may have scrolled has to draw the list
// itself.
void GroupsScreen::KeepVisible(int line) {
  first_ = tui::KeepInSight(first_, line, kListRows);
}

// Line i shows group i. Entry 0 is a filler, since lines and groups count from 1.
GroupsScreen::Order GroupsScreen::Identity() const {
  Order order{};
  for (int i = 0; i <= model::kMaxGroups; ++i) order[i] = i;
  return order;
}

// The line is the place on the screen and g the group shown there; they differ only while
// MoveGroup previews a move. The printed number follows the line, the texts and the count follow
// g.
void GroupsScreen::DrawLine(int line, int g, bool marked) {
  tui::ScreenOutput& out = ui_.out;
  const int y = Row(line);
  const Role text = marked ? Role::Highlight : Role::Text;
  const Role entered = marked ? Role::Highlight : Role::Entered;
  out.GotoXY(kNumberX, y);
  out.SetCol(text);
  // The whole line is blanked first, so a shorter text leaves no remains and lines past the last
  // one come out empty.
  out.OutSpaces(78);
  if (line > LastLine()) return;
  out.GotoXY(kNumberX, y);
  // The NEW line borrows this empty record, so that its blank fields are drawn by the same calls
  // as those of a group.
  store::TextRec empty;
  const store::TextRec* rec = &empty;
  if (line <= s_.kb.grp_count) {
    rec = &s_.kb.grp[g];
    out.OutInt(line, 2);
    out.OutText(". ");
  } else {
    out.OutText("NEW");
  }
  out.GotoXY(kNameX, y);
  tui::WrName(out, rec->Name(), store::TextRec::kNameLen, entered, entered);
  out.GotoXY(kDescrX, y);
  tui::WrDescr(out, rec->Desc(), kDescrShown, entered, entered);
  if (line <= s_.kb.grp_count) {
    out.GotoXY(kCountX, y);
    out.SetCol(text);
    out.OutInt(counts_[g], 5);
  }
}

void GroupsScreen::DrawList(const Order& order, Marked marked) {
  for (int line = first_; line < first_ + kListRows; ++line) {
    // The list has more rows than order has entries, so order is read only for lines that hold a
    // group. Other lines get 0, which the test below keeps from matching an unused mark of 0.
    const int g = line <= s_.kb.grp_count ? order[line] : 0;
    DrawLine(line, g, g != 0 && (g == marked.a || g == marked.b));
  }
}

// Edits a copy of the texts and stores it only when the editor reports a change. The command that
// ended the field is returned for Carry to act on, after the text has been dealt with.
Cmd GroupsScreen::EditField() {
  model::KnowledgeBase& kb = s_.kb;
  KeepVisible(line_);
  const bool existing = line_ <= kb.grp_count;
  store::TextRec text = existing ? kb.grp[line_] : store::TextRec{};
  bool changed = false;
  const Cmd cmd = on_name_ ? tui::EditName(ui_, kNameX, Row(line_), text, changed)
                           : tui::EditDescr(ui_, kDescrX, Row(line_), kDescrShown, text, changed);
  if (!changed) return cmd;
  if (existing) {
    model::SetGrpText(kb, line_, text);
  } else if (text.name_len > 0 || text.desc_len > 0) {
    // Nothing is added for a NEW line left blank. If the change is refused, the redraw below wipes
    // what was typed; if it is made, line_ already stands on the new group, since it was the old
    // count plus 1.
    if (tui::ConfirmChange(ui_, kb, model::CanAddGrp(kb))) {
      model::AddGrp(kb, text);
      // The new group is the last one and has no functions yet, so setting its one count is enough
      // and Recount is not needed.
      counts_[kb.grp_count] = 0;
    }
  }
  DrawList();
  return cmd;
}

tui::FieldGrid GroupsScreen::Grid() const {
  // Left on line 1's name and Right on the last line's description keep the cursor; PgDn
  // stops at the last group.
  return {.entries = s_.kb.grp_count, .last = LastLine(), .fields = 2, .page = kListRows};
}

// MoveInGrid works on line, field (0 name, 1 description) and first line together. The list is
// drawn again only when it scrolled, as the cursor itself leaves no mark in it.
void GroupsScreen::MoveCursor(Cmd cmd) {
  const tui::FieldCursor to = tui::MoveInGrid(Grid(), {line_, on_name_ ? 0 : 1, first_}, cmd,
                                              tui::Backwards(ui_.cmds));
  line_ = to.line;
  on_name_ = to.field == 0;
  if (to.first == first_) return;
  first_ = to.first;
  DrawList();
}

// A click outside the fields gives no position, and the cursor then stays where it is.
void GroupsScreen::Point() {
  const auto to = PointedField(ui_.cmds, Grid(), kPlace, {line_, on_name_ ? 0 : 1, first_});
  if (!to) return;
  line_ = to->line;
  on_name_ = to->field == 0;
}

// There must be at least one group, because the clamp below needs an upper bound of 1 or more;
// SelectGrp and MoveGroup test this first. The line is both the starting place and the result, and
// it may have moved even when false is returned.
bool GroupsScreen::ChooseLine(std::string_view prompt, int& line,
                              const std::function<void(int)>& show) {
  tui::CommandQueue& cmds = ui_.cmds;
  const int count = s_.kb.grp_count;
  bool chosen = false;
  {
    // This guard lives only in the inner block, so the caller's commands are back before the bar
    // and the list are drawn again.
    const tui::CmdState state(cmds);
    cmds.SetCmds(tui::GlobalCmds | kListKeys |
                 CmdSet{tui::CmdReturn, tui::CmdCancel, tui::CmdPoint});
    DescribeChoiceMouse(cmds);
    cmds.SetShown(tui::GlobalCmds | CmdSet{tui::CmdReturn, tui::CmdCancel});
    ui_.menus.PromptLine(prompt);
    line = std::clamp(line, 1, count);
    for (;;) {
      KeepVisible(line);
      show(line);
      cmds.WaitCmd();
      const Cmd cmd = cmds.CurCmd();
      if (cmd == tui::CmdReturn || cmd == tui::CmdCancel) {
        chosen = cmd == tui::CmdReturn;
        break;
      }
      if (cmd == tui::CmdPoint) {
        if (const int at = PointedLine(cmds, count, first_, kListRows, kPlace))
          line = at;
        else
          tui::TakeDoubleClickEnter(cmds);
        continue;
      }
      line = PickMove(cmd, line, count, kListRows);
    }
    // Clears the Return or Cancel that ended the choice, so that it isn't left as the current
    // command for the caller.
    cmds.SetCurCmd(tui::CmdNone);
  }
  ui_.menus.RedrawBar();
  // The choice may have scrolled the list, so the cursor's own line is brought back into sight;
  // the plain redraw then removes the marks and any previewed order.
  KeepVisible(line_);
  DrawList();
  return chosen;
}

// The list keeps its stored order here, so the chosen line number is also the group number. The
// result is 0 when there are no groups as well as on Esc.
int GroupsScreen::SelectGrp(std::string_view prompt, int source) {
  if (s_.kb.grp_count == 0) return 0;
  int line = line_;
  const Order order = Identity();
  if (!ChooseLine(prompt, line, [&](int at) { DrawList(order, {source, at}); })) return 0;
  return line;
}

// The new empty group takes number p and the cursor goes to its name, ready for typing. Groups
// from p on get new numbers, hence the full recount.
void GroupsScreen::InsertAt(int p) {
  model::KnowledgeBase& kb = s_.kb;
  if (!tui::ConfirmChange(ui_, kb, model::CanInsGrp(kb, p))) return;
  model::InsGrp(kb, p, store::TextRec{});
  Recount();
  line_ = p;
  on_name_ = true;
  DrawList();
}

void GroupsScreen::DeleteAt(int g) {
  model::KnowledgeBase& kb = s_.kb;
  if (!tui::ConfirmChange(ui_, kb, model::CanDelGrp(kb, g))) return;
  model::DelGrp(kb, g);
  Recount();
  line_ = std::min(line_, LastLine());
  DrawList();
}

// Both functions take the source first and the destination second. Esc at either prompt ends it
// before anything is changed. Choosing the same group twice is not tested here; that is left to
// the check.
void GroupsScreen::TwoGroups(std::string_view source_prompt, std::string_view dest_prompt,
                             model::ErrCode (*check)(model::KnowledgeBase&, int, int),
                             void (*perform)(model::KnowledgeBase&, int, int)) {
  model::KnowledgeBase& kb = s_.kb;
  const int a = SelectGrp(source_prompt);
  if (a == 0) return;
  const int b = SelectGrp(dest_prompt, a);
  if (b == 0) return;
  if (!tui::ConfirmChange(ui_, kb, check(kb, a, b))) return;
  perform(kb, a, b);
  Recount();
  line_ = b;
  DrawList();
}

void GroupsScreen::Copy() {
  TwoGroups("Select group to copy", "Copying group: Select destination", model::CanCopGrp,
            model::CopGrp);
}

void GroupsScreen::Join() {
  TwoGroups("Joining groups: Select source", "Joining groups: Select destination",
            model::CanJoinGrp, model::JoinGrp);
}

void GroupsScreen::MoveGroup() {
  model::KnowledgeBase& kb = s_.kb;
  if (kb.grp_count <= 1) return;
  const int a = SelectGrp("Select group to move");
  if (a == 0) return;
  // The chosen group's line travels through the list; the others close up behind it.
  int to = a;
  const bool placed = ChooseLine("Moving group: Select destination", to, [&](int at) {
    Order order = Identity();
    auto first = order.begin();
    if (at < a)
      std::rotate(first + at, first + a, first + a + 1);
    else
      std::rotate(first + a, first + a + 1, first + at + 1);
    DrawList(order, {a, 0});
  });
  // ChooseLine has already restored the stored order on the screen, so a cancelled move or one to
  // its own line needs no more work.
  if (!placed || to == a) return;
  if (!tui::ConfirmChange(ui_, kb, model::CanMovGrp(kb, a, to))) return;
  model::MovGrp(kb, a, to);
  Recount();
  line_ = to;
  DrawList();
}

// Carries out the command that ended a field. The screen's own commands are tested first, then
// those ScreenCmd handles; what is left moves the cursor.
void GroupsScreen::Carry(Cmd cmd) {
  tui::CommandQueue& cmds = ui_.cmds;
  model::KnowledgeBase& kb = s_.kb;
  const bool on_group = line_ <= kb.grp_count;
  if (cmd == tui::CmdInsert || cmd == cmd_insert_) {
    // Inserting needs a group under the cursor and room for one more; on the NEW line the key does
    // nothing, since a group is added there by typing.
    if (on_group && kb.grp_count < model::kMaxGroups) InsertAt(line_);
  } else if (cmd == tui::CmdDel || cmd == cmd_delete_) {
    // The last remaining group can't be deleted, and the NEW line holds nothing to delete.
    if (on_group && kb.grp_count > 1) DeleteAt(line_);
  } else if (cmd == cmd_copy_) {
    Copy();
  } else if (cmd == cmd_join_) {
    Join();
  } else if (cmd == cmd_move_) {
    MoveGroup();
  } else if (cmd == tui::CmdPoint) {
    Point();
  } else if (!ScreenCmd(cmd, ui_.menus, *alt_, [&] { MenuChoice(); }, [&](bool requeue) {
               s_.next = ScreenId::KnowledgeBase;
               // Alt-X, F3 and Ctrl-\ are carried out further up, where they belong.
               if (requeue) cmds.SimCmd(cmd, cmds.CurKey());
             })) {
    MoveCursor(cmd);
  }
}

void GroupsScreen::MenuChoice() {
  model::KnowledgeBase& kb = s_.kb;
  const BarEntries& t = s_.bar;
  // Unlike the keys, which act on the cursor's line, the menu entries ask for the group. The scope
  // is passed along so that a report covering one group can ask for it too.
  reports_.Dialogue(bar_, screen_cmds_, [&](tui::EntryId entry) {
    if (entry == t.insert) {
      if (kb.grp_count >= model::kMaxGroups) return false;
      // With a single group the position is 1 without a question. With none, SelectGrp returns 0
      // and nothing is inserted.
      const int p = kb.grp_count == 1 ? 1 : SelectGrp("Inserting new group: Select its position");
      if (p != 0) InsertAt(p);
    } else if (entry == t.copy) {
      Copy();
    } else if (entry == t.join) {
      Join();
    } else if (entry == t.move) {
      MoveGroup();
    } else if (entry == t.del) {
      if (kb.grp_count <= 1) return false;
      const int g = SelectGrp("Select group to delete");
      if (g != 0) DeleteAt(g);
    } else if (entry == t.quit) {
      s_.next = ScreenId::KnowledgeBase;
    }
    return false;
  }, &scope_);
}

// A fresh visit draws the frame and puts the cursor on the first name; otherwise window, cursor
// and counts are kept. Menus and commands are set up in both cases.
void GroupsScreen::Run(bool fresh) {
  tui::CommandQueue& cmds = ui_.cmds;
  tui::ScreenOutput& out = ui_.out;
  const BarEntries& t = s_.bar;
  const tui::CmdState state(cmds);
  if (fresh) {
    KbScreenFrame(s_, window_, " GROUPS $", "  P", ScreenId::Groups);
    out.SetCol(Role::Text);
    out.GotoXY(6, 5);
    out.OutText("Group");
    out.GotoXY(27, 5);
    out.OutText("Description");
    out.GotoXY(70, 5);
    out.OutText("Functions");
    line_ = 1;
    first_ = 1;
    on_name_ = true;
    Recount();
    DrawList();
  }
  BuildMenus();
  // The local commands are made anew on each visit, so this reset must come before alt_ and the
  // cmd_ fields are filled.
  cmds.ResetLocCmds();
  alt_.emplace(cmds, std::initializer_list<AltEntries::Binding>{{'R', t.report}, {'Q', t.quit}});
  auto local = [&](std::initializer_list<char> letters) {
    const Cmd cmd = cmds.CreLocCmd();
    for (char c : letters) cmds.BindKey(platform::AltKey(c));
    return cmd;
  };
  cmd_insert_ = local({'I', 'A'});
  cmd_copy_ = local({'C'});
  cmd_join_ = local({'J'});
  cmd_move_ = local({'M'});
  cmd_delete_ = local({'D'});
  screen_cmds_ = alt_->Cmds() | kScreenCmds |
                 CmdSet{cmd_insert_, cmd_copy_, cmd_join_, cmd_move_, cmd_delete_, tui::CmdInsert,
                        tui::CmdDel, tui::CmdBackslash};
  cmds.SetCmds(tui::GlobalCmds | screen_cmds_ | tui::ListCmds |
               CmdSet{tui::CmdReturn, tui::CmdTab, tui::CmdCancel, tui::CmdPoint});
  cmds.SetShown(tui::GlobalCmds | CmdSet{tui::CmdEdit, tui::CmdInsert, tui::CmdMenu});
  alt_->Describe(ui_.menus, cmds);
  DescribeKeys(cmds, "Back to the trees",
               {{tui::CmdChar, "Type a name or description"},
                {tui::CmdReturn, "Keep it, on to the next line"},
                {tui::CmdInsert, "Insert a group here"},
                {cmd_insert_, "Insert a group here"},
                {cmd_copy_, "Copy a group"},
                {cmd_join_, "Join two groups"},
                {cmd_move_, "Move a group"},
                {tui::CmdDel, "Delete this group"},
                {cmd_delete_, "Delete this group"}});
  DescribeMouse(cmds, "Go to the name or description clicked", "Edit it as it stands, as F5");
  ui_.menus.ShowBar(bar_);

  while (s_.next == ScreenId::None) Carry(EditField());
  // The window is closed only on the way back to the knowledge base screen. For any other next
  // screen it stays, and a later visit that isn't fresh relies on that, since it draws no frame.
  if (s_.next == ScreenId::KnowledgeBase) window_.reset();
}

}  // namespace kav::screens
