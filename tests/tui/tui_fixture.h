// A fresh text user interface on the headless console for each test: screen, console, error
// reporting that throws, an object store with its swap file in a directory of the test's own,
// and the window stack, command queue and menus.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "app/errors.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "platform/screen.h"
#include "store/object_store.h"
#include "tui/screen_output.h"
#include "tui/tui.h"

namespace kav::tui {

class TuiTest : public ::testing::Test {
 protected:
  explicit TuiTest(std::size_t arena_size = platform::kDefaultArenaSize, bool colours = true)
      : console_(colours),
        arena_(arena_size),
        out_(screen_, console_),
        plain_(plain_out_, plain_in_),
        errors_(plain_) {
    errors_.ThrowOnFatal();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() / ("kav_tui_" + std::to_string(::getpid()) + "_" +
                                                     info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    store_ = std::make_unique<store::ObjectStore>(errors_, arena_, 105, 4000,
                                                  (dir_ / "KAV_MEM").string());
    store_->SetDiskFree([] { return std::int64_t{1} << 40; });
    out_.ScreenInit();
    tui_ = std::make_unique<Tui>(out_, *store_, errors_);
  }
  ~TuiTest() override {
    tui_.reset();
    store_->Close();
    store_.reset();
    std::filesystem::remove_all(dir_);
  }

  // Text of a screen row (UTF-8) from the live cell array.
  std::string Row(int y) const { return screen_.Row(y); }
  // The screen's text above the function-key bar, which GetCmd redraws as it waits.
  static std::string Rows1To24(const platform::Screen& s) {
    std::string text;
    for (int y = 1; y <= 24; ++y) text += s.Row(y) + "\n";
    return text;
  }
  std::string Rows1To24() const { return Rows1To24(screen_); }
  // Text of columns x1..x2 of a row.
  std::string Cut(int y, int x1, int x2) const {
    std::string bytes;
    for (int x = x1; x <= x2; ++x) bytes += static_cast<char>(screen_.Get(x, y).ch);
    return bytes;
  }
  // The roles of columns x1..x2 of a row as letters: legend maps a role to its letter; a
  // cell whose attribute is no role of the legend shows '.'.
  std::string Roles(int y, int x1, int x2, const std::map<int, char>& legend) const {
    std::map<int, char> by_attr;
    for (const auto& [role, letter] : legend) by_attr.emplace(out_.RoleAttr(role), letter);
    std::string s;
    for (int x = x1; x <= x2; ++x) {
      auto it = by_attr.find(screen_.Get(x, y).attr);
      s += it == by_attr.end() ? '.' : it->second;
    }
    return s;
  }
  // The tag of the internal error that f raises, or "" when it raises none.
  template <typename F>
  static std::string ErrTag(F&& f) {
    try {
      f();
    } catch (const app::InternalError& e) {
      return e.tag;
    }
    return "";
  }

  platform::Screen screen_;
  platform::HeadlessConsole console_;
  platform::Arena arena_;
  ScreenOutput out_;
  std::ostringstream plain_out_;
  std::istringstream plain_in_;
  app::PlainDisplay plain_;
  app::Errors errors_;
  std::filesystem::path dir_;
  std::unique_ptr<store::ObjectStore> store_;
  std::unique_ptr<Tui> tui_;
};

}  // namespace kav::tui
