// A table of byte strings by byte strings for the threads of one batch run: looked up without
// a lock, added to under one, and never changed or emptied while the run lasts, so what a
// lookup found stays valid and the same for every thread. Its memory is bounded: once full it
// takes nothing more, and what it lacks is made again where it is needed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace kav::tools {

// A hash of bytes for the table (not for anything stored: it may change).
std::uint64_t HashBytes(std::string_view bytes);

class SharedTable {
 public:
  // At most max_entries entries and about max_bytes of keys and values.
  SharedTable(std::size_t max_entries, std::size_t max_bytes);
  SharedTable(const SharedTable&) = delete;
  SharedTable& operator=(const SharedTable&) = delete;

  // Brings the memory that Find will look at first into the cache: for many lookups at once,
  // Prefetch for all of them, then PrefetchEntry, then Find.
  void Prefetch(std::uint64_t hash) const;
  void PrefetchEntry(std::uint64_t hash) const;
  // The value kept for key (hash as HashBytes(key)), or nullptr; *value_size its size.
  const char* Find(std::string_view key, std::uint64_t hash, std::size_t* value_size) const;
  // Keeps value for key unless the table has it already or is full; the value kept for key
  // then, or nullptr when there is none.
  const char* Add(std::string_view key, std::uint64_t hash, std::string_view value,
                  std::size_t* value_size);

 private:
  // An entry: its hash, the sizes of its key and value, the value (8-byte aligned), the key.
  struct Head {
    std::uint64_t hash;
    std::uint32_t key_size;
    std::uint32_t value_size;
  };
  static const char* Value(const Head* h) { return reinterpret_cast<const char*>(h + 1); }
  static std::string_view Key(const Head* h) { return {Value(h) + h->value_size, h->key_size}; }
  // The slot of key: the one holding it, or the empty one where it would go.
  std::size_t Probe(std::string_view key, std::uint64_t hash, const Head** found) const;

  std::size_t mask_;
  std::size_t max_entries_;
  std::size_t max_bytes_;
  // Read and written through std::atomic_ref. Zeroed memory fresh from the system, so that a
  // table that is hardly used touches hardly any of it.
  struct Free {
    void operator()(const Head** p) const { std::free(p); }
  };
  std::unique_ptr<const Head*[], Free> slots_;
  std::mutex add_;
  // Under add_: the entries' memory, in chunks that never move.
  std::vector<std::unique_ptr<std::uint64_t[]>> chunks_;
  std::size_t chunk_used_ = 0;  // bytes of the last chunk
  std::size_t entries_ = 0;
  std::size_t bytes_ = 0;
};

}  // namespace kav::tools
