// The cycle check: cycles of tree and chain links are found and named by an attribute on
// them; attributes reached several times through chains are no cycle.
#include "eval/cycle.h"

#include <functional>
#include <set>

#include "eval/evaluation.h"
#include "tests/eval/eval_fixture.h"

namespace kav::eval {
namespace {

using model::kRoot;

using CycleTest = EvalTest;

// B is reached from its tree, through D1 and through D2 (a chain of D1); A through c1 from
// each of those visits of B, and E, a chain of c1, once more. Counting visits along tree paths
// would take this for a cycle.
TEST_F(CycleTest, ChainsReachedSeveralTimesAreNoCycle) {
  const int A = Att(kRoot, 2, "A"), a1 = Att(A, 2), a2 = Att(A, 2);
  const int B = Att(kRoot, 2, "B"), c1 = Att(B, 0, "c1"), b1 = Att(B, 2);
  Chain(c1, A);
  const int D1 = Att(kRoot, 0, "D1");
  Chain(D1, B);
  const int D2 = Att(kRoot, 0, "D2");
  Chain(D2, D1);
  const int E = Att(kRoot, 0, "E");
  Chain(E, c1);
  Group("g2");
  Option("o");
  Option("p");
  GiveFnc(A, 1, {{0, 1, 1}, {1, 2, 2}, {2, 2, 2}, {3, 2, 2}});
  GiveFnc(A, 2, {{0, 2, 2}});
  GiveFnc(B, 1, {{0, 1, 1}, {3, 2, 2}});
  GiveFnc(B, 2, {});
  SetElem(1, a1, 1, {1.0, 0.5}, 1);
  SetElem(1, a2, 1, {0.25, 1.0}, 1);
  SetElem(1, b1, 1, {0.0, 1.0}, 1);
  SetElem(2, a1, 1, {0.0, 1.0}, 1);

  EXPECT_EQ(FindCycle(kb()), 0);
  ASSERT_TRUE(EvalAll(kb()));
  EXPECT_EQ(Elem(1, A, 1, 2), (std::vector<double>{0.25, 1.0}));
  EXPECT_EQ(Elem(1, B, 1, 2), (std::vector<double>{0.25, 1.0}));
  for (int o = 1; o <= 2; ++o) {
    for (int g = 1; g <= 2; ++g) {
      SCOPED_TRACE(testing::Message() << "option " << o << " group " << g);
      EXPECT_EQ(Elem(o, c1, g), Elem(o, A, g));
      EXPECT_EQ(Elem(o, E, g), Elem(o, A, g));
      EXPECT_EQ(Elem(o, D1, g), Elem(o, B, g));
      EXPECT_EQ(Elem(o, D2, g), Elem(o, B, g));
    }
  }
  ExpectSound();
}

TEST_F(CycleTest, CyclesAreFoundAndNamedByAnAttributeOnThem) {
  struct Case {
    const char* what;
    // Builds the knowledge base and returns the attributes of the cycle.
    std::function<std::set<int>()> build;
  };
  const std::vector<Case> cases = {
      {"a chain of its own aggregate",
       [&] {
         const int A = Att(kRoot, 2, "A");
         Att(A, 2);
         const int c = Att(A, 0, "c");
         Chain(c, A);
         return std::set<int>{A, c};
       }},
      {"a chain of an ancestor further up",
       [&] {
         const int A = Att(kRoot, 2, "A"), P = Att(A, 2, "P");
         Att(P, 2);
         const int c = Att(P, 0, "c");
         Chain(c, A);
         return std::set<int>{A, P, c};
       }},
      {"through a chain in another tree",
       [&] {
         const int A = Att(kRoot, 2, "A"), B = Att(kRoot, 2, "B");
         Att(A, 2);
         Att(B, 2);
         const int c1 = Att(A, 0, "c1"), c2 = Att(B, 0, "c2");
         Chain(c1, B);
         Chain(c2, A);
         return std::set<int>{A, c1, B, c2};
       }},
      {"through a chain of a chain",
       [&] {
         const int A = Att(kRoot, 2, "A");
         Att(A, 2);
         const int c1 = Att(kRoot, 0, "c1");
         Chain(c1, A);
         const int c2 = Att(A, 0, "c2");
         Chain(c2, c1);
         return std::set<int>{A, c1, c2};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model::NewBase(kb());
    const std::set<int> cycle = c.build();
    Option("o");
    const int found = FindCycle(kb());
    EXPECT_TRUE(cycle.count(found)) << found;
    RecordingDisplay display;
    EXPECT_FALSE(EvalAll(kb(), display));
    ASSERT_EQ(display.codes.size(), 1u);
    EXPECT_EQ(display.codes[0], app::kCycleError);
    EXPECT_EQ(display.names[0], kb().A(found).text.Name());
    EXPECT_TRUE(kb().opt_changed);
  }
}

}  // namespace
}  // namespace kav::eval
