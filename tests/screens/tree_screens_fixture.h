// The screens of the trees and the groups reached as a user reaches them: the main screen
// first, then K for the knowledge base screen, Alt-G for the groups screen.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "screens/dispatcher.h"
#include "screens/groups_screen.h"
#include "screens/kb_file.h"
#include "screens/knowledge_base_screen.h"
#include "screens/main_screen.h"
#include "screens/report_menu.h"
#include "tests/support/scenario.h"

namespace kav::screens {

class TreeScreensTest : public ::testing::Test, protected test_support::Scenario {
 protected:
  TreeScreensTest()
      : session_(*ui, *kb, errors, Dir() + "/", ""), file_(session_),
        reports_(session_, Dir() + "/KAV_RPT"), main_(session_, file_, reports_),
        kbs_(session_, reports_), groups_(session_, reports_) {
    dispatcher_.Register(ScreenId::Main, main_);
    dispatcher_.Register(ScreenId::KnowledgeBase, kbs_);
    dispatcher_.Register(ScreenId::Groups, groups_);
  }
  // Runs the screens on the keys; true when the program was left before the keys ran out.
  // The screen shown when the last key was read stays readable.
  bool RunOn(std::string_view keys) {
    Keys(keys);
    try {
      dispatcher_.RunScreens();
    } catch (const platform::KeyScriptExhausted&) {
      return false;
    }
    return true;
  }
  // The attribute of that name (0 when none).
  int A(std::string_view name) const {
    for (int a = 1; a <= kb->max_att; ++a)
      if (!kb->A(a).free && kb->A(a).text.Name() == name) return a;
    return 0;
  }
  std::string Name(int a) const { return a == 0 ? "-" : kb->A(a).text.Name(); }
  // a's lower-level attributes by name, "Cost(Price,Upkeep)"; a basic attribute by its name.
  std::string Shape(int a) const {
    const model::AttRec& r = kb->A(a);
    std::string s = a == model::kRoot ? "" : Name(a);
    if (r.kind != model::kAggregate) return s;
    s += '(';
    for (int i = 1; i <= r.low_count; ++i) s += (i > 1 ? "," : "") + Shape(r.links[i]);
    return s + ')';
  }
  std::string Trees() const { return Shape(model::kRoot); }
  std::string Tree(int y1 = 4, int y2 = 23) const {
    std::string s;
    for (int y = y1; y <= y2; ++y) s += Row(y) + "\n";
    return s;
  }
  int Beeps() const { return console.Beeps(); }

  // Runs the screens on the keys of the steps, one step after another, and returns the
  // screen's text after each step: as shown when the next step's first key was read, the
  // last one as last presented. Ended() tells whether the program was left.
  std::vector<std::string> Steps(const std::vector<std::string>& steps) {
    // Keys a run before left unread come first.
    while (console.KeysLeft()) console.ReadKey();
    std::string all;
    std::vector<std::size_t> ends;
    std::size_t n = console.seen.size();
    for (const std::string& step : steps) {
      all += step + " ";
      n += test_support::KeyCount(step);
      ends.push_back(n);
    }
    // Each run starts as the program does without a file named.
    session_.load_name.clear();
    ended_ = RunOn(all);
    std::vector<std::string> shown;
    for (std::size_t i = 0; i + 1 < ends.size(); ++i) shown.push_back(SeenAt(ends[i]));
    shown.push_back(Text());
    return shown;
  }
  bool Ended() const { return ended_; }
  static bool Has(const std::string& screen, std::string_view text) {
    return screen.find(text) != std::string::npos;
  }
  // Row y (from 1) of a screen's text.
  static std::string RowOf(const std::string& screen, int y) {
    std::size_t at = 0;
    for (int i = 1; i < y && at != std::string::npos; ++i) {
      at = screen.find('\n', at);
      if (at != std::string::npos) ++at;
    }
    if (at == std::string::npos) return "";
    return screen.substr(at, screen.find('\n', at) - at);
  }

  Session session_;
  KbFile file_;
  ReportMenu reports_;
  MainScreen main_;
  KnowledgeBaseScreen kbs_;
  GroupsScreen groups_;
  Dispatcher dispatcher_{session_};
  bool ended_ = false;
};

// Into the knowledge base screen (the bar the main screen opens at start closed, then K), and
// from it out of the program without saving.
inline constexpr char kIn[] = "Esc k";
inline constexpr char kOut[] = "\\ Alt-X N";

}  // namespace kav::screens
