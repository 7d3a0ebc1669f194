// The "ASCII" printer.
#include "reports/ascii_print.h"

#include "platform/cp437.h"
#include "reports/report_file.h"

namespace kav::reports {

namespace {

// The plain single horizontal line prints as a blank, every other junction as a dot.
char AsciiJunction(char j) {
  return j == JunctionChar(0, 1, 0, 1) ? ' ' : '.';
}

// The printed line, each byte through put_byte.
template <class F>
void PrintLine(std::string_view line, int width, int indent, F put_byte) {
  for (int i = 0; i < indent; ++i) put_byte(' ');
  int col = 0;
  int held = 0;  // blanks not yet written
  auto put = [&](char c) {
    ++col;
    if (col > width) return;
    if (c == ' ') {
      ++held;
      return;
    }
    for (; held > 0; --held) put_byte(' ');
    put_byte(c);
  };
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == mark::kEsc) {
      if (++i >= line.size()) break;
      const char code = line[i];
      if (code == mark::kBox) {
        if (++i < line.size()) put(AsciiJunction(line[i]));
      } else if (code == mark::kAtLeast || code == mark::kAtMost || code == mark::kEq) {
        put(code);
      }
      // Every other escape switches a printer mode; "ASCII" has none.
      continue;
    }
    if (c == mark::kTitleLine || c == mark::kHeadLine) continue;
    put(c);
  }
}

// Each printed line, without its line end, through f.
template <class F>
void PrintedLines(std::string_view report, F f) {
  std::size_t pos = 0;
  while (pos < report.size()) {
    std::size_t end = report.find('\n', pos);
    if (end == std::string_view::npos) end = report.size();
    std::string_view line = report.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = end + 1;
    if (line.size() == 1 && (line[0] == mark::kSecStart || line[0] == mark::kPageBreak)) continue;
    f(line);
  }
}

}  // namespace

std::string AsciiLine(std::string_view line, int width, int indent) {
  std::string out;
  PrintLine(line, width, indent, [&](char c) { out += c; });
  return out;
}

std::string AsciiText(std::string_view report, int width, int indent) {
  std::string out;
  out.reserve(report.size());
  PrintedLines(report, [&](std::string_view line) {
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
