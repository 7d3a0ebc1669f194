// Message texts, box geometry and what happens after internal and fatal errors.
#include <gtest/gtest.h>

#include <sstream>

#include "app/errors.h"

namespace kav::app {
namespace {

// The index of the first non-blank equals the number of blanks before it. An empty or all-blank
// line has no such index and gives -1 after the cast, which matches no count in the table below.
int LeadingBlanks(const std::string& s) {
  return static_cast<int>(s.find_first_not_of(' '));
}

// The indent is kept apart from the wording, so a shifted line and a changed text fail in
// different expectations.
struct RefusalCase {
  ErrCode code;
  std::vector<std::pair<int, std::string>> lines;  // leading blanks, text after them
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RefusalCase. A failing case is then named by its error code instead of a dump of its bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << "ErrCode " << c.code; }

class RefusalTexts : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTexts, LeadingBlanksAreOfTheText) {
  const RefusalCase& c = GetParam();
  std::vector<std::string> lines = ErrCodeLines(c.code);
  // Has to stop the test on a mismatch, because the loop indexes c.lines by the number of lines
  // returned.
  ASSERT_EQ(lines.size(), c.lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(LeadingBlanks(lines[i]), c.lines[i].first) << lines[i];
    EXPECT_EQ(lines[i].substr(c.lines[i].first), c.lines[i].second);
  }
  // The box is the same for one-line and two-line texts: the height stays 2 even where
  // ErrCodeLines gives a single line.
  Message m = ModelErrorMessage(c.code);
  EXPECT_EQ(m.title, " Error ");
  EXPECT_EQ(m.width, 40);
  EXPECT_EQ(m.height, 2);
}

const std::string kUndef = "This operation is undefined for";

// Each blank count centres the widest line of the text in the 40 columns, rounding down, and a
// second line takes the same indent. "Circular operation" has 18 characters, so (40 - 18) / 2 =
// 11; "Too many lower-level attributes" has 31, so 4. Code 22 is tested separately because its
// text takes an attribute name.
INSTANTIATE_TEST_SUITE_P(
    All, RefusalTexts,
    ::testing::Values(
        RefusalCase{1, {{2, "Maximum number of attributes reached"}}},
        RefusalCase{2, {{4, "Too many lower-level attributes"}}},
        RefusalCase{3, {{4, "Maximum number of groups reached"}}},
        RefusalCase{4, {{0, "Maximum number of domain values reached"}}},
        RefusalCase{5, {{3, "Maximum number of options reached"}}},
        RefusalCase{6, {{1, "Maximum size of option vectors reached"}}},
        RefusalCase{7, {{4, kUndef}, {4, "an aggregate attribute/subtree"}}},
        RefusalCase{8, {{4, kUndef}, {4, "a basic attribute/subtree"}}},
        RefusalCase{9, {{4, kUndef}, {4, "a chain attribute/subtree"}}},
        RefusalCase{10, {{4, kUndef}, {4, "a member of a chain"}}},
        RefusalCase{11, {{6, "Circular chain of attributes"}}},
        RefusalCase{12, {{11, "Circular operation"}}},
        RefusalCase{13, {{10, "Incompatible domains"}}},
        RefusalCase{14, {{3, "Class conflicts with the declared"}, {3, "preference order of domain values"}}},
        RefusalCase{15, {{3, "Incompatible function environments"}}},
        RefusalCase{16, {{1, "Attribute domain is undefined or empty"}}},
        RefusalCase{17, {{0, "Attribute domain has less than 2 values"}}},
        RefusalCase{18, {{0, "Undefined/incomplete lower-level domains"}}},
        RefusalCase{19, {{7, "Function(s) would be empty"}}},
        RefusalCase{20, {{5, "Function(s) would be too large"}}},
        RefusalCase{21, {{4, "Domain type is incompatible with"}, {4, "the existing function(s)"}}},
        RefusalCase{23, {{11, "No options defined"}}},
        RefusalCase{25,
                    {{2, "The propagation method is undefined:"},
                     {2, "Choose one in Settings, Propagation"}}}));

// The fixed part of the second line, " cycle around attribute ", takes 24 columns, which leaves 16
// of the 40 for the name. "Price" is padded with 11 blanks, and the 22-character name is cut after
// its 16th.
TEST(Messages, CycleNamesTheAttributeIn16Columns) {
  std::vector<std::string> lines = ErrCodeLines(22, "Price");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], " Unable to evaluate options: There is a");
  EXPECT_EQ(lines[1], " cycle around attribute Price           ");
  EXPECT_EQ(ErrCodeLines(22, "AVeryLongAttributeName")[1], " cycle around attribute AVeryLongAttribu");
}

TEST(Messages, IoCodes) {
  EXPECT_EQ(IoMessage(2), "File not found");
  EXPECT_EQ(IoMessage(101), "Disk write error");
  EXPECT_EQ(IoMessage(-1), "Invalid record structure");
  // A code without a text of its own falls back to its number, with the sign kept for negative
  // codes.
  EXPECT_EQ(IoMessage(30), "IO error 30");
  EXPECT_EQ(IoMessage(-7), "IO error -7");
}

TEST(Messages, IoBoxWidthFollowsTheFileName) {
  // "File: " and 10 characters make 16 columns, yet the box stays at 32, so short lines do not
  // shrink it further. With 40 characters the line needs 6 + 40 = 46, and the width follows it.
  EXPECT_EQ(IoErrorMessage(2, std::string(10, 'f'), "").width, 32);
  EXPECT_EQ(IoErrorMessage(2, std::string(40, 'f'), "").width, 46);
  // Trailing blanks of the name field do not count.
  EXPECT_EQ(IoErrorMessage(2, std::string(40, 'f') + std::string(40, ' '), "").width, 46);

  Message m = IoErrorMessage(5, "/kb/a.KAV", "");
  EXPECT_EQ(m.title, " Input/Output Error ");
  EXPECT_EQ(m.height, 2);
  EXPECT_EQ(m.lines, (std::vector<std::string>{"File access denied", "File: /kb/a.KAV"}));

  // A text in the third argument goes between the heading and the file line, and the height grows
  // from 2 to 3 with it.
  Message two = IoErrorMessage(-3, "a.KAV", "Too many attributes");
  EXPECT_EQ(two.height, 3);
  EXPECT_EQ(two.lines, (std::vector<std::string>{"Unable to load file:", "Too many attributes",
                                                 "File: a.KAV"}));

  Message fatal = FatalIoMessage(101, "/tmp/KAV_MEM", "");
  EXPECT_EQ(fatal.title, " Fatal Error ");
  EXPECT_EQ(fatal.height, 2);
  EXPECT_EQ(fatal.kind, BoxKind::kInternal);
}

TEST(Messages, LongFileNamesKeepTheirEndInTheWidestBox) {
  // The name has 1 + 100 + 9 = 110 characters, 116 with "File: ", well over the 74 columns. The
  // cut is taken from the front, since the end holds the part that tells files apart.
  const std::string name = "/" + std::string(100, 'd') + "/base.KAV";
  Message m = IoErrorMessage(2, name, "");
  EXPECT_EQ(m.width, 74);
  const std::string& line = m.lines.back();
  EXPECT_LE(static_cast<int>(line.size()), 74);
  EXPECT_EQ(line.substr(0, 9), "File: ...");
  EXPECT_EQ(line.substr(line.size() - 9), "/base.KAV");
}

TEST(Messages, DataInputError) {
  Message m = DataInputMessage(1, "a.KIF", 12, "ATT", "A1 Nx", 4);
  EXPECT_EQ(m.title, " Data Input Error ");
  EXPECT_EQ(m.width, 42);
  // One less than the number of lines: the caret line is the sixth and is not counted in the
  // height.
  EXPECT_EQ(m.height, 5);
  ASSERT_EQ(m.lines.size(), 6u);
  EXPECT_EQ(m.lines[0], "Invalid parameter value");
  EXPECT_EQ(m.lines[1], "File: a.KIF");
  EXPECT_EQ(m.lines[2], "Line: 12");
  EXPECT_EQ(m.lines[3], "Sect: ATT");
  // The excerpt is padded to a field of 40, here 5 characters and 35 blanks. The column counts
  // from 1, so column 4 puts three blanks before the caret, under the N.
  EXPECT_EQ(m.lines[4], "A1 Nx" + std::string(35, ' '));
  EXPECT_EQ(m.lines[5], "   ^");

  EXPECT_EQ(DataInputMessage(0, "f", 1, "GRP", "", 1).lines[0], "Unknown parameter");
  EXPECT_EQ(DataInputMessage(4, "f", 1, "GRP", "", 1).lines[0], "Unable to create new group");
  // An unknown kind writes no first line; the rest stays.
  Message k7 = DataInputMessage(7, "f", 1, "OPT", "x", 1);
  // Without the first line the others move up by one, so the caret is at index 4 instead of 5.
  ASSERT_EQ(k7.lines.size(), 5u);
  EXPECT_EQ(k7.lines[0], "File: f");
  EXPECT_EQ(k7.lines[4], "^");
}

// As plain text, control characters become ^M-style escapes and the caret moves with the
// excerpt, so that it still stands under the character it names.
TEST(Messages, PlainTextShowsControlCharactersAndKeepsTheCaret) {
  struct Case {
    std::string excerpt;
    // Counts from 1 in the raw excerpt, before any escape widens it.
    int column;
    std::string shown;  // the excerpt's line, without the field's trailing blanks
    std::string caret;
  };
  // In "L1\tQ" the tab is shown as two characters, so Q moves from column 4 to 5 and the caret
  // gets four blanks. Column 0 is treated like column 1. The row with a NUL needs its explicit
  // length of 4, or the string would end at once.
  const Case cases[] = {
      {"L1 Q", 4, "L1 Q", "   ^"},
      {"L1\tQ", 4, "L1^IQ", "    ^"},
      {"A\rB", 2, "A^MB", " ^"},  // under the escape's first character
      {"\x1b[2JQ", 5, "^[[2JQ", "     ^"},
      {std::string("\0\x1fx\x7f", 4), 4, "^@^_x^?", "     ^"},
      {"\x01", 0, "^A", "^"},
      {"caf\x82 Q", 6, "caf\xc3\xa9 Q", "     ^"},  // code page 437 as UTF-8, one column each
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.excerpt));
    const Message m = DataInputMessage(0, "f.KIF", 3, "ATT", c.excerpt, c.column);
    std::ostringstream out;
    WritePlain(out, m);
    std::string field = c.shown;
    // Padding is counted on the raw excerpt, before the escapes are put in. "L1\tQ" has 4
    // characters and gets 36 blanks, so its shown line is 41 long, not 40.
    field.resize(field.size() + 40 - c.excerpt.size(), ' ');
    EXPECT_EQ(out.str(), "Unknown parameter\nFile: f.KIF\nLine: 3\nSect: ATT\n" + field + "\n" +
                             c.caret + "\n");
  }
  // Every line of every message, its prefix kept.
  std::ostringstream out;
  // The messages collect in one stream and are compared together, so stray output between them
  // would fail too. In the last name é survives, while the two-byte character after the blank and
  // the invalid byte \xff become one '?' each.
  WritePlain(out, IoErrorMessage(2, "a\x1b]0;b\a.KAV", ""));
  WritePlain(out, InternalErrorMessage("Tag\x7f"));
  // A file name's bytes are converted for the message alone.
  WritePlain(out, IoErrorMessage(2, "caf\xc3\xa9 \xc5\xbd\xff.KAV", ""));
  // A file name's control characters have no glyph: they show as '?'.
  EXPECT_EQ(out.str(),
            "File not found\nFile: a?]0;b?.KAV\nInternal error: Tag^?\n"
            "File not found\nFile: caf\xc3\xa9 ??.KAV\n");
  // The program's own plain display writes them so.
  std::ostringstream shown;
  std::istringstream in;
  PlainDisplay plain(shown, in);
  plain.Show(DataInputMessage(1, "f", 1, "KAV", "\tX", 2));
  EXPECT_NE(shown.str().find("\n^IX" + std::string(38, ' ') + "\n  ^\n"), std::string::npos)
      << shown.str();
}

TEST(Messages, FixedBoxes) {
  Message w = DiskWarningMessage('/');
  EXPECT_EQ(w.title, " Warning ");
  EXPECT_EQ(w.width, 51);
  // The empty third line counts towards the height.
  EXPECT_EQ(w.height, 4);
  EXPECT_EQ(w.lines, (std::vector<std::string>{
                         "Virtual data size larger than free space on disk /:",
                         "Further expansion of data may cause \"Disk full\" error", "",
                         "See STATUS for details"}));
  Message i = InternalErrorMessage("DelObj: NIL object");
  EXPECT_EQ(i.title, " Internal Error ");
  EXPECT_EQ(i.width, 20);
  EXPECT_EQ(i.height, 1);
  EXPECT_EQ(ConfirmWarningLines(),
            (std::vector<std::string>{"Domains of lower-level attributes are",
                                      "undefined or have less than 2 values"}));
}

// Thrown by the stop function in place of ending the process, so that a test gets control back and
// can look at the exit code.
struct Stopped {
  int code;
};

TEST(Errors, InternalErrorBeforeTheScreenPrintsAndStops) {
  std::ostringstream out;
  std::istringstream in;
  PlainDisplay plain(out, in);
  Errors errors(plain);
  int shutdowns = 0;
  // The first function is the shutdown step, the second receives the exit code and must not
  // return. The lambda holds shutdowns by reference, so the counter has to outlive the calls on
  // errors.
  errors.SetStopPolicy({[&] { ++shutdowns; }, [](int code) { throw Stopped{code}; }});
  try {
    errors.IntErr(false, "CreObj: Overflow");
    FAIL() << "IntErr returned";
  } catch (const Stopped& s) {
    EXPECT_EQ(s.code, 1);
  }
  EXPECT_EQ(out.str(), "Internal error: CreObj: Overflow\n");
  EXPECT_EQ(shutdowns, 1);
  EXPECT_TRUE(errors.ErrorFlag());
}

TEST(Errors, AnErrorDuringShutdownDoesNotShutDownTwice) {
  std::ostringstream out;
  std::istringstream in;
  PlainDisplay plain(out, in);
  Errors errors(plain);
  int shutdowns = 0;
  errors.SetStopPolicy({[&] {
                          // Counted before the nested error, so a second entry would show. The
                          // failed check for code 101 has to go straight to the stop function;
                          // running the shutdown step again would raise the same error without
                          // end.
                          ++shutdowns;
                          errors.FatalIoCheck(101, "/x/KAV_MEM");
                        },
                        [](int code) { throw Stopped{code}; }});
  EXPECT_THROW(errors.IntErr(false, "MakeFreeMem: Failed"), Stopped);
  EXPECT_EQ(shutdowns, 1);
}

TEST(Errors, NonFatalReportsWaitAndKeepTheAccumulator) {
  std::ostringstream out;
  // The single newline answers the "Press Enter" prompt of the one report that is shown.
  std::istringstream in("\n");
  PlainDisplay plain(out, in);
  Errors errors(plain);
  errors.IoErrorReport("a.KAV");  // nothing to report
  EXPECT_EQ(out.str(), "");
  errors.SetIoResult(2);
  errors.SetIoResult(5);  // the first error stays
  errors.IoErrorReport("a.KAV");
  EXPECT_EQ(out.str(), "File not found\nFile: a.KAV\nPress Enter to continue ... ");
  // Reporting does not clear the accumulator, so operations that test it, such as those of
  // RecFile, go on doing nothing after the message.
  EXPECT_EQ(errors.IoResult(), 2);
}

TEST(Errors, TestsCanCatchTheTag) {
  std::ostringstream out;
  std::istringstream in;
  PlainDisplay plain(out, in);
  Errors errors(plain);
  // Replaces the stop policy for tests: the two kinds of fatal error arrive as different exception
  // types, and the tag comes without the "Internal error: " prefix of the printed message.
  errors.ThrowOnFatal();
  try {
    errors.IntErr(false, "DelObj: NIL object");
    FAIL();
  } catch (const InternalError& e) {
    EXPECT_EQ(e.tag, "DelObj: NIL object");
  }
  EXPECT_THROW(errors.FatalIoCheck(100, "KAV_MEM"), FatalIoError);
  errors.FatalIoCheck(0, "KAV_MEM");  // no error: returns
}

}  // namespace
}  // namespace kav::app
