// What a user installs and reads: `cmake --install` into a temporary prefix puts exactly the
// files README lists there, the installed programs run, and man renders both manual pages
// without a warning.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/shell.h"

namespace {

namespace fs = std::filesystem;

using kav::testing::ScratchDir;
using kav::testing::Slurp;
using Result = kav::testing::ShellResult;

// Callers put single quotes around each path in the command, so a path with spaces still reaches
// the program as one argument.
Result Sh(const std::string& cmd, const fs::path& dir) { return kav::testing::Shell(cmd, dir); }

// The paths README lists under "This installs, under the prefix:", one per indented line.
std::set<std::string> ReadmeList() {
  // The scan has two states: lines are ignored until one equals the heading exactly, then indented
  // lines are collected. If the heading is absent the set comes back empty, which the caller must
  // check.
  std::istringstream in(Slurp(fs::path(KAV_SOURCE_DIR) / "README.md"));
  std::set<std::string> paths;
  std::string line;
  bool in_list = false;
  while (std::getline(in, line)) {
    if (line == "This installs, under the prefix:") {
      in_list = true;
      continue;
    }
    if (!in_list) continue;
    if (line.starts_with("    ")) {
      // Dropping the four-space indent leaves a path relative to the prefix: "    bin/kav" becomes
      // "bin/kav", the same form the test builds from the installed tree.
      paths.insert(line.substr(4));
    } else if (!paths.empty()) {
      // An unindented line ends the list only once a path has been collected, so a blank line
      // between the heading and the first path is skipped.
      break;
    }
  }
  return paths;
}

TEST(Install, PutsWhatReadmeListsUnderThePrefix) {
  ScratchDir tmp("kav_install_");
  ASSERT_FALSE(tmp.Path().empty());
  const fs::path prefix = tmp.Path() / "prefix";
  const Result r = Sh(std::string("'") + KAV_CMAKE + "' --install '" + KAV_BUILD_DIR +
                          "' --prefix '" + prefix.string() + "'",
                      tmp.Path());
  ASSERT_EQ(r.code, 0) << r.out << r.err;

  const std::set<std::string> listed = ReadmeList();
  ASSERT_FALSE(listed.empty()) << "README has no list of installed files";
  std::set<std::string> installed;
  for (const auto& e : fs::recursive_directory_iterator(prefix)) {
    // Directories are left out because the comparison is between files; paths are made relative so
    // that the temporary prefix does not matter.
    if (!e.is_directory()) installed.insert(fs::relative(e.path(), prefix).string());
  }
  // Comparing whole sets catches both a listed file that was not installed and an installed file
  // that is not listed.
  EXPECT_EQ(installed, listed);

  // The sources as they are, the programs runnable.
  const fs::path src = KAV_SOURCE_DIR;
  for (const std::string page : {"kav.1", "kavtool.1"}) {
    EXPECT_EQ(Slurp(prefix / "share/man/man1" / page), Slurp(src / "man" / page)) << page;
  }
  for (const std::string ex : {"README.md", "FLAT.KIF", "SUPPLIER.KIF"}) {
    EXPECT_EQ(Slurp(prefix / "share/doc/kav/examples" / ex), Slurp(src / "examples" / ex)) << ex;
  }
  for (const std::string prog : {"kav", "kavtool"}) {
    SCOPED_TRACE(prog);
    const Result v = Sh("'" + (prefix / "bin" / prog).string() + "' --version", tmp.Path());
    EXPECT_EQ(v.code, 0);
    EXPECT_EQ(v.out, "KAV 1.05\n");
    EXPECT_EQ(v.err, "");
  }
  // An installed kavtool works on an installed example.
  const Result c = Sh("'" + (prefix / "bin/kavtool").string() + "' report '" +
                          (prefix / "share/doc/kav/examples/FLAT.KIF").string() + "' '" +
                          (tmp.Path() / "FLAT.html").string() + "'",
                      tmp.Path());
  EXPECT_EQ(c.code, 0) << c.err;
  EXPECT_TRUE(Slurp(tmp.Path() / "FLAT.html").starts_with("<!DOCTYPE html>"));
}

bool HaveMan() { return std::system("command -v man >/dev/null 2>&1") == 0; }

// The verbs kavtool's usage text lists: its lines "  verb  what it does".
std::vector<std::string> KavtoolVerbs(const fs::path& kavtool, const fs::path& scratch) {
  std::istringstream in(Sh("'" + kavtool.string() + "' --help", scratch).out);
  std::vector<std::string> verbs;
  std::string line;
  while (std::getline(in, line)) {
    // The size test guards the read of line[2]. Requiring a lowercase letter there rejects more
    // deeply indented lines and options that start with a dash.
    if (line.size() > 3 && line.starts_with("  ") && std::islower(line[2])) {
      // The search starts past the indent: for "  report  text" it finds the space at 8, and 8 - 2
      // gives the six letters of "report". With no space, the huge count makes substr take the
      // rest of the line.
      verbs.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
  }
  return verbs;
}

TEST(ManualPages, RenderWithoutWarningsAndDescribeTheProgram) {
  if (!HaveMan()) {
    GTEST_SKIP() << "man is not installed (Debian packages man-db and groff-base; "
                    "scripts/deps.sh installs them when run as root): the manual pages were "
                    "not rendered";
  }
  ScratchDir tmp("kav_install_");
  const fs::path src = KAV_SOURCE_DIR;
  std::string kavtool_page;
  for (const std::string page : {"kav", "kavtool"}) {
    SCOPED_TRACE(page);
    // MANWIDTH fixes the layout that the column check below relies on, and -l renders the given
    // source file instead of searching for an installed page.
    const Result r = Sh("MANWIDTH=80 man --warnings -l '" + (src / "man" / (page + ".1")).string() +
                            "'",
                        tmp.Path());
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "") << "man's warnings";
    for (const std::string part : {"NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "SEE ALSO",
                                   "--version", "KAV 1.05"}) {
      EXPECT_NE(r.out.find(part), std::string::npos) << part;
    }
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
      // Columns, not bytes: the page may hold a few multi-byte characters.
      std::size_t cols = 0;
      // UTF-8 continuation bytes have the form 10xxxxxx and add 0; other bytes add 1. The two
      // bytes C3 A9 therefore count as one column.
      for (unsigned char c : line) cols += (c & 0xC0) != 0x80;
      EXPECT_LE(cols, 80u) << line;
    }
    if (page == "kavtool") kavtool_page = r.out;
  }
  // Every verb kavtool knows has its paragraph.
  const std::vector<std::string> verbs =
      KavtoolVerbs(fs::path(KAV_BUILD_DIR) / "tools/kavtool", tmp.Path());
  // With no verbs the loop below would pass without checking anything.
  ASSERT_FALSE(verbs.empty());
  for (const std::string& v : verbs) {
    // The newline and seven spaces require the verb to open a line at the page's body indent, so a
    // mention in the middle of a sentence does not count.
    EXPECT_NE(kavtool_page.find("\n       " + v), std::string::npos) << v;
  }
}

}  // namespace
