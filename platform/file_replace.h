// Putting a newly written file in the place of an old one so that, whatever happens on the
// way (a crash, a full disk, a failing write or rename), the name holds the old contents or
// the new ones whole, and a backup of the old file is the previous good file:
//   1. the new file is written under a name of this process's own in the target's directory
//      and flushed to the disk;
//   2. when a backup is kept, the old file gets the backup name by a second link (a copy
//      where the file system has no links), replacing the earlier backup in one step;
//   3. the new file takes the name by rename, and the directory is flushed.
// A failure at any step undoes the steps before it: the old file and the earlier backup stay
// as they were.
#pragma once

#include <string>

namespace kav::platform {

// What a look at a name found. Only "no such file" is absent; any other failure of the look
// is an error of its own (LookAt's result), never taken for absence.
struct FileInfo {
  bool exists = false;
  bool regular = false;
  bool directory = false;
  bool link = false;
  unsigned mode = 0;  // permission bits
  unsigned uid = 0, gid = 0;
};
// Looks at path without following a final link. 0 or a DOS code.
int LookAt(const std::string& path, FileInfo* info);

// The name with its symbolic links followed, the last one's target possibly not existing
// yet. 0 or a DOS code (a loop of links is a path not found).
int FollowLinks(const std::string& name, std::string* target);

// Flushes a written file, or the directory holding path, to the disk. 0 or a DOS code; a
// file system that cannot flush a directory is no error.
int SyncFile(const std::string& path);
int SyncDirOf(const std::string& path);

// Makes a new, empty file beside target under a name of this process's own (".KAV<pid>-<n>",
// never a name that exists, never through a link). 0 and *temp, or a DOS code.
int CreateTempBeside(const std::string& target, std::string* temp);

// The step of ReplaceFile that failed.
enum class ReplaceStep {
  kNone,
  kFlush,         // flushing the new file, or giving it the old file's permissions
  kKeepBackup,    // holding on to the earlier backup while it is replaced
  kBackupOld,     // giving the old file the backup name
  kReplaceBackup, // putting the old file in the place of an earlier backup
  kRename,        // giving the new file the target's name
  kFlushDir,      // flushing the directory (the new file is in place)
};

struct ReplaceResult {
  ReplaceStep failed = ReplaceStep::kNone;
  int code = 0;  // the DOS code of the failure
};

// Puts the written file temp in target's place, keeping the old target (a regular file)
// under backup when backup is not empty. The new file gets the old one's permission bits
// (and owner, where allowed). Except after kFlushDir, a failure leaves target and backup as
// they were; temp is left for the caller to erase.
ReplaceResult ReplaceFile(const std::string& temp, const std::string& target,
                          const std::string& backup);

}  // namespace kav::platform
