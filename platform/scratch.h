// What a program puts in the file system only while it runs: kav's swap and report files,
// kavtool's swap directory and the temporary files of its output. Each is registered while it
// exists and removed on every way out: the normal end, exit(), and SIGINT, SIGTERM or SIGHUP,
// whose handler removes them and then lets the signal end the process as it would have.
#pragma once

#include <signal.h>

#include <string>

namespace kav::platform {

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

// The registry a signal handler can read: one per process. Registering works whether or not
// the handlers are installed (a Scratch below installs them). Call Add with the signals held,
// before or as the thing is made; false when the registry is full or the name too long (then
// nothing may be made under that name).
bool AddScratch(const std::string& path, bool dir);
// Forgets a name that no longer belongs to this run (removed, or renamed over its target).
void ForgetScratch(const std::string& path);
// Removes everything registered, latest first, and forgets it.
void RemoveScratch();

// The handlers, and the removal at the end of the run, for as long as it lives.
class Scratch {
 public:
  // Installs the handlers, and the removal at exit().
  Scratch();
  // Removes what is still registered.
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  // Makes a directory of this run's own in $TMPDIR (/tmp when unset), its name beginning with
  // prefix, and registers it; "" when it cannot.
  std::string MakeDir(const std::string& prefix);
  bool Add(const std::string& path, bool dir) { return AddScratch(path, dir); }
  void Forget(const std::string& path) { ForgetScratch(path); }
  void RemoveAll() { RemoveScratch(); }
};

}  // namespace kav::platform
