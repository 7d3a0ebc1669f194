// The backup step of the save command.
#include "files/backup.h"

#include "store/file_names.h"

namespace kav::files {

namespace {
constexpr int kCannotDelete = -4;
constexpr int kCannotRename = -5;
}  // namespace

std::string BackupName(const std::string& name) {
  std::string bak = name;
  store::MakeFileName(bak, "", "", ".BAK", "  S");
  return bak;
}

int MakeBackup(app::Errors& errors, const std::string& name, std::string& report_name) {
  report_name = name;
  if (errors.IoResult() != 0) return errors.IoResult();
  const std::string bak = BackupName(name);
  // An old backup has to go first, to free the name for the rename. If it cannot be deleted, the
  // report names the backup and the file itself stays as it was.
  if (store::FileExists(bak) && !store::DelFile(bak)) {
    report_name = bak;
    errors.SetIoResult(kCannotDelete);
    return kCannotDelete;
  }
  // A file that does not exist yet needs no backup and counts as success.
  if (store::FileExists(name) && !store::RenFile(name, bak)) {
    errors.SetReason("*.BAK");
    errors.SetIoResult(kCannotRename);
    return kCannotRename;
  }
  return 0;
}

}  // namespace kav::files
