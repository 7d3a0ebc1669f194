// Edge cases of options and value vectors: new options, the option limit, vector growth, the
// slot limit, memberships shifted with domain values, joins and the options-changed flag.
#include "model/options.h"

#include "model/attribute_tree.h"
#include "model/groups.h"
#include "model/value_vectors.h"
#include "tests/model/model_fixture.h"

namespace kav::model {
namespace {

using OptionTest = ModelTest;

// Drives options through their whole life: added, moved, copied, joined, removed and wiped with
// the base. Each option owns a vector of elements, one per slot, and AttSlot maps an attribute and
// group to its slot, so changes to the tree or the groups also resize or extend the vectors.
// SetElem and Elem write and read these elements, and memberships not given read back as 1.0. The
// tests often clear flags first, so that a flag found set later comes from the call under test.
TEST_F(OptionTest, NewOptionIsUndefinedAndFlaggedEverywhere) {
  const int a = Ins(kRoot);
  Ins(a);
  ASSERT_EQ(InsOpt(kb(), 1), 0);
  AddOpt(kb(), 1);
  auto v = kb().LockVal(kb().opt[1].vec);
  // Runs to the capacity, not to slots_in_use, so spare slots must be undefined and flagged too.
  for (int s = 1; s <= kb().vec_capacity; ++s) {
    EXPECT_TRUE(IsUndef(v->Get(s))) << s;
    EXPECT_EQ(v->Flag(s), 1) << s;
  }
  EXPECT_TRUE(kb().opt_changed);
  // Group 5 is flagged although this test adds no group.
  EXPECT_EQ(kb().opt[1].grp_flag[5], 1);
}

TEST_F(OptionTest, AnEnteredValueIsStoredAndFlaggedEvenWhenItIsTheSame) {
  const int a = Ins(kRoot);
  const int b = Ins(a);
  GiveDom(b, 3);
  AddOpt(kb(), 1);
  ValElem e;
  // Index 1 is the second domain value, hence {0, 1, 0} below. Round 0 replaces an undefined
  // element; round 1 enters what is already there and must still raise every flag checked.
  e.mem[1] = 1.0;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    SetElem(1, b, 1, Elem(1, b, 1), 0);  // no flags, as after an evaluation
    kb().opt[1].grp_flag.fill(0);
    kb().opt_changed = false;
    kb().modified = false;
    SetOptElem(kb(), 1, b, e);
    EXPECT_EQ(Elem(1, b, 1, 3), (std::vector<double>{0, 1, 0}));
    auto v = kb().LockVal(kb().opt[1].vec);
    EXPECT_EQ(v->Flag(AttSlot(kb(), b, 1)), 1);
    EXPECT_EQ(kb().opt[1].grp_flag[1], 1);
    EXPECT_TRUE(kb().opt_changed);
    EXPECT_TRUE(kb().modified);
  }
}

TEST_F(OptionTest, OptionNumbersAndLimit) {
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(InsOpt(kb(), 1), 0);
    AddOpt(kb(), 1);
  }
  // InsOpt only checks; AddOpt does the adding. Position 11 is a valid place to append after ten
  // options, so the limit answers with code 5, while 12 lies beyond it and is an internal error.
  EXPECT_EQ(InsOpt(kb(), 11), 5);
  EXPECT_EQ(InternalTag([&] { InsOpt(kb(), 12); }), "InsOpt: Opt number");
  EXPECT_EQ(InternalTag([&] { DelOpt(kb(), 0); }), "DelOpt: Opt number");
  EXPECT_EQ(InternalTag([&] { DelOpt(kb(), 11); }), "DelOpt: Opt number");
  // Cleared so that the count of 1 below comes from this DelOpt alone.
  kb().tally.ClrChg();
  EXPECT_EQ(DelOpt(kb(), 3), 0);
  EXPECT_EQ(kb().tally.count[store::kChgOpt][store::kChgDelete], 1);
}

TEST_F(OptionTest, MovOptRotatesAndCopOptCopiesEverything) {
  for (const char* name : {"a", "b", "c"}) {
    AddOpt(kb(), kb().opt_count + 1);
    SetOptText(kb(), kb().opt_count, TextRec::Make(name));
  }
  // A move shifts the options in between: c goes to the front and a and b each move down one, then
  // the reverse move restores abc.
  MovOpt(kb(), 3, 1);
  EXPECT_EQ(kb().opt[1].text.Name() + kb().opt[2].text.Name() + kb().opt[3].text.Name(), "cab");
  MovOpt(kb(), 1, 3);
  EXPECT_EQ(kb().opt[1].text.Name() + kb().opt[2].text.Name() + kb().opt[3].text.Name(), "abc");
  SetElem(1, kRoot, 1, {0.5}, 0);
  CopOpt(kb(), 1, 2);
  EXPECT_EQ(kb().opt[2].text.Name(), "a");
  EXPECT_EQ(Elem(2, kRoot, 1, 2), (std::vector<double>{0.5, 1.0}));
  ExpectSound();
}

TEST_F(OptionTest, VectorsGrowAtTheEleventhSlot) {
  AddOpt(kb(), 1);
  int p = kRoot;
  for (int i = 0; i < 9; ++i) p = Ins(p);  // a path: 9 aggregates and one basic below the root
  ASSERT_EQ(kb().slots_in_use, 10);
  SetElem(1, p, 1, {0.0, 0.25});
  EXPECT_EQ(kb().vec_capacity, 10);
  // A sibling of p leaves p basic, so its element must survive the growth unchanged. The ten slots
  // are full, and this one takes the capacity from 10 to 20.
  const int q = Ins(kb().A(p).parent);
  EXPECT_EQ(kb().slots_in_use, 11);
  EXPECT_EQ(kb().vec_capacity, 20);
  EXPECT_EQ(kb().store.ObjSize(kb().opt[1].vec), 20 * 61);
  EXPECT_EQ(Elem(1, p, 1, 2), (std::vector<double>{0.0, 0.25}));
  EXPECT_EQ(kb().A(q).slot[1], 11);
  {
    auto v = kb().LockVal(kb().opt[1].vec);
    EXPECT_TRUE(IsUndef(v->Get(11)));
    EXPECT_EQ(v->Flag(11), 1);
  }
  ExpectSound();
}

TEST_F(OptionTest, SlotsRefusedBeyondSixtyFive) {
  for (int g = 0; g < 4; ++g) {
    ASSERT_EQ(CanAddGrp(kb()), 0);
    AddGrp(kb(), TextRec{});
  }
  // Four groups were added to the initial one, so this would be the sixth.
  EXPECT_EQ(CanAddGrp(kb()), 3);
  int p = kRoot;
  for (int i = 0; i < 12; ++i) p = Ins(p);  // 12 aggregates of 5 slots and one basic
  ASSERT_EQ(kb().slots_in_use, 61);
  // From 61 slots, four more make exactly 65 and pass; five make 66 and are refused with code 6.
  EXPECT_EQ(CanAddSlots(kb(), 0, 4, 0), 0);
  EXPECT_EQ(CanAddSlots(kb(), 0, 5, 0), 6);
  // One more aggregate takes 5 slots and one basic fewer gives back 1, a net 4 that still fits.
  EXPECT_EQ(CanAddSlots(kb(), 1, -1, 0), 0);
  // A child under p turns p into an aggregate, 4 slots more, and needs 1 itself: 66 in total.
  EXPECT_EQ(CanInsAtt(kb(), p, 1), 6);
  EXPECT_EQ(CanAddAtt(kb(), 0, 4, 0), 0);
  ExpectSound();
}

TEST_F(OptionTest, MembershipsFollowDomainValues) {
  struct Case {
    const char* what;
    std::vector<double> before;
    std::function<void(KnowledgeBase&, int)> op;
    std::vector<double> after;
  };
  // In a defined distribution an inserted value gets membership 0, but an undefined one stays all
  // ones. Deleting shifts the later values down and a 1.0 moves in at the end.
  const std::vector<Case> cases = {
      {"insert 2 into a defined distribution",
       {0.25, 0.5, 1.0},
       [](KnowledgeBase& kb, int a) { InsOptVal(kb, a, 2); },
       {0.25, 0.0, 0.5, 1.0}},
      {"insert 2 into an undefined one",
       {1.0, 1.0, 1.0},
       [](KnowledgeBase& kb, int a) { InsOptVal(kb, a, 2); },
       {1.0, 1.0, 1.0, 1.0}},
      {"delete 1",
       {0.25, 0.5, 1.0},
       [](KnowledgeBase& kb, int a) { DelOptVal(kb, a, 1); },
       {0.5, 1.0, 1.0}},
      {"move 3 to 1",
       {0.125, 0.25, 0.375},
       [](KnowledgeBase& kb, int a) { MovOptVal(kb, a, 3, 1); },
       {0.375, 0.125, 0.25}},
      {"move 1 to 3",
       {0.125, 0.25, 0.375},
       [](KnowledgeBase& kb, int a) { MovOptVal(kb, a, 1, 3); },
       {0.25, 0.375, 0.125}},
  };
  const int a = Ins(kRoot);
  AddOpt(kb(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> m = c.before;
    // Padded to the full ten memberships, so {1, 1, 1} becomes ten ones, the undefined element.
    m.resize(10, 1.0);
    SetElem(1, a, 1, m, 0);
    c.op(kb(), a);
    EXPECT_EQ(Elem(1, a, 1, static_cast<int>(c.after.size())), c.after);
    auto v = kb().LockVal(kb().opt[1].vec);
    EXPECT_EQ(v->Flag(AttSlot(kb(), a, 1)), 1);
  }
}

TEST_F(OptionTest, JoinKeepsDefinedElements) {
  const int a = Ins(kRoot), b = Ins(kRoot);
  AddOpt(kb(), 1);
  AddOpt(kb(), 2);
  SetElem(1, a, 1, {0.5, 0.5});
  SetElem(1, b, 1, {0.25});
  SetElem(2, a, 1, {0.0, 1.0});
  // Option 2 has its own value for a and keeps it; its element for b is undefined, so it takes
  // 0.25 from option 1.
  JoinOpt(kb(), 1, 2);
  EXPECT_EQ(Elem(2, a, 1, 2), (std::vector<double>{0.0, 1.0}));
  EXPECT_EQ(Elem(2, b, 1, 2), (std::vector<double>{0.25, 1.0}));
  ExpectSound();
}

TEST_F(OptionTest, DeletingTheLastOptionClearsOptionsChanged) {
  AddOpt(kb(), 1);
  AddOpt(kb(), 1);
  // One option is still left after this removal, so the flag has to stay set.
  RemOpt(kb(), 1);
  EXPECT_TRUE(kb().opt_changed);
  RemOpt(kb(), 1);
  EXPECT_FALSE(kb().opt_changed);
  ExpectSound();
}

TEST_F(OptionTest, NewBaseEmptiesEverything) {
  const int a = Ins(kRoot);
  Ins(a);
  AddGrp(kb(), TextRec::Make("g2"));
  AddOpt(kb(), 1);
  // With two groups, the root and a take 4 slots and the nine basics 9. These 13 push the capacity
  // past 10, so the check below shows that NewBase shrinks it again.
  for (int i = 0; i < 8; ++i) Ins(a);
  NewBase(kb());
  EXPECT_EQ(kb().att_count, 1);
  EXPECT_EQ(kb().opt_count, 0);
  EXPECT_EQ(kb().grp_count, 1);
  EXPECT_EQ(kb().vec_capacity, 10);
  EXPECT_FALSE(kb().modified);
  ExpectSound();
}

}  // namespace
}  // namespace kav::model
