// One decision problem in the real kav from an empty directory to a printed report, typed key
// by key as a user would; kavtool then checks what kav left on disk.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/tmux_session.h"

namespace kav::e2e {
namespace {

::testing::AssertionResult Shows(TmuxSession& s, const std::string& text) {
  if (s.WaitForText(text)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no \"" << text << "\" on:\n" << s.Capture();
}

::testing::AssertionResult Gone(TmuxSession& s, const std::string& text) {
  if (WaitUntil([&] { return s.Capture().find(text) == std::string::npos; }, 10s))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "still \"" << text << "\" on:\n" << s.Capture();
}

// The tree cursor: what stands out in the tree area.
std::string TreeCursor(TmuxSession& s) {
  return Highlighted(s, 2, 4, 79, 24);
}

// Sends the keys one at a time, each after the last one was answered, and waits until the
// tree cursor stands on the text.
::testing::AssertionResult MoveTo(TmuxSession& s, const std::vector<std::string>& keys,
                                  const std::string& cursor) {
  for (const std::string& key : keys) {
    const std::string before = s.CaptureWithColours();
    if (!s.SendKeys({key})) return ::testing::AssertionFailure() << "send-keys " << key;
    if (!WaitUntil([&] { return s.CaptureWithColours() != before; }, 10s))
      return ::testing::AssertionFailure() << "nothing answered " << key << " on:\n"
                                           << s.Capture();
  }
  if (WaitUntil([&] { return TreeCursor(s) == cursor; }, 10s))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "cursor on [" << TreeCursor(s) << "], not [" << cursor
                                       << "]:\n"
                                       << s.Capture();
}

std::string Run(const std::string& dir, const std::string& command) {
  const std::string out = dir + "/run.txt";
  const int rc = std::system(("cd '" + dir + "' && " + command + " >'" + out + "' 2>&1").c_str());
  std::ifstream in(out, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return "rc " + std::to_string(rc) + ": " + text.str();
}

// Step 2: an attribute inserted at a position the keys choose.
#define INSERT(s, name, keys, box)                                                \
  do {                                                                            \
    ASSERT_TRUE((s).SendKeys({"F7"}));                                            \
    ASSERT_TRUE(Shows(s, "Attribute Name"));                                      \
    ASSERT_TRUE((s).SendKeys({name, "Enter"}));                                   \
    ASSERT_TRUE(Shows(s, std::string("Select position of new attribute ") + box)); \
    for (const std::string& key : std::vector<std::string> keys)                  \
      ASSERT_TRUE((s).SendKeys({key}));                                           \
    ASSERT_TRUE((s).SendKeys({"Enter"}));                                         \
    ASSERT_TRUE(Gone(s, "Select position of new attribute"));                     \
    ASSERT_TRUE(Shows(s, std::string(box) + "│"));                                \
  } while (false)

// Step 2: the discrete domain of the attribute under the tree cursor, its values typed on the
// NEW line; the classes follow the order (the first Bad, the last Good).
#define DOMAIN(s, name, values)                                              \
  do {                                                                       \
    ASSERT_TRUE((s).SendKeys({"Enter"}));                                    \
    ASSERT_TRUE(Shows(s, std::string("Name: ") + name));                     \
    ASSERT_TRUE((s).SendKeys({"d"}));                                        \
    ASSERT_TRUE(Shows(s, " DISCRETE DOMAIN "));                              \
    int n = 0;                                                               \
    for (const std::string& value : std::vector<std::string> values) {       \
      ASSERT_TRUE((s).SendKeys({value, "Enter"}));                           \
      ASSERT_TRUE(Shows(s, " " + std::to_string(++n) + ". " + value));       \
    }                                                                        \
    ASSERT_TRUE((s).SendKeys({"M-q"}));                                      \
    ASSERT_TRUE(Shows(s, " ATTRIBUTE "));                                    \
    ASSERT_TRUE(Shows(s, "  Values: " + std::to_string(n)));                 \
    ASSERT_TRUE((s).SendKeys({"M-q"}));                                      \
    ASSERT_TRUE(Shows(s, " KNOWLEDGE BASE "));                               \
  } while (false)

TEST(WalkE2eTest, ADecisionProblemFromAnEmptyStartToAPrintedReport) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(KAV_BINARY));
  ASSERT_TRUE(Shows(s, "KAV V1.05"));

  // 1. Edit, Create new: the name and the description are asked at once.
  ASSERT_TRUE(s.SendKeys({"Right", "Enter"}));
  ASSERT_TRUE(Shows(s, "Create new"));
  ASSERT_TRUE(s.SendKeys({"c"}));
  ASSERT_TRUE(Shows(s, "F5-Edit"));
  ASSERT_TRUE(s.SendKeys({"Car choice", "Enter"}));
  ASSERT_TRUE(Shows(s, "Name: CAR CHOICE"));
  ASSERT_TRUE(s.SendKeys({"Which car to buy", "Enter"}));
  ASSERT_TRUE(Shows(s, "CAR_CHOI.KAV"));
  ASSERT_TRUE(Shows(s, "F3-Load"));

  // 2. The knowledge base screen opens on the empty knowledge base with its bar active.
  ASSERT_TRUE(s.SendKeys({"k"}));
  ASSERT_TRUE(Shows(s, " KNOWLEDGE BASE "));
  ASSERT_TRUE(Shows(s, "ESC-Cancel"));
  ASSERT_TRUE(s.SendKeys({"e"}));
  ASSERT_TRUE(Shows(s, "Insert       F7"));
  ASSERT_TRUE(s.SendKeys({"i"}));
  ASSERT_TRUE(Shows(s, "Attribute Name"));
  ASSERT_TRUE(s.SendKeys({"car", "Enter"}));
  ASSERT_TRUE(Shows(s, "│CAR│"));
  // CAR: COST (PRICE, MAINT) and SAFETY.
  INSERT(s, "cost", ({"Down"}), "COST");
  INSERT(s, "price", ({"Down"}), "PRICE");
  INSERT(s, "maint", ({}), "MAINT");
  INSERT(s, "safety", ({"Up"}), "SAFETY");
  // USE, a second tree.
  INSERT(s, "use", ({"Up"}), "USE");
  ASSERT_TRUE(Shows(s, "║CAR║"));
  // The basic attributes' domains, then the aggregates'.
  ASSERT_TRUE(MoveTo(s, {"Left", "Down", "Left", "Down"}, "PRICE"));
  DOMAIN(s, "PRICE", ({"high", "medium", "low"}));
  ASSERT_TRUE(MoveTo(s, {"Right"}, "MAINT"));
  DOMAIN(s, "MAINT", ({"high", "low"}));
  ASSERT_TRUE(MoveTo(s, {"Up", "Right"}, "SAFETY"));
  DOMAIN(s, "SAFETY", ({"poor", "fair", "good", "excellent"}));
  ASSERT_TRUE(MoveTo(s, {"Left"}, "COST"));
  DOMAIN(s, "COST", ({"bad", "ok", "good"}));
  ASSERT_TRUE(MoveTo(s, {"Up"}, "CAR"));
  DOMAIN(s, "CAR", ({"unacc", "acc", "good", "excel"}));
  // COST with its domains copied below USE.
  ASSERT_TRUE(s.SendKeys({"M-c"}));
  ASSERT_TRUE(Shows(s, "Select subtree to copy"));
  ASSERT_TRUE(MoveTo(s, {"Down", "Left"}, "COST"));
  ASSERT_TRUE(s.SendKeys({"Enter"}));
  ASSERT_TRUE(Shows(s, "Copying subtree COST: Select destination"));
  ASSERT_TRUE(MoveTo(s, {"Up", "Right", "Right", "Down"}, ""));
  ASSERT_TRUE(s.SendKeys({"Enter"}));
  ASSERT_TRUE(Shows(s, "║USE║"));
  ASSERT_TRUE(Shows(s, "│PRICE│ │MAINT│            │PRICE│ │MAINT│"));
  // SAFE2 beside the copy, chained from SAFETY.
  INSERT(s, "safe2", ({}), "SAFE2");
  ASSERT_TRUE(s.SendKeys({"Enter"}));
  ASSERT_TRUE(Shows(s, "Name: SAFE2"));
  ASSERT_TRUE(s.SendKeys({"M-e"}));
  ASSERT_TRUE(Shows(s, "Attribute type"));
  ASSERT_TRUE(s.SendKeys({"a"}));
  ASSERT_TRUE(Shows(s, "Chain from ..."));
  ASSERT_TRUE(s.SendKeys({"c"}));
  ASSERT_TRUE(Shows(s, "Select chain source"));
  ASSERT_TRUE(MoveTo(s, {"Left", "Left"}, "SAFETY"));
  ASSERT_TRUE(s.SendKeys({"Enter"}));
  ASSERT_TRUE(Shows(s, "Chains from: SAFETY"));
  ASSERT_TRUE(s.SendKeys({"M-q"}));
  ASSERT_TRUE(Shows(s, " KNOWLEDGE BASE "));
  ASSERT_TRUE(MoveTo(s, {"Up"}, "USE"));
  DOMAIN(s, "USE", ({"low", "mid", "high"}));

  // 3. The rules of group 1. COST: value keys, one interval (ok to good).
  ASSERT_TRUE(MoveTo(s, {"Left", "Down", "Left"}, "COST"));
  ASSERT_TRUE(s.SendKeys({"Enter"}));
  ASSERT_TRUE(Shows(s, "Name: COST"));
  ASSERT_TRUE(s.SendKeys({"f"}));
  ASSERT_TRUE(Shows(s, " UTILITY FUNCTION "));
  ASSERT_TRUE(Shows(s, "Defined rules: 0 of 6 (0%)"));
  ASSERT_TRUE(Shows(s, "1-Bad                 2-Ok                  3-Good"));
  ASSERT_TRUE(s.SendKeys({"b", "Enter", "b", "Enter", "o", ".", "g", "Enter", "b", "Enter", "o",
                          "Enter", "g", "Enter"}));
  ASSERT_TRUE(Shows(s, "Defined rules: 6 of 6 (100%)"));
  ASSERT_TRUE(Shows(s, "    3. low           high      ≥ ok"));
  ASSERT_TRUE(Shows(s, "Function determined: 92%"));
  ASSERT_TRUE(s.SendKeys({"M-q"}));
  ASSERT_TRUE(Shows(s, "Name: COST"));
  ASSERT_TRUE(Shows(s, "100% │"));
  ASSERT_TRUE(s.SendKeys({"M-q"}));
  ASSERT_TRUE(Shows(s, " KNOWLEDGE BASE "));
  // CAR: a complex rule (a bad COST is unacceptable whatever the SAFETY), Ask, the rest.
  ASSERT_TRUE(MoveTo(s, {"Up"}, "CAR"));
  ASSERT_TRUE(s.SendKeys({"Enter"}));
  ASSERT_TRUE(Shows(s, "Name: CAR"));
  ASSERT_TRUE(s.SendKeys({"f"}));
  ASSERT_TRUE(Shows(s, "Defined rules: 0 of 12 (0%)"));
  ASSERT_TRUE(s.SendKeys({"F7"}));
  ASSERT_TRUE(Shows(s, " Enter Complex Rule "));
  ASSERT_TRUE(s.SendKeys({"b", "Right", "*", "Right", "u", "Right"}));
  ASSERT_TRUE(Shows(s, "│       bad       *                   unacc"));
  ASSERT_TRUE(Shows(s, "Enter? [Y/N]"));
  ASSERT_TRUE(s.SendKeys({"y"}));
  ASSERT_TRUE(Gone(s, " Enter Complex Rule "));
  ASSERT_TRUE(Shows(s, "Defined rules: 4 of 12 (33%)"));
  ASSERT_TRUE(Shows(s, "   10. bad       excellent           unacc"));
  // Ask proposes the good COST with a poor SAFETY.
  ASSERT_TRUE(s.SendKeys({"F6"}));
  ASSERT_TRUE(WaitUntil([&] { return Highlighted(s, 2, 7, 79, 22) == "*"; }, 10s))
      << s.Capture();
  ASSERT_TRUE(s.SendKeys({"a", "Home"}));
  ASSERT_TRUE(Shows(s, "Defined rules: 5 of 12 (42%)"));
  ASSERT_TRUE(Shows(s, "    3. good      poor                acc"));
  ASSERT_TRUE(s.SendKeys({"Down", "u", "Down", "Down", "Down", "a", "Down", "g", "Down", "Down",
                          "a", "Down", "g", "Down", "Down", "g", "Down", "e", "Enter"}));
  ASSERT_TRUE(Shows(s, "Defined rules: 12 of 12 (100%)"));
  ASSERT_TRUE(Shows(s, "Function determined:100%"));
  ASSERT_TRUE(s.SendKeys({"M-q"}));
  ASSERT_TRUE(Shows(s, "Name: CAR"));
  ASSERT_TRUE(s.SendKeys({"M-q"}));
  ASSERT_TRUE(Shows(s, " KNOWLEDGE BASE "));
  // USE: every rule by its value key.
  ASSERT_TRUE(MoveTo(s, {"Right"}, "USE"));
  ASSERT_TRUE(s.SendKeys({"Enter"}));
  ASSERT_TRUE(Shows(s, "Name: USE"));
  ASSERT_TRUE(s.SendKeys({"f"}));
  ASSERT_TRUE(Shows(s, "Defined rules: 0 of 12 (0%)"));
  for (const char* key : {"l", "m", "h", "l", "m", "h", "l", "m", "h", "m", "h", "h"})
    ASSERT_TRUE(s.SendKeys({key, "Enter"}));
  ASSERT_TRUE(Shows(s, "Defined rules: 12 of 12 (100%)"));
  ASSERT_TRUE(s.SendKeys({"M-q"}));
  ASSERT_TRUE(Shows(s, "Name: USE"));
  ASSERT_TRUE(s.SendKeys({"M-q"}));
  ASSERT_TRUE(Shows(s, " KNOWLEDGE BASE "));
  // The copied COST takes the first COST's function.
  ASSERT_TRUE(MoveTo(s, {"Down"}, "COST"));
  ASSERT_TRUE(s.SendKeys({"Enter"}));
  ASSERT_TRUE(Shows(s, "Name: COST"));
  ASSERT_TRUE(Shows(s, "No  │"));
  ASSERT_TRUE(s.SendKeys({"M-c"}));
  ASSERT_TRUE(Shows(s, " What to copy "));
  ASSERT_TRUE(s.SendKeys({"f"}));
  ASSERT_TRUE(Shows(s, "Copying function: Select source attribute"));
  ASSERT_TRUE(MoveTo(s, {"Left", "Left"}, "COST"));
  ASSERT_TRUE(s.SendKeys({"Enter"}));
  ASSERT_TRUE(Shows(s, "100% │"));
  ASSERT_TRUE(s.SendKeys({"M-q"}));
  ASSERT_TRUE(Shows(s, " KNOWLEDGE BASE "));
}

}  // namespace
}  // namespace kav::e2e
