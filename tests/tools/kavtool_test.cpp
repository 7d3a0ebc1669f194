// kavtool as scripts meet it: each verb on small knowledge bases, every failure with its exit
// code and its message on standard error, and no output file left partly written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "eval/evaluation.h"
#include "files/ascii_load.h"
#include "files/ascii_save.h"
#include "files/kb_load.h"
#include "files/kb_save.h"
#include "files/torvel_export.h"
#include "model/options.h"
#include "model/value_vectors.h"
#include "platform/cp437.h"
#include "reports/text_pieces.h"
#include "reports/ascii_print.h"
#include "reports/html_report.h"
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

// Waits for a child process, for at most a few seconds; false (the child killed) when it
// does not end.
bool WaitChild(pid_t pid, int* status) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (::waitpid(pid, status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A process that reads the named pipe to its end into the file to.
pid_t ReadPipe(const std::string& pipe, const std::string& to) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::ifstream in(pipe, std::ios::binary);
    std::ofstream(to, std::ios::binary) << in.rdbuf();
    ::_exit(0);
  }
  return pid;
}

class KavtoolTest : public ::testing::Test {
 protected:
  KbEnv env;
  // kavtool's own directory goes here ($TMPDIR); it must be gone after every run.
  std::string tmp = P("tmp");

  void SetUp() override { fs::create_directory(tmp); }
  void TearDown() override { EXPECT_TRUE(fs::is_empty(tmp)) << "kavtool left its directory"; }

  std::string P(const std::string& f) { return env.Path(f); }
  // Runs kavtool in dir, or in the test's working directory when dir is empty.
  Result Run(const std::string& args, const std::string& dir = "") {
    const std::string cmd = (dir.empty() ? "" : "cd '" + dir + "' && ") + "TMPDIR=" + tmp + " " +
                            KAVTOOL_BINARY + " " + args + " >" + P("stdout") + " 2>" +
                            P("stderr");
    const int st = std::system(cmd.c_str());
    Result r;
    r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.out = Slurp(P("stdout"));
    r.err = Slurp(P("stderr"));
    EXPECT_TRUE(fs::is_empty(tmp)) << "kavtool " << args << " left its directory";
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
      if (n != "stdout" && n != "stderr" && n != "KAV_MEM" && n != "tmp") s.insert(n);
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
  // What each verb does, how rules are numbered and the exit codes, in a user's words.
  for (const std::string part :
       {"\n  convert   writes", "\n  evaluate  computes", "\n  derive    recomputes",
        "numbered from 1", "\n  0  when all went well", "\n  1  when something failed",
        "\n  2  on wrong usage"})
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  for (const std::string internal : {"EvalAll", "UpdFnc", "DerBnd", "LoadAsc"})
    EXPECT_EQ(help.out.find(internal), std::string::npos) << internal;
  // An empty name is wrong usage, not a file that was not found.
  for (const std::string args : {"", "convert", "convert a", "convert a b c", "copy a b",
                                 "--help x", "convert '' b.KIF", "derive a.KIF ''", "torvel",
                                  "torvel a b", "torvel ''"}) {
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

// Price over Size with increasing orders, checking on. The first function has one entered
// rule, so the bounds of the others narrow; the second contradicts the orders.
std::string ConflictKif() {
  return Kif({" KAV I1.5",  " ATT Price", "L1",         " DOM D+", "Nlow",   "Nmid",
              "Nhigh",      " ATT Size",  "L2",         " DOM D+", "Nsmall", "Nbig",
              " ATT Value", "L1",         " DOM D+",    "Nlow",    "Nhigh",  " ATT Q",
              "L2",         " DOM D+",    "Nbad",       "Ngood",   " GRP g", " FNC DI I1",
              "S2 MC+",     "R2 r1:3",    " FNC DI I3", "S2 MC+",  "R2 R1"});
}

TEST_F(KavtoolTest, DeriveRederivesBoundsAndListsConflicts) {
  Write("IN.KIF", ConflictKif());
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
  // What could block the reader or never end is refused: a link to /dev/zero, a named pipe
  // that nobody writes, a directory.
  ASSERT_EQ(::symlink("/dev/zero", P("ZERO.KIF").c_str()), 0);
  ASSERT_EQ(::mkfifo(P("PIPE.KAV").c_str(), 0600), 0);
  fs::create_directory(P("DIR.KIF"));
  const std::string not_regular = "Unable to load file:\nNot a regular file\nFile: ";
  struct Case {
    std::string in;
    std::string err;
  };
  const std::vector<Case> cases{
      {"ZERO.KIF", not_regular + P("ZERO.KIF") + "\n"},
      {"PIPE.KAV", not_regular + P("PIPE.KAV") + "\n"},
      {"DIR.KIF", not_regular + P("DIR.KIF") + "\n"},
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
  EXPECT_EQ(Files(), (std::set<std::string>{"OUT.KIF", "BAD.KAV", "BAD.KIF", "BIG.KIF", "ZERO.KIF",
                                            "PIPE.KAV", "DIR.KIF"}));
}

// Stray CRs and CR line ends, and control characters in the line: the excerpt on standard
// error shows them as ^M-style escapes and the caret stands under the character it names.
TEST_F(KavtoolTest, DataInputErrorShowsTheLineAsItIs) {
  struct Case {
    std::string name;
    std::string text;
    std::string excerpt;  // as shown, without the field's blanks
    int blanks;           // of the field, after the excerpt
    std::string caret;
  };
  const std::vector<Case> cases{
      {"a line ending in CR CR LF", " KAV I1.5\r\n ATT x\r\nL1 Q\r\r\n", "L1 Q", 36, "   ^"},
      {"a last line ending in CR", " KAV I1.5\r\n ATT x\r\nL1 Q\r", "L1 Q", 36, "   ^"},
      {"CR line ends", " KAV I1.5\r ATT x\rL1 Q\r", "L1 Q", 36, "   ^"},
      {"a tab", " KAV I1.5\r\n ATT x\r\nL1\tQ\r\n", "L1^IQ", 36, "  ^"},
      {"an escape", " KAV I1.5\r\n ATT x\r\nL1 \x1b[2J\r\n", "L1 ^[[2J", 33, "   ^"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("IN.KIF", c.text);
    const Result r = Run("convert " + P("IN.KIF") + " " + P("OUT.KIF"));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Unknown parameter\nFile: " + P("IN.KIF") + "\nLine: 3\nSect: ATT\n" +
                         c.excerpt + std::string(static_cast<std::size_t>(c.blanks), ' ') + "\n" +
                         c.caret + "\n");
  }
  EXPECT_FALSE(fs::exists(P("OUT.KIF")));
}

// Every kind of OUT with what it must give. Devices are nodes of this test's own (root may
// make them) standing for /dev/null and /dev/full, so that no fault of kavtool's could
// replace the system's; anyone else gets the system's, which they cannot replace.
TEST_F(KavtoolTest, EveryKindOfOutGetsTheOutputAsItShould) {
  Write("IN.KIF", Kif({" KAV I1.5", " ATT Price", "L1", " DOM D+", "Nlow", "Nhigh", " GRP g"}));
  ASSERT_EQ(Run("convert " + P("IN.KIF") + " " + P("WANT.KIF")).code, 0);
  const std::string want = Slurp(P("WANT.KIF"));
  ASSERT_NE(want, "");
  fs::remove(P("WANT.KIF"));
  const fs::path other = P("other");
  fs::create_directory(other);
  std::string dev_null = "/dev/null", dev_full = "/dev/full";
  if (::mknod(P("null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0 &&
      ::mknod(P("full").c_str(), S_IFCHR | 0666, ::makedev(1, 7)) == 0) {
    dev_null = P("null");
    dev_full = P("full");
  } else {
    ASSERT_NE(::geteuid(), 0u) << "root must not test with the system's devices";
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);

  enum Kind { kRegular, kLink, kDevice, kPipe };
  struct Case {
    std::string name;
    std::string out;                        // the OUT kavtool is given
    std::function<void()> make;             // makes it before the run
    int code;                               // kavtool's exit code
    std::string err;                        // its standard error
    Kind kind;                              // what OUT is afterwards
    std::string file;                       // the file holding the output, when there is one
    mode_t mode;                            // that file's permission bits
  };
  const std::string out = P("OUT.KIF");
  const std::string target = (other / "T.KIF").string();
  const std::vector<Case> cases{
      {"missing", out, [] {}, 0, "", kRegular, out, 0644 & ~mask},
      {"regular, mode 600", out,
       [&] {
         Write("OUT.KIF", "old");
         fs::permissions(out, fs::perms(0600));
       },
       0, "", kRegular, out, 0600},
      {"link to a file in another folder", out,
       [&] {
         std::ofstream(target) << "old";
         fs::permissions(target, fs::perms(0640));
         fs::create_symlink("other/T.KIF", out);
       },
       0, "", kLink, target, 0640},
      {"link to a name not yet made", out, [&] { fs::create_symlink(target, out); }, 0, "", kLink,
       target, 0644 & ~mask},
      {"/dev/null", dev_null, [] {}, 0, "", kDevice, "", 0},
      {"link to /dev/null", out, [&] { fs::create_symlink(dev_null, out); }, 0, "", kLink, "", 0},
      {"/dev/full", dev_full, [] {}, 1, "Disk write error\nFile: " + dev_full + "\n", kDevice, "",
       0},
      {"named pipe with a reader", P("PIPE.KIF"),
       [&] { ASSERT_EQ(::mkfifo(P("PIPE.KIF").c_str(), 0600), 0); }, 0, "", kPipe, P("read"),
       0600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    const pid_t reader = c.kind == kPipe ? ReadPipe(c.out, c.file) : 0;
    // derive, the natural way to get only the conflict lines (none here).
    const Result r = Run("derive " + P("IN.KIF") + " " + c.out);
    if (reader > 0) {
      int st = 0;
      EXPECT_TRUE(WaitChild(reader, &st)) << "the pipe was never written";
    }
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    struct stat st {};
    EXPECT_EQ(::lstat(c.out.c_str(), &st), 0);
    switch (c.kind) {
      case kRegular: EXPECT_TRUE(S_ISREG(st.st_mode)); break;
      case kLink: EXPECT_TRUE(S_ISLNK(st.st_mode)); break;
      case kDevice: EXPECT_TRUE(S_ISCHR(st.st_mode)); break;
      case kPipe: EXPECT_TRUE(S_ISFIFO(st.st_mode)); break;
    }
    if (!c.file.empty()) {
      EXPECT_EQ(Slurp(c.file), want);
      EXPECT_EQ(::stat(c.file.c_str(), &st), 0);
      if (c.kind != kPipe) {
        EXPECT_EQ(st.st_mode & 07777, c.mode);
      }
    }
    // Nothing else is left in either folder.
    std::set<std::string> left = Files(), in_other;
    for (const auto& e : fs::directory_iterator(other)) in_other.insert(e.path().filename());
    std::set<std::string> expected{"IN.KIF", "other"};
    if (c.out.rfind(env.Dir().string(), 0) == 0) expected.insert(fs::path(c.out).filename());
    if (dev_null != "/dev/null") expected.insert({"null", "full"});
    if (c.kind == kPipe) expected.insert("read");
    EXPECT_EQ(left, expected);
    EXPECT_EQ(in_other, c.file == target ? std::set<std::string>{"T.KIF"} : std::set<std::string>{});
    for (const std::string& f : {out, target, P("PIPE.KIF"), P("read")}) fs::remove(f);
  }
}

// Ended by a signal while it waits to write its output (a named pipe nobody reads), kavtool
// removes its directory and temporary files, and ends as the signal would have ended it.
TEST_F(KavtoolTest, SignalsLeaveNothingBehind) {
  Write("IN.KIF", Kif({" KAV I1.5", " GRP g"}));
  ASSERT_EQ(::mkfifo(P("PIPE.KIF").c_str(), 0600), 0);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::setenv("TMPDIR", tmp.c_str(), 1);
      for (const int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, SIG_DFL);
      ::execl(KAVTOOL_BINARY, KAVTOOL_BINARY, "convert", P("IN.KIF").c_str(), P("PIPE.KIF").c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Its directory holds the copy to be written once the pipe has a reader.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto written = [&] {
      for (const auto& d : fs::directory_iterator(tmp))
        if (fs::is_directory(d) && !fs::is_empty(d)) return true;
      return false;
    };
    while (!written() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(written());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::kill(pid, sig);
    int st = 0;
    ASSERT_TRUE(WaitChild(pid, &st));
    EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == sig) << st;
    EXPECT_TRUE(fs::is_empty(tmp));
    EXPECT_EQ(Files(), (std::set<std::string>{"IN.KIF", "PIPE.KIF"}));
  }
}

// The conflict lines that cannot be written are a failure like any other; OUT is not written.
TEST_F(KavtoolTest, DeriveFailsWhenItsLinesCannotBeWritten) {
  Write("IN.KIF", ConflictKif());
  const std::string cmd = "TMPDIR=" + tmp + " " + KAVTOOL_BINARY + " derive " + P("IN.KIF") +
                          " " + P("OUT.KIF") + " >/dev/full 2>" + P("stderr");
  const int st = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 1);
  EXPECT_EQ(Slurp(P("stderr")), "Disk write error\nFile: (standard output)\n");
  EXPECT_FALSE(fs::exists(P("OUT.KIF")));
}

TEST_F(KavtoolTest, WriteFailuresLeaveNoPartialFile) {
  Write("IN.KIF", Kif({" KAV I1.5", " GRP g"}));
  const Result r = Run("convert " + P("IN.KIF") + " " + P("NO/DIR/OUT.KAV"));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "Path not found\nFile: " + P("NO/DIR/OUT.KAV") + "\n");
  // A directory that takes no new files refuses, it does not lack the file.
  if (fs::is_directory("/proc/self")) {
    const Result p = Run("convert " + P("IN.KIF") + " /proc/self/OUT.KIF");
    EXPECT_EQ(p.code, 1);
    EXPECT_EQ(p.err, "File access denied\nFile: /proc/self/OUT.KIF\n");
  }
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

// A name ending in .html (any case) gets the report as one HTML page; --markup still writes
// the report file.
TEST_F(KavtoolTest, ReportAsAnHtmlPage) {
  const std::string in = std::string(KAV_EXAMPLES_DIR) + "/FLAT.KIF";
  KbEnv here;
  ASSERT_EQ(LoadAsc(here.kb(), in), 0);
  reports::Report r(here.kb(), std::string(KAV_EXAMPLES_DIR) + "/FLAT.KAV");
  reports::ReportDisplay display;
  reports::MainReport(r, display);
  // The page names the day it was made: a run over midnight changes that line alone.
  auto undated = [](std::string page) {
    const std::size_t at = page.find("<dt>Date</dt>");
    if (at != std::string::npos) page.erase(at, page.find('\n', at) - at);
    return page;
  };
  const std::string page = undated(reports::HtmlReport(r));
  for (const std::string out : {"OUT.html", "out.HTML", "x.Html"}) {
    SCOPED_TRACE(out);
    const Result t = Run("report " + in + " " + P(out));
    ASSERT_EQ(t.code, 0) << t.err;
    EXPECT_EQ(t.out + t.err, "");
    EXPECT_EQ(undated(Slurp(P(out))), page);
  }
  ASSERT_EQ(Run("report --markup " + in + " " + P("M.html")).code, 0);
  EXPECT_EQ(Slurp(P("M.html")), r.out.Data());
  // Only the extension counts: ".htm" and "html" without its dot are text.
  ASSERT_EQ(Run("report " + in + " " + P("T.htm")).code, 0);
  ASSERT_EQ(Run("report " + in + " " + P("Thtml")).code, 0);
  EXPECT_EQ(Slurp(P("T.htm")), reports::AsciiTextUtf8(r.out.Data(), r.lay.width));
  EXPECT_EQ(Slurp(P("Thtml")), Slurp(P("T.htm")));
}

TEST_F(KavtoolTest, VersionAndItsUsage) {
  const Result v = Run("--version");
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.out, "KAV 1.05\n");
  EXPECT_EQ(v.err, "");
  EXPECT_NE(Run("--help").out.find("kavtool --version"), std::string::npos);
  for (const std::string args : {"--version x", "convert --version", "--VERSION", "-version"})
    EXPECT_EQ(Run(args).code, 2) << args;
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
  // A file name is shown as a name, never read as code page 437: é as é, Ž (which code page
  // 437 lacks) as '?', in the text and in the HTML page.
  Write("\xc5\xbdiga_caf\xc3\xa9.KIF", Kif({" KAV I1.5", " KKB Caf\x82", " GRP g"}));
  for (const std::string out : {"U.TXT", "U.html"}) {
    SCOPED_TRACE(out);
    const Result u = Run("report \xc5\xbdiga_caf\xc3\xa9.KIF " + out, env.Dir().string());
    ASSERT_EQ(u.code, 0) << u.err;
    EXPECT_NE(Slurp(P(out)).find(P("?iga_caf\xc3\xa9.KAV")), std::string::npos) << Slurp(P(out));
  }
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

namespace kav::files {
namespace {

// A field of a table as written: in quotes when it holds a comma, quote or line end.
std::string CsvCell(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string s = "\"";
  for (char c : text) s += c == '"' ? std::string("\"\"") : std::string(1, c);
  return s + "\"";
}

// Top (bad, good) over Price (low, high): low gives bad, high good.
std::string PriceKif() {
  return Kif({" KAV I1.5", " ATT Top", "L1", " DOM D+", "Nbad", "Ngood", " ATT Price", "L2",
              " DOM D+", "Nlow", "Nhigh", " GRP g", " FNC DI I1", "S2 MC+", "R1 R2"});
}

// Rows of FLAT.KIF written both as options of the knowledge base, evaluated by kavtool
// evaluate, and as a table evaluated by kavtool batch: every result cell is the report's text
// of what evaluate computed, under each method. Shops has no column: undefined everywhere.
TEST_F(KavtoolTest, BatchGivesWhatEvaluateGivesForTheSameOptions) {
  const int methods[][2] = {{1, 0}, {1, 1}, {2, 2}};
  for (const auto& m : methods) {
    SCOPED_TRACE(std::to_string(m[0]) + "," + std::to_string(m[1]));
    KbEnv src;
    ASSERT_EQ(LoadAsc(src.kb(), std::string(KAV_EXAMPLES_DIR) + "/FLAT.KIF"), 0);
    model::KnowledgeBase& kb = src.kb();
    kb.prop_comb = static_cast<std::uint8_t>(m[0]);
    kb.prop_norm = static_cast<std::uint8_t>(m[1]);
    model::DelAllOpts(kb);
    std::vector<int> cols;  // the basic attributes with a column
    for (int b = kb.first_basic; b != 0; b = kb.A(b).links[2]) {
      if (kb.A(b).text.Name() != "Shops") cols.push_back(b);
    }
    std::string table = "Option";
    for (int b : cols) table += "," + CsvCell(kb.A(b).text.Name());
    table += "\n";
    std::mt19937 rng(static_cast<unsigned>(m[0] * 10 + m[1]));
    const double mems[] = {0.25, 0.5, 0.75, 1.0};
    for (int o = 1; o <= kb.max_opt; ++o) {
      model::AddOpt(kb, o);
      const std::string name = "Flat, no. " + std::to_string(o);
      model::SetOptText(kb, o, store::TextRec::Make(name));
      table += CsvCell(name);
      auto vec = kb.LockVal(kb.opt[o].vec);
      for (int b : cols) {
        const int s = model::AttSlot(kb, b, 1);
        store::ValElem e;
        std::string cell;
        if (kb.A(b).dom_type == model::kDomContiguous) {
          e.mem[0] = static_cast<double>(rng() % 2000) / 10;
          cell = std::to_string(e.mem[0]);
        } else {
          auto d = kb.LockDom(kb.A(b).dom);
          const int n = d->Count();
          const int kind = static_cast<int>(rng() % 4);  // crisp, two values, undefined
          if (kind == 3) {
            model::ClrElem(e);
            cell = o % 2 ? "*" : "";
          } else {
            const int x = static_cast<int>(rng() % n);
            e.mem[x] = 1.0;
            cell = kind == 0 ? d->Value(x + 1).Name() : std::to_string(x + 1);
            if (kind == 2) {
              const int y = (x + 1) % n;
              e.mem[x] = mems[rng() % 4];
              e.mem[y] = mems[rng() % 4];
              cell = d->Value(x + 1).Name() + "/" + std::to_string(e.mem[x]) + " " +
                     d->Value(y + 1).Name() + "/" + std::to_string(e.mem[y]);
            }
          }
        }
        vec->Put(s, e);
        model::FlagElem(kb, o, *vec, s);
        table += "," + CsvCell(cell);
      }
      vec.Mod();
      table += "\n";
    }
    ASSERT_EQ(SaveAsc(kb, P("IN.KIF")), 0);
    ASSERT_EQ(Run("convert " + P("IN.KIF") + " " + P("IN.KAV")).code, 0);
    const std::vector<std::uint8_t> kb_bytes = ReadBytes(P("IN.KAV"));
    Write("T.csv", table);
    const Result e = Run("evaluate " + P("IN.KAV") + " " + P("EVAL.KAV"));
    ASSERT_EQ(e.code, 0) << e.err;
    const Result b = Run("batch " + P("IN.KAV") + " " + P("T.csv") + " " + P("B.csv"));
    ASSERT_EQ(b.code, 0) << b.err;
    EXPECT_EQ(b.out + b.err, "");
    EXPECT_EQ(ReadBytes(P("IN.KAV")), kb_bytes) << "batch changed the knowledge base";

    KbEnv done;
    ASSERT_EQ(LoadBase(done.kb(), P("EVAL.KAV")), 0);
    model::KnowledgeBase& ev = done.kb();
    std::istringstream lines(table);
    std::string line, want;
    std::getline(lines, line);
    want = line;
    std::vector<int> results;
    model::PreorderTrees(ev, [&](int a) {
      if (ev.A(a).kind != model::kBasic) results.push_back(a);
    });
    for (int a : results) {
      for (int g = 1; g <= ev.grp_count; ++g) {
        want += "," + CsvCell(ev.A(a).text.Name() + " [" + ev.grp[g].Name() + "]");
      }
    }
    want += "\n";
    for (int o = 1; o <= ev.opt_count; ++o) {
      std::getline(lines, line);
      want += line;
      for (int a : results) {
        for (int g = 1; g <= ev.grp_count; ++g) {
          want += "," + CsvCell(platform::Cp437ToUtf8(
                            reports::OptValText(ev, a, o, g, 1000).Text()));
        }
      }
      want += "\n";
    }
    EXPECT_EQ(Slurp(P("B.csv")), want);
    // Something was computed: the results are not all undefined.
    EXPECT_NE(want.find("good"), std::string::npos);
  }
}

TEST_F(KavtoolTest, BatchFaultsAreShownAndNothingIsWritten) {
  Write("KB.KIF", PriceKif());
  Write("CYC.KIF",
        Kif({" KAV I1.5", " ATT Alpha", "L1", " DOM D+", "Na", "Nb", " ATT x", "L2", " DOM D+",
             "Na", "Nb", " ATT c", "L2 C1", " DOM D+", "Na", "Nb", " GRP g", " OPT o"}));
  Write("T.csv", "Price\nlow\nmedium\n");
  Write("GOOD.csv", "Price\nlow\n");
  fs::create_directory(P("DIR.csv"));
  Write("OUT.csv", "previous contents");
  const Result evaluate = Run("evaluate " + P("CYC.KIF") + " " + P("OUT.KIF"));
  struct Case {
    std::string kb, table, err;
  };
  const std::vector<Case> cases{
      {"KB.KIF", "T.csv",
       P("T.csv") + ":3:1: option 2: unknown value \"medium\" of Price\n"},
      {"CYC.KIF", "GOOD.csv", evaluate.err},
      {"KB.KIF", "NONE.csv", "File not found\nFile: " + P("NONE.csv") + "\n"},
      {"KB.KIF", "DIR.csv", "Unable to load file:\nNot a regular file\nFile: " + P("DIR.csv") + "\n"},
      {"NONE.KIF", "GOOD.csv", "File not found\nFile: " + P("NONE.KIF") + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kb + " " + c.table);
    const Result r = Run("batch " + P(c.kb) + " " + P(c.table) + " " + P("OUT.csv"));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(Slurp(P("OUT.csv")), "previous contents");
  }
  const Result no_dir = Run("batch " + P("KB.KIF") + " " + P("GOOD.csv") + " " + P("NO/OUT.csv"));
  EXPECT_EQ(no_dir.code, 1);
  EXPECT_EQ(no_dir.err, "Path not found\nFile: " + P("NO/OUT.csv") + "\n");
  EXPECT_EQ(Files(), (std::set<std::string>{"KB.KIF", "CYC.KIF", "T.csv", "GOOD.csv", "DIR.csv",
                                            "OUT.csv"}));
  // Wrong usage.
  const Result help = Run("--help");
  EXPECT_NE(help.out.find("\n  batch     evaluates"), std::string::npos);
  for (const std::string args : {"batch", "batch a", "batch a b", "batch a b c d", "batch '' b c"}) {
    SCOPED_TRACE(args);
    const Result r = Run(args);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, help.out);
  }
}

// Standard error is no terminal here: a long table shows no progress.
TEST_F(KavtoolTest, BatchOfALongTableShowsNoProgressOffATerminal) {
  Write("KB.KIF", PriceKif());
  std::string table = "price\n", want = "price,Top\n";
  for (int i = 0; i < 20001; ++i) {
    table += i % 2 ? "low\n" : "2\n";
    want += i % 2 ? "low,bad\n" : "2,good\n";
  }
  Write("T.csv", table);
  const Result r = Run("batch " + P("KB.KIF") + " " + P("T.csv") + " " + P("OUT.csv"));
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_EQ(Slurp(P("OUT.csv")), want);
}

// On a terminal a table of more than 10,000 rows shows its progress on one line, rewritten in
// place; one of 10,000 rows shows nothing.
TEST_F(KavtoolTest, BatchShowsItsProgressOnATerminal) {
  Write("KB.KIF", PriceKif());
  // What kavtool writes to its terminal, and its exit code.
  const auto on_terminal = [&](long rows) {
    std::string table = "Price\n";
    for (long i = 0; i < rows; ++i) table += "low\n";
    Write("T.csv", table);
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
      ::setenv("TMPDIR", tmp.c_str(), 1);
      ::execl(KAVTOOL_BINARY, "kavtool", "batch", P("KB.KIF").c_str(), P("T.csv").c_str(),
              P("OUT.csv").c_str(), nullptr);
      ::_exit(127);
    }
    std::string shown;
    char buf[4096];
    for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;) shown.append(buf, n);
    ::close(master);
    int status = 0;
    EXPECT_TRUE(WaitChild(pid, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
    return shown;
  };
  EXPECT_EQ(on_terminal(10000), "");
  const std::string shown = on_terminal(10001);
  EXPECT_EQ(shown.rfind("\r10001 rows, ", 0), 0u) << shown;
  EXPECT_NE(shown.find(" rows per second"), std::string::npos) << shown;
  EXPECT_TRUE(shown.ends_with("\r\n")) << shown;
  const std::string out = Slurp(P("OUT.csv"));
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 10002);
}

// "-" for the table and the results: kavtool batch as the command of a pipeline, its parts
// without header rows, on several threads; a fault writes nothing to standard output.
TEST_F(KavtoolTest, BatchInAPipeline) {
  Write("KB.KIF", PriceKif());
  std::string body;
  for (int i = 0; i < 5000; ++i) body += i % 3 ? "low\n" : "high\n";
  Write("T.csv", "Price\n" + body);
  Write("BODY.csv", body);
  Write("COLS.csv", "Price\n");
  ASSERT_EQ(Run("batch --jobs 1 " + P("KB.KIF") + " " + P("T.csv") + " " + P("ONE.csv")).code, 0);
  const std::string want = Slurp(P("ONE.csv"));
  ASSERT_EQ(std::count(want.begin(), want.end(), '\n'), 5001);
  const auto piped = [&](const std::string& input, const std::string& args) {
    const std::string cmd = "cat " + P(input) + " | (TMPDIR=" + tmp + " " + KAVTOOL_BINARY +
                            " batch " + args + " 2>" + P("stderr") + "; echo $? >" + P("rc") +
                            ") | cat >" + P("PIPED.csv");
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_TRUE(fs::is_empty(tmp));
    return std::stoi(Slurp(P("rc")));
  };
  EXPECT_EQ(piped("T.csv", P("KB.KIF") + " - -"), 0) << Slurp(P("stderr"));
  EXPECT_EQ(Slurp(P("PIPED.csv")), want);
  EXPECT_EQ(piped("T.csv", "--jobs 3 " + P("KB.KIF") + " - -"), 0);
  EXPECT_EQ(Slurp(P("PIPED.csv")), want);
  EXPECT_EQ(piped("BODY.csv", "--no-header --columns " + P("COLS.csv") + " " + P("KB.KIF") + " - -"), 0);
  EXPECT_EQ(Slurp(P("PIPED.csv")), want.substr(want.find('\n') + 1));
  // The header row alone gives the results' header, to put before the parts.
  EXPECT_EQ(piped("COLS.csv", P("KB.KIF") + " - -"), 0);
  EXPECT_EQ(Slurp(P("PIPED.csv")), "Price,Top\n");
  Write("BAD.csv", "Price\n" + body + "medium\n");
  EXPECT_EQ(piped("BAD.csv", "--jobs 2 " + P("KB.KIF") + " - -"), 1);
  EXPECT_EQ(Slurp(P("PIPED.csv")), "");
  EXPECT_EQ(Slurp(P("stderr")),
            "(standard input):5002:1: option 5001: unknown value \"medium\" of Price\n");
  // A file IN and standard output, standard input and a file OUT.
  const Result to_stdout = Run("batch " + P("KB.KIF") + " " + P("T.csv") + " -");
  EXPECT_EQ(to_stdout.code, 0);
  EXPECT_EQ(to_stdout.out, want);
  EXPECT_EQ(Run("batch " + P("KB.KIF") + " - " + P("TWO.csv") + " <" + P("T.csv")).code, 0);
  EXPECT_EQ(Slurp(P("TWO.csv")), want);
  // For the other verbs "-" stays a file's name.
  EXPECT_EQ(Run("convert " + P("KB.KIF") + " -", env.Dir().string()).code, 0);
  EXPECT_GT(Slurp(P("-")).size(), 100u);
  // Wrong options.
  for (const std::string args :
       {"--jobs 0", "--jobs x", "--jobs 3x", "--jobs", "--no-header", "--columns C.csv", "--fast"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(Run("batch " + args + " " + P("KB.KIF") + " - -").code, 2);
  }
}

// The example of the README: the offers table against the supplier example.
TEST_F(KavtoolTest, BatchOfTheExampleTable) {
  const std::string examples = KAV_EXAMPLES_DIR;
  const Result r = Run("batch " + examples + "/SUPPLIER.KIF " + examples + "/OFFERS.csv " +
                       P("OUT.csv"));
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string out = Slurp(P("OUT.csv"));
  for (const std::string row :
       {"\nNordic Tools,low,60 days,strong,below 0.5%,yes,under 2 weeks,EU,11.90,preferred,"
        "preferred,good,",
        "\n\"Smith & Sons, Leeds\",average,30 days,sound,0.5% to 2%,yes,2 to 6 weeks,local,12.75,"
        "\"reject,acceptable\",\"acceptable,preferred\",fair,",
        "\nPacific Cast,LOW,on order,*,above 2%/0.5 0.5% to 2%/0.5,no,3,overseas,8.40,reject/0.50,"
        "reject/0.50,\"fair,good\",",
        "\nRhine Metall,high,2,strong,below 0.5%,yes,,EU,,\"reject,acceptable\",preferred,poor,"})
    EXPECT_NE(out.find(row), std::string::npos) << row << "\n" << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 5);
}

// A file can name no method (P-- here; the binary reader reads any other byte as 0): it still
// loads and converts, but evaluate, report and batch refuse it with the message that asks for
// a method, and write nothing.
TEST_F(KavtoolTest, AFileWithoutAMethodLoadsButIsNotEvaluated) {
  Write("NONE.KIF", Kif({" KAV I1.5", " KKB", "P--", " ATT A", "L1", " DOM D~", "Na", "Nb",
                         " ATT x", "L2", " DOM D~", "Na", "Nb", " GRP g", " OPT o"}));
  ASSERT_EQ(Run("convert " + P("NONE.KIF") + " " + P("NONE.KAV")).code, 0);
  Write("T.csv", "option,x\nr1,a\n");
  const std::string message =
      "  The propagation method is undefined:\n  Choose one in Settings, Propagation\n";
  for (const std::string in : {"NONE.KIF", "NONE.KAV"}) {
    for (const std::string verb : {"evaluate", "report", "batch"}) {
      SCOPED_TRACE(verb + " " + in);
      const std::string out = verb == "batch" ? "OUT.csv" : "OUT.KAV";
      const Result r = Run(verb + " " + P(in) + (verb == "batch" ? " " + P("T.csv") : "") + " " +
                           P(out));
      EXPECT_EQ(r.code, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, message);
      EXPECT_FALSE(fs::exists(P(out)));
    }
  }
  // Once a method is chosen, the same file evaluates.
  std::string text = Slurp(P("NONE.KIF"));
  text.replace(text.find("P--"), 3, "PF-");
  Write("FUZZY.KIF", text);
  EXPECT_EQ(Run("evaluate " + P("FUZZY.KIF") + " " + P("OUT.KAV")).code, 0);
}

// A text of a binary file that holds CR, LF or character 26 cannot go into an interchange
// file: convert says which and where, and writes nothing.
TEST_F(KavtoolTest, ConvertRefusesATextTheInterchangeFileCannotCarry) {
  Write("IN.KIF", PriceKif());
  ASSERT_EQ(Run("convert " + P("IN.KIF") + " " + P("IN.KAV")).code, 0);
  {
    KbEnv src;
    ASSERT_EQ(LoadBase(src.kb(), P("IN.KAV")), 0);
    src.kb().text = store::TextRec::Make("Two\nlines");
    ASSERT_EQ(SaveBase(src.kb(), P("LF.KAV")), 0);
  }
  Write("OUT.KIF", "previous contents");
  const Result r = Run("convert " + P("LF.KAV") + " " + P("OUT.KIF"));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "Character not allowed in ASCII file:\nLF in the name of the knowledge base\n"
                   "File: " + P("OUT.KIF") + "\n");
  EXPECT_EQ(Slurp(P("OUT.KIF")), "previous contents");
  EXPECT_EQ(Run("convert " + P("LF.KAV") + " " + P("OUT.KAV")).code, 0);
}

}  // namespace
}  // namespace kav::files
