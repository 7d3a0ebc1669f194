// What the evaluation tests share: a display that records what evaluation shows, and small
// builders over the model's test harness.
#pragma once

#include <string>
#include <vector>

#include "eval/evaluation.h"
#include "tests/model/model_fixture.h"

namespace kav::eval {

class RecordingDisplay : public EvalDisplay {
 public:
  void ConfirmChange(ErrCode code, std::string_view att_name) override {
    codes.push_back(code);
    names.emplace_back(att_name);
  }
  void ShowStatus(std::string_view text) override { statuses.emplace_back(text); }
  void ClearStatus() override { ++clears; }

  std::vector<ErrCode> codes;
  std::vector<std::string> names;
  std::vector<std::string> statuses;
  int clears = 0;
};

class EvalTest : public model::ModelTest {
 public:
  explicit EvalTest(std::size_t arena_size = platform::kDefaultArenaSize) : ModelTest(arena_size) {}
  // A new attribute at the end of p's lower-level list, with a discrete domain of n values
  // (none when n is 0), named.
  int Att(int p, int n, const char* name = "");
  // a becomes a chain of s.
  void Chain(int a, int s);
  void Option(const char* name = "");
  void Group(const char* name = "");
  // No element and no option group needs evaluation, as after an evaluation.
  void ClearFlags();
  // Every option's elements of a for every group need evaluation, as after a change of a's
  // function or domain.
  void FlagAttEverywhere(int a);
};

}  // namespace kav::eval
