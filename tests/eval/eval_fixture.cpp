// Builders of the evaluation tests.
#include "tests/eval/eval_fixture.h"

#include "model/attribute_tree.h"
#include "model/groups.h"
#include "model/options.h"
#include "model/value_vectors.h"

namespace kav::eval {

using namespace model;

int EvalTest::Att(int p, int n, const char* name) {
  const int a = Ins(p);
  kb().A(a).text = TextRec::Make(name);
  // With n at 0 or below GiveDom is skipped, so -1 and 0 build the same attribute, one without a
  // discrete domain.
  if (n > 0) GiveDom(a, n);
  return a;
}

void EvalTest::Chain(int a, int s) {
  // Both checks must return plain 0, so even a confirmation warning fails the test. EXPECT lets
  // SetChain run all the same.
  EXPECT_EQ(CanChainSrc(kb(), a), 0);
  EXPECT_EQ(CanChain(kb(), a, s), 0);
  SetChain(kb(), a, s);
}

void EvalTest::Option(const char* name) {
  const int o = kb().opt_count + 1;
  // InsOpt is only the check for position o; AddOpt makes the change.
  EXPECT_EQ(InsOpt(kb(), o), 0);
  AddOpt(kb(), o);
  SetOptText(kb(), o, TextRec::Make(name));
}

void EvalTest::Group(const char* name) {
  EXPECT_EQ(CanAddGrp(kb()), 0);
  AddGrp(kb(), TextRec::Make(name));
}

void EvalTest::ClearFlags() {
  for (int o = 1; o <= kb().opt_count; ++o) {
    auto v = kb().LockVal(kb().opt[o].vec);
    // The loop covers the whole capacity, slots without an attribute included.
    for (int s = 1; s <= kb().vec_capacity; ++s) v->SetFlag(s, 0);
    v.Mod();
    kb().opt[o].grp_flag.fill(0);
  }
  kb().opt_changed = false;
}

void EvalTest::FlagAttEverywhere(int a) {
  for (int o = 1; o <= kb().opt_count; ++o) FlagAtt(kb(), a, o, 1, kb().grp_count);
}

}  // namespace kav::eval
