// Fuzz target of the interchange reader: any input either loads or fails with a code, and
// the model is sound either way; a loaded model saves, and what it saves loads and saves
// into the same text again. No crash, hang, leak or sanitizer report; an internal error of
// the model (thrown in this harness) is a finding too.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "files/ascii_load.h"
#include "files/ascii_save.h"
#include "tests/files/kb_env.h"

namespace {

kav::files::KbEnv& Env() {
  // One environment for the whole run: building a store per input would dominate the time.
  static auto* env = new kav::files::KbEnv(64 * 1024);
  return *env;
}

}  // namespace

namespace {

[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "finding: %s\n", what);
  std::abort();
}

void OneInput(const std::uint8_t* data, std::size_t size) {
  kav::files::KbEnv& env = Env();
  const std::string path = env.Path("F.KIF");
  kav::files::WriteBytes(path, std::vector<std::uint8_t>(data, data + size));
  kav::model::KnowledgeBase& kb = env.kb();
  const int rc = kav::files::LoadAsc(kb, path);
  env.display.shown.clear();
  if (rc != 0) return;
  const std::string again = env.Path("G.KIF");
  if (kav::files::SaveAsc(kb, again) != 0) Finding("the loaded model does not save");
  const auto first = kav::files::ReadBytes(again);
  if (kav::files::LoadAsc(kb, again) != 0) Finding("the saved text does not load");
  if (kav::files::SaveAsc(kb, again) != 0) Finding("the reloaded model does not save");
  if (kav::files::ReadBytes(again) != first) Finding("the text changed on the second round");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    OneInput(data, size);
  } catch (const kav::app::InternalError& e) {
    std::fprintf(stderr, "internal error: %s\n", e.tag.c_str());
    std::abort();
  } catch (const kav::app::FatalIoError& e) {
    std::fprintf(stderr, "fatal I/O error: %s\n", e.what());
    std::abort();
  }
  return 0;
}
