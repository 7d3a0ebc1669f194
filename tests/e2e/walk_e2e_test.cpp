// One decision problem in the real kav from an empty directory to a printed report, typed key
// by key as a user would; kavtool then checks what kav left on disk.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/cp437.h"
#include "tests/e2e/steps.h"
#include "tests/e2e/tmux_session.h"

namespace kav::e2e {
namespace {

std::string Shell(const std::string& dir, const std::string& command) {
  const std::string out = dir + "/run.txt";
  const int rc = std::system(("cd '" + dir + "' && " + command + " >'" + out + "' 2>&1").c_str());
  std::ifstream in(out, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return "rc " + std::to_string(rc) + ": " + text.str();
}

// A printed file as text: its CR LF line ends as LF, its code page 437 as UTF-8.
std::string AsText(const std::string& printed) {
  std::string out;
  for (std::size_t i = 0; i < printed.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(printed[i]);
    if (byte == '\r' && i + 1 < printed.size() && printed[i + 1] == '\n') continue;
    if (byte < 32)
      out += static_cast<char>(byte);
    else
      platform::AppendUtf8(out, platform::Cp437ToUnicode(byte));
  }
  return out;
}

TEST(WalkE2eTest, ADecisionProblemFromAnEmptyStartToAPrintedReport) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(std::string(KAV_BINARY) + " && echo done >first.done && " + KAV_BINARY +
                      " CAR_CHOI"));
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
  ASSERT_TRUE(InsertFirstAttribute(s, "car"));
  // CAR: COST (PRICE, MAINT) and SAFETY.
  ASSERT_TRUE(InsertAttribute(s, "cost", {"Down"}));
  ASSERT_TRUE(InsertAttribute(s, "price", {"Down"}));
  ASSERT_TRUE(InsertAttribute(s, "maint", {}));
  ASSERT_TRUE(InsertAttribute(s, "safety", {"Up"}));
  // USE, a second tree.
  ASSERT_TRUE(InsertAttribute(s, "use", {"Up"}));
  ASSERT_TRUE(Shows(s, "║CAR║"));
  // The basic attributes' domains, then the aggregates'.
  ASSERT_TRUE(MoveTo(s, {"Left", "Down", "Left", "Down"}, "PRICE"));
  ASSERT_TRUE(DiscreteDomain(s, "PRICE", {"high", "medium", "low"}));
  ASSERT_TRUE(MoveTo(s, {"Right"}, "MAINT"));
  ASSERT_TRUE(DiscreteDomain(s, "MAINT", {"high", "low"}));
  ASSERT_TRUE(MoveTo(s, {"Up", "Right"}, "SAFETY"));
  ASSERT_TRUE(DiscreteDomain(s, "SAFETY", {"poor", "fair", "good", "excellent"}));
  ASSERT_TRUE(MoveTo(s, {"Left"}, "COST"));
  ASSERT_TRUE(DiscreteDomain(s, "COST", {"bad", "ok", "good"}));
  ASSERT_TRUE(MoveTo(s, {"Up"}, "CAR"));
  ASSERT_TRUE(DiscreteDomain(s, "CAR", {"unacc", "acc", "good", "excel"}));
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
  ASSERT_TRUE(InsertAttribute(s, "safe2", {}));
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
  ASSERT_TRUE(DiscreteDomain(s, "USE", {"low", "mid", "high"}));
  // WEIGHT, a third tree of one basic attribute with a contiguous domain: kg, one decimal.
  ASSERT_TRUE(InsertAttribute(s, "weight", {}));
  ASSERT_TRUE(s.SendKeys({"Enter"}));
  ASSERT_TRUE(Shows(s, "Name: WEIGHT"));
  ASSERT_TRUE(s.SendKeys({"d"}));
  ASSERT_TRUE(Shows(s, " Domain Type "));
  ASSERT_TRUE(s.SendKeys({"Down"}));
  ASSERT_TRUE(s.SendKeys({"Enter"}));
  ASSERT_TRUE(Shows(s, " CONTIGUOUS DOMAIN "));
  ASSERT_TRUE(s.SendKeys({"kg", "Enter", "Kerb weight", "Enter", "1", "Enter"}));
  ASSERT_TRUE(Shows(s, "Description: Kerb weight"));
  ASSERT_TRUE(s.SendKeys({"M-q"}));
  ASSERT_TRUE(Shows(s, "Type: Contiguous"));
  ASSERT_TRUE(Shows(s, "Unit: kg"));
  ASSERT_TRUE(s.SendKeys({"M-q"}));
  ASSERT_TRUE(Shows(s, " KNOWLEDGE BASE "));
  ASSERT_TRUE(MoveTo(s, {"Left"}, "USE"));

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
  // Answer: why the rule has its bounds, in the viewer; Esc comes back to the rule.
  ASSERT_TRUE(s.SendKeys({"F8"}));
  ASSERT_TRUE(Shows(s, " ANSWER "));
  ASSERT_TRUE(Shows(s, "EXPLAINATION OF RULE"));
  ASSERT_TRUE(Shows(s, "The bounds follow from the declared DOMAIN ORDERS:"));
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  ASSERT_TRUE(Shows(s, " UTILITY FUNCTION "));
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

  // The groups screen: group 1 named, a second group typed on the NEW line, group 1's
  // functions copied into it, its name typed again.
  ASSERT_TRUE(s.SendKeys({"M-g"}));
  ASSERT_TRUE(Shows(s, " GROUPS "));
  ASSERT_TRUE(Shows(s, " 1.                                                                         4"));
  ASSERT_TRUE(s.SendKeys({"Family", "Enter", "Sport", "Enter"}));
  ASSERT_TRUE(Shows(s, " 2. Sport                                                                   0"));
  ASSERT_TRUE(s.SendKeys({"M-c"}));
  ASSERT_TRUE(Shows(s, "Select group to copy"));
  ASSERT_TRUE(s.SendKeys({"Home", "Enter"}));
  ASSERT_TRUE(Shows(s, "Copying group: Select destination"));
  ASSERT_TRUE(s.SendKeys({"Down", "Enter"}));
  ASSERT_TRUE(Shows(s, " 2. Family                                                                  4"));
  ASSERT_TRUE(s.SendKeys({"Home", "Down", "Sport", "Enter"}));
  ASSERT_TRUE(Shows(s, " 2. Sport                                                                   4"));
  ASSERT_TRUE(s.SendKeys({"M-q"}));
  ASSERT_TRUE(Shows(s, " KNOWLEDGE BASE "));
  ASSERT_TRUE(s.SendKeys({"M-q"}));
  ASSERT_TRUE(Shows(s, "Main Screen"));
  ASSERT_TRUE(Shows(s, "8 functions"));

  // 4. Three options typed on the NEW line.
  ASSERT_TRUE(s.SendKeys({"o"}));
  ASSERT_TRUE(Shows(s, " OPTIONS "));
  ASSERT_TRUE(s.SendKeys({"Alpha", "Enter", "Beta", "Enter", "Gamma", "Enter"}));
  ASSERT_TRUE(Shows(s, "  3. GAMMA"));
  // Their values: the grid opens on the last option, GAMMA.
  ASSERT_TRUE(s.SendKeys({"F6"}));
  ASSERT_TRUE(Shows(s, " OPTION VALUES "));
  ASSERT_TRUE(Shows(s, "1-High                 2-Medium               3-Low"));
  ASSERT_TRUE(s.SendKeys({"l", "Enter", "l", "Enter", "g", "Enter", "l", "Enter", "l", "Enter"}));
  ASSERT_TRUE(Shows(s, "   3. SAFETY               *                *                good"));
  ASSERT_TRUE(s.SendKeys({"Home", "Right", "m", "Enter", "h", "Enter", "e", "Enter", "m", "Enter",
                          "h", "Enter"}));
  ASSERT_TRUE(Shows(s, "   3. SAFETY               *                excellent        good"));
  // GAMMA's price as a distribution: medium 0.5 beside low.
  ASSERT_TRUE(s.SendKeys({"Home", "Right", "Right", "F5"}));
  ASSERT_TRUE(Shows(s, " Edit Distribution "));
  ASSERT_TRUE(s.SendKeys({"Down", "5", "Enter"}));
  ASSERT_TRUE(Shows(s, " medium               0.500 "));
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  ASSERT_TRUE(Gone(s, " Edit Distribution "));
  ASSERT_TRUE(Shows(s, "medium/0.50,low"));
  ASSERT_TRUE(s.SendKeys({"Home", "h", "Enter", "h", "Enter", "p", "Enter", "h", "Enter", "h",
                          "Enter"}));
  ASSERT_TRUE(Shows(s, "   5. MAINT                high             high             low"));
  ASSERT_TRUE(s.SendKeys({"M-q"}));
  ASSERT_TRUE(Shows(s, " OPTIONS "));
  // Evaluate; the results in the tree view, zoomed in.
  ASSERT_TRUE(s.SendKeys({"F8"}));
  ASSERT_TRUE(Shows(s, " EVALUATION RESULTS "));
  ASSERT_TRUE(s.SendKeys({"F8"}));
  ASSERT_TRUE(Shows(s, "Group: Family"));
  ASSERT_TRUE(Shows(s, "║ ALPHA        unacc"));
  ASSERT_TRUE(Shows(s, "║ GAMMA        acc/0.50,good"));
  // The evaluation report of the subtree CAR, then the (dis)advantages report.
  ASSERT_TRUE(s.SendKeys({"M-r"}));
  ASSERT_TRUE(Shows(s, "Lists/Tables"));
  ASSERT_TRUE(s.SendKeys({"t"}));
  ASSERT_TRUE(Shows(s, "Mark: Ins/Space"));
  ASSERT_TRUE(s.SendKeys({"e"}));
  ASSERT_TRUE(Shows(s, "Select subtree for the report"));
  ASSERT_TRUE(s.SendKeys({"Enter"}));
  ASSERT_TRUE(Shows(s, "EVALUATION RESULTS of subtree CAR"));
  ASSERT_TRUE(Shows(s, "CAR            unacc       unacc       unacc       unacc"));
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  ASSERT_TRUE(s.WaitForRow(1, "  View   Report   Quit")) << s.Capture();
  ASSERT_TRUE(s.SendKeys({"M-r"}));
  ASSERT_TRUE(Shows(s, "Lists/Tables"));
  ASSERT_TRUE(s.SendKeys({"l"}));
  ASSERT_TRUE(Shows(s, "dis-Advantages"));
  ASSERT_TRUE(s.SendKeys({"a"}));
  ASSERT_TRUE(Shows(s, " (DIS)ADVANTAGES "));
  ASSERT_TRUE(Shows(s, "SELECTIVE EXPLANATION OF OPTION ALPHA for group Family"));
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  ASSERT_TRUE(s.WaitForRow(1, "  View   Report   Quit")) << s.Capture();
  ASSERT_TRUE(s.SendKeys({"M-q"}));
  ASSERT_TRUE(Shows(s, " OPTIONS "));
  ASSERT_TRUE(s.SendKeys({"M-q"}));
  ASSERT_TRUE(Shows(s, "Main Screen"));
  ASSERT_TRUE(Shows(s, "3 options"));

  // 5. The main report; the viewer prints it without pages, as plain ASCII, to KAV.RPT.
  ASSERT_TRUE(s.SendKeys({"M-r"}));
  ASSERT_TRUE(Shows(s, "Specific reports"));
  ASSERT_TRUE(s.SendKeys({"m"}));
  ASSERT_TRUE(Shows(s, " MAIN REPORT "));
  ASSERT_TRUE(Shows(s, "Decision problem: CAR CHOICE"));
  ASSERT_TRUE(s.SendKeys({"M-s"}));
  ASSERT_TRUE(Shows(s, "Height [lines]        60"));
  ASSERT_TRUE(s.SendKeys({"h"}));
  ASSERT_TRUE(Shows(s, "Height"));
  ASSERT_TRUE(s.SendKeys({"0", "Enter"}));
  ASSERT_TRUE(Shows(s, "Height [lines]         0"));
  ASSERT_TRUE(s.SendKeys({"c"}));
  ASSERT_TRUE(Shows(s, "HP LaserJet"));
  ASSERT_TRUE(s.SendKeys({"a"}));
  ASSERT_TRUE(Shows(s, "► ASCII"));
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  ASSERT_TRUE(Gone(s, "HP LaserJet"));
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  ASSERT_TRUE(Gone(s, "Height [lines]"));
  ASSERT_TRUE(s.SendKeys({"M-p"}));
  ASSERT_TRUE(WaitUntil([&] { return !s.ReadFile("KAV.RPT").empty(); }, 10s)) << s.Capture();
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  ASSERT_TRUE(Shows(s, "Main Screen"));

  // 6. F2, File Export Ascii, eXit.
  ASSERT_TRUE(s.SendKeys({"F2"}));
  ASSERT_TRUE(WaitUntil([&] { return !s.ReadFile("CAR_CHOI.KAV").empty(); }, 10s));
  ASSERT_TRUE(s.SendKeys({"M-f"}));
  ASSERT_TRUE(Shows(s, "Export"));
  ASSERT_TRUE(s.SendKeys({"e"}));
  ASSERT_TRUE(Shows(s, "TORVEL"));
  ASSERT_TRUE(s.SendKeys({"a"}));
  ASSERT_TRUE(Shows(s, " Save ASCII File "));
  ASSERT_TRUE(Shows(s, "CAR_CHOI.KIF"));
  ASSERT_TRUE(s.SendKeys({"Enter"}));
  ASSERT_TRUE(Gone(s, " Save ASCII File "));
  ASSERT_TRUE(WaitUntil([&] { return !s.ReadFile("CAR_CHOI.KIF").empty(); }, 10s));
  std::string summaries;
  for (int y = 13; y <= 21; ++y) summaries += s.Row(y) + "\n";
  ASSERT_TRUE(s.SendKeys({"M-x"}));
  ASSERT_TRUE(WaitUntil([&] { return !s.ReadFile("first.done").empty(); }, 10s)) << s.Capture();

  // Read back in kav: the same summaries.
  ASSERT_TRUE(Shows(s, "Main Screen"));
  ASSERT_TRUE(Shows(s, "3 options"));
  std::string again;
  for (int y = 13; y <= 21; ++y) again += s.Row(y) + "\n";
  EXPECT_EQ(again, summaries);
  ASSERT_TRUE(s.SendKeys({"M-x"}));
  ASSERT_EQ(s.WaitForExit(), 0) << s.Capture();

  // kavtool: the saved file converts to the exported text; evaluating it changes no value;
  // its rules contradict no order; its report is the printed one.
  const std::string dir = s.Dir();
  const std::string tool = KAVTOOL_BINARY;
  ASSERT_EQ(Shell(dir, tool + " convert CAR_CHOI.KAV SAVED.KIF"), "rc 0: ");
  EXPECT_EQ(s.ReadFile("SAVED.KIF"), s.ReadFile("CAR_CHOI.KIF"));
  // WEIGHT's contiguous domain, kg with one decimal and its description, is in the saved base.
  const std::string saved = s.ReadFile("SAVED.KIF");
  EXPECT_NE(saved.find(" ATT WEIGHT\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find(" DOM C~ d1Nkg\r\nDKerb weight\r\n"), std::string::npos) << saved;
  ASSERT_EQ(Shell(dir, tool + " evaluate CAR_CHOI.KAV EVAL.KAV"), "rc 0: ");
  ASSERT_EQ(Shell(dir, tool + " convert EVAL.KAV EVAL.KIF"), "rc 0: ");
  EXPECT_EQ(s.ReadFile("EVAL.KIF"), s.ReadFile("SAVED.KIF"));
  EXPECT_EQ(Shell(dir, tool + " derive CAR_CHOI.KAV DERIVED.KAV"), "rc 0: ");
  ASSERT_EQ(Shell(dir, tool + " report CAR_CHOI.KAV REPORT.TXT"), "rc 0: ");
  EXPECT_EQ(AsText(s.ReadFile("KAV.RPT")), s.ReadFile("REPORT.TXT"));
}

}  // namespace
}  // namespace kav::e2e
