// The evaluation compiled once for many options that are not the knowledge base's own, as the
// batch evaluation of a table needs it: the attributes' order, slots, domains and rule tables
// read once, so that a row is evaluated in a vector of plain doubles without the object store.
// Every element is made as the evaluation makes it (PlanElem, the rule walk, FinishElem) and
// rounded to the stored reals wherever the evaluation stores it, so a row gives exactly the
// elements that evaluating an option with the same basic values gives.
//
// A rule table whose arguments are all crisp (one value of membership 1, the others 0) gives
// the same element every time the same rule is hit: a row state keeps it once computed.
#pragma once

#include <cstdint>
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

  const KnowledgeBase& kb_;
  bool fuzzy_ = false;
  int crisp_count_ = 0;
  std::vector<Node> nodes_;  // in evaluation order
  std::vector<store::RuleRec> rules_;
  std::vector<std::int8_t> slot_d_;  // each slot's DomSize
};

// A row being evaluated: the elements of every slot, for one thread.
class BatchRow {
 public:
  explicit BatchRow(const BatchPlan& plan);

  // A basic attribute's element, as FinishBasic made it.
  void Set(int s, const ValElem& e);
  // Every aggregate and chain attribute in every group, from the basic elements set.
  void Eval();
  const ValElem& Get(int s) const { return elems_[s]; }
  // For an aggregate's slot after Eval: the crisp result it got (equal numbers, equal
  // elements), or -1.
  int CrispId(int s) const { return crisp_id_[s]; }
  int CrispCount() const { return plan_.crisp_count_; }

 private:
  void Store(int s, ValElem& e);

  const BatchPlan& plan_;
  std::vector<ValElem> elems_;         // by slot
  std::vector<std::int8_t> one_;       // by slot: the value (0-based) of a crisp element, or -1
  std::vector<std::int32_t> crisp_id_;  // by slot
  std::vector<ValElem> crisp_;         // the crisp results once computed
  std::vector<std::int8_t> crisp_one_;
  std::vector<bool> crisp_done_;
};

}  // namespace kav::eval
