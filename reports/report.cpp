// The layout values of a report.
#include "reports/report.h"

#include <algorithm>

#include "model/value_vectors.h"
#include "reports/text_pieces.h"

namespace kav::reports {

using model::AttRec;

// Climbs the parent links and counts the steps; a parent of 0 ends the climb just as the root
// does, so the walk never goes on from record 0.
int Level(const KnowledgeBase& kb, int a) {
  int level = 0;
  for (int x = a; x != model::kRoot && x != 0; x = kb.A(x).parent) ++level;
  return level;
}

// Looks a up in the parent's links, which count from 1. The last child gives false, and so does an
// attribute whose parent is 0.
bool HasNext(const KnowledgeBase& kb, int a) {
  const int p = kb.A(a).parent;
  if (p == 0) return false;
  const AttRec& rp = kb.A(p);
  for (int i = 1; i <= rp.low_count; ++i) {
    if (rp.links[i] == a) return i < rp.low_count;
  }
  return false;
}

Report::Report(KnowledgeBase& kb_, std::string file_name_)
    : kb(kb_), set(kb_.settings), file_name(std::move(file_name_)) {
  Prepare();
}

// Resets the layout before NameColumn fills part of it. The cached option values go too, since
// their texts may come from an earlier state of the model. opt gets max_opt + 1 entries so that
// options index it from 1.
void Report::Prepare() {
  lay = Layout{};
  opt_vals_.clear();
  lay.width = set.width;
  lay.undef = set.undef_report != 0;
  lay.opt.assign(static_cast<std::size_t>(kb.max_opt) + 1, false);
  NameColumn();
}

// Allows two columns per level below the first, plus the longest name: depth 3 and longest 12 give
// 2 * 3 - 1 + 12 = 17.
void Report::NameColumn() {
  int depth = 0;
  int longest = 10;
  model::PreorderTrees(kb, [&](int a) {
    depth = std::max(depth, Level(kb, a));
    longest = std::max<int>(longest, kb.A(a).text.name_len);
  });
  lay.depth = depth;
  lay.longest = longest;
  lay.name_col = 2 * depth - 1 + longest;
}

// Only aggregates are descended into. The order comes from where a is pushed, before its children
// for top_down and after them otherwise.
void Report::AttList(int subtree) {
  lay.atts.clear();
  lay.basic_count = 0;
  // Bottom-up puts each attribute after its lower-level attributes.
  auto visit = [&](auto&& self, int a) -> void {
    const AttRec& r = kb.A(a);
    const bool listed = a != model::kRoot;
    if (listed && set.top_down) lay.atts.push_back(a);
    if (r.kind == model::kAggregate) {
      for (int i = 1; i <= r.low_count; ++i) self(self, r.links[i]);
    }
    if (listed && !set.top_down) lay.atts.push_back(a);
  };
  visit(visit, subtree);
  for (int a : lay.atts) lay.basic_count += kb.A(a).kind == model::kBasic ? 1 : 0;
}

void Report::SelectAllGroups() {
  for (int g = 1; g <= kb.grp_count; ++g) SelectGroup(g);
}

void Report::SelectAllOptions() {
  for (int o = 1; o <= kb.opt_count; ++o) SelectOption(o);
}

// Keeps basic_count in step with the list, so a repeated attribute must change neither.
void Report::AddAtt(int a) {
  if (std::find(lay.atts.begin(), lay.atts.end(), a) != lay.atts.end()) return;
  lay.atts.push_back(a);
  lay.basic_count += kb.A(a).kind == model::kBasic ? 1 : 0;
}

// grp_in counts distinct groups, hence the test before the flag is set.
void Report::SelectGroup(int g) {
  if (!lay.grp[g]) ++lay.grp_in;
  lay.grp[g] = true;
}

std::vector<int> Report::Groups() const {
  std::vector<int> in;
  for (int g = 1; g <= kb.grp_count; ++g) {
    if (lay.grp[g]) in.push_back(g);
  }
  return in;
}

std::vector<int> Report::Options() const {
  std::vector<int> in;
  for (int o = 1; o <= kb.opt_count; ++o) {
    if (lay.opt[o]) in.push_back(o);
  }
  return in;
}

// The returned reference survives later insertions into the map, but not Prepare, which clears it.
const std::string& Report::OptValField(int a, int o, int g, int w) {
  // A basic attribute's one element serves every group.
  if (kb.A(a).kind == model::kBasic) g = 1;
  // Packs the four numbers side by side: a in bits 0 to 15, o from 16, g from 32, w from 40. Keys
  // stay distinct as long as a and o fit in 16 bits and g in 8.
  const std::uint64_t key = static_cast<std::uint64_t>(a) | static_cast<std::uint64_t>(o) << 16 |
                            static_cast<std::uint64_t>(g) << 32 |
                            static_cast<std::uint64_t>(w) << 40;
  auto [it, added] = opt_vals_.try_emplace(key);
  if (added) {
    // A writer of its own starts at column 0, so the stored markup does not depend on where the
    // caller's line stands.
    RptWriter field;
    field.Field(OptValText(kb, a, o, g, w), w);
    it->second = field.Data();
  }
  return it->second;
}

void Report::SelectOption(int o) {
  if (!lay.opt[o]) ++lay.opt_in;
  lay.opt[o] = true;
}

}  // namespace kav::reports
