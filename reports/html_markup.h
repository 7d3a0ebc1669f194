// One line of the report file's markup decoded into the characters a reader sees, each with
// the CSS class that the viewer's colour role for it maps to, and runs of those characters
// written back as HTML. The page's preformatted blocks and its tables are both made of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kav::reports {

struct Glyph {
  std::string html;      // the character, escaped, in UTF-8
  const char* cls = "";  // "" for plain text
  bool blank = false;
  bool box = false;   // a box-drawing junction
  bool head = false;  // inside a column header's marker, or underlined or highlighted
};

// The characters of one line (control characters of the line's start dropped); those beyond
// the report width get the class "over".
std::vector<Glyph> DecodeLine(std::string_view line, int width);

// Glyphs [from, to) as HTML: each run of one class in a span of that class.
std::string GlyphsHtml(const std::vector<Glyph>& g, std::size_t from, std::size_t to);
inline std::string GlyphsHtml(const std::vector<Glyph>& g) {
  return GlyphsHtml(g, 0, g.size());
}

// Code page 437 text as escaped UTF-8.
void AppendHtmlChar(std::string& out, std::uint8_t byte);
std::string Html(std::string_view text);

}  // namespace kav::reports
