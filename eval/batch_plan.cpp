// The evaluation compiled for the rows of a table.
#include "eval/batch_plan.h"

#include "eval/propagation.h"
#include "model/att_context.h"
#include "model/value_vectors.h"
#include "store/real48.h"

namespace kav::eval {

namespace {

// As storing an element in a vector and reading it back.
void Round(ValElem& e) {
  for (double& m : e.mem) m = store::RoundReal48(m);
}

// The value of a crisp element: the only one of its first d with a membership above 0,
// and that membership 1; else -1.
std::int8_t OneValue(const ValElem& e, int d) {
  // With d 3, memberships {0, 1, 0} give 1 and {0, 0.5, 0} gives -1. The result counts from 0, and
  // an element with no membership above 0 also gives -1.
  int one = -1;
  for (int v = 0; v < d && v < model::kMaxValues; ++v) {
    if (e.mem[v] > 0.0) {
      if (one >= 0 || e.mem[v] != 1.0) return -1;
      one = v;
    }
  }
  return static_cast<std::int8_t>(one);
}

}  // namespace

// Appends an attribute after everything it is evaluated from, so one forward pass over the list is
// enough. Marking it done on entry keeps an attribute reached along two paths from being listed
// twice.
void BatchPlan::Order(int a, std::vector<bool>& done, std::vector<int>& order) {
  if (done[a]) return;
  done[a] = true;
  const model::AttRec& r = kb_.A(a);
  if (r.kind == model::kChain) Order(r.links[1], done, order);
  if (r.kind == model::kAggregate) {
    for (int i = 1; i <= r.low_count; ++i) Order(r.links[i], done, order);
  }
  if (r.kind != model::kBasic) order.push_back(a);
}

// mem(j, v) gives the membership of value v, counted from 1, of argument j, counted from 0. The
// node's args, rules and d must be filled in before the call.
template <class Mem>
void BatchPlan::Walk(const Node& n, const Mem& mem, ValElem& e) const {
  WalkRules(n.args, fuzzy_, mem, [&](int i) { return rules_[n.rules + i]; }, e);
  Finish(n.d, e);
}

void BatchPlan::Finish(int d, ValElem& e) const {
  FinishElem(kb_, d, e);
  Round(e);
}

BatchPlan::BatchPlan(KnowledgeBase& kb) : kb_(kb), fuzzy_(kb.prop_comb == kCombMin) {
  // Slot 0 means no slot, hence the extra entry. A size of 0 makes OneValue return -1.
  slot_d_.assign(kb.vec_capacity + 1, 0);
  // Order leaves basic attributes out, so their sizes are recorded here, from their slots in group
  // 1.
  for (int b = kb.first_basic; b != 0; b = kb.A(b).links[2]) {
    slot_d_[model::AttSlot(kb, b, 1)] = static_cast<std::int8_t>(model::DomSize(kb, b));
  }
  std::vector<bool> done(kb.max_att + 1, false);
  std::vector<int> order;
  Order(model::kRoot, done, order);
  for (int g = 1; g <= kb.grp_count; ++g) {
    for (int a : order) {
      const ElemPlan p = PlanElem(kb, a, g);
      Node n;
      n.slot = model::AttSlot(kb, a, g);
      if (n.slot == 0) continue;  // the root of a base without trees
      n.d = p.d;
      n.source = p.source;
      slot_d_[n.slot] = static_cast<std::int8_t>(p.d);
      if (p.source == ElemSource::kCopied) n.from_slot = model::AttSlot(kb, p.from, g);
      if (p.source == ElemSource::kUndefined || p.source == ElemSource::kKept) {
        // The same in every row: set once in each row state.
        ValElem e;
        model::ClrElem(e);
        Finish(n.d, e);
        fixed_.emplace_back(n.slot, e);
        continue;
      }
      if (p.source == ElemSource::kRules) {
        const model::AttRec& r = kb.A(a);
        model::AttCtx ctx;
        model::AccCtx(kb, a, g, ctx);
        int stride = 1;
        for (int i = 1; i <= r.low_count; ++i) {
          // An argument with a single value cannot change the rule number, so it gets no stride.
          // Counts 3, 1 and 2 leave two arguments with strides 1 and 3, and a final stride of 6.
          if (ctx.low_count[i] < 2) continue;
          n.arg_slot[n.args.k] = model::AttSlot(kb, r.links[i], g);
          n.stride[n.args.k] = stride;
          n.args.count[n.args.k++] = ctx.low_count[i];
          stride *= ctx.low_count[i];
        }
        kb.IntErr(stride == ctx.function.RuleCount(), "EvalRules: Rules");
        // Kept as an index because rules_ grows with later nodes. The rules are copied before the
        // context is released.
        n.rules = static_cast<int>(rules_.size());
        for (int i = 0; i < stride; ++i) rules_.push_back(ctx.function.Rule(i));
        model::RelCtx(kb, ctx);
        // Every rule's element under crisp arguments: argument j has value (rule / stride j)
        // mod count j, and the others 0.
        n.crisp = static_cast<int>(crisp_.size());
        // With counts 3 and 2 and strides 1 and 3, rule 4 has 4 / 1 mod 3 = 1 and 4 / 3 mod 2 = 1,
        // the second value of both arguments.
        for (int rule = 0; rule < stride; ++rule) {
          ValElem e;
          Walk(
              n,
              [&](int j, int v) {
                return (rule / n.stride[j]) % n.args.count[j] == v - 1 ? 1.0 : 0.0;
              },
              e);
          crisp_.push_back(e);
          crisp_one_.push_back(OneValue(e, n.d));
        }
      }
      nodes_.push_back(n);
    }
  }
}

void BatchPlan::FinishBasic(int d, ValElem& e) const {
  Round(e);
  Finish(d, e);
}

// The row refers to the plan, which must outlive it.
BatchRow::BatchRow(const BatchPlan& plan)
    : plan_(plan),
      elems_(plan.slot_d_.size()),
      one_(plan.slot_d_.size(), -1),
      crisp_id_(plan.slot_d_.size(), -1) {
  for (const auto& [s, e] : plan.fixed_) Set(s, e);
}

// Must follow each change of an element outside the crisp table, or Eval would pick rules by an
// outdated value.
void BatchRow::Keep(int s) {
  one_[s] = OneValue(elems_[s], plan_.slot_d_[s]);
  crisp_id_[s] = -1;
}

// Stores the element as given, without rounding or finishing it.
void BatchRow::Set(int s, const ValElem& e) {
  elems_[s] = e;
  Keep(s);
}

void BatchRow::Eval() {
  for (const BatchPlan::Node& n : plan_.nodes_) {
    ValElem& e = elems_[n.slot];
    switch (n.source) {
      case ElemSource::kCopied:
        e = elems_[n.from_slot];
        plan_.Finish(n.d, e);
        Keep(n.slot);
        break;
      case ElemSource::kUndefined:
      case ElemSource::kKept:
        break;  // fixed
      case ElemSource::kRules: {
        int rule = 0;
        bool crisp = true;
        // Stops at the first argument that is not crisp, leaving a rule number that is not used.
        // With no arguments, rule 0 is taken.
        for (int j = 0; j < n.args.k && crisp; ++j) {
          const int v = one_[n.arg_slot[j]];
          crisp = v >= 0;
          rule += v * n.stride[j];
        }
        if (crisp) {
          // If the node's table starts at 20, rule 4 is entry 24, and no rules are walked.
          const int id = n.crisp + rule;
          e = plan_.crisp_[id];
          one_[n.slot] = plan_.crisp_one_[id];
          crisp_id_[n.slot] = id;
          break;
        }
        ValElem x;
        plan_.Walk(n, [&](int j, int v) { return elems_[n.arg_slot[j]].mem[v - 1]; }, x);
        e = x;
        Keep(n.slot);
        break;
      }
    }
  }
}

}  // namespace kav::eval
