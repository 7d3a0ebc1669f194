// The Report menu and the making of reports.
#include "screens/report_menu.h"

#include <algorithm>
#include <cmath>

#include "eval/evaluation.h"
#include "model/kb_settings.h"
#include "platform/date.h"
#include "platform/files.h"
#include "reports/main_report.h"
#include "reports/printer.h"
#include "reports/report_file.h"
#include "reports/sensitivity_report.h"
#include "tui/confirm_change.h"
#include "tui/input_boxes.h"
#include "tui/text_out.h"

namespace kav::screens {

using tui::EntryId;
using tui::MenuId;
using tui::PadLabel;
using reports::Section;
using reports::SectionMenu;

namespace {

// The shortcut text: a value right-aligned in its 10 columns.
std::string Value(std::string_view text) {
  // A text longer than ten characters is cut to its first ten. Capping the size before the
  // subtraction keeps the unsigned difference from wrapping round. "Yes" gets seven blanks in
  // front, "Bottom-Up" one.
  std::string v(10 - std::min<std::size_t>(text.size(), 10), ' ');
  v += text.substr(0, 10);
  return v;
}

std::string_view YesNo(int flag) { return flag != 0 ? "Yes" : "No"; }
std::string_view ShowHide(int flag) { return flag != 0 ? "Show" : "Hide"; }

std::string_view ViewName(int code) {
  switch (code) {
    case model::kSetDefault:
      return "Default";
    case model::kSetElementary:
      return "Element";
    case model::kSetOrdered:
      return "Ordered";
    case model::kSetComplex:
      return "Complex";
    default:
      return "<error>";
  }
}

// The next presentation view of "Default view": Default, Element, Ordered, Complex, Default.
std::uint8_t NextView(int code) {
  // Complex and an unknown code share the default branch, so a view that ViewName shows as
  // "<error>" turns into Default at the next choice.
  switch (code) {
    case model::kSetDefault:
      return model::kSetElementary;
    case model::kSetElementary:
      return model::kSetOrdered;
    case model::kSetOrdered:
      return model::kSetComplex;
    default:
      return model::kSetDefault;
  }
}

// The status line while a report is made, and the check-and-report step of evaluation.
class StatusDisplay : public reports::ReportDisplay, public eval::EvalDisplay {
 public:
  explicit StatusDisplay(Session& s) : s_(s) {}
  void ShowStatus(std::string_view text) override { tui::WrStatus(s_.ui.out, text); }
  // The status text stays on the screen after the report is made. DrawKeyBar replaces it, called
  // from WriteReportFile on the way through View or from Refused.
  void ClearStatus() override {}
  void ConfirmChange(app::ErrCode code, std::string_view att_name) override {
    tui::ConfirmChange(s_.ui, s_.kb, code, att_name);
  }
  // The same object takes the evaluation's callbacks, so status texts and change confirmations
  // during a report go through one display.
  eval::EvalDisplay* Eval() override { return this; }

 private:
  Session& s_;
};

}  // namespace

// The order of creation matters: Owns takes the entries from make to adv_grouping as one range of
// ids. A new report entry must therefore be created between these two, and make must stay the
// first entry and adv_grouping the last. The initialisers run in the order the members are
// declared in the struct, which is the order written here.
ReportEntries::ReportEntries(tui::Menus& m)
    : h_specific(m.CreHeading(" Specific reports #$", 0)),
      h_mark(m.CreHeading(" Mark: Ins/Space #$", 0)),
      make(m.CreEntry('M', "M#ake")),
      kb(m.CreEntry('K', PadLabel("K#nowledge base", 15))),
      trees(m.CreEntry('T', PadLabel("T#rees", 15))),
      lists(m.CreEntry('L', PadLabel("L#ists/Tables", 15))),
      format(m.CreEntry('F', "F#ormat")) {
  section[Section::kIdentification] = m.CreEntry('I', "#< #I#dentification");
  section[Section::kSummary] = m.CreEntry('S', "#< #S#ummary");
  section[Section::kGroups] = m.CreEntry('G', "#< #G#roups");
  section[Section::kOptions] = m.CreEntry('O', "#< #O#ptions");
  section[Section::kTree] = m.CreEntry('A', "#< #A#ttribute ID");
  section[Section::kChains] = m.CreEntry('C', "#< #C#hains");
  section[Section::kAttDomains] = m.CreEntry('D', "#< #D#omains");
  section[Section::kFncSummary] = m.CreEntry('F', "#< #F#unctions state");
  section[Section::kEvalTree] = m.CreEntry('E', "#< #E#valuation");
  section[Section::kDomains] = m.CreEntry('D', "#< #D#omains");
  section[Section::kFunctions] = m.CreEntry('F', "#< #F#unctions");
  section[Section::kOptValues] = m.CreEntry('V', "#< option #V#alues");
  section[Section::kEvalList] = m.CreEntry('E', "#< #E#valuation");
  section[Section::kAdvantages] = m.CreEntry('A', "#< dis-#A#dvantages");
  width = m.CreEntry('W', PadLabel("W#idth  [chars]", 16));
  order = m.CreEntry('O', PadLabel("O#rder subtree", 16));
  align = m.CreEntry('A', PadLabel("A#lign basic", 16));
  functions = m.CreEntry('F', "F#unctions");
  opt_values = m.CreEntry('V', "#option #V#alues");
  eval_tree = m.CreEntry('T', "#evaluation #T#ree");
  eval_list = m.CreEntry('L', "#evaluation #L#ist");
  advantages = m.CreEntry('A', "#dis-#A#dvantages");
  fnc_view = m.CreEntry('D', PadLabel("D#efault view", 16));
  fnc_columns = m.CreEntry('C', PadLabel("C#olumns", 16));
  fnc_summary = m.CreEntry('S', PadLabel("S#ummary", 16));
  fnc_undef = m.CreEntry('U', PadLabel("U#ndefined rules", 16));
  fnc_grouping = m.CreEntry('G', PadLabel("G#rouping", 16));
  val_columns = m.CreEntry('C', PadLabel("C#olumns", 16));
  val_width = m.CreEntry('W', PadLabel("#column #W#idth", 16));
  val_break = m.CreEntry('B', PadLabel("B#reak", 16));
  tree_columns = m.CreEntry('C', PadLabel("C#olumns", 16));
  tree_width = m.CreEntry('W', PadLabel("#column #W#idth", 16));
  tree_break = m.CreEntry('B', PadLabel("B#reak", 16));
  list_columns = m.CreEntry('C', PadLabel("C#olumns", 16));
  list_width = m.CreEntry('W', PadLabel("#column #W#idth", 16));
  list_group_mode = m.CreEntry('G', PadLabel("G#roup mode", 16));
  adv_grouping = m.CreEntry('G', PadLabel("G#rouping", 16));
}

ReportMenu::ReportMenu(Session& session, std::string report_path)
    : s_(session), menus_(session.ui.menus), e_(session.ui.menus), base_(report_path) {
  // base_ has its copy by now, so the string can be moved. base_ stays the name that
  // WriteReportFile asks for, while made_.path follows the name the claim really gave.
  made_.path = std::move(report_path);
}

void ReportMenu::DeleteReport() {
  // Only the file and the hold on its name go. made_ is left as it was, so its path then names a
  // file that is gone.
  claim_.EraseAndRelease();
}

bool ReportMenu::Owns(EntryId entry) const {
  // A comparison of ids, which holds as long as ids rise in the order of creation. A screen's own
  // report entry, made apart from these, falls outside the range and goes to the screen's action.
  const int e = static_cast<int>(entry);
  return e >= static_cast<int>(e_.make) && e <= static_cast<int>(e_.adv_grouping);
}

std::optional<Section> ReportMenu::SectionOf(EntryId entry) const {
  // A search through the section table; the settings, Make and the submenu entries match no
  // section and give an empty result.
  for (const reports::SectionInfo& i : reports::AllSections())
    if (e_.section[i.section] == entry) return i.section;
  return std::nullopt;
}

void ReportMenu::AddTo(MenuId bar, int width, int gap, EntryId own) {
  tui::Menus& m = menus_;
  // The ids of the new menus are kept in m_ because MarkSelected later has to recognise the three
  // section submenus among the open ones.
  Built& b = m_;
  b.pull = m.CreMenu();
  b.kb = m.CreMenu();
  b.trees = m.CreMenu();
  b.lists = m.CreMenu();
  b.format = m.CreMenu();
  b.functions = m.CreMenu();
  b.opt_values = m.CreMenu();
  b.eval_tree = m.CreMenu();
  b.eval_list = m.CreMenu();
  b.advantages = m.CreMenu();
  // The pull-down is too narrow for the counts at width 14 and shows them at 24. The numbers are
  // set in both cases; this flag only decides whether their column is part of the menu.
  counts_shown_ = width >= 24;

  // A cascade beside its entry, shifted right into the parent's last columns and kept on
  // the screen.
  auto cascade = [&](MenuId parent, EntryId entry, MenuId sub, int w) {
    // The submenu has to be attached before it is moved, since its right edge is read below. The
    // last argument gives the entry its column for a value, which in this lambda only the entries
    // of the pull-down can have.
    m.AddMenu(parent, entry, sub, w, parent == b.pull ? counts_shown_ : false);
    const tui::Menus::Menu& p = m.MenuAt(parent);
    // With a parent from column 20 to 45 the shift is 15. If the submenu then ends at column 70 of
    // an 80-column screen, room is 10 and it moves by 10 only. The lower bound of 0 keeps it from
    // moving left.
    const int shift = p.x2 - p.x1 - 10;
    const int room = platform::kScreenCols - m.MenuAt(sub).x2;
    m.MoveMenu(sub, std::max(0, std::min(shift, room)), 0);
  };
  auto sections = [&](MenuId menu, SectionMenu which) {
    // The top line tells how a section is marked for the main report.
    m.AddHead(menu, e_.h_mark);
    // The entries stand in the order of the section table, so a change of order there changes the
    // submenus as well.
    for (const reports::SectionInfo& i : reports::AllSections())
      if (i.menu == which) m.AddMenu(menu, e_.section[i.section], MenuId::None, 0, false);
  };
  auto values = [&](MenuId menu, std::initializer_list<EntryId> list) {
    // Each of these entries carries its current value, hence the value column.
    for (EntryId e : list) m.AddMenu(menu, e, MenuId::None, 0, true);
  };

  // The pull-down is hung into the bar before anything is added to it, because cascade works from
  // the parent's position. For the same reason format is attached below before its own submenus.
  m.AddMainMenu(bar, s_.bar.report, b.pull, width, gap);
  m.AddMenu(b.pull, e_.make, MenuId::None, 0, false);
  m.AddHead(b.pull, e_.h_specific);
  cascade(b.pull, e_.kb, b.kb, 18);
  sections(b.kb, SectionMenu::kKnowledgeBase);
  cascade(b.pull, e_.trees, b.trees, 20);
  sections(b.trees, SectionMenu::kTrees);
  cascade(b.pull, e_.lists, b.lists, 20);
  sections(b.lists, SectionMenu::kLists);
  if (own != EntryId::None) m.AddMenu(b.pull, own, MenuId::None, 0, false);
  m.AddHead(b.pull, m.Separator());
  cascade(b.pull, e_.format, b.format, 26);
  values(b.format, {e_.width, e_.order, e_.align});
  cascade(b.format, e_.functions, b.functions, 26);
  values(b.functions, {e_.fnc_view, e_.fnc_columns, e_.fnc_summary, e_.fnc_undef,
                       e_.fnc_grouping});
  cascade(b.format, e_.opt_values, b.opt_values, 26);
  values(b.opt_values, {e_.val_columns, e_.val_width, e_.val_break});
  cascade(b.format, e_.eval_tree, b.eval_tree, 26);
  values(b.eval_tree, {e_.tree_columns, e_.tree_width, e_.tree_break});
  cascade(b.format, e_.eval_list, b.eval_list, 26);
  values(b.eval_list, {e_.list_columns, e_.list_width, e_.list_group_mode});
  cascade(b.format, e_.advantages, b.advantages, 26);
  values(b.advantages, {e_.adv_grouping});
  // The entries outlive the menus and may still show the settings of an earlier time or another
  // knowledge base, so they are set anew for every bar.
  Show();
}

void ReportMenu::ShowCounts() {
  const model::KbSettings& st = s_.kb.settings;
  // Counts the sections that belong to the submenu and have a nonzero mark in the settings: with
  // three of its sections marked, "Knowledge base" shows 3.
  auto count = [&](EntryId entry, SectionMenu which) {
    long n = 0;
    for (const reports::SectionInfo& i : reports::AllSections())
      n += i.menu == which && st.sections[reports::SectionNo(i.section)] != 0 ? 1 : 0;
    menus_.SetShortcutNum(entry, n);
  };
  count(e_.kb, SectionMenu::kKnowledgeBase);
  count(e_.trees, SectionMenu::kTrees);
  count(e_.lists, SectionMenu::kLists);
}

void ReportMenu::Show() {
  tui::Menus& m = menus_;
  const model::KbSettings& st = s_.kb.settings;
  // Everything is set from the settings and nothing is read back from the entries, so calling this
  // after any change is enough to bring the menus up to date.
  for (const reports::SectionInfo& i : reports::AllSections())
    m.MarkEntry(e_.section[i.section], st.sections[reports::SectionNo(i.section)] != 0);
  ShowCounts();
  // Numbers go in as they are; texts pass through Value so that they line up at the right.
  m.SetShortcutNum(e_.width, st.width);
  m.SetShortcut(e_.order, Value(st.top_down != 0 ? "Top-Down" : "Bottom-Up"));
  m.SetShortcut(e_.align, Value(YesNo(st.align_basic)));
  m.SetShortcut(e_.fnc_view, Value(ViewName(st.fnc_view)));
  m.SetShortcutNum(e_.fnc_columns, st.fnc_columns);
  m.SetShortcut(e_.fnc_summary, Value(ShowHide(st.fnc_summary)));
  m.SetShortcut(e_.fnc_undef, Value(ShowHide(st.undef_report)));
  m.SetShortcut(e_.fnc_grouping, Value(st.fnc_by_att != 0 ? "Attrib" : "Groups"));
  m.SetShortcutNum(e_.val_columns, st.val_columns);
  m.SetShortcutNum(e_.val_width, st.val_width);
  m.SetShortcut(e_.val_break, Value(YesNo(st.val_break)));
  m.SetShortcutNum(e_.tree_columns, st.tree_columns);
  m.SetShortcutNum(e_.tree_width, st.tree_width);
  m.SetShortcut(e_.tree_break, Value(YesNo(st.tree_break)));
  m.SetShortcutNum(e_.list_columns, st.list_columns);
  m.SetShortcutNum(e_.list_width, st.list_width);
  m.SetShortcut(e_.list_group_mode, Value(YesNo(st.list_group_mode)));
  m.SetShortcut(e_.adv_grouping, Value(st.adv_by_group != 0 ? "Groups" : "Options"));
}

bool ReportMenu::MarkSelected() {
  // Only the innermost menu counts. With a settings menu open, or with just the pull-down, the key
  // marks nothing.
  const MenuId inner = menus_.Innermost();
  if (inner == MenuId::None || (inner != m_.kb && inner != m_.trees && inner != m_.lists))
    return false;
  // sel counts the entries from 1, the list from 0.
  const tui::Menus::Menu& menu = menus_.MenuAt(inner);
  const std::optional<Section> s = SectionOf(menu.entries[menu.sel - 1]);
  if (!s) return false;
  // The toggle changes the settings alone; Show then brings both the mark and the submenu's count
  // in line with it.
  model::ToggleSection(s_.kb, reports::SectionNo(*s));
  Show();
  return true;
}

void ReportMenu::Dialogue(MenuId bar, tui::CmdSet exit, const ChoiceAction& act,
                          ReportScope* scope) {
  tui::CommandQueue& cmds = s_.ui.cmds;
  // The Mark command is added to the screen's own exit commands so that it reaches the second
  // function below. Owns splits the choices: report entries go to Act, the others to the screen.
  MenuDialogue(
      menus_, cmds, bar, exit | tui::CmdSet{tui::CmdMark},
      [&](EntryId entry) { return Owns(entry) ? Act(entry, scope) : act(entry); },
      [&](tui::Cmd cmd) {
        if (cmd != tui::CmdMark) return false;
        // The result is dropped on purpose: Mark counts as handled even where there was nothing to
        // mark, so it does not go on to the exit handling.
        MarkSelected();
        return true;
      });
}

bool ReportMenu::AskNumber(EntryId entry, std::string_view title, int low, int high,
                           std::int16_t model::KbSettings::*setting) {
  const MenuId inner = menus_.Innermost();
  // The place of the box when no menu is open.
  int x = 3, y = 3;
  if (inner != MenuId::None) {
    const tui::Menus::Menu& menu = menus_.MenuAt(inner);
    x = menu.x1 + 2;
    // One line further down than the entry: in a menu with y1 = 5, the entry in row 2 gets its box
    // at y = 8.
    y = menu.y1 + menus_.EntryAt(entry).row + 1;
  }
  y = std::min(y, platform::kScreenRows - 3);
  double number = s_.kb.settings.*setting;
  bool changed = false;
  const tui::Cmd cmd = tui::NumberBox(s_.ui, x, y, 5, 0, title, number, changed);
  if (cmd != tui::CmdReturn || !changed) return false;
  // The range is tested after rounding, so 12.6 is taken as 13, and -0.4 passes a lower bound of
  // 0. A number out of range is refused with a beep and the old setting stays; it is not moved to
  // the nearest bound.
  const long v = std::lround(number);
  if (v < low || v > high) {
    s_.ui.out.Beep();
    return false;
  }
  // The setter can decline as well; the menus are redrawn only after a real change.
  if (!model::SetReportSetting(s_.kb, setting, static_cast<int>(v))) return false;
  Show();
  return true;
}

tui::EntryId ReportMenu::Choose(MenuId bar, tui::CmdSet exit, ReportScope* scope) {
  EntryId chosen = EntryId::None;
  Dialogue(
      bar, exit,
      [&](EntryId entry) {
        // Keeps the entry and ends the dialogue, so that the caller acts with the menus closed. A
        // report entry goes to Act and does not come here: after one, the result is None just as
        // after Esc, and s_.next tells whether a report was made.
        chosen = entry;
        return false;
      },
      scope);
  return chosen;
}

bool ReportMenu::Act(EntryId entry, ReportScope* scope) {
  if (entry == e_.make) {
    MakeMain();
    // The menus close whether or not the report was made. Success shows only in s_.next, which
    // View sets.
    return false;
  }
  if (const std::optional<Section> s = SectionOf(entry)) {
    Make(*s, scope);
    return false;
  }
  using St = model::KbSettings;
  // A reference to the live settings, so flip and NextView see the current value and not one from
  // when the menu was opened.
  const St& st = s_.kb.settings;
  auto flip = [&](std::uint8_t St::*flag) {
    // Writes 0 or 1 whatever was stored: any nonzero flag becomes 0, and 0 becomes 1.
    model::SetReportSetting(s_.kb, flag, st.*flag != 0 ? 0 : 1);
    Show();
  };
  if (entry == e_.width) {
    // AskNumber refreshes the menus itself when the setting changed, so the number branches need
    // no Show.
    AskNumber(entry, " Width $", model::kMinReportWidth, model::kMaxReportWidth, &St::width);
  } else if (entry == e_.order) {
    flip(&St::top_down);
  } else if (entry == e_.align) {
    flip(&St::align_basic);
  } else if (entry == e_.fnc_view) {
    model::SetReportSetting(s_.kb, &St::fnc_view, NextView(st.fnc_view));
    Show();
  } else if (entry == e_.fnc_columns) {
    AskNumber(entry, " Columns $", 0, model::kMaxReportColumns, &St::fnc_columns);
  } else if (entry == e_.fnc_summary) {
    flip(&St::fnc_summary);
  } else if (entry == e_.fnc_undef) {
    flip(&St::undef_report);
  } else if (entry == e_.fnc_grouping) {
    flip(&St::fnc_by_att);
  } else if (entry == e_.val_columns) {
    AskNumber(entry, " Columns $", 0, model::kMaxReportColumns, &St::val_columns);
  } else if (entry == e_.val_width) {
    AskNumber(entry, " Column Width $", 0, model::kMaxColumnWidth, &St::val_width);
  } else if (entry == e_.val_break) {
    flip(&St::val_break);
  } else if (entry == e_.tree_columns) {
    AskNumber(entry, " Columns $", 0, model::kMaxReportColumns, &St::tree_columns);
  } else if (entry == e_.tree_width) {
    AskNumber(entry, " Column Width $", 0, model::kMaxColumnWidth, &St::tree_width);
  } else if (entry == e_.tree_break) {
    flip(&St::tree_break);
  } else if (entry == e_.list_columns) {
    AskNumber(entry, " Columns $", 0, model::kMaxReportColumns, &St::list_columns);
  } else if (entry == e_.list_width) {
    AskNumber(entry, " Column Width $", 0, model::kMaxColumnWidth, &St::list_width);
  } else if (entry == e_.list_group_mode) {
    flip(&St::list_group_mode);
  } else if (entry == e_.adv_grouping) {
    flip(&St::adv_by_group);
  }
  // Settings leave the dialogue running. The entries that merely open a submenu match no branch
  // and end up here too.
  return true;
}

bool ReportMenu::Refused() {
  // The refused evaluation was reported; the status line gets its keys back.
  s_.ui.cmds.DrawKeyBar();
  return false;
}

bool ReportMenu::MakeMain() {
  // The report lives only as long as this call. View copies the title, charts and page head the
  // viewer needs into made_ before it goes.
  reports::Report r(s_.kb, s_.file_name);
  StatusDisplay display(s_);
  if (!reports::MainReport(r, display)) return Refused();
  return View(r);
}

bool ReportMenu::MakeSensitivity() {
  reports::Report r(s_.kb, s_.file_name);
  StatusDisplay display(s_);
  r.Prepare();
  // Whether this succeeded is read from the output afterwards, not from the call.
  reports::SensitivityReport(r, display);
  // Nothing to show: no options, or the evaluation was refused (and reported).
  if (!r.out.Written()) return Refused();
  return View(r);
}

bool ReportMenu::Make(Section section, ReportScope* scope) {
  reports::Report r(s_.kb, s_.file_name);
  StatusDisplay display(s_);
  // The preparation sets the whole knowledge base as the cover and the scope then narrows it; the
  // other way round the user's choice would be lost. Without a scope the whole knowledge base
  // stays.
  reports::PrepareSection(r, section);
  // A cancelled selection ends here, before the status line is changed and before a report file is
  // made, so there is nothing to put back.
  if (scope != nullptr && !scope->Select(r, section)) return false;
  display.ShowStatus("Making report ...");
  if (!reports::SectionReport(r, section, display)) return Refused();
  return View(r);
}

bool ReportMenu::WriteReportFile(const std::string& text) {
  // Each report is a file made anew under a name this program holds while the file exists:
  // another program in the same directory, or anything planted there, leaves it a name of
  // its own.
  platform::File file;
  int rc = claim_.Claim(base_, file);
  // Taken even when the claim failed, because the error message below needs the name.
  made_.path = claim_.Name();
  if (rc == 0) rc = reports::WriteRpt(file, text);
  if (rc != 0) {
    reports::ReportIoError(s_.errors, rc, made_.path);
    // A file written in part must not stay behind, and the name must be free for the next attempt.
    claim_.EraseAndRelease();
  }
  // Needed after success and failure alike, since the status line may still say that a report is
  // being made.
  s_.ui.cmds.DrawKeyBar();
  return rc == 0;
}

bool ReportMenu::MakeFromText(const std::string& text, std::string title) {
  if (!WriteReportFile(text)) return false;
  made_.title = std::move(title);
  // There is no Report here to make charts from, and those of the report before must not appear
  // with this text.
  made_.charts = {};
  // Unlike View this leaves s_.next alone; the caller decides where to go.
  return true;
}

bool ReportMenu::View(reports::Report& r) {
  // The file comes first: if it can't be written, the next screen is not set and the current one
  // stays.
  if (!WriteReportFile(r.out.Data())) return false;
  made_.title = r.lay.title;
  made_.charts = reports::MakeEvalCharts(r);
  made_.head =
      reports::MakePageHead(r, reports::DateText(reports::kDateTemplate, platform::Today()));
  s_.next = ScreenId::Report;
  return true;
}

}  // namespace kav::screens
