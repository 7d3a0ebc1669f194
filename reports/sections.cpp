// Which sections the main report includes, and the writing of one section.
#include "reports/sections.h"

#include "model/attribute_tree.h"

namespace kav::reports {

bool SectionHolds(Report& r, Section s) {
  KnowledgeBase& kb = r.kb;
  int atts = 0, chains = 0, doms = 0;
  model::PreorderTrees(kb, [&](int a) {
    ++atts;
    chains += kb.A(a).kind == model::kChain ? 1 : 0;
    doms += kb.A(a).dom != 0 ? 1 : 0;
  });
  switch (Info(s).holds) {
    case Holds::kAlways:
      return true;
    case Holds::kDescription:
      return model::AnyDescr(kb, model::kRoot);
    case Holds::kChain:
      return chains > 0;
    case Holds::kAttribute:
      return atts > 0;
    case Holds::kFunction:
      return model::CountFncs(kb, model::kRoot) > 0;
    case Holds::kDomain:
      return doms > 0;
    case Holds::kGroup:
      return kb.grp_count > 0;
    case Holds::kOption:
      return kb.opt_count > 0;
    case Holds::kOptionAndAttribute:
      return kb.opt_count > 0 && atts > 0;
  }
  return false;
}

void WriteSection(Report& r, Section s) {
  const SectionInfo& info = Info(s);
  // Without groups there is nothing to divide the results' columns among.
  if (info.results && r.kb.grp_count == 0) return;
  info.write(r);
}

}  // namespace kav::reports
