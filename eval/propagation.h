// The propagation methods of evaluation: how an aggregate's distribution is computed from its
// lower-level attributes' distributions through its rule table, how a distribution is
// normalised, and the setting that chooses the method.
#pragma once

#include <string_view>

#include "model/knowledge_base.h"
#include "store/typed_access.h"

namespace kav::eval {

using model::KnowledgeBase;
using store::ValElem;
using store::ValView;

// The combination of argument memberships.
constexpr int kCombMin = 1;
constexpr int kCombProduct = 2;
// The normalisation of a result.
constexpr int kNormNone = 0;
constexpr int kNormMax = 1;
constexpr int kNormSum = 2;

// Whether the pair is one of the methods: Fuzzy (1, 0), Fuzzy normalized (1, 1) or
// Probabilistic (2, 2).
bool IsMethod(int comb, int norm);
// "Fuzzy" (1, 0), "FuzzyNorm" (1, 1), "Prob" (2, 2); any other pair "<error>".
std::string_view PropagationWord(int comb, int norm);

// Stores a new method; when it differs from the stored one every element of every option
// needs evaluation again. True on a change.
bool SetPropagation(KnowledgeBase& kb, int comb, int norm);

// The distribution of aggregate a in group g from the elements of its lower-level attributes
// in vec, through a's function of group g (which must exist): every rule adds its weight, the
// combination of its arguments' memberships, to the values of its interval. Rules not entered
// take part with their derived bounds. Only the rules whose argument values all have a
// membership above 0 are visited; the others cannot add anything.
void EvalRules(KnowledgeBase& kb, int a, int g, const ValView& vec, ValElem& e);

// Normalises the first d memberships. By the maximum: divided by the largest, or undefined
// when that is not positive. By the sum: divided by the sum whenever it is positive, even
// when it is 1 within the precision of the stored reals, or 1/d each when it is not.
void Normalise(int norm, int d, ValElem& e);

}  // namespace kav::eval
