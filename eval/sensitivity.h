// What would change the result: for one evaluated option and group, the values the option's
// attributes would take with one basic attribute's value one step worse or better (the
// one-step analysis), and the smallest sets of basic-attribute changes that bring an
// attribute up to a value (the target search). Everything is computed in a value vector of
// the analysis' own from the option's evaluated one, recomputing only the elements a change
// reaches, with the functions, method and rounding of the evaluation itself, so each result
// equals what evaluating the changed option gives; the model and its options stay as they
// were.
//
// The option is to be evaluated first, the knowledge base free of cycles and its propagation
// method valid: the callers evaluate first. An element still flagged (a group flag alone, as a
// group added after the option leaves it, means nothing) is computed as the next evaluation
// would compute it.
#pragma once

#include <vector>

#include "model/knowledge_base.h"
#include "store/typed_access.h"

namespace kav::eval {

using store::ValElem;

// The option's values after one change, indexed by attribute number (0 unused); a basic
// attribute's entry is its one element, every other's its element of the group.
using AttValues = std::vector<ValElem>;

struct StepOutcome {
  bool possible = false;  // false: no such step ("-")
  AttValues values;       // empty when not possible
};

struct SensitivityRow {
  int att = 0;  // a basic attribute
  StepOutcome worse, better;
};

struct Sensitivity {
  int option = 0, group = 0;
  AttValues current;                 // the option's values as evaluated
  std::vector<SensitivityRow> rows;  // every basic attribute, in tree order
};

// The one-step analysis. A step moves every membership of the element to the neighbouring
// value in the direction of the domain's order; it is possible for a discrete domain of at
// least two values with an order, a defined element, and no membership at the end it moves
// towards (the worst value has no step worse, the best none better).
Sensitivity OneStep(model::KnowledgeBase& kb, int o, int g);

// The attributes a change of attribute b reaches, in tree order: b, the aggregates above it
// and whatever takes their values through chains (the root left out).
std::vector<int> ReachedBy(const model::KnowledgeBase& kb, int b);

// One basic attribute given a value: crisp, the membership of that value 1.
struct Change {
  int att = 0;
  int value = 0;  // value index
  int steps = 0;  // how far value lies from the element's worst value of positive membership
  bool operator==(const Change&) const = default;
};

struct TargetSet {
  std::vector<Change> changes;  // in tree order of the attributes
  int steps = 0;                // of all changes together
  bool operator==(const TargetSet&) const = default;
};

struct TargetQuery {
  int option = 0, group = 1;
  int att = 0;    // the attribute whose value is aimed at
  int value = 0;  // the value index it is to reach at least
  int max_changes = 3;
  int max_sets = 10;
  // Tries every value of every attribute, without the pruning the monotonicity of the
  // functions allows: for checking the pruned search.
  bool exhaustive = false;
};

// Whether the option's value on att reaches at least value: the worst value with positive
// membership is value or better in the order of att's domain (index order when it has none).
bool Reaches(model::KnowledgeBase& kb, int att, const ValElem& e, int value);

struct TargetResult {
  std::vector<TargetSet> sets;
  // Whether the search could prune by monotonicity: every function a change reaches has
  // ordered domains, no inverted rule and a lower end that never falls when an argument gets
  // better. Otherwise every value of every attribute was tried.
  bool pruned = false;
};

// The smallest sets of changes of basic attributes (discrete, at least two values) under
// which the option's value on q.att reaches q.value: fewest attributes first, then fewest
// steps in all, then tree order; no set that holds a smaller set found; at most q.max_sets.
// No set when the value is reached already or no set of up to q.max_changes attributes does.
TargetResult FindTarget(model::KnowledgeBase& kb, const TargetQuery& q);

}  // namespace kav::eval
