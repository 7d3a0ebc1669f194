// Fuzz target of the interchange reader: any input either loads or fails with a code, and
// the model is sound either way; a loaded model saves, and what it saves loads and saves
// into the same text again. No crash, hang, leak or sanitizer report; an internal error of
// the model (thrown in this harness) is a finding too.
#include <cstdint>

#include "files/ascii_load.h"
#include "files/ascii_save.h"
#include "fuzz/between_inputs.h"
#include "tests/files/kb_env.h"

namespace {

const char* OneInput(kav::files::KbEnv& env, const std::uint8_t* data, std::size_t size) {
  int rc = 0;
  if (const char* what = kav::files::fuzz::LoadInput(env, "F.KIF", data, size, rc)) return what;
  kav::model::KnowledgeBase& kb = env.kb();
  if (rc != 0) return nullptr;
  const std::string again = env.Path("G.KIF");
  if (kav::files::SaveAsc(kb, again) != 0) return "the loaded model does not save";
  const auto first = kav::files::ReadBytes(again);
  if (kav::files::LoadAsc(kb, again) != 0) return "the saved text does not load";
  if (kav::files::SaveAsc(kb, again) != 0) return "the reloaded model does not save";
  if (kav::files::ReadBytes(again) != first) return "the text changed on the second round";
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::files::fuzz::RunInput(OneInput, data, size);
  return 0;
}
