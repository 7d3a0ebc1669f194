// Options as a person works with them: on the example flat, two options typed into the
// options screen, their values given in the option values screen (one as a distribution),
// the evaluation examined over both groups, the knowledge base saved; then kavtool evaluates
// the saved file and finds what the screen showed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/tmux_session.h"

namespace kav::e2e {
namespace {

// The text after an option's name on the pane's row that holds it, up to the box's border.
std::string ValueShown(TmuxSession& s, const std::string& name) {
  std::istringstream rows(s.Capture());
  for (std::string row; std::getline(rows, row);) {
    const std::size_t at = row.find(name);
    if (at == std::string::npos) continue;
    std::string value = row.substr(at + 13);
    value = value.substr(0, value.find("\xE2\x95\x91"));  // the double side of the box
    while (!value.empty() && value.back() == ' ') value.pop_back();
    return value;
  }
  return "";
}

// The distribution an interchange file gives an option at the tree's top attribute (file
// number 1) for a group, in the screen's form: value names, with "/" and the membership
// in two decimals where it is below 1.
std::string ValueInKif(const std::string& kif, const std::string& option, int group) {
  static const char* const kNames[] = {"unacceptable", "acceptable", "good", "excellent"};
  const std::size_t opt = kif.find(" OPT " + option);
  if (opt == std::string::npos) return "<no option>";
  const std::string head = " VAL G" + std::to_string(group) + " I1\r\n";
  const std::size_t at = kif.find(head, opt);
  if (at == std::string::npos || kif.find(" OPT ", opt + 1) < at) return "*";
  std::istringstream line(kif.substr(at + head.size(), kif.find("\r\n", at + head.size()) -
                                                          (at + head.size())));
  std::string shown;
  for (std::string token; line >> token;) {
    const int v = std::atoi(token.c_str() + 1);
    if (!shown.empty()) shown += ',';
    shown += kNames[v - 1];
    const std::size_t eq = token.find('=');
    if (eq == std::string::npos) continue;
    char buf[16];
    std::snprintf(buf, sizeof buf, "/%.2f", std::atof(token.c_str() + eq + 1));
    shown += buf;
  }
  return shown;
}

TEST(OptionsE2eTest, TwoNewOptionsValuedEvaluatedSavedAndEvaluatedAgainByKavtool) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(OnExampleFlat()));
  ASSERT_TRUE(Shows(s, "Choosing a flat to rent"));

  // The options screen; past the last option to the NEW line, two names typed.
  ASSERT_TRUE(s.SendKeys({"o"}));
  ASSERT_TRUE(Shows(s, "NEW."));
  ASSERT_TRUE(s.SendKeys({"End", "Down", "Lakeside", "Enter"}));
  ASSERT_TRUE(Shows(s, "7. LAKESIDE"));
  ASSERT_TRUE(s.SendKeys({"Centre", "Enter"}));
  ASSERT_TRUE(Shows(s, "8. CENTRE"));
  EXPECT_NE(s.Row(14).find("NEW."), std::string::npos) << s.Capture();

  // Their values on Rent, Deposit, Commute, Shops, Noise, Rooms and Balcony, by value keys.
  ASSERT_TRUE(s.SendKeys({"Up", "Up", "F6"}));
  ASSERT_TRUE(Shows(s, " OPTION VALUES "));
  ASSERT_TRUE(Shows(s, "1-Low"));
  ASSERT_TRUE(s.SendKeys({"l", "Down", "n", "Down", "l", "Down", "f", "Down", "q", "Down", "4",
                          "Down", "y", "Right", "PgUp", "l", "Down", "1", "Down"}));
  ASSERT_TRUE(Shows(s, "none             none"));
  // Commute of CENTRE as a distribution: long not at all, medium half, short fully.
  ASSERT_TRUE(s.SendKeys({"F5"}));
  ASSERT_TRUE(Shows(s, " Edit Distribution "));
  ASSERT_TRUE(s.SendKeys({"0", "Enter", "5", "Enter", "1", "Enter"}));
  ASSERT_TRUE(Shows(s, "0.500"));
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  ASSERT_TRUE(WaitUntil([&] { return s.Capture().find("Edit Distribution") == std::string::npos; },
                        10s));
  ASSERT_TRUE(s.SendKeys({"Down", "n", "Down", "l", "Down", "2", "Down", "n", "Down"}));
  ASSERT_TRUE(Shows(s, "/0.50,short"));
  ASSERT_TRUE(Shows(s, "4 or more"));

  // Back to the options, and the evaluation: Detailed boxes, then the second group.
  ASSERT_TRUE(s.SendKeys({"F10", "q"}));
  ASSERT_TRUE(Shows(s, " OPTIONS "));
  ASSERT_TRUE(s.SendKeys({"F8"}));
  ASSERT_TRUE(Shows(s, " EVALUATION RESULTS "));
  ASSERT_TRUE(s.SendKeys({"F8"}));
  ASSERT_TRUE(Shows(s, "Group: Family"));
  const std::string lakeside_family = ValueShown(s, "LAKESIDE");
  const std::string centre_family = ValueShown(s, "CENTRE");
  ASSERT_TRUE(s.SendKeys({"F7"}));
  ASSERT_TRUE(Shows(s, "groups; <Enter> when done"));
  ASSERT_TRUE(s.SendKeys({"Right"}));
  ASSERT_TRUE(Shows(s, "Group: Single"));
  const std::string lakeside_single = ValueShown(s, "LAKESIDE");
  const std::string centre_single = ValueShown(s, "CENTRE");
  ASSERT_TRUE(s.SendKeys({"Enter"}));
  ASSERT_TRUE(Shows(s, "F7-Scroll"));

  // Back to the main screen, saved, left.
  ASSERT_TRUE(s.SendKeys({"M-q"}));
  ASSERT_TRUE(Shows(s, "Option_values"));
  ASSERT_TRUE(s.SendKeys({"M-q"}));
  ASSERT_TRUE(Shows(s, "8 options"));
  ASSERT_TRUE(s.SendKeys({"F2"}));
  ASSERT_TRUE(WaitUntil([&] { return !s.ReadFile("FLAT.BAK").empty(); }, 10s));
  ASSERT_TRUE(s.SendKeys({"M-x"}));
  ASSERT_EQ(s.WaitForExit(), 0) << s.Capture();

  // kavtool evaluates the saved file and writes it as text: the screen's values.
  const std::string cmd = "cd '" + s.Dir() + "' && " + KAVTOOL_BINARY + " evaluate FLAT.KAV OUT.KIF";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string kif = s.ReadFile("OUT.KIF");
  EXPECT_EQ(ValueInKif(kif, "LAKESIDE", 1), lakeside_family) << kif;
  EXPECT_EQ(ValueInKif(kif, "CENTRE", 1), centre_family);
  EXPECT_EQ(ValueInKif(kif, "LAKESIDE", 2), lakeside_single);
  EXPECT_EQ(ValueInKif(kif, "CENTRE", 2), centre_single);
}

}  // namespace
}  // namespace kav::e2e

namespace kav::e2e {
namespace {

// The flat's floor area is contiguous: typed into its cell, saved, and found by kavtool in
// the interchange file and in the report.
TEST(OptionsE2eTest, AFloorAreaTypedIntoItsCellIsWhatKavtoolReads) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(OnExampleFlat()));
  ASSERT_TRUE(Shows(s, "Choosing a flat to rent"));
  ASSERT_TRUE(s.SendKeys({"o"}));
  ASSERT_TRUE(Shows(s, " OPTIONS "));
  ASSERT_TRUE(s.SendKeys({"F6"}));
  ASSERT_TRUE(Shows(s, " OPTION VALUES "));
  // End: the last basic attribute, the floor area, as a number field.
  ASSERT_TRUE(s.SendKeys({"End"}));
  ASSERT_TRUE(Shows(s, "Number with 1 decimals, in m2"));
  // Enter on the last row stays there; Up leaves the cell, which shows it as reports do.
  ASSERT_TRUE(s.SendKeys({"64.5", "Enter", "Up"}));
  ASSERT_TRUE(Shows(s, "64.5m2"));
  ASSERT_TRUE(s.SendKeys({"M-q"}));
  ASSERT_TRUE(Shows(s, "Option_values"));
  ASSERT_TRUE(s.SendKeys({"M-q"}));
  ASSERT_TRUE(Shows(s, "DECISION PROBLEM"));
  ASSERT_TRUE(s.SendKeys({"F2"}));
  ASSERT_TRUE(WaitUntil([&] { return !s.ReadFile("FLAT.BAK").empty(); }, 10s));
  ASSERT_TRUE(s.SendKeys({"M-x"}));
  ASSERT_EQ(s.WaitForExit(), 0) << s.Capture();

  const std::string cmd = "cd '" + s.Dir() + "' && " + KAVTOOL_BINARY +
                          " convert FLAT.KAV OUT.KIF && " + KAVTOOL_BINARY +
                          " report FLAT.KAV OUT.TXT";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_NE(s.ReadFile("OUT.KIF").find(" I13\r\nV64.500000\r\n"), std::string::npos)
      << s.ReadFile("OUT.KIF");
  EXPECT_NE(s.ReadFile("OUT.TXT").find("64.5m2"), std::string::npos) << s.ReadFile("OUT.TXT");
}

}  // namespace
}  // namespace kav::e2e
