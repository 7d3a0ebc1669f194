// The main screen: the frame with the decision problem, knowledge base and options panels and
// their summaries, the main menu bar (File, Edit, Report, Settings, eXit) and the
// function-key bar. It leads to the knowledge base and options screens.
#pragma once

#include <optional>

#include "screens/dispatcher.h"
#include "screens/kb_file.h"
#include "screens/menu_dialogue.h"
#include "screens/own_entries.h"
#include "screens/report_menu.h"
#include "screens/session.h"
#include "tui/guards.h"

namespace kav::screens {

// The main screen's own entries and headings, made when it builds its menus.
struct MainEntries {
  explicit MainEntries(tui::Menus& menus);

  tui::HeadingId h_utility_functions, h_evaluation, h_typing;
  tui::EntryId load, save, write_to, change_name, import, import_ascii, export_, export_ascii,
      export_torvel;
  tui::EntryId problem, knowledge_base, options, create_new;
  tui::EntryId undefined, undef_display, undef_hide, check, check_default, check_yes, check_no,
      propagation, fuzzy, fuzzy_normalized, probabilistic;
  // Whether the names of the problem, the attributes and the options are typed in upper case
  // (for the run; on from start).
  tui::EntryId upper_names;
};

// The main screen's menus, numbered as BuildMenus makes them (the bar is menu 1).
struct MainMenus {
  tui::MenuId bar, file, import, export_, edit, settings, undefined, check, propagation;
};

class MainScreen : public Screen {
 public:
  enum Panel { kProblem = 0, kKnowledgeBase = 1, kOptions = 2 };

  MainScreen(Session& session, KbFile& file, ReportMenu& reports);

  void Run(bool fresh) override;

  const MainEntries& Entries() const { return *entries_; }
  // Builds the bar and its pull-downs from the entries.
  MainMenus BuildMenus();
  // The frame, title and the three empty panels, the knowledge base panel selected, in the
  // main screen's window (which stays open until the program is left).
  void DrawFrame();

  // The marks and shortcut texts of the Settings pull-down: undefined-rules display (0 Hide,
  // otherwise Display), consistency check (0 No, 1 Default, 2 Yes) and the propagation method
  // (combination and normalisation: 1,0 Fuzzy; 1,1 Fuzzy normalized; 2,2 Probabilistic).
  void ShowUndefDisplay(int display);
  void ShowCheckMode(int mode);
  void ShowPropagation(int combination, int normalisation);
  void ShowUpperNames();

  // The settings of the Settings pull-down: each stores a changed value, marks the knowledge
  // base modified and updates the menu; an unchanged value changes nothing.
  void SetUndefDisplay(int display);
  void SetCheckMode(int mode);
  void SetPropagation(int combination, int normalisation);

  Panel Selected() const { return panel_; }

 private:
  void MenuChoice();
  void DrawPanelTitles();
  void DrawPanelTitle(Panel panel, bool selected);
  void DrawSummaries();
  void ShowFileName();
  void Select(Panel panel);
  void Move(tui::Cmd cmd);
  // The panel under the mouse, or the problem's field.
  void Point();
  void Enter();
  // After a load or an import: the menus with the settings of the new knowledge base.
  void Reload();
  void EditProblem();

  Session& s_;
  tui::Tui& ui_;
  KbFile& file_;
  ReportMenu& reports_;
  OwnEntries<MainEntries> entries_;
  MainMenus mm_{};
  std::optional<tui::OpenWindow> window_;
  std::optional<AltEntries> alt_;
  tui::CmdSet screen_cmds_;
  tui::Cmd cmd_problem_ = 0, cmd_kb_ = 0, cmd_options_ = 0;
  tui::Cmd ctrl_problem_ = 0, ctrl_kb_ = 0, ctrl_options_ = 0;
  Panel panel_ = kKnowledgeBase;
};

}  // namespace kav::screens
