// Long random sequences of domain, function and tree operations on knowledge bases with
// functions. After every check the model is exactly as before it (the tally aside); after every
// performer the model's invariants hold, every table matches its arguments (rule count, entered
// count, intervals within the own domain, the rules not entered holding the bounds the entered
// ones imply, the determinedness), and every option's memberships still belong to the values they
// were given for: each value carries an id in its name, and a defined distribution holds, for each
// value, the membership the test gave that id, or 0 for a value inserted since.
#include <random>
#include <set>
#include <sstream>

#include "model/att_context.h"
#include "model/attribute_tree.h"
#include "model/domain.h"
#include "model/groups.h"
#include "model/options.h"
#include "model/update_function.h"
#include "model/utility_function.h"
#include "model/value_vectors.h"
#include "store/real48.h"
#include "tests/model/model_fixture.h"

namespace kav::model {
namespace {

// Drives a knowledge base through one random operation per call to Step and tests the result each
// time. Step draws an operation and an attribute, asks the matching check where there is one, and
// runs the performer only if that check agrees. It then renews the memberships through Stamp where
// needed and runs CheckModel, CheckTables and CheckValues. Stamp and CheckValues share stamped_,
// which records the option and value id pairs that were given a membership. The fixture starts
// each run on a new base, stops it at the first failure and finally requires the counters to show
// that the interesting states were reached.
class DomFncRandom : public RandomSteps {
 public:
  using RandomSteps::RandomSteps;

  // The search starts above kRoot, so the root is never drawn here; cases that want it as a parent
  // name it themselves. The result is 0 while the trees are empty, which is why the cases test a
  // before using it.
  int Att() {
    return PickAtt(kRoot + 1, [](int) { return true; });
  }
  // A random attribute of the trees for which ok holds, or 0.
  template <class F>
  int Pick(F ok) {
    return PickAtt(kRoot + 1, ok);
  }
  int Size(int a) { return DomSize(kb_, a); }
  bool Discrete(int a) { return kb_.A(a).dom_type == kDomDiscrete; }

  // Ids rise from 1 and are never reused by one object, even across NewBase, so a pair left in
  // stamped_ by a deleted value cannot match a later one.
  TextRec NewName() { return TextRec::Make("#" + std::to_string(++last_id_)); }
  // Reads "#12" as 12 and gives -1 for a name without the mark. What follows the mark must be a
  // number, or stoi throws.
  static int IdOf(const TextRec& t) {
    const std::string n = t.Name();
    return n.size() > 1 && n[0] == '#' ? std::stoi(n.substr(1)) : -1;
  }
  // Yields 0.2, 0.4, 0.6 or 0.8: option 1 with id 2 gives 13 % 4 + 1 = 2, so 0.4. It must stay
  // above 0, which stands for a value inserted later, and below 1, because a list of nothing but
  // ones is taken as undefined.
  static double Mem(int o, int id) { return ((o * 7 + id * 3) % 4 + 1) / 5.0; }

  // Every defined basic element gets, for each value, the membership of its id.
  void Stamp() {
    for (int o = 1; o <= kb_.opt_count; ++o) {
      for (int x = kRoot + 1; x <= kb_.max_att; ++x) {
        const AttRec& r = kb_.A(x);
        if (r.free || r.kind != kBasic) continue;
        // Without discrete values there is no id to stamp, so the element gets ten ones, the
        // undefined distribution that CheckValues skips.
        if (!Discrete(x) || Size(x) < 1) {
          t_.SetElem(o, x, 1, std::vector<double>(10, 1.0), 1);
          continue;
        }
        // Places past the last value stay 0, so a stamped list never looks like the all-ones list.
        std::vector<double> m(10, 0.0);
        auto d = kb_.LockDom(r.dom);
        for (int v = 1; v <= d->Count(); ++v) {
          const int id = IdOf(d->Value(v));
          m[v - 1] = Mem(o, id);
          stamped_.insert({o, id});
        }
        t_.SetElem(o, x, 1, m, 1);
      }
    }
  }

  std::string CheckValues() {
    for (int o = 1; o <= kb_.opt_count; ++o) {
      for (int x = kRoot + 1; x <= kb_.max_att; ++x) {
        const AttRec& r = kb_.A(x);
        if (r.free || r.kind != kBasic || !Discrete(x)) continue;
        const std::vector<double> e = t_.Elem(o, x, 1);
        // An undefined distribution has no membership per value to compare, so it is passed over.
        if (std::all_of(e.begin(), e.end(), [](double m) { return m >= 1.0; })) continue;
        auto d = kb_.LockDom(r.dom);
        for (int v = 1; v <= d->Count(); ++v) {
          const int id = IdOf(d->Value(v));
          // A value inserted since the last stamp has no pair in stamped_ and must hold 0. Pairs
          // of deleted values stay in the set and do no harm, as only ids now in the domain are
          // looked up.
          const double want = stamped_.count({o, id}) ? Mem(o, id) : 0.0;
          // The expectation is rounded to the 48-bit real format first, since 0.2 and its like
          // have no exact binary form and the plain double would differ.
          if (e[v - 1] != store::RoundReal48(want)) {
            std::ostringstream os;
            os << "option " << o << " attribute " << x << " value " << v << " (id " << id
               << ") holds " << e[v - 1] << ", not " << want << "; the list (id:membership):";
            for (int w = 1; w <= d->Count(); ++w) os << " " << IdOf(d->Value(w)) << ":" << e[w - 1];
            return os.str();
          }
        }
      }
    }
    return "";
  }

  // Returns the first mismatch as text, or an empty string when all tables agree. It recomputes
  // the expected figures from the attributes' present domains, so a table left behind by a domain
  // or tree change shows up here.
  std::string CheckTables() {
    for (int a = kRoot + 1; a <= kb_.max_att; ++a) {
      const AttRec& r = kb_.A(a);
      if (r.free) continue;
      int size = 1;
      // A lower attribute without values counts as one, so sizes 3, 0 and 2 give 6 rules and not
      // 0.
      for (int i = 1; i <= r.low_count; ++i) size *= std::max(1, Size(r.links[i]));
      const int n = Size(a);
      for (int g = 1; g <= kb_.grp_count; ++g) {
        if (r.fnc[g] == 0) continue;
        auto f = kb_.LockFnc(r.fnc[g]);
        std::ostringstream os;
        os << "function of " << a << " group " << g << ": ";
        if (f->RuleCount() != size) return os.str() + "rule count";
        int entered = 0;
        for (int k = 0; k < size; ++k) {
          const store::RuleRec rule = f->Rule(k);
          entered += rule.entered;
          // Since size is at least 1, a function whose own attribute has no values left fails here
          // too: no interval fits into 1 to 0.
          if (rule.low < 1 || rule.low > rule.high || rule.high > n) return os.str() + "interval";
        }
        if (entered != f->Entered()) return os.str() + "entered count";
        if (f->Determined() != store::RoundReal48(TableDet(*f, n))) return os.str() + "determined";
        bool narrowed = false;
        const std::string derived = CheckDerived(kb_, a, g, &narrowed);
        if (!derived.empty()) return os.str() + derived;
        narrowed_ += narrowed;
      }
    }
    return "";
  }

  // Edits one to six random rules of an existing function; the attribute must have at least one
  // value. A rule may be drawn twice, and the later edit then counts. UpdFnc has to come after the
  // edits and before RelCtx, which ends the use of the context.
  void EnterRules(int a, int g) {
    AttCtx ctx;
    AccCtx(kb_, a, g, ctx);
    const int n = ctx.value_count;
    const int edits = R(1, 6);
    for (int i = 0; i < edits; ++i) {
      const int k = R(0, ctx.function.RuleCount() - 1);
      const int lo = R(1, n);
      if (R(0, 4) == 0) {
        // One edit in five takes a rule back to not entered with the full interval 1 to n.
        SetPtRI(kb_, ctx, k, 1, n, 0);
      } else {
        // The upper bound is drawn from lo upwards, so the interval is never reversed: with n = 4
        // and lo = 2 it ends at 2, 3 or 4.
        SetPtRI(kb_, ctx, k, lo, R(lo, n), 1);
      }
    }
    UpdFnc(kb_, ctx);
    RelCtx(kb_, ctx);
  }

  // Performs one operation and then all checks. The checks do not all start with Can: InsDomVal,
  // DelDomVal, MovDomVal, CopDomVal, SetDomCls, CreDom, CreDisFnc and InsOpt are asked first, and
  // AddDomVal, CutDomVal, RotDomVal, PutDomVal, PutDomCls, MakeDom, CreFnc and AddOpt do the work.
  void Step() {
    what_.str("");
    int op = R(0, 37);
    // 32 and 33 become 8, and 34 to 37 become 23, so together with 24 rule entry takes 6 of the 38
    // draws.
    if (op >= 32) op = op < 34 ? 8 : 23;  // domains and functions more often
    int a = Att();
    // Most operations go to an attribute they apply to.
    const bool aim = R(0, 4) != 0;
    // Replaces a by a fitting attribute, or by 0 if none fits. One step in five keeps the free
    // draw, so the cases must still test their own conditions.
    auto pick = [&](auto ok) {
      if (aim) a = Pick(ok);
    };
    if (op == 8) pick([&](int x) { return kb_.A(x).dom == 0; });
    if (op == 11) pick([&](int x) { return Discrete(x); });
    if (op >= 12 && op <= 14) pick([&](int x) { return Discrete(x) && Size(x) < 4; });
    if (op >= 15 && op <= 21) pick([&](int x) { return Discrete(x) && Size(x) >= 1; });
    if (op == 22) pick([&](int x) { return kb_.A(x).dom_type == kDomContiguous; });
    if (op == 23 || op == 24) {
      pick([&](int x) {
        return kb_.A(x).kind == kAggregate && Size(x) >= 2 && FncSize(kb_, x) >= 2;
      });
    }
    if (op == 25) pick([&](int x) { return kb_.A(x).kind == kAggregate; });
    what_ << "op " << op << " a " << a;
    // Set where memberships are to be given afresh. Stamp then runs before CheckValues, so only
    // operations that leave this false, such as inserting, deleting or moving a value, are tested
    // for carrying the memberships along.
    bool restamp = false;
    switch (op) {
      case 0:
      case 1:
      case 2: {
        const int p = R(0, 2) == 0 || a == 0 ? kRoot : a;
        // Positions run from 1 to one past the last lower attribute: with two of them, 3 appends.
        const int k = R(1, kb_.A(p).low_count + 1);
        what_ << " InsAtt " << p << " " << k;
        if (Ok(Check([&] { return CanInsAtt(kb_, p, k); }))) {
          const int x = InsAtt(kb_, p, k);
          // Mostly with a small discrete domain at once, built by the editor's operations.
          if (R(0, 3) != 0 && Ok(Check([&] { return CreDom(kb_, x, kDomDiscrete); }))) {
            MakeDom(kb_, x, kDomDiscrete);
            for (int n = R(1, 4); n > 0; --n) {
              const int v = R(1, Size(x) + 1);
              if (Ok(Check([&] { return InsDomVal(kb_, x, v); })))
                AddDomVal(kb_, x, v, NewName(), true);
            }
          }
        }
        restamp = true;
        break;
      }
      case 3:
        if (a == 0) break;
        what_ << " DelTree";
        if (Ok(Check([&] { return CanDelTree(kb_, a); }))) DelTree(kb_, a);
        restamp = true;
        break;
      case 4: {
        if (a == 0) break;
        const int p = Att() ? Att() : kRoot;
        const int k = R(1, kb_.A(p).low_count + 1);
        what_ << " CopTree " << p << " " << k;
        if (Ok(Check([&] { return CanCopTree(kb_, a); })) &&
            Ok(Check([&] { return CanCopAt(kb_, a, p, k); })))
          CopTree(kb_, a, p, k);
        restamp = true;
        break;
      }
      case 5: {
        if (a == 0) break;
        // Att cannot return the root, so the root gets its own chance of one in four as the
        // target.
        const int p = R(0, 3) == 0 ? kRoot : (Att() ? Att() : kRoot);
        const int k = R(1, kb_.A(p).low_count + 1);
        what_ << " MovTree " << p << " " << k;
        if (Ok(Check([&] { return CanMovSrc(kb_, a); })) &&
            Ok(Check([&] { return CanMovTree(kb_, a, p, k); })))
          MovTree(kb_, a, p, k);
        restamp = true;
        break;
      }
      case 6: {
        const int s = Att();
        if (a == 0 || s == a) break;
        what_ << " SetChain " << s;
        if (Ok(Check([&] { return CanChainSrc(kb_, a); })) &&
            Ok(Check([&] { return CanChain(kb_, a, s); })))
          SetChain(kb_, a, s);
        restamp = true;
        break;
      }
      case 7:
        if (a == 0) break;
        what_ << " ClrChain";
        if (Ok(Check([&] { return CanClrChain(kb_, a); }))) ClrChain(kb_, a);
        restamp = true;
        break;
      case 8: {
        if (a == 0 || kb_.A(a).dom != 0) break;
        const int type = R(0, 6) == 0 ? kDomContiguous : kDomDiscrete;
        what_ << " CreDom " << type;
        if (Ok(Check([&] { return CreDom(kb_, a, type); }))) MakeDom(kb_, a, type);
        break;
      }
      case 9: {
        if (a == 0 || R(0, 2) != 0) break;
        what_ << " DelDom";
        if (!Ok(Check([&] { return CanDelDom(kb_, a); }))) break;
        std::vector<int> list;
        // The chain is listed before the deletion, so the test below does not rely on links that
        // may have changed by then.
        for (int x = a; x != 0; x = kb_.A(x).chain_next) list.push_back(x);
        DelDom(kb_, a);
        for (int x : list) {
          if (kb_.A(x).kind != kBasic) continue;
          for (int o = 1; o <= kb_.opt_count; ++o) {
            // Without a domain, every basic attribute of the chain must be back at the undefined
            // distribution in each option.
            EXPECT_EQ(t_.Elem(o, x, 1), std::vector<double>(10, 1.0)) << what_.str();
          }
        }
        break;
      }
      case 10: {
        const int s = Att();
        if (a == 0 || s == 0 || s == a) break;
        what_ << " CopDom from " << s;
        if (Ok(Check([&] { return CanCopDom(kb_, a, s); }))) CopDom(kb_, s, a);
        restamp = true;
        break;
      }
      case 11: {
        if (a == 0 || !Discrete(a)) break;
        const int order = R(0, 2);
        what_ << " SetDomOrd " << order;
        // SetDomOrd has no check of its own here, so chained attributes are kept out by this test.
        if (kb_.A(a).kind != kChain) SetDomOrd(kb_, a, order);
        break;
      }
      case 12:
      case 13:
      case 14: {
        if (a == 0 || !Discrete(a)) break;
        const int v = R(1, Size(a) + 1);
        what_ << " InsDomVal " << v;
        if (Ok(Check([&] { return InsDomVal(kb_, a, v); })))
          AddDomVal(kb_, a, v, NewName(), R(0, 3) != 0);
        break;
      }
      case 15:
      case 16: {
        if (a == 0 || !Discrete(a) || Size(a) < 1) break;
        const int v = R(1, Size(a));
        what_ << " DelDomVal " << v;
        if (Ok(Check([&] { return DelDomVal(kb_, a, v); }))) CutDomVal(kb_, a, v);
        break;
      }
      case 17:
      case 18: {
        if (a == 0 || !Discrete(a) || Size(a) < 1) break;
        const int from = R(1, Size(a)), to = R(1, Size(a));
        what_ << " MovDomVal " << from << " " << to;
        if (Ok(Check([&] { return MovDomVal(kb_, a, from, to); }))) RotDomVal(kb_, a, from, to);
        break;
      }
      case 19: {
        if (a == 0 || !Discrete(a) || Size(a) < 1) break;
        const int from = R(1, Size(a)), to = R(1, Size(a));
        what_ << " CopDomVal " << from << " " << to;
        if (Ok(Check([&] { return CopDomVal(kb_, a, from, to); }))) PutDomVal(kb_, a, from, to);
        restamp = true;
        break;
      }
      case 20: {
        if (a == 0 || !Discrete(a) || Size(a) < 1 || kb_.A(a).kind == kChain) break;
        const int v = R(1, Size(a)), cls = R(0, 2);
        what_ << " SetDomCls " << v << " " << cls;
        if (Ok(Check([&] { return SetDomCls(kb_, a, v, cls); }))) PutDomCls(kb_, a, v, cls);
        break;
      }
      case 21: {
        if (a == 0 || !Discrete(a) || Size(a) < 1 || kb_.A(a).kind == kChain) break;
        what_ << " SetDomVal";
        SetDomVal(kb_, a, R(1, Size(a)), NewName());
        // The new name brings a new id that is not in stamped_, so without a new stamp CheckValues
        // would expect 0 for a value that already had a membership.
        restamp = true;
        break;
      }
      case 22: {
        if (a == 0 || kb_.A(a).dom_type != kDomContiguous || kb_.A(a).kind == kChain) break;
        SetConDom(kb_, a, TextRec::Make("unit"), R(0, 4));
        break;
      }
      case 23:
      case 24: {
        if (a == 0 || kb_.A(a).kind != kAggregate) break;
        const int g = R(1, kb_.grp_count);
        if (kb_.A(a).fnc[g] != 0) {
          what_ << " EnterRules " << g;
          EnterRules(a, g);
          break;
        }
        int size = 0;
        what_ << " CreFnc " << g;
        // size goes through the check before it is handed to CreFnc, so the two calls must keep
        // this order.
        if (!Ok(Check([&] { return CreDisFnc(kb_, a, g, 0, size); }))) break;
        CreFnc(kb_, a, g, 0, size);
        EnterRules(a, g);
        break;
      }
      case 25: {
        // The source needs a function in some group, but sg is drawn freely and may name a group
        // without one.
        const int s = Pick([&](int x) { return CountFnc(kb_, x) > 0; });
        if (a == 0 || s == 0 || kb_.A(s).kind != kAggregate) break;
        const int sg = R(1, kb_.grp_count), dg = R(1, kb_.grp_count);
        what_ << " CopFnc " << s << "/" << sg << " " << dg;
        if (Ok(Check([&] { return CanCopFnc(kb_, s, a, dg); }))) CopFnc(kb_, s, sg, a, dg);
        break;
      }
      case 26:
        if (a == 0 || R(0, 9) != 0) break;
        what_ << " DelAllFnc";
        DelAllFnc(kb_, a);
        break;
      case 27: {
        const int o = R(1, kb_.opt_count + 1);
        what_ << " AddOpt " << o;
        if (Ok(Check([&] { return InsOpt(kb_, o); }))) AddOpt(kb_, o);
        // Pairs are keyed by option number, and an insertion at o can renumber the options after
        // it.
        restamp = true;
        break;
      }
      case 28:
        if (R(0, 5) != 0) break;
        what_ << " AddGrp";
        if (Ok(Check([&] { return CanAddGrp(kb_); }))) AddGrp(kb_, TextRec{});
        break;
      case 29: {
        if (a == 0) break;
        const int p = Att() ? Att() : kRoot;
        const int k = R(1, kb_.A(p).low_count + 1);
        what_ << " MovAtt " << p << " " << k;
        if (Ok(Check([&] { return CanMovLow(kb_, a); })) &&
            Ok(Check([&] { return CanMovAtt(kb_, a, p, k); })))
          MovAtt(kb_, a, p, k);
        restamp = true;
        break;
      }
      case 30:
        if (a == 0 || R(0, 2) != 0) break;
        what_ << " DelLow";
        if (Ok(Check([&] { return CanDelLow(kb_, a); }))) DelLow(kb_, a);
        restamp = true;
        break;
      default:
        // Only 31 arrives here, so a new base comes about once in 38 * 61 = 2318 steps, leaving
        // long histories in between.
        if (R(0, 60) == 0) {
          what_ << " NewBase";
          NewBase(kb_);
          stamped_.clear();
        }
        break;
    }
    if (restamp) Stamp();
    // The model's own invariants come first because the other two checks follow its links and
    // domain numbers; each assertion leaves Step at once.
    ASSERT_EQ(CheckModel(kb_), "") << what_.str();
    ASSERT_EQ(CheckTables(), "") << what_.str();
    ASSERT_EQ(CheckValues(), "") << what_.str();
    for (int a2 = kRoot + 1; a2 <= kb_.max_att; ++a2) {
      const AttRec& r = kb_.A(a2);
      if (r.free) continue;
      // Counted anew after each step, so a function that lives for 100 steps adds 100.
      rules_seen_ += CountFnc(kb_, a2);
      if (Discrete(a2) && Size(a2) >= 3) ++values_seen_;
    }
  }

  long rules_seen_ = 0;
  long values_seen_ = 0;
  long narrowed_ = 0;  // functions seen with bounds narrower than the full interval

 private:
  int last_id_ = 0;
  std::set<std::pair<int, int>> stamped_;  // (option, value id) given a membership
};

class DomFncRandomTest : public ModelTest {
 protected:
  // The arena size is a parameter so that a derived fixture can run the same sequences in less
  // memory.
  explicit DomFncRandomTest(std::size_t arena = platform::kDefaultArenaSize) : ModelTest(arena) {}
  void Run(unsigned seed, int steps) {
    SCOPED_TRACE(seed);
    NewBase(kb());  // the value ids start again
    DomFncRandom m(*this, kb(), seed);
    for (int i = 0; i < steps; ++i) {
      SCOPED_TRACE(i);
      // A fatal assertion only leaves Step, so it has to be caught here to end the run as well.
      ASSERT_NO_FATAL_FAILURE(m.Step());
      // Also stops after a non-fatal failure, such as the one DelDom can report. The state belongs
      // to the whole test, so after a failing seed each later seed ends after its first step.
      if (HasFailure()) return;
    }
    // The sequences must reach both sides of the checks, functions and real value lists.
    EXPECT_GT(m.refused_, 0);
    EXPECT_GT(m.checks_ - m.refused_, 0);
    // More than one per step on average, so the table checks cannot pass merely because there were
    // hardly any functions; the next line asks the same of domains with three or more values.
    EXPECT_GT(m.rules_seen_, steps);
    EXPECT_GT(m.values_seen_, steps);
    EXPECT_GT(m.narrowed_, 0);
  }
};

TEST_F(DomFncRandomTest, DomainAndTreeOperationsKeepTablesAndValuesInStep) {
  for (unsigned seed : {1u, 2u, 3u, 4u}) Run(seed, 3000);
}

class DomFncSwappingTest : public DomFncRandomTest {
 protected:
  // An arena of 24000 in place of the default is meant to force objects out to the store during
  // the run.
  DomFncSwappingTest() : DomFncRandomTest(24000) {}
};

TEST_F(DomFncSwappingTest, InvariantsHoldWhileObjectsAreSwapped) {
  Run(21, 2000);
  // Without swap writes the run would only repeat the in-memory test, so their absence counts as a
  // failure.
  EXPECT_GT(store_->SwapWrites(), 0);
}

}  // namespace
}  // namespace kav::model
