// What several sections share: the frame of a section, the rows of a subtree with the empty
// line between trees, and the widest text of a list.
#pragma once

#include <string_view>

#include "reports/report.h"

namespace kav::reports {

// Section start, title line and heading line.
void BeginSection(Report& r, std::string_view title);

// row(a) for every attribute of the subtree in preorder (the root not), with an empty line
// before every tree's top attribute but the first row.
template <class F>
void SubtreeRows(Report& r, int subtree, F row) {
  bool first = true;
  model::Preorder(r.kb, subtree, [&](int a) {
    if (a == model::kRoot) return;
    if (!first && r.kb.A(a).parent == model::kRoot) r.out.EmptyLine();
    first = false;
    row(a);
  });
}

// " of subtree " and the subtree's name when the report's subtree is not the whole
// knowledge base.
std::string OfSubtree(const Report& r);

}  // namespace kav::reports
