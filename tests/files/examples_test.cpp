// The example knowledge bases of examples/ as a user meets them: each loads without an error,
// has the options, groups, chain and contiguous domain it is described with, its rules agree
// with the domain orders and already carry their derived bounds, every option evaluates to a
// defined result under the default method, and saving it gives the file's exact bytes, also
// by way of the binary file.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "eval/evaluation.h"
#include "files/ascii_load.h"
#include "files/ascii_save.h"
#include "files/kb_load.h"
#include "files/kb_save.h"
#include "files/kb_walk.h"
#include "model/att_context.h"
#include "model/update_function.h"
#include "model/value_vectors.h"
#include "tests/files/kb_env.h"

namespace kav::files {
namespace {

using model::KnowledgeBase;

struct Example {
  const char* file;
  int options;
  int groups;
};

void PrintTo(const Example& e, std::ostream* os) {
  *os << e.file;
}

class ExamplesTest : public ::testing::TestWithParam<Example> {
 protected:
  KbEnv env;
  KnowledgeBase& kb() { return env.kb(); }
  std::string Source() const { return std::string(KAV_EXAMPLES_DIR) + "/" + GetParam().file; }

  void SetUp() override {
    ASSERT_EQ(LoadAsc(kb(), Source()), 0);
    ASSERT_TRUE(env.display.shown.empty()) << env.display.shown[0].lines[0];
  }
  // What SaveAsc writes of the model now.
  std::vector<std::uint8_t> Saved(const std::string& name) {
    const std::string path = env.Path(name);
    EXPECT_EQ(SaveAsc(kb(), path), 0);
    return ReadBytes(path);
  }
};

TEST_P(ExamplesTest, HasItsOptionsGroupsChainAndContiguousDomain) {
  EXPECT_EQ(kb().opt_count, GetParam().options);
  EXPECT_EQ(kb().grp_count, GetParam().groups);
  int chains = 0, contiguous = 0;
  model::PreorderTrees(kb(), [&](int a) {
    const model::AttRec& r = kb().A(a);
    chains += r.kind == model::kChain;
    contiguous += r.dom_type == model::kDomContiguous;
  });
  EXPECT_GE(chains, 1);
  EXPECT_GE(contiguous, 1);
}

TEST_P(ExamplesTest, SavingGivesTheFileBackByteForByte) {
  const std::vector<std::uint8_t> source = ReadBytes(Source());
  ASSERT_FALSE(source.empty());
  EXPECT_EQ(Saved("ascii.KIF"), source);
  // Opened in the program, the example is kept in the binary file.
  const std::string binary = env.Path("binary.KAV");
  ASSERT_EQ(SaveBase(kb(), binary), 0);
  ASSERT_EQ(LoadBase(kb(), binary), 0);
  EXPECT_EQ(Saved("again.KIF"), source);
}

TEST_P(ExamplesTest, RulesAgreeWithTheOrdersAndCarryTheirDerivedBounds) {
  const std::vector<std::uint8_t> before = Saved("before.KIF");
  int functions = 0;
  for (int g = 1; g <= kb().grp_count; ++g) {
    ForEachFnc(kb(), g, [&](int a) {
      model::AttCtx ctx;
      model::AccCtx(kb(), a, g, ctx);
      ctx.changed = 1;
      model::ConflictList out;
      EXPECT_EQ(model::UpdFnc(kb(), ctx, out), 0) << kb().A(a).text.Name() << " group " << g;
      model::RelCtx(kb(), ctx);
      ++functions;
    });
  }
  EXPECT_GT(functions, 0);
  EXPECT_EQ(Saved("after.KIF"), before) << "re-deriving changed a stored bound";
}

TEST_P(ExamplesTest, EveryOptionEvaluatesToADefinedResultInGroupOne) {
  // The default method, Fuzzy: minimum, no normalisation.
  EXPECT_EQ(kb().prop_comb, 1);
  EXPECT_EQ(kb().prop_norm, 0);
  ASSERT_TRUE(eval::EvalAll(kb()));
  const int top = kb().A(model::kRoot).links[1];
  const int n = model::DomSize(kb(), top);
  ASSERT_GE(n, 2);
  for (int o = 1; o <= kb().opt_count; ++o) {
    auto v = kb().LockVal(kb().opt[o].vec);
    const model::ValElem e = model::GetElem(kb(), top, 1, *v);
    SCOPED_TRACE(kb().opt[o].text.Name());
    EXPECT_EQ(e.flag, 0);
    EXPECT_FALSE(model::IsUndef(e));
    EXPECT_GT(*std::max_element(e.mem.begin(), e.mem.begin() + n), 0.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, ExamplesTest,
                         ::testing::Values(Example{"FLAT.KIF", 6, 2},
                                           Example{"SUPPLIER.KIF", 6, 2}),
                         [](const ::testing::TestParamInfo<Example>& info) {
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace kav::files
