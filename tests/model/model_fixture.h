// The test harness of the model: a fresh knowledge base over its own store, the checker of the
// model's invariants, full snapshots for "a check changed nothing", and small builders.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/errors.h"
#include "app/limits.h"
#include "model/knowledge_base.h"
#include "platform/memory.h"
#include "store/object_store.h"
#include "tests/model/kb_sandbox.h"

namespace kav::model {

// Everything but the change tally, and the bytes of every object the model holds.
struct Snapshot {
  std::vector<AttRec> att;
  int att_count = 0;
  int first_basic = 0;
  std::vector<OptRec> opt;
  int opt_count = 0;
  std::array<TextRec, kMaxGroups + 1> grp;
  int grp_count = 0;
  std::vector<VecSlot> slots;
  int slots_in_use = 0;
  int vec_capacity = 0;
  TextRec text;
  bool modified = false;
  bool opt_changed = false;
  std::map<ObjHandle, std::vector<std::uint8_t>> objects;
  int objects_in_use = 0;
  bool operator==(const Snapshot&) const = default;
};

Snapshot TakeSnapshot(KnowledgeBase& kb);
// The first part in which the two differ, or "".
std::string SnapshotDiff(const Snapshot& a, const Snapshot& b);

// "" when every invariant holds, else the first one broken.
std::string CheckModel(KnowledgeBase& kb);

// "" when every rule not entered of a's function for group g holds the bounds that its entered
// rules imply under the domain orders, worked out here rule pair by rule pair: the largest low
// of the entered rules below and the smallest high of those above (mirrored for a Decreasing
// own domain); the full interval 1..n when checking is off, the own domain is unordered or two
// entered rules contradict each other. Else the first rule that differs. *narrowed is set when
// some rule not entered holds less than the full interval.
std::string CheckDerived(KnowledgeBase& kb, int a, int g, bool* narrowed = nullptr);

std::string InternalTag(const std::function<void()>& f);

class ModelTest : public ::testing::Test, public KbSandbox {
 public:
  explicit ModelTest(std::size_t arena_size = platform::kDefaultArenaSize);
  ~ModelTest() override;

  // A discrete domain of n values in the given order (or a contiguous one when n < 0) for an
  // attribute without one.
  void GiveDom(int a, int n, int order = kOrderIncreasing);
  // A function for group g with the given rules entered (index, low, high).
  void GiveFnc(int a, int g, const std::vector<std::array<int, 3>>& entered = {});
  store::RuleRec Rule(int a, int g, int k);
  int RuleCount(int a, int g);
  // Sets option o's element of a's slot for group g.
  void SetElem(int o, int a, int g, const std::vector<double>& mem, int flag = 0);
  std::vector<double> Elem(int o, int a, int g, int n = 10);
  int Ins(int p, int k = 0);  // k 0 appends
  void ExpectSound() { EXPECT_EQ(CheckModel(kb()), ""); }
};

// The common part of the random sequences: the generator, random attributes, and checks that
// must leave the model as it was (the tally aside). what_ describes the step under way.
class RandomSteps {
 public:
  RandomSteps(ModelTest& t, KnowledgeBase& kb, unsigned seed) : t_(t), kb_(kb), rng_(seed) {}

  int R(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  // A random attribute in use, numbered from first on, for which ok holds; or 0.
  template <class F>
  int PickAtt(int first, F ok) {
    std::vector<int> found;
    for (int a = first; a <= kb_.max_att; ++a) {
      if (!kb_.A(a).free && ok(a)) found.push_back(a);
    }
    return found.empty() ? 0 : found[R(0, static_cast<int>(found.size()) - 1)];
  }
  // Runs a check and expects that it changed nothing but the tally.
  template <class F>
  ErrCode Check(F f) {
    const Snapshot before = TakeSnapshot(kb_);
    kb_.tally.ClrChg();
    const ErrCode rc = f();
    EXPECT_EQ(SnapshotDiff(before, TakeSnapshot(kb_)), "") << what_.str() << " rc " << rc;
    ++checks_;
    if (rc != 0 && rc != app::kConfirmWarning) ++refused_;
    return rc;
  }
  static bool Ok(ErrCode rc) { return rc == 0 || rc == app::kConfirmWarning; }

  int checks_ = 0;
  int refused_ = 0;

 protected:
  ModelTest& t_;
  KnowledgeBase& kb_;
  std::mt19937 rng_;
  std::ostringstream what_;
};

}  // namespace kav::model
