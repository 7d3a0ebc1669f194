// Fuzz target of the knowledge-base reader: any input either loads into a sound model or
// fails with a code and leaves the empty model; no crash, hang, leak or sanitizer report.
// An internal error of the model (thrown in this harness) is a finding too.
#include <cstdint>

#include "files/kb_load.h"
#include "files/kb_save.h"
#include "fuzz/between_inputs.h"
#include "tests/files/kb_env.h"

namespace {

const char* OneInput(kav::files::KbEnv& env, const std::uint8_t* data, std::size_t size) {
  int rc = 0;
  if (const char* what = kav::files::fuzz::LoadInput(env, "F.KAV", data, size, rc)) return what;
  kav::model::KnowledgeBase& kb = env.kb();
  if (rc != 0) {
    const bool empty =
        kb.att_count == 1 && kb.opt_count == 0 && kb.grp_count == 1 && kb.store.ObjectsInUse() == 2;
    return empty ? nullptr : "a failed load leaves more than the empty model";
  }
  // A loaded model saves, and what it saves loads into the same bytes again.
  const std::string again = env.Path("G.KAV");
  if (kav::files::SaveBase(kb, again) != 0) return "the loaded model does not save";
  const auto first = kav::files::ReadBytes(again);
  if (kav::files::LoadBase(kb, again) != 0) return "the saved file does not load";
  if (kav::files::SaveBase(kb, again) != 0) return "the reloaded model does not save";
  if (kav::files::ReadBytes(again) != first) return "the bytes changed on the second round";
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::files::fuzz::RunInput(OneInput, data, size);
  return 0;
}
