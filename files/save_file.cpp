// Saving a file of the model in the place of the old one.
#include "files/save_file.h"

#include <unistd.h>

#include <functional>

#include "files/ascii_save.h"
#include "files/kb_save.h"
#include "platform/file_replace.h"
#include "platform/scratch.h"
#include "store/file_names.h"

namespace kav::files {

namespace {

constexpr int kCannotDelete = -4;
constexpr int kCannotRename = -5;

using Writer = std::function<int(const std::string&)>;

// The temporary file of a save, registered with the scratch files so that a signal in the
// middle of the save removes it; removed when the save does not put it in place.
class SaveTemp {
 public:
  SaveTemp() = default;
  SaveTemp(const SaveTemp&) = delete;
  SaveTemp& operator=(const SaveTemp&) = delete;
  ~SaveTemp() {
    if (name_.empty()) return;
    platform::HoldSignals hold;
    ::unlink(name_.c_str());
    Forget();
  }

  int Create(const std::string& target) {
    platform::HoldSignals hold;
    const int rc = platform::CreateTempBeside(target, &name_);
    if (rc == 0) registered_ = platform::AddScratch(name_, false);
    return rc;
  }
  const std::string& Name() const { return name_; }
  // The file has taken the target's name.
  void Placed() {
    Forget();
    name_.clear();
  }

 private:
  void Forget() {
    if (registered_) platform::ForgetScratch(name_);
    registered_ = false;
  }
  std::string name_;
  bool registered_ = false;
};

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
  SaveTemp temp;
  if (rc == 0) rc = temp.Create(target);
  if (rc != 0) {
    errors.SetIoResult(rc);
    return rc;
  }
  rc = write(temp.Name());
  if (rc != 0) return rc;
  const std::string backup = backups ? BackupName(target) : std::string();
  const platform::ReplaceResult r = platform::ReplaceFile(temp.Name(), target, backup);
  if (r.failed == platform::ReplaceStep::kNone || r.failed == platform::ReplaceStep::kFlushDir)
    temp.Placed();
  if (r.failed == platform::ReplaceStep::kNone) return 0;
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
