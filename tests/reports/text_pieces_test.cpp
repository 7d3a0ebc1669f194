// The text pieces of reports: fields, tree drawing, domain, option value and range texts,
// and the "ASCII" printing of a line.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "model/attribute_tree.h"
#include "model/value_vectors.h"
#include "reports/ascii_print.h"
#include "reports/text_pieces.h"
#include "tests/reports/report_fixture.h"

namespace kav::reports {
namespace {

std::string Put(const Piece& p, int w) {
  RptWriter out;
  out.Field(p, w);
  return out.Data();
}

// A: bad (Bad), fair, excellent (Good), Increasing, with B (lo, hi), C over D, E contiguous in
// km with 1 decimal, F (lo, mid, hi) Decreasing, G (red, green, blue) unordered, H one value,
// I without a domain.
class PiecesTest : public ReportTest {
 protected:
  void SetUp() override {
    Load({" KKB T",        " ATT A",   "L1 I1",    " DOM D+", "Bbad",      "Nfair",
          "Gexcellent",    " ATT B",   "L2 I2",    " DOM D+", "Blo",       "Ghi",
          " ATT C",        "L2 I3",    " DOM D+",  "Bn",      "Gy",        " ATT D",
          "L3 I4",         " DOM D+",  "Bx",       "Gz",      " ATT E",    "L2 I5",
          " DOM C~ d1Nkm", " ATT F",   "L1 I6",    " DOM D-", "Glo",       "Nmid",
          "Bhi",           " ATT G",   "L1 I7",    " DOM D~", "Nred",      "Ngreen",
          "Nblue",         " ATT H",   "L1 I8",    " DOM D+", "Nonly",     " ATT I",
          "L1 I9",         " GRP G1"});
  }
  std::string Range(int att, int lo, int hi, int w) {
    const int a = Att(att);
    auto d = kb().LockDom(kb().A(a).dom);
    return Put(RangeText(*d, d->Count(), d->Order(), lo, hi, w), w);
  }
};

TEST_F(PiecesTest, FieldsCutNeverWrapAndPadOutsideTheirMarkers) {
  EXPECT_EQ(Put(Piece("Rent", mark::kBasic), 8), M("{BRent{b    "));
  EXPECT_EQ(Put(Piece("Deposit", mark::kBasic), 3), M("{BDep{b"));
  EXPECT_EQ(Put(Piece("Deposit", mark::kBasic), 0), M("{BDeposit{b"));
  // A relation is never split: in one column only its marker's first part fits.
  Piece rel;
  rel.Raw(M("{>{="), 2).Add("low");
  EXPECT_EQ(Put(rel, 1), M(" "));
  EXPECT_EQ(Put(rel, 4), M("{>{=lo"));
}

TEST_F(PiecesTest, TreeDrawingAndContinuationFillTheNameColumn) {
  Report r(kb(), "T.KAV");
  // Deepest level 3, longest name 10: 2 x 3 - 1 + 10.
  ASSERT_EQ(r.lay.name_col, 15);
  for (int n : {1, 2, 4, 5, 6}) {
    AttLineStart(r, Att(n));
    r.out.Text("!");
    r.out.EndLine();
  }
  TreeCont(r, Att(4));
  r.out.EndLine();
  EXPECT_EQ(r.out.Data(), M("{AA{a              !\r\n"
                            "}#{BB{b            !\r\n"
                            "| `#{BD{b          !\r\n"
                            "`#{BE{b            !\r\n"
                            "{BF{b              !\r\n"
                            "| `#           \r\n"));
}

TEST_F(PiecesTest, AlignBasicDrawsLinesUpToTheDeepestLevel) {
  kb().settings.align_basic = 1;
  Report r(kb(), "T.KAV");
  for (int n : {2, 3, 4, 6}) {
    AttLineStart(r, Att(n));
    r.out.EndLine();
  }
  EXPECT_EQ(r.out.Data(), M("}###{BB{b          \r\n"
                            "}#{AC{a            \r\n"
                            "| `#{BD{b          \r\n"
                            "####{BF{b          \r\n"));
  EXPECT_EQ(static_cast<int>(ReportTest::Printed(r)[0].size()), 5);
}

struct DomCase {
  int att;
  int width;
  std::string expected;  // readable markup
};
void PrintTo(const DomCase& c, std::ostream* os) {
  *os << "attribute " << c.att << " in " << c.width;
}

TEST_F(PiecesTest, DomainTexts) {
  const DomCase cases[] = {
      {1, 24, "{Obad{o, fair, {Gexcellent{g    "},
      {1, 14, "{Obad{o, fai, {Gexc{g "},  // the common length 3 fits the separators in 14
      {1, 5, "{Ob{o, f,"},               // never below one character; the field cuts the rest
      {5, 12, "km (1)      "},
      {5, 6, "km    "},  // the decimals only with five more characters
      {9, 12, "<undefined> "},
  };
  for (const DomCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c));
    EXPECT_EQ(Put(DomText(kb(), Att(c.att), c.width), c.width), M(c.expected));
  }
}

struct ValCase {
  int att;
  std::vector<double> mem;
  int width;
  std::string expected;
};
void PrintTo(const ValCase& c, std::ostream* os) {
  *os << "attribute " << c.att << " in " << c.width << ":";
  for (double m : c.mem) *os << " " << m;
}

TEST_F(PiecesTest, OptionValueTexts) {
  const std::vector<double> undefined(10, 1.0);
  const ValCase cases[] = {
      {1, {1, 0.5, 0}, 16, "{Obad{o,fair/0.50   "},
      {1, undefined, 3, "*  "},
      {1, {0, 0, 0}, 8, "<null>  "},
      // Two decimals while the common length stays at 3 or more ...
      {1, {0.5, 0, 0.5}, 19, "{Obad{o/0.50,{Gexcel{g/0.50"},
      // ... then one decimal, hundredths, tenths.
      {1, {0.5, 0, 0.5}, 16, "{Obad{o/0.5,{Gexce{g/0.5"},
      {1, {0.5, 0, 0.5}, 14, "{Obad{o/50,{Gexce{g/50"},
      {1, {0.25, 0, 0.75}, 12, "{Obad{o/3,{Gexce{g/8"},
      // A membership just below 1 never shows as 100.
      {1, {0.996, 0, 0.5}, 14, "{Obad{o/99,{Gexce{g/50"},
      {5, {12.345}, 8, "12.3km  "},
      {5, {12.345}, 5, "12.3k"},
      {8, {1}, 20, "<incomplete domain> "},
      {9, {1}, 20, "<undefined domain>  "},
  };
  for (const ValCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c));
    store::ValElem e;
    for (std::size_t i = 0; i < c.mem.size(); ++i) e.mem[i] = c.mem[i];
    EXPECT_EQ(Put(OptValText(kb(), Att(c.att), e, c.width), c.width), M(c.expected));
  }
}

TEST_F(PiecesTest, RangeTexts) {
  EXPECT_EQ(Range(1, 2, 2, 6), M("fair  "));
  EXPECT_EQ(Range(1, 1, 3, 6), M("*     "));
  // Increasing: at most the upper value, at least the lower one.
  EXPECT_EQ(Range(1, 1, 2, 7), M("{<{=fair "));
  EXPECT_EQ(Range(1, 2, 3, 11), M("{>{=fair     "));
  EXPECT_EQ(Range(1, 1, 2, 1), M("{<"));
  // Decreasing: the relations follow the order of preference.
  EXPECT_EQ(Range(6, 1, 2, 6), M("{>{=mid "));
  EXPECT_EQ(Range(6, 2, 3, 6), M("{<{=mid "));
  // Unordered: both names, the longer one shortened first, the upper one on a tie.
  EXPECT_EQ(Range(7, 1, 2, 12), M("red:green   "));
  EXPECT_EQ(Range(7, 1, 2, 6), M("red:gr"));
  EXPECT_EQ(Range(7, 2, 3, 7), M("gre:blu"));
}

TEST(AsciiLineTest, MarkupDroppedJunctionsDotsRelationsAndHeldBlanks) {
  const struct {
    std::string line;
    int width;
    int indent;
    std::string printed;
  } cases[] = {
      {M("^A{TTITLE{t"), 78, 0, "TITLE"},
      {M("| `#{BRent{b   {Ghigh{g"), 78, 0, ". . Rent   high"},
      {M("   . {>{=low {<{=mid"), 78, 0, "   . >=low <=mid"},
      {M("name   %  &"), 78, 0, "name   .  ."},
      {"ab     ", 78, 0, "ab"},
      {"ab   c", 4, 0, "ab"},
      {"x", 78, 3, "   x"},
      {M("{H{Uname{u{h"), 2, 0, "na"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AsciiLine(c.line, c.width, c.indent), c.printed) << c.printed;
  }
  // A line of 120 characters prints its first 78.
  std::string line;
  for (int i = 0; i < 120; ++i) line += static_cast<char>('a' + i % 26);
  EXPECT_EQ(AsciiLine(line, 78), line.substr(0, 78));
}

TEST(AsciiTextTest, ControlLinesWithoutPages) {
  const std::string rpt = M("^K\r\n^A{TT{t\r\n^B\r\nrow\r\n^X\r\n^L\r\n^K\r\nnext\r\n^X\r\n");
  EXPECT_EQ(AsciiText(rpt, 78), "T\n\nrow\n\nnext\n\n");
  EXPECT_EQ(AsciiTextUtf8(M("| `#x\r\n"), 78), ". . x\n");
  EXPECT_EQ(AsciiTextUtf8("\x82t\xe9\r\n", 78), "\xc3\xa9t\xce\x98\n");
}

}  // namespace
}  // namespace kav::reports
