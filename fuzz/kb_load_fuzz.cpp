// Fuzz target of the knowledge-base reader: any input either loads into a sound model or
// fails with a code and leaves the empty model; no crash, hang, leak or sanitizer report.
// An internal error of the model (thrown in this harness) is a finding too.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "files/kb_load.h"
#include "files/kb_save.h"
#include "tests/files/kb_env.h"

namespace {

kav::files::KbEnv& Env() {
  // One environment for the whole run: building a store per input would dominate the time.
  static auto* env = new kav::files::KbEnv(64 * 1024);
  return *env;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::files::KbEnv& env = Env();
  const std::string path = env.Path("F.KAV");
  kav::files::WriteBytes(path, std::vector<std::uint8_t>(data, data + size));
  kav::model::KnowledgeBase& kb = env.kb();
  const int rc = kav::files::LoadBase(kb, path);
  env.display.shown.clear();
  if (rc != 0) {
    // The empty model.
    if (kb.att_count != 1 || kb.opt_count != 0 || kb.grp_count != 1 ||
        kb.store.ObjectsInUse() != 2) {
      std::abort();
    }
    return 0;
  }
  // A loaded model saves, and what it saves loads into the same bytes again.
  const std::string again = env.Path("G.KAV");
  if (kav::files::SaveBase(kb, again) != 0) std::abort();
  const auto first = kav::files::ReadBytes(again);
  if (kav::files::LoadBase(kb, again) != 0) std::abort();
  if (kav::files::SaveBase(kb, again) != 0) std::abort();
  if (kav::files::ReadBytes(again) != first) std::abort();
  return 0;
}
