// The files and directories of one run, removed on every way out.
//
// The registry lives in static storage because a signal handler must reach it; the handler
// uses only async-signal-safe calls (unlink, rmdir, raise) on names copied in beforehand, and
// every change of the registry is made with the signals held back, so the handler never sees
// half an entry.
#include "platform/scratch.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace kav::platform {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kMaxEntries = 16;
constexpr std::size_t kMaxPath = 4096;

struct Entry {
  char path[kMaxPath];
  bool dir;
};
Entry g_entries[kMaxEntries];
volatile sig_atomic_t g_count = 0;

void RemoveEntries() {
  for (int i = g_count - 1; i >= 0; --i) {
    if (g_entries[i].dir) {
      ::rmdir(g_entries[i].path);
    } else {
      ::unlink(g_entries[i].path);
    }
    g_count = i;
  }
}

// Installed with SA_RESETHAND: once the names are gone, the signal raised again ends the
// process as it would have without the handler (it is delivered when the handler returns).
extern "C" void OnSignal(int sig) {
  RemoveEntries();
  ::raise(sig);
}

extern "C" void OnExit() {
  RemoveScratch();
}

}  // namespace

HoldSignals::HoldSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kSignals) sigaddset(&set, s);
  sigprocmask(SIG_BLOCK, &set, &old_);
}

HoldSignals::~HoldSignals() {
  sigprocmask(SIG_SETMASK, &old_, nullptr);
}

bool AddScratch(const std::string& path, bool dir) {
  HoldSignals hold;
  if (g_count == kMaxEntries || path.size() >= kMaxPath) return false;
  Entry& e = g_entries[g_count];
  std::memcpy(e.path, path.c_str(), path.size() + 1);
  e.dir = dir;
  g_count = g_count + 1;
  return true;
}

void ForgetScratch(const std::string& path) {
  HoldSignals hold;
  for (int i = g_count - 1; i >= 0; --i) {
    if (path != g_entries[i].path) continue;
    for (int j = i + 1; j < g_count; ++j) g_entries[j - 1] = g_entries[j];
    g_count = g_count - 1;
    return;
  }
}

void RemoveScratch() {
  HoldSignals hold;
  RemoveEntries();
}

Scratch::Scratch() {
  static const bool exit_hook = std::atexit(OnExit) == 0;
  (void)exit_hook;
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sa.sa_flags = SA_RESETHAND;
  sigemptyset(&sa.sa_mask);
  for (int s : kSignals) sigaddset(&sa.sa_mask, s);
  for (int s : kSignals) {
    struct sigaction old {};
    // A signal ignored by whoever started us (nohup, a background job) stays ignored.
    if (sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(s, &sa, nullptr);
  }
}

Scratch::~Scratch() {
  RemoveAll();
}

std::string Scratch::MakeDir(const std::string& prefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string tmpl =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
  HoldSignals hold;
  if (mkdtemp(tmpl.data()) == nullptr) return "";
  if (!Add(tmpl, true)) {
    ::rmdir(tmpl.c_str());
    return "";
  }
  return tmpl;
}

}  // namespace kav::platform
