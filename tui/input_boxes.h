// The small framed input boxes: a number, a new attribute's name and a file name. Each
// leaves CurCmd as it returns it: CmdReturn when the edit was ended with Enter (the result
// then stored), otherwise CmdCancel or 0.
#pragma once

#include <string>
#include <string_view>

#include "store/typed_access.h"
#include "tui/commands.h"
#include "tui/tui.h"

namespace kav::tui {

// EditNumber in a box of width + 2 columns from (x, y), its title in the top border (a wider
// title widens the box); a box that would pass column 80 ends there.
Cmd NumberBox(Tui& ui, int x, int y, int width, int decimals, std::string_view title,
              double& number, bool& changed);

// " Attribute Name " at (x, y) over an empty 20-column field. On CmdReturn the typed name
// (upper case when names are) is the name of text, blank-padded to 20; an empty name has
// length 1.
Cmd AttrNameBox(Tui& ui, int x, int y, store::TextRec& text);

// The file-name dialog: 45 columns from (x, y), from column 34 when it would pass column 80.
// Typing replaces the shown name, F5 or a cursor key edits it. On CmdReturn name is the
// edited name, in the case it was typed; otherwise it is unchanged. A name longer than the
// field scrolls in it.
Cmd FileNameBox(Tui& ui, int x, int y, std::string_view title, std::string& name);

}  // namespace kav::tui
