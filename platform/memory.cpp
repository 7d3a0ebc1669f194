// The memory budget: one buffer carved into blocks by first fit. The holes are kept sorted by
// position and merged with their neighbours on every free, so the free total and the largest
// hole are the figures a real heap of that size would report.
//
// Blocks are byte-aligned and exactly as large as asked: object sizes then add up to the free
// figures without rounding.
#include "platform/memory.h"

#include <algorithm>
#include <cassert>

namespace kav::platform {

Arena::Arena(std::size_t capacity)
    : capacity_(capacity), free_(capacity), base_(new std::uint8_t[capacity > 0 ? capacity : 1]) {
  if (capacity_ > 0) holes_.push_back({0, capacity_});
}

void* Arena::Allocate(std::size_t size) {
  if (size == 0 || size > kMaxBlock) return nullptr;
  for (auto it = holes_.begin(); it != holes_.end(); ++it) {
    if (it->len < size) continue;
    std::size_t pos = it->pos;
    if (it->len == size) {
      holes_.erase(it);
    } else {
      it->pos += size;
      it->len -= size;
    }
    free_ -= size;
    return base_.get() + pos;
  }
  return nullptr;
}

void Arena::Free(void* block, std::size_t size) {
  if (block == nullptr && size == 0) return;
  auto* p = static_cast<std::uint8_t*>(block);
  // A block that is not wholly inside the buffer was never handed out here.
  assert(p >= base_.get() && size > 0 && size <= capacity_ &&
         static_cast<std::size_t>(p - base_.get()) <= capacity_ - size);
  std::size_t pos = static_cast<std::size_t>(p - base_.get());

  auto next = std::lower_bound(holes_.begin(), holes_.end(), pos,
                               [](const Hole& h, std::size_t v) { return h.pos < v; });
  // The freed block must not overlap a hole: that would be a double free.
  assert(next == holes_.end() || pos + size <= next->pos);
  assert(next == holes_.begin() || std::prev(next)->pos + std::prev(next)->len <= pos);

  bool join_prev = next != holes_.begin() && std::prev(next)->pos + std::prev(next)->len == pos;
  bool join_next = next != holes_.end() && pos + size == next->pos;
  if (join_prev && join_next) {
    auto prev = std::prev(next);
    prev->len += size + next->len;
    holes_.erase(next);
  } else if (join_prev) {
    std::prev(next)->len += size;
  } else if (join_next) {
    next->pos = pos;
    next->len += size;
  } else {
    holes_.insert(next, Hole{pos, size});
  }
  free_ += size;
}

std::size_t Arena::LargestFree() const {
  std::size_t best = 0;
  for (const Hole& h : holes_) best = std::max(best, h.len);
  return best;
}

}  // namespace kav::platform
