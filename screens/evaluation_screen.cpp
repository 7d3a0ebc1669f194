// The evaluation results screen.
#include "screens/evaluation_screen.h"

#include <algorithm>

#include "screens/eval_display.h"
#include "screens/list_pick.h"
#include "screens/report_scopes.h"
#include "screens/screen_help.h"
#include "screens/screen_exit.h"
#include "screens/screen_start.h"
#include "screens/sensitivity_window.h"

namespace kav::screens {

using tui::Cmd;
using tui::MenuId;
using tui::PadLabel;

namespace {
// Shows the results of evaluating the options in a tree view the user can zoom, trim and scroll,
// with reports and sensitivity windows reached from the menu. Run evaluates first and goes back to
// the options screen if that fails; then it builds menus and commands and loops, letting viewer_
// work on view_ until a command is left for the screen. Several menu entries are queued as the
// keys of the tree view, so menu and keyboard take the same path. view_ lives on between visits,
// and with it the chosen zoom.
constexpr int kOptionsPerBox = 4;
}  // namespace

// The zoom and level entries are those of the tree view handed in, so their ids stay the same as
// there; the last four are this screen's own.
EvaluationEntries::EvaluationEntries(tui::Menus& m, const TreeViewEntries& v)
    : zoom(v.zoom),
      global(v.global),
      normal(v.normal),
      detailed(v.detailed),
      out(v.zoom_out),
      in(v.zoom_in),
      tree_levels(v.levels),
      trim(v.trim),
      extend(v.extend),
      scroll(m.CreEntry('S', PadLabel("S#croll", 13), "F7$")),
      sensitivity(m.CreEntry('N', "#Se#n#sitivity")),
      target(m.CreEntry('A', "#T#a#rget")),
      sensitivity_report(m.CreEntry('S', "S#ensitivity")) {}

EvaluationScreen::EvaluationScreen(Session& session, ReportMenu& reports)
    : s_(session),
      ui_(session.ui),
      reports_(reports),
      viewer_(session.ui, session.kb) {
  view_.content = 1;
  // The first visit shows the options' values at once; later ones keep the zoom chosen.
  view_.zoom = tui::kDetailed;
}

// Decides in one place over the menu entry, the enabled command and Scroll itself, so the three
// agree. With four options and one group it is false; a fifth option or a second group makes it
// true.
bool EvaluationScreen::CanScroll() const {
  return s_.kb.opt_count > kOptionsPerBox || s_.kb.grp_count > 1;
}

void EvaluationScreen::BuildMenus() {
  tui::Menus& m = ui_.menus;
  const BarEntries& t = s_.bar;
  const EvaluationEntries& e = entries_.Make(m, s_.tree_view);
  m.BeginMenus(3);
  bar_ = m.CreMenu();
  m.PlaceMenu(bar_, 1, 1, platform::kScreenCols);
  view_menu_ = m.CreMenu();
  zoom_menu_ = m.CreMenu();
  levels_menu_ = m.CreMenu();
  m.AddMainMenu(bar_, t.view, view_menu_, 14, 3);
  m.AddMenu(view_menu_, e.zoom, zoom_menu_, 13, false);
  m.AddMenu(zoom_menu_, e.global, MenuId::None, 0, false);
  m.AddMenu(zoom_menu_, e.normal, MenuId::None, 0, false);
  m.AddMenu(zoom_menu_, e.detailed, MenuId::None, 0, false);
  m.AddHead(zoom_menu_, m.Separator());
  m.AddMenu(zoom_menu_, e.out, MenuId::None, 0, true);
  m.AddMenu(zoom_menu_, e.in, MenuId::None, 0, true);
  m.AddMenu(view_menu_, e.tree_levels, levels_menu_, 10, false);
  m.AddMenu(levels_menu_, e.trim, MenuId::None, 0, true);
  m.AddMenu(levels_menu_, e.extend, MenuId::None, 0, true);
  if (CanScroll()) m.AddMenu(view_menu_, e.scroll, MenuId::None, 0, true);
  m.AddMenu(view_menu_, e.sensitivity, MenuId::None, 0, false);
  m.AddMenu(view_menu_, e.target, MenuId::None, 0, false);
  reports_.AddTo(bar_, 14, 3, e.sensitivity_report);
  m.AddMainMenu(bar_, t.quit, MenuId::None, 0, 3);
}

void EvaluationScreen::MarkZoom() {
  const EvaluationEntries& e = *entries_;
  // The zoom mode is the index, so the order here must follow the modes; a value outside 0 to 2
  // marks the nearest end.
  const tui::EntryId marked[] = {e.global, e.normal, e.detailed};
  ui_.menus.MarkRadio(zoom_menu_, marked[std::clamp<int>(view_.zoom, 0, 2)]);
}

void EvaluationScreen::SetZoom(int mode) {
  tui::SetZoom(s_.kb, view_, mode);
  MarkZoom();
}

void EvaluationScreen::Scroll() {
  if (!CanScroll()) return;
  viewer_.ScrollView(view_, s_.kb.grp_count, s_.kb.opt_count);
  MarkZoom();
}

// Gives 0 when the user picks nothing. The prompt stays where the bar was, so the caller has to
// show the bar again, as SelectScope does.
int EvaluationScreen::PickAtt(std::string_view prompt) {
  ui_.menus.PromptLine(prompt);
  const int chosen = PickInTree(ui_.cmds, viewer_, view_);
  ui_.cmds.DrawKeyBar();
  return chosen;
}

// A false result means that the user chose nothing and the report is not to be made. Covers other
// than those tested need no choice and go ahead.
bool EvaluationScreen::SelectScope(reports::Report& r, reports::Section section) {
  bool go = true;
  const reports::Cover cover = reports::Info(section).cover;
  if (cover == reports::Cover::kSubtree) {
    const int a = PickAtt("Select subtree for the report");
    if (a != 0) CoverSubtree(r, a);
    go = a != 0;
  } else if (cover == reports::Cover::kDomains || cover == reports::Cover::kAttribute) {
    const int a = PickAtt("Select attribute for the report");
    if (a != 0) CoverAttribute(r, section, a, reports::kDomDescendants);
    go = a != 0;
  } else if (cover == reports::Cover::kAttributes) {
    // Each Enter adds the attribute under the cursor; Esc ends.
    while (const int a = PickAtt("Report/Eval: Select attributes; <ESC> when done")) r.AddAtt(a);
    go = !r.lay.atts.empty();
  }
  ui_.menus.ShowBar(bar_);
  return go;
}

void EvaluationScreen::MenuChoice() {
  // The zoom may have been changed with the tree view's keys since the last marking.
  MarkZoom();
  ScopeFn scope(
      [this](reports::Report& r, reports::Section section) { return SelectScope(r, section); });
  reports_.Dialogue(bar_, screen_cmds_, [this](tui::EntryId entry) {
    const EvaluationEntries& e = *entries_;
    tui::CommandQueue& cmds = ui_.cmds;
    if (entry == e.global) {
      SetZoom(tui::kGlobal);
    } else if (entry == e.normal) {
      SetZoom(tui::kNormal);
    } else if (entry == e.detailed) {
      SetZoom(tui::kDetailed);
    } else if (entry == e.out) {
      // As the tree view's own keys, which it takes up when the menus are closed.
      cmds.SimCmd(tui::CmdZoomOut, platform::FunctionKey(6));
    } else if (entry == e.in) {
      cmds.SimCmd(tui::CmdZoomIn, platform::FunctionKey(8));
    } else if (entry == e.trim) {
      cmds.SimCmd(tui::CmdMinus, '-');
    } else if (entry == e.extend) {
      cmds.SimCmd(tui::CmdPlus, '+');
    } else if (entry == e.scroll) {
      // Queued rather than calling Scroll() from inside the menu: Run's loop receives CmdScroll
      // and calls it, as it does for F7.
      cmds.SimCmd(tui::CmdScroll, platform::FunctionKey(7));
    } else if (entry == e.sensitivity_report) {
      reports_.MakeSensitivity();
    } else if (entry == e.sensitivity || entry == e.target) {
      ui_.menus.CloseMenus();
      // The current option or group may lie outside what exists: with three options, 0 becomes 1
      // and 5 becomes 3.
      const int o = std::clamp(s_.cur_opt, 1, s_.kb.opt_count);
      const int g = std::clamp(s_.cur_grp, 1, s_.kb.grp_count);
      if (entry == e.sensitivity) {
        SensitivityWindow(s_, o, g);
      } else {
        TargetWindow(s_, o, g);
      }
      ui_.menus.ShowBar(bar_);
      ui_.cmds.DrawKeyBar();
    } else if (entry == s_.bar.quit) {
      Leave(false);
    }
    return false;
  }, &scope);
}

void EvaluationScreen::Leave(bool requeue) {
  LeaveFor(s_, window_, ScreenId::Options, requeue);
}

void EvaluationScreen::Run(bool fresh) {
  tui::CommandQueue& cmds = ui_.cmds;
  tui::Menus& menus = ui_.menus;
  model::KnowledgeBase& kb = s_.kb;
  const BarEntries& t = s_.bar;
  const tui::CmdState state(cmds);
  // What the screen shows is always the result of an evaluation of what is there now.
  if (!tui::HasTrees(kb) || !EvalOnScreen(s_)) {
    // Without trees, or after a cycle, the visit ends before the frame of this screen is drawn.
    s_.next = ScreenId::Options;
    return;
  }
  if (fresh) {
    KbScreenFrame(s_, window_, " EVALUATION RESULTS $", "  K", ScreenId::Evaluation);
    tui::InitView(kb, view_, 1);
    // The current option first when it can be, otherwise the last four.
    view_.first_row = static_cast<std::int16_t>(
        std::clamp(std::min(s_.cur_opt - 1, std::max(0, kb.opt_count - kOptionsPerBox)), 0,
                   std::max(0, kb.opt_count - 1)));
  }
  // Set on a return visit too, since the evaluation above may have produced other results.
  view_.redraw = true;

  BuildMenus();
  MarkZoom();
  menus.ShowBar(bar_);
  cmds.ResetLocCmds();
  alt_.emplace(cmds, std::initializer_list<AltEntries::Binding>{
                         {'V', t.view}, {'R', t.report}, {'Q', t.quit}});
  screen_cmds_ = alt_->Cmds() | kScreenCmds;
  tui::CmdSet enabled = tui::GlobalCmds | screen_cmds_ | tui::CmdSet{tui::CmdBackslash};
  tui::CmdSet shown{tui::CmdSave, tui::CmdMenu, tui::CmdReturn};
  if (CanScroll()) {
    enabled.Add(tui::CmdScroll);
    shown.Add(tui::CmdScroll);
  }
  cmds.SetCmds(enabled);
  cmds.SetShown(shown);
  alt_->Describe(menus, cmds);
  DescribeKeys(cmds, "Back to the options", {});
  DescribeMouse(cmds, "Put the cursor on the attribute clicked", {}, kTreeWheel);
  DescribeTreeKeys(cmds);

  while (s_.next == ScreenId::None) {
    int flag = 0;
    // SelectSrc runs the tree view, and the command it ended on is then read from the queue.
    // Scroll is tested here because ScreenCmd is given no callback for it.
    viewer_.SelectSrc(view_, flag, false);
    const Cmd cmd = cmds.CurCmd();
    if (cmd == tui::CmdScroll) {
      Scroll();
    } else {
      ScreenCmd(cmd, menus, *alt_, [&] { MenuChoice(); }, [&](bool requeue) { Leave(requeue); });
    }
  }
}

}  // namespace kav::screens
