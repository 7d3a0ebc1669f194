// The menu entries and headings of every screen, created once at start, and the building of
// the main screen's menus from them. Entries whose label, shortcut and use agree (the bar
// entries "R#eport", "Q#uit" and their kin, the View pull-down of the tree screens) are
// shared between screens; an entry is never used twice on one screen, since its position
// and mark belong to the entry.
#pragma once

#include "tui/menus.h"

namespace kav::tui {

struct MenuTree {
  // Headings.
  int top_line = 0, separator = 0, h_attribute = 0, h_subtree = 0, h_what_to_copy = 0,
      h_complex_rule = 0, h_elementary_rule = 0, h_choose = 0, h_specific_reports = 0,
      h_utility_functions = 0, h_evaluation = 0;

  // Bar entries shared by the screens.
  int file = 0, edit = 0, report = 0, settings = 0, exit = 0, groups = 0, view = 0, quit = 0,
      insert = 0, copy = 0, move = 0, del = 0, join = 0, order = 0, copy_from = 0,
      option_values = 0, evaluation = 0, print = 0, eject = 0;

  struct Main {
    int load, save, write_to, change_name, import, import_ascii, export_, export_ascii,
        export_torvel;
    int problem, knowledge_base, options, create_new;
    int undefined, undef_display, undef_hide, check, check_default, check_yes, check_no,
        propagation, fuzzy, fuzzy_normalized, probabilistic;
  } main{};

  // The View pull-down of the knowledge base and evaluation results screens.
  struct TreeView {
    int zoom, global, normal, detailed, zoom_out, zoom_in, tree_levels, trim, extend;
    int scroll;        // knowledge base screen
    int scroll_keyed;  // evaluation results screen, with F7
  } tree_view{};

  struct KnowledgeBase {
    int insert, edit, copy, move, del;
  } kb{};

  struct FunctionEditor {
    int enter, ask, answer, del;
    int elementary, ordered, undefined_view, complex, graphics;
    int undefined, undef_display, undef_hide, check, check_default, check_yes, check_no,
        report_view, view_default, view_elementary, view_ordered, view_complex;
  } fnc{};

  struct DomainEditor {
    int none, increasing, decreasing;
  } dom{};

  struct AttributeEditor {
    int attribute_type, basic, chain_from, identification, domain, functions;
    int copy_name, copy_domain, copy_function, copy_all;
    int del_identification, del_domain, del_function, del_all;
  } att{};

  struct Viewer {
    int print_to, height, width, indent, controls, epson, epson_color, hp_laserjet, ascii;
  } viewer{};
};

// Creates every heading and entry; done once at start.
MenuTree CreateMenuTree(Menus& menus);

// The menus of the main screen, numbered as BuildMainMenus makes them (the bar is menu 1).
struct MainMenus {
  int bar, file, import, export_, edit, report, settings, undefined, check, propagation;
};
MainMenus BuildMainMenus(Menus& menus, const MenuTree& tree);

// The marks and shortcut texts of the Settings pull-down: undefined-rules display (0 Hide,
// otherwise Display), consistency check (0 No, 1 Default, 2 Yes) and the propagation method
// (combination and normalisation: 1,0 Fuzzy; 1,1 Fuzzy normalized; 2,2 Probabilistic).
void ShowUndefDisplay(Menus& menus, const MenuTree& tree, const MainMenus& mm, int display);
void ShowCheckMode(Menus& menus, const MenuTree& tree, const MainMenus& mm, int mode);
void ShowPropagation(Menus& menus, const MenuTree& tree, const MainMenus& mm, int combination,
                     int normalisation);

}  // namespace kav::tui
