// The file-picking dialog over the directory listing.
#include "tui/pick_file.h"

#include <algorithm>

#include "store/file_names.h"
#include "tui/dir_listing.h"
#include "tui/guards.h"
#include "tui/text_out.h"

namespace kav::tui {

bool PickFile(Tui& ui, store::ObjectStore& store, app::Errors& errors, std::string_view pattern,
              std::string& name) {
  std::string directory, base, ext;
  store::SplitName(pattern, directory, base, ext);
  DirListing listing(store);
  const CmdState state(ui.cmds);
  const CmdSet cmds = GlobalCmds | ListCmds | CmdSet{CmdReturn, CmdCancel};
  ui.cmds.SetCmds(cmds | CmdSet{CmdPoint});
  ui.cmds.SetShown(cmds);
  ui.cmds.AddHelpKeys(CmdPoint, "Click", "Make the entry current");
  ui.cmds.AddHelpKeys(CmdPoint, "Double click", "Open the entry");

  // The directory the user came from and the entry that led on, once one was entered.
  std::string came_from;
  int entered = 0;
  for (;;) {
    std::string shown_pattern = store::JoinName(directory, base, ext);
    WrStatus(ui.out, "Searching directory . . .");
    ui.out.Flush();
    const int rc = listing.Scan(directory, base + ext);
    ui.cmds.DrawKeyBar();
    if (rc != 0) {
      errors.ClearIoResult();
      errors.SetIoResult(rc);
      errors.IoErrorReport(shown_pattern);
      errors.ClearIoResult();
      if (entered == 0) {
        ui.cmds.SetCurCmd(CmdCancel);
        return false;
      }
      // A directory with nothing to pick: back to the one the user came from, so that the
      // dialog goes on.
      directory = came_from;
      shown_pattern = store::JoinName(directory, base, ext);
      if (listing.Scan(directory, base + ext) != 0) {
        ui.cmds.SetCurCmd(CmdCancel);
        return false;
      }
      while (listing.Current() < std::min(entered, listing.Count())) listing.Move(CmdRight);
    }
    entered = 0;

    const ListingWindow window(ui.windows, ui.out, listing, shown_pattern);
    Cmd cmd = CmdNone;
    do {
      listing.DrawCurrent(ui.out, Role::MenuSelected);
      ui.cmds.WaitCmd();
      cmd = ui.cmds.CurCmd();
      if (cmd == CmdPoint) {
        // A press on an entry makes it current (a double click's Enter then opens it).
        const int k = listing.EntryAt(ui.cmds.Mouse().x, ui.cmds.Mouse().y);
        if (k == 0) continue;
        listing.DrawCurrent(ui.out, Role::Listing);
        listing.MoveTo(k);
        continue;
      }
      listing.Step(ui.out, cmd);
    } while (cmd != CmdReturn && cmd != CmdCancel);
    if (cmd == CmdCancel) return false;

    const int k = listing.Current();
    if (listing.IsDir(k)) {
      came_from = directory;
      entered = k;
      store::SubDir(directory, listing.Name(k));
      ui.cmds.SetCurCmd(CmdNone);
      continue;
    }
    // The whole name as listed, in the listed directory: the name rules would take a trailing
    // dot or outer blanks off a name that has them.
    name = directory + listing.Name(k);
    return true;
  }
}

}  // namespace kav::tui
