// A fresh text user interface on the headless console for each test, built by the scenario
// helper: screen, console, error reporting that throws, an object store with its swap file in
// a directory of the test's own, a knowledge base, and the window stack, command queue and
// menus.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "app/errors.h"
#include "tests/support/scenario.h"
#include "tui/roles.h"
#include "tui/screen_output.h"
#include "tui/tui.h"

namespace kav::tui {

// The name of a table case's test: the letters and digits of its description, '_' for the
// rest.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string n;
  for (const char* p = info.param.name; *p; ++p)
    n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return n;
}

class TuiTest : public ::testing::Test, protected test_support::Scenario {
 protected:
  explicit TuiTest(std::size_t arena_size = platform::kDefaultArenaSize, bool colours = true)
      : Scenario(Options{arena_size, colours}) {}

  // The screen's text above the function-key bar, which GetCmd redraws as it waits.
  static std::string Rows1To24(const platform::Screen& s) {
    std::string text;
    for (int y = 1; y <= 24; ++y) text += s.Row(y) + "\n";
    return text;
  }
  template <typename F>
  static std::string ErrTag(F&& f) {
    return test_support::ErrTag(std::forward<F>(f));
  }

  platform::Screen& screen_ = screen;
  platform::HeadlessConsole& console_ = console;
  ScreenOutput& out_ = out;
  app::Errors& errors_ = errors;
  std::unique_ptr<store::ObjectStore>& store_ = store;
  std::unique_ptr<Tui>& tui_ = ui;
};

}  // namespace kav::tui
