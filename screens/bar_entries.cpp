// The shared bar entries.
#include "screens/bar_entries.h"

namespace kav::screens {

// Creates the menu entries that screens put on their bars and pull-downs, passing for each the
// letter that also stands beside the # in its label. The ids stay in these structs, so a screen
// can add an entry to its menus and later compare the chosen entry with it. Letters repeat between
// entries, such as E for Edit, Evaluation and Eject.
BarEntries::BarEntries(tui::Menus& m)
    : file(m.CreEntry('F', "F#ile")),
      edit(m.CreEntry('E', "E#dit")),
      report(m.CreEntry('R', "R#eport")),
      settings(m.CreEntry('S', "S#ettings")),
      exit(m.CreEntry('X', "#e#X#it")),
      groups(m.CreEntry('G', "G#roups")),
      view(m.CreEntry('V', "V#iew")),
      quit(m.CreEntry('Q', "Q#uit")),
      insert(m.CreEntry('I', "I#nsert")),
      copy(m.CreEntry('C', "C#opy")),
      move(m.CreEntry('M', "M#ove")),
      del(m.CreEntry('D', "D#elete")),
      join(m.CreEntry('J', "J#oin")),
      order(m.CreEntry('O', "O#rder")),
      copy_from(m.CreEntry('C', "C#opy_from")),
      option_values(m.CreEntry('O', "O#ption_values")),
      evaluation(m.CreEntry('E', "E#valuation")),
      print(m.CreEntry('P', "P#rint")),
      eject(m.CreEntry('E', "E#ject")) {}

// PadLabel gives paired entries labels of equal width, 12 for Out and In and 10 for Trim and
// Extend.
TreeViewEntries::TreeViewEntries(tui::Menus& m)
    : zoom(m.CreEntry('Z', "Z#oom")),
      global(m.CreEntry('G', "> G#lobal")),
      normal(m.CreEntry('N', "> N#ormal")),
      detailed(m.CreEntry('D', "> D#etailed")),
      // Zoom (13), Tree levels (10).
      zoom_out(m.CreEntry('O', tui::PadLabel("O#ut", 12), "F6$")),
      zoom_in(m.CreEntry('I', tui::PadLabel("I#n", 12), "F8$")),
      levels(m.CreEntry('T', "T#ree levels")),
      trim(m.CreEntry('T', tui::PadLabel("T#rim", 10), "-$")),
      extend(m.CreEntry('E', tui::PadLabel("E#xtend", 10), "+$")) {}

}  // namespace kav::screens
