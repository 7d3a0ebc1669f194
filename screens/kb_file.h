// The knowledge-base file of the session: its name, which follows the knowledge base's name
// until the user chooses one, saving with a backup, loading, and the export for TORVEL.
#pragma once

#include <string>
#include <string_view>

#include "screens/session.h"

namespace kav::screens {

// The base name a knowledge base's name gives: its first characters, at most 8, upper-cased
// where a file name allows them and '_' otherwise; "(UNDEF)" for an empty name.
std::string BaseFromName(std::string_view name);

class KbFile {
 public:
  explicit KbFile(Session& session) : s_(session) {}

  // While the file name is not chosen: the start directory, the base from the knowledge
  // base's name and ".KAV".
  void DeriveFileName();
  // Save with backup; F2 everywhere. True when the knowledge base was written.
  bool SaveKB();
  // Reads the named file (already completed); on failure the knowledge base is empty and the
  // file name derived from it. True when it loaded.
  bool Load(const std::string& name);
  // The TORVEL files in the current directory.
  void ExportTorvel();
  // The knowledge base named on the command line, completed with the start directory and
  // ".KAV" where it has none; blank when none was named.
  std::string NamedAtStart() const;
  // The load name when none was named: every knowledge-base file of the current directory.
  void DefaultLoadName();

 private:
  void ResetToEmpty();

  Session& s_;
};

}  // namespace kav::screens
