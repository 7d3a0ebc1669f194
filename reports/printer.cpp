// The printer types, the printed lines, the pages and the destination.
#include "reports/printer.h"

#include <algorithm>
#include <cstdio>

#include "app/version.h"
#include "platform/files.h"
#include "reports/report_file.h"

namespace kav::reports {

namespace {

// Turns marked-up report text into the bytes a printer, device or file receives, and keeps one
// destination open from print to print. Printer opens the destination at the first print, has
// Pager build the pages in a string and sends that string in one write. Pager hands each line to
// PrintReportLine, which translates the markup through the control table of the printer type. Page
// number, line count and a waiting feed stay in Pager between prints, so Start must run on each
// newly opened destination and Finish before it is closed.
constexpr char kFormFeed = 12;
constexpr std::string_view kLineEnd = "\r\n";

// Entries 1 to 14 by the marker letter.
int MarkerEntry(char code) {
  // The position plus one is the table entry, since entry 0 is the opening sequence: 'G' at
  // position 6 gives 7 (on), 'g' gives 8 (off). The letter order must match the order of the
  // tables.
  static constexpr std::string_view kLetters = "AaBbCcGgOoTtSs";
  const std::size_t i = kLetters.find(code);
  return i == std::string_view::npos ? -1 : static_cast<int>(i) + 1;
}

// The plain horizontal line becomes a blank, so a ruled line can vanish as trailing blanks; any
// other junction becomes a dot.
char AsciiJunction(char j) {
  return j == JunctionChar(0, 1, 0, 1) ? ' ' : '.';
}

bool IsControlLine(std::string_view line, char c) {
  return line.size() == 1 && line[0] == c;
}

}  // namespace

const ControlTable& ControlsOf(PrinterType type) {
  // Literals are split before E and F because both are hex digits and would otherwise be read as
  // part of the \x1b escape.
  static const ControlTable kEpson{false,
                                   {"", "", "", "\x1b" "E", "\x1b" "F", "", "", "\x1b-1",
                                    "\x1b-0", "\x1b" "E", "\x1b" "F", "\x1b" "E\x1b-1",
                                    "\x1b-0\x1b" "F", "\x1b" "E", "\x1b" "F", "\x1b-1", "\x1b-0",
                                    "\x1b" "E", "\x1b" "F", "", "", "\xf2", "\xf3", " ", ""}};
  static const ControlTable kEpsonColor{
      false,
      {"", "", "", "\x1br3", "\x1br0", "", "", "\x1br6", "\x1br0", "\x1br5", "\x1br0",
       "\x1b" "E\x1b-1", "\x1b-0\x1b" "F", "\x1b" "E", "\x1b" "F", "\x1b-1", "\x1b-0", "\x1b" "E",
       "\x1b" "F", "", "", "\xf2", "\xf3", " ", ""}};
  static const ControlTable kLaserJet{
      false,
      {"\x1b(s0P\x1b(17U", "", "", "\x1b(s3B", "\x1b(s0B", "", "", "\x1b&d0D", "\x1b&d@",
       "\x1b(s3B", "\x1b(s0B", "\x1b(s3B\x1b&d0D", "\x1b(s0B\x1b&d@", "\x1b(s3B", "\x1b(s0B",
       "\x1b&d0D", "\x1b&d@", "\x1b(s3B", "\x1b(s0B", "", "", "\xf2", "\xf3", " ", ""}};
  // Its sequences are all empty, so callers test the ascii flag before they use an entry. HTML
  // falls back to this table too.
  static const ControlTable kAscii{true, {}};
  switch (type) {
    case PrinterType::kEpson:
      return kEpson;
    case PrinterType::kEpsonColor:
      return kEpsonColor;
    case PrinterType::kLaserJet:
      return kLaserJet;
    case PrinterType::kAscii:
    case PrinterType::kHtml:
      break;
  }
  return kAscii;
}

void PrintReportLine(std::string& out, std::string_view line, const ControlTable& t, int width,
                     int indent) {
  // Counts report columns without the indent, so the width limits the text alone. With indent 2
  // and width 3, "ab" followed by two blanks prints as two blanks and "ab".
  int col = 0;
  // Blanks not yet written, the indent first: a line with nothing visible prints as nothing.
  int held = std::max(indent, 0);
  std::string pending;   // control sequences that came after the held blanks
  bool under = false, high = false;
  // While blanks are held, a sequence waits in pending and goes out after them, so underlining
  // does not start in the indent or the gap before a word.
  auto control = [&](int entry) {
    if (t.ascii) return;
    if (held > 0) {
      pending += t.seq[static_cast<std::size_t>(entry)];
    } else {
      out += t.seq[static_cast<std::size_t>(entry)];
    }
  };
  // A visible character: what it sends, taking one column.
  auto visible = [&](std::string_view bytes) {
    ++col;
    // The column only grows, so once past the width no later character of the line prints. Control
    // sequences still go out, which lets markup opened before the cut be closed.
    if (col > width) return;
    out.append(static_cast<std::size_t>(held), ' ');
    held = 0;
    out += pending;
    pending.clear();
    out += bytes;
  };
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == mark::kEsc) {
      if (++i >= line.size()) break;
      const char code = line[i];
      switch (code) {
        case mark::kUnder:
          under = true;
          control(ctl::kUnderOn);
          break;
        case 'u':
          under = false;
          control(ctl::kUnderOff);
          break;
        case mark::kHigh:
          high = true;
          control(ctl::kHighOn);
          break;
        case 'h':
          high = false;
          control(ctl::kHighOff);
          break;
        case mark::kBox: {
          if (++i >= line.size()) break;
          const char j = line[i];
          if (t.ascii) {
            const char a = AsciiJunction(j);
            // Handled like a typed blank: it takes a column but is written only if something
            // visible follows.
            if (a == ' ') {
              ++col;
              if (col <= width) ++held;
            } else {
              visible(std::string_view(&a, 1));
            }
          } else {
            // The junction and the sequences around it go through visible as one string, so
            // together they take a single column.
            std::string bytes(t.seq[ctl::kBoxBefore]);
            bytes += static_cast<char>(JunctionBox(j));
            bytes += t.seq[ctl::kBoxAfter];
            visible(bytes);
          }
          break;
        }
        case mark::kAtLeast:
        case mark::kAtMost:
        case mark::kEq: {
          const int entry = code == mark::kAtLeast  ? ctl::kAtLeast
                            : code == mark::kAtMost ? ctl::kAtMost
                                                    : ctl::kEq;
          visible(t.ascii ? std::string_view(&line[i], 1) : t.seq[static_cast<std::size_t>(entry)]);
          break;
        }
        default: {
          const int entry = MarkerEntry(code);
          // Other markers are ignored inside underline or highlight, because they can share
          // sequences: on the Epson table 'b' and highlight off both send ESC F, which would end
          // the highlight early.
          if (entry > 0 && !under && !high) control(entry);
          break;
        }
      }
      continue;
    }
    if (c == mark::kTitleLine || c == mark::kHeadLine) continue;
    if (c == ' ') {
      ++col;
      if (col <= width) ++held;
      continue;
    }
    visible(std::string_view(&line[i], 1));
  }
  // Trailing blanks are never written; what they held back still goes.
  held = 0;
  out += pending;
  if (!t.ascii) {
    // Comes after the pending sequences, so an "on" that was still held back is followed by its
    // "off" and cannot run into the next line.
    if (under) out += t.seq[ctl::kUnderOff];
    if (high) out += t.seq[ctl::kHighOff];
  }
}

std::string DateText(std::string_view tmpl, const platform::Date& d) {
  static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::string out;
  char buf[16];
  // The limit of 20 counts template characters, not output. With "D-N-y", day 5, month 3 and year
  // 2007 give "05-Mar-07".
  for (std::size_t i = 0; i < tmpl.size() && i < 20; ++i) {
    const char c = tmpl[i];
    if (c == '#') break;
    switch (c) {
      case 'D':
        std::snprintf(buf, sizeof buf, "%02d", d.day);
        out += buf;
        break;
      case 'd':
        out += std::to_string(d.day);
        break;
      case 'M':
        std::snprintf(buf, sizeof buf, "%02d", d.month);
        out += buf;
        break;
      case 'm':
        out += std::to_string(d.month);
        break;
      case 'N':
      case 'n':
        if (d.month >= 1 && d.month <= 12) out += kMonths[d.month - 1];
        break;
      case 'Y':
        std::snprintf(buf, sizeof buf, "%04d", d.year);
        out += buf;
        break;
      case 'y':
        // The second remainder keeps the result within 0 to 99 for a negative year too: -1 gives
        // 99.
        std::snprintf(buf, sizeof buf, "%02d", ((d.year % 100) + 100) % 100);
        out += buf;
        break;
      default:
        out += c;
        break;
    }
  }
  return out;
}

void Pager::Start(std::string& out, const ControlTable& table) {
  if (!table.ascii) out += table.seq[ctl::kOpen];
  // Header counts up before it prints, so the first page is number 1.
  page_ = 0;
  lines_ = 0;
  feed_ = false;
}

void Pager::NewPage() {
  // The feed waits for the next printed line: no empty page is ever fed.
  if (lines_ == 0) return;
  // With the line count at 0, Print writes a header right after the feed. A second page break in a
  // row finds 0 lines and changes nothing.
  feed_ = true;
  lines_ = 0;
}

// Feeds at once, and clears the waiting feed so that it is not sent a second time. The page number
// stays, so the next header continues the count.
void Pager::Eject(std::string& out) {
  out += kFormFeed;
  feed_ = false;
  lines_ = 0;
}

// Writes two text lines and an empty one. They are not added to lines_, so the page height covers
// report lines only.
void Pager::Header(std::string& out, const ControlTable& t, int width, int indent,
                   const PageHeader& h) {
  ++page_;
  const std::string program = std::string(app::kProgramName) + " V" + app::kVersion;
  char page[24];
  std::snprintf(page, sizeof page, "Page %3d", page_);
  // With width 78 and texts of 10, 9 and 8 characters, 51 blanks remain: 25 before the date and 26
  // after it.
  const int gaps = width - static_cast<int>(program.size() + h.date.size()) -
                   static_cast<int>(std::string_view(page).size());
  const int first = std::max(1, gaps / 2);
  const int second = std::max(1, gaps - first);
  std::string line = program;
  line.append(static_cast<std::size_t>(first), ' ');
  line += h.date;
  line.append(static_cast<std::size_t>(second), ' ');
  line += page;
  // A report narrower than the header's texts gets them all the same.
  PrintReportLine(out, line, t, std::max(width, static_cast<int>(line.size())), indent);
  out += kLineEnd;

  // The description, cut to leave at least one blank before the name at the right edge.
  const int name_len = static_cast<int>(h.name.size());
  const int room = std::max(0, width - name_len - 1);
  const std::string_view desc = h.desc.substr(0, static_cast<std::size_t>(room));
  line.clear();
  if (!desc.empty()) {
    line += mark::kEsc;
    line += mark::kUnder;
    line += desc;
    line += mark::kEsc;
    line += 'u';
  }
  // Computed from the description and not from the line built so far, which also holds marker
  // bytes that take no column.
  line.append(static_cast<std::size_t>(std::max(0, width - static_cast<int>(desc.size()) - name_len)),
              ' ');
  line += h.name;
  PrintReportLine(out, line, t, std::max(width, name_len), indent);
  out += kLineEnd;
  out += kLineEnd;
}

void Pager::Print(std::string& out, std::string_view report, const ControlTable& t, int height,
                  int width, int indent, const PageHeader& h) {
  // Without pagination there are no headers or feeds and the page state is left alone; a section
  // end still prints as an empty line.
  if (height <= 0) {
    ForEachLine(report, [&](std::string_view line) {
      if (IsControlLine(line, mark::kSecStart) || IsControlLine(line, mark::kPageBreak)) return;
      if (!IsControlLine(line, mark::kSecEnd)) PrintReportLine(out, line, t, width, indent);
      out += kLineEnd;
    });
    return;
  }
  // The section-keeping rule looks ahead to the next section start or page break.
  std::vector<std::string_view> lines;
  ForEachLine(report, [&](std::string_view line) { lines.push_back(line); });
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (IsControlLine(line, mark::kPageBreak)) {
      NewPage();
      continue;
    }
    if (IsControlLine(line, mark::kSecStart)) {
      if (lines_ > 0) {
        std::size_t end = i + 1;
        while (end < lines.size() && !IsControlLine(lines[end], mark::kSecStart) &&
               !IsControlLine(lines[end], mark::kPageBreak)) {
          ++end;
        }
        // Counts the lines after the start mark, the section end included. At height 60 with 50
        // lines used, a section of 12 moves to a new page. One longer than a page also starts on a
        // new page and is then split by the height test below.
        if (static_cast<int>(end - i - 1) > height - lines_) NewPage();
      }
      continue;
    }
    if (lines_ >= height) NewPage();
    const bool sec_end = IsControlLine(line, mark::kSecEnd);
    // The empty line that closes a section is dropped at the top of a page, before it could cause
    // a feed and a header.
    if (sec_end && lines_ == 0) continue;
    if (feed_) {
      out += kFormFeed;
      feed_ = false;
    }
    if (lines_ == 0) Header(out, t, width, indent, h);
    if (!sec_end) PrintReportLine(out, line, t, width, indent);
    out += kLineEnd;
    ++lines_;
  }
}

void Pager::Finish(std::string& out, const ControlTable& t, bool paginated) {
  // The last page out; a page already fed (by Eject) is not fed again as an empty one.
  if (paginated && (lines_ > 0 || feed_)) out += kFormFeed;
  if (!t.ascii) out += t.seq[ctl::kClose];
  feed_ = false;
  lines_ = 0;
}

Printer::Printer(app::Errors& errors, std::string dest) : errors_(errors) {
  set_.dest = std::move(dest);
}

Printer::~Printer() {
  // The program is ending: what is left is sent, without waiting for a reader; a failure can
  // no longer be told.
  if (!dest_.IsOpen()) return;
  std::string out;
  pager_.Finish(out, ControlsOf(set_.type), set_.height > 0);
  dest_.Write(out.data(), out.size(), {});
  dest_.Close();
}

void Printer::SetDest(const std::string& dest) {
  if (dest == set_.dest) return;
  // Must come before the name changes: the final feed and reset belong to the old destination, and
  // a failure is reported under its name.
  Close();
  set_.dest = dest;
}

void Printer::Failed(int code, const std::string& name) {
  // Once closed, the next Print opens the destination again and Start resets the page state.
  if (dest_.IsOpen()) dest_.Close();
  // Giving up was the user's own choice: nothing to report.
  if (code != platform::kGaveUp) ReportIoError(errors_, code, name);
}

int Printer::Open() {
  int rc = dest_.Open(set_.dest, wait_);
  if (rc == 0) {
    std::string out;
    pager_.Start(out, ControlsOf(set_.type));
    rc = dest_.Write(out.data(), out.size(), wait_);
  }
  if (rc != 0) Failed(rc, set_.dest);
  return rc;
}

int Printer::Send(const std::string& bytes) {
  const int rc = dest_.Write(bytes.data(), bytes.size(), wait_);
  if (rc != 0) Failed(rc, set_.dest);
  return rc;
}

int Printer::Print(std::string_view report, int width, const PageHeader& header) {
  if (!dest_.IsOpen()) {
    if (const int rc = Open(); rc != 0) return rc;
  }
  std::string out;
  // Room for indents, sequences and page headers; only an estimate, the string grows if needed.
  out.reserve(report.size() + report.size() / 4);
  pager_.Print(out, report, ControlsOf(set_.type), set_.height, width, set_.indent, header);
  return Send(out);
}

int Printer::PrintWhole(const std::string& name, const std::string& bytes) {
  // Afterwards dest_ is closed, so Failed below only reports.
  Close();
  platform::Destination whole;
  int rc = whole.Open(name, wait_);
  if (rc != 0) {
    Failed(rc, name);
    return rc;
  }
  rc = whole.Write(bytes.data(), bytes.size(), wait_);
  // Closed even after a failed write, and before the file is erased; the write's error takes
  // precedence over the close's.
  const int close_rc = whole.Close();
  if (rc == 0) rc = close_rc;
  if (rc != 0) {
    // A file with half a page is no page: it goes.
    if (!whole.InPlace()) platform::EraseFile(name);
    Failed(rc, name);
  }
  return rc;
}

int Printer::Eject() {
  if (!dest_.IsOpen()) return 0;
  std::string out;
  pager_.Eject(out);
  return Send(out);
}

int Printer::Close() {
  if (!dest_.IsOpen()) return 0;
  std::string out;
  pager_.Finish(out, ControlsOf(set_.type), set_.height > 0);
  int rc = dest_.Write(out.data(), out.size(), wait_);
  // Asked again because the write came in between; the first error is the one reported and
  // returned.
  const int close_rc = dest_.IsOpen() ? dest_.Close() : 0;
  if (rc == 0) rc = close_rc;
  if (rc != 0) Failed(rc, set_.dest);
  return rc;
}

}  // namespace kav::reports
