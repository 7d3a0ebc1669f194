// Saving a file of the model in the place of the old one: the backup, the failures of each
// step, and a fault at every file-system call of a save (a failing call, or a kill there)
// leaving the old file or the new one whole and the backup the previous good file.
#include "files/save_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <filesystem>

#include "files/kb_save.h"
#include "store/file_names.h"
#include "tests/files/kb_env.h"

namespace kav::files {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class SaveFileTest : public ::testing::Test {
 protected:
  KbEnv env;
  int Save(const std::string& name, std::string& report) {
    return SaveKbFile(env.kb(), name, true, report);
  }
  // The names in the directory other than the ones given.
  std::vector<std::string> Others(std::initializer_list<std::string> known) const {
    std::vector<std::string> others;
    for (const auto& e : fs::directory_iterator(env.Dir())) {
      const std::string n = e.path().filename().string();
      if (n == "KAV_MEM" || std::find(known.begin(), known.end(), n) != known.end()) continue;
      others.push_back(n);
    }
    return others;
  }
};

TEST_F(SaveFileTest, BackupNameReplacesTheExtension) {
  EXPECT_EQ(BackupName(env.Path("CARS.KAV")), env.Path("CARS.BAK"));
  EXPECT_EQ(BackupName(env.Path("cars")), env.Path("cars.BAK"));
}

TEST_F(SaveFileTest, SavingOntoAnExistingFileKeepsThePreviousContents) {
  const std::string name = env.Path("CARS.KAV");
  std::string report;
  BuildRandomKb(env.kb(), 11);
  ASSERT_EQ(Save(name, report), 0);
  EXPECT_FALSE(store::FileExists(BackupName(name)));  // nothing to keep the first time
  const auto first = ReadBytes(name);
  BuildRandomKb(env.kb(), 12);
  ASSERT_EQ(Save(name, report), 0);
  EXPECT_EQ(ReadBytes(BackupName(name)), first);
  const auto second = ReadBytes(name);
  EXPECT_NE(second, first);
  // A third save replaces the old backup.
  ASSERT_EQ(Save(name, report), 0);
  EXPECT_EQ(ReadBytes(BackupName(name)), second);
  EXPECT_TRUE(Others({"CARS.KAV", "CARS.BAK"}).empty());
}

TEST_F(SaveFileTest, TheNewFileKeepsTheOldOnesPermissionsAndALinkStays) {
  const std::string real = env.Path("real/CARS.KAV");
  fs::create_directories(env.Path("real"));
  WriteBytes(real, {1, 2, 3});
  fs::permissions(real, fs::perms(0640));
  fs::create_symlink(real, env.Path("CARS.KAV"));
  std::string report;
  ASSERT_EQ(Save(env.Path("CARS.KAV"), report), 0);
  EXPECT_TRUE(fs::is_symlink(env.Path("CARS.KAV")));
  EXPECT_EQ(ReadBytes(env.Path("real/CARS.BAK")), (Bytes{1, 2, 3}));
  EXPECT_NE(ReadBytes(real), (Bytes{1, 2, 3}));
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms(0640));
}

TEST_F(SaveFileTest, BackupThatCannotBeReplacedStopsTheSave) {
  const std::string name = env.Path("CARS.KAV");
  WriteBytes(name, {1, 2, 3});
  // A directory cannot be deleted as a file, whoever runs the test.
  fs::create_directories(env.Path("CARS.BAK/inside"));
  std::string report;
  EXPECT_EQ(Save(name, report), -4);
  EXPECT_EQ(report, BackupName(name));
  EXPECT_EQ(ReadBytes(name), (Bytes{1, 2, 3}));
  EXPECT_TRUE(Others({"CARS.KAV", "CARS.BAK"}).empty());
  env.errors().IoErrorReport(report);
  EXPECT_EQ(env.display.shown.back().lines[0], "Unable to delete file");
}

TEST_F(SaveFileTest, FileThatCannotBeGivenTheBackupNameStopsTheSave) {
  // The backup name is one character longer than the longest name the file system takes.
  const std::string name = env.Path(std::string(252, 'k') + ".K");
  WriteBytes(name, {1, 2, 3});
  std::string report;
  EXPECT_EQ(Save(name, report), -5);
  EXPECT_EQ(report, name);
  EXPECT_EQ(env.errors().Reason(), "*.BAK");
  EXPECT_EQ(ReadBytes(name), (Bytes{1, 2, 3}));
  env.errors().IoErrorReport(report);
  EXPECT_EQ(env.display.shown.back().lines[0], "Unable to rename file to");
  EXPECT_EQ(env.display.shown.back().lines[1], "*.BAK");
}

// A disk that fills during the write, twice in a row: the first failure changes nothing, and
// the second does not delete the only backup.
TEST_F(SaveFileTest, AFullDiskTwiceKeepsTheFileAndItsBackup) {
  const std::string name = env.Path("BIG.KAV");
  WriteBytes(name, {1, 2, 3});
  WriteBytes(BackupName(name), {4, 5});
  BuildRandomKb(env.kb(), 21);
  env.kb().modified = true;
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string report;
  const int first = Save(name, report);
  const int second = Save(name, report);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(first, 101);
  EXPECT_EQ(second, 101);
  EXPECT_EQ(report, name);
  EXPECT_EQ(ReadBytes(name), (Bytes{1, 2, 3}));
  EXPECT_EQ(ReadBytes(BackupName(name)), (Bytes{4, 5}));
  EXPECT_TRUE(Others({"BIG.KAV", "BIG.BAK"}).empty());
  EXPECT_TRUE(env.kb().modified);
}

TEST_F(SaveFileTest, AnInterchangeFileIsReplacedWholeToo) {
  const std::string name = env.Path("CARS.KIF");
  WriteBytes(name, {1, 2, 3});
  BuildRandomKb(env.kb(), 5);
  ASSERT_EQ(SaveKifFile(env.kb(), name), 0);
  EXPECT_GT(ReadBytes(name).size(), 100u);
  EXPECT_TRUE(Others({"CARS.KIF"}).empty());
}

TEST_F(SaveFileTest, FileThatCannotBeCreatedIsReportedAndNothingIsLeft) {
  const std::string name = env.Path("NO_SUCH_DIR/CARS.KAV");
  std::string report;
  EXPECT_EQ(Save(name, report), 3);
  EXPECT_EQ(report, name);
  EXPECT_FALSE(fs::exists(name));
}

// ---------------------------------------------------------------------------------------------
// A fault at every call of a save, in a process of its own (tests/files/save_fault_driver).

struct Outcome {
  int status = 0;  // the driver's exit code, or -1 when it was killed
  std::string call;
};

Outcome RunDriver(const std::string& mode, int n, const std::string& kind,
                  const std::string& name, int seed) {
  const std::string cmd = "exec " + std::string(KAV_SAVE_FAULT_DRIVER) + " " + mode + " " +
                          std::to_string(n) + " " + kind + " '" + name + "' " +
                          std::to_string(seed);
  Outcome out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (p == nullptr) return {-2, ""};
  char line[4096];
  std::string sandbox;
  if (std::fgets(line, sizeof line, p) != nullptr) sandbox = line;
  if (std::fgets(line, sizeof line, p) != nullptr) out.call = line;
  const int st = ::pclose(p);
  out.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  while (!sandbox.empty() && sandbox.back() == '\n') sandbox.pop_back();
  while (!out.call.empty() && out.call.back() == '\n') out.call.pop_back();
  // A killed driver could not remove its own store's directory.
  std::error_code ec;
  if (sandbox.rfind("/tmp/kav_files_", 0) == 0) fs::remove_all(sandbox, ec);
  return out;
}

class SaveFaultTest : public SaveFileTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(SaveFaultTest, EveryCallOfASaveFailingOrKilledLeavesTheOldOrTheNewFileWhole) {
  const std::string mode = GetParam();
  const std::string name = env.Path("CARS.KAV"), bak = BackupName(name);
  // The old file, its backup, and the new knowledge base's file.
  BuildRandomKb(env.kb(), 1);
  std::string report;
  ASSERT_EQ(SaveBase(env.kb(), name), 0);
  const Bytes old_file = ReadBytes(name);
  BuildRandomKb(env.kb(), 2);
  ASSERT_EQ(SaveBase(env.kb(), bak), 0);
  const Bytes old_backup = ReadBytes(bak);
  // The new file as the driver writes it when nothing goes wrong.
  ASSERT_EQ(RunDriver(mode, 1 << 30, "kav", env.Path("new"), 3).status, 3);
  const Bytes new_file = ReadBytes(env.Path("new"));
  fs::remove(env.Path("new"));
  ASSERT_NE(new_file, old_file);

  int points = 0, whole = 0;
  for (int n = 1;; ++n) {
    ASSERT_LT(n, 500) << "the save never ended";
    // Anew: a killed save can leave the two names as links of one file.
    fs::remove(name);
    fs::remove(bak);
    WriteBytes(name, old_file);
    WriteBytes(bak, old_backup);
    const Outcome out = RunDriver(mode, n, "kav", name, 3);
    ASSERT_NE(out.status, -2);
    if (out.status == 3) break;  // the save made fewer calls
    ++points;
    SCOPED_TRACE(mode + " at call " + std::to_string(n) + " (" + out.call + ")");
    const Bytes now = ReadBytes(name), now_bak = ReadBytes(bak);
    ASSERT_TRUE(now == old_file || now == new_file);
    if (now == new_file) {
      EXPECT_EQ(now_bak, old_file);
    } else {
      EXPECT_TRUE(now_bak == old_backup || now_bak == old_file);
    }
    if (mode == "fail") {
      // A failure is reported, and only a failure after the new file took its name (the
      // directory's flush) leaves it there; nothing of the save's own is left behind but what a failed clean-up missed.
      if (out.status == 1 && now == new_file) EXPECT_NE(out.call, "rename");
      if (out.status == 1 && now == old_file) EXPECT_EQ(now_bak, old_backup);
      if (out.call != "unlink") {
        EXPECT_TRUE(Others({"CARS.KAV", "CARS.BAK"}).empty());
      }
    }
    ++whole;
    for (const std::string& stray : Others({"CARS.KAV", "CARS.BAK"})) fs::remove(env.Path(stray));
  }
  EXPECT_GT(points, 8);
  EXPECT_EQ(whole, points);
  std::printf("%s: %d fault points, the file whole after each: %d\n", mode.c_str(), points, whole);
}

INSTANTIATE_TEST_SUITE_P(Modes, SaveFaultTest, ::testing::Values("fail", "kill"));

}  // namespace
}  // namespace kav::files
