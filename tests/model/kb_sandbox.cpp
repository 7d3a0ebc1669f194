// The knowledge base over its own store and directory shared by tests, fuzz targets and
// benchmarks.
#include "tests/model/kb_sandbox.h"

#include <stdlib.h>

#include <string>

namespace kav::model {

// Builds a knowledge base over a temporary directory, an arena and an object store, and removes
// them again. Each layer takes the one before it, so the order of construction is fixed and
// destruction runs backwards. Without strict, a failed mkdtemp leaves dir_ empty and the store
// gets a relative path.
KbSandbox::KbSandbox(const char* prefix, std::size_t arena_size, bool strict) : errors_(display_) {
  if (strict) errors_.ThrowOnFatal();
  limits_.MaxAtt = 25;
  limits_.MaxOpt = 10;
  limits_.MaxRules = 784;
  limits_.MaxVecSlots = 65;
  limits_.MaxObjSize = 4000;
  std::string tmpl = std::string("/tmp/") + prefix + "XXXXXX";
  // mkdtemp replaces the six X characters inside tmpl itself, so the string holds the real name
  // afterwards.
  if (mkdtemp(tmpl.data()) != nullptr) {
    dir_ = tmpl;
  } else if (strict) {
    std::abort();
  }
  arena_ = std::make_unique<platform::Arena>(arena_size);
  store_ = std::make_unique<store::ObjectStore>(errors_, *arena_, 400, limits_.MaxObjSize,
                                                (dir_ / "KAV_MEM").string());
  if (strict) store_->SetDiskFree([] { return std::int64_t{1} << 40; });
  kb_ = std::make_unique<KnowledgeBase>(*store_, errors_, limits_);
  NewBase(*kb_);
}

KbSandbox::~KbSandbox() {
  kb_.reset();
  // Closed before its directory is removed.
  store_->Close();
  store_.reset();
  std::error_code ec;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

}  // namespace kav::model
