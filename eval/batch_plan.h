// The evaluation compiled once for many options that are not the knowledge base's own, as the
// batch evaluation of a table needs it: the attributes' order, slots, domains and rule tables
// read once, so that a row is evaluated in a vector of plain doubles without the object store.
// Every element is made as the evaluation makes it (PlanElem, the rule walk, FinishElem) and
// rounded to the stored reals wherever the evaluation stores it, so a row gives exactly the
// elements that evaluating an option with the same basic values gives.
//
// A rule table whose arguments are all crisp (one value of membership 1, the others 0) gives
// the same element every time the same rule is hit: the plan computes it once for every rule,
// the same way, and a crisp row looks it up by the rule's number.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "eval/evaluation.h"
#include "eval/rule_walk.h"

namespace kav::eval {

class BatchPlan {
 public:
  // The knowledge base must have no cycle; it is only read, now and by FinishBasic.
  explicit BatchPlan(KnowledgeBase& kb);

  // What a basic attribute's element e (d as DomSize) becomes once stored in a vector and
  // evaluated there.
  void FinishBasic(int d, ValElem& e) const;
  // The crisp results, numbered from 0 (see BatchRow::CrispId).
  int CrispCount() const { return static_cast<int>(crisp_.size()); }
  const ValElem& Crisp(int id) const { return crisp_[id]; }

 private:
  friend class BatchRow;
  struct Node {
    int slot = 0;
    int d = 0;
    ElemSource source = ElemSource::kUndefined;
    int from_slot = 0;  // kCopied
    // kRules: the counting arguments' slots and strides, the rules, the crisp results.
    RuleArgs args;
    std::array<int, model::kMaxLow> arg_slot{};
    std::array<int, model::kMaxLow> stride{};
    int rules = 0;  // the first rule in rules_
    int crisp = 0;  // the first crisp result of a row state
  };
  void Order(int a, std::vector<bool>& done, std::vector<int>& order);
  // Node n's element from its arguments' memberships, mem(j, v), finished and rounded.
  template <class Mem>
  void Walk(const Node& n, const Mem& mem, ValElem& e) const;
  // The last steps of every element made: finished by the method, rounded as when stored.
  void Finish(int d, ValElem& e) const;

  const KnowledgeBase& kb_;
  bool fuzzy_ = false;
  std::vector<Node> nodes_;  // in evaluation order
  // The elements without arguments (undefined aggregates), slot and element.
  std::vector<std::pair<int, ValElem>> fixed_;
  std::vector<store::RuleRec> rules_;
  std::vector<std::int8_t> slot_d_;  // each slot's DomSize
  std::vector<ValElem> crisp_;       // every rule's element under crisp arguments
  std::vector<std::int8_t> crisp_one_;
};

// A row being evaluated: the elements of every slot, for one thread.
class BatchRow {
 public:
  explicit BatchRow(const BatchPlan& plan);

  // A basic attribute's element, as FinishBasic made it.
  void Set(int s, const ValElem& e);
  // The same with what One(s) gave after an earlier Set of the same element.
  void Set(int s, const ValElem& e, int one) {
    elems_[s] = e;
    one_[s] = static_cast<std::int8_t>(one);
  }
  // The value (0-based) of slot s's element when that is crisp, else -1.
  int One(int s) const { return one_[s]; }
  // Every aggregate and chain attribute in every group, from the basic elements set.
  void Eval();
  const ValElem& Get(int s) const { return elems_[s]; }
  // For an aggregate's slot after Eval: the crisp result it got (equal numbers, equal
  // elements), or -1.
  int CrispId(int s) const { return crisp_id_[s]; }

 private:
  void Keep(int s);

  const BatchPlan& plan_;
  std::vector<ValElem> elems_;         // by slot
  std::vector<std::int8_t> one_;       // by slot: the value (0-based) of a crisp element, or -1
  std::vector<std::int32_t> crisp_id_;  // by slot
};

}  // namespace kav::eval
