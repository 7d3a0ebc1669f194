// Files over POSIX with DOS error codes, text lines, patterns and path names.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kav::platform {
namespace {

// Each test gets a fresh directory of its own, so names cannot clash between tests. dir_ ends in a
// slash, which lets the tests append a file name directly.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X's, so the template has to be a writable array.
    char tmpl[] = "/tmp/kav_files_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = std::string(tmpl) + "/";
  }
  // PermissionDenied leaves the directory at mode 0555, and nothing can be unlinked from a
  // directory without write permission, so the mode is restored before the removal.
  void TearDown() override {
    ::chmod(dir_.c_str(), 0755);
    std::filesystem::remove_all(dir_);
  }
  // The stream is a temporary: it is flushed and closed at the end of the statement, so the bytes
  // are on file before the code under test opens it.
  void Spit(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ + name, std::ios::binary) << bytes;
  }
  // A file that cannot be opened also reads as "", so tests check absence with FileExists instead.
  std::string Slurp(const std::string& name) {
    std::ifstream in(dir_ + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string dir_;
};

TEST_F(FilesTest, CreateWriteSeekReadSize) {
  File f;
  EXPECT_FALSE(f.IsOpen());
  ASSERT_EQ(f.Create(dir_ + "a.bin"), 0);
  EXPECT_EQ(f.Write("hello world", 11), 0);
  std::int64_t size = -1;
  EXPECT_EQ(f.Size(&size), 0);
  EXPECT_EQ(size, 11);
  EXPECT_EQ(f.Seek(6), 0);
  EXPECT_EQ(f.Write("there", 5), 0);
  EXPECT_EQ(f.Seek(4), 0);
  char buf[16] = {};
  EXPECT_EQ(f.Read(buf, 4), 0);
  // Offsets 4 to 7 of "hello there" are 'o', ' ', 't', 'h', so the read spans old and overwritten
  // bytes.
  EXPECT_EQ(std::string(buf, 4), "o th");

  // Reading past the end: with a count it is fine, without it a read error.
  std::size_t got = 99;
  EXPECT_EQ(f.Read(buf, 16, &got), 0);
  // The position is 8 after the last read and the file has 11 bytes, which leaves 3. The starting
  // value 99 shows that Read really sets the count.
  EXPECT_EQ(got, 3u);
  EXPECT_EQ(f.Seek(8), 0);
  EXPECT_EQ(f.Read(buf, 16), 100);
  EXPECT_EQ(f.Close(), 0);
  EXPECT_EQ(Slurp("a.bin"), "hello there");

  // Create replaces the old file; a read-only file refuses writes.
  ASSERT_EQ(f.Create(dir_ + "a.bin"), 0);
  EXPECT_EQ(f.Close(), 0);
  EXPECT_EQ(Slurp("a.bin"), "");
  ASSERT_EQ(f.Open(dir_ + "a.bin", false), 0);
  EXPECT_NE(f.Write("x", 1), 0);
}

TEST_F(FilesTest, OperationsOnAClosedFileAreFileNotOpen) {
  File f;
  // c and size hold no value: a closed file must be refused before either is used.
  char c;
  std::int64_t size;
  EXPECT_EQ(f.Read(&c, 1), 103);
  EXPECT_EQ(f.Write(&c, 1), 103);
  EXPECT_EQ(f.Seek(0), 103);
  EXPECT_EQ(f.Size(&size), 103);
  EXPECT_EQ(f.Close(), 103);
}

TEST_F(FilesTest, ErrorCodes) {
  File f;
  ::mkdir((dir_ + "sub").c_str(), 0755);
  Spit("plain", "x");
  // Opening a FIFO for reading normally blocks until a writer appears, so a plain blocking open
  // would hang this test rather than fail it.
  ASSERT_EQ(::mkfifo((dir_ + "fifo").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", (dir_ + "zero").c_str()), 0);
  // An ordinary creating open follows a dangling link and makes its target. CreateNew must refuse
  // the link itself, and the check on "nowhere" below proves that no target appeared.
  ASSERT_EQ(::symlink((dir_ + "nowhere").c_str(), (dir_ + "dangling").c_str()), 0);
  struct Case {
    const char* what;
    int code;
    int got;
  };
  // The calls run while the array is being initialised, in the order written and all on the same
  // f. Each has to fail and leave f closed for the next one; the loop below only compares the
  // codes already collected.
  const Case cases[] = {
      {"open of a missing file", 2, f.Open(dir_ + "missing", false)},
      {"open in a missing directory", 3, f.Open(dir_ + "nodir/file", false)},
      {"create in a missing directory", 3, f.Create(dir_ + "nodir/file")},
      {"open through a file as directory", 3, f.Open(dir_ + "plain/file", false)},
      {"create over a directory", 5, f.Create(dir_ + "sub")},
      {"open of a directory", 5, f.Open(dir_ + "sub", true)},
      // Reading takes regular files only; a pipe without a writer does not make it wait.
      {"open of a directory read-only", kNotRegularFile, f.Open(dir_ + "sub", false)},
      {"open of a device read-only", kNotRegularFile, f.Open("/dev/null", false)},
      {"open of a link to a device read-only", kNotRegularFile, f.Open(dir_ + "zero", false)},
      {"open of a pipe read-only", kNotRegularFile, f.Open(dir_ + "fifo", false)},
      {"create new of an existing name", 5, f.CreateNew(dir_ + "plain")},
      {"create new through a dangling link", 5, f.CreateNew(dir_ + "dangling")},
      {"create new in a missing directory", 3, f.CreateNew(dir_ + "nodir/file")},
      {"open in place of a missing file", 2, f.OpenInPlace(dir_ + "missing")},
      {"open in place of a directory", 5, f.OpenInPlace(dir_ + "sub")},
      {"erase of a missing file", 2, EraseFile(dir_ + "missing")},
      {"erase in a missing directory", 3, EraseFile(dir_ + "nodir/x")},
      {"erase of a directory", 5, EraseFile(dir_ + "sub")},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.code) << c.what;
  EXPECT_FALSE(f.IsOpen());
  EXPECT_FALSE(std::filesystem::exists(dir_ + "nowhere"));
  EXPECT_EQ(Slurp("plain"), "x");
  // A file that cannot be made where its directory exists was refused, not missing.
  if (std::filesystem::is_directory("/proc/self")) {
    // procfs answers a creation with ENOENT, the same errno a missing directory gives, so errno
    // alone cannot decide between 3 and 5.
    EXPECT_EQ(f.Create("/proc/self/kav_out.KIF"), 5);
  }
  // The flag tells writing from reading: EIO becomes 101 with true and 100 with false.
  EXPECT_EQ(DosCode(ENOSPC, true), 101);
  EXPECT_EQ(DosCode(EIO, false), 100);
  EXPECT_EQ(DosCode(EIO, true), 101);
  EXPECT_EQ(DosCode(EMFILE, false), 4);
  EXPECT_EQ(DosCode(EBADF, false), 6);
}

TEST_F(FilesTest, PermissionDenied) {
  if (::geteuid() == 0) GTEST_SKIP() << "root is not refused by permission bits";
  Spit("locked", "x");
  ::chmod((dir_ + "locked").c_str(), 0);
  File f;
  EXPECT_EQ(f.Open(dir_ + "locked", false), 5);
  ::chmod(dir_.c_str(), 0555);
  // Creating a file needs write permission on its directory, which mode 0555 takes away from the
  // owner too.
  EXPECT_EQ(f.Create(dir_ + "new"), 5);
}

TEST_F(FilesTest, RenameRefusesAnExistingTarget) {
  Spit("old", "1");
  Spit("taken", "2");
  // POSIX rename replaces an existing target without a word, so the refusal has to come from
  // RenameFile, and both files must keep their contents.
  EXPECT_EQ(RenameFile(dir_ + "old", dir_ + "taken"), 5);
  EXPECT_EQ(Slurp("taken"), "2");
  EXPECT_EQ(Slurp("old"), "1");
  EXPECT_EQ(RenameFile(dir_ + "old", dir_ + "new"), 0);
  EXPECT_FALSE(FileExists(dir_ + "old"));
  EXPECT_EQ(Slurp("new"), "1");
  // The source was renamed above and is gone, hence 2. The next call has a source but no target
  // directory, hence 3.
  EXPECT_EQ(RenameFile(dir_ + "old", dir_ + "other"), 2);
  EXPECT_EQ(RenameFile(dir_ + "new", dir_ + "nodir/new"), 3);
  EXPECT_EQ(EraseFile(dir_ + "new"), 0);
  EXPECT_FALSE(FileExists(dir_ + "new"));
}

TEST_F(FilesTest, FileExistsTakesDirectoriesAndPatterns) {
  Spit("Model.KAV", "");
  ::mkdir((dir_ + "sub").c_str(), 0755);
  EXPECT_TRUE(FileExists(dir_ + "Model.KAV"));
  EXPECT_FALSE(FileExists(dir_ + "model.kav"));  // names keep their case
  EXPECT_TRUE(FileExists(dir_ + "sub"));
  EXPECT_TRUE(FileExists(dir_ + "*.kav"));  // patterns do not
  EXPECT_FALSE(FileExists(dir_ + "*.kif"));
}

TEST_F(FilesTest, TextLines) {
  Spit("t.txt", "one\ntwo\r\n\r\nthree\r\r\nfour\rlast");
  TextReader r;
  ASSERT_EQ(r.Open(dir_ + "t.txt"), 0);
  std::vector<std::string> lines;
  std::string line;
  while (r.ReadLine(line)) lines.push_back(line);
  EXPECT_EQ(r.Error(), 0);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "three", "four", "last"}));
  EXPECT_FALSE(r.ReadLine(line));
  r.Close();

  // A line ends in LF, CR LF, or a CR no LF follows; the CRs of a run before an LF are one
  // line end with it, a run that no LF follows is a line end each. A Ctrl-Z ends a DOS text
  // file; a final line end gives no empty last line.
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  // Some literals need care: "\x1a" stands apart from "b" because a hex escape would swallow the b
  // as another digit, and the case with a NUL gives its length, 6 bytes with the CR and 5 without,
  // since a C string would end at the NUL.
  const Case cases[] = {
      {"a\r\nb\x1ajunk\r\n", {"a", "b"}},
      {"a\r\n\x1a", {"a"}},
      {"a\n", {"a"}},
      {"", {}},
      {"a\rb\rc\r", {"a", "b", "c"}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\r\r\r\nb", {"a", "b"}},
      {"a\r\r", {"a", ""}},
      {"\r", {""}},
      {"\r\n\r", {"", ""}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\r\x1a" "b", {"a"}},
      {std::string("a\0b\tc\r", 6), {std::string("a\0b\tc", 5)}},
  };
  for (const Case& c : cases) {
    Spit("c.txt", c.bytes);
    // One reader serves all cases, so Open must clear the end state that a Ctrl-Z or the end of
    // the previous file left behind.
    ASSERT_EQ(r.Open(dir_ + "c.txt"), 0);
    lines.clear();
    while (r.ReadLine(line)) lines.push_back(line);
    EXPECT_EQ(lines, c.lines) << testing::PrintToString(c.bytes);
    r.Close();
  }
}

TEST_F(FilesTest, TextLinesAcrossReadChunks) {
  // Lines longer than any read chunk, and line ends of every kind, some split between two
  // chunks (a CR at a chunk's end, the LF or the rest of a run of CRs at the next one's start).
  const char* const ends[] = {"\n", "\r\n", "\r", "\r\r\n"};
  std::string text;
  std::vector<std::string> want;
  for (int i = 0; i < 300; ++i) {
    // Lengths run from 0 to 999, and only i = 0 gives an empty line, as 37 shares no factor with
    // 1000. That matters: an empty line ending in LF right after a bare CR would merge with it
    // into one line end, and the expected list would be wrong.
    want.push_back(std::string(static_cast<std::size_t>(i * 37 % 1000), char('a' + i % 26)));
    text += want.back() + ends[i % 4];
  }
  // The last line has no line end, so it must be returned when the file runs out.
  want.push_back(std::string(40000, 'q'));
  text += want.back();
  Spit("big.txt", text);
  // Every line whole, and every line cut to its first 100 characters, the rest read past.
  for (const std::size_t max : {std::string::npos, std::size_t{100}}) {
    SCOPED_TRACE(max);
    TextReader r;
    ASSERT_EQ(r.Open(dir_ + "big.txt"), 0);
    std::vector<std::string> got, cut;
    std::string line;
    while (r.ReadLine(line, max)) got.push_back(line);
    EXPECT_EQ(r.Error(), 0);
    // With npos substr keeps the whole line, so the first pass compares full text and the second
    // the 100-character cuts.
    for (const std::string& w : want) cut.push_back(w.substr(0, max));
    EXPECT_EQ(got, cut);
  }
  // Run boundaries at exactly the chunk size.
  for (const std::size_t at : {std::size_t{16383}, std::size_t{16384}, std::size_t{16385}}) {
    SCOPED_TRACE(at);
    // With 16383 x's the first CR is the last byte of a 16384-byte chunk and the second CR and the
    // LF open the next one; with 16384 the whole run starts the next chunk; with 16385 one x comes
    // before it there.
    Spit("edge.txt", std::string(at, 'x') + "\r\r\nnext\r" + std::string(at, 'y') + "\rz");
    TextReader r;
    ASSERT_EQ(r.Open(dir_ + "edge.txt"), 0);
    std::vector<std::string> got;
    std::string line;
    while (r.ReadLine(line, 3)) got.push_back(line);
    EXPECT_EQ(got, (std::vector<std::string>{"xxx", "nex", "yyy", "z"}));
  }
}

TEST_F(FilesTest, TextWriter) {
  TextWriter w;
  ASSERT_EQ(w.Create(dir_ + "w.txt"), 0);
  EXPECT_EQ(w.Write("a"), 0);
  EXPECT_EQ(w.WriteLine("b"), 0);
  EXPECT_EQ(w.WriteLine("c", false), 0);
  EXPECT_EQ(w.WriteLine(std::string(20000, 'x')), 0);
  EXPECT_EQ(w.Close(), 0);
  // Write adds no line end, WriteLine adds CR LF, and WriteLine with false adds LF alone.
  EXPECT_EQ(Slurp("w.txt"), "ab\r\nc\n" + std::string(20000, 'x') + "\r\n");

  TextWriter bad;
  EXPECT_EQ(bad.Create(dir_ + "nodir/w.txt"), 3);
  EXPECT_EQ(bad.WriteLine("x"), 3);
  EXPECT_EQ(bad.Close(), 3);  // the first error again

  TextReader none;
  EXPECT_EQ(none.Open(dir_ + "missing"), 2);
  std::string line;
  EXPECT_FALSE(none.ReadLine(line));
  // ReadLine returns false both at the end and after a failure, so a caller has to ask Error which
  // it was.
  EXPECT_EQ(none.Error(), 2);
}

TEST(MatchPatternTest, DosWildcards) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // A final ".*" also matches a name without a dot, as "MODEL.*" does "model", but "*.KAV" still
  // needs its dot and refuses "KAV". "*ab" against "aab" needs a retry: the first 'a' fits, the
  // second is no 'b', and the star must take one more character.
  const Case cases[] = {
      {"*.*", "MODEL.KAV", true},
      {"*.*", "Makefile", true},
      {"*.*", ".hidden", true},
      {"*.*", "a.b.c", true},
      {"*.KAV", "model.kav", true},
      {"*.kav", "MODEL.KAV", true},
      {"*.KAV", "model.kav.bak", false},
      {"*.KAV", "model.kif", false},
      {"*.KAV", "KAV", false},
      {"M?DEL.*", "model.kav", true},
      {"M?DEL.*", "mdel.kav", false},
      {"MODEL.*", "model", true},
      {"MODEL.*", "models", false},
      {"?", "a", true},
      {"?", "", false},
      {"*", "", true},
      {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYY", false},
      {"*ab", "aab", true},
      {"KAV_MEM", "kav_mem", true},
      {"", "x", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchPattern(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
  }
}

TEST_F(FilesTest, FindFilesListsMatchesSortedWithKinds) {
  Spit("b.kav", "12345");
  Spit("A.KAV", "1");
  Spit("c.kif", "");
  ::mkdir((dir_ + "d.kav").c_str(), 0755);
  ::symlink((dir_ + "gone").c_str(), (dir_ + "e.kav").c_str());
  std::vector<DirEntry> found;
  ASSERT_EQ(FindFiles(dir_, "*.KAV", &found), 0);
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found[0].name, "A.KAV");
  EXPECT_EQ(found[1].name, "b.kav");
  EXPECT_EQ(found[1].size, 5);
  EXPECT_FALSE(found[1].is_dir);
  EXPECT_EQ(found[2].name, "d.kav");
  EXPECT_TRUE(found[2].is_dir);
  EXPECT_EQ(found[3].name, "e.kav");  // a dangling link is still listed

  ASSERT_EQ(FindFiles(dir_, "*.*", &found), 0);
  // Five entries made above plus the two dot names. The vector still held four entries from the
  // last call, so FindFiles must replace the list, not add to it.
  ASSERT_EQ(found.size(), 7u);  // with "." and ".."
  EXPECT_EQ(found[0].name, ".");
  EXPECT_TRUE(found[0].hidden);
  EXPECT_TRUE(found[1].is_dir);
  EXPECT_FALSE(found[2].hidden);

  // No match is a success with an empty list; only a directory that cannot be found gives an
  // error.
  EXPECT_EQ(FindFiles(dir_, "*.zzz", &found), 0);
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(FindFiles(dir_ + "nodir/", "*.*", &found), 3);
}

TEST(PathTest, CurrentDirAndDiskFree) {
  std::string cwd = CurrentDir();
  ASSERT_FALSE(cwd.empty());
  EXPECT_EQ(cwd.front(), '/');
  EXPECT_EQ(cwd.back(), '/');
  EXPECT_GT(DiskFree(cwd), 0);
  EXPECT_EQ(DiskFree("/no/such/dir"), -1);
}

TEST(PathTest, FExpand) {
  std::string cwd = CurrentDir();
  struct Case {
    const char* name;
    std::string full;
  };
  // The paths are resolved as text, so "x" in "./x/../y.kav" need not exist. A trailing slash
  // survives: "/a/b/.." gives "/a" but "/a/b/../" gives "/a/". Climbing above the root stays at
  // the root.
  const Case cases[] = {
      {"", cwd},
      {"a.kav", cwd + "a.kav"},
      {"./x/../y.kav", cwd + "y.kav"},
      {"sub/", cwd + "sub/"},
      {"/a/b/../c", "/a/c"},
      {"/a//b/./c/", "/a/b/c/"},
      {"/../..", "/"},
      {"/", "/"},
      {"/a/b/..", "/a"},
      {"/a/b/../", "/a/"},
  };
  for (const Case& c : cases) EXPECT_EQ(FExpand(c.name), c.full) << c.name;
}

TEST(PathTest, FSplit) {
  struct Case {
    const char* path;
    const char* dir;
    const char* base;
    const char* ext;
  };
  // The extension starts at the last dot of the last component, unless that dot leads the name or
  // the name is "..". A dot in a directory, as in "/x.d/name", does not count. In each case the
  // three parts joined give the path again.
  const Case cases[] = {
      {"/home/u/MODEL.KAV", "/home/u/", "MODEL", ".KAV"},
      {"/home/u/a.b.c", "/home/u/", "a.b", ".c"},
      {"/home/u/", "/home/u/", "", ""},
      {"name", "", "name", ""},
      {"/x.d/name", "/x.d/", "name", ""},
      {"/home/.profile", "/home/", ".profile", ""},
      {"/home/.kav.cfg", "/home/", ".kav", ".cfg"},
      {"/home/u/KAV_MEM.", "/home/u/", "KAV_MEM", "."},
      {"/home/..", "/home/", "..", ""},
      {".", "", ".", ""},
  };
  for (const Case& c : cases) {
    std::string dir, base, ext;
    FSplit(c.path, &dir, &base, &ext);
    EXPECT_EQ(dir, c.dir) << c.path;
    EXPECT_EQ(base, c.base) << c.path;
    EXPECT_EQ(ext, c.ext) << c.path;
  }
}

}  // namespace
}  // namespace kav::platform
