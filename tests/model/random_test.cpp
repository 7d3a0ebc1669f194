// Long random sequences of checks and performers on fresh knowledge bases. After every check
// the model must be exactly as before it (the tally aside), and after every performer every
// invariant must hold. Performers must never meet an internal error once their check passed.
#include <random>
#include <sstream>

#include "model/att_context.h"
#include "model/attribute_tree.h"
#include "model/domain.h"
#include "model/groups.h"
#include "model/options.h"
#include "model/utility_function.h"
#include "model/value_vectors.h"
#include "tests/model/model_fixture.h"

namespace kav::model {
namespace {

// Each Step draws an operation and its arguments, runs the checks through Check, and calls the
// performer when Ok accepts their codes; a confirm warning counts as accepted. Some operations on
// options have no check and are called directly. The text in what_ grows as the step proceeds, and
// " done" is added just before a checked performer runs, so a failure message tells whether the
// model was being changed or merely checked.
class RandomModel : public RandomSteps {
 public:
  using RandomSteps::RandomSteps;

  // A random attribute in use; the root only when allowed.
  int Att(bool root) {
    // Returns 0 when nothing but the root is in use, which is why the operations on a test it for
    // 0 first.
    return PickAtt(root ? kRoot : kRoot + 1, [](int) { return true; });
  }
  // A parent with two children has three gaps, 1 to 3, the last one appending.
  int Gap(int p) { return R(1, kb_.A(p).low_count + 1); }

  void Step() {
    what_.str("");
    int op = R(0, 29);
    // Draws 24 to 26 become 14 and 27 to 29 become 15, so giving a domain and creating a function
    // each get 4 chances in 30. Functions need aggregates with domains, which single draws would
    // seldom supply.
    if (op >= 24) op = op < 27 ? 14 : 15;
    const int a = Att(false);
    const int any = Att(true);
    what_ << "op " << op << " a " << a << " any " << any;
    switch (op) {
      case 0:
      case 1:
      case 2: {
        const int k = Gap(any);
        what_ << " InsAtt k " << k;
        if (Ok(Check([&] { return CanInsAtt(kb_, any, k); })))
          (what_ << " done", InsAtt(kb_, any, k));
        break;
      }
      case 3:
        if (a == 0) break;
        what_ << " DelTree";
        if (Ok(Check([&] { return CanDelTree(kb_, a); }))) (what_ << " done", DelTree(kb_, a));
        break;
      case 4:
        if (a == 0) break;
        what_ << " DelLow";
        if (Ok(Check([&] { return CanDelLow(kb_, a); }))) (what_ << " done", DelLow(kb_, a));
        break;
      case 5: {
        if (a == 0) break;
        const int k = Gap(any);
        what_ << " CopTree k " << k;
        // The first check looks at the source alone and the second at source and target together.
        // The && keeps the second from being asked about a source already refused.
        if (Ok(Check([&] { return CanCopTree(kb_, a); })) &&
            Ok(Check([&] { return CanCopAt(kb_, a, any, k); }))) {
          (what_ << " done", CopTree(kb_, a, any, k));
        }
        break;
      }
      case 6: {
        // Both draws come from the same set, so a nonzero a means d is nonzero too. The two may be
        // equal, and that pair is passed on to CanCopOnto.
        const int d = Att(false);
        if (a == 0) break;
        what_ << " CopOnto d " << d;
        if (Ok(Check([&] { return CanCopTree(kb_, a); })) &&
            Ok(Check([&] { return CanCopOnto(kb_, a, d); }))) {
          (what_ << " done", CopOnto(kb_, a, d));
        }
        break;
      }
      case 7:
      case 8: {
        if (a == 0) break;
        const int k = Gap(any);
        what_ << " MovTree k " << k;
        if (Ok(Check([&] { return CanMovSrc(kb_, a); })) &&
            Ok(Check([&] { return CanMovTree(kb_, a, any, k); }))) {
          (what_ << " done", MovTree(kb_, a, any, k));
        }
        break;
      }
      case 9: {
        if (a == 0) break;
        const int k = Gap(any);
        what_ << " MovAtt k " << k;
        if (Ok(Check([&] { return CanMovLow(kb_, a); })) &&
            Ok(Check([&] { return CanMovAtt(kb_, a, any, k); }))) {
          (what_ << " done", MovAtt(kb_, a, any, k));
        }
        break;
      }
      case 10: {
        const int d = Att(false);
        if (a == 0) break;
        what_ << " MovOnto d " << d;
        if (Ok(Check([&] { return CanMovLow(kb_, a); })) &&
            Ok(Check([&] { return CanMovOnto(kb_, a, d); }))) {
          (what_ << " done", MovOnto(kb_, a, d));
        }
        break;
      }
      case 11:
      case 12: {
        const int s = Att(false);
        // Unlike the copy and move operations above, chaining an attribute to itself is skipped
        // here and never reaches the checks.
        if (a == 0 || s == a) break;
        what_ << " SetChain s " << s;
        if (Ok(Check([&] { return CanChainSrc(kb_, a); })) &&
            Ok(Check([&] { return CanChain(kb_, a, s); }))) {
          (what_ << " done", SetChain(kb_, a, s));
        }
        break;
      }
      case 13:
        if (a == 0) break;
        what_ << " ClrChain";
        if (Ok(Check([&] { return CanClrChain(kb_, a); }))) (what_ << " done", ClrChain(kb_, a));
        break;
      case 14: {
        // A domain for an attribute that has none, where no function depends on it yet.
        if (a == 0) break;
        const AttRec& r = kb_.A(a);
        if (r.dom != 0 || r.kind == kChain || r.chain_next != 0 || kb_.A(r.parent).fnc_type) break;
        // One time in four n is -1, 0 or 1, giving a contiguous domain or a tiny one; otherwise
        // the domain has 2 to 4 values.
        const int n = R(0, 3) == 0 ? R(-1, 1) : R(2, 4);
        what_ << " GiveDom " << n;
        t_.GiveDom(a, n, R(0, 2));
        break;
      }
      case 15: {
        if (a == 0 || kb_.A(a).kind != kAggregate) break;
        const int g = R(1, kb_.grp_count);
        if (kb_.A(a).fnc[g] != 0) break;
        int size = 0;
        what_ << " CreFnc g " << g;
        // CreDisFnc also reports the number of rules through size, which CreFnc and the loop below
        // rely on, so it has to run first.
        if (!Ok(Check([&] { return CreDisFnc(kb_, a, g, 0, size); }))) break;
        (what_ << " done", CreFnc(kb_, a, g, 0, size));
        const int n = DomSize(kb_, a);
        auto f = kb_.LockFnc(kb_.A(a).fnc[g]);
        for (int k = 0; k < size; ++k) {
          // About one rule in three is entered. The low bound is drawn first and the high bound
          // from there up, so with n = 4 and low 3 the high is 3 or 4. The entered count must rise
          // with each rule set.
          if (R(0, 2) != 0) continue;
          const int lo = R(1, n);
          f->SetRule(k, store::RuleRec{1, static_cast<std::int16_t>(lo),
                                       static_cast<std::int16_t>(R(lo, n))});
          f->SetEntered(f->Entered() + 1);
        }
        f.Mod();
        break;
      }
      case 16:
        what_ << " AddGrp";
        // The draw comes first, so three times in four no check runs at all. No step removes a
        // single group, and every further group costs each aggregate a slot.
        if (R(0, 3) == 0 && Ok(Check([&] { return CanAddGrp(kb_); })))
          (what_ << " done", AddGrp(kb_, TextRec{}));
        break;
      case 17: {
        const int o = R(1, kb_.opt_count + 1);
        what_ << " AddOpt " << o;
        if (Ok(Check([&] { return InsOpt(kb_, o); }))) (what_ << " done", AddOpt(kb_, o));
        break;
      }
      case 18: {
        if (kb_.opt_count == 0) break;
        const int o = R(1, kb_.opt_count);
        what_ << " RemOpt " << o;
        // Removal goes ahead on half of its draws, so options are added more often than they are
        // removed.
        if (R(0, 1) == 0 && Ok(Check([&] { return DelOpt(kb_, o); })))
          (what_ << " done", RemOpt(kb_, o));
        break;
      }
      case 19: {
        if (kb_.opt_count == 0) break;
        // The two numbers may be equal, so copying, joining or moving an option onto itself must
        // also keep the invariants.
        const int from = R(1, kb_.opt_count), to = R(1, kb_.opt_count);
        what_ << " Cop/Join/MovOpt " << from << " " << to;
        switch (R(0, 2)) {
          case 0:
            CopOpt(kb_, from, to);
            break;
          case 1:
            JoinOpt(kb_, from, to);
            break;
          default:
            MovOpt(kb_, from, to);
            break;
        }
        break;
      }
      case 20: {
        // An entered value on a basic attribute.
        if (kb_.opt_count == 0 || a == 0 || kb_.A(a).kind != kBasic) break;
        const int o = R(1, kb_.opt_count);
        std::vector<double> m(10);
        // Quarters from 0 to 1 are exact in binary, so no rounding enters the stored memberships.
        for (double& x : m) x = R(0, 4) / 4.0;
        what_ << " SetElem " << o;
        t_.SetElem(o, a, 1, m, 1);
        break;
      }
      case 21: {
        if (any == 0) break;
        // Both positions run from 1 to 10 whatever the size of the attribute's domain, and the
        // step is taken even when there are no options.
        const int v = R(1, 10), w = R(1, 10);
        what_ << " Ins/Del/MovOptVal " << v << " " << w;
        switch (R(0, 2)) {
          case 0:
            InsOptVal(kb_, any, v);
            break;
          case 1:
            DelOptVal(kb_, any, v);
            break;
          default:
            MovOptVal(kb_, any, v, w);
            break;
        }
        break;
      }
      case 22: {
        // Every file number finds its attribute.
        NumAtts(kb_);
        for (int x = 1; x <= kb_.max_att; ++x) {
          if (kb_.A(x).free) continue;
          int found = 0;
          // A failed ASSERT leaves Step at once, skipping CheckModel below; Run notices it through
          // ASSERT_NO_FATAL_FAILURE.
          ASSERT_TRUE(FindAtt(kb_, kb_.A(x).number, found)) << x;
          ASSERT_EQ(found, x);
        }
        break;
      }
      default:
        // Only draw 23 gets here, and then one time in 41, so the base is emptied about once in
        // 1230 steps, or some three times in a run of 4000.
        if (R(0, 40) == 0) {
          what_ << " NewBase";
          NewBase(kb_);
        }
        break;
    }
    // This also runs after refused or skipped operations.
    const std::string broken = CheckModel(kb_);
    ASSERT_EQ(broken, "") << what_.str();
  }
};

class RandomModelTest : public ModelTest {
 protected:
  explicit RandomModelTest(std::size_t arena = platform::kDefaultArenaSize) : ModelTest(arena) {}
  void Run(unsigned seed, int steps) {
    SCOPED_TRACE(seed);
    // The generator and the counters start anew with each call, but the knowledge base belongs to
    // the fixture, so a second call in one test goes on from the model the first one left.
    RandomModel m(*this, kb(), seed);
    for (int i = 0; i < steps; ++i) {
      SCOPED_TRACE(i);
      ASSERT_NO_FATAL_FAILURE(m.Step());
      // Check reports a changed model with EXPECT, which is not fatal, so the loop has to ask for
      // failures itself to stop at the first bad step.
      if (HasFailure()) return;
    }
    // The sequences must reach both sides of the checks.
    EXPECT_GT(m.refused_, 0);
    // Refused checks are counted in checks_ as well, so the difference is the number that passed,
    // warnings included.
    EXPECT_GT(m.checks_ - m.refused_, 0);
  }
};

TEST_F(RandomModelTest, ChecksChangeNothingAndPerformersKeepTheInvariants) {
  // Fixed seeds let a failing sequence be repeated with the same standard library; the traces name
  // the seed and the step.
  for (unsigned seed : {1u, 2u, 3u, 4u}) Run(seed, 4000);
}

// With little memory the objects move to the swap file and back between operations.
class RandomSwappingModelTest : public RandomModelTest {
 protected:
  RandomSwappingModelTest() : RandomModelTest(24000) {}
};

TEST_F(RandomSwappingModelTest, InvariantsHoldWhileObjectsAreSwapped) {
  Run(11, 3000);
  // Without a swap write the objects would have fitted in memory and the run would have shown
  // nothing about swapping.
  EXPECT_GT(store_->SwapWrites(), 0);
}

}  // namespace
}  // namespace kav::model
