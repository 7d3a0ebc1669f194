// The main screen: the frame with the decision problem, knowledge base and options panels,
// the main menu bar (File, Edit, Report, Settings, eXit) and the function-key bar. Its menus
// run; of their choices only eXit acts yet, and it leaves the program.
#pragma once

#include <optional>

#include "screens/dispatcher.h"
#include "screens/menu_dialogue.h"
#include "screens/session.h"
#include "tui/guards.h"

namespace kav::screens {

// The main screen's own entries and headings, created once at start.
struct MainEntries {
  explicit MainEntries(tui::Menus& menus);

  tui::HeadingId h_utility_functions, h_evaluation;
  tui::EntryId load, save, write_to, change_name, import, import_ascii, export_, export_ascii,
      export_torvel;
  tui::EntryId problem, knowledge_base, options, create_new;
  tui::EntryId undefined, undef_display, undef_hide, check, check_default, check_yes, check_no,
      propagation, fuzzy, fuzzy_normalized, probabilistic;
};

// The main screen's menus, numbered as BuildMenus makes them (the bar is menu 1).
struct MainMenus {
  tui::MenuId bar, file, import, export_, edit, report, settings, undefined, check, propagation;
};

class MainScreen : public Screen {
 public:
  explicit MainScreen(Session& session);

  void Run(bool fresh) override;

  const MainEntries& Entries() const { return entries_; }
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

 private:
  void MenuChoice();
  bool OnChoice(tui::EntryId entry);

  Session& s_;
  tui::Tui& ui_;
  MainEntries entries_;
  MainMenus mm_{};
  std::optional<tui::OpenWindow> window_;
  std::optional<AltEntries> alt_;
  tui::CmdSet screen_cmds_;
};

}  // namespace kav::screens
