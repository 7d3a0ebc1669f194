// Which sections the main report includes, and the table of section writers.
#include "reports/sections.h"

#include "model/attribute_tree.h"

namespace kav::reports {

bool SectionHolds(Report& r, int s) {
  KnowledgeBase& kb = r.kb;
  int atts = 0, chains = 0, doms = 0;
  model::PreorderTrees(kb, [&](int a) {
    ++atts;
    chains += kb.A(a).kind == model::kChain ? 1 : 0;
    doms += kb.A(a).dom != 0 ? 1 : 0;
  });
  const bool fncs = model::CountFncs(kb, model::kRoot) > 0;
  const bool opts = kb.opt_count > 0 && atts > 0;
  switch (s) {
    case 1:
    case 2:
      return true;
    case 3:
      return model::AnyDescr(kb, model::kRoot);
    case 4:
      return chains > 0;
    case 5:
      return atts > 0;
    case 6:
    case 10:
      return fncs;
    case 7:
    case 12:
    case 13:
    case 14:
      return opts;
    case 8:
      return doms > 0;
    case 9:
      return kb.grp_count > 0;
    case 11:
      return kb.opt_count > 0;
    default:
      return false;
  }
}

void WriteSection(Report& r, int s) {
  // The evaluation sections and the explanations work per group taking part: without
  // groups there is nothing to divide the columns among.
  if ((s == 7 || s == 13 || s == 14) && r.kb.grp_count == 0) return;
  switch (s) {
    case 1:
      return WriteIdentification(r);
    case 2:
      return WriteSummary(r);
    case 3:
      return WriteTree(r);
    case 4:
      return WriteChains(r);
    case 5:
      return WriteAttDomains(r);
    case 6:
      return WriteFncSummary(r);
    case 7:
      return WriteEvalTree(r);
    case 8:
      return WriteDomains(r);
    case 9:
      return WriteGroups(r);
    case 10:
      return WriteFunctions(r);
    case 11:
      return WriteOptions(r);
    case 12:
      return WriteOptValues(r);
    case 13:
      return WriteEvalList(r);
    case 14:
      return WriteAdvantages(r);
    default:
      return;
  }
}

}  // namespace kav::reports
