// Report markup decoded into classed characters and written back as HTML.
#include "reports/html_markup.h"

#include "platform/cp437.h"
#include "reports/report_file.h"
#include "tui/box_chars.h"

namespace kav::reports {

namespace {

// The CSS class of a marker letter.
const char* MarkerClass(char m) {
  // The empty string for a letter without a class does double duty: it styles plain text, and
  // DecodeLine reads it as the sign of an unknown code.
  switch (m) {
    case mark::kTitle:
      return "t";
    case mark::kSub:
      return "s";
    case mark::kAggr:
      return "agg";
    case mark::kBasic:
      return "bas";
    case mark::kChain:
      return "chn";
    case mark::kGood:
      return "good";
    case mark::kBad:
      return "bad";
    default:
      return "";
  }
}

// Leaves out the title and column header markers, so those two still change the current marker
// while highlight or underline is on.
bool IsKindOrClass(char m) {
  return m == mark::kAggr || m == mark::kBasic || m == mark::kChain || m == mark::kGood ||
         m == mark::kBad;
}

}  // namespace

void AppendHtmlChar(std::string& out, std::uint8_t byte) {
  switch (byte) {
    case '&':
      out += "&amp;";
      return;
    case '<':
      out += "&lt;";
      return;
    case '>':
      out += "&gt;";
      return;
    case '"':
      out += "&quot;";
      return;
    default:
      break;
  }
  // Plain ASCII is the same in UTF-8. Every other byte, the control codes below 32 included, goes
  // through the code page table.
  if (byte >= 32 && byte < 127) {
    out += static_cast<char>(byte);
  } else {
    platform::AppendUtf8(out, platform::Cp437ToUnicode(byte));
  }
}

std::string Html(std::string_view text) {
  std::string out;
  for (char c : text) AppendHtmlChar(out, static_cast<std::uint8_t>(c));
  return out;
}

// Each line starts plain, as on the screen; kind and class markers do not count while
// highlight or underline is on.
std::vector<Glyph> DecodeLine(std::string_view line, int width) {
  std::vector<Glyph> out;
  char marker = 0;
  bool hi = false, ul = false;
  auto put = [&](std::string text, bool blank, bool box = false) {
    Glyph g;
    g.html = std::move(text);
    // Taken before the push, so it is the column counted from 0: with a width of 80 the 81st
    // character is the first to be "over", a class that wins over all others.
    const int col = static_cast<int>(out.size());
    g.cls = col >= width ? "over" : hi && ul ? "hu" : hi ? "hi" : ul ? "ul" : MarkerClass(marker);
    g.blank = blank;
    g.box = box;
    g.head = hi || ul || marker == mark::kSub;
    out.push_back(std::move(g));
  };
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (i == 0 && (c == mark::kTitleLine || c == mark::kHeadLine)) continue;
    if (c != mark::kEsc) {
      std::string t;
      AppendHtmlChar(t, static_cast<std::uint8_t>(c));
      put(std::move(t), c == ' ');
      continue;
    }
    // An escape that ends the line has no code after it and is dropped.
    if (++i >= line.size()) break;
    const char code = line[i];
    switch (code) {
      case mark::kBox:
        if (++i < line.size()) {
          // The byte packs four base 3 digits above a blank: 'H' is 72, less 32 gives 40, which
          // splits into 1, 1, 1, 1. Anything outside 0 to 80 shows nothing and takes no column.
          const int j = static_cast<std::uint8_t>(line[i]) - 32;
          if (j >= 0 && j < 81) {
            std::string t;
            platform::AppendUtf8(
                t, platform::Cp437ToUnicode(tui::BoxChr(j / 27, j / 9 % 3, j / 3 % 3, j % 3)));
            put(std::move(t), false, true);
          }
        }
        break;
      case mark::kAtLeast:
        put("\u2265", false);
        break;
      case mark::kAtMost:
        put("\u2264", false);
        break;
      case mark::kEq:
        put(" ", true);
        break;
      case mark::kUnder:
        ul = true;
        break;
      case 'u':
        ul = false;
        break;
      case mark::kHigh:
        hi = true;
        break;
      case 'h':
        hi = false;
        break;
      default: {
        const char upper = code >= 'a' && code <= 'z' ? static_cast<char>(code - 32) : code;
        if (*MarkerClass(upper) == 0) break;
        // Opening and closing codes are both skipped here, so a marker set before the highlight is
        // back in force once it ends.
        if ((hi || ul) && IsKindOrClass(upper)) break;
        // Markers do not nest: an opening letter replaces the current one, and the lower case form
        // of any known letter returns to plain text, whichever was open.
        marker = upper == code ? code : 0;
        break;
      }
    }
  }
  return out;
}

std::string GlyphsHtml(const std::vector<Glyph>& g, std::size_t from, std::size_t to) {
  std::string out;
  std::string_view open;
  for (std::size_t i = from; i < to && i < g.size(); ++i) {
    const std::string_view cls = g[i].cls;
    // Classes are compared by their text, not by pointer. The old span closes before the next
    // opens, so spans never nest, and a plain run gets none.
    if (cls != open) {
      if (!open.empty()) out += "</span>";
      if (!cls.empty()) out += "<span class=\"" + std::string(cls) + "\">";
      open = cls;
    }
    out += g[i].html;
  }
  if (!open.empty()) out += "</span>";
  return out;
}

}  // namespace kav::reports
