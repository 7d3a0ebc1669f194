// Domain sizes, domain compatibility, positions and evaluation contexts.
#include "model/att_context.h"

namespace kav::model {

int DomSize(KnowledgeBase& kb, int a) {
  const AttRec& r = kb.A(a);
  if (r.dom_type == kDomUndefined) return -1;
  if (r.dom_type == kDomContiguous) return -2;
  if (r.dom == 0) return 0;
  // A missing domain object counts as 0 values even though the type is discrete, so callers can
  // see -2, -1, 0 or a real count.
  auto d = kb.LockDom(r.dom);
  return d->Count();
}

bool SameDom(KnowledgeBase& kb, int a, int b) {
  const AttRec& ra = kb.A(a);
  const AttRec& rb = kb.A(b);
  // With either domain absent there is nothing to contradict, so the pair passes. Otherwise
  // discrete domains must agree in count and order; value names are not compared.
  if (ra.dom == 0 || rb.dom == 0) return true;
  if (ra.dom_type != rb.dom_type) return false;
  if (ra.dom_type != kDomDiscrete) return true;
  int count_a = 0, order_a = 0;
  {
    auto d = kb.LockDom(ra.dom);
    count_a = d->Count();
    order_a = d->Order();
  }
  // The first view has gone out of scope by now, which is why its count and order were copied out.
  auto d = kb.LockDom(rb.dom);
  return d->Count() == count_a && d->Order() == order_a;
}

void AccCtx(KnowledgeBase& kb, int a, int g, AttCtx& ctx) {
  kb.IntErr(a > 0, "AccCtx: Attribute");
  // This overwrites the views without releasing them, so a context must have gone through RelCtx
  // before it is used again.
  ctx = AttCtx{};
  ctx.attribute = a;
  ctx.group = g;
  ctx.value_count = static_cast<std::int8_t>(DomSize(kb, a));
  const AttRec& r = kb.A(a);
  if (r.dom > 0) ctx.domain = kb.AccDom(r.dom);
  if (g >= 1 && g <= kMaxGroups && r.fnc[g] > 0) ctx.function = kb.AccFnc(r.fnc[g]);
  // For a basic attribute the links hold basic-list neighbours; its low_count of 0 keeps this loop
  // away from them.
  for (int i = 1; i <= r.low_count; ++i) {
    const int x = r.links[i];
    ctx.low_order[i] = 0;
    ctx.low_count[i] = static_cast<std::int16_t>(DomSize(kb, x));
    if (kb.A(x).dom > 0) {
      ctx.low_dom[i] = kb.AccDom(kb.A(x).dom);
      ctx.low_order[i] = static_cast<std::uint8_t>(ctx.low_dom[i].Order());
    }
  }
}

void RelCtx(KnowledgeBase& kb, AttCtx& ctx) {
  // Objects are released through the handles now in the records, so domains, functions and links
  // must not change between AccCtx and RelCtx.
  const AttRec& r = kb.A(ctx.attribute);
  if (ctx.function) kb.RelObj(r.fnc[ctx.group]);
  if (ctx.domain) kb.RelObj(r.dom);
  for (int i = 1; i <= kMaxLow; ++i) {
    if (ctx.low_dom[i]) kb.RelObj(kb.A(r.links[i]).dom);
  }
  ctx.function = store::FncView();
  ctx.domain = store::DomView();
  ctx.low_dom.fill(store::DomView());
}

int DscX(KnowledgeBase& kb, int a) {
  const int p = kb.A(a).parent;
  int pos = 0;
  if (p != 0) {
    const AttRec& rp = kb.A(p);
    for (int i = 1; i <= rp.low_count && pos == 0; ++i) {
      if (rp.links[i] == a) pos = i;
    }
  }
  kb.IntErr(pos != 0, "DscX: Connection");
  return pos;
}

}  // namespace kav::model
