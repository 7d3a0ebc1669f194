// The memory budget: an arena from which object memory is taken, that can say how much is
// free and how large its largest free block is, as the object store and the status report
// need. Blocks are freed with the size they were allocated with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kav::platform {

constexpr std::size_t kMaxBlock = 65000;
// Holds the largest knowledge base the limits allow, windows included, with room to spare.
constexpr std::size_t kDefaultArenaSize = 1 << 20;

class Arena {
 public:
  explicit Arena(std::size_t capacity = kDefaultArenaSize);
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  // A block of size bytes (1..kMaxBlock), or nullptr when no free block is large enough.
  void* Allocate(std::size_t size);
  void Free(void* block, std::size_t size);

  std::size_t Capacity() const { return capacity_; }
  std::size_t FreeMemory() const { return free_; }
  std::size_t LargestFree() const;

 private:
  struct Hole {
    std::size_t pos, len;
  };
  std::size_t capacity_;
  std::size_t free_;
  std::unique_ptr<std::uint8_t[]> base_;
  std::vector<Hole> holes_;  // sorted by position, never adjacent
};

}  // namespace kav::platform
