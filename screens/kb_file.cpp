// The knowledge-base file commands that need no dialog.
#include "screens/kb_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "files/ascii_load.h"
#include "files/ascii_save.h"
#include "files/kb_load.h"
#include "files/kb_save.h"
#include "files/save_file.h"
#include "files/torvel_export.h"
#include "platform/file_replace.h"
#include "store/file_names.h"
#include "tui/input_boxes.h"
#include "tui/pick_file.h"
#include "tui/text_out.h"
#include "tui/verify_box.h"

namespace kav::screens {

namespace {
// The characters besides letters and digits that a file name may hold.
constexpr std::string_view kNameChars = "@`!#$%&'()-^_{}~";

// The status line during an export.
class StatusExportDisplay : public files::ExportDisplay {
 public:
  explicit StatusExportDisplay(tui::ScreenOutput& out) : out_(out) {}
  // The text stays on the screen when the export ends, because ClearStatus does nothing;
  // ExportTorvel draws the key bar again afterwards.
  void ShowStatus(std::string_view text) override { tui::WrStatus(out_, text); }
  void ClearStatus() override {}

 private:
  tui::ScreenOutput& out_;
};
}  // namespace

// Keeps the first eight characters, in capitals, with an underscore for each one not allowed: "Car
// costs" becomes "CAR_COST". An empty name gives a fixed base, so the result is never empty.
std::string BaseFromName(std::string_view name) {
  if (name.empty()) return "(UNDEF)";
  std::string base;
  for (char c : name.substr(0, 8)) {
    // The character functions need a non-negative value, and a plain char may be negative for
    // letters beyond ASCII.
    const unsigned char u = static_cast<unsigned char>(c);
    const bool allowed = std::isalnum(u) || kNameChars.find(c) != std::string_view::npos;
    base += allowed ? static_cast<char>(std::toupper(u)) : '_';
  }
  return base;
}

// Follows the name of the knowledge base only until a file name has been chosen, by a load, a save
// or the user.
void KbFile::DeriveFileName() {
  if (s_.name_chosen) return;
  std::string name = "*.KAV";
  store::MakeFileName(name, s_.start_dir, BaseFromName(s_.kb.text.Name()), ".KAV", "SSS");
  s_.file_name = name;
}

// False when a load or save is under way, when overwriting is declined and when writing fails.
// Only a successful save marks the name as chosen and the file as the session's own.
bool KbFile::SaveKB() {
  // F2 in a box that a load or save shows would write a half-built knowledge base.
  if (s_.file_busy) {
    s_.ui.out.Beep();
    return false;
  }
  if (!MayWriteFiles(s_, {s_.file_name})) return false;
  app::Errors& err = s_.errors;
  err.ClearIoResult();
  std::string report;
  const int rc = Busy("Saving KAV file ...", [&] {
    return files::SaveKbFile(s_.kb, s_.file_name, s_.backups, report);
  });
  if (rc != 0) {
    err.IoErrorReport(report);
    err.ClearIoResult();
    return false;
  }
  s_.name_chosen = true;
  // From now on saving under this name asks no overwrite question.
  OwnFiles(s_, {s_.file_name});
  return true;
}

// Asks before a file is overwritten that this session has neither loaded nor written. A name that
// can't be looked up is reported and counts as a refusal.
bool MayWriteFiles(Session& s, const std::vector<std::string>& names) {
  for (const std::string& given : names) {
    // Names are compared in their expanded form, the form OwnFiles stores, so that two spellings
    // of one path match.
    const std::string name = platform::FExpand(given);
    if (std::find(s.own_files.begin(), s.own_files.end(), name) != s.own_files.end()) continue;
    platform::FileInfo info;
    const int rc = platform::LookAt(name, &info);
    if (rc != 0) {
      s.errors.ClearIoResult();
      s.errors.SetIoResult(rc);
      s.errors.IoErrorReport(name);
      s.errors.ClearIoResult();
      return false;
    }
    // A directory of the name is no file to lose: writing reports it.
    if (info.exists && !info.directory)
      return tui::VerifyBox(s.ui, tui::OverwriteVerify(name)) == tui::CmdYes;
  }
  return true;
}

void OwnFiles(Session& s, const std::vector<std::string>& names) {
  for (const std::string& given : names) {
    const std::string name = platform::FExpand(given);
    if (std::find(s.own_files.begin(), s.own_files.end(), name) == s.own_files.end())
      s.own_files.push_back(name);
  }
}

// Forgets the files of the previous knowledge base. With an empty name nothing is owned, and
// writing over any existing file asks first.
void KbFile::OwnOnly(const std::string& name) {
  s_.own_files.clear();
  if (!name.empty()) OwnFiles(s_, {name});
}

// The order matters: DeriveFileName reads the name of the new base and does nothing while
// name_chosen is set.
void KbFile::ResetToEmpty() {
  model::NewBase(s_.kb);
  s_.name_chosen = false;
  OwnOnly("");
  DeriveFileName();
}

// The file is read straight into the session's knowledge base, so after a failure the old contents
// are not kept: the session is left with an empty base and a derived name.
bool KbFile::Load(const std::string& name) {
  const int rc = Busy("Loading KAV file ...", [&] { return files::LoadBase(s_.kb, name); });
  s_.errors.ClearIoResult();
  if (rc != 0) {
    ResetToEmpty();
    return false;
  }
  s_.file_name = name;
  s_.name_chosen = true;
  OwnOnly(name);
  return true;
}

void KbFile::ExportTorvel() {
  std::vector<std::string> names;
  if (!files::TorvelFileNames(s_.kb, names) || !MayWriteFiles(s_, names)) {
    s_.errors.ClearIoResult();
    return;
  }
  StatusExportDisplay display(s_.ui.out);
  // The files become the session's own only when the whole export succeeded.
  if (files::WriteTorvel(s_.kb, display) == 0) OwnFiles(s_, names);
  s_.errors.ClearIoResult();
  s_.ui.cmds.DrawKeyBar();
}

// True means the caller may replace the knowledge base: it was unmodified, the user declined to
// save, or the save worked. Cancel and a failed save both give false, with Cancel left as the
// current command.
bool KbFile::AskSave() {
  tui::CommandQueue& cmds = s_.ui.cmds;
  if (s_.kb.modified) {
    const tui::Cmd answer = tui::VerifyBox(s_.ui, tui::SaveVerify(s_.file_name));
    if (answer == tui::CmdCancel || (answer == tui::CmdYes && !SaveKB())) {
      cmds.SetCurCmd(tui::CmdCancel);
      return false;
    }
  }
  cmds.SetCurCmd(tui::CmdNone);
  return true;
}

bool KbFile::Dialog(int x, int y, std::string_view title, std::string& name) {
  return tui::FileNameBox(s_.ui, x, y, title, name) == tui::CmdReturn;
}

// Fills in the missing parts of a typed name. If wildcards remain, the name serves as a pattern
// and the user picks a file; false means none was picked.
bool KbFile::Complete(std::string& name, std::string_view ext) {
  store::MakeFileName(name, s_.start_dir, "*", ext, "DDD");
  if (!store::HasWild(name)) return true;
  return PickName(name);
}

// The name is the search pattern and is replaced only after a pick, so a cancelled choice leaves
// it unchanged.
bool KbFile::PickName(std::string& name) {
  std::string picked;
  if (!tui::PickFile(s_.ui, s_.kb.store, s_.errors, name, picked)) return false;
  name = picked;
  return true;
}

// True once the old knowledge base has been given up, even if the load then failed and left an
// empty one.
bool KbFile::LoadWithDialog() {
  std::string name = s_.load_name;
  if (!Dialog(3, 4, " Load File Name $", name)) return false;
  // Kept as typed, before completion, so that the next dialog offers the same name or pattern
  // again.
  s_.load_name = name;
  // The question about saving comes last, so a user who gives up choosing a file is not asked.
  if (!Complete(name, ".KAV") || !AskSave()) return false;
  Load(name);
  return true;
}

// Changes only the name for later saves and writes nothing. The file is not marked as owned, so
// SaveKB still asks if one of that name exists.
bool KbFile::NewFileName(int row) {
  std::string name = s_.file_name;
  if (!Dialog(3, row, " New File Name $", name) || !Complete(name, ".KAV")) return false;
  s_.file_name = name;
  s_.name_chosen = true;
  return true;
}

// Works on a copy of the name, so the session's own file name stays as it was. A failed write is
// reported but still returns true; false means the user backed out or the file could not be
// approved for writing.
bool KbFile::ExportKif() {
  std::string name = s_.file_name;
  store::MakeFileName(name, s_.start_dir, "*", ".KIF", "  S");
  if (!Dialog(5, 11, " Save ASCII File $", name) || !Complete(name, ".KIF")) return false;
  if (!MayWriteFiles(s_, {name})) return false;
  const int rc = Busy("Saving KAV ASCII Interchange [KIF] file",
                      [&] { return files::SaveKifFile(s_.kb, name); });
  if (rc != 0) s_.errors.IoErrorReport(name);
  else OwnFiles(s_, {name});
  s_.errors.ClearIoResult();
  return true;
}

// As with a normal load, a failure after the save question leaves an empty knowledge base and
// still returns true.
bool KbFile::ImportKif() {
  std::string name = "*.KIF";
  store::MakeFileName(name, s_.start_dir, "*", ".KIF", "SSS");
  if (!Dialog(5, 10, " Load ASCII File $", name) || !Complete(name, ".KIF") || !AskSave())
    return false;
  const int rc = Busy("Loading KAV ASCII Interchange [KIF] file",
                      [&] { return files::LoadAsc(s_.kb, name); });
  s_.errors.ClearIoResult();
  if (rc != 0) {
    ResetToEmpty();
  } else {
    // Must come before the name is turned into the .KAV one: the session owns the file it read, so
    // the first save still asks if a .KAV file of that name exists.
    OwnOnly(name);
    store::MakeFileName(name, s_.start_dir, "*", ".KAV", "  S");
    s_.file_name = name;
    s_.name_chosen = true;
  }
  return true;
}

bool KbFile::CreateNew() {
  if (!AskSave()) return false;
  ResetToEmpty();
  return true;
}

void KbFile::DefaultLoadName() {
  // The directory current at start is the start directory.
  std::string name = "*.KAV";
  store::MakeFileName(name, s_.start_dir, "*", ".KAV", "SSS");
  s_.load_name = name;
}

// Returns an empty string when load_name holds no name part. The completion is done on a copy, so
// load_name stays as given.
std::string KbFile::NamedAtStart() const {
  if (store::NameLen(s_.load_name) == 0) return {};
  std::string name(store::NameText(s_.load_name));
  store::MakeFileName(name, s_.start_dir, "*", ".KAV", "DDD");
  return name;
}

}  // namespace kav::screens
