// The TORVEL export and the graphics files: the exact text of every file of a small knowledge
// base, the short-name rule and the text forms, names that two objects would share, and write
// failures that are reported with the file's name and end the export.
#include "files/torvel_export.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "files/ascii_load.h"
#include "tests/files/kb_env.h"
#include "tests/support/other_user.h"

namespace kav::files {
namespace {

namespace fs = std::filesystem;
using model::KnowledgeBase;

// Two trees. Value (3 values) over Price.1 (3) and Comfort (2); Comfort over Seats (2) and
// the contiguous Noise; Image over Brand and Size, a chain of Seats. Two groups: Value has a
// function in both (none entered in Sport), Comfort only in Family, Image only in Sport.
// Options with defined, distributed, all-zero, out-of-domain and undefined values.
// clang-format off
const std::string kCarKif = CrLf({
    " KAV I1.5",
    " KKB Car",
    "DChoosing a car. Small test",
    " ATT Value",  "L1", " DOM D+", "Bbad", "Nok", "Ggood",
    " ATT Price.1", "L2", " DOM D-", "Bhigh", "Nmid", "Glow",
    " ATT Comfort", "L2", " DOM D+", "Bpoor", "Ggood",
    " ATT Seats",  "L3", " DOM D+", "Nfew", "Nmany",
    " ATT Noise",  "L3", " DOM C~ d1NdB",
    " ATT Image",  "L1", " DOM D+", "Bweak", "Gstrong",
    " ATT Brand",  "L2", " DOM D+", "Nknown", "Nfamous.x",
    " ATT Size",   "L2 C4", " DOM D+", "Nfew", "Nmany",
    " GRP Family",
    " FNC DI I1", "W1.5 w1=0.25 w2=12.3456", "S6", "R1 R2 r1:3 R2:3 R3 R3",
    " FNC DI I3", "S2", "R1 R2",
    " GRP Sport",
    " FNC DI I1", "S6", "r1:3 r1:3 r1:3 r1:3 r1:3 r1:3",
    " FNC DI I6", "S4", "r1:2 R2 r1:2 r1:2",
    " OPT Alpha",
    " VAL G1 I2", "V2",
    " VAL G1 I4", "V1=0.3 V2=0.7",
    " VAL G1 I5", "V55.5",
    " VAL * G1 I7",
    " OPT Beta",
    " VAL G1 I2",
    " VAL * G1 I4",
    " VAL * G1 I5",
    " VAL G1 I7", "V2",
    " OPT Gamma",
    " VAL G1 I2", "V3",
    " VAL G1 I4", "V5",
    " VAL G1 I5", "V0",
    " VAL G1 I7", "V1=0 V2=0.4",
});

const std::string kDesc = "Choosing a car_ Small test" + std::string(44, ' ');

const std::string kValueAtt = CrLf({
    kDesc,
    "   2",
    "   3   2",
    "   3",
    " Price_1 ",
    "high    mid     low     ",
    ">Comfort ",
    "poor    good    ",
    "^Value   ",
    "bad     ok      good    ",
    "         6",
    "^",
});
const std::string kComfortAtt = CrLf({
    kDesc,
    "   2",
    "   2  -2",
    "   2",
    " Seats   ",
    "few     many    ",
    " Noise   ",
    "",
    "^Comfort ",
    "poor    good    ",
    "         2",
    "^",
});
const std::string kImageAtt = CrLf({
    kDesc,
    "   2",
    "   2   2",
    "   2",
    " Brand   ",
    "known   famous_x",
    " Size    ",
    "few     many    ",
    "^Image   ",
    "weak    strong  ",
    "         4",
    "^",
});
// The first argument varies slowest; the rule of Price.1 = low, Comfort = poor is not entered.
const std::string kValueFamily = CrLf({
    "     0.250    12.346",
    "FF",
    "         5",
    "1 1 1 1",
    "1 2 2 3",
    "2 1 2 2",
    "2 2 3 3",
    "3 2 3 3",
});
const std::string kValueSport = CrLf({"     0.000     0.000", "FF", "         0"});
// Noise does not count in the table: written as 0.
const std::string kComfortFamily = CrLf({
    "     0.000     0.000",
    "FF",
    "         2",
    "1 0 1 1",
    "2 0 2 2",
});
const std::string kImageSport = CrLf({"     0.000     0.000", "FF", "         1", "2 1 2 2"});

const std::string kTree = CrLf({
    "  0  3 Value   bad     ok      good    ",
    "  1  3 Price_1 high    mid     low     ",
    "  1  2 Comfort poor    good    ",
    "  2  2 Seats   few     many    ",
    "  2 -2 Noise   ",
    "  0  2 Image   weak    strong  ",
    "  1  2 Brand   known   famous_x",
    "  1  2 Size    few     many    ",
}) + ".Comfort \r\n" + kComfortFamily + ".Value   \r\n" + kValueFamily +
    // Image has no function in group 1.
    CrLf({".Image   ", "", "", "         0"});

std::string Opt(const std::string& name) {
  return name + std::string(30 - name.size(), ' ');
}
// Basic attributes in tree order: Price.1, Seats, Noise, Brand.
const std::string kAlt = CrLf({Opt("Alpha"), "210*", Opt("Beta"), "0**2", Opt("Gamma"), "3002"});
const std::string kOpt = CrLf({Opt("Alpha"), "2 0", "1 0", "0 0", "* 0",
                               Opt("Beta"),  "0 0", "* 0", "* 0", "2 0",
                               Opt("Gamma"), "3 0", "0 0", "0 0", "2 0"});
// clang-format on

class RecordingDisplay : public ExportDisplay {
 public:
  void ShowStatus(std::string_view text) override { events.emplace_back(text); }
  void ClearStatus() override { events.emplace_back("(cleared)"); }
  std::vector<std::string> events;
};

class TorvelTest : public ::testing::Test {
 protected:
  KbEnv env;
  KnowledgeBase& kb() { return env.kb(); }
  fs::path out_dir = env.Dir() / "out";

  void SetUp() override { fs::create_directory(out_dir); }

  void Load(const std::string& kif) {
    const std::string path = env.Path("IN.KIF");
    WriteBytes(path, std::vector<std::uint8_t>(kif.begin(), kif.end()));
    ASSERT_EQ(LoadAsc(kb(), path), 0);
    env.display.shown.clear();
  }
  int Export() { return WriteTorvelTo(kb(), out_dir.string(), display); }
  std::string Text(const std::string& file) {
    const std::vector<std::uint8_t> b = ReadBytes((out_dir / file).string());
    return std::string(b.begin(), b.end());
  }
  std::set<std::string> Files() {
    std::set<std::string> s;
    for (const auto& e : fs::directory_iterator(out_dir)) s.insert(e.path().filename().string());
    return s;
  }
  std::string Path(const std::string& file) { return (out_dir / file).string(); }
  // The one message shown.
  std::vector<std::string> Shown() {
    EXPECT_EQ(env.display.shown.size(), 1u);
    return env.display.shown.empty() ? std::vector<std::string>{} : env.display.shown[0].lines;
  }
  int Top(int tree) { return kb().A(model::kRoot).links[tree]; }

  RecordingDisplay display;
};

TEST(TorvelText, ShortNameRuleAndTextForms) {
  struct Case {
    std::string name;
    int k;
    std::string want;
  };
  const std::vector<Case> names{
      {"Price.1", 8, "PRICE000"},
      {"Car", 8, "CAR00000"},
      {"Car", 3, "CAR"},
      {"car x9", 8, "CAR0X000"},
      {"Family", 2, "FA"},
      {"", 3, "000"},
      {"Zebra\x81z", 8, "ZEBRA0Z0"},
      {"Overall score", 8, "OVERALL0"},
      {"a", 2, "A0"},
  };
  for (const Case& c : names) EXPECT_EQ(ShortName(c.name, c.k), c.want) << c.name;

  EXPECT_EQ(ShortText("Price.1"), "Price_1 ");
  EXPECT_EQ(ShortText("a.b.c.d.e.f"), "a_b_c_d_");
  EXPECT_EQ(ShortText(""), "        ");
  EXPECT_EQ(LongText("v1.5"), "v1_5" + std::string(66, ' '));
  EXPECT_EQ(LongText(std::string(80, '.')), std::string(70, '_'));
  EXPECT_EQ(OptionName("Flat no. 4"), "Flat no. 4" + std::string(20, ' '));
}

TEST_F(TorvelTest, EveryFileOfASmallKnowledgeBase) {
  Load(kCarKif);
  ASSERT_EQ(Export(), 0);
  EXPECT_TRUE(env.display.shown.empty());
  EXPECT_EQ(display.events, (std::vector<std::string>{std::string(kTorvelStatus), "(cleared)"}));
  EXPECT_EQ(Files(),
            (std::set<std::string>{"VALUE000.CAR", "VALUE000.0FA", "VALUE000.0SP", "COMFORT0.CAR",
                                   "COMFORT0.0FA", "IMAGE000.CAR", "IMAGE000.0SP", "CAR00000.KKB",
                                   "CAR00000.ALT", "CAR00000.OPT"}));
  EXPECT_EQ(Text("VALUE000.CAR"), kValueAtt);
  EXPECT_EQ(Text("COMFORT0.CAR"), kComfortAtt);
  EXPECT_EQ(Text("IMAGE000.CAR"), kImageAtt);
  EXPECT_EQ(Text("VALUE000.0FA"), kValueFamily);
  EXPECT_EQ(Text("VALUE000.0SP"), kValueSport);
  EXPECT_EQ(Text("COMFORT0.0FA"), kComfortFamily);
  EXPECT_EQ(Text("IMAGE000.0SP"), kImageSport);
  EXPECT_EQ(Text("CAR00000.KKB"), kTree);
  EXPECT_EQ(Text("CAR00000.ALT"), kAlt);
  EXPECT_EQ(Text("CAR00000.OPT"), kOpt);

  // Existing files are overwritten, not appended to.
  WriteBytes(Path("CAR00000.OPT"), std::vector<std::uint8_t>(5000, 'x'));
  ASSERT_EQ(Export(), 0);
  EXPECT_EQ(Text("CAR00000.OPT"), kOpt);
}

TEST_F(TorvelTest, GraphicsFilesOfOneFunction) {
  Load(kCarKif);
  ASSERT_EQ(WriteGraphicsTo(kb(), Top(1), 1, out_dir.string(), display), 0);
  EXPECT_EQ(display.events, (std::vector<std::string>{std::string(kGraphicsStatus), "(cleared)"}));
  EXPECT_EQ(Files(), (std::set<std::string>{"DS", "UK"}));
  EXPECT_EQ(Text("DS"), kValueAtt);
  EXPECT_EQ(Text("UK"), kValueFamily);
  // Each file created anew: a longer old file leaves nothing behind.
  ASSERT_EQ(WriteGraphicsTo(kb(), Top(2), 2, out_dir.string(), display), 0);
  EXPECT_EQ(Text("DS"), kImageAtt);
  EXPECT_EQ(Text("UK"), kImageSport);
}

TEST_F(TorvelTest, AttributesSharingTheirShortFormAreToldApartByALastLetter) {
  // Economy A and Economy B both make ECONOMY0: the later in preorder is written as
  // "EconomyA" (ECONOMYA), and every file that names it says so. No options: no option files.
  Load(CrLf({" KAV I1.5",
             " KKB Shop",
             " ATT Economy A",
             "L1",
             " DOM D+",
             "Nlo",
             "Nhi",
             " ATT x",
             "L2",
             " DOM D+",
             "Na",
             "Nb",
             " ATT Economy B",
             "L1",
             " DOM D+",
             "Nlo",
             "Nmid",
             "Nhi",
             " ATT y",
             "L2",
             " DOM D+",
             "Na",
             "Nb",
             "Nc",
             " GRP g1",
             " FNC DI I1",
             "S2",
             "R1 R2",
             " FNC DI I3",
             "S3",
             "R3 r1:3 R1"}));
  ASSERT_EQ(Export(), 0);
  EXPECT_TRUE(env.display.shown.empty());
  EXPECT_EQ(Files(), (std::set<std::string>{"ECONOMY0.SHO", "ECONOMY0.0G0", "ECONOMYA.SHO",
                                            "ECONOMYA.0G0", "SHOP0000.KKB"}));
  const std::string blank70(70, ' ');
  EXPECT_EQ(Text("ECONOMY0.SHO"),
            CrLf({blank70, "   1", "   2", "   2", " x       ", "a       b       ",
                  "^Economy ", "lo      hi      ", "         2", "^"}));
  EXPECT_EQ(Text("ECONOMYA.SHO"),
            CrLf({blank70, "   1", "   3", "   3", " y       ", "a       b       c       ",
                  "^EconomyA", "lo      mid     hi      ", "         3", "^"}));
  EXPECT_EQ(Text("ECONOMY0.0G0"), CrLf({"     0.000", "F", "         2", "1 1 1", "2 2 2"}));
  EXPECT_EQ(Text("ECONOMYA.0G0"), CrLf({"     0.000", "F", "         2", "1 3 3", "3 1 1"}));
  EXPECT_EQ(Text("SHOP0000.KKB"),
            CrLf({"  0  2 Economy lo      hi      ", "  1  2 x       a       b       ",
                  "  0  3 EconomyAlo      mid     hi      ",
                  "  1  3 y       a       b       c       ", ".Economy ", "     0.000", "F",
                  "         2", "1 1 1", "2 2 2", ".EconomyA", "     0.000", "F", "         2",
                  "1 3 3", "3 1 1"}));
}

// AGG0 .. AGG3 all make AGG00000; the lower-level aggregates are named by their new short
// texts in their parent's attribute file.
TEST_F(TorvelTest, FourAggregatesOfOneShortNameTakeTheLettersInTurn) {
  Load(CrLf({" KAV I1.5", " KKB Agg", " ATT AGG0", "L1", " ATT AGG1", "L2", " ATT AGG2", "L3",
             " ATT AGG3", "L4", " ATT leaf", "L5", " DOM D+", "Na", "Nb", " GRP One"}));
  ASSERT_EQ(Export(), 0);
  EXPECT_EQ(Files(), (std::set<std::string>{"AGG00000.AGG", "AGG0000A.AGG", "AGG0000B.AGG",
                                            "AGG0000C.AGG", "AGG00000.KKB"}));
  EXPECT_NE(Text("AGG00000.AGG").find("\r\n>AGG1   A\r\n"), std::string::npos);
  EXPECT_NE(Text("AGG0000B.AGG").find("\r\n>AGG3   C\r\n"), std::string::npos);
  EXPECT_NE(Text("AGG0000C.AGG").find("\r\n^AGG3   C\r\n"), std::string::npos);
  const std::string tree = Text("AGG00000.KKB");
  for (const char* line : {"  0 -1 AGG0    ", "  1 -1 AGG1   A", "  2 -1 AGG2   B",
                           "  3 -1 AGG3   C", "\r\n.AGG3   C\r\n"})
    EXPECT_NE(tree.find(line), std::string::npos) << line << "\n" << tree;
}

// Nothing names a function file's group, so groups that would share one refuse the export,
// naming both, before anything is written; so does a group whose extension is the
// knowledge base's.
TEST_F(TorvelTest, GroupsThatWouldShareAFileRefuseTheExportBeforeAnythingIsWritten) {
  struct Case {
    std::string kb_name, group1, group2;
    std::vector<std::string> message;
  };
  const std::vector<Case> cases{
      {"Car", "Group 1", "Group 2",
       {"Groups \"Group 1\" and \"Group 2\"", "would share the file VALUE000.0GR",
        "Nothing was exported."}},
      {"1Fam", "Family", "Sport",
       {"Knowledge base \"1Fam\" and group \"Family\"", "would share the file VALUE000.0FA",
        "Nothing was exported."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kb_name);
    std::string kif = kCarKif;
    kif.replace(kif.find(" KKB Car"), 8, " KKB " + c.kb_name);
    kif.replace(kif.find(" GRP Family"), 11, " GRP " + c.group1);
    kif.replace(kif.find(" GRP Sport"), 10, " GRP " + c.group2);
    Load(kif);
    display.events.clear();
    EXPECT_EQ(Export(), kTorvelRefused);
    EXPECT_EQ(Shown(), c.message);
    EXPECT_TRUE(Files().empty());
    EXPECT_TRUE(display.events.empty());
  }
}

TEST_F(TorvelTest, AFailureIsReportedWithTheFileNameAndEndsTheExport) {
  Load(kCarKif);
  const std::set<std::string> functions{"VALUE000.CAR", "VALUE000.0FA", "VALUE000.0SP",
                                        "COMFORT0.CAR", "COMFORT0.0FA", "IMAGE000.CAR",
                                        "IMAGE000.0SP"};
  struct Case {
    std::string blocked;  // made a directory, or a link to a full disk when it ends in "!"
    std::string message;
    std::set<std::string> written;
  };
  const std::vector<Case> cases{
      // The first file: nothing else is written, not even its function file.
      {"VALUE000.CAR", "File access denied", {}},
      // A function file: the next attribute's files never come.
      {"VALUE000.0SP", "File access denied", {"VALUE000.CAR", "VALUE000.0FA"}},
      {"CAR00000.KKB", "File access denied", functions},
      // Created, then the writing fails: the option file is not begun.
      {"CAR00000.ALT!", "Disk write error", functions},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blocked);
    fs::remove_all(out_dir);
    fs::create_directory(out_dir);
    env.display.shown.clear();
    display.events.clear();
    std::string name = c.blocked;
    std::set<std::string> want = c.written;
    if (name.back() == '!') {
      name.pop_back();
      fs::create_symlink("/dev/full", out_dir / name);
      want.insert("CAR00000.KKB");
    } else {
      fs::create_directory(out_dir / name);
    }
    want.insert(name);
    EXPECT_NE(Export(), 0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{c.message, "File: " + Path(name)}));
    EXPECT_EQ(Files(), want);
    EXPECT_EQ(display.events.back(), "(cleared)");
  }
}

// Another user's links by the names of an export file and a graphics file, in a directory
// shared as /tmp is: refused as access denied, the files they point to untouched.
TEST_F(TorvelTest, AnotherUsersLinkIsNeverWrittenThrough) {
  if (!testing::HaveOtherUser()) GTEST_SKIP() << "needs another user (run as root)";
  Load(kCarKif);
  const std::string victim = env.Path("victim");
  WriteBytes(victim, {'v'});
  fs::permissions(env.Dir(), fs::perms::others_exec, fs::perm_options::add);
  fs::permissions(out_dir, fs::perms::all | fs::perms::sticky_bit);
  ASSERT_TRUE(testing::AsOtherUser([&] {
    return ::symlink(victim.c_str(), Path("VALUE000.CAR").c_str()) == 0 &&
           ::symlink(victim.c_str(), Path("UK").c_str()) == 0;
  }));
  EXPECT_EQ(Export(), 5);
  EXPECT_EQ(Shown(),
            (std::vector<std::string>{"File access denied", "File: " + Path("VALUE000.CAR")}));
  env.display.shown.clear();
  EXPECT_EQ(WriteGraphicsTo(kb(), Top(1), 1, out_dir.string(), display), 5);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"File access denied", "File: " + Path("UK")}));
  EXPECT_EQ(ReadBytes(victim), std::vector<std::uint8_t>{'v'});
  EXPECT_EQ(Text("DS"), kValueAtt);
}

TEST_F(TorvelTest, ADirectoryThatIsNotThereStopsAtTheFirstFile) {
  Load(kCarKif);
  const std::string dir = (out_dir / "none").string();
  EXPECT_EQ(WriteTorvelTo(kb(), dir, display), 3);
  EXPECT_EQ(Shown(),
            (std::vector<std::string>{"Path not found", "File: " + dir + "/VALUE000.CAR"}));
  EXPECT_TRUE(Files().empty());

  // The graphics files: DS fails, UK is not written.
  env.display.shown.clear();
  fs::create_directory(out_dir / "DS");
  EXPECT_EQ(WriteGraphicsTo(kb(), Top(1), 1, out_dir.string(), display), 5);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"File access denied", "File: " + Path("DS")}));
  EXPECT_EQ(Files(), (std::set<std::string>{"DS"}));
}

// The public entry writes into the current directory.
TEST_F(TorvelTest, WritesIntoTheCurrentDirectory) {
  Load(kCarKif);
  const fs::path before = fs::current_path();
  fs::current_path(out_dir);
  const int rc = WriteTorvel(kb());
  const int graphics = WriteGraphics(kb(), Top(1), 1, display);
  fs::current_path(before);
  ASSERT_EQ(rc, 0);
  ASSERT_EQ(graphics, 0);
  EXPECT_EQ(Text("CAR00000.KKB"), kTree);
  EXPECT_EQ(Text("UK"), kValueFamily);
  EXPECT_EQ(Files().size(), 12u);
}

}  // namespace
}  // namespace kav::files
