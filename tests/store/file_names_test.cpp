// Tests of the file-name operations: completing typed names by the three-letter rules,
// splitting and joining, the operations on files, and the directory listing of the file
// dialog on a directory made for each test.
#include "store/file_names.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"

namespace kav::store {
namespace {

namespace fs = std::filesystem;

// Checks how typed file names are measured, split, joined and completed, and how the file dialog's
// directory listing behaves. The string functions run through tables of cases whose relative names
// are expected under the real current directory. FileDirTest adds a temporary directory per test,
// where small files and subdirectories are made and then listed by starting a search with
// FirstEntry and calling NextEntry until it returns false. The 133-character directory below goes
// through several tables to show that a path longer than an 80-column field stays whole.
const std::string kLongDir = "/" + std::string(70, 'd') + "/" + std::string(60, 'e') + "/";

// Both length functions must agree: they count from the first nonblank character to the last, so "
// A.KAV  " gives 5 and a field of blanks gives 0.
TEST(FileNames, LengthsAndWildcardsTakeTheTextOfTheField) {
  struct Case {
    std::string name;
    int len;
    bool wild;
  };
  const std::vector<Case> cases = {
      {"", 0, false},
      {"        ", 0, false},
      {"A.KAV", 5, false},
      {"A.KAV" + std::string(75, ' '), 5, false},  // an 80-column field
      {"  A.KAV  ", 5, false},
      {"my file.kav", 11, false},  // a blank inside belongs to the name
      {"*.KAV", 5, true},
      {"/x/A?.KAV   ", 9, true},
      {kLongDir + "F.KAV", static_cast<int>(kLongDir.size()) + 5, false},  // never cut
  };
  for (const Case& c : cases) {
    // The quotes make leading and trailing blanks visible in a failure message.
    SCOPED_TRACE("\"" + c.name + "\"");
    EXPECT_EQ(NameLen(c.name), c.len);
    EXPECT_EQ(DirLen(c.name), c.len);
    EXPECT_EQ(HasWild(c.name), c.wild);
  }
}

// The work is on the text, so the directories need not exist: "/a/b/../c/./d.e.f" becomes "/a/c/",
// "d.e" and ".f". The extension starts at the last dot and keeps it, but the leading dot of
// ".hidden" starts no extension.
TEST(FileNames, SplitExpandsAndSplits) {
  // The cases append straight to this, as in cwd + "Rel/", so it has to end in a slash.
  const std::string cwd = platform::CurrentDir();
  struct Case {
    std::string name, dir, base, ext;
  };
  const std::vector<Case> cases = {
      {"", cwd, "", ""},
      {"x.kav", cwd, "x", ".kav"},
      {"  Rel/Sub/../Name.Ext  ", cwd + "Rel/", "Name", ".Ext"},
      {"/a/b/../c/./d.e.f", "/a/c/", "d.e", ".f"},
      {"/tmp/", "/tmp/", "", ""},
      {"/tmp/.hidden", "/tmp/", ".hidden", ""},
      {"/x/*.KAV", "/x/", "*", ".KAV"},
      {kLongDir + "LongBaseName.text", kLongDir, "LongBaseName", ".text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.name + "\"");
    std::string dir, base, ext;
    SplitName(c.name, dir, base, ext);
    EXPECT_EQ(dir, c.dir);
    EXPECT_EQ(base, c.base);
    EXPECT_EQ(ext, c.ext);
  }
}

// Trailing blanks of the base and the extension go before the parts are joined, so "KAV_MEM " with
// ".   " gives "/a/KAV_MEM". An empty directory adds no separator: the result is "b.c", not
// "/b.c".
TEST(FileNames, JoinAddsTheSeparatorOnceAndDropsALoneDot) {
  struct Case {
    std::string dir, base, ext, want;
  };
  const std::vector<Case> cases = {
      {"/a/", "b", ".c", "/a/b.c"},
      {"/a", "b", ".c", "/a/b.c"},
      {"", "b", ".c", "b.c"},
      {"/a/", "(UNDEF) ", ".KAV", "/a/(UNDEF).KAV"},
      {"/a/", "KAV_MEM ", ".   ", "/a/KAV_MEM"},
      {"/a/", "x", "", "/a/x"},
      {"/", "x", ".y", "/x.y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir + "|" + c.base + "|" + c.ext);
    EXPECT_EQ(JoinName(c.dir, c.base, c.ext), c.want);
  }
}

// The three rule characters govern directory, name and extension in that order. S takes the given
// part whatever was typed, a blank keeps the typed part, and D fills in a name or extension that
// is missing. Under D a name typed without a directory gets the current one, not the given one: an
// empty name by "DDD" ends up in cwd, not in "/start/".
TEST(FileNames, MakeFileNameByRule) {
  const std::string cwd = platform::CurrentDir();
  struct Case {
    std::string name, dir, base, ext, rule, want;
  };
  const std::vector<Case> cases = {
      // Loading: defaults only where nothing was typed.
      {"", "/start/", "(UNDEF)  ", ".KAV", "DDD", cwd + "(UNDEF).KAV"},
      {std::string(80, ' '), "/start/", "*", ".KAV", "DDD", cwd + "*.KAV"},
      {"/x/y/Plan", "/start/", "*", ".KAV", "DDD", "/x/y/Plan.KAV"},
      {"/x/y/Plan.Txt", "/start/", "*", ".KAV", "DDD", "/x/y/Plan.Txt"},
      {"sub/plan.kav", "/start/", "*", ".KAV", "DDD", cwd + "sub/plan.kav"},
      // Everything forced, whatever was typed.
      {"/x/y/Plan.Txt", "/start/", "KAV_MEM", ".   ", "SSS", "/start/KAV_MEM"},
      {"anything", "/start/", "REPORT", ".TXT", "SSS", "/start/REPORT.TXT"},
      {"", "/start", "(UNDEF)", ".KAV", "SSS", "/start/(UNDEF).KAV"},
      // A forced name or a forced extension; what was typed keeps its case.
      {"/x/y/Plan.Txt", "/start/", "NEW", ".KAV", " SS", "/x/y/NEW.KAV"},
      {"/x/y/Plan.Txt", "/start/", "NEW", ".BAK", "  S", "/x/y/Plan.BAK"},
      {"/x/y/Plan", "/start/", "NEW", ".BAK", "  S", "/x/y/Plan.BAK"},
      // A picked entry completed with the listed directory.
      {"Picked.kav", "/listed/", "", "", "S  ", "/listed/Picked.kav"},
      // A path longer than the fields stays whole.
      {kLongDir + "Plan", "/start/", "*", ".KAV", "DDD", kLongDir + "Plan.KAV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.name + "\" by \"" + c.rule + "\"");
    // MakeFileName rewrites its first argument in place, so it gets a copy of the constant case.
    std::string name = c.name;
    MakeFileName(name, c.dir, c.base, c.ext, c.rule);
    EXPECT_EQ(name, c.want);
  }
}

// Gives each test an empty directory of its own and removes it with its contents afterwards. dir_
// ends in a slash because the helpers and tests append names to it directly.
class FileDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the X's, so this has to be a writable array rather than
    // a pointer to a literal.
    char tmpl[] = "/tmp/kav_names_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = std::string(tmpl) + "/";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The temporary stream closes at the end of the statement, so the file is on disk before the
  // next step looks for it.
  void Touch(const std::string& name) { std::ofstream(dir_ + name) << "x"; }
  void MkDir(const std::string& name) { fs::create_directory(dir_ + name); }

  // The whole listing, or "(failed)" when the search could not start.
  std::vector<std::string> List(const std::string& pattern, int kinds) {
    Listing l;
    // FirstEntry starts the search without delivering a name; the first name comes with the first
    // NextEntry. A search that matches nothing still starts, which keeps an empty list distinct
    // from "(failed)".
    if (!FirstEntry(pattern, l, kinds)) {
      EXPECT_FALSE(l.Active());
      return {"(failed)"};
    }
    EXPECT_TRUE(l.Active());
    std::vector<std::string> out;
    // The NextEntry that returns false also ends the listing, so Active() must be false after the
    // loop. Until then IsDir() must agree with the slash at the end of the name.
    while (NextEntry(l)) {
      EXPECT_EQ(l.IsDir(), l.Name().back() == '/') << l.Name();
      out.push_back(l.Name());
    }
    EXPECT_FALSE(l.Active());
    return out;
  }

  std::string dir_;
};

TEST_F(FileDirTest, FileOperations) {
  Touch("plan.kav");
  MkDir("Sub");
  EXPECT_TRUE(FileExists(dir_ + "plan.kav"));
  EXPECT_TRUE(FileExists(dir_ + "plan.kav   "));
  EXPECT_FALSE(FileExists(dir_ + "PLAN.KAV"));  // names are case-sensitive
  EXPECT_TRUE(FileExists(dir_ + "*.KAV"));      // patterns are not
  EXPECT_TRUE(FileExists(dir_ + "Sub"));
  EXPECT_FALSE(FileExists(dir_ + "none.kav"));
  EXPECT_FALSE(FileExists(""));

  Touch("plan.bak");
  // These steps depend on their order: plan.bak blocks the rename, and once it is deleted the same
  // rename succeeds, with the blanks after the target name ignored.
  EXPECT_FALSE(RenFile(dir_ + "plan.kav", dir_ + "plan.bak"));  // never over a file
  EXPECT_TRUE(fs::exists(dir_ + "plan.kav"));
  EXPECT_TRUE(DelFile(dir_ + "plan.bak"));
  EXPECT_FALSE(fs::exists(dir_ + "plan.bak"));
  EXPECT_FALSE(DelFile(dir_ + "plan.bak"));
  EXPECT_TRUE(RenFile(dir_ + "plan.kav", dir_ + "plan.bak  "));
  EXPECT_TRUE(fs::exists(dir_ + "plan.bak"));
  EXPECT_FALSE(fs::exists(dir_ + "plan.kav"));
}

// Going up drops the last directory, with or without a slash after the dots, and stops at the
// root. Going down appends the entry without its outer blanks and supplies a slash missing from
// the directory.
TEST_F(FileDirTest, SubDirGoesUpAndDown) {
  struct Case {
    std::string dir, entry, want;
  };
  const std::vector<Case> cases = {
      {"/a/b/", "../", "/a/"},
      {"/a/b/", "..", "/a/"},
      {"/a/b/", "sub/", "/a/b/sub/"},
      {"/a/b", "sub/", "/a/b/sub/"},
      {"/a/b/", " Sub Dir/   ", "/a/b/Sub Dir/"},
      {"/", "../", "/"},
      {kLongDir, "more/", kLongDir + "more/"},
      {kLongDir, "../", "/" + std::string(70, 'd') + "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir + " + " + c.entry);
    std::string dir = c.dir;
    SubDir(dir, c.entry);
    EXPECT_EQ(dir, c.want);
  }
}

TEST_F(FileDirTest, ListingByKind) {
  Touch("b.kav");
  Touch("A.KAV");
  Touch("c.txt");
  Touch("noext");
  Touch(".hidden.kav");
  MkDir("sub");
  MkDir("Data.kav");
  MkDir(".git");

  struct Case {
    std::string pattern;
    int kinds;
    std::vector<std::string> want;
  };
  // Names come in byte order, capitals before small letters, with directories mixed in by name.
  // "*.*" matches names without a dot too, and "../" appears for the two match-all patterns but
  // not for "*.kav". The hidden file is left out while the hidden directory is listed.
  const std::vector<Case> cases = {
      {"*.kav", kListFiles, {"A.KAV", "b.kav"}},
      {"*.KAV", kListFiles, {"A.KAV", "b.kav"}},
      {"*.*", kListFiles, {"A.KAV", "b.kav", "c.txt", "noext"}},
      {"*.*", kListDirs, {"../", ".git/", "Data.kav/", "sub/"}},
      {"*.kav", kListBoth, {"A.KAV", "Data.kav/", "b.kav"}},
      {"*", kListBoth, {"../", ".git/", "A.KAV", "Data.kav/", "b.kav", "c.txt", "noext", "sub/"}},
      {"?.TXT", kListFiles, {"c.txt"}},
      {"*.none", kListFiles, {}},  // an empty listing, not a failure
      {"*.txt", kListDirs, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern + " kinds " + std::to_string(c.kinds));
    EXPECT_EQ(List(dir_ + c.pattern, c.kinds), c.want);
  }
}

TEST_F(FileDirTest, ListingFailsWhereTheDirectoryCannotBeSearched) {
  Touch("file");
  EXPECT_EQ(List(dir_ + "missing/*.KAV", kListFiles), std::vector<std::string>{"(failed)"});
  EXPECT_EQ(List(dir_ + "file/*.KAV", kListBoth), std::vector<std::string>{"(failed)"});
}

// What else the root holds depends on the machine, so the test counts just these two names; tmp/
// must exist because the fixture works there.
TEST_F(FileDirTest, RootListsNoParent) {
  std::vector<std::string> dirs = List("/*.*", kListDirs);
  EXPECT_EQ(std::count(dirs.begin(), dirs.end(), "../"), 0);
  EXPECT_EQ(std::count(dirs.begin(), dirs.end(), "tmp/"), 1);
}

TEST_F(FileDirTest, ListingStartedAgainForgetsTheOldOne) {
  Touch("a.kav");
  Touch("b.kav");
  Listing l;
  ASSERT_TRUE(FirstEntry(dir_ + "*.kav", l, kListFiles));
  ASSERT_TRUE(NextEntry(l));
  EXPECT_EQ(l.Name(), "a.kav");
  // b.kav is still pending from the first search. The failed start has to discard it, or the next
  // NextEntry would deliver it.
  EXPECT_FALSE(FirstEntry(dir_ + "missing/*", l, kListFiles));
  EXPECT_FALSE(NextEntry(l));
  ASSERT_TRUE(FirstEntry(dir_ + "*.kav", l, kListFiles));
  ASSERT_TRUE(NextEntry(l));
  EXPECT_EQ(l.Name(), "a.kav");
}

}  // namespace
}  // namespace kav::store
