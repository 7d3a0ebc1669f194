// A knowledge base over its own store and swap directory, for the file tests, the fuzz
// target and the benchmark; and builders of knowledge bases: random ones and the largest the
// limits allow. Internal and fatal errors throw (app::InternalError, app::FatalIoError).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/errors.h"
#include "app/limits.h"
#include "model/knowledge_base.h"
#include "platform/memory.h"
#include "store/object_store.h"

namespace kav::files {

class QuietDisplay : public app::MessageDisplay {
 public:
  void Show(const app::Message& m) override { shown.push_back(m); }
  void WaitAck() override {}
  void WaitAbort() override {}
  std::vector<app::Message> shown;
};

class KbEnv {
 public:
  explicit KbEnv(std::size_t arena_size = platform::kDefaultArenaSize);
  ~KbEnv();
  KbEnv(const KbEnv&) = delete;
  KbEnv& operator=(const KbEnv&) = delete;

  model::KnowledgeBase& kb() { return *kb_; }
  app::Errors& errors() { return errors_; }
  // A path in the environment's own directory.
  std::string Path(const std::string& file) const { return (dir_ / file).string(); }
  const std::filesystem::path& Dir() const { return dir_; }

  QuietDisplay display;

 private:
  app::Errors errors_;
  app::Limits limits_;
  std::filesystem::path dir_;
  std::unique_ptr<platform::Arena> arena_;
  std::unique_ptr<store::ObjectStore> store_;
  std::unique_ptr<model::KnowledgeBase> kb_;
};

// Builds a random knowledge base into an empty model through the model's checks and
// performers: trees, domains, chains, groups, functions with rules and weights, options with
// defined, distributed and undefined values, and random settings.
void BuildRandomKb(model::KnowledgeBase& kb, unsigned seed);

// The largest knowledge base the limits allow: 24 attributes, 5 groups, 10 options, every
// function as large as the rule limit lets it be, every value defined.
void BuildLargestKb(model::KnowledgeBase& kb);

std::vector<std::uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace kav::files
