// The screens by number, as the dispatcher runs them.
#pragma once

#include <cstdint>

namespace kav::screens {

enum class ScreenId : std::uint8_t {
  None = 0,  // the current screen goes on
  Leave = 1,
  Main = 2,
  Report = 3,
  KnowledgeBase = 4,
  AttributeEditor = 5,
  DomainEditor = 6,
  FunctionEditor = 7,
  Options = 8,
  Groups = 9,
  OptionValues = 10,
  Evaluation = 11,
};

constexpr int kScreenCount = 11;

}  // namespace kav::screens
