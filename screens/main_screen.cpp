// The main screen.
#include "screens/main_screen.h"

#include "tui/drawing.h"
#include "tui/text_out.h"

namespace kav::screens {

using tui::MenuId;
using tui::PadLabel;
using tui::Role;

MainEntries::MainEntries(tui::Menus& m)
    : h_utility_functions(m.CreHeading(" Utility functions #", 0)),
      h_evaluation(m.CreHeading(" Evaluation #$", 0)),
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
      probabilistic(m.CreEntry('P', "> P#robabilistic")) {}

MainScreen::MainScreen(Session& session)
    : s_(session), ui_(session.ui), entries_(session.ui.menus) {}

MainMenus MainScreen::BuildMenus() {
  tui::Menus& m = ui_.menus;
  const MainEntries& a = entries_;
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
  // The Report pull-down comes with the report settings; until then the entry is a choice.
  mm.report = MenuId::None;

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

  m.AddMainMenu(mm.bar, t.report, mm.report, 24, 3);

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

  m.AddMainMenu(mm.bar, t.exit, MenuId::None, 0, 3);
  mm_ = mm;
  return mm;
}

void MainScreen::ShowUndefDisplay(int display) {
  const bool shown = display != 0;
  ui_.menus.MarkRadio(mm_.undefined, shown ? entries_.undef_display : entries_.undef_hide);
  ui_.menus.SetShortcut(entries_.undefined, shown ? "   Display" : "      Hide");
}

void MainScreen::ShowCheckMode(int mode) {
  const MainEntries& a = entries_;
  tui::Menus& m = ui_.menus;
  switch (mode) {
    case 0:
      m.MarkRadio(mm_.check, a.check_no);
      m.SetShortcut(a.check, "        No");
      break;
    case 1:
      m.MarkRadio(mm_.check, a.check_default);
      m.SetShortcut(a.check, "   Default");
      break;
    case 2:
      m.MarkRadio(mm_.check, a.check_yes);
      m.SetShortcut(a.check, "       Yes");
      break;
    default:
      m.MarkRadio(mm_.check, a.check_no);
      m.SetShortcut(a.check, "   <error>");
      break;
  }
}

void MainScreen::ShowPropagation(int combination, int normalisation) {
  const MainEntries& a = entries_;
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
    m.MarkRadio(mm_.propagation, a.fuzzy);
    m.SetShortcut(a.propagation, "   <error>");
  }
}

namespace {
void DrawPanelTitle(tui::ScreenOutput& out, int x1, int x2, int y, std::string_view title,
                    bool selected) {
  if (selected)
    tui::WrHot(out, x1, x2, y, title, Role::Highlight, Role::Highlight);
  else
    tui::WrHot(out, x1, x2, y, title, Role::PanelTitle, Role::PanelHot);
}
}  // namespace

void MainScreen::DrawFrame() {
  tui::ScreenOutput& out = ui_.out;
  window_.emplace(ui_.windows, 1, 1, platform::kScreenCols, platform::kScreenRows, Role::Text);
  tui::DrawFrame(out, 1, 2, 80, 24, tui::kDoubleTopFrame, Role::Text);
  tui::WrHot(out, 1, 80, 2, " KAV $", Role::Title, Role::Title);
  constexpr std::string_view kLevel = " Main Screen $";
  out.GotoXY(78 - tui::FixLen(kLevel) + 1, 2);
  out.SetCol(Role::Text);
  tui::WrFix(out, kLevel, 20);
  tui::DrawFrame(out, 4, 6, 77, 9, tui::kSingleFrame, Role::Text);
  tui::DrawFrame(out, 4, 12, 39, 22, tui::kDoubleTopFrame, Role::Text);
  tui::DrawFrame(out, 43, 12, 77, 16, tui::kDoubleTopFrame, Role::Text);
  DrawPanelTitle(out, 4, 77, 6, " DECISION #P#ROBLEM ", false);
  // Titles are written starting in the normal role, so the hot letter is bracketed by '#'.
  DrawPanelTitle(out, 4, 39, 12, " #K#NOWLEDGE BASE ", true);
  DrawPanelTitle(out, 43, 77, 12, " #O#PTIONS ", false);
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

  cmds.ResetLocCmds();
  alt_.emplace(cmds, std::initializer_list<AltEntries::Binding>{
                         {'F', t.file}, {'E', t.edit}, {'R', t.report}, {'S', t.settings}});
  screen_cmds_ = alt_->Cmds() | tui::CmdSet{tui::CmdAltX, tui::CmdMenu, tui::CmdLoad};
  cmds.SetCmds(tui::GlobalCmds | screen_cmds_ |
               tui::CmdSet{tui::CmdUp, tui::CmdLeft, tui::CmdDown, tui::CmdRight, tui::CmdHome,
                           tui::CmdReturn});
  cmds.SetShown(tui::GlobalCmds |
                tui::CmdSet{tui::CmdMenu, tui::CmdAltX, tui::CmdLoad, tui::CmdReturn});

  if (fresh) {
    menus.ShowBar(mm_.bar);
    // Started without a file: the bar opens at once, the banner stays until the first key.
    cmds.SuspendBar();
    cmds.SimCmd(tui::CmdMenu, 0);
    tui::WrBanner(ui_.out);
  }

  while (s_.next == ScreenId::None) {
    cmds.WaitCmd();
    const tui::Cmd cmd = cmds.CurCmd();
    if (cmd == tui::CmdMenu)
      MenuChoice();
    else if (cmd == tui::CmdAltX)
      menus.OpenMenuAt(t.exit);
    else
      alt_->Open(menus, cmd);
  }
  if (s_.next == ScreenId::Leave) {
    window_.reset();
    ui_.out.Flush();
  }
}

void MainScreen::MenuChoice() {
  MenuDialogue(ui_.menus, ui_.cmds, mm_.bar, screen_cmds_,
               [this](tui::EntryId entry) { return OnChoice(entry); });
}

bool MainScreen::OnChoice(tui::EntryId entry) {
  if (entry == s_.bar.exit) s_.next = ScreenId::Leave;
  return false;
}

}  // namespace kav::screens
