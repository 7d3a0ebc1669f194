// The steps shared by the knowledge-base and interchange readers.
#include "files/kb_build.h"

#include <algorithm>

#include "model/attribute_tree.h"
#include "model/groups.h"
#include "model/value_vectors.h"
#include "platform/files.h"

namespace kav::files {

namespace {

using model::AttRec;
using model::KnowledgeBase;

// Room in the attribute table and in the vectors for the announced attributes, with the
// slots of the announced groups: the model has no group yet while its attributes are read,
// so its own slot check would count one slot per attribute only.
bool RoomForAtts(const KnowledgeBase& kb, int aggregates, int basics, int chains, int groups) {
  if (kb.att_count + aggregates + basics + chains > kb.max_att) return false;
  const int g = std::clamp(groups, 1, model::kMaxGroups);
  const int root = aggregates + basics + chains > 0 ? g : 1;
  return root + basics + (aggregates + chains) * g <= kb.max_vec_slots;
}

// Every attribute of the trees, level by level, each level from left to right.
template <class F>
void ForLevels(const KnowledgeBase& kb, F f) {
  std::vector<int> level;
  const AttRec& root = kb.A(model::kRoot);
  if (root.kind == model::kAggregate)
    level.assign(root.links.begin() + 1, root.links.begin() + 1 + root.low_count);
  while (!level.empty()) {
    std::vector<int> next;
    for (int a : level) {
      f(a);
      const AttRec& r = kb.A(a);
      if (r.kind == model::kAggregate) {
        next.insert(next.end(), r.links.begin() + 1, r.links.begin() + 1 + r.low_count);
      }
    }
    level.swap(next);
  }
}

}  // namespace

void StartLoad(KnowledgeBase& kb) {
  kb.errors.ClearIoResult();
  kb.errors.SetReason("");
  model::NewBase(kb);
  model::DelGrp(kb, 1);
  for (int a = 1; a <= kb.max_att; ++a) kb.A(a).number = 0;
}

void RefuseIrregular(app::Errors& errors) {
  if (errors.IoResult() != platform::kNotRegularFile) return;
  errors.ClearIoResult();
  errors.SetReason("Not a regular file");
  errors.SetIoResult(kLoadRefused);
}

std::string_view CheckSizes(const KnowledgeBase& kb, const KbSizes& s) {
  // Half a byte over: the interchange file writes the size as a real.
  if (s.largest > kb.store.MaxObjSize() + 0.5) return "Objects too large";
  if (s.widest > model::kMaxLow) return "Tree(s) too wide";
  if (s.trees > model::kMaxLow) return "Too many trees";
  if (s.largest_dom > model::kMaxValues) return "Domains too large";
  if (!RoomForAtts(kb, s.aggregates, s.basics, s.chains, s.groups)) return "Too many attributes";
  if (s.groups > model::kMaxGroups) return "Too many groups";
  if (s.options > kb.max_opt) return "Too many options";
  return "";
}

// Levels from the top. A chain whose source is itself waiting to become a chain waits for it:
// making a chain of an attribute that others already chain from would cut them out of their
// chain list.
void ResolveChains(KnowledgeBase& kb, std::vector<int>& chain_src) {
  bool progress = true;
  bool any_deferred = true;
  while (any_deferred) {
    any_deferred = false;
    bool moved = false;
    ForLevels(kb, [&](int a) {
      const int n = chain_src[a];
      if (n == 0) return;
      int s = 0;
      const bool found = model::FindAtt(kb, n, s);
      if (found && s != a && chain_src[s] != 0 && progress) {
        any_deferred = true;
        return;
      }
      chain_src[a] = 0;
      moved = true;
      const AttRec& r = kb.A(a);
      if (found && s != a && r.kind == model::kBasic && r.chain_next == 0 &&
          model::CanChain(kb, a, s) == 0) {
        model::SetChain(kb, a, s);
      }
    });
    // Sources that wait on each other in a circle: take them in the walk's order.
    progress = moved;
  }
}

void FlagUnread(KnowledgeBase& kb, int o, store::ValView& v) {
  for (int s = 1; s <= kb.vec_capacity; ++s) {
    if (kb.slots[s].att != 0 && v.Flag(s) != 0) model::FlagElem(kb, o, v, s);
  }
}

}  // namespace kav::files
