// Reports as a person makes them: Report, Make on the example flat into the viewer, moving
// between sections and sideways, printing to files with the Epson and ASCII controls, leaving;
// marking a section in the Trees submenu; F3 from the viewer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/tmux_session.h"

namespace kav::e2e {
namespace {

std::string OnFlat() {
  return std::string(KAVTOOL_BINARY) + " convert " + KAV_EXAMPLES_DIR + "/FLAT.KIF FLAT.KAV && " +
         KAV_BINARY + " FLAT";
}

::testing::AssertionResult RowShows(TmuxSession& s, int y, const std::string& text) {
  if (s.WaitForRow(y, text)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "row " << y << " not \"" << text << "\" on:\n"
                                       << s.Capture();
}

bool Exists(TmuxSession& s, const std::string& name) {
  return std::filesystem::exists(s.Dir() + "/" + name);
}

// From the viewer: Settings, Print to the typed name, then Print (Alt-P from the open menu),
// until the file holds the whole report.
::testing::AssertionResult PrintTo(TmuxSession& s, const std::string& typed,
                                   const std::string& file) {
  if (!s.SendKeys({"M-s"})) return ::testing::AssertionFailure() << "keys";
  if (auto r = Shows(s, "Print to"); !r) return r;
  if (!s.SendKeys({"p"})) return ::testing::AssertionFailure() << "keys";
  if (auto r = Shows(s, " Print File Name "); !r) return r;
  if (!s.SendKeys({typed, "Enter"})) return ::testing::AssertionFailure() << "keys";
  if (auto r = Shows(s, " " + file); !r) return r;
  if (!s.SendKeys({"M-p"})) return ::testing::AssertionFailure() << "keys";
  if (!WaitUntil([&] { return s.ReadFile(file).find("OPTIONS") != std::string::npos; }, 10s))
    return ::testing::AssertionFailure() << file << " not printed";
  return ::testing::AssertionSuccess();
}

// Alt-Q from the viewer: back on the main screen, the report file gone.
::testing::AssertionResult QuitViewer(TmuxSession& s) {
  if (!s.SendKeys({"M-q"})) return ::testing::AssertionFailure() << "keys";
  if (auto r = Shows(s, "Main Screen"); !r) return r;
  if (!WaitUntil([&] { return !Exists(s, "KAV_RPT"); }, 5s))
    return ::testing::AssertionFailure() << "KAV_RPT left";
  return ::testing::AssertionSuccess();
}

// Report, Make: the viewer with the main report.
::testing::AssertionResult MakeMainReport(TmuxSession& s) {
  if (!s.SendKeys({"M-r"})) return ::testing::AssertionFailure() << "keys";
  if (auto r = Shows(s, "Specific reports"); !r) return r;
  if (!s.SendKeys({"m"})) return ::testing::AssertionFailure() << "keys";
  return Shows(s, " MAIN REPORT ");
}

TEST(ReportE2eTest, MakeViewMoveSidewaysPrintAndLeave) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(OnFlat()));
  ASSERT_TRUE(Shows(s, "Choosing a flat to rent"));
  ASSERT_TRUE(MakeMainReport(s));
  EXPECT_NE(s.Row(2).find(" Report "), std::string::npos) << s.Capture();
  EXPECT_TRUE(Exists(s, "KAV_RPT"));
  EXPECT_NE(s.Row(4).find("DECISION KNOWLEDGE BASE"), std::string::npos) << s.Capture();

  // F8 and F6 between the sections: the section's start line on top, its title below.
  ASSERT_TRUE(s.SendKeys({"F8"}));
  ASSERT_TRUE(RowShows(s, 4, "\u2502SUMMARY "));
  ASSERT_TRUE(s.SendKeys({"F8"}));
  ASSERT_TRUE(RowShows(s, 4, "\u2502TREES OF ATTRIBUTES "));
  ASSERT_TRUE(s.SendKeys({"F6"}));
  ASSERT_TRUE(RowShows(s, 4, "\u2502SUMMARY "));
  // Sideways: Right by one, Ctrl-Right by ten.
  ASSERT_TRUE(s.SendKeys({"Home", "Right"}));
  ASSERT_TRUE(RowShows(s, 4, "\u2502ECISION KNOWLEDGE BASE "));
  ASSERT_TRUE(s.SendKeys({"C-Right"}));
  ASSERT_TRUE(RowShows(s, 4, "\u2502OWLEDGE BASE "));
  ASSERT_TRUE(s.SendKeys({"C-Left", "Left"}));
  ASSERT_TRUE(RowShows(s, 4, "\u2502DECISION KNOWLEDGE BASE "));

  // The default extension completes the typed name.
  ASSERT_TRUE(PrintTo(s, "EPSON", "EPSON.RPT"));
  ASSERT_TRUE(QuitViewer(s));

  // Again, with the ASCII controls into a second file.
  ASSERT_TRUE(MakeMainReport(s));
  ASSERT_TRUE(s.SendKeys({"M-s"}));
  ASSERT_TRUE(Shows(s, "Controls"));
  ASSERT_TRUE(s.SendKeys({"c"}));
  ASSERT_TRUE(Shows(s, "HP LaserJet"));
  ASSERT_TRUE(s.SendKeys({"a"}));
  ASSERT_TRUE(Shows(s, "\u25ba ASCII"));
  ASSERT_TRUE(PrintTo(s, "ASCII.RPT", "ASCII.RPT"));
  ASSERT_TRUE(QuitViewer(s));
  // The report evaluated the options, whose results are saved with the knowledge base.
  ASSERT_TRUE(s.SendKeys({"M-x"}));
  ASSERT_TRUE(Shows(s, "Save? [Y/N]"));
  ASSERT_TRUE(s.SendKeys({"n"}));
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();

  // Epson: the title bold and underlined, basic attributes bold, junctions as code page 437.
  const std::string e = s.ReadFile("EPSON.RPT");
  EXPECT_EQ(e.rfind("KAV V1.05", 0), 0u) << e.substr(0, 200);
  EXPECT_NE(e.find("\x1b" "E\x1b-1DECISION KNOWLEDGE BASE\x1b-0\x1b" "F"), std::string::npos);
  EXPECT_NE(e.find("\xc3\xc4\x1b" "ERent\x1b" "F"), std::string::npos);
  EXPECT_NE(e.find("Page   2"), std::string::npos);
  // Closed at the end of the run: a page feed; Epson sends no reset.
  EXPECT_EQ(e.back(), '\f');
  // ASCII: no control sequence, dots for the tree.
  const std::string a = s.ReadFile("ASCII.RPT");
  EXPECT_EQ(a.find('\x1b'), std::string::npos);
  EXPECT_NE(a.find(". Rent"), std::string::npos) << a.substr(0, 2000);
  EXPECT_EQ(a.back(), '\f');
}

TEST(ReportE2eTest, MarkingATreesSectionChangesItsMarkAndCountAndModifies) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(OnFlat()));
  ASSERT_TRUE(Shows(s, "Choosing a flat to rent"));
  ASSERT_TRUE(s.SendKeys({"M-r"}));
  ASSERT_TRUE(Shows(s, "Trees                  4"));
  ASSERT_TRUE(s.SendKeys({"t"}));
  ASSERT_TRUE(Shows(s, "\u221a Attribute ID"));
  EXPECT_TRUE(Shows(s, "\u2502  Functions state   \u2502"));
  ASSERT_TRUE(s.SendKeys({"Down", "Down", "Down", "Space"}));
  ASSERT_TRUE(Shows(s, "\u2502\u221a Functions state   \u2502"));
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  ASSERT_TRUE(Shows(s, "Trees                  5"));
  // eXit: the changed setting is a change of the knowledge base.
  ASSERT_TRUE(s.SendKeys({"M-x"}));
  ASSERT_TRUE(Shows(s, "Save? [Y/N]"));
  ASSERT_TRUE(s.SendKeys({"n"}));
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
}

TEST(ReportE2eTest, F3InTheViewerLeavesItAndOpensTheLoadDialog) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(OnFlat()));
  ASSERT_TRUE(Shows(s, "Choosing a flat to rent"));
  ASSERT_TRUE(MakeMainReport(s));
  ASSERT_TRUE(s.SendKeys({"F3"}));
  ASSERT_TRUE(Shows(s, " Load File Name "));
  EXPECT_NE(s.Row(2).find(" KAV "), std::string::npos) << s.Capture();
  EXPECT_FALSE(Exists(s, "KAV_RPT"));
}

}  // namespace
}  // namespace kav::e2e
