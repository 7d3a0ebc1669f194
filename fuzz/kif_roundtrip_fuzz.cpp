// Fuzz target of the way from a binary file to the interchange file and back: a binary input
// that loads is exported as an interchange file (or refused for a text the file cannot carry,
// with nothing written), which loads into the same model; saved as a binary file again, that
// loads into the same model once more. No crash, hang, leak or sanitizer report; an internal
// error is a finding too.
#include <cstdint>
#include <filesystem>
#include <string>

#include "files/ascii_load.h"
#include "files/ascii_save.h"
#include "files/kb_load.h"
#include "files/kb_save.h"
#include "fuzz/between_inputs.h"
#include "tests/files/kb_env.h"

namespace {

using kav::files::fuzz::Differs;
using kav::files::DumpKif;

const char* OneInput(kav::files::KbEnv& env, const std::uint8_t* data, std::size_t size) {
  int rc = 0;
  if (const char* what = kav::files::fuzz::LoadInput(env, "F.KAV", data, size, rc)) return what;
  kav::model::KnowledgeBase& kb = env.kb();
  if (rc != 0) return nullptr;
  const std::string want = DumpKif(kb);
  const std::string kif = env.Path("G.KIF");
  const int exported = kav::files::SaveAsc(kb, kif);
  if (exported == kav::app::kTextRefused) {
    return std::filesystem::exists(kif) ? "a refused export wrote a file" : nullptr;
  }
  if (exported != 0) return "the loaded model does not export";
  if (kav::files::LoadAsc(kb, kif) != 0) return "the exported file does not load";
  std::filesystem::remove(kif);
  if (const char* what = Differs("the exported file loads another model", DumpKif(kb), want))
    return what;
  const std::string again = env.Path("H.KAV");
  if (kav::files::SaveBase(kb, again) != 0) return "the imported model does not save";
  if (kav::files::LoadBase(kb, again) != 0) return "the saved file does not load";
  if (const char* what = Differs("the saved file loads another model", DumpKif(kb), want))
    return what;
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::files::fuzz::RunInput(OneInput, data, size);
  return 0;
}
