// Printing: the control bytes of each printer type, the date texts, the pages with their
// headers and the section-keeping rules, and the destination kept open between prints.
#include "reports/printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "reports/report_file.h"
#include "tests/files/kb_env.h"

namespace kav::reports {
namespace {

// One line that holds every markup: the three attribute kinds, both classes, a title, a
// subtitle, underline, highlight, a junction and an at-least relation.
std::string EveryMarkup() {
  std::string line = "\x01";
  line += "\x1b" "Aagg\x1b" "a \x1b" "Bbas\x1b" "b \x1b" "Cch\x1b" "c \x1b" "Ggood\x1b" "g ";
  line += "\x1b" "Obad\x1b" "o \x1b" "Ttit\x1b" "t \x1b" "Ssub\x1b" "s \x1b" "Uund\x1b" "u ";
  line += "\x1b" "Hhi\x1b" "h \x1b+";
  line += JunctionChar(1, 1, 1, 1);
  line += " \x1b>\x1b=x";
  return line;
}

TEST(PrinterLineTest, ControlBytesOfEachPrinterType) {
  struct Case {
    PrinterType type;
    std::string printed;
  };
  const Case cases[] = {
      {PrinterType::kEpson,
       "agg \x1b" "Ebas\x1b" "F ch \x1b-1good\x1b-0 \x1b" "Ebad\x1b" "F \x1b" "E\x1b-1tit\x1b-0\x1b" "F "
       "\x1b" "Esub\x1b" "F \x1b-1und\x1b-0 \x1b" "Ehi\x1b" "F \xc5 \xf2 x"},
      {PrinterType::kEpsonColor,
       "agg \x1br3bas\x1br0 ch \x1br6good\x1br0 \x1br5bad\x1br0 \x1b" "E\x1b-1tit\x1b-0\x1b" "F "
       "\x1b" "Esub\x1b" "F \x1b-1und\x1b-0 \x1b" "Ehi\x1b" "F \xc5 \xf2 x"},
      {PrinterType::kLaserJet,
       "agg \x1b(s3Bbas\x1b(s0B ch \x1b&d0Dgood\x1b&d@ \x1b(s3Bbad\x1b(s0B "
       "\x1b(s3B\x1b&d0Dtit\x1b(s0B\x1b&d@ \x1b(s3Bsub\x1b(s0B \x1b&d0Dund\x1b&d@ "
       "\x1b(s3Bhi\x1b(s0B \xc5 \xf2 x"},
      {PrinterType::kAscii, "agg bas ch good bad tit sub und hi . >=x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    std::string out;
    PrintReportLine(out, EveryMarkup(), ControlsOf(c.type), 78, 0);
    EXPECT_EQ(out, c.printed);
  }
}

TEST(PrinterLineTest, MarkersInsideUnderlineAndHighlightAreIgnoredAndOpenOnesClosed) {
  const ControlTable& epson = ControlsOf(PrinterType::kEpson);
  std::string out;
  PrintReportLine(out, "\x1bUa\x1b" "Bb\x1b" "bc\x1bu", epson, 78, 0);
  EXPECT_EQ(out, "\x1b-1abc\x1b-0");
  // An underline and a highlight left open: closed after the held blanks, which go unwritten.
  out.clear();
  PrintReportLine(out, "\x1bUab  \x1bHc  ", epson, 78, 2);
  EXPECT_EQ(out, "  \x1b-1ab  \x1b" "Ec\x1b-0\x1b" "F");
  // A marker that comes after held blanks is sent after them when text follows, alone when
  // nothing does.
  out.clear();
  PrintReportLine(out, "a   \x1b" "Bb\x1b" "b   \x1b" "B\x1b" "b", epson, 78, 0);
  EXPECT_EQ(out, "a   \x1b" "Eb\x1b" "F\x1b" "E\x1b" "F");
}

TEST(PrinterLineTest, WidthCutsPrintingAndTheRelationsPrintByType) {
  const std::string line(120, 'x');
  for (PrinterType t : {PrinterType::kEpson, PrinterType::kAscii}) {
    std::string out;
    PrintReportLine(out, line, ControlsOf(t), 78, 0);
    EXPECT_EQ(out, std::string(78, 'x'));
  }
  std::string out;
  PrintReportLine(out, "\x1b>\x1b=Good", ControlsOf(PrinterType::kEpson), 78, 0);
  EXPECT_EQ(out, "\xf2 Good");
  out.clear();
  PrintReportLine(out, "\x1b<\x1b=Bad", ControlsOf(PrinterType::kAscii), 78, 0);
  EXPECT_EQ(out, "<=Bad");
  // A tree: junctions as dots, the plain horizontal line as a blank.
  std::string tree = "\x1b+";
  tree += JunctionChar(1, 0, 1, 1);
  tree += "\x1b+";
  tree += JunctionChar(0, 1, 0, 1);
  tree += "Rent";
  out.clear();
  PrintReportLine(out, tree, ControlsOf(PrinterType::kAscii), 78, 0);
  EXPECT_EQ(out, ". Rent");
  out.clear();
  PrintReportLine(out, tree, ControlsOf(PrinterType::kEpson), 78, 0);
  EXPECT_EQ(out, "\xc3\xc4Rent");
}

TEST(DateTextTest, Templates) {
  struct Case {
    std::string_view tmpl;
    platform::Date date;
    std::string text;
  };
  const Case cases[] = {
      {kDateTemplate, {5, 3, 1993}, "05-Mar-93"},
      {"d.m.Y", {5, 3, 1993}, "5.3.1993"},
      {"M/D/y#Y", {25, 12, 2026}, "12/25/26"},
      {"n Y, the d", {1, 1, 2000}, "Jan 2000, the 1"},
      {"DDMMYY", {9, 10, 2005}, "0909101020052005"},
  };
  for (const Case& c : cases) EXPECT_EQ(DateText(c.tmpl, c.date), c.text) << c.tmpl;
}

// A section of n printed lines: its start, n - 1 text lines and its end.
std::string Section(const std::string& tag, int n) {
  std::string s = "\x0b\r\n";
  for (int i = 1; i < n; ++i) s += tag + std::to_string(i) + "\r\n";
  return s + "\x18\r\n";
}

// The printed pages: the text between form feeds, as lines.
std::vector<std::vector<std::string>> Pages(const std::string& out) {
  std::vector<std::vector<std::string>> pages(1);
  std::string line;
  for (char c : out) {
    if (c == '\f') {
      pages.emplace_back();
    } else if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      pages.back().push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  return pages;
}

const PageHeader kHeader{"05-Mar-93", "FLAT", "Choosing a flat to rent"};

std::string Paged(const std::string& report, int height, int width = 78) {
  Pager pager;
  std::string out;
  const ControlTable& ascii = ControlsOf(PrinterType::kAscii);
  pager.Start(out, ascii);
  pager.Print(out, report, ascii, height, width, 0, kHeader);
  return out;
}

TEST(PagerTest, ASectionThatDoesNotFitStartsANewPage) {
  const auto p = Pages(Paged(Section("a", 40) + Section("b", 30), 60));
  ASSERT_EQ(p.size(), 2u);
  // Three header lines, then the body.
  EXPECT_EQ(p[0].size(), 3u + 40u);
  EXPECT_EQ(p[1][3], "b1");
  EXPECT_EQ(p[1].size(), 3u + 30u);
  EXPECT_NE(p[1][0].find("Page   2"), std::string::npos);
}

TEST(PagerTest, ASectionLongerThanAPageStartsOnANewOneAndRunsOver) {
  const auto p = Pages(Paged(Section("a", 10) + Section("b", 80), 60));
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].size(), 3u + 10u);
  EXPECT_EQ(p[1][3], "b1");
  EXPECT_EQ(p[1].size(), 3u + 60u);
  EXPECT_EQ(p[2][3], "b61");
  EXPECT_EQ(p[2].size(), 3u + 20u);
  EXPECT_NE(p[2][0].find("Page   3"), std::string::npos);
}

TEST(PagerTest, PageBreaksAndSectionEndsAtTheTopOfAPage) {
  // A section that fills the page exactly leaves its end line for the next page: dropped.
  // A page break on an empty page feeds nothing, nor one at the end of the report.
  std::string report = Section("a", 61) + "\x0c\r\n" + Section("b", 5) + "\x0c\r\n";
  const auto p = Pages(Paged(report, 60));
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].back(), "a60");
  EXPECT_EQ(p[1][3], "b1");
  EXPECT_EQ(p[1].size(), 3u + 5u);
}

TEST(PagerTest, HeightZeroPrintsNoHeaderAndIgnoresPageBreaks) {
  const std::string out = Paged(Section("a", 3) + "\x0c\r\n" + Section("b", 2), 0);
  EXPECT_EQ(out, "a1\r\na2\r\n\r\nb1\r\n\r\n");
}

TEST(PagerTest, HeaderLinesAreTheReportWidthWide) {
  for (int width : {78, 40, 28}) {
    SCOPED_TRACE(width);
    const auto p = Pages(Paged(Section("a", 2), 60, width));
    ASSERT_GE(p[0].size(), 3u);
    EXPECT_EQ(p[0][0].size(), static_cast<std::size_t>(width));
    EXPECT_EQ(p[0][0].substr(0, 10), "KAV V1.05 ");
    EXPECT_EQ(p[0][0].substr(p[0][0].size() - 8), "Page   1");
    // The first gap takes half of the blanks.
    const std::size_t date = p[0][0].find("05-Mar-93");
    const int first = static_cast<int>(date) - 9;
    const int second = width - 8 - static_cast<int>(date + 9);
    EXPECT_EQ(first, std::max(1, (width - 26) / 2));
    EXPECT_GE(second, 1);
    EXPECT_EQ(p[0][1].size(), static_cast<std::size_t>(width));
    EXPECT_EQ(p[0][1].substr(p[0][1].size() - 5), " FLAT");
    EXPECT_EQ(p[0][2], "");
  }
}

TEST(PagerTest, TheDescriptionIsCutToLeaveABlankBeforeTheName) {
  Pager pager;
  std::string out;
  const std::string desc(40, 'd');
  const PageHeader header{"05-Mar-93", "ABCDEFGHIJ", desc};
  pager.Print(out, Section("a", 2), ControlsOf(PrinterType::kEpson), 60, 30, 3, header);
  const auto p = Pages(out);
  EXPECT_EQ(p[0][1], "   \x1b-1" + std::string(19, 'd') + "\x1b-0 ABCDEFGHIJ");
  // The indent goes before every line that shows something.
  EXPECT_EQ(p[0][3], "   a1");
  std::string empty;
  PrintReportLine(empty, "\x02", ControlsOf(PrinterType::kEpson), 30, 3);
  EXPECT_EQ(empty, "");
}

TEST(PrinterTest, TheDestinationStaysOpenUntilClosedAndAFailureLeavesItClosed) {
  files::KbEnv env;
  const std::string dest = env.Path("KAV.RPT");
  {
    Printer printer(env.errors(), dest);
    printer.SetType(PrinterType::kLaserJet);
    EXPECT_EQ(printer.Print(Section("a", 2), 78, kHeader), 0);
    EXPECT_EQ(printer.Print(Section("b", 2), 78, kHeader), 0);
    EXPECT_TRUE(printer.IsOpen());
    EXPECT_EQ(printer.Eject(), 0);
    EXPECT_EQ(printer.Pages().Lines(), 0);
    EXPECT_EQ(printer.Close(), 0);
    EXPECT_FALSE(printer.IsOpen());
  }
  std::ifstream in(dest, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string bytes = ss.str();
  // The initialisation once at the start; the page feed of the close at the end.
  EXPECT_EQ(bytes.rfind("\x1b(s0P\x1b(17U", 0), 0u);
  EXPECT_EQ(bytes.find("\x1b(s0P", 1), std::string::npos);
  EXPECT_EQ(bytes.back(), '\f');
  // Both prints on the first page, fed by Eject; the close feeds no empty page after it.
  EXPECT_EQ(bytes.find("\f\f"), std::string::npos);
  const auto p = Pages(bytes);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_NE(p[0][3].find("a1"), std::string::npos);
  EXPECT_EQ(p[0][5], "b1");

  Printer broken(env.errors(), env.Path("no/such/dir/KAV.RPT"));
  const std::size_t shown = env.display.shown.size();
  EXPECT_NE(broken.Print(Section("a", 2), 78, kHeader), 0);
  EXPECT_FALSE(broken.IsOpen());
  ASSERT_EQ(env.display.shown.size(), shown + 1);
  const app::Message& m = env.display.shown.back();
  std::string text;
  for (const std::string& l : m.lines) text += l + "\n";
  EXPECT_NE(text.find("no/such/dir/KAV.RPT"), std::string::npos) << text;
}

// A pipe as the destination: given up while nobody reads (not reported: the user chose to),
// printed once a reader is there, and a reader that leaves is a write error naming it.
TEST(PrinterTest, APipeIsWaitedForAndAReaderThatLeavesIsAWriteError) {
  ::signal(SIGPIPE, SIG_IGN);
  files::KbEnv env;
  const std::string fifo = env.Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Printer printer(env.errors(), fifo);
  printer.SetType(PrinterType::kLaserJet);
  int reader = -1;
  bool give_up = true;
  printer.SetWait([&] { return !give_up; });
  EXPECT_EQ(printer.Print(Section("a", 2), 78, kHeader), platform::kGaveUp);
  EXPECT_FALSE(printer.IsOpen());
  EXPECT_TRUE(env.display.shown.empty());

  give_up = false;
  printer.SetWait([&] {
    if (reader < 0) reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    return true;
  });
  ASSERT_EQ(printer.Print(Section("a", 2), 78, kHeader), 0);
  ASSERT_GE(reader, 0);
  char buf[64] = {};
  ASSERT_GT(::read(reader, buf, sizeof buf), 0);
  EXPECT_EQ(std::string(buf, 10), "\x1b(s0P\x1b(17U");

  ::close(reader);
  EXPECT_EQ(printer.Print(Section("b", 2), 78, kHeader), 101);
  EXPECT_FALSE(printer.IsOpen());
  ASSERT_EQ(env.display.shown.size(), 1u);
  EXPECT_EQ(env.display.shown[0].lines,
            (std::vector<std::string>{"Disk write error", "File: " + fifo}));
}

}  // namespace
}  // namespace kav::reports
