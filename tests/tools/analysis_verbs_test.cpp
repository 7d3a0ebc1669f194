// kavtool's sensitivity and target verbs on the flat example: the CSV holds for every step
// exactly the values the analysis computes, the text shows the top attribute's, and the
// target sets listed are those the search finds; wrong options, names and words are refused.
#include "tools/analysis_verbs.h"

#include <gtest/gtest.h>

#include <sstream>

#include "eval/evaluation.h"
#include "eval/sensitivity.h"
#include "files/ascii_load.h"
#include "platform/cp437.h"
#include "reports/html_report.h"
#include "reports/sensitivity_report.h"
#include "reports/text_pieces.h"
#include "tests/files/kb_env.h"

namespace kav::tools {
namespace {

class AnalysisVerbsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(files::LoadAsc(env.kb(), std::string(KAV_EXAMPLES_DIR) + "/FLAT.KIF"), 0);
    ASSERT_TRUE(eval::EvalAll(env.kb()));
  }
  int Run(const std::vector<std::string>& words) {
    AnalysisArgs args;
    EXPECT_TRUE(ParseAnalysisArgs(words, args));
    out.str("");
    err.str("");
    return AnalysisVerb(env.kb(), args, out, err);
  }
  std::string Text(int a, const eval::ValElem& e) {
    return platform::Cp437ToUtf8(reports::OptValText(env.kb(), a, e, 1 << 20).Text());
  }
  files::KbEnv env;
  std::ostringstream out, err;
};

TEST_F(AnalysisVerbsTest, TheCsvHoldsTheAnalysisOfEveryStep) {
  model::KnowledgeBase& kb = env.kb();
  ASSERT_EQ(Run({"sensitivity", "FLAT.KIF", "--option", "2", "--group", "2", "--csv"}), 0);
  // The rows the analysis gives, as the CSV should hold them.
  const eval::Sensitivity s = eval::OneStep(kb, 2, 2);
  std::set<std::string> want;
  for (const eval::SensitivityRow& row : s.rows)
    for (const auto* o : {&row.worse, &row.better}) {
      if (!o->possible) continue;
      const std::string head = "Garden flat,Single," + kb.A(row.att).text.Name() + "," +
                               (o == &row.better ? "+1" : "-1") + ",";
      // The attribute itself and the tree's top attribute are on every path.
      want.insert(head + kb.A(row.att).text.Name() + "," + Text(row.att, o->values[row.att]));
      int top = row.att;
      while (kb.A(top).parent != model::kRoot) top = kb.A(top).parent;
      want.insert(head + kb.A(top).text.Name() + "," + Text(top, o->values[top]));
    }
  ASSERT_FALSE(want.empty());
  std::set<std::string> got;
  std::istringstream lines(out.str());
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "option,group,attribute,direction,attribute on the path,value\r");
  while (std::getline(lines, line)) {
    ASSERT_FALSE(line.empty());
    ASSERT_EQ(line.back(), '\r');
    line.pop_back();
    // The value texts of distributions hold commas, so they come quoted.
    std::string plain;
    for (char c : line)
      if (c != '"') plain += c;
    got.insert(plain);
  }
  for (const std::string& w : want) EXPECT_TRUE(got.count(w)) << w;
}

TEST_F(AnalysisVerbsTest, TheTextShowsTheTopAttributeAndADashForNoStep) {
  ASSERT_EQ(Run({"sensitivity", "FLAT.KIF", "--option", "1", "--group", "1"}), 0);
  const std::string text = out.str();
  EXPECT_EQ(text.rfind("SENSITIVITY OF OPTION Old town loft in group Family\n\n"
                       "Attribute  -1            Current       +1\n\n",
                       0),
            0u)
      << text;
  // Rent is at its best value: no step better; Floor area is contiguous: no step at all.
  EXPECT_NE(text.find("\nRent       -             unacceptable  unacceptable\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("\nNoise      unacceptable  unacceptable  acceptable\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("\nFloor area -             68.5m2        -\n"), std::string::npos) << text;
  // In the report's markup: a section with its title, a column header block, the rows.
  reports::Report r(env.kb(), "FLAT.KAV");
  r.Prepare();
  r.SelectOption(1);
  r.SelectGroup(1);
  reports::ReportDisplay none;
  reports::SensitivityReport(r, none);
  const std::string& m = r.out.Data();
  EXPECT_EQ(m.rfind("\x0b\r\n\x01\x1bTSENSITIVITY OF OPTION Old town loft in group Family\x1bt\r\n"
                    "\x02\r\n"
                    "\x02\x1bSAttribute\x1bs  \x1bS-1\x1bs",
                    0),
            0u)
      << m;
  EXPECT_NE(m.find("\x02\r\n\x1b" "BRent\x1b" "b       -             \x1bO"), std::string::npos)
      << m;
  EXPECT_EQ(m.substr(m.size() - 3), "\x18\r\n");
  // As a web page, the table's rows are a table's rows.
  const std::string page = reports::HtmlReport(r);
  EXPECT_NE(page.find("SENSITIVITY OF OPTION Old town loft in group Family"), std::string::npos);
  EXPECT_NE(page.find("<table"), std::string::npos) << page;
  EXPECT_NE(page.find(">Noise<"), std::string::npos) << page;
  // Every option and group without --option and --group.
  ASSERT_EQ(Run({"sensitivity", "FLAT.KIF"}), 0);
  std::size_t titles = 0;
  for (std::size_t p = 0; (p = out.str().find("SENSITIVITY OF OPTION", p)) != std::string::npos;
       ++p)
    ++titles;
  EXPECT_EQ(titles, static_cast<std::size_t>(env.kb().opt_count * env.kb().grp_count));
}

TEST_F(AnalysisVerbsTest, TargetListsTheSetsTheSearchFinds) {
  ASSERT_EQ(Run({"target", "FLAT.KIF", "--option", "1", "--attribute", "flat", "--value",
                 "excellent"}),
            0);
  eval::TargetQuery q;
  q.option = 1;
  q.att = 2;  // FLAT, the first tree's top attribute
  q.value = 4;
  const eval::TargetResult r = eval::FindTarget(env.kb(), q);
  ASSERT_FALSE(r.sets.empty());
  std::istringstream lines(out.str());
  std::string line;
  for (const eval::TargetSet& t : r.sets) {
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_NE(line.find("(" + std::to_string(t.steps) + " steps)"), std::string::npos) << line;
    for (const eval::Change& c : t.changes)
      EXPECT_NE(line.find(env.kb().A(c.att).text.Name() + " = "), std::string::npos) << line;
  }
  EXPECT_FALSE(std::getline(lines, line));
  // Out of reach with one change, and reached already.
  ASSERT_EQ(Run({"target", "FLAT.KIF", "--option", "1", "--attribute", "FLAT", "--value", "good",
                 "--max-changes", "1"}),
            0);
  EXPECT_EQ(out.str(), "No change of up to 1 attributes reaches FLAT at least good\n");
  ASSERT_EQ(Run({"target", "FLAT.KIF", "--option", "1", "--attribute", "FLAT", "--value",
                 "unacceptable"}),
            0);
  EXPECT_NE(out.str().find("already"), std::string::npos) << out.str();
}

TEST_F(AnalysisVerbsTest, WhatDoesNotExistIsRefused) {
  struct Case {
    std::vector<std::string> words;
    std::string message;
  };
  const Case cases[] = {
      {{"sensitivity", "F", "--option", "7"}, "kavtool: no option 7\n"},
      {{"sensitivity", "F", "--group", "3"}, "kavtool: no group 3\n"},
      {{"target", "F", "--option", "1", "--attribute", "nope", "--value", "x"},
       "kavtool: no attribute nope\n"},
      {{"target", "F", "--option", "1", "--attribute", "Rent", "--value", "cheap"},
       "kavtool: no value cheap of Rent\n"},
      {{"target", "F", "--option", "1", "--attribute", "Floor area", "--value", "1"},
       "kavtool: Floor area has no discrete domain of two or more values\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.words), 1) << c.message;
    EXPECT_EQ(err.str(), c.message);
    EXPECT_TRUE(out.str().empty() || c.words[0] == "sensitivity") << out.str();
  }
  // Wrong words are a usage error for the caller to show.
  AnalysisArgs args;
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {"sensitivity"},
           {"sensitivity", "F", "--option"},
           {"sensitivity", "F", "--option", "0"},
           {"sensitivity", "F", "--value", "x"},
           {"target", "F", "--attribute", "a", "--value", "v"},
           {"target", "F", "--option", "1", "--attribute", "a", "--value", "v", "--csv"},
           {"target", "F", "--option", "1", "--attribute", "a", "--value", "v", "--max-changes",
            "4"}})
    EXPECT_FALSE(ParseAnalysisArgs(words, args)) << words.size();
}

}  // namespace
}  // namespace kav::tools
