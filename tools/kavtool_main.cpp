// kavtool: loads and saves knowledge bases without opening the screen, for scripts and tests.
// A file whose name ends in ".KIF" (any case) is an interchange file, any other a binary
// knowledge-base file. Messages go to standard error as the lines of the window the program
// would show; the output file is written under a temporary name and renamed only on success,
// so it is never left partly written.
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/errors.h"
#include "app/limits.h"
#include "eval/evaluation.h"
#include "files/ascii_load.h"
#include "files/ascii_save.h"
#include "files/kb_load.h"
#include "files/kb_save.h"
#include "files/torvel_export.h"
#include "model/att_context.h"
#include "model/knowledge_base.h"
#include "model/update_function.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "reports/ascii_print.h"
#include "reports/main_report.h"
#include "store/file_names.h"
#include "store/object_store.h"

namespace kav::tools {

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

constexpr std::string_view kUsageText =
    "usage: kavtool VERB IN OUT\n"
    "  convert  IN OUT    load IN, write OUT\n"
    "  evaluate IN OUT    load IN, evaluate all options (EvalAll), write OUT\n"
    "  derive   IN OUT    load IN, re-derive every utility function, write OUT\n"
    "  torvel   IN        load IN, write its TORVEL files into the current directory\n"
    "  report [--markup] IN OUT  load IN, write its main report to OUT as plain text;\n"
    "                     with --markup the report file itself\n"
    "A file whose name ends in .KIF (any case) is an ASCII interchange file;\n"
    "any other is a binary knowledge-base file.\n"
    "derive prints one line per function with conflicting rules: the attribute's\n"
    "name, a tab, the group number, a tab and the rule numbers.\n";

// Messages as plain lines on standard error; nothing waits for a key.
class StderrDisplay : public app::MessageDisplay {
 public:
  void Show(const app::Message& msg) override {
    for (std::size_t i = 0; i < msg.lines.size(); ++i)
      std::cerr << (i == 0 ? msg.plain_prefix : "") << msg.lines[i] << '\n';
    std::cerr.flush();
  }
  void WaitAck() override {}
  void WaitAbort() override {}
};

// A cycle refuses the evaluation with the code-22 message.
class ToolEvalDisplay : public eval::EvalDisplay {
 public:
  explicit ToolEvalDisplay(app::Errors& errors) : errors_(errors) {}
  void ConfirmChange(app::ErrCode code, std::string_view att_name) override {
    if (code != 0) errors_.ModelError(code, att_name);
  }

 private:
  app::Errors& errors_;
};

bool IsKif(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext == ".KIF";
}

template <class F>
void Preorder(model::KnowledgeBase& kb, int a, F f) {
  f(a);
  const model::AttRec& r = kb.A(a);
  if (r.kind != model::kAggregate) return;
  for (int i = 1; i <= r.low_count; ++i) Preorder(kb, r.links[i], f);
}

// Every function re-derived as after an edit of it, in group order and attribute preorder;
// the conflicts of each are printed.
void Derive(model::KnowledgeBase& kb) {
  for (int g = 1; g <= kb.grp_count; ++g) {
    Preorder(kb, model::kRoot, [&](int a) {
      const model::AttRec& r = kb.A(a);
      if (r.fnc_type != 1 || r.fnc[g] == 0) return;
      model::AttCtx ctx;
      model::AccCtx(kb, a, g, ctx);
      ctx.changed = 1;
      model::ConflictList out;
      model::UpdFnc(kb, ctx, out);
      model::RelCtx(kb, ctx);
      if (out.count == 0) return;
      std::string line = r.text.Name() + "\t" + std::to_string(g) + "\t";
      for (int i = 0; i < out.count; ++i) {
        if (i > 0) line += ' ';
        line += std::to_string(out.rules[i] + 1);
      }
      std::cout << line << '\n';
    });
  }
  std::cout.flush();
}

// The main report with IN's own settings, as the report file or as the "ASCII" printer's text
// without pages; section 1 names IN as kav does after loading it.
int WriteReport(model::KnowledgeBase& kb, const std::string& in, const std::string& path,
                bool markup, ToolEvalDisplay& eval_display) {
  struct Display : reports::ReportDisplay {
    explicit Display(eval::EvalDisplay& e) : e_(e) {}
    eval::EvalDisplay* Eval() override { return &e_; }
    eval::EvalDisplay& e_;
  } display(eval_display);
  std::string dir, base, ext;
  store::SplitName(in, dir, base, ext);
  reports::Report r(kb, store::JoinName(dir, base, IsKif(in) ? ".KAV" : ext));
  reports::MainReport(r, display);
  return reports::WriteRptFile(
      path, markup ? r.out.Data() : reports::AsciiTextUtf8(r.out.Data(), r.lay.width));
}

// A name beside out in the same directory, so that the rename cannot cross file systems.
std::string TempName(const std::string& out) {
  const std::filesystem::path p(out);
  const std::string base = ".kavtool-" + std::to_string(getpid()) + "-" + p.filename().string();
  return (p.parent_path() / base).string();
}

int Run(const std::string& verb, const std::string& in, const std::string& out,
        bool markup = false) {
  StderrDisplay display;
  app::Errors errors(display);
  platform::Arena arena;
  app::Limits limits;
  if (!app::SizeTables(limits, static_cast<std::int64_t>(arena.FreeMemory()))) {
    std::cerr << "Not enough memory\n";
    return kFailed;
  }
  // The swap file lives in a directory of this run's own.
  char tmpl[] = "/tmp/kavtool_XXXXXX";
  if (mkdtemp(tmpl) == nullptr) {
    std::cerr << "Unable to create a directory for the swap file\n";
    return kFailed;
  }
  const std::filesystem::path swap_dir = tmpl;
  int rc = 0;
  {
    store::ObjectStore store(errors, arena, limits.ObjCount, limits.MaxObjSize,
                             (swap_dir / "KAV_MEM").string());
    errors.SetStopPolicy({[&store] { store.Close(); },
                          [&swap_dir](int code) {
                            std::error_code ec;
                            std::filesystem::remove_all(swap_dir, ec);
                            std::exit(code);
                          }});
    auto kb = std::make_unique<model::KnowledgeBase>(store, errors, limits);
    model::NewBase(*kb);
    rc = [&]() -> int {
      if ((IsKif(in) ? files::LoadAsc(*kb, in) : files::LoadBase(*kb, in)) != 0) return kFailed;
      // The export reports its own failure, with the file's name.
      if (verb == "torvel") return files::WriteTorvel(*kb) == 0 ? 0 : kFailed;
      if (verb == "evaluate" || verb == "report") {
        ToolEvalDisplay eval_display(errors);
        if (!eval::EvalAll(*kb, eval_display)) return kFailed;
      } else if (verb == "derive") {
        Derive(*kb);
      }
      const std::string temp = TempName(out);
      ToolEvalDisplay report_display(errors);
      int code = verb == "report" ? WriteReport(*kb, in, temp, markup, report_display)
                 : IsKif(out)     ? files::SaveAsc(*kb, temp)
                                  : files::SaveBase(*kb, temp);
      if (code == 0 && std::rename(temp.c_str(), out.c_str()) != 0) {
        code = platform::DosCode(errno, true);
        std::remove(temp.c_str());
      }
      if (code != 0) {
        errors.ClearIoResult();
        errors.SetIoResult(code);
        errors.IoErrorReport(out);
        return kFailed;
      }
      return 0;
    }();
    kb.reset();
    store.Close();
  }
  std::error_code ec;
  std::filesystem::remove_all(swap_dir, ec);
  return rc;
}

}  // namespace

}  // namespace kav::tools

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--help") {
    std::cout << kav::tools::kUsageText;
    return 0;
  }
  const bool torvel = args.size() == 2 && args[0] == "torvel";
  if (!args.empty() && args[0] == "report") {
    const bool markup = args.size() == 4 && args[1] == "--markup";
    if (!markup && (args.size() != 3 || args[1].starts_with("--"))) {
      std::cerr << kav::tools::kUsageText;
      return kav::tools::kUsage;
    }
    return kav::tools::Run("report", args[args.size() - 2], args.back(), markup);
  }
  if (!torvel && (args.size() != 3 ||
                  (args[0] != "convert" && args[0] != "evaluate" && args[0] != "derive"))) {
    std::cerr << kav::tools::kUsageText;
    return kav::tools::kUsage;
  }
  return kav::tools::Run(args[0], args[1], torvel ? "" : args[2]);
}
