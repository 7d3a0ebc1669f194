// What a neighbour in a shared directory cannot make the program do: write its scratch files
// into anything planted there or leave them behind after a signal, write a file it names
// itself through another user's link, or hang on a pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/destination.h"
#include "platform/files.h"
#include "platform/guarded_open.h"
#include "platform/name_claim.h"
#include "platform/scratch.h"
#include "tests/support/other_user.h"

namespace kav::platform {
namespace {

namespace fs = std::filesystem;
using testing::AsOtherUser;
using testing::HaveOtherUser;

class GuardedFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kav_guarded_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = std::string(tmpl) + "/";
    // Shared as /tmp is: everyone may add names, only their owners remove them.
    ASSERT_EQ(::chmod(dir_.c_str(), 01777), 0);
    std::ofstream(dir_ + "victim") << "victim";
    ::signal(SIGPIPE, SIG_IGN);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Planted by another user where there is one, else by this one.
  static bool Plant(const std::function<bool()>& plant) {
    return HaveOtherUser() ? AsOtherUser(plant) : plant();
  }
  std::string Slurp(const std::string& name) const {
    std::ifstream in(dir_ + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& name) const {
    struct stat st;
    return ::lstat((dir_ + name).c_str(), &st) == 0;
  }

  std::string dir_;
};

TEST_F(GuardedFilesTest, AScratchFileNeverUsesALinkOrAFileThatWasThereBefore) {
  const std::string pid = std::to_string(::getpid());
  const std::string d = dir_;
  ASSERT_TRUE(Plant([&] {
    const std::string base = d + "KAV_RPT";
    std::ofstream(base + "." + pid) << "planted";
    return ::symlink((d + "victim").c_str(), base.c_str()) == 0 &&
           ::chmod((base + "." + pid).c_str(), 0666) == 0 &&
           ::symlink((d + "made").c_str(), (base + "." + pid + "-1").c_str()) == 0;
  }));
  NameClaim claim;
  File file;
  ASSERT_EQ(claim.Claim(dir_ + "KAV_RPT", file), 0);
  EXPECT_EQ(claim.Name(), dir_ + "KAV_RPT." + pid + "-2");
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(file.Write("report", 6), 0);
  struct stat st;
  ASSERT_EQ(::lstat(claim.Name().c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(st.st_uid, ::geteuid());
  // Nothing planted was written, emptied or made through.
  EXPECT_EQ(Slurp("victim"), "victim");
  EXPECT_EQ(Slurp("KAV_RPT." + pid), "planted");
  EXPECT_FALSE(Exists("made"));

  EXPECT_EQ(claim.EraseAndRelease(), 0);
  EXPECT_FALSE(claim.Held());
  EXPECT_FALSE(Exists("KAV_RPT." + pid + "-2"));
  EXPECT_TRUE(Exists("KAV_RPT"));
}

// A directory where the user may not make files refuses every name alike: the refusal names
// the first, not the last one tried.
TEST_F(GuardedFilesTest, AClaimInADirectoryThatRefusesFilesNamesTheFirstName) {
  if (!HaveOtherUser()) GTEST_SKIP() << "needs another user (run as root)";
  const std::string closed = dir_ + "closed";
  ASSERT_EQ(::mkdir(closed.c_str(), 0755), 0);
  EXPECT_TRUE(AsOtherUser([&] {
    NameClaim claim;
    File file;
    return claim.Claim(closed + "/KAV_MEM", file) == 5 && claim.Name() == closed + "/KAV_MEM" &&
           !claim.Held();
  }));
}

TEST_F(GuardedFilesTest, ANamedFileIsWrittenThroughTheUsersOwnLinksOnly) {
  if (!HaveOtherUser()) GTEST_SKIP() << "needs another user to plant the links (run as root)";
  const std::string d = dir_;
  ASSERT_TRUE(AsOtherUser([&] {
    return ::symlink((d + "victim").c_str(), (d + "KAV.RPT").c_str()) == 0 &&
           ::symlink((d + "made").c_str(), (d + "DS").c_str()) == 0 &&
           ::symlink("/dev/null", (d + "device").c_str()) == 0;
  }));
  ASSERT_EQ(::symlink((dir_ + "target").c_str(), (dir_ + "mine").c_str()), 0);
  std::ofstream(dir_ + "old") << "old text";
  struct Case {
    const char* name;
    bool in_place;
    int code;
  };
  for (const Case& c : {Case{"KAV.RPT", false, 5}, Case{"DS", false, 5}, Case{"device", true, 5},
                        Case{"mine", false, 0}, Case{"old", false, 0}, Case{"new", false, 0}}) {
    int fd = -1;
    const int code = OpenNamed(dir_ + c.name, c.in_place, &fd);
    EXPECT_EQ(code, c.code) << c.name;
    if (code == 0) {
      EXPECT_EQ(::write(fd, "x", 1), 1) << c.name;
      ::close(fd);
    }
  }
  EXPECT_EQ(Slurp("victim"), "victim");
  EXPECT_FALSE(Exists("made"));
  EXPECT_EQ(Slurp("target"), "x");
  EXPECT_EQ(Slurp("old"), "x");
  EXPECT_EQ(Slurp("new"), "x");
}

TEST_F(GuardedFilesTest, APipeWithoutAReaderIsGivenUpWithoutBlocking) {
  const std::string fifo = dir_ + "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Destination dest;
  int asked = 0;
  EXPECT_EQ(dest.Open(fifo, [&] { return ++asked < 3; }), kGaveUp);
  EXPECT_EQ(asked, 3);
  EXPECT_FALSE(dest.IsOpen());
  // Nobody to ask: no wait at all.
  EXPECT_EQ(dest.Open(fifo, {}), kGaveUp);
}

TEST_F(GuardedFilesTest, APipeIsWrittenOnceItsReaderComesAndAReaderThatLeavesIsAWriteError) {
  const std::string fifo = dir_ + "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Destination dest;
  int reader = -1;
  int asked = 0;
  // The reader comes while the open waits.
  ASSERT_EQ(dest.Open(fifo,
                      [&] {
                        if (++asked == 2) reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
                        return true;
                      }),
            0);
  EXPECT_EQ(asked, 2);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(dest.Write("page", 4, {}), 0);
  char buf[8] = {};
  EXPECT_EQ(::read(reader, buf, sizeof buf), 4);
  EXPECT_EQ(std::string(buf, 4), "page");

  // A reader that takes nothing more: the write waits and can be given up.
  const std::string big(1 << 20, 'x');
  asked = 0;
  EXPECT_EQ(dest.Write(big.data(), big.size(), [&] { return ++asked < 2; }), kGaveUp);
  EXPECT_EQ(asked, 2);

  // A reader that leaves: a write error, and the process lives on.
  ::close(reader);
  EXPECT_EQ(dest.Write("more", 4, {}), 101);
  EXPECT_EQ(dest.Close(), 0);
}

// kav and kavtool end on these signals as the signal would end them, their scratch files
// removed first; files given up before the signal are not touched again.
TEST_F(GuardedFilesTest, ATerminationSignalRemovesTheScratchFiles) {
  for (const int sig : {SIGHUP, SIGINT, SIGTERM}) {
    const std::string held = dir_ + "KAV_MEM";
    const std::string released = dir_ + "KAV_RPT";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (const int s : {SIGHUP, SIGINT, SIGTERM}) ::signal(s, SIG_DFL);
      Scratch scratch;
      NameClaim swap, report;
      File swap_file, report_file;
      if (swap.Claim(held, swap_file) != 0 || report.Claim(released, report_file) != 0) _exit(2);
      report.EraseAndRelease();
      // Someone else's file by the name given up.
      std::ofstream(released) << "theirs";
      ::raise(sig);
      _exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig << ": " << status;
    EXPECT_FALSE(Exists("KAV_MEM")) << sig;
    EXPECT_EQ(Slurp("KAV_RPT"), "theirs") << sig;
    fs::remove(released);
  }
}

}  // namespace
}  // namespace kav::platform
