// Picking a file from the directory listing: the files matching a pattern and the
// subdirectories of its directory, entered one after another until a file is picked.
#pragma once

#include <string>
#include <string_view>

#include "app/errors.h"
#include "store/object_store.h"
#include "tui/tui.h"

namespace kav::tui {

// Lists the files matching pattern (a directory and a name with wildcards) and the
// subdirectories of its directory; Enter on a subdirectory (or on "../") lists that one with
// the same name pattern. Ends with CurCmd CmdReturn and name the picked file's full name
// (true), or CmdCancel with name unchanged (false): on Esc, or after the input/output error
// box for a first directory that cannot be searched or holds nothing to list. A directory
// entered from the listing that holds nothing gets the box too, and the listing it was
// entered from comes back, its entry current. A press on an entry makes it current, so a
// double click opens it.
bool PickFile(Tui& ui, store::ObjectStore& store, app::Errors& errors, std::string_view pattern,
              std::string& name);

}  // namespace kav::tui
