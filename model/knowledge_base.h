// The knowledge base: the attribute, option, group and vector-slot tables, the flags and the
// change tally, over one object store. Everything the model operations work on lives here;
// the operations themselves are free functions in the units of this folder.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <algorithm>

#include "app/errors.h"
#include "app/limits.h"
#include "model/settings.h"
#include "store/change_tally.h"
#include "store/object_store.h"
#include "store/typed_access.h"

namespace kav::model {

using app::ErrCode;
using store::ObjHandle;
using store::TextRec;

enum AttKind : std::uint8_t { kBasic = 0, kAggregate = 1, kChain = 2 };
enum DomType : std::uint8_t { kDomUndefined = 0, kDomDiscrete = 1, kDomContiguous = 2 };
enum DomOrder : std::uint8_t { kOrderNone = 0, kOrderIncreasing = 1, kOrderDecreasing = 2 };

constexpr int kRoot = 1;
constexpr int kMaxGroups = 5;
constexpr int kMaxLow = 10;  // lower-level attributes per aggregate, trees under the root
constexpr int kMaxValues = 10;
// The most slots a vector of under 65000 bytes can hold.
constexpr int kSlotTableSize = 1065;
constexpr int kVecGrowStep = 10;

// Arrays indexed by group, lower-level position or link number are 1-based: element 0 unused.
struct AttRec {
  std::uint8_t free = 1;
  TextRec text;
  std::uint8_t dom_type = kDomUndefined;
  ObjHandle dom = 0;
  std::uint8_t fnc_type = 0;
  std::array<ObjHandle, kMaxGroups + 1> fnc{};
  std::array<std::int16_t, kMaxGroups + 1> slot{};
  std::uint8_t low_count = 0;
  std::int16_t chain_next = 0;
  std::int16_t parent = 0;
  std::int16_t lev_prev = 0;
  std::int16_t lev_next = 0;
  std::array<std::int16_t, 3> layout{};
  std::int16_t level = 0;
  std::int16_t number = 0;
  std::int16_t bound = 0;
  std::uint8_t kind = kBasic;
  // aggregate: lower-level attributes 1..count; basic: [1] previous, [2] next in the basic
  // list; chain: [1] the attribute this one chains from.
  std::array<std::int16_t, kMaxLow + 1> links{};

  bool operator==(const AttRec&) const = default;
};

struct OptRec {
  TextRec text;
  ObjHandle vec = 0;
  std::array<std::uint8_t, kMaxGroups + 1>
      grp_flag{};  // some element of the group needs evaluation
  std::uint8_t report_mark = 0;
  bool operator==(const OptRec&) const = default;
};

// Which attribute and group a vector slot serves; attribute 0 marks a free entry.
struct VecSlot {
  std::int16_t att = 0;
  std::int16_t grp = 0;
  bool operator==(const VecSlot&) const = default;
};

struct KnowledgeBase {
  // limits: MaxAtt, MaxOpt, MaxRules and MaxVecSlots as sized at start-up.
  KnowledgeBase(store::ObjectStore& store, app::Errors& errors, const app::Limits& limits);
  KnowledgeBase(const KnowledgeBase&) = delete;
  KnowledgeBase& operator=(const KnowledgeBase&) = delete;

  store::ObjectStore& store;
  app::Errors& errors;
  const int max_att;
  const int max_opt;
  const int max_rules;
  const int max_vec_slots;

  std::vector<AttRec> att;  // 1..max_att
  int att_count = 0;        // records in use, the root included
  std::int16_t first_basic = 0;

  std::vector<OptRec> opt;  // 1..max_opt
  int opt_count = 0;

  std::array<TextRec, kMaxGroups + 1> grp;  // 1..grp_count
  int grp_count = 0;

  std::vector<VecSlot> slots;  // 1..kSlotTableSize
  int slots_in_use = 0;
  int vec_capacity = kVecGrowStep;

  TextRec text;  // the knowledge base's name and description
  bool modified = false;
  bool opt_changed = false;
  // The knowledge base's consistency setting (0 No, 1 Default, 2 Yes): kept with the
  // knowledge base, so NewBase leaves it alone.
  std::uint8_t chk_setting = 1;
  // The propagation method of evaluation, stored with the knowledge base: the combination of
  // argument memberships (1 minimum, 2 product) and the normalisation (0 none, 1 by the
  // maximum, 2 by the sum). Fuzzy (1, 0) at start; a file may bring any pair.
  std::uint8_t prop_comb = 1;
  std::uint8_t prop_norm = 0;
  // Display and report settings that travel with the knowledge base; NewBase leaves them.
  KbSettings settings;
  store::ChgTally tally;

  AttRec& A(int a) { return att[a]; }
  const AttRec& A(int a) const { return att[a]; }
  void IntErr(bool cond, std::string_view tag) { errors.IntErr(cond, tag); }
  void NoteChg(int kind, int action, int n) { tally.NoteChg(kind, action, n); }

  store::DomView AccDom(ObjHandle h) { return store::AccDom(store, errors, h); }
  store::FncView AccFnc(ObjHandle h) { return store::AccFnc(store, errors, h); }
  store::ValView AccVal(ObjHandle h) { return store::AccVal(store, errors, h); }
  void RelObj(ObjHandle h) { store.RelObj(h); }
  store::Locked<store::DomView> LockDom(ObjHandle h) { return {store, h, AccDom(h)}; }
  store::Locked<store::FncView> LockFnc(ObjHandle h) { return {store, h, AccFnc(h)}; }
  store::Locked<store::ValView> LockVal(ObjHandle h) { return {store, h, AccVal(h)}; }
};

// Empties the model: no options, a root with no trees, one unnamed group, vector capacity 10,
// flags cleared. Settings kept elsewhere are not touched.
void NewBase(KnowledgeBase& kb);
// The knowledge base's name and description; a change marks it modified. True on a change.
bool SetKbText(KnowledgeBase& kb, const TextRec& text);

// Visits attribute a and its subtree in preorder (the file-number order).
template <class F>
void Preorder(const KnowledgeBase& kb, int a, F f) {
  f(a);
  const AttRec& r = kb.A(a);
  if (r.kind != kAggregate) return;
  for (int i = 1; i <= r.low_count; ++i) Preorder(kb, r.links[i], f);
}

// Visits the trees (not the root) in preorder.
template <class F>
void PreorderTrees(const KnowledgeBase& kb, F f) {
  const AttRec& root = kb.A(kRoot);
  if (root.kind != kAggregate) return;
  for (int i = 1; i <= root.low_count; ++i) Preorder(kb, root.links[i], f);
}

// Entry b of a 1-based array taken out and put in at c, those in between shifting.
template <class Arr>
void RotArr(Arr& arr, int b, int c) {
  auto first = arr.begin();
  if (b < c) {
    std::rotate(first + b, first + b + 1, first + c + 1);
  } else if (b > c) {
    std::rotate(first + c, first + b, first + b + 1);
  }
}

}  // namespace kav::model
