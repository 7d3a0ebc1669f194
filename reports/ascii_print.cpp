// The "ASCII" printer.
#include "reports/ascii_print.h"

#include "platform/cp437.h"
#include "reports/printer.h"
#include "reports/report_file.h"

namespace kav::reports {

namespace {

// The printed line, each byte through put_byte.
template <class F>
void PrintLine(std::string_view line, int width, int indent, F put_byte) {
  std::string out;
  PrintReportLine(out, line, ControlsOf(PrinterType::kAscii), width, indent);
  for (char c : out) put_byte(c);
}

// Each printed line, without its line end, through f: section-start and page-break lines
// are not printed.
template <class F>
void PrintedLines(std::string_view report, F f) {
  ForEachLine(report, [&](std::string_view line) {
    // Both tests need a line of exactly one byte, so a longer line that merely starts with one of
    // these bytes still goes to f.
    if (line.size() == 1 && (line[0] == mark::kSecStart || line[0] == mark::kPageBreak)) return;
    f(line);
  });
}

}  // namespace

std::string AsciiLine(std::string_view line, int width, int indent) {
  std::string out;
  PrintReportLine(out, line, ControlsOf(PrinterType::kAscii), width, indent);
  return out;
}

std::string AsciiText(std::string_view report, int width, int indent) {
  std::string out;
  // This is only a starting capacity; indents can push the text past it and the string then grows.
  out.reserve(report.size());
  PrintedLines(report, [&](std::string_view line) {
    // A section-end line skips the printing but still gets the LF below, which is how it turns
    // into an empty line.
    if (!(line.size() == 1 && line[0] == mark::kSecEnd)) {
      PrintLine(line, width, indent, [&](char c) { out += c; });
    }
    out += '\n';
  });
  return out;
}

std::string AsciiTextUtf8(std::string_view report, int width) {
  std::string out;
  out.reserve(report.size());
  PrintedLines(report, [&](std::string_view line) {
    if (!(line.size() == 1 && line[0] == mark::kSecEnd)) {
      PrintLine(line, width, 0, [&](char c) {
        const auto byte = static_cast<std::uint8_t>(c);
        // The layout is finished before this conversion, so width and indent count code-page
        // bytes, one per cell. Byte 0x82 (é) therefore takes one column although it adds two bytes
        // to out. Converting the line first would make accented text reach the width too early.
        if (byte >= 32 && byte < 127) {
          out += c;
        } else {
          platform::AppendUtf8(out, platform::Cp437ToUnicode(byte));
        }
      });
    }
    out += '\n';
  });
  return out;
}

}  // namespace kav::reports
