// A knowledge base over its own arena, object store and swap directory, for the tests, the
// fuzz targets and the benchmarks: 25 attributes, 10 options, 784 rules, 65 vector slots,
// objects of up to 4000 bytes, a store of 400 objects.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "app/errors.h"
#include "app/limits.h"
#include "model/knowledge_base.h"
#include "platform/memory.h"
#include "store/object_store.h"

namespace kav::model {

// Keeps the messages instead of showing them.
class QuietDisplay : public app::MessageDisplay {
 public:
  void Show(const app::Message& m) override { shown.push_back(m); }
  void WaitAck() override {}
  void WaitAbort() override {}
  std::vector<app::Message> shown;
};

class KbSandbox {
 public:
  // strict, for the tests: fatal errors throw (app::FatalIoError), the disk never fills, and
  // no directory means no sandbox at all. The directory is /tmp/<prefix>XXXXXX.
  KbSandbox(const char* prefix, std::size_t arena_size, bool strict);
  ~KbSandbox();
  KbSandbox(const KbSandbox&) = delete;
  KbSandbox& operator=(const KbSandbox&) = delete;

  KnowledgeBase& kb() { return *kb_; }

  QuietDisplay display_;
  app::Errors errors_;
  app::Limits limits_;
  std::filesystem::path dir_;
  std::unique_ptr<platform::Arena> arena_;
  std::unique_ptr<store::ObjectStore> store_;
  std::unique_ptr<KnowledgeBase> kb_;
};

}  // namespace kav::model
