// Groups: insertion, deletion, copies, joins and moves keep function handles, vector slots, the
// slot table, the option values and every option's group flags in step; the limits; the
// internal errors on group numbers.
#include "model/groups.h"

#include <functional>

#include "model/attribute_tree.h"
#include "model/options.h"
#include "model/value_vectors.h"
#include "tests/model/model_fixture.h"

namespace kav::model {
namespace {

// Applies the group operations to a small model with one aggregate, a chain of it and one option,
// then checks where functions, slots, values and flags ended up. The tests note handles and slot
// numbers beforehand, because finding the same number under another group shows that the data was
// moved, not rebuilt. Operations follow the pattern of a Can call that checks and a second call
// that acts. ClearFlags followed by FlagSlot leaves a single known flag whose path can be traced.
class GroupTest : public ModelTest {
 protected:
  // An aggregate A of 3 values over the 2-value x and y, a chain c of A under the root and an
  // option.
  void Build() {
    A = Ins(kRoot);
    x = Ins(A);
    y = Ins(A);
    c = Ins(kRoot);
    // Two values in each of x and y give a function on A four rules, indexes 0 to 3.
    GiveDom(x, 2);
    GiveDom(y, 2);
    GiveDom(A, 3);
    ASSERT_EQ(CanChainSrc(kb(), c), 0);
    ASSERT_EQ(CanChain(kb(), c, A), 0);
    // The chain is set after A has its domain, so c takes over the three values.
    SetChain(kb(), c, A);
    AddOpt(kb(), 1);
  }
  void AddGroup(const char* name) {
    ASSERT_EQ(CanAddGrp(kb()), 0);
    AddGrp(kb(), TextRec::Make(name));
  }
  // No element and no option group needs evaluation.
  void ClearFlags() {
    for (int o = 1; o <= kb().opt_count; ++o) {
      auto v = kb().LockVal(kb().opt[o].vec);
      // Runs over the whole vector, slots without an attribute included. The group flags are
      // cleared with the elements, but opt_changed stays as it was, which the model check accepts
      // when no element is flagged.
      for (int s = 1; s <= kb().vec_capacity; ++s) v->SetFlag(s, 0);
      v.Mod();
      kb().opt[o].grp_flag.fill(0);
    }
  }
  void FlagSlot(int o, int a, int g) {
    auto v = kb().LockVal(kb().opt[o].vec);
    // FlagElem also raises the option's flag for the group, which the tests on deletion and moving
    // depend on.
    FlagElem(kb(), o, *v, AttSlot(kb(), a, g));
  }
  int Flag(int o, int a, int g) {
    auto v = kb().LockVal(kb().opt[o].vec);
    return v->Flag(AttSlot(kb(), a, g));
  }
  std::string Names() {
    std::string s;
    // The brackets keep a group with an empty name visible, as in "[][old]".
    for (int g = 1; g <= kb().grp_count; ++g) s += "[" + kb().grp[g].Name() + "]";
    return s;
  }
  ObjHandle F(int a, int g) { return kb().A(a).fnc[g]; }
  std::vector<store::RuleRec> Rules(int a, int g) {
    std::vector<store::RuleRec> r;
    // An attribute without a function has a rule count of 0, so the result is empty and nothing is
    // locked.
    for (int k = 0; k < RuleCount(a, g); ++k) r.push_back(Rule(a, g, k));
    return r;
  }
  static std::vector<double> Undef(int n) { return std::vector<double>(n, 1.0); }

  int A = 0, x = 0, y = 0, c = 0;
};

TEST_F(GroupTest, InsertBeforeTheOnlyGroupAndAppend) {
  // The assertions in Build end only Build itself; this wrapper makes the test stop too.
  ASSERT_NO_FATAL_FAILURE(Build());
  SetGrpText(kb(), 1, TextRec::Make("old"));
  GiveFnc(A, 1, {{0, 1, 1}});
  // Powers of two and their sums survive storage as 48-bit reals unchanged, so these values can be
  // compared exactly without rounding.
  SetElem(1, A, 1, {0.5, 0.25, 1.0});
  const ObjHandle f = F(A, 1);
  const int s = kb().A(A).slot[1];

  ASSERT_EQ(CanInsGrp(kb(), 1), 0);
  InsGrp(kb(), 1, TextRec{});
  EXPECT_EQ(Names(), "[][old]");
  EXPECT_EQ(F(A, 1), 0);
  // The old function moves up to group 2 with its handle and slot. The slot table must follow,
  // because it maps each slot back to its attribute and group.
  EXPECT_EQ(F(A, 2), f);
  EXPECT_EQ(kb().A(A).slot[2], s);
  EXPECT_EQ(kb().slots[s].grp, 2);
  EXPECT_EQ(Elem(1, A, 2, 3), (std::vector<double>{0.5, 0.25, 1.0}));
  // The new group has no function, and its aggregate and chain values are undefined and
  // flagged; the basic values serve it unchanged.
  for (int a : {kRoot, A, c}) {
    EXPECT_EQ(Elem(1, a, 1), Undef(10)) << a;
    EXPECT_EQ(Flag(1, a, 1), 1) << a;
  }
  EXPECT_EQ(kb().opt[1].grp_flag[1], 1);
  EXPECT_EQ(AttSlot(kb(), x, 2), AttSlot(kb(), x, 1));
  ExpectSound();

  AddGroup("last");
  EXPECT_EQ(Names(), "[][old][last]");
  // Appending goes through AddGrp, and the new group again starts with no function and flagged
  // values.
  EXPECT_EQ(F(A, 3), 0);
  EXPECT_EQ(Flag(1, c, 3), 1);
  ExpectSound();
}

TEST_F(GroupTest, DeletingGroupTwoOfThreeShiftsTheThird) {
  ASSERT_NO_FATAL_FAILURE(Build());
  SetGrpText(kb(), 1, TextRec::Make("g1"));
  AddGroup("g2");
  AddGroup("g3");
  GiveFnc(A, 2, {{0, 2, 2}});
  GiveFnc(A, 3, {{1, 3, 3}});
  for (int g = 1; g <= 3; ++g) SetElem(1, A, g, {0.1 * g, 0.5, 1.0});
  // Adding groups leaves flags behind, so they are cleared before the one flag that should travel
  // from group 3 to group 2 is set.
  ClearFlags();
  FlagSlot(1, A, 3);
  const ObjHandle f3 = F(A, 3);
  const int s2 = kb().A(A).slot[2], s3 = kb().A(A).slot[3];
  // Read back from the vector, so the expected values are already rounded; 0.1 * g itself would
  // not compare equal.
  const std::vector<double> v3 = Elem(1, A, 3, 3);

  kb().tally.ClrChg();
  ASSERT_EQ(CanDelGrp(kb(), 2), 0);
  // Only A has a function in group 2, so one deletion is counted.
  EXPECT_EQ(kb().tally.count[store::kChgFnc][store::kChgDelete], 1);
  DelGrp(kb(), 2);
  EXPECT_EQ(Names(), "[g1][g3]");
  EXPECT_EQ(F(A, 2), f3);
  EXPECT_EQ(F(A, 3), 0);
  EXPECT_EQ(Rules(A, 2)[1], (store::RuleRec{1, 3, 3}));
  // The third group's slot now serves group 2 and the deleted group's slot is released. Leaving
  // either side of the table behind would fail the model check.
  EXPECT_EQ(kb().A(A).slot[2], s3);
  EXPECT_EQ(kb().A(A).slot[3], 0);
  EXPECT_EQ(kb().slots[s3].grp, 2);
  EXPECT_EQ(kb().slots[s2].att, 0);
  EXPECT_EQ(Elem(1, A, 2, 3), v3);
  EXPECT_EQ(Flag(1, A, 2), 1);
  EXPECT_EQ(kb().opt[1].grp_flag[1], 0);
  EXPECT_EQ(kb().opt[1].grp_flag[2], 1);
  ExpectSound();
}

TEST_F(GroupTest, DeletingGroupOneKeepsFlaggedBasicValuesInGroupOne) {
  ASSERT_NO_FATAL_FAILURE(Build());
  AddGroup("g2");
  ClearFlags();
  // The slot of x is registered under group 1 whatever group asks for it. Deleting group 1 must
  // therefore keep this slot and its flag, and the remaining group must still report that it needs
  // evaluation.
  FlagSlot(1, x, 1);
  DelGrp(kb(), 1);
  EXPECT_EQ(kb().grp_count, 1);
  EXPECT_EQ(Flag(1, x, 1), 1);
  EXPECT_EQ(kb().opt[1].grp_flag[1], 1);
  ExpectSound();
}

TEST_F(GroupTest, CopyingGroupOneOntoTwoReplacesNameFunctionsAndValues) {
  ASSERT_NO_FATAL_FAILURE(Build());
  SetGrpText(kb(), 1, TextRec::Make("first"));
  AddGroup("second");
  GiveFnc(A, 1, {{0, 1, 2}, {3, 3, 3}});
  GiveFnc(A, 2, {{1, 2, 2}});
  SetElem(1, A, 1, {0.1, 0.2, 0.3});
  SetElem(1, A, 2, {0.9, 0.8, 0.7});
  SetElem(1, c, 1, {0.4, 0.6, 0.0});

  kb().tally.ClrChg();
  ASSERT_EQ(CanCopGrp(kb(), 1, 1), 0);
  // Copying a group onto itself is accepted but announces nothing and changes nothing.
  EXPECT_EQ(kb().tally.notes, 0);
  const Snapshot before = TakeSnapshot(kb());
  CopGrp(kb(), 1, 1);
  EXPECT_EQ(SnapshotDiff(before, TakeSnapshot(kb())), "");

  ASSERT_EQ(CanCopGrp(kb(), 1, 2), 0);
  // The function A already has in group 2 gives way to the copy and is announced as deleted.
  EXPECT_EQ(kb().tally.count[store::kChgFnc][store::kChgDelete], 1);
  CopGrp(kb(), 1, 2);
  EXPECT_EQ(Names(), "[first][first]");
  // The copy is an object of its own with equal rules; two groups sharing one handle would fail
  // the model check.
  EXPECT_NE(F(A, 2), F(A, 1));
  EXPECT_EQ(Rules(A, 2), Rules(A, 1));
  EXPECT_EQ(Elem(1, A, 2), Elem(1, A, 1));
  EXPECT_EQ(Elem(1, c, 2), Elem(1, c, 1));
  EXPECT_EQ(Flag(1, A, 2), 1);
  ExpectSound();
}

TEST_F(GroupTest, JoinKeepsTheFunctionsTheDestinationHas) {
  ASSERT_NO_FATAL_FAILURE(Build());
  const int B = Ins(kRoot), z = Ins(B);
  GiveDom(z, 2);
  GiveDom(B, 2);
  SetGrpText(kb(), 1, TextRec::Make("one"));
  AddGroup("two");
  GiveFnc(A, 1, {{0, 1, 1}});
  GiveFnc(A, 2, {{0, 3, 3}});
  GiveFnc(B, 1, {{0, 2, 2}});
  SetElem(1, A, 2, {0.375, 0.375, 0.375});
  const ObjHandle a2 = F(A, 2);

  ASSERT_EQ(CanJoinGrp(kb(), 1, 2), 0);
  JoinGrp(kb(), 1, 2);
  // A has a function in both groups, so group 2 keeps its own with the same handle. B has one in
  // group 1 alone, so group 2 receives a copy under a new handle.
  EXPECT_EQ(F(A, 2), a2);
  EXPECT_EQ(Rule(A, 2, 0), (store::RuleRec{1, 3, 3}));
  ASSERT_NE(F(B, 2), 0);
  EXPECT_NE(F(B, 2), F(B, 1));
  EXPECT_EQ(Rules(B, 2), Rules(B, 1));
  // Joining leaves the source group in place and the destination's name unchanged.
  EXPECT_EQ(Names(), "[one][two]");
  EXPECT_EQ(Elem(1, A, 2, 3), (std::vector<double>{0.375, 0.375, 0.375}));
  ExpectSound();
}

TEST_F(GroupTest, MoveRotatesEverythingAndMovingBackRestores) {
  ASSERT_NO_FATAL_FAILURE(Build());
  SetGrpText(kb(), 1, TextRec::Make("g1"));
  AddGroup("g2");
  AddGroup("g3");
  for (int g = 1; g <= 3; ++g) {
    // Rule g with range g..g marks each function, and index 3 is the last of the four rules.
    GiveFnc(A, g, {{g, g, g}});
    SetElem(1, A, g, {0.25 * g, 0.5, 1.0});
  }
  ClearFlags();
  FlagSlot(1, A, 2);
  const Snapshot before = TakeSnapshot(kb());
  const ObjHandle f1 = F(A, 1), f2 = F(A, 2), f3 = F(A, 3);
  const int s1 = kb().A(A).slot[1];

  ASSERT_EQ(CanMovGrp(kb(), 1, 3), 0);
  MovGrp(kb(), 1, 3);
  // Moving 1 to 3 shifts the groups between down by one: g1 g2 g3 becomes g2 g3 g1. The flag set
  // for group 2 must arrive in group 1.
  EXPECT_EQ(Names(), "[g2][g3][g1]");
  EXPECT_EQ(F(A, 1), f2);
  EXPECT_EQ(F(A, 2), f3);
  EXPECT_EQ(F(A, 3), f1);
  EXPECT_EQ(kb().A(A).slot[3], s1);
  EXPECT_EQ(kb().slots[s1].grp, 3);
  EXPECT_EQ(Elem(1, A, 3, 1), (std::vector<double>{0.25}));
  EXPECT_EQ(kb().opt[1].grp_flag[1], 1);
  EXPECT_EQ(kb().opt[1].grp_flag[3], 0);
  ExpectSound();

  MovGrp(kb(), 3, 1);
  // The reverse move has to restore handles, slots and bytes too, since the snapshot compares them
  // all.
  EXPECT_EQ(SnapshotDiff(before, TakeSnapshot(kb())), "");
}

TEST_F(GroupTest, LimitOfFiveGroups) {
  // A new base already has one group, so four more reach the limit.
  for (int g = 2; g <= 5; ++g) AddGroup("g");
  EXPECT_EQ(CanAddGrp(kb()), 3);
  EXPECT_EQ(CanInsGrp(kb(), 1), 3);
}

TEST_F(GroupTest, NewGroupRefusedWhenTheSlotsRunOut) {
  // 60 slots in use with 6 aggregate attributes (the root and five below it): one group more
  // needs six slots, one beyond MaxVecSlots. More attributes than the usual limit are needed.
  limits_.MaxAtt = 60;
  // The raised limit must be set before the knowledge base is built from it, and NewBase then sets
  // up the replacement.
  kb_ = std::make_unique<KnowledgeBase>(*store_, errors_, limits_);
  NewBase(kb());
  for (int i = 0; i < 5; ++i) {
    const int a = Ins(kRoot);
    for (int j = 0; j < 10; ++j) Ins(a);
  }
  for (int j = 0; j < 3; ++j) Ins(kRoot);
  // The root, five aggregates with ten leaves each and three more leaves make 1 + 55 + 3 = 59
  // slots. Another group would need 59 + 6 = 65, exactly the limit, so it is still accepted.
  ASSERT_EQ(kb().slots_in_use, 59);
  EXPECT_EQ(CanAddGrp(kb()), 0);
  Ins(kRoot);
  ASSERT_EQ(kb().slots_in_use, 60);
  EXPECT_EQ(CanAddGrp(kb()), 6);
  EXPECT_EQ(CanInsGrp(kb(), 1), 6);
  ExpectSound();
}

TEST_F(GroupTest, GroupNumbersOutsideTheTableAreInternalErrors) {
  AddGroup("g2");
  struct Case {
    const char* what;
    std::function<void()> op;
    const char* tag;
  };
  KnowledgeBase& k = kb();
  const TextRec t;
  // The letter in the tag names the role of the bad number: copying reports C for the source and D
  // for the destination, joining J and K, moving M and N. Number 3 fails for CanInsGrp because
  // insertion goes before an existing group.
  const std::vector<Case> cases = {
      {"SetGrpText 0", [&] { SetGrpText(k, 0, t); }, "Group S: Grp index"},
      {"SetGrpText 3", [&] { SetGrpText(k, 3, t); }, "Group S: Grp index"},
      {"CanDelGrp 3", [&] { CanDelGrp(k, 3); }, "Group D: Grp index"},
      {"DelGrp 0", [&] { DelGrp(k, 0); }, "Group D: Grp index"},
      {"CanCopGrp 0 1", [&] { CanCopGrp(k, 0, 1); }, "Group C: Grp index"},
      {"CanCopGrp 1 3", [&] { CanCopGrp(k, 1, 3); }, "Group D: Grp index"},
      {"CopGrp 3 1", [&] { CopGrp(k, 3, 1); }, "Group C: Grp index"},
      {"CanJoinGrp 3 1", [&] { CanJoinGrp(k, 3, 1); }, "Group J: Grp index"},
      {"CanJoinGrp 1 0", [&] { CanJoinGrp(k, 1, 0); }, "Group K: Grp index"},
      {"JoinGrp 1 3", [&] { JoinGrp(k, 1, 3); }, "Group K: Grp index"},
      {"CanMovGrp 0 1", [&] { CanMovGrp(k, 0, 1); }, "Group M: Grp index"},
      {"CanMovGrp 1 3", [&] { CanMovGrp(k, 1, 3); }, "Group N: Grp index"},
      {"MovGrp 2 -1", [&] { MovGrp(k, 2, -1); }, "Group N: Grp index"},
      {"CanInsGrp 3", [&] { CanInsGrp(k, 3); }, "Group N: Grp index"},
      {"InsGrp 0", [&] { InsGrp(k, 0, t); }, "Group N: Grp index"},
  };
  // One snapshot serves all rows, because none of them may change the model before the error is
  // raised.
  const Snapshot before = TakeSnapshot(kb());
  for (const Case& cs : cases) {
    EXPECT_EQ(InternalTag(cs.op), cs.tag) << cs.what;
    EXPECT_EQ(SnapshotDiff(before, TakeSnapshot(kb())), "") << cs.what;
  }
  // The last and first numbers pass.
  EXPECT_EQ(CanMovGrp(k, 2, 1), 0);
  EXPECT_EQ(CanCopGrp(k, 2, 1), 0);
}

}  // namespace
}  // namespace kav::model
