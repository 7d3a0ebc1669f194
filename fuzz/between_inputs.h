// The run around one input of the fuzz targets, on one long-lived environment.
//
// Between inputs: a reader that leaves an object locked or outside the model, or that uses
// object memory it never wrote, fails only after some other input and never alone; so after
// each input the model is emptied and checked, and the free object memory is overwritten with
// one fixed pattern, so that what a reader finds in memory it did not write is the same
// whatever ran before.
//
// The environment's directory under /tmp can be removed under a running target (a clean-up of
// /tmp/kav_files_* while fuzzing); every file operation then fails and the input looks
// guilty. So a failure is checked against the directory first: if it is gone, it is made
// again and the input tried once more, and only a failure that repeats is a finding. The
// directory is removed at exit, so that runs leave none behind to be cleaned up by hand.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/errors.h"
#include "files/ascii_load.h"
#include "files/kb_load.h"
#include "model/knowledge_base.h"
#include "store/object_store.h"
#include "tests/files/kb_env.h"

namespace kav::files::fuzz {

// The arena size of the fuzz environments: small, so that large inputs use the swap file.
constexpr std::int32_t kArenaSize = 64 * 1024;
constexpr std::uint8_t kScrubByte = 0xA5;

// What a target checks for one input: nullptr when all held, else what failed.
using OneInputFn = const char* (*)(KbEnv& env, const std::uint8_t* data, std::size_t size);

[[noreturn]] inline void Finding(const std::string& what) {
  std::fprintf(stderr, "finding: %s\n", what.c_str());
  std::abort();
}

inline void BetweenInputs(model::KnowledgeBase& kb) {
  store::ObjectStore& s = kb.store;
  if (s.TotalLocks() != 0) Finding("an object stays locked after the input");
  model::NewBase(kb);
  // The empty model holds no object: only the two ends of the recency list are in use.
  if (s.ObjectsInUse() != 2 || s.MemoryInUse() != 0) Finding("objects outlive the model");
  // Taking the whole arena also proves that no block of it was lost.
  std::vector<store::ObjHandle> scrub;
  for (std::int32_t left = kArenaSize; left > 0;) {
    const std::int32_t size = left < s.MaxObjSize() ? left : s.MaxObjSize();
    void* p = nullptr;
    scrub.push_back(s.CreObj(size, &p));
    std::memset(p, kScrubByte, static_cast<std::size_t>(size));
    left -= size;
  }
  for (store::ObjHandle& h : scrub) s.DelObj(h);
}

inline KbEnv& TheEnv() {
  // One environment for the whole run: building a store per input would dominate the time.
  // It is never destroyed (its store would fail at exit on a swap file removed under it);
  // only its directory goes at exit.
  static KbEnv* env = [] {
    auto* e = new KbEnv(kArenaSize);
    BetweenInputs(e->kb());
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(TheEnv().Dir(), ec);
    });
    return e;
  }();
  return *env;
}

// The input as the file at path; nullptr, or what failed.
inline const char* WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
  WriteBytes(path, std::vector<std::uint8_t>(data, data + size));
  std::error_code ec;
  if (std::filesystem::file_size(path, ec) != size || ec) return "the input file cannot be written";
  return nullptr;
}

// The input written as the file name in the environment's directory and loaded by the reader
// its extension names (.KIF the interchange reader); rc is the reader's code. nullptr, or what
// failed before the load.
inline const char* LoadInput(KbEnv& env, const std::string& name, const std::uint8_t* data,
                             std::size_t size, int& rc) {
  const std::string path = env.Path(name);
  if (const char* what = WriteInput(path, data, size)) return what;
  rc = name.ends_with(".KIF") ? LoadAsc(env.kb(), path) : LoadBase(env.kb(), path);
  env.display.shown.clear();
  return nullptr;
}

// nullptr when the dumps of two models agree, else what, with the first line they differ in.
inline const char* Differs(const char* what, const std::string& got, const std::string& want) {
  static std::string message;
  const std::string diff = DumpDiff(got, want);
  if (diff.empty()) return nullptr;
  message = std::string(what) + ": " + diff;
  return message.c_str();
}

inline std::string Attempt(KbEnv& env, OneInputFn one, const std::uint8_t* data, std::size_t size) {
  try {
    const char* what = one(env, data, size);
    return what != nullptr ? what : "";
  } catch (const app::InternalError& e) {
    return "internal error: " + e.tag;
  } catch (const app::FatalIoError& e) {
    return std::string("fatal I/O error: ") + e.what();
  }
}

inline void RunInput(OneInputFn one, const std::uint8_t* data, std::size_t size) {
  KbEnv& env = TheEnv();
  std::string what = Attempt(env, one, data, size);
  bool removed = false;
  std::error_code ec;
  for (int tries = 0; !what.empty() && tries < 3 && !std::filesystem::exists(env.Dir(), ec);
       ++tries) {
    std::fprintf(stderr, "warning: %s was removed during the run (%s); made again, input retried\n",
                 env.Dir().c_str(), what.c_str());
    removed = true;
    std::filesystem::create_directories(env.Dir(), ec);
    what = Attempt(env, one, data, size);
  }
  if (removed && !what.empty()) what += " (the run's directory kept being removed: suspect that)";
  if (!what.empty()) Finding(what);
  env.display.shown.clear();
  BetweenInputs(env.kb());
}

}  // namespace kav::files::fuzz
