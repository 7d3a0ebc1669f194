// Rule consistency and bounds: checks the entered rules of a utility function against the
// declared domain orders, derives the bounds of the rules not entered, measures how far the
// function is determined, explains a bound by its sources and proposes the next rule to ask.
// Everything works on a plain copy of one rule table (RuleTable); the function object's own
// UpdFnc fills it from the object and writes the rules and the determinedness back.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace kav::model {

constexpr int kFncArgs = 10;       // argument positions 1..10
constexpr int kMaxConflicts = 10;  // a full list stands for ten or more contradictions

// Orders are DomOrder values (0 None, 1 Increasing, 2 Decreasing); consistency settings, of a
// function (ChkMode) and of the knowledge base (global), are 0 No, 1 Default, 2 Yes.

// Value index (1-based) of each argument 1..10; 0 for an argument that does not count.
// Element 0 is unused, so the vector has the shape of the rule tables' argument vectors.
using ArgVec = std::array<int, kFncArgs + 1>;

// One elementary rule: entered flag and the interval low..high of own value indices.
struct TblRule {
  bool entered = false;
  std::int16_t low = 1;
  std::int16_t high = 1;
  bool operator==(const TblRule&) const = default;
};

// A rule table with what the checks need to know about its domains. An argument counts when
// it has at least 2 values; rules are in rule index order (first counting argument fastest),
// so rules.size() is the product of the counting arguments' value counts.
struct RuleTable {
  int n = 0;                                  // value count of the attribute's own domain
  int own_order = 0;                          // DomOrder of the own domain
  int chk_mode = 1;                           // the function's ChkMode
  double determined = 0.0;                    // the stored determinedness
  std::array<int, kFncArgs + 1> arg_count{};  // 1..10; 0 for absent arguments
  std::array<int, kFncArgs + 1> arg_order{};  // 1..10
  std::vector<TblRule> rules;
};

// Rule indices in the order found; the same rule may appear more than once.
struct ConflictList {
  int count = 0;
  std::array<std::int16_t, kMaxConflicts> rules{};
  void Add(int rule) {
    if (count < kMaxConflicts) rules[count++] = static_cast<std::int16_t>(rule);
  }
};

// True for Yes, and for Default unless the global setting is No.
bool ChkOn(int mode, int global);
// The effective checking of a function: 0 off or 2 on. Reads the shape of t, not its rules.
int ChkState(bool has_fnc, int fnc_type, int repr, int mode, int global, const RuleTable& t);

int RuleIdx(const RuleTable& t, const ArgVec& v);
void RuleArgs(const RuleTable& t, int index, ArgVec& v);
// 1 equal, 2 a <= b, 3 a >= b, 0 incomparable (over the counting arguments).
int CmpRules(const RuleTable& t, const ArgVec& a, const ArgVec& b);

// Every non-entered rule gets 1..n.
void RstBnd(RuleTable& t);
// With a Decreasing own domain, (low, high) := (n + 1 - high, n + 1 - low) for every rule.
void MirBnd(RuleTable& t);
// Narrows the non-entered rules to what the entered rules imply under the domain orders; with
// any contradiction lists it and leaves every non-entered rule at 1..n.
void DerBnd(RuleTable& t, int global, ConflictList& out);
// The line passes alone, on bounds already mirrored: narrows non-entered rules along each
// ordered argument until nothing changes and lists the conflicts in the order met. DerBnd uses
// them for the order of its list; an entered interval can stop their propagation, so their
// bounds may stay wider than DerBnd's.
void PassBnd(RuleTable& t, ConflictList& out);
// The number of entered rules that contradict another entered rule under the domain orders
// (either end of a conflict counts); 0 when the function is not checked. Changes nothing.
int ConflictRules(const RuleTable& t, int global);
// Computes the mean rule determinedness; stores it and returns true when it differs.
bool CalcDet(RuleTable& t);
// The table part of UpdFnc: nothing (count 0) unless changed; else DerBnd or RstBnd as the
// setting says, then CalcDet. Returns whether the determinedness changed.
bool UpdTable(RuleTable& t, bool changed, int global, ConflictList& out);

// Entered rules that the rule x with interval low..high would contradict, in index order.
void ChkNewRule(const RuleTable& t, const ArgVec& x, int low, int high, int global,
                ConflictList& out);
// The entered rules that determine the worse (Low) or better (High) bound of rule r: flags
// (one per rule, resized to the rule count) and their count.
int LowSources(const RuleTable& t, int r, int global, std::vector<std::uint8_t>& flags);
int HighSources(const RuleTable& t, int r, int global, std::vector<std::uint8_t>& flags);
// The next rule to ask about (set into current), or 0 with current kept when all are entered.
int AskRule(const RuleTable& t, int& current);
// Euclidean distance from rule r to the nearest other entered rule; 100.0 when there is none.
double RuleDist(const RuleTable& t, int r);

// 100 x fraction rounded to the nearest integer, halves away from zero: the figure shown
// before "%" for the determinedness and the share of defined rules.
int Percent(double fraction);

}  // namespace kav::model
