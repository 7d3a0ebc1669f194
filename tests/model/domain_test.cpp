// Domains: classes against the declared order, value operations carried into the functions
// and the option values, chain lists kept equal, and the refusals and internal errors.
#include "model/domain.h"

#include <functional>

#include "model/att_context.h"
#include "model/attribute_tree.h"
#include "model/options.h"
#include "model/utility_function.h"
#include "model/value_vectors.h"
#include "store/real48.h"
#include "tests/model/model_fixture.h"

namespace kav::model {
namespace {

// Runs the domain operations on small hand-built models and compares classes, value names, option
// memberships and rule tables with the expected outcome. An edit takes two steps: a checking call
// such as InsDomVal or CanDelDom returns a code and may count the coming change in the tally, then
// a partner such as AddDomVal or DelDom carries it out. Refused puts snapshots around the first
// step, since checking must leave the model alone. The other helpers read or fill a domain,
// numbering its values from 1.
class DomTest : public ModelTest {
 protected:
  // a gets a discrete domain through the editor's operations, values named v1..vn.
  void MakeValues(int a, int n) {
    ASSERT_EQ(CreDom(kb(), a, kDomDiscrete), 0);
    MakeDom(kb(), a, kDomDiscrete);
    for (int v = 1; v <= n; ++v) {
      // Position v is one past the current count, so each pass appends. The check for a position
      // comes before the value goes in.
      ASSERT_EQ(InsDomVal(kb(), a, v), 0);
      AddDomVal(kb(), a, v, TextRec::Make("v" + std::to_string(v)), true);
    }
  }
  std::vector<int> Classes(int a) {
    // The lock ends with the function, so the caller may go on to change the domain or run the
    // model check, which rejects held locks.
    auto d = kb().LockDom(kb().A(a).dom);
    std::vector<int> c;
    for (int v = 1; v <= d->Count(); ++v) c.push_back(d->Class(v));
    return c;
  }
  std::vector<std::string> Names(int a) {
    auto d = kb().LockDom(kb().A(a).dom);
    std::vector<std::string> c;
    for (int v = 1; v <= d->Count(); ++v) c.push_back(d->Value(v).Name());
    return c;
  }
  void SetClasses(int a, const std::vector<int>& c) {
    // Values count from 1 and the vector from 0, hence v - 1. PutDomCls does the writing here;
    // SetDomCls is the check and changes nothing.
    for (int v = 1; v <= static_cast<int>(c.size()); ++v) PutDomCls(kb(), a, v, c[v - 1]);
  }
  // The refusal leaves the model as it was.
  ErrCode Refused(const std::function<ErrCode()>& check) {
    // The snapshots are compared whatever the code is, so a check that accepts with 0 is also held
    // to changing nothing.
    const Snapshot before = TakeSnapshot(kb());
    const ErrCode rc = check();
    EXPECT_EQ(SnapshotDiff(before, TakeSnapshot(kb())), "");
    return rc;
  }
};

using Cls = std::vector<int>;
constexpr int B = kClsBad, N = kClsNone, G = kClsGood;

TEST_F(DomTest, NewDomainsAndTheFirstValues) {
  const int a = Ins(kRoot);
  MakeValues(a, 1);
  {
    // The block drops this lock before AddDomVal below changes the same domain.
    auto d = kb().LockDom(kb().A(a).dom);
    EXPECT_EQ(d->Order(), kOrderIncreasing);
  }
  // A single value is both the lowest and the highest, so it gets no class. The second value
  // separates the ends, and they become bad and good.
  EXPECT_EQ(Classes(a), (Cls{N}));
  AddDomVal(kb(), a, 2, TextRec::Make("v2"), true);
  EXPECT_EQ(Classes(a), (Cls{B, G}));
  const int c = Ins(kRoot);
  ASSERT_EQ(CreDom(kb(), c, kDomContiguous), 0);
  MakeDom(kb(), c, kDomContiguous);
  auto d = kb().LockDom(kb().A(c).dom);
  // A contiguous domain starts differently from a discrete one: no order, two decimals and an
  // empty unit name.
  EXPECT_EQ(d->Order(), kOrderNone);
  EXPECT_EQ(d->Decimals(), 2);
  EXPECT_EQ(d->Unit().name_len, 0);
}

TEST_F(DomTest, NormClsFollowsTheOrder) {
  struct Case {
    int order, n;
    Cls want;
  };
  for (const Case& c : {Case{kOrderIncreasing, 4, {B, N, N, G}},
                        Case{kOrderDecreasing, 4, {G, N, N, B}}, Case{kOrderIncreasing, 1, {N}},
                        Case{kOrderDecreasing, 2, {G, B}}, Case{kOrderNone, 3, {G, B, G}}}) {
    // A new base for each row keeps the attributes of earlier rows out of the way.
    NewBase(kb());
    const int a = Ins(kRoot);
    GiveDom(a, c.n, c.order);
    auto d = kb().LockDom(kb().A(a).dom);
    // Odd values become good and even ones bad, mostly the wrong pattern for an ordered domain.
    // With increasing order, G B G B must turn into B N N G; with no order, G B G has to stay as
    // it is.
    for (int v = 1; v <= c.n; ++v) d->SetClass(v, v % 2 ? G : B);
    NormCls(*d);
    Cls got;
    for (int v = 1; v <= c.n; ++v) got.push_back(d->Class(v));
    EXPECT_EQ(got, c.want) << c.order << " " << c.n;
  }
}

TEST_F(DomTest, ClassesMustNotContradictTheOrder) {
  struct Case {
    int order;
    Cls classes;
    int v, cls;
    ErrCode rc;
  };
  // Along an increasing order the classes may only rise from bad through none to good, and along a
  // decreasing one only fall. Making value 2 of B N N G good gives B G N G, which drops after the
  // good value: 14. Making value 3 good gives B N G G, which still rises: 0. Without an order any
  // mix passes.
  for (const Case& c :
       {Case{kOrderIncreasing, {B, N, N, G}, 2, G, 14},
        Case{kOrderIncreasing, {B, N, N, G}, 3, G, 0},
        Case{kOrderIncreasing, {B, N, N, G}, 1, N, 0},
        Case{kOrderIncreasing, {N, N, N, G}, 4, B, 14},
        Case{kOrderIncreasing, {B, N, N, N}, 4, G, 0},
        Case{kOrderDecreasing, {G, N, N, B}, 1, B, 14},
        Case{kOrderDecreasing, {G, N, N, B}, 2, G, 0},
        Case{kOrderDecreasing, {G, N, N, N}, 4, G, 14}, Case{kOrderNone, {G, B, G, B}, 2, G, 0}}) {
    NewBase(kb());
    const int a = Ins(kRoot);
    GiveDom(a, 4, c.order);
    SetClasses(a, c.classes);
    // Rows expecting 0 go through Refused as well, which shows that SetDomCls judges the class
    // without storing it.
    EXPECT_EQ(Refused([&] { return SetDomCls(kb(), a, c.v, c.cls); }), c.rc)
        << c.order << " v " << c.v << " class " << c.cls;
  }
}

TEST_F(DomTest, OrderChangeRederivesTheClasses) {
  const int a = Ins(kRoot);
  MakeValues(a, 4);
  // Turning the order round swaps the classes at the ends: B N N G becomes G N N B.
  SetDomOrd(kb(), a, kOrderDecreasing);
  EXPECT_EQ(Classes(a), (Cls{G, N, N, B}));
  // Without an order, classes survive the value operations.
  SetDomOrd(kb(), a, kOrderNone);
  SetClasses(a, {G, B, G, N});
  // Value 1 moves to place 4 and takes its class along: G B G N becomes B G N G.
  RotDomVal(kb(), a, 1, 4);
  EXPECT_EQ(Classes(a), (Cls{B, G, N, G}));
  // Inserting at 1 gives N B G N G, cutting value 3 gives N B N G, and copying value 2 onto value
  // 1 moves text but no class.
  AddDomVal(kb(), a, 1, TextRec{}, true);
  CutDomVal(kb(), a, 3);
  PutDomVal(kb(), a, 2, 1);
  EXPECT_EQ(Classes(a), (Cls{N, B, N, G}));
}

TEST_F(DomTest, TheEleventhValueIsRefused) {
  const int a = Ins(kRoot);
  MakeValues(a, 10);
  // Position 11 directly follows the last value and would be a valid place to append, so code 4
  // comes from the limit of ten values.
  EXPECT_EQ(Refused([&] { return InsDomVal(kb(), a, 11); }), 4);
}

TEST_F(DomTest, DeletingAValueShrinksTheParentsTableAndEveryDistribution) {
  const int p = Ins(kRoot);
  GiveDom(p, 3);
  const int x = Ins(p);
  const int y = Ins(p);
  GiveDom(x, 3);
  GiveDom(y, 2);
  // The first argument varies fastest: rule k stands for x = k % 3 + 1 and y = k / 3 + 1. The 3 by
  // 2 values make six rules.
  GiveFnc(p, 1, {{1, 2, 2}, {2, 3, 3}});  // x = 2 and x = 3, y = 1
  for (int o = 1; o <= 2; ++o) {
    AddOpt(kb(), o);
    SetElem(o, x, 1, {0.1 * o, 0.2, 0.3, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
  }
  // Cleared so that the counts below come from DelDomVal alone and not from building the model.
  kb().tally.ClrChg();
  ASSERT_EQ(DelDomVal(kb(), x, 2), 0);
  // One function changes and both options do, while the change of option values is counted once
  // for the attribute, not once per option.
  EXPECT_EQ(kb().tally.count[store::kChgFnc][store::kChgChange], 1);
  EXPECT_EQ(kb().tally.count[store::kChgOpt][store::kChgChange], 2);
  EXPECT_EQ(kb().tally.count[store::kChgOptVal][store::kChgChange], 1);
  CutDomVal(kb(), x, 2);
  // Two values of x times two of y leave four rules. The rule for x = 3, y = 1 slides from index 2
  // to 1, and the rule entered for the deleted x = 2 is gone.
  EXPECT_EQ(RuleCount(p, 1), 4);
  EXPECT_EQ(Rule(p, 1, 1), (store::RuleRec{1, 3, 3}));
  EXPECT_EQ(Rule(p, 1, 0).entered, 0);
  for (int o = 1; o <= 2; ++o) {
    const std::vector<double> e = Elem(o, x, 1, 3);
    // Memberships are stored as 48-bit reals, so the expected double has to be rounded the same
    // way before comparing. The third membership slides to second place and a zero fills the gap
    // behind it.
    EXPECT_DOUBLE_EQ(e[0], store::RoundReal48(0.1 * o));
    EXPECT_DOUBLE_EQ(e[1], store::RoundReal48(0.3));
    EXPECT_DOUBLE_EQ(e[2], 0.0);
  }
  EXPECT_EQ(Names(x), (std::vector<std::string>{"v1", "v3"}));
  ExpectSound();
}

TEST_F(DomTest, CopyingAValueCopiesOnlyItsText) {
  const int a = Ins(kRoot);
  GiveDom(a, 3, kOrderNone);
  SetClasses(a, {G, N, B});
  SetDomVal(kb(), a, 1, TextRec::Make("first", "the first value"));
  ASSERT_EQ(CopDomVal(kb(), a, 1, 3), 0);
  // The arguments are source, then destination: value 3 takes the name and description of value 1
  // but keeps its own class B, where value 1 has G.
  PutDomVal(kb(), a, 1, 3);
  auto d = kb().LockDom(kb().A(a).dom);
  EXPECT_EQ(d->Value(3), TextRec::Make("first", "the first value"));
  EXPECT_EQ(d->Value(2).Name(), "v2");
  EXPECT_EQ(d->Class(3), B);
}

TEST_F(DomTest, MovingAValueMovesItsMembershipsAndClass) {
  const int a = Ins(kRoot);
  GiveDom(a, 3, kOrderNone);
  SetClasses(a, {G, N, B});
  AddOpt(kb(), 1);
  SetElem(1, a, 1, {0.1, 0.2, 0.3, 0, 0, 0, 0, 0, 0, 0});
  ASSERT_EQ(MovDomVal(kb(), a, 3, 1), 0);
  // Value 3 goes to the front and the two before it shift back by one, so memberships 0.1, 0.2,
  // 0.3 read 0.3, 0.1, 0.2 and classes G N B read B G N.
  RotDomVal(kb(), a, 3, 1);
  EXPECT_EQ(Names(a), (std::vector<std::string>{"v3", "v1", "v2"}));
  EXPECT_EQ(Classes(a), (Cls{B, G, N}));
  const std::vector<double> e = Elem(1, a, 1, 3);
  EXPECT_DOUBLE_EQ(e[0], store::RoundReal48(0.3));
  EXPECT_DOUBLE_EQ(e[1], store::RoundReal48(0.1));
  ExpectSound();
}

TEST_F(DomTest, ChainListsChangeTogetherAndOnlyThroughTheirSource) {
  const int p = Ins(kRoot);
  const int s = Ins(p);
  const int c1 = Ins(p);
  const int c2 = Ins(kRoot);
  GiveDom(p, 3);
  MakeValues(s, 3);
  for (int c : {c1, c2}) {
    ASSERT_EQ(CanChain(kb(), c, s), 0);
    SetChain(kb(), c, s);
  }
  // Both s and c1 are arguments of p and share one value list, so the table has 3 * 3 rules and
  // each change to s resizes it along two arguments.
  GiveFnc(p, 1);
  AddDomVal(kb(), s, 2, TextRec::Make("mid"), true);
  // With "mid" inserted the list is v1, mid, v2, v3. The rotation makes it mid, v2, v3, v1, and
  // cutting place 3 leaves mid, v2, v1 before the first is renamed.
  RotDomVal(kb(), s, 1, 4);
  CutDomVal(kb(), s, 3);
  SetDomOrd(kb(), s, kOrderDecreasing);
  SetDomVal(kb(), s, 1, TextRec::Make("renamed"));
  ExpectSound();  // every chain attribute holds its source's bytes
  EXPECT_EQ(Names(c2), (std::vector<std::string>{"renamed", "v2", "v1"}));
  // Back at three values for both arguments, the table is 9 rules again after growing with the
  // fourth value.
  EXPECT_EQ(RuleCount(p, 1), 9);
  // The same operations that work on the source are refused with 9 on an attribute that takes its
  // values through a chain.
  for (const auto& [what, check] : std::vector<std::pair<const char*, std::function<ErrCode()>>>{
           {"DelDomVal", [&] { return DelDomVal(kb(), c1, 1); }},
           {"InsDomVal", [&] { return InsDomVal(kb(), c1, 1); }},
           {"CopDomVal", [&] { return CopDomVal(kb(), c1, 1, 2); }},
           {"MovDomVal", [&] { return MovDomVal(kb(), c1, 1, 2); }},
           {"CanDelDom", [&] { return CanDelDom(kb(), c1); }},
           {"CanCopDom", [&] { return CanCopDom(kb(), c1, s); }}}) {
    EXPECT_EQ(Refused(check), 9) << what;
  }
}

TEST_F(DomTest, CircularChainListsAreRefused) {
  const int s = Ins(kRoot);
  const int c = Ins(kRoot);
  GiveDom(s, 3);
  ASSERT_EQ(CanChain(kb(), c, s), 0);
  SetChain(kb(), c, s);
  // Don't call GiveDom while this link stands: it follows chain_next until it finds 0 and would
  // not come to an end.
  kb().A(c).chain_next = static_cast<std::int16_t>(s);  // a list that runs back to its source
  EXPECT_EQ(Refused([&] { return DelDomVal(kb(), s, 1); }), 11);
  EXPECT_EQ(Refused([&] { return InsDomVal(kb(), s, 1); }), 11);
  EXPECT_EQ(Refused([&] { return MovDomVal(kb(), s, 1, 2); }), 11);
  EXPECT_EQ(Refused([&] { return CanDelDom(kb(), s); }), 11);
  // Restored so that the list ends again, as the model check demands.
  kb().A(c).chain_next = 0;
}

TEST_F(DomTest, CopyingADomainOntoAnAttributeWithout) {
  const int src = Ins(kRoot);
  GiveDom(src, -2);
  const int p = Ins(kRoot);
  GiveDom(p, 3);
  const int a = Ins(p);
  ASSERT_EQ(CanCopDom(kb(), a, src), 0);
  // The argument order differs between the two steps: CanCopDom takes the destination first,
  // CopDom the source first.
  CopDom(kb(), src, a);
  EXPECT_EQ(kb().A(a).dom_type, kDomContiguous);
  EXPECT_EQ(DomSize(kb(), a), -2);
  // A discrete function over p takes no contiguous argument.
  const int b = Ins(p);
  GiveDom(b, 2);
  GiveFnc(p, 1);
  const int d = Ins(p);
  // The function that p now has is what turns this copy down; the same source was accepted for
  // attribute a before the function existed.
  EXPECT_EQ(Refused([&] { return CanCopDom(kb(), d, src); }), 21);
  // A discrete copy makes the new argument count.
  const int q = Ins(kRoot);
  GiveDom(q, 3);
  ASSERT_EQ(CanCopDom(kb(), d, q), 0);
  CopDom(kb(), q, d);
  // The two values of b times the three that d has received make six rules.
  EXPECT_EQ(RuleCount(p, 1), 6);
  // Different value counts are incompatible.
  EXPECT_EQ(Refused([&] { return CanCopDom(kb(), b, q); }), 13);
  ExpectSound();
}

TEST_F(DomTest, DeletingADomainLeavesEveryOptionUndefinedOnIt) {
  const int p = Ins(kRoot);
  GiveDom(p, 3);
  const int x = Ins(p);
  const int y = Ins(p);
  GiveDom(x, 3);
  GiveDom(y, 2);
  // Rule 0 is x = 1, y = 1 and rule 3 is x = 1, y = 2, so one rule is entered on each line along
  // x.
  GiveFnc(p, 1, {{0, 1, 1}, {3, 2, 3}});
  for (int o = 1; o <= 2; ++o) {
    AddOpt(kb(), o);
    SetElem(o, x, 1, {0.5, 0.0, 0.0});
  }
  kb().tally.ClrChg();
  ASSERT_EQ(CanDelDom(kb(), x), 0);
  // The function counts as changed, not deleted, because y still gives it an argument.
  EXPECT_EQ(kb().tally.count[store::kChgFnc][store::kChgChange], 1);
  EXPECT_EQ(kb().tally.count[store::kChgOptVal][store::kChgDelete], 1);
  DelDom(kb(), x);
  // An undefined distribution has 1.0 in all ten memberships.
  for (int o = 1; o <= 2; ++o) EXPECT_EQ(Elem(o, x, 1), std::vector<double>(10, 1.0));
  // The parent's table merged the lines along x.
  EXPECT_EQ(RuleCount(p, 1), 2);
  // Rules 0 to 2 collapse into rule 0 and rules 3 to 5 into rule 1, and each keeps the range
  // entered on its line.
  EXPECT_EQ(Rule(p, 1, 0), (store::RuleRec{1, 1, 1}));
  EXPECT_EQ(Rule(p, 1, 1), (store::RuleRec{1, 2, 3}));
  // The only argument's domain takes the functions with it.
  DelTree(kb(), y);
  GiveDom(x, 2);
  GiveFnc(p, 1);
  kb().tally.ClrChg();
  ASSERT_EQ(CanDelDom(kb(), x), 0);
  // With y gone, x is the last argument. Losing its domain would leave no table, so the function
  // is counted as deleted.
  EXPECT_EQ(kb().tally.count[store::kChgFnc][store::kChgDelete], 1);
  DelDom(kb(), x);
  EXPECT_EQ(kb().A(p).fnc[1], 0);
  ExpectSound();
}

TEST_F(DomTest, InternalErrors) {
  const int a = Ins(kRoot);  // no domain
  const int c = Ins(kRoot);
  GiveDom(c, -2);
  const int d = Ins(kRoot);
  GiveDom(d, 3);
  struct Case {
    const char* tag;
    std::function<void()> f;
  };
  // The rows use a contiguous domain c and a three-value domain d to reach the assertions. The
  // limits differ: inserting may use place 4, right behind the last value, so 5 is the first bad
  // one, while deleting already fails at 4.
  const std::vector<Case> cases = {
      {"CreDom: Unknown type", [&] { CreDom(kb(), a, kDomUndefined); }},
      {"CreDom: Exists", [&] { CreDom(kb(), d, kDomDiscrete); }},
      {"SetConDom: Non-cont.", [&] { SetConDom(kb(), d, TextRec{}, 1); }},
      {"SetDomVal: Non-discr", [&] { SetDomVal(kb(), c, 1, TextRec{}); }},
      {"SetDomVal: Value", [&] { SetDomVal(kb(), d, 4, TextRec{}); }},
      {"SetDomCls: Non-discr", [&] { SetDomCls(kb(), c, 1, kClsBad); }},
      {"SetDomCls: Value", [&] { SetDomCls(kb(), d, 0, kClsBad); }},
      {"DelDomVal: Value", [&] { DelDomVal(kb(), d, 4); }},
      {"DelDomVal: Value", [&] { DelDomVal(kb(), c, 1); }},
      {"InsDomVal: Non-disc.", [&] { InsDomVal(kb(), c, 1); }},
      {"InsDomVal: Value", [&] { InsDomVal(kb(), d, 5); }},
      {"CopDomVal: Non-disc.", [&] { CopDomVal(kb(), c, 1, 2); }},
      {"CopDomVal: From", [&] { CopDomVal(kb(), d, 0, 2); }},
      {"CopDomVal: To", [&] { CopDomVal(kb(), d, 1, 4); }},
      {"MovDomVal: Non-disc.", [&] { MovDomVal(kb(), c, 1, 2); }},
      {"MovDomVal: From", [&] { MovDomVal(kb(), d, 4, 2); }},
      {"MovDomVal: To", [&] { MovDomVal(kb(), d, 1, 0); }},
  };
  for (const Case& k : cases) EXPECT_EQ(InternalTag(k.f), k.tag);
  // Inconsistent records: a type without an object.
  kb().A(a).dom_type = kDomDiscrete;
  EXPECT_EQ(InternalTag([&] { CanDelDom(kb(), a); }), "Domain D: Inconsist.");
  EXPECT_EQ(InternalTag([&] { CanCopDom(kb(), a, d); }), "Domain C: Inconsist.");
  EXPECT_EQ(InternalTag([&] { CanCopDom(kb(), d, a); }), "Domain F: Inconsist.");
  kb().A(a).dom_type = kDomUndefined;
  EXPECT_EQ(CopDomVal(kb(), c, 2, 2), 0);  // nothing to copy, nothing asserted
}

}  // namespace
}  // namespace kav::model
