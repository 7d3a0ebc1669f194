// The interchange reader: the grammar's edge cases, every error kind with its report (line,
// section, excerpt and caret), the size refusals and the file-level failures.
#include "files/ascii_load.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "files/kb_load.h"
#include "model/att_context.h"
#include "model/attribute_tree.h"
#include "model/domain.h"
#include "model/value_vectors.h"
#include "tests/files/kb_env.h"
#include "tests/model/model_fixture.h"

namespace kav::files {
namespace {

using model::KnowledgeBase;

// The lines of a file joined with CR LF.
std::string Kif(std::initializer_list<std::string> lines) {
  // The last line gets its CR LF too, so a text built here never ends in an unfinished line, and
  // an empty string in the list gives an empty line.
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

// The leading blank belongs to the header: the NoBlank case drops it and is refused with -2, while
// a changed version number gives -3.
const std::string kHead = " KAV I1.5";

// One tree: Car (Bad/Good) over Price (3 values, Decreasing) and Size (2 values).
std::vector<std::string> CarLines() {
  return {kHead,        " ATT Car", "L1",      " DOM D+", "Bbad", "Ggood",
          " ATT Price", "L2",       " DOM D-", "Bhigh",   "Nmid", "Glow",
          " ATT Size",  "L2",       " DOM D+", "Nsmall",  "Nbig"};
}

// Each test has one knowledge base and may load into it several times. A later load replaces what
// an earlier one left, so the checks after it see only the newest file.
class AscLoadTest : public ::testing::Test {
 protected:
  KbEnv env;
  KnowledgeBase& kb() { return env.kb(); }

  // Writes the text to T.KIF in the test's directory and reads it back through LoadAsc, returning
  // its code: 0 for success, -1 for an error in the data, -2 and -3 for a file refused as a whole.
  int Load(const std::string& text) {
    const std::string path = env.Path("T.KIF");
    // Binary mode keeps CR and LF exactly as the test gives them. The unnamed stream is destroyed
    // at the end of this statement, which flushes and closes the file before LoadAsc opens it.
    std::ofstream(path, std::ios::binary) << text;
    // Messages of an earlier load must go, because Shown() expects exactly one.
    env.display.shown.clear();
    return LoadAsc(kb(), path);
  }
  // Joins both lists with CR LF, so a test can put its own sections after CarLines(); line numbers
  // in reports run on from the first list into the second.
  int Load(std::vector<std::string> lines, std::initializer_list<std::string> more = {}) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    for (const std::string& l : more) s += l + "\r\n";
    return Load(s);
  }
  // The one message shown, as lines.
  std::vector<std::string> Shown() {
    // A wrong count fails the test without stopping it, so the case of no message at all still
    // needs the empty list below rather than a read of element 0.
    EXPECT_EQ(env.display.shown.size(), 1u);
    return env.display.shown.empty() ? std::vector<std::string>{} : env.display.shown[0].lines;
  }
  // Turns an attribute's number in the file into its index in the model. The two can differ, as
  // soon as a file gives numbers with I, so tests go through this instead of using the number as
  // an index.
  int Att(int number) {
    int a = 0;
    EXPECT_TRUE(model::FindAtt(kb(), number, a)) << number;
    return a;
  }
  // Returns a copy of all ten memberships, so the result stays usable after the lock on the
  // option's vector is released. Value 1 of the domain is at position 0.
  std::vector<double> Elem(int o, int number, int g) {
    auto v = kb().LockVal(kb().opt[o].vec);
    const model::ValElem e = model::GetElem(kb(), Att(number), g, *v);
    return std::vector<double>(e.mem.begin(), e.mem.end());
  }
  // k counts the rules from 0, in the order in which the function section lists them.
  store::RuleRec Rule(int number, int g, int k) {
    auto f = kb().LockFnc(kb().A(Att(number)).fnc[g]);
    return f->Rule(k);
  }
};

TEST_F(AscLoadTest, HeaderOnlyIsAnEmptyKnowledgeBaseWithoutGroups) {
  ASSERT_EQ(Load(Kif({kHead})), 0);
  // The root counts as an attribute, so 1 means that the file brought none; CarLines() with its
  // three attributes gives 4.
  EXPECT_EQ(kb().att_count, 1);
  EXPECT_EQ(kb().grp_count, 0);
  EXPECT_EQ(kb().opt_count, 0);
  EXPECT_FALSE(kb().modified);
  EXPECT_TRUE(env.display.shown.empty());
  // An "END" line ends the file as its end does; what follows is not read.
  ASSERT_EQ(Load(Kif({"", kHead, "", " END", "garbage"})), 0);
  // Line feeds alone are line ends too.
  ASSERT_EQ(Load(kHead + "\n GRP g\n"), 0);
  // The group comes from the third load alone, whose header and section lines end in LF without
  // CR.
  EXPECT_EQ(kb().grp_count, 1);
}

// One whole file, header included, that is refused before anything is created. Code -2 stands for
// a wrong header or a section out of order, -3 for the version and the sizes. The lines hold the
// message without its closing "File:" line, which the test adds because the path is known only at
// run time.
struct FileCase {
  std::string name;
  std::string text;
  int rc;
  std::vector<std::string> lines;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of FileCase; a failing case is then shown by its name instead of its raw bytes.
void PrintTo(const FileCase& c, std::ostream* os) {
  *os << c.name;
}

class AscFileFailureTest : public AscLoadTest, public ::testing::WithParamInterface<FileCase> {};

// Several size cases lie just one above what SizesWithinTheLimitsAreAccepted loads: =4001 against
// =4000, t11 against t10, v11 against v10, O11 against O10. For attributes the a, b and c counts
// add up: 4 + 20 + 1 is refused where 4 + 19 + 1 passes. NoEnd is no size case: an ATT section
// after a GRP section is out of order, so the reader expects the end of the file there.
INSTANTIATE_TEST_SUITE_P(
    Cases, AscFileFailureTest,
    ::testing::Values(
        FileCase{"Empty", "", -2, {"Invalid file format"}},
        FileCase{"NoBlank", Kif({"KAV I1.5"}), -2, {"Invalid file format"}},
        FileCase{"OtherTag", Kif({" KAB I1.5"}), -2, {"Invalid file format"}},
        FileCase{"MajorTwo", Kif({" KAV I2.0"}), -3, {"Unable to load file:", "Invalid version"}},
        FileCase{"Comma", Kif({" KAV I1,5"}), -3, {"Unable to load file:", "Invalid version"}},
        FileCase{"NoEnd", Kif({kHead, " GRP g", " ATT late", "L1"}), -2, {"Invalid file format"}},
        FileCase{"Objects",
                 Kif({kHead, " KKB", "=4001"}),
                 -3,
                 {"Unable to load file:", "Objects too large"}},
        FileCase{
            "Wide", Kif({kHead, " KKB", "t11"}), -3, {"Unable to load file:", "Tree(s) too wide"}},
        FileCase{"Trees",
                 Kif({kHead, " KKB", "T11 t10"}),
                 -3,
                 {"Unable to load file:", "Too many trees"}},
        FileCase{"Domains",
                 Kif({kHead, " KKB", "v11"}),
                 -3,
                 {"Unable to load file:", "Domains too large"}},
        FileCase{"Atts",
                 Kif({kHead, " KKB", "a4 b20 c1"}),
                 -3,
                 {"Unable to load file:", "Too many attributes"}},
        // 25 attributes fit the table; their slots fit one group, not five.
        FileCase{"Slots",
                 Kif({kHead, " KKB", "a12 b12 G5"}),
                 -3,
                 {"Unable to load file:", "Too many attributes"}},
        FileCase{
            "Groups", Kif({kHead, " KKB", "G6"}), -3, {"Unable to load file:", "Too many groups"}},
        FileCase{"Options",
                 Kif({kHead, " KKB", "O11"}),
                 -3,
                 {"Unable to load file:", "Too many options"}}));

TEST_P(AscFileFailureTest, FailsWithItsCodeAndMessage) {
  const FileCase& c = GetParam();
  EXPECT_EQ(Load(c.text), c.rc);
  std::vector<std::string> want = c.lines;
  want.push_back("File: " + env.Path("T.KIF"));
  // Comparing the whole list also proves that no "Line:" or "Sect:" entry appears, since these
  // failures concern the file and not a place in it.
  EXPECT_EQ(Shown(), want);
  // A refused file created nothing.
  EXPECT_EQ(kb().att_count, 1);
  EXPECT_FALSE(kb().modified);
}

TEST_F(AscLoadTest, MissingFileIsReportedWithItsCode) {
  // A missing file gives the positive code 2, unlike the negative codes for a file that exists but
  // is refused.
  EXPECT_EQ(LoadAsc(kb(), env.Path("NONE.KIF")), 2);
  ASSERT_EQ(env.display.shown.size(), 1u);
  EXPECT_EQ(env.display.shown[0].lines[0], "File not found");
}

// The sizes are only declared here and no attribute, group or option follows, so the test shows
// that the limits themselves are allowed, not that a base of that size can be filled.
TEST_F(AscLoadTest, SizesWithinTheLimitsAreAccepted) {
  ASSERT_EQ(Load(Kif({kHead, " KKB Name of the base", "DIts description",
                      "T10 t10 A24 a4 b19 c1 v10 G1 O10 o30", "PPP Udu MC+ ME- MDO", "=4000"})),
            0);
  EXPECT_EQ(kb().text.Name(), "Name of the base");
  EXPECT_EQ(kb().text.Desc(), "Its description");
  EXPECT_EQ(kb().prop_comb, 2);
  EXPECT_EQ(kb().prop_norm, 2);
  EXPECT_EQ(kb().settings.undef_display, 0);
  EXPECT_EQ(kb().settings.undef_report, 0);
  // MC+, ME- and MDO set these three for the whole knowledge base; the same letters in a function
  // section set them for that function alone.
  EXPECT_EQ(kb().chk_setting, model::kSetYes);
  EXPECT_EQ(kb().settings.further, model::kSetNo);
  EXPECT_EQ(kb().settings.fnc_view, model::kSetOrdered);
}

// The first letter of a value line gives the class (B, N or G) and everything after it is the
// name. A D line belongs to the value just before it, so it adds no value: nine lines give four
// values.
TEST_F(AscLoadTest, DomainValueLinesNameClassAndDescription) {
  ASSERT_EQ(Load({kHead, " ATT A", "L1", " DOM D+", "Glow", "G low", "DThe description", "Bx",
                  "Nmiddle"}),
            0);
  auto d = kb().LockDom(kb().A(Att(1)).dom);
  ASSERT_EQ(d->Count(), 4);
  EXPECT_EQ(d->Value(1).Name(), "low");
  EXPECT_EQ(d->Class(1), model::kClsGood);
  // The blank after the G is part of the name and must not be trimmed away.
  EXPECT_EQ(d->Value(2).Name(), " low");
  EXPECT_EQ(d->Value(2).Desc(), "The description");
  EXPECT_EQ(d->Class(3), model::kClsBad);
  EXPECT_EQ(d->Class(4), model::kClsNone);
  EXPECT_EQ(d->Order(), model::kOrderIncreasing);
}

// A contiguous domain has no value lines: its decimals and unit follow on the section line, and
// the D line after it describes the unit. In "d1Nkm/h" the number ends at the N, without a blank
// between them.
TEST_F(AscLoadTest, ContiguousDomainOnItsSectionLine) {
  ASSERT_EQ(Load({kHead, " ATT Speed", "L1", " DOM C~ d1Nkm/h", "DKilometres per hour", " ATT Mass",
                  "L1", " DOM C~ Nkg"}),
            0);
  auto d = kb().LockDom(kb().A(Att(1)).dom);
  EXPECT_EQ(kb().A(Att(1)).dom_type, model::kDomContiguous);
  EXPECT_EQ(d->Unit().Name(), "km/h");
  EXPECT_EQ(d->Unit().Desc(), "Kilometres per hour");
  EXPECT_EQ(d->Decimals(), 1);
  auto m = kb().LockDom(kb().A(Att(2)).dom);
  EXPECT_EQ(m->Decimals(), 2);  // the default
}

TEST_F(AscLoadTest, SectionTextAndParametersAcrossLines) {
  // Fifth character a blank: the text begins at the sixth; otherwise at the fifth.
  ASSERT_EQ(Load({kHead, " ATT  spaced", "L1", " ATTtight", "L1", " ATT", "L1",
                  // A name of more than 20 characters leaves the rest to be read as parameters.
                  " ATT 12345678901234567890L1 DDesc", " GRP g", "D"}),
            0);
  // In " ATT  spaced" the fifth character is a blank and is skipped, but the sixth is a blank as
  // well and already belongs to the name.
  EXPECT_EQ(kb().A(Att(1)).text.Name(), " spaced");
  EXPECT_EQ(kb().A(Att(2)).text.Name(), "tight");
  EXPECT_EQ(kb().A(Att(3)).text.Name(), "");
  // The name takes exactly 20 characters, so the "L1" that follows without a blank is read as the
  // level. Were it lost, the section would lack its level and the load would fail.
  EXPECT_EQ(kb().A(Att(4)).text.Name(), "12345678901234567890");
  EXPECT_EQ(kb().A(Att(4)).text.Desc(), "Desc");
  // All four sections give level 1, so each is a tree of its own directly under the root.
  EXPECT_EQ(kb().A(model::kRoot).low_count, 4);
  // Parameters of one section spread over lines and share lines.
  ASSERT_EQ(Load({kHead, " ATT A", "L1", "", "I7 DOn one line with the level"}), 0);
  // The empty line between L1 and I7 is skipped, and the D takes the rest of its line, blanks
  // included.
  EXPECT_EQ(kb().A(Att(7)).text.Desc(), "On one line with the level");
}

TEST_F(AscLoadTest, ALineIsReadAsItsFirst127Characters) {
  // The D and 58 letters fill 59 characters and blanks fill the line up to 127. The 73 letters Z
  // start at character 128, where reading has stopped; had they been read, they would be an
  // unknown parameter, as the second load shows.
  std::string line = "D" + std::string(58, 'x');
  line.resize(127, ' ');
  const std::string cut = line + std::string(73, 'Z');
  ASSERT_EQ(cut.size(), 200u);
  ASSERT_EQ(Load({kHead, " ATT A", "L1", cut}), 0);
  EXPECT_EQ(kb().A(Att(1)).text.Desc(), std::string(58, 'x'));
  // The same line one character shorter in blanks reads its first Z as a parameter.
  line.resize(126);
  // Now 67 blanks follow the description and the Z is character 127, the last one read. It does
  // not join the description but is taken as a parameter of its own.
  EXPECT_EQ(Load({kHead, " ATT A", "L1", line + "Z"}), -1);
  EXPECT_EQ(Shown()[0], "Unknown parameter");
}

// Line ends as editors and other programs leave them: CR alone, and stray CRs before a line
// end. Each file gives the same report: the right line, an excerpt without a CR, the caret
// under the unknown parameter.
TEST_F(AscLoadTest, EveryKindOfLineEndGivesTheSameReport) {
  struct Case {
    std::string name;
    std::string text;
    int line_no;
  };
  const std::vector<Case> cases{
      {"CR LF", " KAV I1.5\r\n ATT x\r\nL1 Q\r\n", 3},
      {"LF", " KAV I1.5\n ATT x\nL1 Q\n", 3},
      {"a last line in CR CR LF", " KAV I1.5\r\n ATT x\r\nL1 Q\r\r\n", 3},
      {"a last line in CR alone", " KAV I1.5\r\n ATT x\r\nL1 Q\r", 3},
      {"CR CR LF throughout", " KAV I1.5\r\r\n ATT x\r\r\nL1 Q\r\r\n", 3},
      {"CR alone throughout", " KAV I1.5\r ATT x\rL1 Q\r", 3},
      {"CR alone with an empty line", " KAV I1.5\r\r ATT x\rL1 Q", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Load(c.text), -1);
    // The excerpt is a field of 40 characters: the four of "L1 Q" and 36 blanks. Q is the fourth
    // character, so three blanks stand before the caret. A CR left in the line would show up in
    // this comparison.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Unknown parameter", "File: " + env.Path("T.KIF"),
                                                 "Line: " + std::to_string(c.line_no), "Sect: ATT",
                                                 "L1 Q" + std::string(36, ' '), "   ^"}));
  }
  // A whole knowledge base with CR line ends reads as with CR LF.
  std::string cr;
  for (const std::string& l : CarLines()) cr += l + "\r";
  ASSERT_EQ(Load(cr), 0);
  EXPECT_EQ(kb().att_count, 4);
  EXPECT_EQ(kb().A(Att(3)).text.Name(), "Size");
}

// Other control characters stay in the line as they are, for the displays to show: a tab is
// no blank, so here it is the unknown parameter under the caret.
TEST_F(AscLoadTest, ControlCharactersReachTheExcerptAsTheyAre) {
  EXPECT_EQ(Load(Kif({kHead, " ATT x", "L1\tQ"})), -1);
  const std::vector<std::string> lines = Shown();
  // The report has six lines: the error, file, line number, section, excerpt and caret. The size
  // is asserted first because the checks below index the last two.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[4], "L1\tQ" + std::string(36, ' '));
  EXPECT_EQ(lines[5], "  ^");
}

// A directory, a device or a pipe could block the reader or never end: both readers refuse
// it before reading, the pipe without waiting for a writer.
TEST_F(AscLoadTest, BothReadersRefuseWhatIsNotARegularFile) {
  // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a reader
  // that opened it that way would hang this test rather than fail it.
  const std::string fifo = env.Path("PIPE.KIF");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string zero = env.Path("ZERO.KIF");
  // The link has an ordinary .KIF name but leads to a device that never reaches an end, so a name
  // alone cannot tell the readers what they get.
  ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
  for (const std::string& path : {zero, fifo, env.Dir().string(), std::string("/dev/null")}) {
    for (const bool ascii : {true, false}) {
      SCOPED_TRACE(path + (ascii ? " LoadAsc" : " LoadBase"));
      env.display.shown.clear();
      EXPECT_EQ(ascii ? LoadAsc(kb(), path) : LoadBase(kb(), path), -3);
      EXPECT_EQ(Shown(), (std::vector<std::string>{"Unable to load file:", "Not a regular file",
                                                   "File: " + path}));
      EXPECT_EQ(kb().att_count, 1);
    }
  }
}

TEST_F(AscLoadTest, RulesDerivedAndEnteredWithTheirIntervals) {
  // Price (3) x Size (2): 6 rules over Car's 2 values.
  ASSERT_EQ(Load(CarLines(), {" GRP g", " FNC DI I1", "W2.5 w1=0.25 w2=.75", "S6 d0.5 MC+ ME- MDT",
                              "R1 r2 r2:2 R1:2", "R2:2"}),
            0);
  // A RuleRec is {entered, low, high}. Capital R makes an entered rule and small r a derived one;
  // each takes the next rule in turn. R1 gives {1,1,1}, r2 gives {0,2,2}, and R1:2 gives {1,1,2},
  // the interval from 1 to 2. A number without a colon is both ends of the interval.
  EXPECT_EQ(Rule(1, 1, 0), (store::RuleRec{1, 1, 1}));
  EXPECT_EQ(Rule(1, 1, 1), (store::RuleRec{0, 2, 2}));
  EXPECT_EQ(Rule(1, 1, 2), (store::RuleRec{0, 2, 2}));
  EXPECT_EQ(Rule(1, 1, 3), (store::RuleRec{1, 1, 2}));
  // The list goes on across the line end: R2:2 on the next line is the fifth rule, not the first
  // again.
  EXPECT_EQ(Rule(1, 1, 4), (store::RuleRec{1, 2, 2}));
  // Not mentioned: as created, derived over the full interval.
  EXPECT_EQ(Rule(1, 1, 5), (store::RuleRec{0, 1, 2}));
  auto f = kb().LockFnc(kb().A(Att(1)).fnc[1]);
  // Only the capital letters count as entered: R1, R1:2 and R2:2.
  EXPECT_EQ(f->Entered(), 3);
  EXPECT_EQ(f->Weight(), 2.5);
  EXPECT_EQ(f->ArgWeight(1), 0.25);
  EXPECT_EQ(f->ArgWeight(2), 0.75);
  EXPECT_EQ(f->Determined(), 0.5);
  EXPECT_EQ(f->ChkMode(), model::kSetYes);
  EXPECT_EQ(f->Further(), model::kSetNo);
  EXPECT_EQ(f->View(), model::kSetTree);
}

// The star makes all ten memberships 1.0, E marks the element for evaluation, and a section
// without G writes to group 1. For the contiguous Speed the V is followed by the number itself,
// not by the index of a value.
TEST_F(AscLoadTest, ValueSectionsSetTheirElements) {
  ASSERT_EQ(Load(CarLines(), {" ATT Speed", "L1", " DOM C~", " GRP g", " GRP h", " OPT first",
                              "DA description", " VAL G1 I2", "V2", " VAL * I3", " VAL E G2 I1",
                              "V1=0.25 V2=.5", " VAL I4", "V120.5", " VAL * G1 I2 V1"}),
            0);
  EXPECT_EQ(kb().opt[1].text.Desc(), "A description");
  // The last section for attribute 2 replaced the first: "*" then V1=1.0 leaves all at 1.0.
  EXPECT_EQ(Elem(1, 2, 1), std::vector<double>(10, 1.0));
  EXPECT_EQ(Elem(1, 3, 1), std::vector<double>(10, 1.0));
  std::vector<double> car(10, 0.0);
  car[0] = 0.25;
  car[1] = 0.5;
  EXPECT_EQ(Elem(1, 1, 2), car);
  std::vector<double> speed(10, 0.0);
  // The number of a contiguous attribute is kept in the first membership and the other nine stay
  // 0.
  speed[0] = 120.5;
  EXPECT_EQ(Elem(1, 4, 1), speed);
  {
    auto v = kb().LockVal(kb().opt[1].vec);
    // E sets the flag of the element and, as checked below, that of group 2 for the whole option;
    // the Speed section has no E and leaves its element unflagged.
    EXPECT_EQ(v->Flag(model::AttSlot(kb(), Att(1), 2)), 1);
    EXPECT_EQ(v->Flag(model::AttSlot(kb(), Att(4), 1)), 0);
  }
  EXPECT_EQ(kb().opt[1].grp_flag[2], 1);
  // V2 alone: value 2 fully, the others 0.
  ASSERT_EQ(Load(CarLines(), {" GRP g", " OPT o", " VAL G1 I2", "V2"}), 0);
  std::vector<double> two(10, 0.0);
  two[1] = 1.0;
  EXPECT_EQ(Elem(1, 2, 1), two);
}

TEST_F(AscLoadTest, ReportSectionListsEndAtALetterOutOfOrder) {
  // After the letter that opens a block, a capital option letter stores 1 and a small one 0: in
  // "TAt" the A sets align_basic and the t clears top_down. The opening letters differ by case, so
  // E sets the tree and e the list. The c and w numbers may come in either order, as "Ebc4w20" and
  // "vbw9c2" show.
  ASSERT_EQ(Load({kHead, " RPT RIKf W100", "TAt Fc3 Ebc4w20 fsA eGw7 vbw9c2 Xg"}), 0);
  // A reference, so the checks after the second load below read the settings as that load left
  // them.
  const model::KbSettings& s = kb().settings;
  for (int i = 1; i <= model::kReportSections; ++i)
    EXPECT_EQ(s.sections[i], i == 1 || i == 2 || i == 10) << i;
  EXPECT_EQ(s.width, 100);
  EXPECT_EQ(s.align_basic, 1);
  EXPECT_EQ(s.top_down, 0);
  EXPECT_EQ(s.fnc_columns, 3);
  EXPECT_EQ(s.tree_break, 0);
  EXPECT_EQ(s.tree_columns, 4);
  EXPECT_EQ(s.tree_width, 20);
  EXPECT_EQ(s.fnc_summary, 0);
  EXPECT_EQ(s.fnc_by_att, 1);
  EXPECT_EQ(s.list_group_mode, 1);
  EXPECT_EQ(s.list_width, 7);
  EXPECT_EQ(s.val_break, 0);
  EXPECT_EQ(s.val_width, 9);
  EXPECT_EQ(s.val_columns, 2);
  EXPECT_EQ(s.adv_by_group, 0);
  // Section letters must follow the fixed order. K comes before f in it, so the list ends after f
  // and K is tried as a parameter of its own, which is unknown; hence the caret in column 8.
  EXPECT_EQ(Load({kHead, " RPT RfK"}), -1);
  EXPECT_EQ(Shown(), (std::vector<std::string>{
                         "Unknown parameter", "File: " + env.Path("T.KIF"), "Line: 2", "Sect: RPT",
                         " RPT RfK" + std::string(32, ' '), std::string(7, ' ') + "^"}));
  // What was read before the error stays: section 10 is set although the load failed, while 1 and
  // 2 from the first load are gone.
  for (int i = 1; i <= model::kReportSections; ++i) EXPECT_EQ(s.sections[i], i == 10) << i;
}

// One error in the data, placed after the lines of CarLines(), and the report it must give.
struct ErrCase {
  std::string name;
  std::vector<std::string> lines;  // after the car's lines
  // First line of the message; empty means that the load must end with -2 for sections out of
  // order, and then the fields after it are not looked at.
  std::string kind;
  // Counted from 1 over the whole file, with the 17 car lines in front: the first line of a case
  // is 18.
  int line_no;
  std::string sect;
  std::string excerpt;
  // 0 means that nothing of the reported line had been read yet; the caret then stands in the
  // first column, as it does for 1.
  int caret;  // column of the caret, 1-based
};
void PrintTo(const ErrCase& c, std::ostream* os) {
  *os << c.name;
}

class AscDataErrorTest : public AscLoadTest, public ::testing::WithParamInterface<ErrCase> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, AscDataErrorTest,
    ::testing::Values(
        ErrCase{"UnknownInAtt", {" ATT x", "L1 Q"}, "Unknown parameter", 19, "ATT", "L1 Q", 4},
        ErrCase{"LevelMissing",
                {" ATT x", "I9", " GRP g"},
                "Invalid parameter value",
                20,
                "ATT",
                " GRP g",
                0},
        ErrCase{"LevelTooDeep", {" ATT x", "L4"}, "Invalid parameter value", 19, "ATT", "L4", 2},
        ErrCase{
            "BigInteger", {" ATT x", "L1 I32767"}, "Unknown parameter", 19, "ATT", "L1 I32767", 9},
        ErrCase{"DomType",
                {" ATT x", "L1", " DOM X+"},
                "Invalid parameter value",
                20,
                "DOM",
                " DOM X+",
                6},
        ErrCase{"DomOrder",
                {" ATT x", "L1", " DOM D*"},
                "Invalid parameter value",
                20,
                "DOM",
                " DOM D*",
                7},
        ErrCase{"DescBeforeValue",
                {" ATT x", "L1", " DOM D+", "Dfirst"},
                "Unknown parameter",
                21,
                "DOM",
                "Dfirst",
                1},
        ErrCase{"EleventhValue",
                {" ATT x", "L1", " DOM D+", "Na", "Nb", "Nc", "Nd", "Ne", "Nf", "Ng", "Nh", "Ni",
                 "Nj", "Nk"},
                "Unknown parameter",
                31,
                "DOM",
                "Nk",
                1},
        ErrCase{"TooManyTrees",
                {" ATT 2", "L1",     " ATT 3",  "L1",     " ATT 4",  "L1",     " ATT 5",
                 "L1",     " ATT 6", "L1",      " ATT 7", "L1",      " ATT 8", "L1",
                 " ATT 9", "L1",     " ATT 10", "L1",     " ATT 11", "L1",     " GRP g"},
                "Unable to create new attribute",
                38,
                "ATT",
                " GRP g",
                0},
        ErrCase{
            "FncLetter", {" GRP g", " FNC XI I1"}, "Unknown parameter", 19, "FNC", " FNC XI I1", 6},
        ErrCase{"FncSecond",
                {" GRP g", " FNC DX I1"},
                "Invalid parameter value",
                19,
                "FNC",
                " FNC DX I1",
                7},
        ErrCase{"FncNoI", {" GRP g", " FNC DI", "W1"}, "Unknown parameter", 20, "FNC", "W1", 1},
        ErrCase{"FncNoIAtAll", {" GRP g", " FNC DI"}, "Unknown parameter", 19, "FNC", " FNC DI", 7},
        ErrCase{"FncUnknownAtt",
                {" GRP g", " FNC DI I9"},
                "Invalid parameter value",
                19,
                "FNC",
                " FNC DI I9",
                10},
        ErrCase{"FncOfBasic",
                {" GRP g", " FNC DI I2"},
                "Unable to create new function",
                19,
                "FNC",
                " FNC DI I2",
                10},
        ErrCase{"FncTwice",
                {" GRP g", " FNC DI I1", " FNC DI I1"},
                "Unable to create new function",
                20,
                "FNC",
                " FNC DI I1",
                10},
        ErrCase{"RuleCount",
                {" GRP g", " FNC DI I1", "S5"},
                "Invalid parameter value",
                20,
                "FNC",
                "S5",
                2},
        ErrCase{"ArgPosition",
                {" GRP g", " FNC DI I1", "w3=1"},
                "Invalid parameter value",
                20,
                "FNC",
                "w3=1",
                2},
        ErrCase{"ArgNoEquals",
                {" GRP g", " FNC DI I1", "w2 1"},
                "Invalid parameter value",
                20,
                "FNC",
                "w2 1",
                3},
        ErrCase{"MLetter",
                {" GRP g", " FNC DI I1", "MX+"},
                "Invalid parameter value",
                20,
                "FNC",
                "MX+",
                2},
        ErrCase{"SetCode",
                {" GRP g", " FNC DI I1", "MCx"},
                "Invalid parameter value",
                20,
                "FNC",
                "MCx",
                3},
        ErrCase{"RuleReversed",
                {" GRP g", " FNC DI I1", "R1 R3:1"},
                "Invalid parameter value",
                20,
                "FNC",
                "R1 R3:1",
                7},
        ErrCase{"RuleAboveDomain",
                {" GRP g", " FNC DI I1", "R3"},
                "Invalid parameter value",
                20,
                "FNC",
                "R3",
                2},
        ErrCase{"RuleZero",
                {" GRP g", " FNC DI I1", "r0"},
                "Invalid parameter value",
                20,
                "FNC",
                "r0",
                2},
        ErrCase{"TooManyRules",
                {" GRP g", " FNC DI I1", "R1 R1 R1 R1 R1 R1 r1"},
                "Unknown parameter",
                20,
                "FNC",
                "R1 R1 R1 R1 R1 R1 r1",
                19},
        ErrCase{"SixthGroup",
                {" GRP 1", " GRP 2", " GRP 3", " GRP 4", " GRP 5", " GRP 6"},
                "Unable to create new group",
                23,
                "GRP",
                " GRP 6",
                6},
        ErrCase{"EleventhOption",
                {" OPT 1", " OPT 2", " OPT 3", " OPT 4", " OPT 5", " OPT 6", " OPT 7", " OPT 8",
                 " OPT 9", " OPT 10", " OPT 11"},
                "Unable to create new option",
                28,
                "OPT",
                " OPT 11",
                7},
        ErrCase{"ValGroup",
                {" GRP g", " OPT o", " VAL G2 I1"},
                "Invalid parameter value",
                20,
                "VAL",
                " VAL G2 I1",
                7},
        ErrCase{"ValAtt",
                {" GRP g", " OPT o", " VAL G1 I8"},
                "Invalid parameter value",
                20,
                "VAL",
                " VAL G1 I8",
                10},
        ErrCase{"ValIndex",
                {" GRP g", " OPT o", " VAL G1 I2", "V11"},
                "Invalid parameter value",
                21,
                "VAL",
                "V11",
                3},
        ErrCase{"BasicSlotTwo",
                {" GRP g", " GRP h", " OPT o", " VAL G2 I2", " RPT"},
                "Invalid parameter value",
                22,
                "VAL",
                " RPT",
                0},
        ErrCase{"CaseFlag", {" RPT Tx"}, "Invalid parameter value", 18, "RPT", " RPT Tx", 7},
        ErrCase{"ColumnsLetter", {" RPT F3"}, "Invalid parameter value", 18, "RPT", " RPT F3", 7},
        ErrCase{"KkbTooLate", {" KKB"}, "", 0, "", "", 0},
        // Memberships and weights the writers could not give back as they were read.
        ErrCase{"MembershipMinusHalf",
                {" GRP g", " OPT o", " VAL G1 I2", "V1=-0.5"},
                "Invalid parameter value",
                21,
                "VAL",
                "V1=-0.5",
                7},
        ErrCase{"MembershipOneAndAHalf",
                {" GRP g", " OPT o", " VAL G1 I2", "V3 V2=1.5"},
                "Invalid parameter value",
                21,
                "VAL",
                "V3 V2=1.5",
                9},
        ErrCase{"ValueOfAnotherAttribute",
                {" ATT Speed", "L2", " DOM C~ d1Nkm", " GRP g", " OPT o", " VAL G1 I4 V7 I2",
                 " RPT"},
                "Invalid parameter value",
                24,
                "VAL",
                " RPT",
                0},
        ErrCase{"WeightMinusOne",
                {" GRP g", " FNC DI I1", "W-1"},
                "Invalid parameter value",
                20,
                "FNC",
                "W-1",
                3},
        ErrCase{"ArgumentWeightMinusOne",
                {" GRP g", " FNC DI I1", "W0.5 w2=-1"},
                "Invalid parameter value",
                20,
                "FNC",
                "W0.5 w2=-1",
                10},
        // Report settings beyond what the Report menu can set.
        ErrCase{"Width32766", {" RPT W32766"}, "Invalid parameter value", 18, "RPT", " RPT W32766",
                11},
        ErrCase{"Width9", {" RPT RI W9"}, "Invalid parameter value", 18, "RPT", " RPT RI W9", 10},
        ErrCase{"FunctionColumns100", {" RPT", "Tat Fc100"}, "Invalid parameter value", 19, "RPT",
                "Tat Fc100", 9},
        ErrCase{"ListColumnWidth256", {" RPT", "eGc2w256"}, "Invalid parameter value", 19, "RPT",
                "eGc2w256", 8}));

TEST_P(AscDataErrorTest, StopsWithItsReport) {
  const ErrCase& c = GetParam();
  // The car lines must load alone, so that a failure further down can come only from the lines of
  // the case.
  const int rc = Load(CarLines(), {});
  ASSERT_EQ(rc, 0);
  std::vector<std::string> lines = CarLines();
  lines.insert(lines.end(), c.lines.begin(), c.lines.end());
  if (c.kind.empty()) {
    // Sections out of order: the end is due where they stand.
    EXPECT_EQ(Load(lines), -2);
    return;
  }
  EXPECT_EQ(Load(lines), -1);
  // The report pads its excerpt with blanks to 40 characters, which lets the table hold the bare
  // line.
  std::string field = c.excerpt;
  field.resize(40, ' ');
  EXPECT_EQ(Shown(),
            (std::vector<std::string>{c.kind, "File: " + env.Path("T.KIF"),
                                      "Line: " + std::to_string(c.line_no), "Sect: " + c.sect,
                                      field, std::string(std::max(c.caret - 1, 0), ' ') + "^"}));
  EXPECT_FALSE(kb().modified);
  // The model stays as far as it was built, and sound.
  if (kb().grp_count > 0) {
    // An empty string means that the model is consistent. Cases that stop before any group exists
    // go without this check.
    EXPECT_EQ(model::CheckModel(kb()), "");
  }
}

// Counterpart of the report cases among the data errors: 255 passes as a width where 256 does not,
// 99 columns pass where 100 do not, and a page width of 10 passes where 9 does not. The list's
// width and columns and the value columns may be 0.
TEST_F(AscLoadTest, ReportNumbersAtTheMenusLimitsLoad) {
  ASSERT_EQ(Load(CarLines(), {" RPT RI W255", "Fc99 EBw255c99 eGw0c0 vbw1c0"}), 0);
  const model::KbSettings& s = kb().settings;
  EXPECT_EQ(s.width, 255);
  EXPECT_EQ(s.fnc_columns, 99);
  EXPECT_EQ(s.tree_width, 255);
  EXPECT_EQ(s.tree_columns, 99);
  EXPECT_EQ(s.list_width, 0);
  EXPECT_EQ(s.val_width, 1);
  ASSERT_EQ(Load(CarLines(), {" RPT W10"}), 0);
  EXPECT_EQ(kb().settings.width, 10);
}

TEST_F(AscLoadTest, ExcerptStartsThirtyBeforeTheReadingPosition) {
  const std::string params = "I1 I2 I3 I4 I5 I6 I7 I8 I9 I10 I11 I12 I13 I14 L1 Q L1";
  ASSERT_EQ(Load({kHead, " ATT x", params}), -1);
  const std::size_t q = params.find('Q');  // read: the position is just after it
  const std::vector<std::string> lines = Shown();
  // Q is at index 50, so the excerpt starts at 50 + 1 - 30 = 21, the "I8". From there 33
  // characters remain, fewer than the 39 asked for, and blanks fill the field to 40.
  std::string field = params.substr(q + 1 - 30, 39);
  field.resize(40, ' ');
  // Q stands at 50 - 21 = 29 within the excerpt, so 29 blanks come before the caret.
  EXPECT_EQ(lines[4], field);
  EXPECT_EQ(lines[5], std::string(29, ' ') + "^");
}

TEST_F(AscLoadTest, ChainsAreResolvedByTheFileNumbers) {
  // Numbers need not be preorder positions; B chains from C, which is placed after it.
  ASSERT_EQ(Load({kHead, " ATT A", "L1 I50", " ATT B", "L2 I40 C30", " ATT C", "L2 I30", " DOM D+",
                  "Nx", "Ny", " ATT D", "L1 I20 C99", " GRP g"}),
            0);
  // The file numbers 50, 40, 30 and 20 run against the order of the attributes, so taking a number
  // for a position would find the wrong attribute or none.
  const model::AttRec& b = kb().A(Att(40));
  EXPECT_EQ(b.kind, model::kChain);
  // The link holds the model's index of C, not the 30 of the file. When B is read C does not exist
  // yet, so the link can be set only after later attributes are in place.
  EXPECT_EQ(b.links[1], Att(30));
  EXPECT_EQ(kb().A(Att(20)).kind, model::kBasic);  // no attribute 99: stays basic
  EXPECT_EQ(model::CheckModel(kb()), "");
}

}  // namespace
}  // namespace kav::files
