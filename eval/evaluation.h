// Evaluation of the options: for every option and group, the distribution of every aggregate
// and chain attribute, computed bottom-up through the trees from the options' values on the
// basic attributes. Incremental: only flagged options, groups and elements are recomputed,
// and a recomputed element flags the elements that depend on it within the same pass.
//
// A basic attribute's one element serves every group, so once it is evaluated the elements of
// its parent and of the attribute chaining from it are flagged in every group, not only in
// the group of the pass; the passes of an option repeat until none of its groups is flagged.
// So a changed basic value is recomputed upwards in every group of that option.
#pragma once

#include <string>
#include <string_view>

#include "app/errors.h"
#include "model/knowledge_base.h"
#include "store/typed_access.h"

namespace kav::eval {

using app::ErrCode;
using model::KnowledgeBase;
using store::ValElem;
using store::ValView;

// What evaluation shows while it runs; the screen implements it, tests and batch use take the
// defaults, which show nothing.
class EvalDisplay {
 public:
  virtual ~EvalDisplay() = default;
  // The check-and-report step: code 22 (a cycle around att_name) refuses the evaluation; with
  // code 0 nothing is announced, so it passes at once.
  virtual void ConfirmChange(ErrCode /*code*/, std::string_view /*att_name*/) {}
  // The status line (row 25) while an option is evaluated for a group, and its clearing.
  virtual void ShowStatus(std::string_view /*text*/) {}
  virtual void ClearStatus() {}
};

// " Evaluating option ", the option's name in 15 columns, " for group", a blank and the
// group's name in 15 columns.
std::string EvalStatusText(KnowledgeBase& kb, int o, int g);

// Whether the propagation setting is one of the three methods. A file can bring any pair
// (shown as "<error>"): without a combination there is nothing to evaluate with, and the
// other pairs give results that no file can hold (a product without normalisation passes 1).
bool MethodChosen(const KnowledgeBase& kb);
// Without one of the methods, refuses with code 25 through display.ConfirmChange: false then.
bool CheckMethod(const KnowledgeBase& kb, EvalDisplay& display);

// Checks the method and for cycles, then evaluates every flagged option in every flagged
// group. False when no method is chosen or a cycle stops it; then nothing is evaluated. The
// knowledge base is marked modified only when a result it holds changed.
bool EvalAll(KnowledgeBase& kb, EvalDisplay& display);
bool EvalAll(KnowledgeBase& kb);

// Evaluates a's subtree bottom-up (for a chain, the attribute it chains from first), then a.
// vec is option o's value vector, locked by the caller. True when a result changed.
bool EvalTree(KnowledgeBase& kb, int a, int g, int o, ValView& vec);
// Computes a's element of group g (slot s of vec) when it is flagged; true when the stored
// memberships changed.
bool Eval(KnowledgeBase& kb, int a, int g, int o, ValView& vec, int s);
// How an element is made from the rest of the vector.
enum class ElemSource {
  kKept,       // a basic attribute: the element it holds
  kCopied,     // a chain: the element of the attribute it chains from (from)
  kUndefined,  // an aggregate without a usable domain or function
  kRules,      // an aggregate: its function of the group through EvalRules
};
struct ElemPlan {
  ElemSource source = ElemSource::kKept;
  int d = 0;     // as DomSize
  int from = 0;  // the attribute a chain copies
};
// How a's element of group g is made; a method or a type the rest of the system never
// produces is an internal error.
ElemPlan PlanElem(KnowledgeBase& kb, int a, int g);
// The last step of every element: normalised as the method says when the domain has values,
// its flag cleared.
void FinishElem(const KnowledgeBase& kb, int d, ValElem& e);

// What Eval stores in a's element of group g (slot s of vec), from the elements of vec it
// depends on, normalised by the method, its flag 0; for a basic attribute the element it
// holds, normalised. Nothing is stored or flagged: vec need not belong to an option.
ValElem ElemValue(KnowledgeBase& kb, int a, int g, const ValView& vec, int s);

}  // namespace kav::eval
