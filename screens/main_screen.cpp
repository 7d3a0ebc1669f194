// The main screen.
#include "screens/main_screen.h"

#include "eval/propagation.h"
#include "model/attribute_tree.h"
#include "model/kb_settings.h"
#include "platform/cp437.h"
#include "screens/panel_point.h"
#include "screens/screen_exit.h"
#include "screens/screen_help.h"
#include "screens/setting_marks.h"
#include "store/file_names.h"
#include "tui/drawing.h"
#include "tui/field_editors.h"
#include "tui/screen_frame.h"
#include "tui/text_out.h"

namespace kav::screens {

using tui::MenuId;
using tui::PadLabel;
using tui::Role;

// Runs the main screen: three panels with summaries of the knowledge base, a menu bar, and a loop
// that ends once s_.next names a screen to go to. Run builds the menus and commands, then sends
// each command to the panel selection, to Enter or to the shared ScreenCmd. Shortcut keys and
// several menu choices do not act themselves but queue a command, so that the loop does the work.
// The Show functions write the settings into menus that BuildMenus has made, so they must follow
// it each time it runs.
MainEntries::MainEntries(tui::Menus& m)
    : h_utility_functions(m.CreHeading(" Utility functions #", 0)),
      h_evaluation(m.CreHeading(" Evaluation #$", 0)),
      h_typing(m.CreHeading(" Typing #$", 0)),
      // File (14), Edit (17), Settings (28) and their cascades.
      load(m.CreEntry('L', PadLabel("L#oad", 13), "F3$")),
      save(m.CreEntry('S', PadLabel("S#ave", 13), "F2$")),
      write_to(m.CreEntry('W', "W#rite to")),
      change_name(m.CreEntry('C', "C#hange name")),
      import(m.CreEntry('I', "I#mport")),
      import_ascii(m.CreEntry('A', "A#scii")),
      export_(m.CreEntry('E', "E#xport")),
      export_ascii(m.CreEntry('A', "A#scii")),
      export_torvel(m.CreEntry('T', "T#ORVEL")),
      problem(m.CreEntry('P', PadLabel("P#roblem", 16), "^P$")),
      knowledge_base(m.CreEntry('K', PadLabel("K#nowledge base", 16), "^K$")),
      options(m.CreEntry('O', PadLabel("O#ptions", 16), "^O$")),
      create_new(m.CreEntry('C', "C#reate new")),
      undefined(m.CreEntry('U', PadLabel("U#ndefined rules", 19))),
      undef_display(m.CreEntry('D', "> D#isplay")),
      undef_hide(m.CreEntry('H', "> H#ide")),
      check(m.CreEntry('C', PadLabel("C#heck consistency", 19))),
      check_default(m.CreEntry('D', "> D#efault")),
      check_yes(m.CreEntry('Y', "> Y#es")),
      check_no(m.CreEntry('N', "> N#o")),
      propagation(m.CreEntry('P', PadLabel("P#ropagation", 19))),
      fuzzy(m.CreEntry('F', "> F#uzzy")),
      fuzzy_normalized(m.CreEntry('F', "> F#uzzy normalized")),
      probabilistic(m.CreEntry('P', "> P#robabilistic")),
      upper_names(m.CreEntry('N', PadLabel("N#ames", 19))) {}

MainScreen::MainScreen(Session& session, KbFile& file, ReportMenu& reports)
    : s_(session), ui_(session.ui), file_(file), reports_(reports) {}

// Makes the entries first, then the menus that hold them. Entries come without marks or shortcut
// texts for the current settings; Run and Reload therefore call the four Show functions after each
// build.
MainMenus MainScreen::BuildMenus() {
  tui::Menus& m = ui_.menus;
  const MainEntries& a = entries_.Make(m);
  const BarEntries& t = s_.bar;
  MainMenus mm{};
  m.BeginMenus(3);
  mm.bar = m.CreMenu();
  m.PlaceMenu(mm.bar, 1, 1, platform::kScreenCols);
  mm.file = m.CreMenu();
  mm.import = m.CreMenu();
  mm.export_ = m.CreMenu();
  mm.edit = m.CreMenu();
  mm.settings = m.CreMenu();
  mm.undefined = m.CreMenu();
  mm.check = m.CreMenu();
  mm.propagation = m.CreMenu();

  m.AddMainMenu(mm.bar, t.file, mm.file, 14, 3);
  m.AddMenu(mm.file, a.load, MenuId::None, 0, true);
  m.AddMenu(mm.file, a.save, MenuId::None, 0, true);
  m.AddMenu(mm.file, a.write_to, MenuId::None, 0, false);
  m.AddMenu(mm.file, a.change_name, MenuId::None, 0, false);
  m.AddMenu(mm.file, a.import, mm.import, 7, false);
  m.AddMenu(mm.import, a.import_ascii, MenuId::None, 0, false);
  m.AddMenu(mm.file, a.export_, mm.export_, 7, false);
  m.AddMenu(mm.export_, a.export_ascii, MenuId::None, 0, false);
  m.AddMenu(mm.export_, a.export_torvel, MenuId::None, 0, false);

  m.AddMainMenu(mm.bar, t.edit, mm.edit, 17, 3);
  m.AddMenu(mm.edit, a.problem, MenuId::None, 0, true);
  m.AddMenu(mm.edit, a.knowledge_base, MenuId::None, 0, true);
  m.AddMenu(mm.edit, a.options, MenuId::None, 0, true);
  m.AddHead(mm.edit, m.Separator());
  m.AddMenu(mm.edit, a.create_new, MenuId::None, 0, false);

  reports_.AddTo(mm.bar, 24);

  m.AddMainMenu(mm.bar, t.settings, mm.settings, 28, 3);
  m.AddHead(mm.settings, a.h_utility_functions);
  m.AddMenu(mm.settings, a.undefined, mm.undefined, 9, true);
  m.MoveMenu(mm.undefined, 18, 0);
  m.AddMenu(mm.undefined, a.undef_display, MenuId::None, 0, false);
  m.AddMenu(mm.undefined, a.undef_hide, MenuId::None, 0, false);
  m.AddMenu(mm.settings, a.check, mm.check, 9, true);
  m.MoveMenu(mm.check, 18, 0);
  m.AddMenu(mm.check, a.check_default, MenuId::None, 0, false);
  m.AddMenu(mm.check, a.check_yes, MenuId::None, 0, false);
  m.AddMenu(mm.check, a.check_no, MenuId::None, 0, false);
  m.AddHead(mm.settings, a.h_evaluation);
  m.AddMenu(mm.settings, a.propagation, mm.propagation, 18, true);
  m.MoveMenu(mm.propagation, 17, 0);
  m.AddMenu(mm.propagation, a.fuzzy, MenuId::None, 0, false);
  m.AddMenu(mm.propagation, a.fuzzy_normalized, MenuId::None, 0, false);
  m.AddMenu(mm.propagation, a.probabilistic, MenuId::None, 0, false);
  m.AddHead(mm.settings, a.h_typing);
  m.AddMenu(mm.settings, a.upper_names, MenuId::None, 0, true);

  m.AddMainMenu(mm.bar, t.exit, MenuId::None, 0, 3);
  // Kept because the Show functions, ShowBar and the menu dialogue take their menu ids from mm_;
  // Run and Reload do not use the returned copy.
  mm_ = mm;
  return mm;
}

void MainScreen::ShowUndefDisplay(int display) {
  const MainEntries& a = *entries_;
  ShowUndefSetting(ui_.menus, mm_.undefined, a.undefined, a.undef_display, a.undef_hide, display);
}

void MainScreen::ShowCheckMode(int mode) {
  const MainEntries& a = *entries_;
  ShowCheckSetting(ui_.menus, mm_.check, a.check, a.check_default, a.check_yes, a.check_no, mode);
}

void MainScreen::ShowUpperNames() {
  // Both texts are ten characters long, the shorter padded on the left, so that the new one covers
  // the old and they end in the same column. The texts in ShowPropagation follow the same rule.
  ui_.menus.SetShortcut(entries_->upper_names, ui_.upper.names ? "Upper case" : "  As typed");
}

void MainScreen::ShowPropagation(int combination, int normalisation) {
  const MainEntries& a = *entries_;
  tui::Menus& m = ui_.menus;
  if (combination == 1 && normalisation == 0) {
    m.MarkRadio(mm_.propagation, a.fuzzy);
    m.SetShortcut(a.propagation, "     Fuzzy");
  } else if (combination == 1 && normalisation == 1) {
    m.MarkRadio(mm_.propagation, a.fuzzy_normalized);
    m.SetShortcut(a.propagation, " FuzzyNorm");
  } else if (combination == 2 && normalisation == 2) {
    m.MarkRadio(mm_.propagation, a.probabilistic);
    m.SetShortcut(a.propagation, "      Prob");
  } else {
    // A pair outside the three methods, such as 2,0, ends here. The radio mark goes to Fuzzy while
    // the shortcut text reads <error>; the stored pair is left as it is.
    m.MarkRadio(mm_.propagation, a.fuzzy);
    m.SetShortcut(a.propagation, "   <error>");
  }
}

namespace {
// A panel's left and right columns, top row and bottom row. The title is written on the top row,
// and Point tests the mouse against the same area. kPanels is indexed by the Panel enum, so its
// rows must stay in the enum's order.
struct PanelPlace {
  int x1, x2, y, y2;
  std::string_view title;
};
// Titles are written starting in the normal role, so the hot letter is bracketed by '#'.
constexpr PanelPlace kPanels[] = {
    {4, 77, 6, 9, " DECISION #P#ROBLEM "},
    {4, 39, 12, 22, " #K#NOWLEDGE BASE "},
    {43, 77, 12, 16, " #O#PTIONS "},
};
// The problem's name and description, edited in its panel.
constexpr int kProblemX = 19, kProblemY = 7;
}  // namespace

void MainScreen::DrawPanelTitle(Panel panel, bool selected) {
  const PanelPlace& p = kPanels[panel];
  // A selected title passes Highlight for both roles, so its hot letter does not stand out;
  // otherwise the letter gets a role of its own.
  if (selected)
    tui::WrHot(ui_.out, p.x1, p.x2, p.y, p.title, Role::Highlight, Role::Highlight);
  else
    tui::WrHot(ui_.out, p.x1, p.x2, p.y, p.title, Role::PanelTitle, Role::PanelHot);
}

void MainScreen::DrawPanelTitles() {
  for (Panel p : {kProblem, kKnowledgeBase, kOptions}) DrawPanelTitle(p, p == panel_);
}

void MainScreen::DrawFrame() {
  tui::ScreenOutput& out = ui_.out;
  tui::ScreenFrame(ui_, window_, " KAV $", "   ", 0, Dispatcher::LevelText(ScreenId::Main), {});
  // The three boxes repeat the corners held in kPanels. Moving a panel means changing both, and
  // the windows in DrawSummaries too, or titles, clicks and text no longer fit the frame.
  tui::DrawFrame(out, 4, 6, 77, 9, tui::kSingleFrame, Role::Text);
  tui::DrawFrame(out, 4, 12, 39, 22, tui::kDoubleTopFrame, Role::Text);
  tui::DrawFrame(out, 43, 12, 77, 16, tui::kDoubleTopFrame, Role::Text);
  DrawPanelTitles();
}

void MainScreen::ShowFileName() {
  tui::ScreenOutput& out = ui_.out;
  const tui::WinState saved = out.GetWin();
  out.Window(2, 3, 79, 3);
  out.SetCol(Role::Text);
  out.ClrScr();
  const std::string shown = platform::FileNameShown(store::NameText(s_.file_name));
  std::string_view name = shown;
  // A long path shows its end, which names the file.
  if (name.size() > 74) name = name.substr(name.size() - 74);
  // Right-aligns the name so that it ends in column 76 of the window, which is screen column 77,
  // the right edge of the panels. A name of 8 characters starts at 76 - 8 + 1 = 69, the longest,
  // 74, at 3.
  out.GotoXY(76 - static_cast<int>(name.size()) + 1, 1);
  out.OutText(name);
  out.SetWin(saved);
}

// Makes the inside of each panel the output window in turn, so that ClrScr wipes the old text
// without touching the frame. Positions are then relative to that window, and the caller's window
// is put back at the end.
void MainScreen::DrawSummaries() {
  tui::ScreenOutput& out = ui_.out;
  model::KnowledgeBase& kb = s_.kb;
  const tui::WinState saved = out.GetWin();

  out.Window(5, 7, 76, 8);
  out.SetCol(Role::Text);
  out.ClrScr();
  // Column 15, row 1 of a window that starts at 5,7 is screen position 19,7. That is kProblemX and
  // kProblemY, where EditProblem puts its fields; the two must agree or the text jumps when
  // editing starts.
  tui::WrNameDescr(out, 15, 1, kb.text);

  out.Window(5, 13, 38, 21);
  out.SetCol(Role::Text);
  out.ClrScr();
  const model::AttRec& root = kb.A(model::kRoot);
  int atts = 0, doms = 0, fncs = 0, kinds[3] = {0, 0, 0};
  // The links of the root count from 1 and each leads to one tree. The totals are summed over the
  // trees, so the root itself is not among the attributes shown.
  for (int i = 1; i <= root.low_count; ++i) {
    const int t = root.links[i];
    atts += model::CountAtts(kb, t);
    doms += model::CountDoms(kb, t);
    fncs += model::CountFncs(kb, t);
    for (int k = 0; k < 3; ++k) kinds[k] += model::CountKind(kb, t, k);
  }
  tui::WrCount(out, 2, 2, root.low_count, tui::noun::kTree);
  tui::WrCount(out, 2, 3, atts, tui::noun::kAttribute);
  if (atts != 0) {
    out.Out(':');
    // Indexed by the kind constants, like kinds, so the order here must follow their values and
    // not the order of display below.
    const std::string_view nouns[3] = {tui::noun::kBasic, tui::noun::kAggregate,
                                       tui::noun::kChain};
    // Kinds with a zero count take no row and the next one moves up: with 5 aggregates, no basic
    // attributes and 2 chains, the chains stand on row 4, right below the aggregates.
    int row = 3;
    for (int k : {model::kAggregate, model::kBasic, model::kChain})
      if (kinds[k] != 0) tui::WrCount(out, 19, row++, kinds[k], nouns[k]);
  }
  tui::WrCount(out, 2, 4, doms, tui::noun::kDomain);
  tui::WrCount(out, 2, 5, kb.grp_count, tui::noun::kGroup);
  tui::WrCount(out, 2, 6, fncs, tui::noun::kFunction);

  out.Window(44, 13, 76, 15);
  out.SetCol(Role::Text);
  out.ClrScr();
  tui::WrCount(out, 10, 2, kb.opt_count, tui::noun::kOption);
  out.SetWin(saved);
  ShowFileName();
}

// The old title is drawn plain before the new one is highlighted. In this order, selecting the
// panel that is already selected still leaves it highlighted.
void MainScreen::Select(Panel panel) {
  DrawPanelTitle(panel_, false);
  panel_ = panel;
  DrawPanelTitle(panel_, true);
}

void MainScreen::Move(tui::Cmd cmd) {
  // By panel: where Up, Left, Down and Right lead.
  static constexpr Panel kNext[3][4] = {
      {kKnowledgeBase, kKnowledgeBase, kKnowledgeBase, kOptions},
      {kProblem, kOptions, kOptions, kOptions},
      {kProblem, kKnowledgeBase, kProblem, kKnowledgeBase},
  };
  // Needs the four arrow commands to be numbered in sequence as Up, Left, Down, Right, and cmd to
  // be one of them, which Run's range test ensures. Right on the problem panel is index 3 and
  // leads to the options; Left on the options is index 1 and leads to the knowledge base.
  Select(kNext[panel_][cmd - tui::CmdUp]);
}

void MainScreen::Point() {
  tui::CommandQueue& cmds = ui_.cmds;
  for (Panel panel : {kProblem, kKnowledgeBase, kOptions}) {
    const PanelPlace& p = kPanels[panel];
    if (!Under(cmds.Mouse(), p.x1, p.y, p.x2, p.y2)) continue;
    Select(panel);
    // A double click on a panel opens it, as Enter.
    if (panel == kProblem) PointNameDescr(cmds, kProblemX, kProblemY);
    // Returns without taking the Enter of a double click, so that it still reaches Run and opens
    // the panel just selected.
    return;
  }
  // Off the panels a double click opens nothing.
  tui::TakeDoubleClickEnter(cmds);
}

void MainScreen::Enter() {
  switch (panel_) {
    case kProblem:
      EditProblem();
      break;
    case kKnowledgeBase:
      s_.next = ScreenId::KnowledgeBase;
      break;
    case kOptions:
      s_.next = ScreenId::Options;
      break;
  }
}

void MainScreen::EditProblem() {
  // A click beside the fields ends the edit and is the screen's.
  tui::EditNameDescr(
      ui_, kProblemX, kProblemY, s_.kb.text,
      [this](const store::TextRec& t) { model::SetKbText(s_.kb, t); },
      screen_cmds_ | tui::CmdSet{tui::CmdPoint}, [this] {
        // The name is derived before it is shown, since ShowFileName reads s_.file_name and would
        // otherwise show the old one.
        file_.DeriveFileName();
        ShowFileName();
      });
  // Draws the fields again from the stored text, whatever the editor left on the screen.
  DrawSummaries();
}

void MainScreen::Reload() {
  BuildMenus();
  ShowUndefDisplay(s_.kb.settings.undef_display);
  ShowCheckMode(s_.kb.chk_setting);
  ShowPropagation(s_.kb.prop_comb, s_.kb.prop_norm);
  ShowUpperNames();
  // Shown after the settings are marked, so the bar belongs to the new menus. DrawSummaries then
  // also renews the file name.
  ui_.menus.ShowBar(mm_.bar);
  DrawSummaries();
}

void MainScreen::Run(bool fresh) {
  tui::CommandQueue& cmds = ui_.cmds;
  tui::Menus& menus = ui_.menus;
  const BarEntries& t = s_.bar;
  const tui::CmdState state(cmds);
  if (fresh) DrawFrame();

  BuildMenus();
  ShowUndefDisplay(s_.kb.settings.undef_display);
  ShowCheckMode(s_.kb.chk_setting);
  ShowPropagation(s_.kb.prop_comb, s_.kb.prop_norm);
  ShowUpperNames();

  // Local commands are made anew on each Run. The reset has to come before alt_ and the two
  // lambdas below create theirs.
  cmds.ResetLocCmds();
  alt_.emplace(cmds, std::initializer_list<AltEntries::Binding>{
                         {'F', t.file}, {'E', t.edit}, {'R', t.report}, {'S', t.settings}});
  auto letter = [&](char c) {
    const tui::Cmd cmd = cmds.CreLocCmd();
    // BindKey is given no command: the key goes to the one CreLocCmd has just made, so no other
    // command may be created in between.
    cmds.BindKey(static_cast<platform::KeyCode>(c));
    // Setting bit 0x20 turns a capital letter into its small one, 'P' (0x50) into 'p' (0x70), so
    // both cases give the same command.
    cmds.BindKey(static_cast<platform::KeyCode>(c | 0x20));
    return cmd;
  };
  auto ctrl = [&](char c) {
    const tui::Cmd cmd = cmds.CreLocCmd();
    cmds.BindKey(platform::CtrlKey(c));
    return cmd;
  };
  cmd_problem_ = letter('P');
  cmd_kb_ = letter('K');
  cmd_options_ = letter('O');
  // The Ctrl keys get commands of their own because they join screen_cmds_, which also work while
  // the menus are open or the problem is being edited. The plain letters are enabled for the
  // panels alone, since in a text field P must remain a letter to type.
  ctrl_problem_ = ctrl('P');
  ctrl_kb_ = ctrl('K');
  ctrl_options_ = ctrl('O');
  alt_->Describe(menus, cmds);
  for (tui::Cmd c : {cmd_problem_, ctrl_problem_}) cmds.SetHelpText(c, "Decision problem");
  for (tui::Cmd c : {cmd_kb_, ctrl_kb_}) cmds.SetHelpText(c, "Knowledge base");
  for (tui::Cmd c : {cmd_options_, ctrl_options_}) cmds.SetHelpText(c, "Options");
  DescribeMouse(cmds, "Select the panel clicked; the problem's name or description: edit it",
                "Open the panel clicked, as Enter");
  // Alt-X and F3 are carried out here; Ctrl-\ (to the main screen) has nowhere to go.
  screen_cmds_ = alt_->Cmds() | (kScreenCmds - tui::CmdSet{tui::CmdCtrlBackslash}) |
                 tui::CmdSet{ctrl_problem_, ctrl_kb_, ctrl_options_};
  cmds.SetCmds(tui::GlobalCmds | screen_cmds_ |
               tui::CmdSet{cmd_problem_, cmd_kb_, cmd_options_, tui::CmdUp, tui::CmdLeft,
                           tui::CmdDown, tui::CmdRight, tui::CmdHome, tui::CmdReturn,
                           tui::CmdPoint});
  cmds.SetShown(tui::GlobalCmds |
                tui::CmdSet{tui::CmdMenu, tui::CmdAltX, tui::CmdLoad, tui::CmdReturn});

  // Always: a child's bar can reach further along row 1 than this one.
  menus.ShowBar(mm_.bar);
  if (fresh) {
    panel_ = kKnowledgeBase;
    DrawPanelTitles();
    file_.DeriveFileName();
    const std::string named = file_.NamedAtStart();
    if (named.empty()) {
      // Started without a file: the bar opens at once, the banner stays until the first key.
      file_.DefaultLoadName();
      cmds.SuspendBar();
      // Queued, so the loop's first WaitCmd finds it and opens the menus without a key being
      // pressed.
      cmds.SimCmd(tui::CmdMenu, 0);
      DrawSummaries();
    } else {
      file_.Load(named);
      // The menus built above carry the settings from before the load, so they are built and
      // marked once more.
      Reload();
    }
    // Drawn last, so that the summaries do not wipe it.
    if (cmds.BarSuspended()) tui::WrBanner(ui_.out);
  } else {
    // Back from a child, which may have changed what the panels show.
    DrawSummaries();
    DrawPanelTitles();
  }

  while (s_.next == ScreenId::None) {
    cmds.WaitCmd();
    const tui::Cmd cmd = cmds.CurCmd();
    if (cmd == tui::CmdHome) {
      Select(kProblem);
    } else if (cmd >= tui::CmdUp && cmd <= tui::CmdRight) {
      Move(cmd);
    } else if (cmd == tui::CmdReturn) {
      Enter();
    } else if (cmd == tui::CmdPoint) {
      Point();
    } else if (cmd == cmd_problem_ || cmd == ctrl_problem_) {
      Select(kProblem);
      // Select comes first because Enter acts on panel_. The queued Return is met on the next turn
      // of the loop, so keys, menu entries and double clicks all open a panel through the same
      // branch.
      cmds.SimCmd(tui::CmdReturn, platform::KeyEnter);
    } else if (cmd == cmd_kb_ || cmd == ctrl_kb_) {
      Select(kKnowledgeBase);
      cmds.SimCmd(tui::CmdReturn, platform::KeyEnter);
    } else if (cmd == cmd_options_ || cmd == ctrl_options_) {
      Select(kOptions);
      cmds.SimCmd(tui::CmdReturn, platform::KeyEnter);
    } else {
      ScreenCmd(cmd, menus, *alt_, [&] { MenuChoice(); }, [&](bool) { CarryOut(cmd); });
    }
  }
  // For a child screen the window stays open, and Run with fresh false then redraws just the
  // summaries and titles. On leaving the program it is closed, and the output is flushed
  // afterwards so that the closing is included.
  if (s_.next == ScreenId::Leave) {
    window_.reset();
    ui_.out.Flush();
  }
}

void MainScreen::CarryOut(tui::Cmd cmd) {
  if (cmd == tui::CmdAltX) {
    // Does not set s_.next itself: it goes to the exit entry of the bar, whose branch in
    // MenuChoice asks about saving before the program is left.
    ui_.menus.OpenMenuAt(s_.bar.exit);
  } else if (cmd == tui::CmdLoad) {
    if (file_.LoadWithDialog()) Reload();
    // Done whether or not a file was loaded.
    Select(kKnowledgeBase);
  }
}

void MainScreen::SetUndefDisplay(int display) {
  if (model::SetUndefDisplay(s_.kb, display)) ShowUndefDisplay(display);
}

void MainScreen::SetCheckMode(int mode) {
  if (model::SetChkSetting(s_.kb, mode)) ShowCheckMode(mode);
}

void MainScreen::SetPropagation(int combination, int normalisation) {
  if (eval::SetPropagation(s_.kb, combination, normalisation)) {
    ShowPropagation(combination, normalisation);
  }
}

void MainScreen::MenuChoice() {
  // Redrawing waits until the dialogue has ended and its menus are closed. Reload makes the
  // entries and menus anew, which must not happen while the dialogue still runs on the old ones.
  enum { kNothing, kFileName, kAll } redraw = kNothing;
  reports_.Dialogue(mm_.bar, screen_cmds_, [&](tui::EntryId entry) {
    const MainEntries& a = *entries_;
    tui::CommandQueue& cmds = ui_.cmds;
    if (entry == s_.bar.exit) {
      // A step the user gives up returns true here and in the branches below, which goes back to
      // the open menus with nothing to redraw.
      if (!file_.AskSave()) return true;
      s_.next = ScreenId::Leave;
    } else if (entry == a.load) {
      if (!file_.LoadWithDialog()) return true;
      redraw = kAll;
    } else if (entry == a.write_to) {
      if (!file_.NewFileName(6)) return true;
      redraw = kFileName;
      // Writing to a file is a change of name followed by an ordinary save. The save is queued as
      // F2, so it runs after the menus have closed and the new name is shown.
      cmds.SimCmd(tui::CmdSave, platform::FunctionKey(2));
    } else if (entry == a.change_name) {
      if (!file_.NewFileName(7)) return true;
      redraw = kFileName;
    } else if (entry == a.import_ascii) {
      if (!file_.ImportKif()) return true;
      redraw = kAll;
    } else if (entry == a.export_ascii) {
      file_.ExportKif();
    } else if (entry == a.create_new) {
      if (!file_.CreateNew()) return true;
      redraw = kAll;
      // A new knowledge base starts with its problem: the loop selects that panel and opens its
      // fields, as if Ctrl-P had been pressed.
      cmds.SimCmd(ctrl_problem_, platform::CtrlKey('P'));
    } else if (entry == a.save) {
      file_.SaveKB();
    } else if (entry == a.export_torvel) {
      file_.ExportTorvel();
    } else if (entry == a.problem) {
      cmds.SimCmd(ctrl_problem_, platform::CtrlKey('P'));
    } else if (entry == a.knowledge_base) {
      cmds.SimCmd(ctrl_kb_, platform::CtrlKey('K'));
    } else if (entry == a.options) {
      cmds.SimCmd(ctrl_options_, platform::CtrlKey('O'));
    } else if (entry == a.undef_display) {
      SetUndefDisplay(1);
    } else if (entry == a.undef_hide) {
      SetUndefDisplay(0);
    } else if (entry == a.check_default) {
      SetCheckMode(1);
    } else if (entry == a.check_yes) {
      SetCheckMode(2);
    } else if (entry == a.check_no) {
      SetCheckMode(0);
    } else if (entry == a.fuzzy) {
      SetPropagation(1, 0);
    } else if (entry == a.fuzzy_normalized) {
      SetPropagation(1, 1);
    } else if (entry == a.probabilistic) {
      SetPropagation(2, 2);
    } else if (entry == a.upper_names) {
      // The switch belongs to the user interface and not to the knowledge base, so it survives a
      // load and does not mark anything as modified.
      ui_.upper.names = !ui_.upper.names;
      ShowUpperNames();
    }
    return false;
  });
  // Reload shows the file name as well, so one value of redraw is enough for each choice.
  if (redraw == kAll)
    Reload();
  else if (redraw == kFileName)
    ShowFileName();
}

}  // namespace kav::screens
