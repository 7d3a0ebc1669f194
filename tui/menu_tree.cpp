// The entries and headings of the program's menus, and the main screen's menus.
#include "tui/menu_tree.h"

#include <string>

#include "tui/text_out.h"

namespace kav::tui {

namespace {

// A label whose shortcut text ('%') starts at inner column `col` of its pull-down.
std::string Pad(std::string_view text, int col) {
  std::string label(text);
  // The visible length is used because '#' marks take no column: "S#ave" shows 4 characters, so
  // column 13 needs 13 - 1 - 4 = 8 blanks. A text already too long gets none; without the lower
  // limit a negative count would turn into a huge size.
  label.append(static_cast<std::size_t>(std::max(col - 1 - VisibleLen(text), 0)), ' ');
  label += '%';
  return label;
}

}  // namespace

// Creates headings and entries only and puts none of them into a menu. The handles are returned
// for that, and for later changes to marks and shortcut texts, so the caller has to keep the
// result. First letters repeat between entries, which makes the handle, not the letter, what
// identifies one.
MenuTree CreateMenuTree(Menus& menus) {
  MenuTree t;
  Menus& m = menus;
  t.top_line = m.CreHeading("$", 1);
  t.separator = m.CreHeading("$", 1);
  t.h_attribute = m.CreHeading(" Attribute #$", 0);
  t.h_subtree = m.CreHeading(" Subtree #$", 0);
  t.h_what_to_copy = m.CreHeading(" What to copy #$", 0);
  t.h_complex_rule = m.CreHeading(" Complex rule #$", 0);
  t.h_elementary_rule = m.CreHeading(" Elementary rule #$", 0);
  t.h_choose = m.CreHeading(" Choose #$", 0);
  t.h_specific_reports = m.CreHeading(" Specific reports #$", 0);
  t.h_utility_functions = m.CreHeading(" Utility functions #", 0);
  t.h_evaluation = m.CreHeading(" Evaluation #$", 0);

  // Bar entries.
  t.file = m.CreEntry('F', "F#ile");
  t.edit = m.CreEntry('E', "E#dit");
  t.report = m.CreEntry('R', "R#eport");
  t.settings = m.CreEntry('S', "S#ettings");
  // '#' sets the letter given as first argument apart from the rest of the text. The leading one
  // here allows that letter to stand inside the word.
  t.exit = m.CreEntry('X', "#e#X#it");
  t.groups = m.CreEntry('G', "G#roups");
  t.view = m.CreEntry('V', "V#iew");
  t.quit = m.CreEntry('Q', "Q#uit");
  t.insert = m.CreEntry('I', "I#nsert");
  t.copy = m.CreEntry('C', "C#opy");
  t.move = m.CreEntry('M', "M#ove");
  t.del = m.CreEntry('D', "D#elete");
  t.join = m.CreEntry('J', "J#oin");
  t.order = m.CreEntry('O', "O#rder");
  t.copy_from = m.CreEntry('C', "C#opy_from");
  t.option_values = m.CreEntry('O', "O#ption_values");
  t.evaluation = m.CreEntry('E', "E#valuation");
  t.print = m.CreEntry('P', "P#rint");
  t.eject = m.CreEntry('E', "E#ject");

  // Main screen: File (14), Edit (17), Settings (28) and their cascades.
  auto& a = t.main;
  // The shortcut column follows from the width of the pull-down: "F3" from column 13 fills columns
  // 13 and 14 of 14. In Edit, "^P" from column 16 ends at 17 in the same way.
  a.load = m.CreEntry('L', Pad("L#oad", 13), "F3$");
  a.save = m.CreEntry('S', Pad("S#ave", 13), "F2$");
  a.write_to = m.CreEntry('W', "W#rite to");
  a.change_name = m.CreEntry('C', "C#hange name");
  a.import = m.CreEntry('I', "I#mport");
  // Import and export each have an Ascii entry of their own, so the handle alone tells which
  // direction was chosen.
  a.import_ascii = m.CreEntry('A', "A#scii");
  a.export_ = m.CreEntry('E', "E#xport");
  a.export_ascii = m.CreEntry('A', "A#scii");
  a.export_torvel = m.CreEntry('T', "T#ORVEL");
  a.problem = m.CreEntry('P', Pad("P#roblem", 16), "^P$");
  a.knowledge_base = m.CreEntry('K', Pad("K#nowledge base", 16), "^K$");
  a.options = m.CreEntry('O', Pad("O#ptions", 16), "^O$");
  a.create_new = m.CreEntry('C', "C#reate new");
  // No shortcut text is given because ShowUndefDisplay writes the current setting there. Its 10
  // characters from column 19 end at column 28, the width of the pull-down.
  a.undefined = m.CreEntry('U', Pad("U#ndefined rules", 19));
  a.undef_display = m.CreEntry('D', "> D#isplay");
  a.undef_hide = m.CreEntry('H', "> H#ide");
  a.check = m.CreEntry('C', Pad("C#heck consistency", 19));
  a.check_default = m.CreEntry('D', "> D#efault");
  a.check_yes = m.CreEntry('Y', "> Y#es");
  a.check_no = m.CreEntry('N', "> N#o");
  // Filled in by ShowPropagation, as the check entry above is by ShowCheckMode.
  a.propagation = m.CreEntry('P', Pad("P#ropagation", 19));
  a.fuzzy = m.CreEntry('F', "> F#uzzy");
  a.fuzzy_normalized = m.CreEntry('F', "> F#uzzy normalized");
  a.probabilistic = m.CreEntry('P', "> P#robabilistic");

  // View of the tree screens: Zoom (13), Tree levels (10).
  auto& v = t.tree_view;
  v.zoom = m.CreEntry('Z', "Z#oom");
  v.global = m.CreEntry('G', "> G#lobal");
  v.normal = m.CreEntry('N', "> N#ormal");
  v.detailed = m.CreEntry('D', "> D#etailed");
  v.zoom_out = m.CreEntry('O', Pad("O#ut", 12), "F6$");
  v.zoom_in = m.CreEntry('I', Pad("I#n", 12), "F8$");
  v.tree_levels = m.CreEntry('T', "T#ree levels");
  v.trim = m.CreEntry('T', Pad("T#rim", 10), "-$");
  v.extend = m.CreEntry('E', Pad("E#xtend", 10), "+$");
  v.scroll = m.CreEntry('S', "S#croll");
  // The same choice as scroll, but with room for a key name; a menu takes the one that suits its
  // screen.
  v.scroll_keyed = m.CreEntry('S', Pad("S#croll", 13), "F7$");

  // Knowledge base screen: Edit (15).
  auto& k = t.kb;
  // The longest shortcut sets the column here: "Alt-C" from column 11 ends at 15, the full width.
  k.insert = m.CreEntry('I', Pad("I#nsert", 11), "F7$");
  k.edit = m.CreEntry('E', Pad("E#dit", 11), "F5$");
  k.copy = m.CreEntry('C', Pad("C#opy", 11), "Alt-C$");
  k.move = m.CreEntry('M', Pad("M#ove", 11), "Alt-M$");
  k.del = m.CreEntry('D', Pad("D#elete", 11), "Alt-D$");

  // Utility function editor: Edit (20), View (16), Settings (28).
  auto& f = t.fnc;
  f.enter = m.CreEntry('E', Pad("E#nter", 16), "F7$");
  f.ask = m.CreEntry('A', Pad("A#sk", 16), "F6$");
  // N is the letter because Ask already has A in this group.
  f.answer = m.CreEntry('N', Pad("#a#N#swer", 16), "F8$");
  f.del = m.CreEntry('D', Pad("D#elete", 16), "Alt-D$");
  f.elementary = m.CreEntry('E', "E#lementary rules");
  f.ordered = m.CreEntry('O', "O#rdered by value");
  f.undefined_view = m.CreEntry('U', "U#ndefined rules");
  f.complex = m.CreEntry('C', "C#omplex rules");
  f.graphics = m.CreEntry('G', "G#raphics");
  // Separate from the main screen's entries of the same name, so a shortcut text set on one handle
  // is not set on the other. The two choices below also carry keys here, which the main screen's
  // do not.
  f.undefined = m.CreEntry('U', Pad("U#ndefined rules", 19));
  f.undef_display = m.CreEntry('D', Pad("> D#isplay", 13), "+$");
  f.undef_hide = m.CreEntry('H', Pad("> H#ide", 13), "-$");
  f.check = m.CreEntry('C', Pad("C#heck consistency", 19));
  f.check_default = m.CreEntry('D', "> D#efault");
  f.check_yes = m.CreEntry('Y', "> Y#es");
  f.check_no = m.CreEntry('N', "> N#o");
  f.report_view = m.CreEntry('R', Pad("R#eport view", 19));
  f.view_default = m.CreEntry('D', "> D#efault");
  f.view_elementary = m.CreEntry('E', "> E#lementary rules");
  f.view_ordered = m.CreEntry('O', "> O#rdered by value");
  f.view_complex = m.CreEntry('C', "> C#omplex rules");

  // Domain editor: Order (13).
  t.dom.none = m.CreEntry('N', "> N#one");
  t.dom.increasing = m.CreEntry('I', "> I#ncreasing");
  t.dom.decreasing = m.CreEntry('D', "> D#ecreasing");

  // Attribute editor: Edit (17), Copy_from (18), Delete (14).
  auto& e = t.att;
  e.attribute_type = m.CreEntry('A', "A#ttribute type");
  e.basic = m.CreEntry('B', "> B#asic");
  e.chain_from = m.CreEntry('C', "> C#hain from ...");
  e.identification = m.CreEntry('I', Pad("I#dentification", 16), "^I$");
  e.domain = m.CreEntry('D', Pad("D#omain", 16), "^D$");
  e.functions = m.CreEntry('F', Pad("F#unctions", 16), "^F$");
  // The copy and delete groups repeat the same texts under different handles, which is how a
  // choice shows what is to be done.
  e.copy_name = m.CreEntry('N', "N#ame & description");
  e.copy_domain = m.CreEntry('D', "D#omain");
  e.copy_function = m.CreEntry('F', "F#unction");
  e.copy_all = m.CreEntry('A', "A#ll functions");
  e.del_identification = m.CreEntry('I', "I#dentification");
  e.del_domain = m.CreEntry('D', "D#omain");
  e.del_function = m.CreEntry('F', "F#unction");
  e.del_all = m.CreEntry('A', "A#ll functions");

  // Report viewer: Settings (25), Controls (14).
  auto& r = t.viewer;
  // These four are padded but get no shortcut text here; from column 16 a value has 10 columns up
  // to the width of 25.
  r.print_to = m.CreEntry('P', Pad("P#rint to", 16));
  r.height = m.CreEntry('H', Pad("H#eight [lines]", 16));
  // The second blank brings the bracket under those of Height and Indent, whose names are one
  // letter longer.
  r.width = m.CreEntry('W', Pad("W#idth  [chars]", 16));
  r.indent = m.CreEntry('I', Pad("I#ndent [chars]", 16));
  r.controls = m.CreEntry('C', "C#ontrols");
  r.epson = m.CreEntry('E', "> E#pson");
  // The letter is C, inside the text, because the entry above already uses E.
  r.epson_color = m.CreEntry('C', "># Epson #C#olor");
  r.hp_laserjet = m.CreEntry('H', "> H#P LaserJet");
  r.ascii = m.CreEntry('A', "> A#SCII");
  return t;
}

// Creates the menus first and fills them afterwards, because an entry that opens a cascade needs
// the handle of that cascade when it is added. The entries must come from CreateMenuTree on the
// same Menus object.
MainMenus BuildMainMenus(Menus& m, const MenuTree& t) {
  const auto& a = t.main;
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
  // The Report pull-down is built by the report settings; until then the entry is a choice.
  mm.report = 0;

  // The widths 14, 17 and 28 passed for File, Edit and Settings are those the Pad columns were
  // worked out for. Change one and the columns in CreateMenuTree have to change with it.
  m.AddMainMenu(mm.bar, t.file, mm.file, 14, 3);
  // The last argument is true for the entries whose labels went through Pad and so have a shortcut
  // column, and false for the others.
  m.AddMenu(mm.file, a.load, 0, 0, true);
  m.AddMenu(mm.file, a.save, 0, 0, true);
  m.AddMenu(mm.file, a.write_to, 0, 0, false);
  m.AddMenu(mm.file, a.change_name, 0, 0, false);
  m.AddMenu(mm.file, a.import, mm.import, 7, false);
  m.AddMenu(mm.import, a.import_ascii, 0, 0, false);
  m.AddMenu(mm.file, a.export_, mm.export_, 7, false);
  m.AddMenu(mm.export_, a.export_ascii, 0, 0, false);
  m.AddMenu(mm.export_, a.export_torvel, 0, 0, false);

  m.AddMainMenu(mm.bar, t.edit, mm.edit, 17, 3);
  m.AddMenu(mm.edit, a.problem, 0, 0, true);
  m.AddMenu(mm.edit, a.knowledge_base, 0, 0, true);
  m.AddMenu(mm.edit, a.options, 0, 0, true);
  m.AddHead(mm.edit, t.separator);
  m.AddMenu(mm.edit, a.create_new, 0, 0, false);

  m.AddMainMenu(mm.bar, t.report, mm.report, 24, 3);

  m.AddMainMenu(mm.bar, t.settings, mm.settings, 28, 3);
  m.AddHead(mm.settings, t.h_utility_functions);
  // The cascade width is that of its longest line: "> Display" has 9 characters, as has ">
  // Default" below, and "> Fuzzy normalized" has 18.
  m.AddMenu(mm.settings, a.undefined, mm.undefined, 9, true);
  m.MoveMenu(mm.undefined, 18, 0);
  m.AddMenu(mm.undefined, a.undef_display, 0, 0, false);
  m.AddMenu(mm.undefined, a.undef_hide, 0, 0, false);
  m.AddMenu(mm.settings, a.check, mm.check, 9, true);
  m.MoveMenu(mm.check, 18, 0);
  m.AddMenu(mm.check, a.check_default, 0, 0, false);
  m.AddMenu(mm.check, a.check_yes, 0, 0, false);
  m.AddMenu(mm.check, a.check_no, 0, 0, false);
  m.AddHead(mm.settings, t.h_evaluation);
  m.AddMenu(mm.settings, a.propagation, mm.propagation, 18, true);
  m.MoveMenu(mm.propagation, 17, 0);
  m.AddMenu(mm.propagation, a.fuzzy, 0, 0, false);
  m.AddMenu(mm.propagation, a.fuzzy_normalized, 0, 0, false);
  m.AddMenu(mm.propagation, a.probabilistic, 0, 0, false);

  // Exit has no pull-down, so both its menu handle and its width are 0.
  m.AddMainMenu(mm.bar, t.exit, 0, 0, 3);
  return mm;
}

// Any nonzero value counts as display. Both texts are padded on the left to 10 characters, which
// keeps them flush with the right edge and makes one fully cover the other.
void ShowUndefDisplay(Menus& m, const MenuTree& t, const MainMenus& mm, int display) {
  const bool shown = display != 0;
  m.MarkRadio(mm.undefined, shown ? t.main.undef_display : t.main.undef_hide);
  m.SetShortcut(t.main.undefined, shown ? "   Display" : "      Hide");
}

// Updates the radio mark and the text beside the entry together, so that the closed and the opened
// menu agree. The mode numbers do not follow the menu order: 0 is No, the last line, and 1 is
// Default, the first.
void ShowCheckMode(Menus& m, const MenuTree& t, const MainMenus& mm, int mode) {
  const auto& a = t.main;
  switch (mode) {
    case 0:
      m.MarkRadio(mm.check, a.check_no);
      m.SetShortcut(a.check, "        No");
      break;
    case 1:
      m.MarkRadio(mm.check, a.check_default);
      m.SetShortcut(a.check, "   Default");
      break;
    case 2:
      m.MarkRadio(mm.check, a.check_yes);
      m.SetShortcut(a.check, "       Yes");
      break;
    // An unknown mode still needs one line marked, so No is, while the text shows that the value
    // is out of range.
    default:
      m.MarkRadio(mm.check, a.check_no);
      m.SetShortcut(a.check, "   <error>");
      break;
  }
}

// Only the pairs (1, 0), (1, 1) and (2, 2) have a menu line. Any other, such as (2, 0), marks
// Fuzzy and shows the error text. The two numbers are only read here; the setting itself does not
// change.
void ShowPropagation(Menus& m, const MenuTree& t, const MainMenus& mm, int combination,
                     int normalisation) {
  const auto& a = t.main;
  if (combination == 1 && normalisation == 0) {
    m.MarkRadio(mm.propagation, a.fuzzy);
    m.SetShortcut(a.propagation, "     Fuzzy");
  } else if (combination == 1 && normalisation == 1) {
    m.MarkRadio(mm.propagation, a.fuzzy_normalized);
    m.SetShortcut(a.propagation, " FuzzyNorm");
  } else if (combination == 2 && normalisation == 2) {
    m.MarkRadio(mm.propagation, a.probabilistic);
    m.SetShortcut(a.propagation, "      Prob");
  } else {
    m.MarkRadio(mm.propagation, a.fuzzy);
    m.SetShortcut(a.propagation, "   <error>");
  }
}

}  // namespace kav::tui
