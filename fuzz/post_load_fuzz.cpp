// Fuzz target of what kavtool does with a knowledge base once it is loaded: any input that
// loads (an interchange file when it starts with a blank, else a binary file) can be exported
// for TORVEL, evaluated (or refused for a cycle or a missing method), reported as the report
// file, as text and as an HTML page, saved in both forms and loaded back into the same model,
// and derived. No crash, hang, leak or sanitizer report; an internal error is a finding too.
#include <cstdint>
#include <filesystem>
#include <string>

#include "eval/cycle.h"
#include "eval/evaluation.h"
#include "files/ascii_load.h"
#include "files/ascii_save.h"
#include "files/kb_load.h"
#include "files/kb_save.h"
#include "files/torvel_export.h"
#include "fuzz/between_inputs.h"
#include "model/update_function.h"
#include "reports/ascii_print.h"
#include "reports/html_report.h"
#include "reports/main_report.h"
#include "tests/files/kb_env.h"

namespace {

using kav::files::KbEnv;
using kav::model::KnowledgeBase;

// The refusal evaluation shows instead of a result.
struct Refusals : kav::eval::EvalDisplay, kav::reports::ReportDisplay {
  void ConfirmChange(kav::app::ErrCode c, std::string_view) override {
    if (c != 0) code = c;
  }
  kav::eval::EvalDisplay* Eval() override { return this; }
  kav::app::ErrCode code = 0;
};

const char* Evaluate(KnowledgeBase& kb) {
  Refusals shown;
  const bool done = kav::eval::EvalAll(kb, shown);
  if (!kav::eval::MethodChosen(kb)) {
    return !done && shown.code == kav::app::kNoMethodError ? nullptr
                                                            : "no method and no refusal";
  }
  if (done != (kav::eval::FindCycle(kb) == 0)) return "evaluation refused without a cycle";
  return nullptr;
}

const char* Report(KnowledgeBase& kb, const std::string& name) {
  if (!kav::model::ReportFormatValid(kb.settings)) return "report settings beyond the menu's";
  Refusals shown;
  kav::reports::Report r(kb, name);
  if (!kav::reports::MainReport(r, shown)) {
    return shown.code != 0 ? nullptr : "the report was refused without a message";
  }
  // What kavtool report writes besides the report file itself.
  kav::reports::AsciiTextUtf8(r.out.Data(), r.lay.width);
  kav::reports::HtmlReport(r);
  return nullptr;
}

// The model saved in both forms and loaded back from each is the model that was saved.
const char* SaveAndReload(KbEnv& env) {
  KnowledgeBase& kb = env.kb();
  const std::string want = kav::files::DumpKif(kb);
  const std::string kav_file = env.Path("G.KAV"), kif_file = env.Path("G.KIF");
  if (kav::files::SaveBase(kb, kav_file) != 0) return "the loaded model does not save";
  const int kif = kav::files::SaveAsc(kb, kif_file);
  if (kif != 0 && kif != kav::app::kTextRefused) return "the loaded model does not export";
  if (kif != 0 && std::filesystem::exists(kif_file)) return "a refused export wrote a file";
  // An interchange file can leave the model without groups; the binary reader gives such a
  // model its one empty group, as a new knowledge base has.
  const bool groups = kb.grp_count > 0;
  if (kav::files::LoadBase(kb, kav_file) != 0) return "the saved file does not load";
  if (const char* what = kav::files::fuzz::Differs("the saved file loads another model",
                                                    kav::files::DumpKif(kb), want);
      what != nullptr && groups)
    return what;
  if (kif == 0) {
    if (kav::files::LoadAsc(kb, kif_file) != 0) return "the exported file does not load";
    if (const char* what = kav::files::fuzz::Differs("the exported file loads another model",
                                                      kav::files::DumpKif(kb), want))
      return what;
    std::filesystem::remove(kif_file);
  }
  return nullptr;
}

const char* OneInput(KbEnv& env, const std::uint8_t* data, std::size_t size) {
  const std::string name = size > 0 && data[0] == ' ' ? "F.KIF" : "F.KAV";
  int rc = 0;
  if (const char* what = kav::files::fuzz::LoadInput(env, name, data, size, rc)) return what;
  KnowledgeBase& kb = env.kb();
  if (rc != 0) return nullptr;
  const std::string torvel = env.Path("torvel");
  std::filesystem::create_directories(torvel);
  kav::files::ExportDisplay quiet;
  if (kav::files::WriteTorvelTo(kb, torvel, quiet) != 0) return "the TORVEL export fails";
  std::filesystem::remove_all(torvel);
  if (const char* what = Evaluate(kb)) return what;
  if (const char* what = Report(kb, env.Path(name))) return what;
  if (const char* what = SaveAndReload(env)) return what;
  kav::model::DeriveAll(kb, [](int, int, const kav::model::ConflictList&) {});
  if (kav::files::SaveBase(kb, env.Path("G.KAV")) != 0) return "the derived model does not save";
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::files::fuzz::RunInput(OneInput, data, size);
  return 0;
}
