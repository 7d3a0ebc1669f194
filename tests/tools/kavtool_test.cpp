// kavtool as scripts meet it: each verb on small knowledge bases, every failure with its exit
// code and its message on standard error, and no output file left partly written.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "eval/evaluation.h"
#include "files/ascii_load.h"
#include "files/ascii_save.h"
#include "files/kb_load.h"
#include "files/kb_save.h"
#include "files/torvel_export.h"
#include "reports/ascii_print.h"
#include "reports/main_report.h"
#include "tests/files/kb_env.h"

namespace kav::files {
namespace {

namespace fs = std::filesystem;

struct Result {
  int code = -1;
  std::string out;
  std::string err;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class KavtoolTest : public ::testing::Test {
 protected:
  KbEnv env;

  std::string P(const std::string& f) { return env.Path(f); }
  // Runs kavtool in dir, or in the test's working directory when dir is empty.
  Result Run(const std::string& args, const std::string& dir = "") {
    const std::string cmd = (dir.empty() ? "" : "cd '" + dir + "' && ") +
                            std::string(KAVTOOL_BINARY) + " " + args + " >" + P("stdout") + " 2>" +
                            P("stderr");
    const int st = std::system(cmd.c_str());
    Result r;
    r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.out = Slurp(P("stdout"));
    r.err = Slurp(P("stderr"));
    return r;
  }
  void Write(const std::string& f, const std::string& text) {
    std::ofstream(P(f), std::ios::binary) << text;
  }
  // The files of the environment's directory, apart from the captured output.
  std::set<std::string> Files() {
    std::set<std::string> s;
    for (const auto& e : fs::directory_iterator(env.Dir())) {
      const std::string n = e.path().filename().string();
      if (n != "stdout" && n != "stderr" && n != "KAV_MEM") s.insert(n);
    }
    return s;
  }
};

std::string Kif(std::initializer_list<std::string> lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

TEST_F(KavtoolTest, UsageAndHelp) {
  const Result help = Run("--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("kavtool"), std::string::npos);
  EXPECT_NE(help.out.find("convert"), std::string::npos);
  EXPECT_EQ(help.err, "");
  for (const std::string args : {"", "convert", "convert a", "convert a b c", "copy a b",
                                 "--help x", "torvel", "torvel a b"}) {
    SCOPED_TRACE(args);
    const Result r = Run(args);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, help.out);
  }
}

// Random knowledge bases through both forms and back: the text comes back unchanged.
TEST_F(KavtoolTest, ConvertBetweenTheTwoForms) {
  for (unsigned seed : {3u, 11u, 42u}) {
    SCOPED_TRACE(seed);
    KbEnv src;
    BuildRandomKb(src.kb(), seed);
    ASSERT_EQ(SaveAsc(src.kb(), P("A.KIF")), 0);
    ASSERT_EQ(Run(P("A.KIF") + " " + P("B.KAV")).code, 2);  // the verb is missing
    ASSERT_EQ(Run("convert " + P("A.KIF") + " " + P("B.KAV")).code, 0);
    // A binary file the writer's own equal: the binary reader sees the same model.
    KbEnv mid;
    ASSERT_EQ(LoadBase(mid.kb(), P("B.KAV")), 0);
    ASSERT_EQ(SaveAsc(mid.kb(), P("M.KIF")), 0);
    EXPECT_EQ(Slurp(P("M.KIF")), Slurp(P("A.KIF")));
    // Any case of the extension is the interchange form.
    const Result r = Run("convert " + P("B.KAV") + " " + P("c.kif"));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Slurp(P("c.kif")), Slurp(P("A.KIF")));
  }
  EXPECT_EQ(Files(), (std::set<std::string>{"A.KIF", "B.KAV", "M.KIF", "c.kif"}));
}

TEST_F(KavtoolTest, EvaluateWritesWhatEvalAllComputes) {
  KbEnv src;
  BuildRandomKb(src.kb(), 5);
  src.kb().prop_comb = 2;  // probabilistic
  src.kb().prop_norm = 2;
  ASSERT_EQ(SaveBase(src.kb(), P("IN.KAV")), 0);
  ASSERT_TRUE(eval::EvalAll(src.kb()));
  ASSERT_EQ(SaveAsc(src.kb(), P("WANT.KIF")), 0);
  const Result r = Run("evaluate " + P("IN.KAV") + " " + P("OUT.KIF"));
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Slurp(P("OUT.KIF")), Slurp(P("WANT.KIF")));
  // Something was evaluated: the input still has flagged elements.
  ASSERT_EQ(Run("convert " + P("IN.KAV") + " " + P("IN.KIF")).code, 0);
  EXPECT_NE(Slurp(P("IN.KIF")).find(" VAL E"), std::string::npos);
  EXPECT_NE(Slurp(P("OUT.KIF")), Slurp(P("IN.KIF")));
}

TEST_F(KavtoolTest, EvaluateRefusesACycleAndWritesNothing) {
  Write("CYC.KIF",
        Kif({" KAV I1.5", " ATT Alpha", "L1", " DOM D+", "Na", "Nb", " ATT x", "L2", " DOM D+",
             "Na", "Nb", " ATT c", "L2 C1", " DOM D+", "Na", "Nb", " GRP g", " OPT o"}));
  const Result r = Run("evaluate " + P("CYC.KIF") + " " + P("OUT.KIF"));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  // FindCycle names an attribute on the cycle, padded to 16 columns.
  EXPECT_EQ(r.err, " Unable to evaluate options: There is a\n cycle around attribute Alpha" +
                       std::string(11, ' ') + "\n");
  EXPECT_FALSE(fs::exists(P("OUT.KIF")));
  EXPECT_EQ(Files(), (std::set<std::string>{"CYC.KIF"}));
}

TEST_F(KavtoolTest, DeriveRederivesBoundsAndListsConflicts) {
  // Price over Size with increasing orders, checking on. The first function has one entered
  // rule, so the bounds of the others narrow; the second contradicts the orders.
  Write("IN.KIF", Kif({" KAV I1.5",  " ATT Price", "L1",         " DOM D+", "Nlow",   "Nmid",
                       "Nhigh",      " ATT Size",  "L2",         " DOM D+", "Nsmall", "Nbig",
                       " ATT Value", "L1",         " DOM D+",    "Nlow",    "Nhigh",  " ATT Q",
                       "L2",         " DOM D+",    "Nbad",       "Ngood",   " GRP g", " FNC DI I1",
                       "S2 MC+",     "R2 r1:3",    " FNC DI I3", "S2 MC+",  "R2 R1"}));
  const Result r = Run("derive " + P("IN.KIF") + " " + P("OUT.KIF"));
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Value\t1\t2 1\n");
  const std::string out = Slurp(P("OUT.KIF"));
  EXPECT_NE(out.find("\r\nR2 r2:3\r\n"), std::string::npos) << out;
  // The conflicting function keeps its entered rules.
  EXPECT_NE(out.find("\r\nR2 R1\r\n"), std::string::npos) << out;
}

TEST_F(KavtoolTest, LoadFailuresPrintTheirMessageAndLeaveOutAlone) {
  Write("OUT.KIF", "previous contents");
  Write("BAD.KAV", std::string("\x02\x00", 2));  // an end record, no header
  Write("BAD.KIF", Kif({" KAV I1.5", " ATT x", "L1 Q"}));
  Write("BIG.KIF", Kif({" KAV I1.5", " KKB", "T11"}));
  struct Case {
    std::string in;
    std::string err;
  };
  const std::vector<Case> cases{
      {"NONE.KAV", "File not found\nFile: " + P("NONE.KAV") + "\n"},
      {"BAD.KAV", "Invalid file format\nFile: " + P("BAD.KAV") + "\n"},
      {"BIG.KIF", "Unable to load file:\nToo many trees\nFile: " + P("BIG.KIF") + "\n"},
      {"BAD.KIF", "Unknown parameter\nFile: " + P("BAD.KIF") + "\nLine: 3\nSect: ATT\nL1 Q" +
                      std::string(36, ' ') + "\n   ^\n"}};
  for (const Case& c : cases) {
    for (const std::string verb : {"convert", "evaluate", "derive"}) {
      SCOPED_TRACE(c.in + " " + verb);
      const Result r = Run(verb + " " + P(c.in) + " " + P("OUT.KIF"));
      EXPECT_EQ(r.code, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, c.err);
      EXPECT_EQ(Slurp(P("OUT.KIF")), "previous contents");
    }
  }
  EXPECT_EQ(Files(), (std::set<std::string>{"OUT.KIF", "BAD.KAV", "BAD.KIF", "BIG.KIF"}));
}

TEST_F(KavtoolTest, WriteFailuresLeaveNoPartialFile) {
  Write("IN.KIF", Kif({" KAV I1.5", " GRP g"}));
  const Result r = Run("convert " + P("IN.KIF") + " " + P("NO/DIR/OUT.KAV"));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "Path not found\nFile: " + P("NO/DIR/OUT.KAV") + "\n");
  // An output that cannot be replaced (a directory) is left as it was, and so is the
  // directory it is in.
  fs::create_directory(P("OUT.KIF"));
  Write("OUT.KIF/keep", "x");
  const Result d = Run("convert " + P("IN.KIF") + " " + P("OUT.KIF"));
  EXPECT_EQ(d.code, 1);
  EXPECT_NE(d.err.find("File: " + P("OUT.KIF")), std::string::npos) << d.err;
  EXPECT_EQ(Slurp(P("OUT.KIF/keep")), "x");
  EXPECT_EQ(Files(), (std::set<std::string>{"IN.KIF", "OUT.KIF"}));
}

TEST_F(KavtoolTest, TorvelWritesTheExportFilesIntoTheCurrentDirectory) {
  Write("IN.KIF",
        Kif({" KAV I1.5", " KKB Car",  "DSmall",     " ATT Value",   "L1",         " DOM D+",
             "Nlo",       "Nhi",       " ATT Price", "L2",           " DOM D-",    "Nhigh",
             "Nlow",      " ATT Size", "L2",         " DOM C~ d0Nm", " GRP g",     " FNC DI I1",
             "w1=0.5",    "S2",        "R1 R2",      " OPT o",       " VAL G1 I2", "V2"}));
  // What the library writes from the same model.
  KbEnv src;
  ASSERT_EQ(LoadAsc(src.kb(), P("IN.KIF")), 0);
  fs::create_directory(P("want"));
  ExportDisplay none;
  ASSERT_EQ(WriteTorvelTo(src.kb(), P("want"), none), 0);
  ASSERT_EQ(SaveBase(src.kb(), P("IN.KAV")), 0);
  const std::set<std::string> names{"VALUE000.CAR", "VALUE000.0G0", "CAR00000.KKB", "CAR00000.ALT",
                                    "CAR00000.OPT"};
  for (const std::string in : {"IN.KIF", "IN.KAV"}) {
    SCOPED_TRACE(in);
    fs::remove_all(P("out"));
    fs::create_directory(P("out"));
    const Result r = Run("torvel " + P(in), P("out"));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    std::set<std::string> got;
    for (const auto& e : fs::directory_iterator(P("out"))) got.insert(e.path().filename().string());
    EXPECT_EQ(got, names);
    for (const std::string& n : names) EXPECT_EQ(Slurp(P("out/" + n)), Slurp(P("want/" + n))) << n;
  }
  EXPECT_EQ(Slurp(P("out/CAR00000.ALT")), Kif({"o" + std::string(29, ' '), "2*"}));
}

TEST_F(KavtoolTest, TorvelFailuresPrintTheirMessage) {
  Write("IN.KIF", Kif({" KAV I1.5", " KKB Car", " ATT Value", "L1", " GRP g"}));
  fs::create_directory(P("out"));
  const Result none = Run("torvel " + P("NONE.KIF"), P("out"));
  EXPECT_EQ(none.code, 1);
  EXPECT_EQ(none.err, "File not found\nFile: " + P("NONE.KIF") + "\n");
  EXPECT_TRUE(fs::is_empty(P("out")));
  // The tree file's name is taken by a directory: reported by the name written.
  fs::create_directory(P("out/CAR00000.KKB"));
  const Result r = Run("torvel " + P("IN.KIF"), P("out"));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "File access denied\nFile: CAR00000.KKB\n");
}

}  // namespace
}  // namespace kav::files

namespace kav::files {
namespace {

// The main report as kav makes it after loading the file: the report file byte for byte with
// --markup, and by default the text the "ASCII" printer prints without pages, in UTF-8.
TEST_F(KavtoolTest, ReportOfEveryExampleAndOfTheLargestKnowledgeBase) {
  KbEnv big;
  BuildLargestKb(big.kb());
  big.kb().settings.sections.fill(1);
  ASSERT_EQ(SaveBase(big.kb(), P("LARGE.KAV")), 0);
  const std::string examples = KAV_EXAMPLES_DIR;
  const struct {
    std::string in;
    std::string shown;  // the name in the "File:" line
  } cases[] = {{examples + "/FLAT.KIF", examples + "/FLAT.KAV"},
               {examples + "/SUPPLIER.KIF", examples + "/SUPPLIER.KAV"},
               {P("LARGE.KAV"), P("LARGE.KAV")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    const Result m = Run("report --markup " + c.in + " " + P("OUT.RPT"));
    ASSERT_EQ(m.code, 0) << m.err;
    EXPECT_EQ(m.out + m.err, "");
    const Result t = Run("report " + c.in + " " + P("OUT.TXT"));
    ASSERT_EQ(t.code, 0) << t.err;
    KbEnv here;
    ASSERT_EQ(c.in.ends_with(".KIF") ? LoadAsc(here.kb(), c.in) : LoadBase(here.kb(), c.in), 0);
    reports::Report r(here.kb(), c.shown);
    reports::ReportDisplay display;
    reports::MainReport(r, display);
    EXPECT_EQ(Slurp(P("OUT.RPT")), r.out.Data());
    const std::string text = Slurp(P("OUT.TXT"));
    EXPECT_EQ(text, reports::AsciiTextUtf8(r.out.Data(), r.lay.width));
    EXPECT_EQ(text.find_first_of("\r\x0b\x0c\x18\x1b"), std::string::npos);
    EXPECT_EQ(text.rfind("DECISION KNOWLEDGE BASE\n\nDecision problem: ", 0), 0u);
    EXPECT_NE(text.find("\nFile:             " + c.shown + "\n"), std::string::npos);
  }
  // The largest knowledge base with every section selected: complex rules included.
  EXPECT_NE(Slurp(P("OUT.TXT")).find("COMPLEX RULES"), std::string::npos);
  EXPECT_NE(Slurp(P("OUT.TXT")).find("SELECTIVE EXPLANATION OF OPTION"), std::string::npos);
}

TEST_F(KavtoolTest, ReportNamesARelativeInputByItsFullPathInUtf8) {
  Write("CAFE.KIF", Kif({" KAV I1.5", " KKB Caf\x82", " GRP g"}));
  const Result r = Run("report CAFE.KIF OUT.TXT", env.Dir().string());
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Slurp(P("OUT.TXT")).substr(0, 70),
            ("DECISION KNOWLEDGE BASE\n\nDecision problem: Caf\xc3\xa9\nFile:             " +
             P("CAFE.KAV") + "\n")
                .substr(0, 70));
  EXPECT_NE(Slurp(P("OUT.TXT")).find("File:             " + P("CAFE.KAV") + "\n"),
            std::string::npos);
}

// As for evaluate: a report whose evaluation a cycle refuses is not written.
TEST_F(KavtoolTest, ReportRefusesACycleAndWritesNothing) {
  Write("CYC.KIF",
        Kif({" KAV I1.5", " ATT Alpha", "L1", " DOM D+", "Na", "Nb", " ATT x", "L2", " DOM D+",
             "Na", "Nb", " ATT c", "L2 C1", " DOM D+", "Na", "Nb", " GRP g", " OPT o"}));
  const Result evaluate = Run("evaluate " + P("CYC.KIF") + " " + P("OUT.KIF"));
  const Result r = Run("report " + P("CYC.KIF") + " " + P("OUT.TXT"));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, evaluate.err);
  EXPECT_NE(r.err.find("cycle around attribute Alpha"), std::string::npos);
  EXPECT_EQ(Files(), (std::set<std::string>{"CYC.KIF"}));
}

TEST_F(KavtoolTest, ReportFailuresLeaveOutAlone) {
  Write("IN.KIF", Kif({" KAV I1.5", " GRP g"}));
  Write("OUT.TXT", "previous contents");
  const Result help = Run("--help");
  EXPECT_NE(help.out.find("report [--markup] IN OUT"), std::string::npos);
  for (const std::string args : {"report", "report a", "report --markup a", "report --x a b",
                                 "report a b c", "report --markup a b c"}) {
    SCOPED_TRACE(args);
    const Result r = Run(args);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, help.out);
  }
  for (const std::string flag : {"", "--markup "}) {
    const Result missing = Run("report " + flag + P("NONE.KAV") + " " + P("OUT.TXT"));
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err, "File not found\nFile: " + P("NONE.KAV") + "\n");
    const Result no_dir = Run("report " + flag + P("IN.KIF") + " " + P("NO/DIR/OUT.TXT"));
    EXPECT_EQ(no_dir.code, 1);
    EXPECT_EQ(no_dir.err, "Path not found\nFile: " + P("NO/DIR/OUT.TXT") + "\n");
  }
  EXPECT_EQ(Slurp(P("OUT.TXT")), "previous contents");
  EXPECT_EQ(Files(), (std::set<std::string>{"IN.KIF", "OUT.TXT"}));
}

}  // namespace
}  // namespace kav::files
