// What the model asks of an attribute through its objects: the size of its domain, whether
// two domains are interchangeable for the functions, its position under its parent, and the
// evaluation context that locks its domain, its function of one group and its lower-level
// attributes' domains for the length of one operation.
#pragma once

#include <array>
#include <cstdint>

#include "model/knowledge_base.h"

namespace kav::model {

struct AttCtx {
  int attribute = 0;
  int group = 0;
  store::DomView domain;    // null when the attribute has no domain object
  store::FncView function;  // null when there is no function for the group
  std::int8_t value_count = 0;
  std::array<store::DomView, kMaxLow + 1> low_dom;  // 1..10
  std::array<std::int16_t, kMaxLow + 1> low_count{};
  std::array<std::uint8_t, kMaxLow + 1> low_order{};
  std::int16_t last_rule = -1;
  std::uint8_t changed = 0;
};

// -1 undefined, -2 contiguous, else the number of values of the discrete domain.
int DomSize(KnowledgeBase& kb, int a);
// Whether copying a domain between a and b keeps the existing functions valid.
bool SameDom(KnowledgeBase& kb, int a, int b);
// Locks up to 12 objects; RelCtx releases every one of them.
void AccCtx(KnowledgeBase& kb, int a, int g, AttCtx& ctx);
void RelCtx(KnowledgeBase& kb, AttCtx& ctx);
// a's position 1..10 among its parent's lower-level attributes.
int DscX(KnowledgeBase& kb, int a);

}  // namespace kav::model
