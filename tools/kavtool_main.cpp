// kavtool: loads and saves knowledge bases without opening the screen, for scripts and tests.
// A file whose name ends in ".KIF" (any case) is an interchange file, any other a binary
// knowledge-base file. Messages go to standard error as the lines of the window the program
// would show. The output is put in place only once it is complete (see out_file.h), and
// nothing of the run is left behind in the file system, also when a signal ends it.
#include <signal.h>

#include <algorithm>

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/errors.h"
#include "app/version.h"
#include "app/limits.h"
#include "eval/evaluation.h"
#include "files/ascii_load.h"
#include "files/ascii_save.h"
#include "files/kb_load.h"
#include "files/kb_save.h"
#include "files/torvel_export.h"
#include "model/knowledge_base.h"
#include "model/update_function.h"
#include "platform/memory.h"
#include "reports/ascii_print.h"
#include "reports/html_report.h"
#include "reports/main_report.h"
#include "store/file_names.h"
#include "store/object_store.h"
#include "tools/analysis_verbs.h"
#include "tools/batch.h"
#include "tools/out_file.h"
#include "tools/scratch.h"

namespace kav::tools {

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr int kMaxJobs = 256;

struct Verb {
  std::string_view name;
  int files;              // IN and OUT, IN alone, or KB, IN and OUT
  std::string_view help;  // its lines in the usage text
};

constexpr Verb kVerbs[] = {
    {"convert", 2, "writes the knowledge base in the form OUT's name asks for"},
    {"evaluate", 2,
     "computes the results of every option, as kav does before it\n"
     "shows them, and writes them with the knowledge base"},
    {"derive", 2,
     "recomputes the bounds of the rules not entered in every utility\n"
     "function, as kav does after an edit of the function, and lists\n"
     "the functions whose entered rules contradict the preference\n"
     "orders of the domains (see below)"},
    {"torvel", 1,
     "writes the knowledge base IN as the file set of the decision\n"
     "program TORVEL into the current directory, overwriting files of\n"
     "the same names (no OUT)"},
    {"report", 2,
     "writes the main report of IN, with IN's own report settings, to\n"
     "OUT as plain text (as the ASCII printer prints it, without pages);\n"
     "when OUT's name ends in .html (any case), as one self-contained\n"
     "HTML page with bar charts of the evaluation results; with\n"
     "--markup before IN, the report file itself, whatever OUT's name"},
    {"batch", 3,
     "evaluates every row of the table IN.csv as one option against the\n"
     "knowledge base KB and writes the table with the results to OUT.csv\n"
     "(see below); KB is not changed"},
};

std::string UsageText() {
  std::string s =
      "usage: kavtool VERB IN OUT\n"
      "       kavtool torvel IN\n"
      "       kavtool report [--markup] IN OUT\n"
      "       kavtool batch [--jobs N] [--no-header --columns FILE] KB IN.csv OUT.csv\n" +
      AnalysisUsage() +
      "       kavtool --help\n"
      "       kavtool --version\n"
      "\n"
      "Reads the knowledge base IN, does what VERB says and writes the knowledge\n"
      "base to OUT.\n"
      "\n";
  for (const Verb& v : kVerbs) {
    std::string name(v.name);
    name.resize(10, ' ');
    s += "  " + name;
    for (char c : v.help) s += c == '\n' ? "\n            " : std::string(1, c);
    s += '\n';
  }
  s += "\n"
       "A name ending in .KIF (in any case) is an ASCII interchange file; any other\n"
       "name is a binary knowledge-base file (.KAV).\n"
       "\n"
       "OUT is replaced only once it is complete, keeping its permission bits. When\n"
       "OUT is a symbolic link, the file it points to is replaced; a device or a named\n"
       "pipe (/dev/null, for example) is written to as it is.\n"
       "\n"
       "derive prints one line per such function on standard output: the attribute's\n"
       "name, a tab, the group number, a tab and the numbers of the conflicting rules,\n"
       "separated by blanks. Rules are numbered from 1, in the order of the rule\n"
       "table (the first argument changing fastest).\n"
       "\n"
       "batch reads a comma-separated table (RFC 4180, UTF-8) whose header names\n"
       "its columns: \"option\" for the rows' names, every other a basic attribute.\n"
       "A cell is a value's name or number, * or nothing for undefined, a\n"
       "distribution such as \"low/0.5 high/0.5\", or a number for a contiguous\n"
       "attribute. OUT.csv has the input columns, then one per aggregate and chain\n"
       "attribute (and group, when there are several) with its value as the report\n"
       "shows it. A fault of the table is shown as IN.csv:LINE:COLUMN and nothing is\n"
       "written. On a terminal, tables of over 10000 rows show their progress.\n"
       "IN.csv or OUT.csv may be - for standard input or output; OUT.csv then goes\n"
       "out once it is complete. --jobs N evaluates blocks of rows on N threads\n"
       "(default: every available core) and writes them in order. --no-header: IN.csv\n"
       "has no header row, the first record of FILE names its columns, and OUT.csv\n"
       "gets no header row either, so the results of a table's parts join up.\n"
       "\n" +
       AnalysisHelp() +
       "\n"
       "Messages go to standard error. The exit code is\n"
       "  0  when all went well,\n"
       "  1  when something failed (the message says what; OUT is left as it was),\n"
       "  2  on wrong usage (this text is printed on standard error).\n";
  return s;
}

// The number of file names the verb takes; 0 for no verb.
int VerbFiles(std::string_view name) {
  for (const Verb& v : kVerbs)
    if (v.name == name) return v.files;
  return 0;
}

// Messages as plain lines on standard error; nothing waits for a key.
class StderrDisplay : public app::MessageDisplay {
 public:
  void Show(const app::Message& msg) override { app::WritePlain(std::cerr, msg); }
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

// Whether name ends in ext (upper case), in any case.
bool HasExt(const std::string& name, std::string_view ext) {
  if (name.size() < ext.size()) return false;
  std::string end = name.substr(name.size() - ext.size());
  for (char& c : end) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return end == ext;
}

bool IsKif(const std::string& name) { return HasExt(name, ".KIF"); }

// Every function re-derived as after an edit of it; the conflicts of each are printed. False
// when they could not be written.
bool Derive(model::KnowledgeBase& kb) {
  model::DeriveAll(kb, [&](int a, int g, const model::ConflictList& out) {
    std::string line = kb.A(a).text.Name() + "\t" + std::to_string(g) + "\t";
    for (int i = 0; i < out.count; ++i) {
      if (i > 0) line += ' ';
      line += std::to_string(out.rules[i] + 1);
    }
    std::cout << line << '\n';
  });
  std::cout.flush();
  return static_cast<bool>(std::cout);
}

// Reports an I/O error code for file; kFailed.
int IoFailure(app::Errors& errors, int code, const std::string& file) {
  errors.ClearIoResult();
  errors.SetIoResult(code);
  errors.IoErrorReport(file);
  return kFailed;
}

// The main report with IN's own settings, as the report file, as an HTML page or as the
// "ASCII" printer's text without pages; section 1 names IN as kav does after loading it.
int WriteReport(model::KnowledgeBase& kb, const std::string& in, const std::string& path,
                bool markup, bool html, ToolEvalDisplay& eval_display) {
  struct Display : reports::ReportDisplay {
    explicit Display(eval::EvalDisplay& e) : e_(e) {}
    eval::EvalDisplay* Eval() override { return &e_; }
    eval::EvalDisplay& e_;
  } display(eval_display);
  std::string dir, base, ext;
  store::SplitName(in, dir, base, ext);
  reports::Report r(kb, store::JoinName(dir, base, IsKif(in) ? ".KAV" : ext));
  reports::MainReport(r, display);
  return reports::WriteRptFile(path, markup ? r.out.Data()
                                      : html ? reports::HtmlReport(r)
                                             : reports::AsciiTextUtf8(r.out.Data(), r.lay.width));
}

BatchOptions Flushing(BatchOptions batch, const OutFile& file) {
  batch.flush_early = file.Flushed();
  return batch;
}

int Run(const std::string& verb, const std::string& in, const std::string& out,
        bool markup = false, const std::string& table = "", const BatchOptions& batch = {},
        const AnalysisArgs* analysis = nullptr) {
  StderrDisplay display;
  app::Errors errors(display);
  platform::Arena arena;
  app::Limits limits;
  if (!app::SizeTables(limits, static_cast<std::int64_t>(arena.FreeMemory()))) {
    std::cerr << "Not enough memory\n";
    return kFailed;
  }
  Scratch scratch;
  // The swap file lives in a directory of this run's own.
  const std::string work_dir = scratch.MakeDir("kavtool_");
  const std::string swap = work_dir + "/KAV_MEM";
  if (work_dir.empty() || !scratch.Add(swap, false)) {
    std::cerr << "Unable to create a directory for the swap file\n";
    return kFailed;
  }
  int rc = 0;
  {
    store::ObjectStore store(errors, arena, limits.ObjCount, limits.MaxObjSize, swap);
    errors.SetStopPolicy({[&store] { store.Close(); },
                          [&scratch](int code) {
                            scratch.RemoveAll();
                            std::exit(code);
                          }});
    auto kb = std::make_unique<model::KnowledgeBase>(store, errors, limits);
    model::NewBase(*kb);
    rc = [&]() -> int {
      if ((IsKif(in) ? files::LoadAsc(*kb, in) : files::LoadBase(*kb, in)) != 0) return kFailed;
      // The export reports its own failure, with the file's name.
      if (verb == "torvel") return files::WriteTorvel(*kb) == 0 ? 0 : kFailed;
      if (verb == "evaluate" || verb == "report" || analysis != nullptr) {
        ToolEvalDisplay eval_display(errors);
        if (!eval::EvalAll(*kb, eval_display)) return kFailed;
        if (analysis != nullptr) return AnalysisVerb(*kb, *analysis, std::cout, std::cerr);
      } else if (verb == "batch") {
        // The rows are evaluated with the knowledge base's method, which must be one.
        ToolEvalDisplay eval_display(errors);
        if (!eval::CheckMethod(*kb, eval_display)) return kFailed;
      } else if (verb == "derive") {
        if (!Derive(*kb)) return IoFailure(errors, 101, "(standard output)");
      }
      // "-" is standard output for batch only; for the other verbs it is a file's name.
      OutFile file(scratch, out == "-" && verb != "batch" ? "./-" : out, work_dir);
      int code = file.Prepare();
      if (code == 0) {
        const std::string& temp = file.WriteName();
        ToolEvalDisplay report_display(errors);
        code = verb == "report"
                   ? WriteReport(*kb, in, temp, markup, HasExt(out, ".HTML"), report_display)
               : verb == "batch" ? BatchVerb(*kb, errors, table, temp, Flushing(batch, file))
               : IsKif(out)      ? files::SaveAsc(*kb, temp)
                                 : files::SaveBase(*kb, temp);
        if (code == kBatchShown) return kFailed;
      }
      if (code == 0) code = file.Commit();
      return code == 0 ? 0 : IoFailure(errors, code, out);
    }();
    kb.reset();
    store.Close();
  }
  scratch.RemoveAll();
  return rc;
}

}  // namespace

// batch's options, before KB: --jobs N, and --no-header with --columns FILE. False when they
// are wrong.
bool TakeBatchOptions(std::vector<std::string>& words, BatchOptions& batch) {
  std::size_t i = 1;
  bool no_header = false;
  for (; i < words.size() && words[i].starts_with("--"); ++i) {
    const std::string& w = words[i];
    if (w == "--no-header") {
      no_header = true;
      continue;
    }
    if (i + 1 == words.size()) return false;
    const std::string& value = words[++i];
    if (w == "--columns") {
      batch.columns = value;
    } else if (w == "--jobs") {
      int n = 0;
      const auto r = std::from_chars(value.data(), value.data() + value.size(), n);
      if (r.ec != std::errc() || r.ptr != value.data() + value.size() || n < 1 || n > kMaxJobs) {
        return false;
      }
      batch.jobs = n;
    } else {
      return false;
    }
  }
  if (no_header != !batch.columns.empty()) return false;
  batch.header = !no_header;
  words.erase(words.begin() + 1, words.begin() + static_cast<std::ptrdiff_t>(i));
  return true;
}

}  // namespace kav::tools

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--help") {
    std::cout << kav::tools::UsageText();
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << kav::app::kProgramName << ' ' << kav::app::kVersion << '\n';
    return 0;
  }
  std::vector<std::string> words = args;
  if (!words.empty() && (words[0] == "sensitivity" || words[0] == "target")) {
    kav::tools::AnalysisArgs analysis;
    if (!kav::tools::ParseAnalysisArgs(words, analysis)) {
      std::cerr << kav::tools::UsageText();
      return kav::tools::kUsage;
    }
    signal(SIGPIPE, SIG_IGN);
    return kav::tools::Run(words[0], analysis.kb, "", false, "", {}, &analysis);
  }
  // report takes --markup before IN.
  bool markup = false;
  if (words.size() == 4 && words[0] == "report" && words[1] == "--markup") {
    markup = true;
    words.erase(words.begin() + 1);
  }
  kav::tools::BatchOptions batch;
  batch.jobs = kav::tools::AvailableCores();
  const bool batch_ok =
      words.empty() || words[0] != "batch" || kav::tools::TakeBatchOptions(words, batch);
  const int files = words.empty() ? 0 : kav::tools::VerbFiles(words[0]);
  if (!batch_ok || files == 0 || words.size() != static_cast<std::size_t>(files) + 1 ||
      std::any_of(words.begin() + 1, words.end(), [](const std::string& a) { return a.empty(); }) ||
      (words[0] == "report" && words[1].starts_with("--"))) {
    std::cerr << kav::tools::UsageText();
    return kav::tools::kUsage;
  }
  // A reader that leaves a pipe early is a write error to report, not a silent end.
  signal(SIGPIPE, SIG_IGN);
  return kav::tools::Run(words[0], words[1], files >= 2 ? words[files] : "", markup,
                         files == 3 ? words[2] : "", batch);
}
