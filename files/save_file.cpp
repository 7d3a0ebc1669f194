// Saving a file of the model in the place of the old one.
#include "files/save_file.h"

#include <unistd.h>

#include <functional>

#include "files/ascii_save.h"
#include "files/kb_save.h"
#include "platform/file_replace.h"
#include "store/file_names.h"

namespace kav::files {

namespace {

constexpr int kCannotDelete = -4;
constexpr int kCannotRename = -5;

using Writer = std::function<int(const std::string&)>;

// Writes by write() under a temporary name beside name's target (its links followed) and puts
// the result in place, keeping the old file under the backup name when one is given.
int Replace(app::Errors& errors, const std::string& name, bool backups, const Writer& write,
            std::string& report_name) {
  report_name = name;
  std::string target;
  int rc = platform::FollowLinks(name, &target);
  platform::FileInfo info;
  if (rc == 0) rc = platform::LookAt(target, &info);
  if (rc == 0 && info.exists && !info.regular && !info.directory) {
    // A device or pipe is written to as it is: there is nothing to replace or keep.
    return write(target);
  }
  std::string temp;
  if (rc == 0) rc = platform::CreateTempBeside(target, &temp);
  if (rc != 0) {
    errors.SetIoResult(rc);
    return rc;
  }
  rc = write(temp);
  if (rc != 0) {
    ::unlink(temp.c_str());
    return rc;
  }
  const std::string backup = backups ? BackupName(target) : std::string();
  const platform::ReplaceResult r = platform::ReplaceFile(temp, target, backup);
  if (r.failed == platform::ReplaceStep::kNone) return 0;
  if (r.failed != platform::ReplaceStep::kFlushDir) ::unlink(temp.c_str());
  rc = r.code;
  if (r.failed == platform::ReplaceStep::kBackupOld) {
    errors.SetReason("*.BAK");
    rc = kCannotRename;
  } else if (r.failed == platform::ReplaceStep::kKeepBackup ||
             r.failed == platform::ReplaceStep::kReplaceBackup) {
    report_name = backup;
    rc = kCannotDelete;
  }
  errors.ClearIoResult();
  errors.SetIoResult(rc);
  return rc;
}

}  // namespace

std::string BackupName(const std::string& name) {
  std::string bak = name;
  store::MakeFileName(bak, "", "", ".BAK", "  S");
  return bak;
}

int SaveKbFile(model::KnowledgeBase& kb, const std::string& name, bool backups,
               std::string& report_name) {
  const bool was_modified = kb.modified;
  kb.errors.ClearIoResult();
  const int rc = Replace(kb.errors, name, backups,
                         [&](const std::string& file) { return SaveBase(kb, file); },
                         report_name);
  if (rc != 0) kb.modified = was_modified;
  return rc;
}

int SaveKifFile(model::KnowledgeBase& kb, const std::string& name) {
  kb.errors.ClearIoResult();
  std::string report;
  return Replace(kb.errors, name, false,
                 [&](const std::string& file) { return SaveAsc(kb, file); }, report);
}

}  // namespace kav::files
