// A knowledge base over its own store and swap directory, for the file tests, the fuzz
// target and the benchmark; builders of knowledge bases: random ones and the largest the
// limits allow; and a dump for comparing two models. Internal and fatal errors throw
// (app::InternalError, app::FatalIoError).
#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/errors.h"
#include "model/knowledge_base.h"
#include "platform/memory.h"
#include "tests/model/kb_sandbox.h"

namespace kav::files {

class KbEnv : public model::KbSandbox {
 public:
  explicit KbEnv(std::size_t arena_size = platform::kDefaultArenaSize)
      : KbSandbox("kav_files_", arena_size, true) {}

  app::Errors& errors() { return errors_; }
  // A path in the environment's own directory.
  std::string Path(const std::string& file) const { return (dir_ / file).string(); }
  const std::filesystem::path& Dir() const { return dir_; }

  model::QuietDisplay& display = display_;
};

// Builds a random knowledge base into an empty model through the model's checks and
// performers: trees, domains, chains, groups, functions with rules and weights, options with
// defined, distributed and undefined values, and random settings.
void BuildRandomKb(model::KnowledgeBase& kb, unsigned seed);

// The largest knowledge base the limits allow: 24 attributes, 5 groups, 10 options, every
// function as large as the rule limit lets it be, every value defined.
void BuildLargestKb(model::KnowledgeBase& kb);

// The model in a form independent of record and slot numbers: texts, settings, groups, the
// attributes in preorder with their domains, and the options' elements. What a function and
// an element show is up to the caller: fnc(os, a, g) follows "fnc g", elem(os, a, e) follows
// "number/slot f<flag>".
using DumpFnc = std::function<void(std::ostream&, int a, int g)>;
using DumpElem = std::function<void(std::ostream&, int a, const store::ValElem& e)>;
std::string DumpModel(model::KnowledgeBase& kb, const DumpFnc& fnc, const DumpElem& elem);

// The model as the interchange file carries it, with every real at six decimals.
std::string DumpKif(model::KnowledgeBase& kb);
// "" when two dumps agree, else the first line in which they differ.
std::string DumpDiff(const std::string& got, const std::string& want);

std::vector<std::uint8_t> ReadBytes(const std::string& path);
// The lines, each ended by CR LF: a short .KIF text, or the expected text of a written file.
std::string CrLf(std::initializer_list<std::string> lines);
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace kav::files
