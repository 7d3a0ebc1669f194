// The backup step of the save command, and the writer's clean-up after a failed save.
#include "files/backup.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "files/kb_load.h"
#include "files/kb_save.h"
#include "store/file_names.h"
#include "tests/files/kb_env.h"

namespace kav::files {
namespace {

namespace fs = std::filesystem;

class BackupTest : public ::testing::Test {
 protected:
  KbEnv env;
  // The save command's order: the backup, then the file itself only when the backup worked.
  int Save(const std::string& name, std::string& report) {
    env.errors().ClearIoResult();
    const int rc = MakeBackup(env.errors(), name, report);
    return rc != 0 ? rc : SaveBase(env.kb(), name);
  }
};

TEST_F(BackupTest, BackupNameReplacesTheExtension) {
  EXPECT_EQ(BackupName(env.Path("CARS.KAV")), env.Path("CARS.BAK"));
  EXPECT_EQ(BackupName(env.Path("cars")), env.Path("cars.BAK"));
}

TEST_F(BackupTest, SavingOntoAnExistingFileKeepsThePreviousContents) {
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
}

TEST_F(BackupTest, BackupThatCannotBeDeletedStopsTheSave) {
  const std::string name = env.Path("CARS.KAV");
  WriteBytes(name, {1, 2, 3});
  // A directory cannot be deleted as a file, whoever runs the test.
  fs::create_directories(env.Path("CARS.BAK/inside"));
  std::string report;
  EXPECT_EQ(Save(name, report), -4);
  EXPECT_EQ(report, BackupName(name));
  EXPECT_EQ(ReadBytes(name), (std::vector<std::uint8_t>{1, 2, 3}));
  env.errors().IoErrorReport(report);
  EXPECT_EQ(env.display.shown.back().lines[0], "Unable to delete file");
}

TEST_F(BackupTest, FileThatCannotBeRenamedStopsTheSave) {
  // The backup name is one character longer than the longest name the file system takes.
  const std::string name = env.Path(std::string(252, 'k') + ".K");
  WriteBytes(name, {1, 2, 3});
  ASSERT_TRUE(store::FileExists(name));
  std::string report;
  EXPECT_EQ(Save(name, report), -5);
  EXPECT_EQ(report, name);
  EXPECT_EQ(env.errors().Reason(), "*.BAK");
  EXPECT_EQ(ReadBytes(name), (std::vector<std::uint8_t>{1, 2, 3}));
  env.errors().IoErrorReport(report);
  EXPECT_EQ(env.display.shown.back().lines[0], "Unable to rename file to");
  EXPECT_EQ(env.display.shown.back().lines[1], "*.BAK");
}

TEST_F(BackupTest, FailedWriteDeletesThePartialFile) {
  BuildRandomKb(env.kb(), 21);
  env.kb().modified = true;
  const std::string name = env.Path("BIG.KAV");
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int rc = SaveBase(env.kb(), name);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(rc, 101);
  EXPECT_FALSE(fs::exists(name));
  EXPECT_TRUE(env.kb().modified);
}

TEST_F(BackupTest, FileThatCannotBeCreatedIsReportedAndNothingIsDeleted) {
  const std::string name = env.Path("NO_SUCH_DIR/CARS.KAV");
  EXPECT_EQ(SaveBase(env.kb(), name), 3);
  EXPECT_FALSE(fs::exists(name));
}

}  // namespace
}  // namespace kav::files
