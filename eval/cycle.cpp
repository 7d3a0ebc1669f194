// The cycle check: a depth-first walk over tree and chain links that keeps the attributes of
// the current path, so that only a link back into the path is a cycle.
#include "eval/cycle.h"

#include <cstdint>
#include <vector>

namespace kav::eval {

namespace {

enum Mark : std::uint8_t { kUnseen = 0, kOnPath = 1, kDone = 2 };

// The attribute a link back into the path reaches, or 0.
int Visit(model::KnowledgeBase& kb, int a, std::vector<std::uint8_t>& mark) {
  mark[a] = kOnPath;
  const model::AttRec& r = kb.A(a);
  const int n = r.kind == model::kAggregate ? r.low_count : r.kind == model::kChain ? 1 : 0;
  for (int i = 1; i <= n; ++i) {
    const int x = r.links[i];
    if (mark[x] == kOnPath) return x;
    if (mark[x] == kUnseen) {
      const int found = Visit(kb, x, mark);
      if (found != 0) return found;
    }
  }
  mark[a] = kDone;
  return 0;
}

}  // namespace

int FindCycle(model::KnowledgeBase& kb) {
  std::vector<std::uint8_t> mark(kb.max_att + 1, kUnseen);
  return Visit(kb, model::kRoot, mark);
}

}  // namespace kav::eval
