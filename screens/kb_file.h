// The knowledge-base file of the session: its name, which follows the knowledge base's name
// until the user chooses one, saving with a backup, loading, and the export for TORVEL.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "screens/session.h"
#include "tui/text_out.h"

namespace kav::screens {

// The base name a knowledge base's name gives: its first characters, at most 8, upper-cased
// where a file name allows them and '_' otherwise; "(UNDEF)" for an empty name.
std::string BaseFromName(std::string_view name);

// Whether the knowledge base may be written to the named files: a name that holds a file
// which is not this knowledge base's own (Session::own_files) is replaced only after "File
// exists. Overwrite? [Y/N]" for the first such name; a name that cannot be looked at is
// reported. Names are taken in full (the current directory before a relative one).
bool MayWriteFiles(Session& s, const std::vector<std::string>& names);
// The files are the knowledge base's own from now on.
void OwnFiles(Session& s, const std::vector<std::string>& names);

class KbFile {
 public:
  explicit KbFile(Session& session) : s_(session) {}

  // While the file name is not chosen: the start directory, the base from the knowledge
  // base's name and ".KAV".
  void DeriveFileName();
  // Save with backup; F2 everywhere. Refused (a beep) while a load or save is under way; asks
  // before it replaces a file that is not this knowledge base's own. True when the knowledge
  // base was written.
  bool SaveKB();
  // Reads the named file (already completed); on failure the knowledge base is empty and the
  // file name derived from it. True when it loaded.
  bool Load(const std::string& name);
  // The TORVEL files in the current directory.
  void ExportTorvel();

  // The commands of the File menu with their dialogs. Each returns false when the user
  // cancelled, so that the menu stays open.
  // When the knowledge base is modified: "Save? [Y/N]"; Esc or a failed save cancel.
  bool AskSave();
  // The load-name dialog, the listing for a name with wildcards, the save prompt, the load.
  bool LoadWithDialog();
  // A new file name, chosen through the dialog at the row; it counts as chosen.
  bool NewFileName(int row);
  bool ExportKif();
  bool ImportKif();
  // The save prompt, then the empty knowledge base, its file name derived again.
  bool CreateNew();
  // The knowledge base named on the command line, completed with the start directory and
  // ".KAV" where it has none; blank when none was named.
  std::string NamedAtStart() const;
  // The load name when none was named: every knowledge-base file of the current directory.
  void DefaultLoadName();

 private:
  void ResetToEmpty();
  // Runs a file operation with its text on the status line; the key bar comes back after.
  template <typename Work>
  int Busy(std::string_view status, Work&& work) {
    tui::WrStatus(s_.ui.out, status);
    s_.ui.out.Flush();
    s_.file_busy = true;
    const int rc = work();
    s_.file_busy = false;
    s_.ui.cmds.DrawKeyBar();
    return rc;
  }
  // The association of the knowledge base with its files starts afresh (a load, Create new).
  void OwnOnly(const std::string& name);
  // Completes a typed name with the start directory, "*" and the extension where it has none,
  // and picks a file from the listing when it has wildcards; false when cancelled.
  bool Complete(std::string& name, std::string_view ext);
  bool Dialog(int x, int y, std::string_view title, std::string& name);
  // Replaces a name with wildcards by the file picked from the listing.
  bool PickName(std::string& name);

  Session& s_;
};

}  // namespace kav::screens
