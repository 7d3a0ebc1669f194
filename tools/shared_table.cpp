// The table shared by the threads of a batch run.
#include "tools/shared_table.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <new>

namespace kav::tools {

namespace {

constexpr std::size_t kChunkBytes = 65536;

// Multiplication carries differences only towards the high bits, so the shifts bring them back
// down: a slot number is taken from the low bits.
std::uint64_t Mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDu;
  h ^= h >> 33;
  return h;
}

// Needs 8 readable bytes at p, which may have any alignment; hence memcpy.
std::uint64_t Load(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

std::uint64_t Step(std::uint64_t lane, std::uint64_t w) {
  lane = (lane ^ w) * 0xC2B2AE3D27D4EB4Fu;
  return lane ^ (lane >> 31);
}

}  // namespace

// The size goes into the first lane because the tail is padded with zeros: "a" and "a" followed by
// a zero byte load the same word and differ only by size.
std::uint64_t HashBytes(std::string_view bytes) {
  // Four words at a time in lanes of their own, so that the multiplications overlap.
  std::uint64_t a = 0x9E3779B97F4A7C15u ^ bytes.size(), b = 0x165667B19E3779F9u,
                c = 0x27D4EB2F165667C5u, d = 0x85EBCA77C2B2AE63u;
  const char* p = bytes.data();
  std::size_t n = bytes.size();
  for (; n >= 32; p += 32, n -= 32) {
    a = Step(a, Load(p));
    b = Step(b, Load(p + 8));
    c = Step(c, Load(p + 16));
    d = Step(d, Load(p + 24));
  }
  if (n >= 16) {
    a = Step(a, Load(p));
    b = Step(b, Load(p + 8));
    p += 16;
    n -= 16;
  }
  if (n >= 8) {
    c = Step(c, Load(p));
    p += 8;
    n -= 8;
  }
  if (n > 0) {
    std::uint64_t w = 0;
    // For 13 bytes, lane c has taken bytes 0 to 7 and n is 5: the load covers bytes 5 to 12 and
    // the shift by 24 drops 5 to 7. Shorter input has nothing before it to read, so it goes byte
    // by byte.
    if (bytes.size() >= 8) {
      w = Load(p + n - 8) >> (8 * (8 - n));  // the last n bytes, read with those before them
    } else {
      for (std::size_t i = 0; i < n; ++i) w |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
    }
    d = Step(d, w);
  }
  return Mix(a ^ std::rotl(b, 16) ^ std::rotl(c, 32) ^ std::rotl(d, 48));
}

SharedTable::SharedTable(std::size_t max_entries, std::size_t max_bytes)
    : max_entries_(max_entries), max_bytes_(max_bytes) {
  // At most half the slots are taken, so a probe ends soon at an empty one.
  const std::size_t slots = std::bit_ceil(std::max<std::size_t>(2 * max_entries, 2));
  // A power of two, so the mask replaces a division: 1000 entries give 2048 slots and mask 2047.
  mask_ = slots - 1;
  slots_.reset(static_cast<const Head**>(std::calloc(slots, sizeof(const Head*))));  // all empty
  if (slots_ == nullptr) throw std::bad_alloc();
}

std::size_t SharedTable::Probe(std::string_view key, std::uint64_t hash,
                               const Head** found) const {
  // Entries are never removed, so the first empty slot proves the key absent. The acquire pairs
  // with the release in Add: a head seen here has its bytes complete.
  for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
    const Head* h = std::atomic_ref<const Head*>(slots_[i]).load(std::memory_order_acquire);
    if (h == nullptr || (h->hash == hash && Key(h) == key)) {
      *found = h;
      return i;
    }
  }
}

void SharedTable::Prefetch(std::uint64_t hash) const {
  __builtin_prefetch(&slots_[hash & mask_]);
}

void SharedTable::PrefetchEntry(std::uint64_t hash) const {
  // Reads the slot itself, so it gains from an earlier Prefetch. A key pushed on to a later slot
  // is merely not prefetched.
  const Head* h = std::atomic_ref<const Head*>(slots_[hash & mask_]).load(std::memory_order_acquire);
  if (h != nullptr) __builtin_prefetch(h);
}

const char* SharedTable::Find(std::string_view key, std::uint64_t hash,
                              std::size_t* value_size) const {
  const Head* h = nullptr;
  Probe(key, hash, &h);
  // On a miss *value_size is left alone.
  if (h == nullptr) return nullptr;
  *value_size = h->value_size;
  return Value(h);
}

const char* SharedTable::Add(std::string_view key, std::uint64_t hash, std::string_view value,
                             std::size_t* value_size) {
  std::lock_guard<std::mutex> lock(add_);
  const Head* h = nullptr;
  // Probed again under the lock, as another thread may have added the key since the caller's Find.
  // The slot stays free until the store below, since only the lock's holder fills slots.
  const std::size_t slot = Probe(key, hash, &h);
  if (h == nullptr) {
    // Rounded up to whole words to keep the next Head aligned: a 5-byte key and 10-byte value take
    // 16 + 15 = 31 bytes, so 32.
    const std::size_t words = (sizeof(Head) + key.size() + value.size() + 7) / 8;
    const std::size_t bytes = words * 8;
    if (entries_ == max_entries_ || bytes_ + bytes > max_bytes_) return nullptr;
    // An entry larger than a chunk gets one of its own size, and the next entry then starts
    // another.
    if (chunks_.empty() || chunk_used_ + bytes > kChunkBytes) {
      chunks_.push_back(
          std::make_unique_for_overwrite<std::uint64_t[]>(std::max(bytes, kChunkBytes) / 8));
      chunk_used_ = 0;
    }
    char* at = reinterpret_cast<char*>(chunks_.back().get()) + chunk_used_;
    chunk_used_ += bytes;
    bytes_ += bytes;
    ++entries_;
    Head* made = new (at) Head{hash, static_cast<std::uint32_t>(key.size()),
                               static_cast<std::uint32_t>(value.size())};
    std::memcpy(made + 1, value.data(), value.size());
    std::memcpy(reinterpret_cast<char*>(made + 1) + value.size(), key.data(), key.size());
    // Published last: lookups take no lock and may follow the pointer at once.
    std::atomic_ref<const Head*>(slots_[slot]).store(made, std::memory_order_release);
    h = made;
  }
  *value_size = h->value_size;
  return Value(h);
}

}  // namespace kav::tools
