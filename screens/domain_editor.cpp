// The domain editor.
#include "screens/domain_editor.h"

#include <algorithm>
#include <cstdio>

#include "model/domain.h"
#include "screens/list_pick.h"
#include "screens/report_scopes.h"
#include "screens/screen_exit.h"
#include "screens/screen_help.h"
#include "screens/sub_window.h"
#include "tui/confirm_change.h"
#include "tui/field_editors.h"
#include "tui/field_grid.h"
#include "tui/screen_frame.h"
#include "tui/text_out.h"
#include "tui/value_display.h"

namespace kav::screens {

using tui::Cmd;
using tui::CmdSet;
using tui::MenuId;
using tui::Role;

// Edits the domain of the current attribute, either as a scrolling list of discrete values or as a
// three-field form for a contiguous one. Run opens the domain in dom_, builds menus and commands,
// and then loops: the editor of the field under the cursor waits for a command, stores what was
// typed and hands the command back, and Handle or ScreenCmd carries it out. The loop ends when
// s_.next names another screen. line_, col_ and first_ hold the cursor and scroll position between
// the steps. Inserts, copies, moves and deletes pass ConfirmChange before the model is altered.
DomEditorEntries::DomEditorEntries(tui::Menus& m)
    : order_none(m.CreEntry('N', "> N#one")),
      order_increasing(m.CreEntry('I', "> I#ncreasing")),
      order_decreasing(m.CreEntry('D', "> D#ecreasing")) {}

DomainEditor::DomainEditor(Session& session, ReportMenu& reports)
    : s_(session), reports_(reports), ui_(session.ui) {}

namespace {

// The list: screen columns 2 to 79, rows 7 to 22; list columns are relative to it.
constexpr int kListX1 = 2, kListY1 = 7, kListX2 = 79, kListY2 = 22;
// The description starts at 26 and its 47 characters end at 72, so the class follows at 73.
// Changing one width means moving what stands to its right.
constexpr int kNameCol = 5, kDescrCol = 26, kDescrShown = 47, kClassCol = 73;
// Where the lines stand on the screen, for the mouse.
constexpr tui::GridPlace kPlace{.top = kListY1, .left = kListX1, .right = kListX2,
                                .field_x = {kListX1 + kNameCol, kListX1 + kDescrCol,
                                            kListX1 + kClassCol}};
// The contiguous domain's fields, one under the other on rows 5 to 7 from column 17.
constexpr int kFieldCol = 17;
// Three lines with one field each. Grid lines count from 1 and field_ from 0, so RunContiguous
// passes field_ + 1 and takes 1 off the result.
constexpr tui::FieldGrid kFields{.entries = 3, .last = 3, .fields = 1, .page = 3};
constexpr tui::GridPlace kFieldsPlace{.top = 5, .left = 3, .right = kListX2,
                                      .field_x = {kFieldCol}};

// The list window made current for the length of a scope.
class ListWindow : public SubWindow {
 public:
  explicit ListWindow(tui::ScreenOutput& out)
      : SubWindow(out, kListX1, kListY1, kListX2, kListY2) {}
};

// The shorter texts are padded to the four characters of Good, so that a class drawn over another
// one wipes it out completely. A class other than good or bad shows as blanks.
std::string_view ClassText(int cls) {
  switch (cls) {
    case model::kClsGood:
      return "Good";
    case model::kClsBad:
      return "Bad ";
    default:
      return "    ";
  }
}

std::string_view NameOf(const store::TextRec& t) {
  return {t.name.data(), t.name_len};
}

}  // namespace

// Make has to come first, since ShowOrderMark and MenuChoice read the entries through entries_.
// For the contiguous form mm.order keeps its initial value, so ShowOrderMark is for the discrete
// list alone.
void DomainEditor::BuildMenus(bool discrete) {
  tui::Menus& m = ui_.menus;
  const BarEntries& t = s_.bar;
  const DomEditorEntries& a = entries_.Make(m);
  DomEditorMenus mm{};
  m.BeginMenus(3);
  mm.bar = m.CreMenu();
  m.PlaceMenu(mm.bar, 1, 1, platform::kScreenCols);
  if (discrete) {
    mm.order = m.CreMenu();
    m.AddMainMenu(mm.bar, t.insert, MenuId::None, 0, 3);
    m.AddMainMenu(mm.bar, t.copy, MenuId::None, 0, 3);
    m.AddMainMenu(mm.bar, t.move, MenuId::None, 0, 3);
    m.AddMainMenu(mm.bar, t.del, MenuId::None, 0, 3);
    m.AddMainMenu(mm.bar, t.order, mm.order, 13, 3);
    m.AddMenu(mm.order, a.order_none, MenuId::None, 0, false);
    m.AddMenu(mm.order, a.order_increasing, MenuId::None, 0, false);
    m.AddMenu(mm.order, a.order_decreasing, MenuId::None, 0, false);
  }
  reports_.AddTo(mm.bar, 14);
  m.AddMainMenu(mm.bar, t.quit, MenuId::None, 0, 3);
  mm_ = mm;
}

void DomainEditor::ShowOrderMark() {
  const DomEditorEntries& a = *entries_;
  const int order = Dom().Order();
  ui_.menus.MarkRadio(mm_.order, order == model::kOrderIncreasing   ? a.order_increasing
                                 : order == model::kOrderDecreasing ? a.order_decreasing
                                                                    : a.order_none);
}

void DomainEditor::BuildCmds(bool discrete) {
  tui::CommandQueue& cmds = ui_.cmds;
  const BarEntries& t = s_.bar;
  cmds.ResetLocCmds();
  const CmdSet leaving = kScreenCmds | CmdSet{tui::CmdBackslash};
  if (!discrete) {
    alt_.emplace(cmds, std::initializer_list<AltEntries::Binding>{{'R', t.report}, {'Q', t.quit}});
    alt_->Describe(ui_.menus, cmds);
    DescribeKeys(cmds, "Back to the attribute", {{tui::CmdChar, "Type the unit, description or decimals"}});
    DescribeMouse(cmds, "Go to the field clicked", "Edit it as it stands, as F5");
    screen_cmds_ = alt_->Cmds() | leaving;
    cmds.SetCmds(tui::GlobalCmds | screen_cmds_ |
                 CmdSet{tui::CmdReturn, tui::CmdUp, tui::CmdDown, tui::CmdTab, tui::CmdCancel,
                        tui::CmdPoint});
    cmds.SetShown(tui::GlobalCmds | CmdSet{tui::CmdEdit, tui::CmdMenu});
    return;
  }
  alt_.emplace(cmds, std::initializer_list<AltEntries::Binding>{
                         {'O', t.order}, {'R', t.report}, {'Q', t.quit}});
  auto keys = [&](std::initializer_list<platform::KeyCode> bound) {
    const Cmd cmd = cmds.CreLocCmd();
    for (platform::KeyCode k : bound) cmds.BindKey(k);
    return cmd;
  };
  cmd_insert_ = keys({platform::AltKey('I'), platform::AltKey('A')});
  cmd_copy_ = keys({platform::AltKey('C')});
  cmd_move_ = keys({platform::AltKey('M')});
  cmd_delete_ = keys({platform::AltKey('D')});
  // The class keys are ordinary characters and are therefore kept out of the set passed to SetCmds
  // below. ChooseClass enables them while the cursor is on a class, so G, B and a space can be
  // typed in names and descriptions.
  cmd_good_ = keys({'G', 'g'});
  cmd_bad_ = keys({'B', 'b'});
  cmd_none_ = keys({' '});
  alt_->Describe(ui_.menus, cmds);
  DescribeKeys(cmds, "Back to the attribute",
               {{tui::CmdChar, "Type a value's name or description"},
                {tui::CmdReturn, "Keep it, on to the next line"},
                {cmd_insert_, "Insert a value here"},
                {tui::CmdInsert, "Insert a value here"},
                {tui::CmdIns, "Insert a value here"},
                {cmd_copy_, "Copy a value"},
                {cmd_move_, "Move a value"},
                {cmd_delete_, "Delete this value"},
                {tui::CmdDel, "Delete this value"},
                {cmd_good_, "Class Good"},
                {cmd_bad_, "Class Bad"},
                {cmd_none_, "Class None"}});
  DescribeMouse(cmds, "Go to the name, description or class clicked",
                "Edit a name or description as it stands, as F5");
  // Ins is also the line editor's insert toggle: as the screen's own command it never starts
  // an edit of the field.
  screen_cmds_ =
      alt_->Cmds() | leaving | CmdSet{cmd_insert_,    cmd_copy_,   cmd_move_,  cmd_delete_,
                                      tui::CmdInsert, tui::CmdIns, tui::CmdDel};
  cmds.SetCmds(tui::GlobalCmds | screen_cmds_ |
               CmdSet{tui::CmdReturn, tui::CmdUp, tui::CmdLeft, tui::CmdDown, tui::CmdRight,
                      tui::CmdHome, tui::CmdEnd, tui::CmdPgUp, tui::CmdPgDn, tui::CmdTab,
                      tui::CmdCancel, tui::CmdPoint});
  cmds.SetShown(tui::GlobalCmds | CmdSet{tui::CmdEdit, tui::CmdInsert, tui::CmdMenu});
}

void DomainEditor::DrawFrame() {
  model::KnowledgeBase& kb = s_.kb;
  tui::ScreenFrame(ui_, window_, " DISCRETE DOMAIN $", "A K", 3,
                   Dispatcher::LevelText(ScreenId::DomainEditor),
                   {NameOf(kb.A(Att()).text), {}, {}, NameOf(kb.text)});
  tui::ScreenOutput& out = ui_.out;
  out.SetCol(Role::Text);
  out.GotoXY(6, 6);
  out.OutText("Value");
  out.GotoXY(27, 6);
  out.OutText("Description");
  out.GotoXY(74, 6);
  out.OutText("Class");
}

void DomainEditor::DrawOrder() {
  tui::ScreenOutput& out = ui_.out;
  out.SetCol(Role::Text);
  out.GotoXY(3, 4);
  out.OutText("Domain order: ");
  tui::WrOrder(out, Dom().Order());
}

// Row and column are relative to the list, so the caller must hold a ListWindow, as DrawRow and
// ChooseClass do.
void DomainEditor::DrawClass(int row, int cls, Role role) {
  tui::ScreenOutput& out = ui_.out;
  out.GotoXY(kClassCol, row);
  out.SetCol(role);
  out.OutText(ClassText(cls));
}

// A number of 0 stands for the NEW line. Numbers up to 99 with dot and space are four characters
// wide, like NEW and its space, so the name begins in column 5.
void DomainEditor::DrawRow(int row, int number, const store::TextRec& text, int cls,
                           bool highlight) {
  tui::ScreenOutput& out = ui_.out;
  const ListWindow list(out);
  const Role base = highlight ? Role::Highlight : Role::Text;
  const Role entered = highlight ? Role::Highlight : Role::Entered;
  out.GotoXY(1, row);
  out.SetCol(base);
  if (number > 0) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%2d. ", number);
    out.OutText(buf);
  } else {
    out.OutText("NEW ");
  }
  tui::WrName(out, NameOf(text), store::TextRec::kNameLen, entered, base);
  out.OutSpaces(1);
  tui::WrDescr(out, {text.desc.data(), text.desc_len}, kDescrShown, entered, base);
  DrawClass(row, cls, highlight ? Role::Highlight : tui::ValColor(cls));
}

void DomainEditor::DrawLine(int line, bool highlight) {
  const int row = line - first_ + 1;
  if (row < 1 || row > kListLines) return;
  highlight = highlight || line == copy_src_;
  if (line <= Count())
    DrawRow(row, line, Dom().Value(line), Dom().Class(line), highlight);
  else
    DrawRow(row, 0, buf_, model::kClsNone, highlight);
}

void DomainEditor::DrawList() {
  tui::ScreenOutput& out = ui_.out;
  ListWindow(out).Clear(Role::Text);
  const int last = LastLine();
  for (int line = first_; line <= last && line < first_ + kListLines; ++line) DrawLine(line, false);
}

// Draws the list just when it had to scroll. A caller that changed the values must still call
// DrawList itself, as the line may have been in sight already.
bool DomainEditor::Reveal(int line) {
  const int first = tui::KeepInSight(first_, line, kListLines);
  if (first == first_) return false;
  first_ = first;
  DrawList();
  return true;
}

Cmd DomainEditor::EditField() {
  model::KnowledgeBase& kb = s_.kb;
  tui::ScreenOutput& out = ui_.out;
  const bool existing = line_ <= Count();
  store::TextRec text = existing ? Dom().Value(line_) : buf_;
  bool changed = false;
  Cmd cmd;
  {
    const ListWindow list(out);
    const int row = line_ - first_ + 1;
    cmd = col_ == kName ? tui::EditName(ui_, kNameCol, row, text, changed)
                        : tui::EditDescr(ui_, kDescrCol, row, kDescrShown, text, changed);
  }
  if (!changed) return cmd;
  if (existing) {
    model::SetDomVal(kb, Att(), line_, text);
    DrawLine(line_, false);
    return cmd;
  }
  buf_ = text;
  // A name or a description alone is enough to make a value; with both empty the line stays NEW.
  // If the user declines, buf_ keeps the text for a later edit.
  if (buf_.name_len > 0 || buf_.desc_len > 0) {
    const int v = Count() + 1;
    if (tui::ConfirmChange(ui_, kb, model::InsDomVal(kb, Att(), v), NameOf(kb.A(Att()).text))) {
      model::AddDomVal(kb, Att(), v, buf_, true);
      buf_ = store::TextRec{};
    }
  }
  // The classes may have been re-derived.
  DrawList();
  return cmd;
}

// Takes the place of EditField when the cursor is on a class, and likewise returns the command
// that ended it. On the NEW line no class is offered and nothing is stored.
Cmd DomainEditor::ChooseClass() {
  model::KnowledgeBase& kb = s_.kb;
  tui::CommandQueue& cmds = ui_.cmds;
  tui::ScreenOutput& out = ui_.out;
  const bool existing = line_ <= Count();
  const int start = existing ? Dom().Class(line_) : model::kClsNone;
  const int row = line_ - first_ + 1;
  const tui::CmdState state(cmds);
  bool ok[3] = {false, false, false};
  if (existing) {
    // Each class is tried with SetDomCls, and a result of 0 makes it one of those offered. ClrChg
    // then clears the tally the trials may have left; the real change is made by PutDomCls below.
    for (int cls : {model::kClsBad, model::kClsNone, model::kClsGood})
      ok[cls] = model::SetDomCls(kb, Att(), line_, cls) == 0;
    kb.tally.ClrChg();
  }
  // Indexed by class like ok, so the order here must match the class constants: bad 0, none 1,
  // good 2.
  const Cmd key_of[3] = {cmd_bad_, cmd_none_, cmd_good_};
  CmdSet keys{tui::CmdCancel};
  for (int cls = 0; cls < 3; ++cls)
    if (ok[cls]) keys.Add(key_of[cls]);
  cmds.EnableCmds(keys);

  out.GotoXY(3, 23);
  out.SetCol(Role::Text);
  if (!ok[0] && !ok[1] && !ok[2]) {
    out.OutText("No acceptable classes");
  } else {
    out.OutText("Acceptable classes : ");
    struct Offer {
      int cls;
      std::string_view key, word;
    };
    for (const Offer& o :
         {Offer{model::kClsNone, "<space>", "-None"}, Offer{model::kClsBad, "B", "-Bad"},
          Offer{model::kClsGood, "G", "-Good"}}) {
      if (!ok[o.cls]) continue;
      out.SetCol(Role::PanelHot);
      out.OutText(o.key);
      out.SetCol(Role::Text);
      out.OutText(o.word);
      out.OutSpaces(2);
    }
  }

  int cls = start;
  Cmd cmd;
  // The choice is held in cls until the loop ends. Starting from None, G and then Down stores Good
  // and returns Down; G and then Esc goes back to None, and one more Esc ends the loop with
  // nothing to store.
  for (;;) {
    {
      const ListWindow list(out);
      DrawClass(row, cls, Role::Highlight);
    }
    cmds.WaitCmd();
    cmd = cmds.CurCmd();
    if (cmd == cmd_none_)
      cls = model::kClsNone;
    else if (cmd == cmd_good_)
      cls = model::kClsGood;
    else if (cmd == cmd_bad_)
      cls = model::kClsBad;
    else if (cmd == tui::CmdCancel && cls != start)
      cls = start;  // undone; a second Esc leaves the screen
    else if (cmd != tui::CmdNone)
      break;
  }
  if (cls != start) model::PutDomCls(kb, Att(), line_, cls);
  {
    const ListWindow list(out);
    DrawClass(row, cls, tui::ValColor(cls));
  }
  out.GotoXY(2, 23);
  out.SetCol(Role::Text);
  out.OutSpaces(78);
  return cmd;
}

// With four values entries is 4 and last is 5, the NEW line; at kMaxValues both are the same and
// there is no NEW line.
tui::FieldGrid DomainEditor::Grid() {
  // Left on line 1's name and Right on the last line's class keep the cursor; PgDn stops at
  // the last value.
  return {.entries = Count(), .last = LastLine(), .fields = 3, .page = kListLines};
}

void DomainEditor::Point() {
  // A class has no text to edit.
  const auto to = PointedField(ui_.cmds, Grid(), kPlace, {line_, col_ - kName, first_},
                               [](int field) { return field + kName != kClass; });
  if (!to) return;
  line_ = to->line;
  col_ = static_cast<Column>(kName + to->field);
}

// Passes Count() rather than LastLine(), so the NEW line cannot be chosen as a value to copy, move
// or delete.
int DomainEditor::PointedValue() {
  return PointedLine(ui_.cmds, Count(), first_, kListLines, kPlace);
}

void DomainEditor::MoveCursor(Cmd cmd) {
  const tui::FieldCursor to =
      tui::MoveInGrid(Grid(), {line_, col_ - kName, first_}, cmd, tui::Backwards(ui_.cmds));
  line_ = to.line;
  col_ = static_cast<Column>(kName + to.field);
  if (to.first == first_) return;
  first_ = to.first;
  DrawList();
}

// Browses without moving the cursor: line_ stays as it was, and the last Reveal scrolls back to
// it. From the NEW line the choice starts at the last value.
int DomainEditor::SelectVal(std::string_view prompt) {
  const int n = Count();
  if (n == 0) return 0;
  ui_.menus.PromptLine(prompt);
  int shown = 0;
  // The old line loses its highlight first; then Reveal may scroll and redraw the list, so the new
  // line is highlighted last. shown is 0 until a line has been drawn.
  const int chosen = PickLine(ui_.cmds, std::clamp(line_, 1, n), n, kListLines, [&](int cur) {
    if (shown != 0) DrawLine(shown, false);
    Reveal(cur);
    DrawLine(cur, true);
    shown = cur;
  }, {}, [this] { return PointedValue(); });
  DrawLine(shown, false);
  ui_.menus.RedrawBar();
  Reveal(line_);
  return chosen;
}

// Puts an empty value at v and moves the cursor there to be filled in. DrawList follows Reveal to
// show the values that shifted.
void DomainEditor::InsertAt(int v) {
  model::KnowledgeBase& kb = s_.kb;
  if (Count() >= model::kMaxValues) return;
  if (!tui::ConfirmChange(ui_, kb, model::InsDomVal(kb, Att(), v), NameOf(kb.A(Att()).text)))
    return;
  model::AddDomVal(kb, Att(), v, store::TextRec{}, true);
  line_ = v;
  Reveal(line_);
  DrawList();
}

void DomainEditor::InsertCmd() {
  if (line_ <= Count()) InsertAt(line_);
}

// Room is checked before asking, so no position is picked in vain. A single value gives position 1
// without asking; with none SelectVal gives 0 and nothing happens.
void DomainEditor::InsertMenu() {
  if (Count() >= model::kMaxValues) return;
  const int v = Count() == 1 ? 1 : SelectVal("Inserting new value: Select its position");
  if (v != 0) InsertAt(v);
}

// copy_src_ keeps the source highlighted while the destination is browsed. It must be back at 0
// before DrawLine, which would otherwise highlight the source again.
void DomainEditor::CopyValue() {
  model::KnowledgeBase& kb = s_.kb;
  const int from = SelectVal("Select value to copy");
  if (from == 0) return;
  copy_src_ = from;
  const int to = SelectVal("Copying value: Select destination");
  copy_src_ = 0;
  DrawLine(from, false);
  if (to == 0) return;
  if (!tui::ConfirmChange(ui_, kb, model::CopDomVal(kb, Att(), from, to), NameOf(kb.A(Att()).text)))
    return;
  model::PutDomVal(kb, Att(), from, to);
  DrawList();
}

// Shows the outcome while the destination is being chosen, though the values stay put until
// RotDomVal. The DrawList at the end brings back the true list after a cancel.
void DomainEditor::MoveValue() {
  model::KnowledgeBase& kb = s_.kb;
  const int n = Count();
  if (n <= 1) return;
  const int from = SelectVal("Select value to move");
  if (from == 0) return;
  ui_.menus.PromptLine("Moving value: Select destination");
  const int pos = PickLine(ui_.cmds, from, n, kListLines, [&](int at) {
    Reveal(at);
    // The list as it would be with the value at `at`: the others close up.
    for (int i = first_; i <= n && i < first_ + kListLines; ++i) {
      int v = i;
      if (i == at)
        v = from;
      else if (from < at && i >= from && i < at)
        v = i + 1;
      else if (from > at && i > at && i <= from)
        v = i - 1;
      DrawRow(i - first_ + 1, i, Dom().Value(v), Dom().Class(v), i == at);
    }
  }, {}, [this] { return PointedValue(); });
  ui_.menus.RedrawBar();
  if (pos != 0 && pos != from &&
      tui::ConfirmChange(ui_, kb, model::MovDomVal(kb, Att(), from, pos),
                         NameOf(kb.A(Att()).text))) {
    model::RotDomVal(kb, Att(), from, pos);
    line_ = pos;
  }
  Reveal(line_);
  DrawList();
}

void DomainEditor::DeleteAt(int v) {
  model::KnowledgeBase& kb = s_.kb;
  if (v < 1 || v > Count()) return;
  if (!tui::ConfirmChange(ui_, kb, model::DelDomVal(kb, Att(), v), NameOf(kb.A(Att()).text)))
    return;
  model::CutDomVal(kb, Att(), v);
  line_ = std::min(line_, LastLine());
  Reveal(line_);
  DrawList();
}

void DomainEditor::DeleteMenu() {
  const int v = SelectVal("Select value to delete");
  if (v != 0) DeleteAt(v);
}

void DomainEditor::SetOrder(int order) {
  if (Dom().Order() == order) return;
  model::SetDomOrd(s_.kb, Att(), order);
  ShowOrderMark();
  DrawOrder();
  DrawList();
}

void DomainEditor::MenuChoice() {
  // The reports cover the attribute of this domain; the domains list shows this domain alone.
  ScopeFn scope([this](reports::Report& r, reports::Section section) {
    CoverAttribute(r, section, Att(), reports::kDomOne);
    return true;
  });
  const tui::EntryId chosen = reports_.Choose(mm_.bar, screen_cmds_, &scope);
  const BarEntries& t = s_.bar;
  const DomEditorEntries& a = *entries_;
  if (chosen == t.insert)
    InsertMenu();
  else if (chosen == t.copy)
    CopyValue();
  else if (chosen == t.move)
    MoveValue();
  else if (chosen == t.del)
    DeleteMenu();
  else if (chosen == a.order_none)
    SetOrder(model::kOrderNone);
  else if (chosen == a.order_increasing)
    SetOrder(model::kOrderIncreasing);
  else if (chosen == a.order_decreasing)
    SetOrder(model::kOrderDecreasing);
  else if (chosen == t.quit)
    Leave(false);
}

// The screen's own commands are tested first, then the cursor moves; what remains, such as the
// menu and Esc, goes to ScreenCmd, which can call back MenuChoice or Leave.
void DomainEditor::Handle(Cmd cmd) {
  if (cmd == cmd_insert_ || cmd == tui::CmdInsert || cmd == tui::CmdIns) {
    InsertCmd();
  } else if (cmd == cmd_copy_) {
    CopyValue();
  } else if (cmd == cmd_move_) {
    MoveValue();
  } else if (cmd == cmd_delete_ || cmd == tui::CmdDel) {
    DeleteAt(line_);
  } else if (tui::MovesInGrid(cmd)) {
    MoveCursor(cmd);
  } else if (cmd == tui::CmdPoint) {
    Point();
  } else {
    ScreenCmd(cmd, ui_.menus, *alt_, [&] { MenuChoice(); },
              [&](bool requeue) { Leave(requeue); });
  }
}

// Gives up the locked domain before the screen changes. Dom() must not be used from here on, which
// holds because both loops test s_.next before they touch it again.
void DomainEditor::Leave(bool again) {
  dom_.reset();
  LeaveFor(s_, window_, ScreenId::AttributeEditor, again);
}

void DomainEditor::DrawContiguous() {
  tui::ScreenOutput& out = ui_.out;
  const store::TextRec unit = Dom().Unit();
  tui::WrNameDescr(out, kFieldCol, 5, unit, "Unit:");
  out.GotoXY(3, 7);
  out.SetCol(Role::Text);
  out.OutText("    Decimals: ");
  out.SetCol(Role::Entered);
  out.OutInt(Dom().Decimals(), 2);
}

void DomainEditor::RunContiguous(bool fresh) {
  model::KnowledgeBase& kb = s_.kb;
  if (fresh) {
    field_ = 0;
    tui::ScreenFrame(ui_, window_, " CONTIGUOUS DOMAIN $", "A K", 3,
                     Dispatcher::LevelText(ScreenId::DomainEditor),
                     {NameOf(kb.A(Att()).text), {}, {}, NameOf(kb.text)});
  }
  BuildMenus(false);
  BuildCmds(false);
  ui_.menus.ShowBar(mm_.bar);
  if (fresh) ui_.cmds.DrawKeyBar();
  DrawContiguous();
  // More decimals than a real's digits would only show noise.
  constexpr int kMaxDecimals = 10;
  while (s_.next == ScreenId::None) {
    store::TextRec unit = Dom().Unit();
    double decimals = Dom().Decimals();
    bool changed = false;
    Cmd cmd = tui::CmdNone;
    if (field_ == 0)
      cmd = tui::EditName(ui_, kFieldCol, 5, unit, changed);
    else if (field_ == 1)
      cmd = tui::EditDescr(ui_, kFieldCol, 6, store::TextRec::kDescLen, unit, changed);
    else
      cmd = tui::EditNumber(ui_, kFieldCol, 7, 2, 0, decimals, changed);
    // Fractions and numbers outside 0 to 10 are refused: 2.5 becomes 2 in d and no longer equals
    // decimals, and 11 is over the limit. Redrawing then brings back the stored values. SetConDom
    // takes unit and decimals together, so the one not edited is passed back as read.
    if (changed) {
      const int d = static_cast<int>(decimals);
      if (d != decimals || d < 0 || d > kMaxDecimals)
        ui_.out.Beep();
      else
        model::SetConDom(kb, Att(), unit, d);
      DrawContiguous();
    }
    if (cmd == tui::CmdUp || cmd == tui::CmdDown || cmd == tui::CmdReturn || cmd == tui::CmdTab) {
      field_ = tui::MoveInGrid(kFields, {field_ + 1, 0, 1}, cmd, tui::Backwards(ui_.cmds)).line - 1;
    } else if (cmd == tui::CmdPoint) {
      if (const auto to = PointedField(ui_.cmds, kFields, kFieldsPlace, {field_ + 1, 0, 1}))
        field_ = to->line - 1;
    } else if (cmd != tui::CmdNone) {
      ScreenCmd(cmd, ui_.menus, *alt_, [&] { MenuChoice(); },
                [&](bool requeue) { Leave(requeue); });
    }
  }
}

void DomainEditor::Run(bool fresh) {
  model::KnowledgeBase& kb = s_.kb;
  tui::CommandQueue& cmds = ui_.cmds;
  const model::AttRec& r = kb.A(Att());
  kb.IntErr(r.dom != 0 && r.dom_type != model::kDomUndefined, "DomEdit: No domain");
  const tui::CmdState state(cmds);
  // Kept open for the whole run, since Dom() and through it Count() and the drawing read from it;
  // it has to come before the first of them.
  dom_.emplace(kb.store, r.dom, kb.AccDom(r.dom));
  if (r.dom_type == model::kDomContiguous) {
    RunContiguous(fresh);
    dom_.reset();
    return;
  }
  if (fresh) {
    line_ = first_ = 1;
    col_ = kName;
    buf_ = store::TextRec{};
    DrawFrame();
  }
  // The order matters: ShowOrderMark marks an entry of the menus just built, and BuildCmds
  // describes its Alt keys from them before the bar is shown.
  BuildMenus(true);
  ShowOrderMark();
  BuildCmds(true);
  ui_.menus.ShowBar(mm_.bar);
  if (fresh) {
    // The frame cleared the function-key bar, whose keys may be the parent's.
    cmds.DrawKeyBar();
    DrawOrder();
    DrawList();
  }
  while (s_.next == ScreenId::None) {
    line_ = std::clamp(line_, 1, LastLine());
    Handle(col_ == kClass ? ChooseClass() : EditField());
  }
  dom_.reset();
}

}  // namespace kav::screens
