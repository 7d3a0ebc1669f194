// Domains.
#include "model/domain.h"

#include <cstring>

#include "model/att_context.h"
#include "model/utility_function.h"

namespace kav::model {

ObjHandle NewDomObj(KnowledgeBase& kb, int type) {
  void* p = nullptr;
  const ObjHandle h = kb.store.CreObj(store::DomView::kSize, &p);
  std::memset(p, 0, store::DomView::kSize);
  store::DomView d(static_cast<std::uint8_t*>(p));
  for (int v = 1; v <= kMaxValues; ++v) d.SetValue(v, TextRec{});
  if (type == kDomDiscrete) {
    d.SetOrder(kOrderIncreasing);
  } else {
    d.SetOrder(kOrderNone);
    d.SetUnit(TextRec{});
    d.SetDecimals(2);
  }
  kb.store.RelObj(h);
  return h;
}

void MakeDom(KnowledgeBase& kb, int a, int type) {
  for (int x = a; x != 0; x = kb.A(x).chain_next) {
    AttRec& r = kb.A(x);
    r.dom = NewDomObj(kb, type);
    r.dom_type = static_cast<std::uint8_t>(type);
    if (r.parent != 0) CreArgDom(kb, r.parent, DscX(kb, x));
  }
  kb.modified = true;
}

void PutDomCopy(KnowledgeBase& kb, int x, int src) {
  if (x == src) return;
  FreeDomObj(kb, x);
  const AttRec& s = kb.A(src);
  if (s.dom == 0) return;
  void* p = nullptr;
  const ObjHandle h = kb.store.CreObj(store::DomView::kSize, &p);
  {
    auto d = kb.LockDom(s.dom);
    std::memcpy(p, d->Bytes(), store::DomView::kSize);
  }
  kb.store.RelObj(h);
  kb.A(x).dom = h;
  kb.A(x).dom_type = s.dom_type;
}

void FreeDomObj(KnowledgeBase& kb, int a) {
  AttRec& r = kb.A(a);
  if (r.dom != 0) kb.store.DelObj(r.dom);
  r.dom = 0;
  r.dom_type = kDomUndefined;
}

}  // namespace kav::model
