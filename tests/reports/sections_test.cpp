// The report sections on small knowledge bases: titles, conditions, column rules, blocks of
// options and the rows that the edge cases shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "model/attribute_tree.h"
#include "model/knowledge_base.h"
#include "model/value_vectors.h"
#include "reports/ascii_print.h"
#include "reports/main_report.h"
#include "reports/sections.h"
#include "tests/reports/report_fixture.h"

namespace kav::reports {
namespace {

using Text = std::vector<std::string>;

class SectionsTest : public ReportTest {
 protected:
  // Section s alone, as a screen would print it.
  Text Section(int s, int subtree = model::kRoot) {
    Report r(kb(), "/d/T.KAV");
    PrepareSection(r, SectionAt(s));
    if (subtree != model::kRoot) {
      r.lay.subtree = subtree;
      r.AttList(subtree);
    }
    ReportDisplay display;
    SectionReport(r, SectionAt(s), display);
    return Printed(r);
  }
  static int Count(const std::string& data, char c) {
    int n = 0;
    for (std::size_t i = 0; i + 2 < data.size(); ++i) {
      n += data[i] == c && data[i + 1] == '\r' && (i == 0 || data[i - 1] == '\n') ? 1 : 0;
    }
    return n;
  }
};

TEST_F(SectionsTest, TreeTitlesForOneTreeTwoTreesAndASubtree) {
  // A is the only attribute on level 1, hence one tree; B below it has file number 2 and is the
  // root of the subtree asked for.
  Load({" KKB T", " ATT A", "DThe top", "L1 I1", " ATT B", "L2 I2"});
  EXPECT_EQ(Section(3)[0], "TREE OF ATTRIBUTES");
  EXPECT_EQ(Section(3, Att(2))[0], "SUBTREE OF ATTRIBUTES");
  // The second load replaces the first knowledge base. C on level 1 makes a second tree, which
  // turns the title into the plural and puts a blank line between the trees.
  Load({" KKB T", " ATT A", "DThe top", "L1 I1", " ATT B", "L2 I2", " ATT C", "DAnother",
        "L1 I3"});
  EXPECT_EQ(Section(3), (Text{"TREES OF ATTRIBUTES", "", "Attribute    Description", "",
                              "A            The top", ". B", "", "C            Another", ""}));
}

// Nothing is loaded here, and a fresh knowledge base still counts one group, without a name. That
// is why GROUPS appears, with a row holding only its number and 0 functions.
TEST_F(SectionsTest, AnEmptyKnowledgeBaseGetsIdentificationSummaryAndItsGroup) {
  Report r(kb(), "/d/EMPTY.KAV");
  ReportDisplay display;
  MainReport(r, display);
  EXPECT_EQ(Printed(r), (Text{"DECISION KNOWLEDGE BASE", "", "Decision problem:",
                              "File:             /d/EMPTY.KAV", "", "SUMMARY", "",
                              "Trees:        0", "Attributes:   0", "Domains:      0",
                              "Groups:       1", "Functions:    0", "Options:      0", "",
                              "GROUPS", "", "    Group Functions", "",
                              " 1." + std::string(15, ' ') + "0", ""}));
  // The groups section comes after a page break.
  EXPECT_EQ(Count(r.out.Data(), '\x0c'), 1);
  // One ^K line for each of the three sections printed: identification, summary and groups.
  EXPECT_EQ(Count(r.out.Data(), '\x0b'), 3);
}

TEST_F(SectionsTest, TableSizesOfTheFunctionsSummary) {
  // A over B (one value) and C (two): a size of 2 with "?"; X over Y (no domain): 1 or less.
  Load({" KKB T", " ATT A", "L1 I1", " DOM D+", "Bbad", "Ggood", " ATT B", "L2 I2", " DOM D+",
        "Nonly", " ATT C", "L2 I3", " DOM D+", "Blo", "Ghi", " ATT X", "L1 I4", " DOM D+",
        "Bbad", "Ggood", " ATT Y", "L2 I5", " GRP G1", " FNC DI I1", "S2 d0.5 MC* ME* MD*",
        "R1 r1:2", " GRP G2"});
  // One group to a line by default: the second group on a line of its own.
  const Text t = Section(6);
  EXPECT_EQ(t[0], "SUMMARY OF UTILITY FUNCTIONS");
  EXPECT_EQ(t[2], "             Group:  G1");
  EXPECT_EQ(t[3], "                     G2");
  EXPECT_EQ(t[4], "Attribute      Size  Rules  Def  Det");
  // The size is 1 x 2 = 2, the product of the value counts of B and C. One rule of the two counts
  // as defined, hence 1 and 50%.
  EXPECT_EQ(t[7], "A                2?      1  50%  50%");
  // G2 has no function for A. The 25 blanks and the 11 characters of "<undefined>" end in column
  // 36, right below the end of "Det".
  EXPECT_EQ(t[8], std::string(25, ' ') + "<undefined>");
  EXPECT_EQ(t[9], ". B");
  EXPECT_EQ(t[12], "X" + std::string(24, ' ') + "<undefined>");
  // Columns 0: as many groups as fit, (78 - 13 - 6) / 17 = 3.
  kb().settings.fnc_columns = 0;
  // Room for three columns puts both groups on one line, so the three headings after Size are
  // repeated and G2's "<undefined>" moves up beside G1's figures, 17 columns further right.
  const Text all = Section(6);
  EXPECT_EQ(all[2], "             Group:  G1               G2");
  EXPECT_EQ(all[3], "Attribute      Size  Rules  Def  Det  Rules  Def  Det");
  EXPECT_EQ(all[6], "A                2?      1  50%  50%      <undefined>");
}

// A over seven attributes of 10, 10, 10, 10, 10, 10 and 7 values: 7,000,000 rules, far more
// than a function may hold; Z over the same and one without a domain. The size is the product
// itself, and a number wider than its positions pushes the row right.
TEST_F(SectionsTest, TheTableSizeIsTheProductOfTheValues) {
  std::vector<std::string> kif = {" KKB T"};
  int number = 0;
  for (const std::string top : {"A", "Z"}) {
    kif.insert(kif.end(), {" ATT " + top, "L1 I" + std::to_string(++number)});
    for (int i = 1; i <= 7; ++i) {
      kif.insert(kif.end(), {" ATT " + top + std::to_string(i),
                             "L2 I" + std::to_string(++number), " DOM D+"});
      for (int v = 1; v <= (i == 7 ? 7 : 10); ++v) kif.push_back("Nv" + std::to_string(v));
    }
  }
  kif.insert(kif.end(), {" ATT Z8", "L2 I" + std::to_string(++number), " GRP G1"});
  Load(kif);
  const std::string b12(12, ' ');
  Text rows = {"A" + b12 + "7000000      <undefined>"};
  for (int i = 1; i <= 7; ++i) rows.push_back(". A" + std::to_string(i));
  rows.insert(rows.end(), {"", "Z" + b12 + "7000000?      <undefined>"});
  for (int i = 1; i <= 8; ++i) rows.push_back(". Z" + std::to_string(i));
  Text expected = {"SUMMARY OF UTILITY FUNCTIONS", "", "Attribute      Size  Rules  Def  Det", "",
                   ""};
  expected.insert(expected.end(), rows.begin(), rows.end());
  expected.push_back("");
  ExpectLines(Section(6), expected);
  Report r(kb(), "T.KAV");
  r.SelectAllGroups();
  WriteFncSummary(r);
  const Text lines = Lines(r);
  ASSERT_GE(lines.size(), 17u);
  EXPECT_EQ(lines[6], M("{AA{a") + b12 + "7000000      <undefined>");
  EXPECT_EQ(lines[15], M("{AZ{a") + b12 + "7000000?      <undefined>");
}

// Each section made alone: the viewer's title, and whether the options are evaluated first.
// Option values are evaluated too, though they show what the options hold, not results.
TEST_F(SectionsTest, MadeAloneEachSectionHasItsTitleAndTheOptionSectionsEvaluateFirst) {
  Load({" KKB T", " ATT A", "DThe top", "L1 I1", " DOM D+", "Bbad", "Ggood", " ATT B",
        "L2 I2", " DOM D+", "Blo", "Ghi", " GRP G1", " OPT O1", " OPT O2"});
  struct Case {
    int section;
    std::string_view title;
    bool evaluated;
  };
  const Case cases[] = {
      {1, " KB IDENTIFICATION ", false}, {2, " KB SUMMARY ", false},
      {3, " TREE OF ATTRIBUTES ", false}, {4, " CHAINS ", false},
      {5, " ATTRIBUTE DOMAINS ", false},  {6, " FUNCTIONS STATE ", false},
      {7, " EVALUATION RESULTS ", true},  {8, " DOMAINS ", false},
      {9, " GROUPS ", false},             {10, " UTILITY FUNCTIONS ", false},
      {11, " OPTIONS ", false},           {12, " OPTION VALUES ", true},
      {13, " EVALUATION RESULTS ", true}, {14, " (DIS)ADVANTAGES ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    model::FlagAll(kb());
    ASSERT_TRUE(kb().opt_changed);
    Report r(kb(), "T.KAV");
    PrepareSection(r, SectionAt(c.section));
    EXPECT_EQ(r.lay.title, c.title);
    ReportDisplay display;
    SectionReport(r, SectionAt(c.section), display);
    EXPECT_EQ(!kb().opt_changed, c.evaluated);
  }
}

// Four options over three groups, two options to a line: each line of options has its own
// line of groups under it.
TEST_F(SectionsTest, AWrappedEvaluationHeaderPutsTheGroupsUnderTheirOptions) {
  Load({" KKB T", " ATT A", "L1 I1", " DOM D+", "Bbad", "Ggood", " ATT B", "L2 I2", " DOM D+",
        "Blo", "Ghi", " GRP G1", " GRP G2", " GRP G3", " OPT O1", " OPT O2", " OPT O3",
        " OPT O4"});
  kb().settings.tree_width = 8;
  kb().settings.tree_columns = 0;
  kb().settings.tree_break = 0;
  const std::string b = " ", b5(5, ' '), b6(6, ' '), b13(13, ' '), b21(21, ' ');
  const std::string groups = "G1      G2      G3      G1      G2      G3";
  const std::string stars = "*       *       *       *       *       *";
  const std::string star_b = "*" + std::string(23, ' ') + "*";
  ExpectLines(Section(7),
              {"EVALUATION RESULTS", "", b5 + "Option: O1" + b21 + " O2",
               b6 + "Group: " + groups, b13 + "O3" + b21 + " O4", b13 + groups, "",
               "A" + std::string(12, ' ') + stars, b13 + stars, ". B" + std::string(10, ' ') + star_b,
               "." + std::string(12, ' ') + star_b, ""});
  Report r(kb(), "T.KAV");
  PrepareSection(r, SectionAt(7));
  ReportDisplay display;
  SectionReport(r, SectionAt(7), display);
  std::string group_cells;
  for (int i = 0; i < 2; ++i) {
    for (const char* g : {"G1", "G2", "G3"}) group_cells += M(std::string("{U") + g + "{u") + b5 + b;
  }
  const Text lines = Lines(r);
  ASSERT_GE(lines.size(), 8u);
  ExpectLines(Text(lines.begin() + 3, lines.begin() + 8),
              {M("^B") + b5 + M("{H{UOption:{u{h {UO1{u") + b21 + b + M("{UO2{u") + b21 + b,
               M("^B") + b6 + M("{H{UGroup:{u{h ") + group_cells,
               M("^B") + b13 + M("{UO3{u") + b21 + b + M("{UO4{u") + b21 + b,
               M("^B") + b13 + group_cells, M("^B")});
}

TEST_F(SectionsTest, BreakPutsEightOptionsThreeToASection) {
  std::vector<std::string> kif = {" KKB T", " ATT B", "L1 I1", " DOM D+", "Blo", "Ghi",
                                  " GRP G1"};
  for (int o = 1; o <= 8; ++o) {
    kif.push_back(" OPT O" + std::to_string(o));
    kif.push_back(" VAL G1 I1");
    // Odd options get the first value, lo, and even ones the second, hi, so a value in the wrong
    // column shows up.
    kif.push_back(o % 2 ? "V1" : "V2");
  }
  Load(kif);
  // Label 1 + 6 = 7 and columns of 12 in 50: three options to a line.
  kb().settings.width = 50;
  // (50 - 7) / 12 gives 3 whole columns, so eight options split into 3, 3 and 2, each part with a
  // header of its own.
  const Text t = Section(12);
  std::vector<std::string> headers;
  for (const std::string& l : t) {
    // The search is case-sensitive and takes only the header lines, not a title in capitals.
    if (l.find("Option:") != std::string::npos) headers.push_back(l);
  }
  EXPECT_EQ(headers, (Text{"Option: O1          O2          O3",
                           "Option: O4          O5          O6", "Option: O7          O8"}));
  EXPECT_EQ(t[4], "  1. B lo          hi          lo");
  // Without the break there is one table: the options continue on further header lines, and the
  // values of B wrap in the same way.
  kb().settings.val_break = 0;
  const Text wrapped = Section(12);
  EXPECT_EQ(wrapped[2], "Option: O1          O2          O3");
  // Continuation lines start at the label width, here one left of the first line's options.
  EXPECT_EQ(wrapped[3], "       O4          O5          O6");
  // Three header lines and a blank line follow the title and its blank line, so B's row starts at
  // index 6 and this is its second line, for O4 to O6.
  EXPECT_EQ(wrapped[7], "       hi          lo          hi");
}

TEST_F(SectionsTest, ABasicAttributeShowsItsValueUnderTheFirstGroupOnly) {
  // A has a value in each group, bad in G1 and good in G2 and G3, so its row fills three columns.
  // B's value is given for G1 alone.
  Load({" KKB T", " ATT A", "L1 I1", " DOM D+", "Bbad", "Ggood", " ATT B", "L2 I2", " DOM D+",
        "Blo", "Ghi", " GRP G1", " GRP G2", " GRP G3", " OPT O1", " VAL G1 I1", "V1",
        " VAL G2 I1", "V2", " VAL G3 I1", "V2", " VAL G1 I2", "V2"});
  EXPECT_EQ(Section(7), (Text{"EVALUATION RESULTS", "", "     Option: O1",
                              "      Group: G1          G2          G3", "",
                              "A            bad         good        good", ". B          hi",
                              ""}));
}

TEST_F(SectionsTest, DomainsInDetail) {
  Load({" KKB T", " ATT A", "L1 I1", " DOM D-", "Gbest", "DAbove all", "Nmiddle", "Bworst",
        "DBelow all", " ATT B", "L2 I2", " ATT C", "L2 I3", " DOM C~ d3Nkg"});
  Report r(kb(), "T.KAV");
  r.lay.dom_form = kDomOne;
  r.lay.dom_att = Att(2);
  WriteDomains(r);
  EXPECT_EQ(r.out.Data(), "");  // no domain, nothing at all
  // The same report is written to again. The check above has shown it to be empty, so the text
  // compared below comes from this call alone.
  r.lay.dom_form = kDomDescendants;
  r.lay.dom_att = Att(1);
  WriteDomains(r);
  // B has no domain and is passed over without a heading. The values of A keep their order in the
  // file, and only those loaded with G or B show a class; "middle", loaded with N, has none.
  EXPECT_EQ(Printed(r), (Text{"DOMAINS OF A AND ITS DESCENDANTS", "", "", "DOMAIN OF A", "",
                              "Type:      Discrete", "Order:     Decreasing", "",
                              "    Value  Description Class", "",
                              " 1. best   Above all   Good", " 2. middle", " 3. worst  Below all   Bad",
                              "", "DOMAIN OF C", "", "Type:      Contiguous", "Unit:      kg",
                              "Decimals:  3", ""}));
}

TEST_F(SectionsTest, ChainsRunFromTheSourceToTheChainAttribute) {
  // "C2" under E makes it a chain from file number 2, which is B.
  Load({" KKB T", " ATT A", "L1 I1", " ATT B", "L2 I2", " ATT C", "L2 I3", " ATT D", "L1 I4",
        " ATT E", "L2 I5", "C2"});
  Report r(kb(), "T.KAV");
  WriteChains(r);
  const Text lines = Lines(r);
  // The line leaves B at ">", turns down, passes the rows of C and D, which have no part in the
  // chain, and enters E at "<". Markup is compared because printing would turn the junctions into
  // dots.
  EXPECT_EQ(lines[6], M("}#{BB{b           >%"));
  EXPECT_EQ(lines[7], M("`#{BC{b            |"));
  EXPECT_EQ(lines[8], M("{AD{a              |"));
  EXPECT_EQ(lines[9], M("`#{CE{c           <&"));
}

// A chain of three: B takes the value of A, and C the value of B. Each chain is drawn from
// the attribute it chains from; B's row ends the first chain and starts the second.
TEST_F(SectionsTest, EachChainIsDrawnFromItsPredecessor) {
  Load({" KKB T", " ATT A", "L1 I1", " ATT B", "L1 I2", "C1", " ATT C", "L1 I3", "C2"});
  Report r(kb(), "T.KAV");
  WriteChains(r);
  ExpectLines(Lines(r), {M("^K"), M("^A{TCHAINS{t"), M("^B"),
                         M("^B{SAttribute{s  {SChains{s"), M("^B"),
                         M("{BA{b") + std::string(10, ' ') + M(" >%"),
                         M("{CB{c") + std::string(10, ' ') + M(" <& >%"),
                         M("{CC{c") + std::string(10, ' ') + M("    <&"), M("^X")});
  ExpectLines(Printed(r), {"CHAINS", "", "Attribute  Chains", "", "A           >.",
                           "B           <. >.", "C              <.", ""});
}

TEST_F(SectionsTest, EvaluationListNamesTheOneGroupOfSeveralInItsTitle) {
  Load({" KKB T", " ATT A", "L1 I1", " DOM D+", "Bbad", "Ggood", " ATT B", "L2 I2", " DOM D+",
        "Blo", "Ghi", " GRP G1", " GRP G2", " OPT First", " VAL G1 I1", "V1", " VAL G2 I1",
        "V2", " VAL G1 I2", "V2"});
  Report r(kb(), "T.KAV");
  PrepareSection(r, SectionAt(13));
  r.SelectGroup(2);
  ReportDisplay display;
  SectionReport(r, SectionAt(13), display);
  EXPECT_EQ(Printed(r), (Text{"EVALUATION RESULTS for group G2", "", "     Option B           A",
                              "", "  1. First  hi          good", ""}));
}


// Two columns to a block, top-down: the first block holds A spread over its two groups, the
// second B alone, so only the first has a row of group names.
TEST_F(SectionsTest, OnlyAHeaderBlockWithGroupColumnsNamesTheGroups) {
  Load({" KKB T", " ATT A", "L1 I1", " DOM D+", "Bbad", "Ggood", " ATT B", "L2 I2", " DOM D+",
        "Blo", "Ghi", " GRP G1", " GRP G2", " OPT O1", " VAL G1 I2", "V2"});
  kb().settings.top_down = 1;
  kb().settings.list_columns = 2;
  kb().settings.list_width = 0;
  const std::string b12(12, ' '), b30(30, ' ');
  ExpectLines(Section(13), {"EVALUATION RESULTS", "", "     Option A", b12 + "G1" + b30 + " G2",
                            "", b12 + "B", "", "  1. O1     *" + std::string(32, ' ') + "*",
                            b12 + "hi", ""});
  Report r(kb(), "T.KAV");
  PrepareSection(r, SectionAt(13));
  ReportDisplay display;
  SectionReport(r, SectionAt(13), display);
  ExpectLines(Lines(r),
              {M("^K"), M("^A{TEVALUATION RESULTS{t"), M("^B"),
               M("^B     {SOption{s {UA{u") + std::string(64, ' ') + " ",
               M("^B") + b12 + M("{UG1{u") + b30 + " " + M("{UG2{u") + b30 + " ", M("^B"),
               M("^B") + b12 + M("{UB{u") + std::string(31, ' ') + " ", M("^B"),
               "  1. O1     *" + std::string(32, ' ') + "*" + std::string(32, ' '),
               b12 + M("{Ghi{g") + b30 + " ", M("^X")});
}

// Under the probabilistic method a distribution (waiting for evaluation) whose sum is
// 1 - 2^-40 is divided by it: lo becomes exactly 1, and the report shows the value without a
// membership.
TEST_F(SectionsTest, ADistributionJustShortOfOneIsDividedByItsSum) {
  Load({" KKB T", "PPP", " ATT A", "L1 I1", " DOM D+", "Blo", "Ghi", " GRP G1", " OPT O1",
        " VAL E G1 I1", "V1=0.9999999999990905"});
  {
    auto vec = kb().LockVal(kb().opt[1].vec);
    ASSERT_EQ(vec->Mem(model::AttSlot(kb(), Att(1), 1), 1), 1.0 - 0x1p-40);
  }
  ExpectLines(Section(12), {"OPTION VALUES", "", "Option: O1", "", "  1. A lo", ""});
  auto vec = kb().LockVal(kb().opt[1].vec);
  const int s = model::AttSlot(kb(), Att(1), 1);
  EXPECT_EQ(vec->Mem(s, 1), 1.0);
  EXPECT_EQ(vec->Mem(s, 2), 0.0);
}

TEST_F(SectionsTest, FunctionsByAttributeOrByGroup) {
  Load({" KKB T", " ATT A", "L1 I1", " DOM D+", "Bbad", "Ggood", " ATT B", "L2 I2", " DOM D+",
        "Blo", "Ghi", " GRP G1", " FNC DI I1", "S2 d1 MC* ME* MDE", "R1 R2", " GRP G2",
        " FNC DI I1", "S2 d1 MC* ME* MDE", "R2 R2"});
  kb().settings.fnc_summary = 0;
  // The section titles: the lines that begin with character 1.
  auto titles = [&]() {
    Report r(kb(), "T.KAV");
    PrepareSection(r, SectionAt(10));
    ReportDisplay display;
    SectionReport(r, SectionAt(10), display);
    Text found;
    for (const std::string& l : Lines(r)) {
      if (!l.empty() && l[0] == '\x01') found.push_back(AsciiLine(l, 78));
    }
    return found;
  };
  // "Attrib": each group's heading names the group, so its presentations do not.
  EXPECT_EQ(titles(), (Text{"UTILITY FUNCTIONS for group G1", "ELEMENTARY RULES",
                            "UTILITY FUNCTIONS for group G2", "ELEMENTARY RULES"}));
  kb().settings.fnc_by_att = 0;
  EXPECT_EQ(titles(), (Text{"UTILITY FUNCTIONS", "ELEMENTARY RULES for group G1",
                            "ELEMENTARY RULES for group G2"}));
  // One group taking part: the attributes of the report's list count, B without a function
  // too; the attribute alone in the list makes the heading singular.
  kb().settings.fnc_by_att = 1;
  for (const bool alone : {false, true}) {
    SCOPED_TRACE(alone ? "A alone" : "A and B");
    Report r(kb(), "T.KAV");
    PrepareSection(r, SectionAt(10));
    if (alone) r.AddAtt(Att(1));
    r.SelectGroup(2);
    ReportDisplay display;
    SectionReport(r, SectionAt(10), display);
    const Text t = Printed(r);
    ASSERT_GE(t.size(), 4u);
    EXPECT_EQ(t[0], alone ? "UTILITY FUNCTION" : "UTILITY FUNCTIONS for group G2");
    EXPECT_EQ(t[3], alone ? "ELEMENTARY RULES for group G2" : "ELEMENTARY RULES");
  }
  // One group in the knowledge base, one function: the list of the main report holds both
  // attributes.
  Load({" KKB T", " ATT A", "L1 I1", " DOM D+", "Bbad", "Ggood", " ATT B", "L2 I2", " DOM D+",
        "Blo", "Ghi", " GRP G1", " FNC DI I1", "S2 d1 MC* ME* MDE", "R1 R2"});
  kb().settings.fnc_summary = 0;
  kb().settings.sections.fill(0);
  kb().settings.sections[10] = 1;
  Report r(kb(), "T.KAV");
  ReportDisplay display;
  MainReport(r, display);
  ExpectLines(Lines(r), {M("^K"), M("^A{TUTILITY FUNCTIONS for group G1{t"), M("^B"), M("^X"),
                         M("^K"), M("^A{TELEMENTARY RULES{t"), M("^B"),
                         M("^B       {S{UB{u{s  {S{H{UA{u{h{s   "), M("^B"),
                         M("    {H1{h. {Olo{o {Obad{o "), M("    {H2{h. {Ghi{g {Ggood{g"),
                         M("^X")});
  ExpectLines(Printed(r), {"UTILITY FUNCTIONS for group G1", "", "", "ELEMENTARY RULES", "",
                           "       B  A", "", "    1. lo bad", "    2. hi good", ""});
}

TEST_F(SectionsTest, MakingAndSavingTheReportFile) {
  Load({" KKB T", " ATT A", "L1 I1", " GRP G1"});
  struct Status : ReportDisplay {
    void ShowStatus(std::string_view text) override { shown.emplace_back(text); }
    Text shown;
  } status;
  Report r(kb(), "T.KAV");
  MainReport(r, status);
  EXPECT_EQ(status.shown, (Text{"Making report ..."}));
  EXPECT_EQ(r.lay.title, " MAIN REPORT ");
  PrepareSection(r, SectionAt(6));
  EXPECT_EQ(r.lay.title, " FUNCTIONS STATE ");
  PrepareSection(r, SectionAt(13));
  EXPECT_EQ(r.lay.title, " EVALUATION RESULTS ");
  MainReport(r, status);
  const std::string path = env.Path(std::string(kReportFile));
  ASSERT_EQ(SaveReport(r, path), 0);
  EXPECT_EQ(files::ReadBytes(path), std::vector<std::uint8_t>(r.out.Data().begin(),
                                                              r.out.Data().end()));
  // A report file that cannot be written is reported with its name and not left behind.
  const std::string bad = env.Path("NO/DIR/KAV_RPT");
  EXPECT_EQ(SaveReport(r, bad), 3);
  ASSERT_FALSE(env.display.shown.empty());
  const app::Message& m = env.display.shown.back();
  EXPECT_NE(std::find_if(m.lines.begin(), m.lines.end(),
                         [&](const std::string& l) { return l.find(bad) != std::string::npos; }),
            m.lines.end());
  EXPECT_EQ(kb().errors.IoResult(), 0);
  EXPECT_FALSE(std::filesystem::exists(bad));
}


TEST_F(SectionsTest, WithoutGroupsTheSectionsPerGroupAreLeftOut) {
  Load({" KKB T", " ATT A", "L1 I1", " DOM D+", "Blo", "Ghi", " OPT O", " VAL G1 I1", "V2"});
  // The whole test rests on this: a loaded text without GRP lines leaves no group at all, unlike a
  // fresh knowledge base, which has one.
  ASSERT_EQ(kb().grp_count, 0);
  // With each section switched on, a title missing below is missing for want of groups and not
  // because of a setting.
  kb().settings.sections.fill(1);
  Report r(kb(), "T.KAV");
  ReportDisplay display;
  MainReport(r, display);
  Text titles;
  for (const std::string& l : Lines(r)) {
    if (!l.empty() && l[0] == '\x01') titles.push_back(AsciiLine(l, 78));
  }
  // GROUPS and the function and evaluation titles are absent, although option O has a value for A.
  EXPECT_EQ(titles, (Text{"DECISION KNOWLEDGE BASE", "SUMMARY", "ATTRIBUTE DOMAINS", "DOMAINS",
                          "DOMAIN OF A", "OPTIONS", "OPTION VALUES"}));
}

}  // namespace
}  // namespace kav::reports
