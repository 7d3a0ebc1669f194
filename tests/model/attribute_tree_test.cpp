// Edge cases of the attribute trees: limits, kind changes, chains through deletion, copying
// and moving, refusals, file numbers, and the rule tables kept in step with the arguments.
#include "model/attribute_tree.h"

#include "model/att_context.h"
#include "model/groups.h"
#include "model/options.h"
#include "model/utility_function.h"
#include "model/value_vectors.h"
#include "tests/model/model_fixture.h"

namespace kav::model {
namespace {

using TreeTest = ModelTest;

// The tests build small trees with the fixture's helpers and drive the model's editing operations
// on them. An operation comes in two steps: a Can function returns 0 or a refusal code, and only
// after 0 does the matching function change the base. Refused requests are compared by snapshot to
// show that nothing moved, while ExpectSound checks the whole base after successful edits.
// Attributes are named by index, with links holding an aggregate's lower attributes from position
// 1, and a chain's source in its first link.
TEST_F(TreeTest, NewBaseIsEmpty) {
  EXPECT_EQ(kb().att_count, 1);
  EXPECT_EQ(kb().A(kRoot).kind, kBasic);
  EXPECT_EQ(kb().grp_count, 1);
  EXPECT_EQ(kb().grp[1].name_len, 0);
  EXPECT_EQ(kb().opt_count, 0);
  EXPECT_EQ(kb().vec_capacity, 10);
  EXPECT_EQ(kb().slots_in_use, 1);  // the root's one slot
  EXPECT_FALSE(kb().modified);
  EXPECT_FALSE(kb().opt_changed);
  ExpectSound();
}

TEST_F(TreeTest, TwentyFifthAttributeIsRefused) {
  int p = kRoot;
  // Each attribute goes under the one before, so no parent comes near its own limit of ten. The
  // root counts too: 1 + 24 = 25.
  for (int i = 0; i < 24; ++i) p = Ins(p);
  EXPECT_EQ(kb().att_count, 25);
  const Snapshot before = TakeSnapshot(kb());
  EXPECT_EQ(CanInsAtt(kb(), kRoot, 2), 1);
  EXPECT_EQ(SnapshotDiff(before, TakeSnapshot(kb())), "");
  ExpectSound();
}

TEST_F(TreeTest, EleventhLowerLevelAttributeIsRefused) {
  for (int p : {kRoot, 0}) {
    SCOPED_TRACE(p);
    // The second pass needs an empty base, since the first one leaves the root with ten lower
    // attributes and no room for another.
    NewBase(kb());
    const int agg = p == kRoot ? kRoot : Ins(kRoot);
    for (int i = 0; i < 10; ++i) Ins(agg);
    EXPECT_EQ(CanInsAtt(kb(), agg, 11), 2);
    EXPECT_EQ(CanInsAtt(kb(), agg, 1), 2);
    // With ten present, 11 is the last position that can be asked for. Position 12 is a caller's
    // mistake and raises an internal error rather than returning a refusal code.
    EXPECT_EQ(InternalTag([&] { CanInsAtt(kb(), agg, 12); }), "xAddDsc: Position");
  }
}

TEST_F(TreeTest, RootTurnsAggregateAndBack) {
  ASSERT_EQ(CanAddGrp(kb()), 0);
  AddGrp(kb(), TextRec::Make("second"));
  AddOpt(kb(), 1);
  const int t = Ins(kRoot);
  EXPECT_EQ(kb().A(kRoot).kind, kAggregate);
  EXPECT_NE(kb().A(kRoot).slot[2], 0);
  // With two groups the aggregate root holds a slot for each, and the new basic attribute holds
  // one: 2 + 1 = 3.
  EXPECT_EQ(kb().slots_in_use, 3);
  ExpectSound();
  ASSERT_EQ(CanDelTree(kb(), t), 0);
  DelTree(kb(), t);
  EXPECT_EQ(kb().A(kRoot).kind, kBasic);
  EXPECT_EQ(kb().A(kRoot).slot[2], 0);
  EXPECT_EQ(kb().slots_in_use, 1);
  ExpectSound();
}

TEST_F(TreeTest, DeletionAnnouncesInOrder) {
  AddOpt(kb(), 1);
  AddOpt(kb(), 1);
  const int a = Ins(kRoot);
  const int b = Ins(a), c = Ins(a);
  GiveDom(a, 2);
  GiveDom(b, 2);
  GiveDom(c, 2);
  GiveFnc(a, 1);
  // A second attribute under the root keeps it an aggregate even if the tree at a goes.
  Ins(kRoot);
  // Building the tree also leaves marks in the tally, so it is cleared to count the deletion
  // alone.
  kb().tally.ClrChg();
  ASSERT_EQ(CanDelTree(kb(), a), 0);
  using namespace store;
  // The check itself fills the tally; nothing has been deleted yet. It counts a, b and c, the
  // function of a, both options and one value for each option.
  EXPECT_EQ(kb().tally.count[kChgAtt][kChgDelete], 3);
  EXPECT_EQ(kb().tally.count[kChgFnc][kChgDelete], 1);
  EXPECT_EQ(kb().tally.count[kChgOpt][kChgChange], 2);
  EXPECT_EQ(kb().tally.count[kChgOptVal][kChgDelete], 2);
  // Notes match the four pairs of kind and change above, not the sum of their counts, which is 8.
  EXPECT_EQ(kb().tally.notes, 4);
  kb().tally.ClrChg();
  ASSERT_EQ(CanDelLow(kb(), a), 0);
  // Here a itself survives, so two attributes are deleted and one is changed.
  EXPECT_EQ(kb().tally.count[kChgAtt][kChgDelete], 2);
  EXPECT_EQ(kb().tally.count[kChgAtt][kChgChange], 1);
  DelLow(kb(), a);
  EXPECT_EQ(kb().A(a).kind, kBasic);
  EXPECT_EQ(kb().A(a).fnc_type, 0);
  ExpectSound();
  EXPECT_EQ(CanDelLow(kb(), a), 8);
}

TEST_F(TreeTest, DeletingAChainSourceMovesItIntoTheChainsPlace) {
  const int t1 = Ins(kRoot);
  const int src = Ins(t1);
  const int low = Ins(src);
  const int t2 = Ins(kRoot);
  const int c1 = Ins(t2), c2 = Ins(t2);
  // Source and chains need domains of the same size and order, or CanChain refuses with 13.
  for (int x : {src, c1, c2}) GiveDom(x, 3);
  ASSERT_EQ(CanChain(kb(), c1, src), 0);
  SetChain(kb(), c1, src);
  ASSERT_EQ(CanChain(kb(), c2, src), 0);
  SetChain(kb(), c2, src);  // src -> c2 -> c1
  ASSERT_EQ(CanDelTree(kb(), src), 0);
  DelTree(kb(), src);
  // The newest chain stands first after the source, so c2 gives up its place and is freed. The
  // source moves there with its subtree, and c1 goes on chaining from it under the same index.
  EXPECT_TRUE(kb().A(c2).free);
  EXPECT_EQ(kb().A(src).parent, t2);
  EXPECT_EQ(kb().A(t2).links[1], c1);
  EXPECT_EQ(kb().A(t2).links[2], src);
  EXPECT_EQ(kb().A(low).parent, src);
  // The source was the only lower attribute of t1, which therefore turns basic.
  EXPECT_EQ(kb().A(t1).kind, kBasic);
  EXPECT_EQ(kb().A(src).chain_next, c1);
  EXPECT_EQ(kb().A(c1).links[1], src);
  ExpectSound();
}

TEST_F(TreeTest, CopyOfAChainChainsFromTheOriginal) {
  const int s = Ins(kRoot);
  const int t = Ins(kRoot);
  const int ch = Ins(t);
  Ins(t);
  GiveDom(s, 2);
  ASSERT_EQ(CanChain(kb(), ch, s), 0);
  SetChain(kb(), ch, s);
  ASSERT_EQ(CanCopTree(kb(), t), 0);
  ASSERT_EQ(CanCopAt(kb(), t, kRoot, 3), 0);
  const int copy = CopTree(kb(), t, kRoot, 3);
  const int ch2 = kb().A(copy).links[1];
  EXPECT_EQ(kb().A(ch2).kind, kChain);
  // The copied chain points to ch, not to s, so a chain may have another chain as its source.
  // Asking for that directly is refused with 9 by CanChainSrc.
  EXPECT_EQ(kb().A(ch2).links[1], ch);
  EXPECT_EQ(kb().A(ch).chain_next, ch2);
  EXPECT_EQ(kb().A(kRoot).links[3], copy);
  ExpectSound();
}

TEST_F(TreeTest, Refusals) {
  const int a = Ins(kRoot);
  const int b = Ins(a);
  const int c = Ins(b);
  const int d = Ins(kRoot), e = Ins(kRoot), f = Ins(kRoot);
  GiveDom(d, 3, kOrderIncreasing);
  GiveDom(e, 3, kOrderNone);
  GiveDom(f, 2, kOrderIncreasing);
  const int g = Ins(kRoot);
  GiveDom(g, 3, kOrderIncreasing);
  ASSERT_EQ(CanChain(kb(), g, d), 0);
  SetChain(kb(), g, d);
  // The check is stored as a callable so that it runs inside the loop, between the two snapshots
  // of its own case.
  struct Case {
    const char* what;
    std::function<ErrCode()> check;
    ErrCode code;
  };
  // The codes follow the obstacle, not the operation: 7 for an aggregate, 8 for a basic attribute,
  // 9 for a chain, 10 for a source that already has a chain, 12 for a target within the moved tree
  // and 13 for domains that differ.
  const std::vector<Case> cases = {
      {"move under a descendant", [&] { return CanMovTree(kb(), a, c, 1); }, 12},
      {"move under itself", [&] { return CanMovTree(kb(), a, a, 1); }, 12},
      {"lower levels under a descendant", [&] { return CanMovAtt(kb(), a, b, 1); }, 12},
      {"chain of other order", [&] { return CanChain(kb(), e, d); }, 13},
      {"chain of other size", [&] { return CanChain(kb(), f, d); }, 13},
      {"source already chained", [&] { return CanChainSrc(kb(), d); }, 10},
      {"chain of a chain", [&] { return CanChainSrc(kb(), g); }, 9},
      {"chain of an aggregate", [&] { return CanChainSrc(kb(), a); }, 7},
      {"insert under a chain", [&] { return CanInsAtt(kb(), g, 1); }, 9},
      {"copy onto an aggregate", [&] { return CanCopOnto(kb(), d, a); }, 7},
      {"copy onto a chain", [&] { return CanCopOnto(kb(), d, g); }, 9},
      {"copy onto other domain", [&] { return CanCopOnto(kb(), e, d); }, 13},
      {"move onto a descendant", [&] { return CanMovOnto(kb(), a, c); }, 12},
      {"moving lower levels of a chain", [&] { return CanMovLow(kb(), g); }, 9},
      {"clear chain of a basic", [&] { return CanClrChain(kb(), d); }, 8},
      {"clear chain of an aggregate", [&] { return CanClrChain(kb(), a); }, 7},
      {"delete lower levels of a chain", [&] { return CanDelLow(kb(), g); }, 9},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const Snapshot before = TakeSnapshot(kb());
    EXPECT_EQ(k.check(), k.code);
    EXPECT_EQ(SnapshotDiff(before, TakeSnapshot(kb())), "");
  }
}

TEST_F(TreeTest, MovingLowerLevelsLeavesABasicCopyBehind) {
  AddOpt(kb(), 1);
  const int a = Ins(kRoot);
  kb().A(a).text = TextRec::Make("price", "what it costs");
  const int low = Ins(a);
  const int dest = Ins(kRoot);
  GiveDom(a, 3);
  SetElem(1, a, 1, {0.25, 0.5, 1.0});
  ASSERT_EQ(CanMovLow(kb(), a), 0);
  ASSERT_EQ(CanMovAtt(kb(), a, dest, 1), 0);
  MovAtt(kb(), a, dest, 1);
  const int left = kb().A(kRoot).links[1];
  // The index a travels with the lower levels. What stays at the old position is a new attribute
  // carrying the same text, domain and option values.
  ASSERT_NE(left, a);
  EXPECT_EQ(kb().A(left).kind, kBasic);
  EXPECT_EQ(kb().A(left).text, kb().A(a).text);
  EXPECT_TRUE(SameDom(kb(), left, a));
  EXPECT_EQ(DomSize(kb(), left), 3);
  EXPECT_EQ(Elem(1, left, 1, 3), (std::vector<double>{0.25, 0.5, 1.0}));
  EXPECT_EQ(kb().A(a).parent, dest);
  EXPECT_EQ(kb().A(low).parent, a);
  ExpectSound();
}

TEST_F(TreeTest, MovingLowerLevelsOntoABasicExchangesPlaces) {
  AddOpt(kb(), 1);
  const int a = Ins(kRoot);
  const int low = Ins(a);
  const int t = Ins(kRoot);
  const int d = Ins(t);
  GiveDom(a, 2);
  GiveDom(d, 2);
  SetElem(1, a, 1, {0.0, 1.0});
  ASSERT_EQ(CanMovOnto(kb(), a, d), 0);
  MovOnto(kb(), a, d);
  // No attribute is created this time: d takes the place of a under the root and a takes that of d
  // under t. The option values of a pass to d, so the root's first position still reads 0 and 1.
  EXPECT_EQ(kb().A(kRoot).links[1], d);
  EXPECT_EQ(kb().A(t).links[1], a);
  EXPECT_EQ(kb().A(low).parent, a);
  EXPECT_EQ(Elem(1, d, 1, 2), (std::vector<double>{0.0, 1.0}));
  ExpectSound();
}

TEST_F(TreeTest, FindAttAfterNumAtts) {
  const int t1 = Ins(kRoot);
  const int x = Ins(t1);
  const int t2 = Ins(kRoot);
  // FindAtt looks up the numbers assigned here, which run depth first from the root at 0. That is
  // why x, below t1, comes before t2.
  NumAtts(kb());
  int found = -1;
  for (auto [n, want] : {std::pair{0, kRoot}, {1, t1}, {2, x}, {3, t2}}) {
    ASSERT_TRUE(FindAtt(kb(), n, found));
    EXPECT_EQ(found, want) << n;
  }
  EXPECT_FALSE(FindAtt(kb(), 4, found));
  SetLevels(kb());
  EXPECT_EQ(kb().A(x).level, 2);
  const TreeStatsRec s = TreeStats(kb());
  EXPECT_EQ(s.widest, 2);
  // Only t1 is counted; the root is an aggregate too but is left out.
  EXPECT_EQ(s.aggregates, 1);
  EXPECT_EQ(s.basics, 2);
}

// Rule tables follow their arguments: a reorder permutes the rules, a new argument repeats
// every entered rule, a removed one merges its line into the hull of the entered rules.
TEST_F(TreeTest, RuleTablesFollowTheArguments) {
  const int agg = Ins(kRoot);
  const int x = Ins(agg), y = Ins(agg);
  GiveDom(agg, 5);
  GiveDom(x, 2);
  GiveDom(y, 2);
  // Rule index = (x - 1) + 2 (y - 1).
  GiveFnc(agg, 1, {{0, 2, 2}, {2, 4, 5}, {1, 1, 1}});
  ASSERT_EQ(CanMovTree(kb(), y, agg, 1), 0);
  MovTree(kb(), y, agg, 1);  // now (y, x): index = (y - 1) + 2 (x - 1)
  // The entry for x = 1, y = 2 moves from index 2 to (2 - 1) + 2 * 0 = 1, and the one for x = 2, y
  // = 1 from 1 to 2. The combination never entered stays so at index 3.
  EXPECT_EQ(Rule(agg, 1, 0), (store::RuleRec{1, 2, 2}));
  EXPECT_EQ(Rule(agg, 1, 1), (store::RuleRec{1, 4, 5}));
  EXPECT_EQ(Rule(agg, 1, 2), (store::RuleRec{1, 1, 1}));
  EXPECT_EQ(Rule(agg, 1, 3).entered, 0);
  ExpectSound();

  const int z = Ins(kRoot);
  GiveDom(z, 3);
  ASSERT_EQ(CanCopTree(kb(), z), 0);
  ASSERT_EQ(CanCopAt(kb(), z, agg, 3), 0);
  CopTree(kb(), z, agg, 3);
  // The third argument has 3 values, so 4 rules become 12 with index step 4. The old rule 1
  // reappears at 1, 5 and 9.
  EXPECT_EQ(RuleCount(agg, 1), 12);
  for (int v = 0; v < 3; ++v) EXPECT_EQ(Rule(agg, 1, 1 + 4 * v), (store::RuleRec{1, 4, 5}));
  ExpectSound();

  ASSERT_EQ(CanDelTree(kb(), y), 0);
  DelTree(kb(), y);  // (x, z): the line x = 1 held 2..2 and 4..5, x = 2 only 1..1
  EXPECT_EQ(RuleCount(agg, 1), 6);
  // The index is now (x - 1) + 2 (z - 1). Joining 2..2 and 4..5 gives 2..5, which takes in the 3
  // that neither held, and this repeats at index 4 for z = 3. For x = 2 the rule that was not
  // entered adds nothing, so 1..1 stays.
  EXPECT_EQ(Rule(agg, 1, 0), (store::RuleRec{1, 2, 5}));
  EXPECT_EQ(Rule(agg, 1, 1), (store::RuleRec{1, 1, 1}));
  EXPECT_EQ(Rule(agg, 1, 4), (store::RuleRec{1, 2, 5}));
  ExpectSound();
  const int only = kb().A(agg).links[1];
  ASSERT_EQ(CanDelTree(kb(), only), 0);
  DelTree(kb(), only);
  // The link is read again because the remaining argument has moved up to position 1.
  ASSERT_EQ(CanDelTree(kb(), kb().A(agg).links[1]), 0);
  DelTree(kb(), kb().A(agg).links[1]);  // the only argument: the function goes
  EXPECT_EQ(kb().A(agg).fnc[1], 0);
  ExpectSound();
}

}  // namespace
}  // namespace kav::model
