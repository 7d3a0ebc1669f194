// What the screens' single-section reports cover.
#include "screens/report_scopes.h"

namespace kav::screens {

bool TreeSection(int s) { return s == 3 || s == 5 || s == 7; }

bool AttributeSection(int s) { return TreeSection(s) || s == 8 || s == 10 || s == 13; }

bool OptionSection(int s) { return s == 7 || s == 12 || s == 13 || s == 14; }

bool EvaluationSection(int s) { return s == 7 || s == 13 || s == 14; }

void CoverSubtree(reports::Report& r, int a) {
  r.lay.subtree = a;
  r.AttList(a);
}

void CoverAttribute(reports::Report& r, int s, int a, reports::DomForm form) {
  if (TreeSection(s)) {
    CoverSubtree(r, a);
  } else if (s == 8) {
    r.lay.dom_form = form;
    r.lay.dom_att = a;
    // Only the kDomAll form also records a as the subtree root; the other forms name it in dom_att
    // alone.
    if (form == reports::kDomAll) r.lay.subtree = a;
  } else if (s == 10 || s == 13) {
    // The list and its basic count are reset together before a is added, so a repeated call leaves
    // just the latest attribute.
    r.lay.atts.clear();
    r.lay.basic_count = 0;
    r.AddAtt(a);
  }
}

}  // namespace kav::screens
