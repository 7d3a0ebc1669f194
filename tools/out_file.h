// How kavtool puts its output in place, so that OUT is never left partly written and nothing
// but OUT's contents changes:
// - a new name, or a regular file: written under a temporary name beside it and renamed over
//   it only once complete and flushed to the disk, the directory flushed after; an existing
//   file keeps its permission bits (and, where allowed, its owner and group);
// - a symbolic link: the file it points to is replaced so; the link stays as it is;
// - anything else that exists (a device such as /dev/null, a named pipe): never replaced, but
//   written to as it is, from a copy made first in the run's own directory. A write error
//   there is an error like any other;
// - "-": standard output, written to in the same way.
#pragma once

#include <string>

#include "tools/scratch.h"

namespace kav::tools {

class OutFile {
 public:
  // out: the name as given; work_dir: the run's own directory, for the copy of an output
  // written in place.
  OutFile(Scratch& scratch, std::string out, std::string work_dir)
      : scratch_(scratch), out_(std::move(out)), work_dir_(std::move(work_dir)) {}
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;
  ~OutFile() { Discard(); }

  // Finds where the output goes and makes the temporary file the writer is to write.
  // 0 or a DOS code.
  int Prepare();
  // The name the writer writes (a temporary file).
  const std::string& WriteName() const { return temp_; }
  // Whether what is written is flushed to the disk by Commit (a file renamed over OUT), so
  // that the writer may start that early.
  bool Flushed() const { return !in_place_; }
  // Puts what was written in place. 0 or a DOS code; the temporary file is gone either way.
  int Commit();
  // Throws the temporary file away.
  void Discard();

 private:
  int MakeTemp(const std::string& dir);
  int CopyInPlace();

  Scratch& scratch_;
  std::string out_;
  std::string work_dir_;
  std::string target_;  // out_ with its links followed
  bool in_place_ = false;
  std::string temp_;
};

}  // namespace kav::tools
