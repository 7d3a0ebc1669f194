// The cycle check before evaluation: chains can make the attribute structure cyclic (an
// attribute chaining from its own subtree, directly or through further chains), and the tree
// walk of evaluation would then never end.
#pragma once

#include "model/knowledge_base.h"

namespace kav::eval {

// An attribute on a cycle of tree and chain links reached from the root, or 0 when there is
// none. Exact: an attribute reached several times through chains is no cycle by itself.
int FindCycle(model::KnowledgeBase& kb);

}  // namespace kav::eval
