// The shared bar entries.
#include "screens/bar_entries.h"

namespace kav::screens {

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

}  // namespace kav::screens
