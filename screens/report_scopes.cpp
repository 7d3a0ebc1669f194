// What the screens' single-section reports cover.
#include "screens/report_scopes.h"

namespace kav::screens {

using reports::Cover;

void CoverSubtree(reports::Report& r, int a) {
  r.lay.subtree = a;
  r.AttList(a);
}

void CoverAttribute(reports::Report& r, reports::Section s, int a, reports::DomForm form) {
  switch (reports::Info(s).cover) {
    case Cover::kSubtree:
      CoverSubtree(r, a);
      break;
    case Cover::kDomains:
      r.lay.dom_form = form;
      r.lay.dom_att = a;
      if (form == reports::kDomAll) r.lay.subtree = a;
      break;
    case Cover::kAttribute:
    case Cover::kAttributes:
      // The preparation has put in the attributes of the whole knowledge base, so the list is
      // emptied and its basic_count set back with it. AddAtt then makes a the only entry; without
      // the clearing it would merely join the others.
      r.lay.atts.clear();
      r.lay.basic_count = 0;
      r.AddAtt(a);
      break;
    case Cover::kBase:
      break;
  }
}

}  // namespace kav::screens
