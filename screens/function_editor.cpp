// The utility function editor.
#include "screens/function_editor.h"

#include <algorithm>
#include <string>
#include <utility>

#include "files/torvel_export.h"
#include "model/kb_settings.h"
#include "model/rule_checks.h"
#include "model/update_function.h"
#include "model/value_vectors.h"
#include "reports/explanation.h"
#include "reports/presentation.h"
#include "screens/kb_file.h"
#include "screens/list_pick.h"
#include "screens/report_scopes.h"
#include "screens/screen_exit.h"
#include "screens/screen_help.h"
#include "screens/setting_marks.h"
#include "tui/field_editors.h"
#include "tui/screen_frame.h"
#include "tui/text_out.h"

namespace kav::screens {

using tui::Cmd;
using tui::MenuId;
using tui::PadLabel;
using tui::Role;

namespace {
constexpr int kNumberCol = 2;     // the rule number: columns 2-8
constexpr int kTableCol = 9;      // arguments and value share the 70 columns from here
constexpr int kTableWidth = 70;
constexpr int kLastCol = 79;      // inside the screen's frame
constexpr int kLegendWidth = 66;  // the key legend from column 2, the edit keys from 68
// The box of CheckNewRule ends at row 17 plus the number of rules it lists, so seven rules bring
// it to row 24. A higher limit would move the frame and the prompt further down.
constexpr int kMaxNewConflicts = 7;

// The status line while the graphics files are written.
class GraphicsStatus : public files::ExportDisplay {
 public:
  explicit GraphicsStatus(tui::ScreenOutput& out) : out_(out) {}
  // Flushed at once, so that the text is on the screen while the work it announces goes on.
  void ShowStatus(std::string_view text) override {
    tui::WrStatus(out_, text);
    out_.Flush();
  }

 private:
  tui::ScreenOutput& out_;
};

// Waits for one of the accepting or rejecting commands (F2 and F4 work meanwhile).
bool AskYesNo(tui::CommandQueue& cmds, tui::CmdSet yes, tui::CmdSet no) {
  const tui::CmdState state(cmds);
  cmds.SetCmds(tui::GlobalCmds | yes | no);
  // Of the answers, the key bar shows Cancel and Continue and leaves out the others: PromptYesNo's
  // four answers give Cancel alone, the box of CheckConsistency gives Continue.
  cmds.SetShown(tui::GlobalCmds | ((yes | no) & tui::CmdSet{tui::CmdCancel, tui::CmdContinue}));
  for (;;) {
    cmds.WaitCmd();
    // The answering command is still the current one after the return. EnterBox relies on this to
    // tell Esc, which ends its walk, from N, which skips one rule.
    if (yes.Has(cmds.CurCmd())) return true;
    if (no.Has(cmds.CurCmd())) return false;
  }
}

// "Enter? [Y/N]" and its kin at window position (x, y), Y and N highlighted; the answer.
bool PromptYesNo(tui::Tui& ui, int x, int y, std::string_view prompt) {
  ui.out.GotoXY(x, y);
  tui::WrToggled(ui.out, prompt, 40, Role::Text, Role::Highlight);
  // F7 (CmdEnter) accepts as Y does and Esc rejects as N does. Return belongs to neither set, so
  // AskYesNo goes on waiting after it.
  return AskYesNo(ui.cmds, {tui::CmdYes, tui::CmdEnter}, {tui::CmdNo, tui::CmdCancel});
}
constexpr std::string_view kEnterYN = "Enter? [#Y#/#N#]$";
// The edit keys beside the key legend: of a rule's value, and of an argument's range.
constexpr std::string_view kValueEditKeys = "*<>. Del ESC";
constexpr std::string_view kArgEditKeys = "*<>. ESC";
constexpr std::string_view kDeleteYN = "Delete? [#Y#/#N#]$";
}  // namespace

// The letter of an entry has to be unique within its own menu only, so E, D and U recur in
// different menus. The entry report_view gets no shortcut text here because ShowSettings writes
// the current setting in that place.
FunctionEntries::FunctionEntries(tui::Menus& m)
    : h_complex(m.CreHeading(" Complex rule #$", 0)),
      h_elementary(m.CreHeading(" Elementary rule #$", 0)),
      enter(m.CreEntry('E', PadLabel("E#nter", 16), "F7$")),
      ask(m.CreEntry('A', PadLabel("A#sk", 16), "F6$")),
      answer(m.CreEntry('N', PadLabel("#a#N#swer", 16), "F8$")),
      delete_(m.CreEntry('D', PadLabel("D#elete", 16), "Alt-D$")),
      elementary(m.CreEntry('E', "E#lementary rules")),
      ordered(m.CreEntry('O', "O#rdered by value")),
      undefined_rules(m.CreEntry('U', "U#ndefined rules")),
      complex(m.CreEntry('C', "C#omplex rules")),
      graphics(m.CreEntry('G', "G#raphics")),
      undefined(m.CreEntry('U', PadLabel("U#ndefined rules", 19))),
      undef_display(m.CreEntry('D', PadLabel("> D#isplay", 13), "+$")),
      undef_hide(m.CreEntry('H', PadLabel("> H#ide", 13), "-$")),
      check(m.CreEntry('C', PadLabel("C#heck consistency", 19))),
      check_default(m.CreEntry('D', "> D#efault")),
      check_yes(m.CreEntry('Y', "> Y#es")),
      check_no(m.CreEntry('N', "> N#o")),
      report_view(m.CreEntry('R', PadLabel("R#eport view", 19))),
      view_default(m.CreEntry('D', "> D#efault")),
      view_elementary(m.CreEntry('E', "> E#lementary rules")),
      view_ordered(m.CreEntry('O', "> O#rdered by value")),
      view_complex(m.CreEntry('C', "> C#omplex rules")) {}

FunctionEditor::FunctionEditor(Session& session, ReportMenu& reports)
    : s_(session), ui_(session.ui), reports_(reports) {}

// Run calls Leave only on the way to the attribute editor. When another screen was chosen the
// context is still held, and this gives it back if the editor is destroyed in that state.
FunctionEditor::~FunctionEditor() {
  if (held_) model::RelCtx(s_.kb, ctx_);
}

// Runs at each Open, also on the return from another screen. The entries are made first, then the
// menus, then the entries are placed in them; ShowSettings must follow, since it marks the entries
// made here.
FunctionMenus FunctionEditor::BuildMenus() {
  tui::Menus& m = ui_.menus;
  const FunctionEntries& a = entries_.Make(m);
  const BarEntries& t = s_.bar;
  FunctionMenus fm{};
  m.BeginMenus(3);
  fm.bar = m.CreMenu();
  m.PlaceMenu(fm.bar, 1, 1, platform::kScreenCols);
  fm.edit = m.CreMenu();
  fm.view = m.CreMenu();
  fm.settings = m.CreMenu();
  fm.undefined = m.CreMenu();
  fm.check = m.CreMenu();
  fm.report_view = m.CreMenu();

  m.AddMainMenu(fm.bar, t.edit, fm.edit, 20, 3);
  m.AddHead(fm.edit, a.h_complex);
  m.AddMenu(fm.edit, a.enter, MenuId::None, 0, true);
  m.AddHead(fm.edit, a.h_elementary);
  m.AddMenu(fm.edit, a.ask, MenuId::None, 0, true);
  m.AddMenu(fm.edit, a.answer, MenuId::None, 0, true);
  m.AddMenu(fm.edit, a.delete_, MenuId::None, 0, true);

  m.AddMainMenu(fm.bar, t.view, fm.view, 16, 3);
  m.AddMenu(fm.view, a.elementary, MenuId::None, 0, false);
  m.AddMenu(fm.view, a.ordered, MenuId::None, 0, false);
  m.AddMenu(fm.view, a.undefined_rules, MenuId::None, 0, false);
  m.AddMenu(fm.view, a.complex, MenuId::None, 0, false);
  m.AddMenu(fm.view, a.graphics, MenuId::None, 0, false);

  reports_.AddTo(fm.bar, 14);

  m.AddMainMenu(fm.bar, t.settings, fm.settings, 28, 3);
  m.AddMenu(fm.settings, a.undefined, fm.undefined, 13, true);
  m.MoveMenu(fm.undefined, 18, 0);
  m.AddMenu(fm.undefined, a.undef_display, MenuId::None, 0, true);
  m.AddMenu(fm.undefined, a.undef_hide, MenuId::None, 0, true);
  m.AddMenu(fm.settings, a.check, fm.check, 9, true);
  m.MoveMenu(fm.check, 18, 0);
  m.AddMenu(fm.check, a.check_default, MenuId::None, 0, false);
  m.AddMenu(fm.check, a.check_yes, MenuId::None, 0, false);
  m.AddMenu(fm.check, a.check_no, MenuId::None, 0, false);
  m.AddMenu(fm.settings, a.report_view, fm.report_view, 18, true);
  m.MoveMenu(fm.report_view, 18, 0);
  m.AddMenu(fm.report_view, a.view_default, MenuId::None, 0, false);
  m.AddMenu(fm.report_view, a.view_elementary, MenuId::None, 0, false);
  m.AddMenu(fm.report_view, a.view_ordered, MenuId::None, 0, false);
  m.AddMenu(fm.report_view, a.view_complex, MenuId::None, 0, false);

  m.AddMainMenu(fm.bar, t.quit, MenuId::None, 0, 3);
  // Kept because the marks of ShowSettings, the bar restored by SelectRule and the choice in
  // MenuChoice all need these menus after Open is done.
  fm_ = fm;
  return fm;
}

// Copies the stored settings into the marks and shortcut texts of the Settings menu. It needs the
// entries and menus of BuildMenus, and each setter below calls it after a change so that the menu
// does not show the old value.
void FunctionEditor::ShowSettings() {
  const FunctionEntries& a = *entries_;
  tui::Menus& m = ui_.menus;
  ShowUndefSetting(m, fm_.undefined, a.undefined, a.undef_display, a.undef_hide,
                   s_.kb.settings.undef_display);
  ShowCheckSetting(m, fm_.check, a.check, a.check_default, a.check_yes, a.check_no,
                   ctx_.function.ChkMode());

  struct View {
    int code;
    tui::EntryId entry;
    std::string_view text;
  };
  const View views[] = {{model::kSetDefault, a.view_default, "Default"},
                        {model::kSetElementary, a.view_elementary, "Element"},
                        {model::kSetOrdered, a.view_ordered, "Ordered"},
                        {model::kSetComplex, a.view_complex, "Complex"}};
  const int view = ctx_.function.View();
  // Set first as the fallback: a stored code that matches none of the four keeps the Default mark
  // and the text <error>. A match replaces both, so kSetOrdered ends with the Ordered entry marked
  // and the text Ordered.
  m.MarkRadio(fm_.report_view, a.view_default);
  m.SetShortcut(a.report_view, SettingValue("<error>"));
  for (const View& v : views) {
    if (v.code != view) continue;
    m.MarkRadio(fm_.report_view, v.entry);
    m.SetShortcut(a.report_view, SettingValue(v.text));
  }
}

int FunctionEditor::RuleCount() const { return ctx_.function.RuleCount(); }

// ---- Drawing ----

void FunctionEditor::WrRuleLine(int y, int k, const store::RuleRec& rule, Role role, bool hide,
                                bool as_range) {
  // Works in the coordinates of the current window, so the same code draws the table and the lines
  // in the boxes. The boxes start at column 1 and span the screen, which keeps their columns under
  // the table's headings.
  tui::ScreenOutput& out = ui_.out;
  out.SetCol(Role::Text);
  out.GotoXY(kNumberCol, y);
  // Rules are counted from 0 in the code and from 1 on the screen.
  out.OutInt(k + 1, 5);
  out.OutText(". ");
  model::ArgVals v{};
  model::RuleArgs(ctx_, k, v);
  const model::AttRec& r = s_.kb.A(ctx_.attribute);
  for (int i = 1; i <= r.low_count; ++i) {
    // A width of 0 marks an argument that has no column; skipping it also keeps the call of back()
    // below off an empty string.
    if (cols_.width[i] == 0) continue;
    out.GotoXY(cols_.start[i], y);
    std::string name = ctx_.low_dom[i].Value(v[i]).Name();
    // Cut or padded to the column, with the last position blanked to separate it from the next: in
    // a column 8 wide, "acceptable" becomes "accepta" and a blank.
    name.resize(static_cast<std::size_t>(cols_.width[i]), ' ');
    name.back() = ' ';
    out.OutText(name);
  }
  const int x = cols_.own_start;
  // Kept inside the frame: a value column starting at 70 with a width of 15 is cut to 79 - 70 + 1
  // = 10.
  const int w = std::min(cols_.own_width, kLastCol - x + 1);
  out.GotoXY(x, y);
  out.SetCol(role);
  if (hide)
    out.OutSpaces(w);
  else
    WrInterval(out, ctx_.domain, rule.low, rule.high, w, as_range);
  out.SetCol(Role::Text);
  // Blanks what is left of the line, so that nothing of a longer earlier drawing remains. With the
  // value in columns 60 to 69, the ten columns 70 to 79 are cleared.
  if (x + w <= kLastCol) out.OutSpaces(kLastCol - (x + w) + 1);
}

// Rule k stands k - top_ rows below the first row. A rule scrolled out of sight is passed over, so
// callers may name any rule without checking the scroll position.
void FunctionEditor::DrawLine(int k) {
  const int y = kFirstRow + (k - top_);
  if (y < kFirstRow || y >= kFirstRow + kLines) return;
  tui::ScreenOutput& out = ui_.out;
  // Rows below the last rule are blanked, which clears them when the table is shorter than the
  // list.
  if (k >= RuleCount()) {
    out.SetCol(Role::Text);
    out.GotoXY(kNumberCol, y);
    out.OutSpaces(kLastCol - kNumberCol + 1);
    return;
  }
  // The current rule is drawn from the edit buffer and not from the function, so a value being
  // typed is seen before Commit stores it. LoadBuffer must therefore have run for cur_ before its
  // line is drawn.
  if (k == cur_) {
    const store::RuleRec b{static_cast<std::uint8_t>(buf_.entered),
                           static_cast<std::int16_t>(buf_.low),
                           static_cast<std::int16_t>(buf_.high)};
    WrRuleLine(y, k, b, Role::Highlight, !buf_.entered && Hidden(), buf_.range_mode);
    return;
  }
  const store::RuleRec r = Stored(k);
  WrRuleLine(y, k, r, r.entered ? Role::Entered : Role::Text, !r.entered && Hidden(), false);
}

void FunctionEditor::DrawLines() {
  for (int k = top_; k < top_ + kLines; ++k) DrawLine(k);
}

void FunctionEditor::DrawHeader() {
  tui::ScreenOutput& out = ui_.out;
  const store::FncView& f = ctx_.function;
  const int n = f.RuleCount(), e = f.Entered();
  out.SetCol(Role::Text);
  out.GotoXY(kNumberCol, 4);
  // Cleared first because the texts vary in length and the count of conflicts may have gone since
  // the last drawing.
  out.OutSpaces(kLastCol - kNumberCol + 1);
  out.GotoXY(3, 4);
  out.OutText("Defined rules: ");
  out.OutInt(e, 0);
  out.OutText(" of ");
  out.OutInt(n, 0);
  out.OutText(" (");
  // The fraction is guarded against a function without rules, which counts as 0. With 12 rules
  // entered of 27, Percent gets 12 / 27, about 0.444.
  out.OutInt(model::Percent(n > 0 ? static_cast<double>(e) / n : 0.0), 0);
  out.OutText("%)");
  // A contradiction the user accepted stays in sight as long as it lasts.
  if (const int conflicts = model::ConflictRules(s_.kb, ctx_); conflicts > 0) {
    out.OutSpaces(3);
    out.SetCol(Role::Bad);
    out.OutText(tui::CountText(conflicts, tui::noun::kConflict));
    out.SetCol(Role::Text);
  }
  out.GotoXY(55, 4);
  out.OutText("Function determined:");
  out.OutInt(model::Percent(f.Determined()), 3);
  out.OutText("%");
}

void FunctionEditor::DrawHeadings() {
  tui::ScreenOutput& out = ui_.out;
  const model::AttRec& r = s_.kb.A(ctx_.attribute);
  out.SetCol(Role::Text);
  out.GotoXY(kNumberCol, 6);
  out.OutSpaces(kLastCol - kNumberCol + 1);
  auto heading = [&](int x, int w, const store::TextRec& t) {
    if (w <= 0) return;
    out.GotoXY(x, 6);
    std::string name = t.Name();
    // One position less than the width leaves a blank before the next heading: a width of 12 gives
    // 11 letters. A heading that starts at column 72 gets at most 79 - 72 + 1 = 8, to stay inside
    // the frame.
    name.resize(static_cast<std::size_t>(std::min(w - 1, kLastCol - x + 1)), ' ');
    out.OutText(name);
  };
  for (int i = 1; i <= r.low_count; ++i)
    heading(cols_.start[i], cols_.width[i], s_.kb.A(r.links[i]).text);
  heading(cols_.own_start, cols_.own_width, r.text);
}

void FunctionEditor::DrawLegend() { DrawLegend(ctx_.domain, own_keys_, kValueEditKeys); }

void FunctionEditor::DrawLegend(const store::DomView& dom, const tui::ValKeys& keys,
                                std::string_view more) {
  tui::ScreenOutput& out = ui_.out;
  // Also drawn while the complex-rule window is the text window.
  const tui::WinState saved = out.GetWin();
  // Row 23 is meant as a row of the screen; with a box as the text window the same position would
  // be counted from the box's corner.
  out.WholeScreen();
  out.SetCol(Role::Text);
  out.GotoXY(kNumberCol, 23);
  out.OutSpaces(kLastCol - kNumberCol + 1);
  out.GotoXY(kNumberCol, 23);
  tui::WrKeyLegend(out, dom, keys);
  out.SetCol(Role::Text);
  out.GotoXY(68, 23);
  out.OutText(more);
  // Gives the caller its window back, without which the fields of the complex rule would next be
  // drawn at screen positions.
  out.SetWin(saved);
}

void FunctionEditor::WrOrders(int y) {
  tui::ScreenOutput& out = ui_.out;
  const model::AttRec& r = s_.kb.A(ctx_.attribute);
  out.SetCol(Role::Text);
  // Each name in its column, cut to leave a blank before the next column.
  auto order = [&](int x, int w, int next, int kind) {
    // The tightest of three limits holds: a column at 9 with a width of 10 and the next column at
    // 19 gives min(10, 9, 71) = 9, which leaves column 18 blank.
    w = std::min({w, next - x - 1, kLastCol - x + 1});
    if (w <= 0) return;
    out.GotoXY(x, y);
    out.OutText(tui::OrderName(kind).substr(0, static_cast<std::size_t>(w)));
  };
  for (int i = 1; i <= r.low_count; ++i) {
    const int next = i < r.low_count ? cols_.start[i + 1] : cols_.own_start;
    order(cols_.start[i], cols_.width[i], next, ctx_.low_order[i]);
  }
  // The value has no column after it. With kLastCol + 2 as the next start, the limit before the
  // next column equals the one at the frame: from column 70 both give 10.
  order(cols_.own_start, cols_.own_width, kLastCol + 2, ctx_.domain.Order());
}

// ---- Entering and leaving ----

void FunctionEditor::Enter() {
  // Takes the context of the current attribute and group and sets up what depends on it: columns,
  // value keys, cursor and checking state. Each AccCtx is matched by one RelCtx; held_ records
  // that the release is still due.
  model::KnowledgeBase& kb = s_.kb;
  model::AccCtx(kb, s_.cur_att, s_.cur_grp, ctx_);
  held_ = true;
  cols_ = tui::RuleColumns(kb, ctx_, 2, kTableWidth, kTableCol);
  own_keys_ = tui::MakeValKeys(ctx_.domain, kLegendWidth);
  // Arguments beyond those the function has carry no domain and get empty keys, so no keys of an
  // earlier function stay behind.
  for (int i = 1; i <= model::kMaxLow; ++i)
    arg_keys_[i] = ctx_.low_dom[i] ? tui::MakeValKeys(ctx_.low_dom[i], kLegendWidth)
                                   : tui::ValKeys{};
  cur_ = top_ = 0;
  // No rule has been visited yet; from the first MoveTo on this is the rule under the cursor.
  ask_from_ = -1;
  boxed_ = false;
  model::FlagAttAll(kb, ctx_.attribute, ctx_.group);
  // Kept in a flag for CommitRule. It has to be worked out again whenever the check mode changes,
  // as SetCheckMode does.
  chk_on_ = model::ChkState(kb, ctx_) == 2;
}

// Gives up the context and the window together, so the next Open enters anew at the first rule.
// When the editor is left for another screen than the attribute editor this is not called, and the
// cursor and scroll position are found again on return.
void FunctionEditor::Leave() {
  if (held_) model::RelCtx(s_.kb, ctx_);
  held_ = false;
  window_.reset();
}

bool FunctionEditor::Open(bool fresh) {
  tui::CommandQueue& cmds = ui_.cmds;
  model::KnowledgeBase& kb = s_.kb;
  const BarEntries& t = s_.bar;

  // Without a fresh start and with the context still held, the editor carries on where it was:
  // cur_ and top_ keep their values and only the menus, commands and drawing are renewed.
  const bool entering = fresh || !held_;
  if (entering) {
    // A fresh start may find the context of the last visit still held. It is released before Enter
    // takes a new one, or that hold would have no matching release.
    if (held_) model::RelCtx(s_.kb, ctx_);
    held_ = false;
    const model::AttRec& r = kb.A(s_.cur_att);
    // Opened only for an aggregate attribute with a function in the group.
    if (r.kind != model::kAggregate || r.fnc[s_.cur_grp] == 0) {
      // The next screen is set before the return, so Run can end at once without entering its
      // loop.
      s_.next = ScreenId::AttributeEditor;
      return false;
    }
  }
  if (fresh || !window_) {
    const std::string att = kb.A(s_.cur_att).text.Name(), grp = kb.grp[s_.cur_grp].Name();
    tui::ScreenFrame(ui_, window_, " UTILITY FUNCTION $", "AG ", 0,
                     Dispatcher::LevelText(ScreenId::FunctionEditor), {att, grp, {}, {}});
  }
  if (entering) Enter();

  BuildMenus();
  ShowSettings();
  // The local commands of the last opening are dropped before new ones are made, since this part
  // runs again on each return to the screen.
  cmds.ResetLocCmds();
  alt_.emplace(cmds, std::initializer_list<AltEntries::Binding>{{'E', t.edit},
                                                                {'V', t.view},
                                                                {'R', t.report},
                                                                {'S', t.settings},
                                                                {'Q', t.quit}});
  cmd_del_rule_ = cmds.CreLocCmd();
  cmds.BindKey(platform::AltKey('D'));
  // Also handed to the menus in MenuChoice, so it has to be complete, with the new delete command,
  // before the first choice.
  screen_cmds_ = alt_->Cmds() | kScreenCmds | tui::CmdSet{cmd_del_rule_};
  cmds.SetCmds(tui::GlobalCmds | screen_cmds_ |
               tui::CmdSet{tui::CmdChar, tui::CmdReturn, tui::CmdCancel, tui::CmdUp,
                           tui::CmdDown, tui::CmdHome, tui::CmdEnd, tui::CmdPgUp, tui::CmdPgDn,
                           tui::CmdDel, tui::CmdAsk, tui::CmdEnter, tui::CmdAnswer,
                           tui::CmdPlus, tui::CmdMinus, tui::CmdBackslash, tui::CmdPoint});
  cmds.SetShown(tui::GlobalCmds |
                tui::CmdSet{tui::CmdAsk, tui::CmdEnter, tui::CmdAnswer, tui::CmdMenu});
  alt_->Describe(ui_.menus, cmds);
  DescribeKeys(cmds, "Undo a typed rule, else back to the attribute",
               {{tui::CmdReturn, "Keep the rule, next rule"},
                {tui::CmdAsk, "Propose the next rule to enter"},
                {tui::CmdEnter, "Enter a complex rule"},
                {tui::CmdAnswer, "Explain the rule"},
                {tui::CmdDel, "Clear the rule (not entered)"},
                {cmd_del_rule_, "Clear the rule (not entered)"},
                {tui::CmdMinus, "Hide the rules not entered"},
                {tui::CmdPlus, "Show the rules not entered"}});
  DescribeMouse(cmds, "Go to the rule clicked (a typed value is kept)");
  DescribeValueKeys(cmds, true);
  ui_.menus.ShowBar(fm_.bar);

  // Comes before DrawLines, which draws the current rule from the buffer. A value typed but not
  // committed is not carried over an Open.
  LoadBuffer();
  DrawHeader();
  DrawHeadings();
  DrawLegend();
  DrawLines();
  // Comes last because it may open a box over the table just drawn and wait there for the user.
  CheckConsistency();
  return true;
}

// Typing changes only the buffer. Any other command that is acted on first commits the rule in
// hand and then moves, opens a menu or reports, so what follows works with the stored rules.
void FunctionEditor::Run(bool fresh) {
  tui::CommandQueue& cmds = ui_.cmds;
  tui::Menus& menus = ui_.menus;
  const tui::CmdState state(cmds);
  if (!Open(fresh)) return;

  while (s_.next == ScreenId::None) {
    DrawLine(cur_);
    cmds.WaitCmd();
    // Copied because Commit may ask a question, and the answer then takes the place of the current
    // command.
    const Cmd cmd = cmds.CurCmd();
    if (EditCmd(cmd)) continue;
    // A click takes the rule clicked, off the rules nothing; a double click means that rule,
    // not the next one as Enter would.
    const int pointed = cmd == tui::CmdPoint ? PointedRule() : -1;
    if (cmd == tui::CmdPoint) tui::TakeDoubleClickEnter(cmds);
    if (cmd == tui::CmdPoint && pointed < 0) continue;
    // Esc undoes a rule being typed; on a rule as it is stored it leaves.
    const FieldBuf typed = buf_;
    // Example: the rule is stored as 2 and 3 was typed. The first Esc loads 2 again, which differs
    // from what was typed, so the editor stays; a second Esc finds no difference and leaves.
    if (cmd == tui::CmdCancel) LoadBuffer();
    const bool leave = cmd == tui::CmdCancel && typed == buf_;
    if (cmd == cmd_del_rule_) {
      // Alt-D clears the rule for good: the stored bounds are loaded again and the Commit below
      // stores the rule as not entered. Del goes through EditCmd and changes the buffer only, so
      // Esc can still undo it.
      LoadBuffer();
      buf_.entered = false;
    }
    // Nothing is stored when the buffer equals the stored rule, as after an Esc. It has to come
    // before the moves, because MoveTo loads the buffer with the new rule.
    Commit();

    const int last = RuleCount() - 1;
    if (cmd == tui::CmdReturn || cmd == tui::CmdDown) {
      // On the last rule this stays where it is, so Return there just keeps the rule.
      MoveTo(std::min(cur_ + 1, last));
    } else if (cmd == tui::CmdUp) {
      MoveTo(std::max(cur_ - 1, 0));
    } else if (cmd == tui::CmdHome) {
      MoveTo(0);
    } else if (cmd == tui::CmdEnd) {
      MoveTo(last);
    } else if (cmd == tui::CmdPgUp) {
      MoveTo(std::max(cur_ - kLines, 0));
    } else if (cmd == tui::CmdPgDn) {
      MoveTo(std::min(cur_ + kLines, last));
    } else if (cmd == tui::CmdPoint) {
      MoveTo(pointed);
    } else if (cmd == tui::CmdEnter) {
      ComplexRule();
    } else if (cmd == tui::CmdAsk) {
      Ask();
    } else if (cmd == tui::CmdAnswer || (cmd == tui::CmdChar && cmds.CurKey() == '?')) {
      Explain(cur_);
    } else if (cmd == tui::CmdPlus) {
      SetUndefDisplay(1);
    } else if (cmd == tui::CmdMinus) {
      SetUndefDisplay(0);
    } else {
      ScreenCmd(cmd, menus, *alt_, [&] { MenuChoice(); }, [&](bool requeue) {
        // Alt-X, F3 and Ctrl-\ are carried out by the screens below, each passing them on.
        if (requeue) cmds.PutCmd();
        s_.next = ScreenId::AttributeEditor;
      }, leave);
    }
  }
  if (s_.next == ScreenId::AttributeEditor) Leave();
}

// ---- Editing ----

void FunctionEditor::LoadBuffer() {
  // The bounds are loaded even for a rule not entered, whose record carries them too, and range
  // mode is switched off.
  const store::RuleRec r = Stored(cur_);
  buf_ = FieldBuf{r.low, r.high, r.entered != 0, false};
}

// Returns true when the command was used up on the buffer, so Run neither commits nor moves. Del
// takes the stored bounds back and clears the mark of an entered rule, but leaves range mode as it
// was.
bool FunctionEditor::EditCmd(Cmd cmd) {
  if (cmd == tui::CmdDel) {
    const bool range = buf_.range_mode;
    LoadBuffer();
    buf_.entered = false;
    buf_.range_mode = range;
    return true;
  }
  if (cmd != tui::CmdChar) return false;
  // A key that is not taken as an edit comes back as false and goes on to Run's commands, where ?
  // explains the rule.
  return EditKey(buf_, ui_.cmds.CurKey(), ctx_.value_count, ctx_.domain.Order(), own_keys_);
}

// If the user rejects a contradicting rule nothing is stored, and loading the buffer again drops
// the typed value. The reload is also needed after success, since CheckConsistency may have
// derived new bounds for a rule that was cleared.
void FunctionEditor::Commit() {
  const store::RuleRec value{static_cast<std::uint8_t>(buf_.entered),
                             static_cast<std::int16_t>(buf_.low),
                             static_cast<std::int16_t>(buf_.high)};
  CommitRule(cur_, value);
  CheckConsistency();
  LoadBuffer();
  DrawLine(cur_);
}

void FunctionEditor::EnterRule(int k, int low, int high, bool entered) {
  // Must come before the buffer is filled, because moving loads the stored rule over whatever the
  // buffer holds.
  MoveTo(k);
  buf_ = FieldBuf{low, high, entered, false};
  Commit();
}

// Stores one rule and returns false only when it contradicts others and the user declined it. The
// bounds of the remaining rules are not brought up to date here; callers run CheckConsistency
// afterwards.
bool FunctionEditor::CommitRule(int k, const store::RuleRec& value) {
  // An unchanged rule is not checked again, so moving over an accepted contradiction does not ask
  // about it each time.
  if (value == Stored(k)) return true;
  // Clearing a rule needs no check against the others, and with checking off a contradicting rule
  // is stored without a question.
  if (value.entered && chk_on_) {
    model::ArgVals x{};
    model::RuleArgs(ctx_, k, x);
    model::ConflictList list;
    if (model::ChkNewRule(s_.kb, ctx_, x, value.low, value.high, list) > 0 &&
        !CheckNewRule(k, value, list))
      return false;
  }
  model::SetPtRI(s_.kb, ctx_, k, value.low, value.high, value.entered);
  return true;
}

// Gives the distinct entered rules in the order they were found, at most as many as asked for:
// from 4, 7, 4, 9 with rule 9 not entered, it gives 4 and 7. The result can be empty although the
// list is not.
std::vector<int> FunctionEditor::Listed(const model::ConflictList& list, int most) {
  // The checks meet a rule once for each rule it conflicts with; a rule not entered only
  // carries bounds.
  std::vector<int> listed;
  for (int i = 0; i < list.count && static_cast<int>(listed.size()) < most; ++i) {
    const int k = list.rules[static_cast<std::size_t>(i)];
    if (Stored(k).entered != 0 && std::find(listed.begin(), listed.end(), k) == listed.end())
      listed.push_back(k);
  }
  return listed;
}

bool FunctionEditor::CheckNewRule(int k, const store::RuleRec& value,
                                  const model::ConflictList& list) {
  tui::ScreenOutput& out = ui_.out;
  const std::vector<int> rules = Listed(list, kMaxNewConflicts);
  const int count = static_cast<int>(rules.size());
  // The box grows with the list. For two rules, they stand on its rows 6 and 7, the reason on 9,
  // the orders on 10 and the prompt on 12.
  const tui::OpenWindow box(ui_.windows, 1, kFirstRow, platform::kScreenCols, 17 + count,
                            Role::Text, tui::kSingleFrame, Role::Text, " Check New Rule $",
                            Role::Title);
  out.GotoXY(3, 2);
  out.OutText("Entering rule:");
  WrRuleLine(3, k, value, Role::Entered, false, false);
  out.GotoXY(3, 5);
  out.OutText("This rule contradicts to the following already defined rule");
  if (count > 1) out.Out('s');
  out.Out(':');
  for (int i = 0; i < count; ++i)
    WrRuleLine(6 + i, rules[i], Stored(rules[i]), Role::Entered, false, false);
  out.GotoXY(3, count + 7);
  out.OutText("by violating the declared domain orders:");
  WrOrders(count + 8);
  return PromptYesNo(ui_, 30, count + 10, kEnterYN);
}

bool FunctionEditor::CheckConsistency() {
  model::KnowledgeBase& kb = s_.kb;
  // Read before UpdFnc runs, so that it tells what the caller changed, whatever the update does
  // with the mark.
  const bool changed = ctx_.changed != 0;
  model::ConflictList list;
  // Derives the bounds of the rules not entered from the entered ones and collects the
  // contradictions found.
  const int count = model::UpdFnc(kb, ctx_, list);
  if (changed) {
    model::FlagAttAll(kb, ctx_.attribute, ctx_.group);
    // Under the complex rule's window the table is redrawn once the walk is over.
    if (!boxed_) {
      DrawHeader();
      // The header changes with any rule, but derived bounds are seen only while the rules not
      // entered are shown. The line of the rule just stored is drawn by Commit.
      if (!Hidden()) DrawLines();
    }
  }
  if (count == 0) return changed;
  const std::vector<int> rules = Listed(list, model::kMaxConflicts);
  // The contradictions may all be on rules that only carry bounds; there is then nothing to list
  // and no box is opened.
  if (rules.empty()) return changed;
  const int shown = static_cast<int>(rules.size());

  tui::ScreenOutput& out = ui_.out;
  const tui::OpenWindow box(ui_.windows, 1, kFirstRow, platform::kScreenCols, 14 + shown,
                            Role::Text, tui::kSingleFrame, Role::Text, " Check Consistency $",
                            Role::Title);
  for (int i = 0; i < shown; ++i) WrRuleLine(2 + i, rules[i], Stored(rules[i]), Role::Entered, false, false);
  out.SetCol(Role::Text);
  out.GotoXY(3, shown + 3);
  out.OutText("The above rule");
  if (shown > 1) out.Out('s');
  out.OutText(" violate");
  if (shown == 1) out.Out('s');
  out.OutText(" the declared domain orders:");
  WrOrders(shown + 5);
  out.GotoXY(30, shown + 7);
  out.OutText("Press ");
  out.SetCol(Role::PanelHot);
  out.OutText("ESC");
  out.SetCol(Role::Text);
  out.OutText(" to continue");
  // There is nothing to decide here, so the answer is not used; the call just holds the box open
  // until the user goes on.
  AskYesNo(ui_.cmds, {tui::CmdContinue}, {});
  return changed;
}

// ---- Moving ----

void FunctionEditor::MoveTo(int k) {
  const int old = cur_;
  // Callers may pass a rule beyond either end, as SelectRule does with cur_ - 1 on the first one.
  // The inner maximum keeps the upper limit from falling below 0 in a function without rules.
  cur_ = std::clamp(k, 0, std::max(RuleCount() - 1, 0));
  ask_from_ = cur_;
  // Overwrites the buffer, so an edit has to be committed before the move or it is lost.
  LoadBuffer();
  const int old_top = top_;
  if (cur_ < top_) top_ = cur_;
  // Scrolls just far enough to bring the rule onto the last row: in a list of 10 lines, going to
  // rule 20 sets the top to 20 - 10 + 1 = 11.
  if (cur_ >= top_ + kLines) top_ = cur_ - kLines + 1;
  if (top_ != old_top) {
    DrawLines();
  } else {
    // Without scrolling only two lines differ: the one left, now drawn from the stored rule, and
    // the one reached, drawn highlighted from the buffer.
    DrawLine(old);
    DrawLine(cur_);
  }
}

int FunctionEditor::PointedRule() const {
  // Rule k is line k + 1 of the list.
  return PointedLine(ui_.cmds, RuleCount(), top_ + 1, kLines,
                     {.top = kFirstRow, .left = kNumberCol, .right = kLastCol}) - 1;
}

void FunctionEditor::Ask() {
  // The search starts from the rule last visited. The move to the proposed rule sets ask_from_ to
  // it, so asking again goes on from there.
  int from = ask_from_;
  const int best = model::AskRule(ctx_, from);
  // With every rule entered there is nothing to ask: the first rule.
  MoveTo(ctx_.function.Entered() == RuleCount() ? 0 : best);
}

// Lets the user move over the rules without editing them and returns the one chosen, or -1 after
// Esc. The cursor stays where it was moved either way.
int FunctionEditor::SelectRule(std::string_view prompt) {
  tui::CommandQueue& cmds = ui_.cmds;
  ui_.menus.PromptLine(prompt);
  int chosen = -1;
  {
    // The guard's block ends before the bar and the key bar are drawn again, so that they are
    // drawn for the editor's own commands and not for those of the selection.
    const tui::CmdState state(cmds);
    cmds.SetCmds(tui::GlobalCmds | tui::CmdSet{tui::CmdUp, tui::CmdDown, tui::CmdPgUp,
                                               tui::CmdPgDn, tui::CmdHome, tui::CmdEnd,
                                               tui::CmdReturn, tui::CmdCancel, tui::CmdPoint});
    DescribeChoiceMouse(cmds);
    cmds.SetShown(tui::GlobalCmds | tui::CmdSet{tui::CmdReturn, tui::CmdCancel});
    cmds.DrawKeyBar();
    const int last = RuleCount() - 1;
    for (;;) {
      DrawLine(cur_);
      cmds.WaitCmd();
      const Cmd cmd = cmds.CurCmd();
      if (cmd == tui::CmdReturn) {
        chosen = cur_;
        break;
      }
      if (cmd == tui::CmdCancel) break;
      if (cmd == tui::CmdUp) MoveTo(cur_ - 1);
      if (cmd == tui::CmdDown) MoveTo(cur_ + 1);
      if (cmd == tui::CmdPgUp) MoveTo(cur_ - kLines);
      if (cmd == tui::CmdPgDn) MoveTo(std::min(cur_ + kLines, last));
      if (cmd == tui::CmdHome) MoveTo(0);
      if (cmd == tui::CmdEnd) MoveTo(last);
      if (cmd == tui::CmdPoint) {
        // A double click chooses the rule clicked, off the rules nothing.
        const int k = PointedRule();
        // On a rule, the Enter that a double click sends is left to arrive as the next command and
        // chooses that rule. Off the rules it is taken away, or it would choose the rule under the
        // cursor.
        if (k >= 0)
          MoveTo(k);
        else
          tui::TakeDoubleClickEnter(cmds);
      }
    }
  }
  // The prompt took the place of the menu bar, so the bar is put back after a choice and after Esc
  // alike.
  ui_.menus.ShowBar(fm_.bar);
  cmds.DrawKeyBar();
  return chosen;
}

// ---- Complex rules ----

void FunctionEditor::ComplexRule() {
  // Edits one range for each argument and a value on a single line, starting from the rule under
  // the cursor, and then applies the value to all the combinations the ranges cover. The work on
  // the rules is done by EnterBox while this box is still open.
  tui::ScreenOutput& out = ui_.out;
  tui::CommandQueue& cmds = ui_.cmds;
  const model::AttRec& r = s_.kb.A(ctx_.attribute);
  model::ArgVals cur{};
  model::RuleArgs(ctx_, cur_, cur);
  // Fields 1..count are the counting arguments, field count + 1 the value.
  std::array<int, model::kMaxLow + 1> arg{};
  int count = 0;
  for (int i = 1; i <= r.low_count; ++i)
    if (cols_.width[i] > 0) arg[++count] = i;
  std::array<FieldBuf, model::kMaxLow + 2> field{};
  for (int f = 1; f <= count; ++f) field[f] = FieldBuf{cur[arg[f]], cur[arg[f]], true, false};
  const store::RuleRec st = Stored(cur_);
  // The value counts as entered from the start, even when the rule is not: its bounds are then the
  // first proposal. Del is the way to ask for deletion.
  field[count + 1] = FieldBuf{st.low, st.high, true, false};

  // Arguments without a field keep 0 in both limits, so the walk does not vary them.
  model::ArgVals low{}, high{};
  bool enter = false;
  {
    // Keeps CheckConsistency from drawing the header and the table while the boxes are open; both
    // are drawn once at the end instead.
    boxed_ = true;
    const tui::OpenWindow box(ui_.windows, 1, kFirstRow, platform::kScreenCols, 11, Role::Text,
                              tui::kSingleFrame, Role::Text, " Enter Complex Rule $",
                              Role::Title);
    const tui::CmdState state(cmds);
    cmds.SetCmds(tui::GlobalCmds | tui::CmdSet{tui::CmdChar, tui::CmdDel, tui::CmdLeft,
                                               tui::CmdRight, tui::CmdHome, tui::CmdEnd,
                                               tui::CmdReturn, tui::CmdEnter, tui::CmdCancel,
                                               tui::CmdPoint});
    cmds.SetShown(tui::GlobalCmds | tui::CmdSet{tui::CmdEnter, tui::CmdReturn, tui::CmdCancel});
    DescribeMouse(cmds, "Go to the range or value clicked");
    cmds.DrawKeyBar();
    // Field f's column in the window and its width.
    auto span = [&](int f) {
      const bool value = f == count + 1;
      const int x = value ? cols_.own_start : cols_.start[arg[f]];
      return std::pair{x, std::min(value ? cols_.own_width : cols_.width[arg[f]] - 1,
                                   kLastCol - x + 1)};
    };
    auto draw = [&](int f, bool focused) {
      const FieldBuf& b = field[f];
      const bool value = f == count + 1;
      const auto [x, w] = span(f);
      out.GotoXY(x, 2);
      out.SetCol(focused ? Role::Highlight : (value && b.entered ? Role::Entered : Role::Text));
      if (value && !b.entered)
        out.OutSpaces(w);
      else
        WrInterval(out, value ? ctx_.domain : ctx_.low_dom[arg[f]], b.low, b.high, w,
                   focused && b.range_mode);
      out.SetCol(Role::Text);
    };
    for (int f = 1; f <= count + 1; ++f) draw(f, false);
    // The legend follows the focus: the keys of the argument or of the value being edited.
    auto legend = [&](int f) {
      if (f == count + 1)
        DrawLegend();
      else
        DrawLegend(ctx_.low_dom[arg[f]], arg_keys_[arg[f]], kArgEditKeys);
    };
    int focus = 1;
    // No field has the number 0, so the first pass draws the legend; after that it is drawn only
    // when the focus has moved.
    int legend_of = 0;
    for (;;) {
      draw(focus, true);
      if (legend_of != focus) legend(legend_of = focus);
      cmds.WaitCmd();
      const Cmd cmd = cmds.CurCmd();
      FieldBuf& b = field[focus];
      const bool value = focus == count + 1;
      if (cmd == tui::CmdChar) {
        const int n = value ? ctx_.value_count : ctx_.low_count[arg[focus]];
        const int order = value ? ctx_.domain.Order() : ctx_.low_order[arg[focus]];
        const tui::ValKeys& keys = value ? own_keys_ : arg_keys_[arg[focus]];
        EditKey(b, cmds.CurKey(), n, order, keys);
        // An argument has no empty state, so its mark is set again whatever the key did.
        if (!value) b.entered = true;
        continue;
      }
      if (cmd == tui::CmdDel) {
        // An empty value turns the whole operation into deleting the rules in the ranges. On an
        // argument Del has no effect.
        if (value) b.entered = false;
        continue;
      }
      // Any command other than editing ends a range being typed and shows the field as it stands
      // before the focus moves or a question is asked.
      b.range_mode = false;
      draw(focus, false);
      if (cmd == tui::CmdCancel) break;
      if (cmd == tui::CmdEnter) {
        enter = true;
        break;
      }
      // F7 above enters without asking. Return in any field, and the right arrow on the value,
      // where no field follows, ask first; N or Esc there clears the prompt and goes back to
      // editing.
      if ((cmd == tui::CmdRight && value) || cmd == tui::CmdReturn) {
        const bool yes = PromptYesNo(ui_, 3, 4, kEnterYN);
        out.GotoXY(2, 4);
        out.SetCol(Role::Text);
        out.OutSpaces(platform::kScreenCols - 2);
        if (yes) {
          enter = true;
          break;
        }
        continue;
      }
      if (cmd == tui::CmdLeft) focus = std::max(focus - 1, 1);
      if (cmd == tui::CmdRight) focus = std::min(focus + 1, count + 1);
      if (cmd == tui::CmdHome) focus = 1;
      if (cmd == tui::CmdEnd) focus = count + 1;
      if (cmd == tui::CmdPoint) {
        // The field clicked; a double click only goes there, its Enter would ask to enter.
        tui::TakeDoubleClickEnter(cmds);
        const platform::MouseEvent& m = cmds.Mouse();
        for (int f = 1; f <= count + 1; ++f) {
          const auto [x, w] = span(f);
          // Column x of the window is screen column WinX1 + x - 1. With the window at 1, a field
          // at 30 with a width of 8 takes clicks on columns 30 to 37, and only on window row 2,
          // where the fields are drawn.
          const int col = m.x - (out.WinX1() + x - 1);
          if (m.y == out.WinY1() + 1 && col >= 0 && col < w) focus = f;
        }
      }
    }
    for (int f = 1; f <= count; ++f) {
      low[arg[f]] = field[f].low;
      high[arg[f]] = field[f].high;
    }
    DrawLegend();
    // Called inside the block because it writes its progress into rows 3 and 4 of this box.
    if (enter) EnterBox(low, high, field[count + 1]);
    boxed_ = false;
  }
  // The block has ended, so the box is closed and the table can be drawn again with the rules that
  // the walk changed.
  cmds.DrawKeyBar();
  LoadBuffer();
  DrawHeader();
  DrawLines();
}

// Visits each combination of argument values in the ranges: 1 to 2 for one argument and 1 to 3 for
// another make six rules. A rule not yet entered is set without a question; changing or deleting
// an entered one is confirmed rule by rule.
void FunctionEditor::EnterBox(const model::ArgVals& low, const model::ArgVals& high,
                              const FieldBuf& value) {
  tui::ScreenOutput& out = ui_.out;
  out.SetCol(Role::Text);
  out.GotoXY(3, 3);
  out.OutText("Entering:");
  const store::RuleRec nv{static_cast<std::uint8_t>(value.entered),
                          static_cast<std::int16_t>(value.low),
                          static_cast<std::int16_t>(value.high)};
  model::RuleRange range;
  model::RngInit(ctx_, low, high, range);
  do {
    const int k = model::RuleIdx(ctx_, range.cur);
    const store::RuleRec old = Stored(k);
    WrRuleLine(4, k, nv, nv.entered ? Role::Entered : Role::Text, !nv.entered, false);
    // Stays false when there is nothing to do: the rule already has this value, or it is to be
    // deleted and was not entered.
    bool set = false;
    if (nv.entered && !old.entered) {
      set = true;
    } else if (nv.entered && old.entered && (old.low != nv.low || old.high != nv.high)) {
      set = Verify(old, k, "This rule will redefine existing rule:", kEnterYN);
    } else if (!nv.entered && old.entered) {
      set = Verify(old, k, "Existing rule will be deleted:", kDeleteYN);
    }
    // Esc at any prompt ends the walk; N only skips the rule.
    if (!set && ui_.cmds.CurCmd() == tui::CmdCancel) return;
    // In this kind of loop continue goes to the condition at the end, so RngNext still moves on to
    // the next combination.
    if (!set) continue;
    // A deleted rule keeps its stored bounds until UpdFnc derives new ones.
    const store::RuleRec v = nv.entered ? nv : store::RuleRec{0, old.low, old.high};
    const bool stored = CommitRule(k, v);
    // Worked out before CheckConsistency, whose box waits for a command of its own and would
    // replace the Esc given to the contradiction question.
    const bool cancelled = !stored && ui_.cmds.CurCmd() == tui::CmdCancel;
    // Done after each rule and not once at the end, so the next one is compared and checked
    // against bounds that already take this rule into account.
    CheckConsistency();
    if (cancelled) return;
  } while (model::RngNext(ctx_, range));
}

bool FunctionEditor::Verify(const store::RuleRec& shown, int k, std::string_view text,
                            std::string_view prompt) {
  tui::ScreenOutput& out = ui_.out;
  // Rows 12 to 17 lie just below the complex rule's box, which ends at row 11, so the rule being
  // entered stays in sight beside the existing one.
  const tui::OpenWindow box(ui_.windows, 1, 12, platform::kScreenCols, 17, Role::Text,
                            tui::kSingleFrame, Role::Text, " Verify $", Role::Title);
  out.GotoXY(3, 2);
  out.OutText(text);
  WrRuleLine(3, k, shown, Role::Entered, false, false);
  return PromptYesNo(ui_, 30, 5, prompt);
}

// ---- Menus and settings ----

void FunctionEditor::MenuChoice() {
  // The reports are for this attribute and group; those of evaluation results see this
  // function's latest rules.
  ScopeFn scope([this](reports::Report& r, reports::Section section) {
    CoverAttribute(r, section, ctx_.attribute, reports::kDomDescendants);
    r.SelectGroup(ctx_.group);
    if (reports::Info(section).results) model::FlagAttAll(s_.kb, ctx_.attribute, ctx_.group);
    return true;
  });
  // The choice is carried out once the menus are closed, on the screen itself.
  const tui::EntryId chosen = reports_.Choose(fm_.bar, screen_cmds_, &scope);
  // When nothing was chosen, none of the comparisons below holds and the function ends without
  // effect.
  const FunctionEntries& a = *entries_;
  tui::CommandQueue& cmds = ui_.cmds;
  if (chosen == s_.bar.quit) {
    s_.next = ScreenId::AttributeEditor;
  } else if (chosen == a.enter) {
    // Sent as the key itself, so that the choice takes the same path through Run as pressing F7,
    // including the commit before it. Ask is handled in the same way.
    cmds.SimCmd(tui::CmdEnter, platform::FunctionKey(7));
  } else if (chosen == a.ask) {
    cmds.SimCmd(tui::CmdAsk, platform::FunctionKey(6));
  } else if (chosen == a.answer) {
    const int k = SelectRule("Select rule to explain");
    if (k >= 0) Explain(k);
  } else if (chosen == a.elementary) {
    ViewRules(model::kSetElementary);
  } else if (chosen == a.ordered) {
    ViewRules(model::kSetOrdered);
  } else if (chosen == a.undefined_rules) {
    ViewRules(0);
  } else if (chosen == a.complex) {
    ViewRules(model::kSetComplex);
  } else if (chosen == a.delete_) {
    const int k = SelectRule("Select rule to delete");
    // Deleting keeps the stored bounds and clears only the mark of an entered rule. The cursor
    // moves to the rule, and the commit then derives its new bounds.
    if (k >= 0) EnterRule(k, Stored(k).low, Stored(k).high, false);
  } else if (chosen == a.graphics) {
    Graphics();
  }
  // The Settings cascades: each entry stores its code.
  using Set = void (FunctionEditor::*)(int);
  const struct {
    tui::EntryId entry;
    Set set;
    int code;
  } settings[] = {
      {a.undef_display, &FunctionEditor::SetUndefDisplay, 1},
      {a.undef_hide, &FunctionEditor::SetUndefDisplay, 0},
      {a.check_default, &FunctionEditor::SetCheckMode, model::kSetDefault},
      {a.check_yes, &FunctionEditor::SetCheckMode, model::kSetYes},
      {a.check_no, &FunctionEditor::SetCheckMode, model::kSetNo},
      {a.view_default, &FunctionEditor::SetReportView, model::kSetDefault},
      {a.view_elementary, &FunctionEditor::SetReportView, model::kSetElementary},
      {a.view_ordered, &FunctionEditor::SetReportView, model::kSetOrdered},
      {a.view_complex, &FunctionEditor::SetReportView, model::kSetComplex},
  };
  // The entries are distinct, so at most one setter runs; a choice from another menu matches none
  // of them.
  for (const auto& st : settings)
    if (chosen == st.entry) (this->*st.set)(st.code);
}

// Works from the stored function, which is why Run commits a typed rule before it comes here.
void FunctionEditor::Explain(int k) {
  reports::Report r(s_.kb, s_.file_name);
  r.Prepare();
  r.lay.title = " ANSWER ";
  reports::ExplainRule(r, ctx_, k);
  reports_.View(r);
}

// Shows the function as a report without changing its stored report view. The view 0 is used here
// for the list of undefined rules, while the other codes go into this one report's layout.
void FunctionEditor::ViewRules(int view) {
  reports::Report r(s_.kb, s_.file_name);
  r.Prepare();
  // The rules not entered as the editor shows them.
  r.lay.undef = !Hidden();
  if (view == 0) {
    r.lay.title = " UNDEFINED RULES ";
    reports::UndefinedRules(r, ctx_);
  } else {
    r.lay.view = view;
    r.lay.title = view == model::kSetComplex   ? " COMPLEX RULES "
                  : view == model::kSetOrdered ? " ORDERED RULES "
                                               : " ELEMENTARY RULES ";
    reports::PresentFnc(r, ctx_.attribute, ctx_.group, false);
  }
  reports_.View(r);
}

void FunctionEditor::SetUndefDisplay(int display) {
  // If the setting was not changed, the menu and the table are already right and nothing is drawn.
  if (!model::SetUndefDisplay(s_.kb, display)) return;
  ShowSettings();
  LoadBuffer();
  DrawLines();
}

void FunctionEditor::SetCheckMode(int mode) {
  model::SetChkRI(s_.kb, ctx_, mode);
  // The mode alone does not say whether checking is on, so the state is asked for again.
  // CommitRule would otherwise go on with the old one.
  chk_on_ = model::ChkState(s_.kb, ctx_) == 2;
  ShowSettings();
  // Run under the new mode at once and not at the next commit. It may derive new bounds, hence the
  // reload of the buffer and the drawing of the current line after it.
  CheckConsistency();
  LoadBuffer();
  DrawLine(cur_);
}

void FunctionEditor::SetReportView(int view) {
  if (model::SetFncView(s_.kb, ctx_, view)) ShowSettings();
}

void FunctionEditor::Graphics() {
  const std::vector<std::string> names{std::string(files::kGraphicsAttFile),
                                       std::string(files::kGraphicsFncFile)};
  // Both names are cleared before anything is written, so a refusal leaves neither file touched by
  // this export.
  if (!MayWriteFiles(s_, names)) return;
  GraphicsStatus status(ui_.out);
  // The files are recorded as this session's own only when the export returns 0; after a failure
  // they are not claimed.
  if (files::WriteGraphics(s_.kb, ctx_.attribute, ctx_.group, status) == 0) OwnFiles(s_, names);
  s_.errors.ClearIoResult();
  // Brings the key bar back after the status messages of the export, whether it succeeded or not.
  ui_.cmds.DrawKeyBar();
}

}  // namespace kav::screens
