// What kavtool puts in the file system only while it runs: its swap directory and the
// temporary files of its output. Each is registered while it exists and removed on every way
// out: the normal end, a fatal stop, and SIGINT, SIGTERM or SIGHUP, whose handler removes
// them and then lets the signal end the process as it would have.
#pragma once

#include <signal.h>

#include <string>

namespace kav::tools {

// Holds SIGINT, SIGTERM and SIGHUP back for its lifetime: a file is made and registered, or
// renamed and forgotten, as one step.
class HoldSignals {
 public:
  HoldSignals();
  ~HoldSignals();
  HoldSignals(const HoldSignals&) = delete;
  HoldSignals& operator=(const HoldSignals&) = delete;

 private:
  sigset_t old_;
};

// One per process: the registry a signal handler can read.
class Scratch {
 public:
  // Installs the handlers.
  Scratch();
  // Removes what is still registered.
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  // Makes a directory of this run's own in $TMPDIR (/tmp when unset) and registers it; ""
  // when it cannot.
  std::string MakeDir();
  // Registers a file or an empty directory, removed latest first. Call it with the signals
  // held, before or as the thing is made; false when the registry is full or the name too
  // long (then nothing may be made under that name).
  bool Add(const std::string& path, bool dir);
  // Forgets a name that no longer belongs to this run (renamed over its target).
  void Forget(const std::string& path);
  // Removes everything registered, latest first, and forgets it.
  void RemoveAll();
};

}  // namespace kav::tools
