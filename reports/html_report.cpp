// The HTML page of a report.
#include "reports/html_report.h"

#include <algorithm>
#include <cstdio>

#include "model/att_context.h"
#include "model/domain.h"
#include "model/value_vectors.h"
#include "platform/cp437.h"
#include "reports/report_file.h"
#include "reports/sections.h"
#include "tui/box_chars.h"
#include "tui/screen_output.h"
#include "tui/text_out.h"

namespace kav::reports {

namespace {

// ---- text ----

void AppendChar(std::string& out, std::uint8_t byte) {
  // The double quote is escaped along with the other three because the result is also placed
  // inside quoted attributes, such as the aria-label of a chart.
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
  // Bytes below 32 and byte 127 also go through the code page table, so they come out as the
  // characters it gives them and not as raw control bytes.
  if (byte >= 32 && byte < 127) {
    out += static_cast<char>(byte);
  } else {
    platform::AppendUtf8(out, platform::Cp437ToUnicode(byte));
  }
}

// Code page 437 text as escaped UTF-8.
std::string Html(std::string_view text) {
  std::string out;
  for (char c : text) AppendChar(out, static_cast<std::uint8_t>(c));
  return out;
}

std::string Fixed(double v, int decimals) {
  char buf[32];
  // The size argument bounds the output: a number longer than 31 characters is cut.
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// ---- colours ----

// The sixteen colours of the text screen, by their number in an attribute byte.
constexpr const char* kPalette[16] = {"#000000", "#0000aa", "#00aa00", "#00aaaa",
                                      "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
                                      "#555555", "#5555ff", "#55ff55", "#55ffff",
                                      "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};

// On paper a colour is its dark form; the greys and white, which would vanish, are black.
const char* PrintColour(int c) {
  // For the other colours the mask drops the bright bit: 12 (#ff5555) becomes 4 (#aa0000), and 14
  // (#ffff55) becomes 6 (#aa5500).
  if (c == 7 || c == 8 || c == 15) return kPalette[0];
  return kPalette[c & 7];
}

// The CSS classes of the markup and the viewer's colour roles they take their colours from;
// the names of attributes and values have the same colours in the charts.
struct ClassRole {
  // These strings have to match the ones MarkerClass, LineHtml and ChartSvg write, since nothing
  // else ties a span to its colour.
  const char* cls;
  tui::Role role;
  bool chart = false;
};
constexpr ClassRole kClassRoles[] = {
    {"t", tui::Role::ViewerSection},           {"s", tui::Role::ViewerHeader},
    {"agg", tui::Role::ViewerAggregate, true}, {"bas", tui::Role::ViewerBasic, true},
    {"chn", tui::Role::ViewerChain, true},     {"good", tui::Role::Good, true},
    {"bad", tui::Role::Bad, true},             {"ul", tui::Role::ViewerUnderline},
    {"hi", tui::Role::ViewerHigh},             {"hu", tui::Role::ViewerBoth},
    {"over", tui::Role::ViewerBeyond},
};

// The low four bits are the foreground and the next three the background: attribute 0x1E gives
// foreground 14 and background 1. The top bit is ignored.
int Fg(tui::Role role) { return tui::SchemeAttr(1, role) & 15; }
int Bg(tui::Role role) { return (tui::SchemeAttr(1, role) >> 4) & 7; }

// The rules of the classes, each in colour(its role's foreground).
template <class F>
std::string ClassRules(F colour) {
  // The caller chooses how a colour number becomes CSS, so the screen and the print rules come
  // from the same table with the same selectors.
  std::string css;
  for (const ClassRole& c : kClassRoles) {
    const std::string cls = c.cls;
    const std::string col = colour(Fg(c.role));
    css += "." + cls + "{color:" + col + "}\n";
    // SVG text and bars are painted by fill and not by color, so chart classes need a second rule.
    // Its extra class makes it more specific than the general "svg text" and "svg .bar" rules, so
    // it wins over them wherever they stand.
    if (c.chart) css += "svg text." + cls + ",svg .bar." + cls + "{fill:" + col + "}\n";
  }
  // A heading is a title.
  return css + "h2{color:" + colour(Fg(tui::Role::ViewerSection)) + "}\n";
}

std::string StyleSheet() {
  const tui::Role text = tui::Role::ViewerText;
  std::string css;
  // The base rules come first and the print block last. Print rules reuse the same selectors, so
  // they take effect on paper only because they come later.
  css += "body{margin:1em 2em;background:" + std::string(kPalette[Bg(text)]) +
         ";color:" + kPalette[Fg(text)] +
         ";font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",monospace;font-size:14px}\n"
         "h1{font-size:1.3em;margin:0 0 1em}\n"
         "h2{font-size:1em;margin:1em 0 .2em;break-after:avoid;page-break-after:avoid}\n"
         "pre{margin:0;font:inherit;line-height:1.15}\n"
         "section{margin-bottom:.6em}\n"
         ".hi,.hu,h2{font-weight:bold}\n"
         ".ul,.hu{text-decoration:underline}\n"
         "hr.page{border:0;border-top:1px dashed " + std::string(kPalette[8]) +
         ";margin:1.5em 0}\n"
         ".charts{display:flex;flex-wrap:wrap;gap:1em;margin:.5em 0 1em}\n"
         "figure.chart{margin:0;break-inside:avoid;page-break-inside:avoid}\n"
         "figcaption{margin-bottom:.3em}\n"
         "svg text{font-family:inherit;font-size:12px;fill:currentColor}\n"
         "svg .track{fill:none;stroke:" + std::string(kPalette[8]) + "}\n"
         "svg .bar{fill:" + std::string(kPalette[Fg(text)]) + "}\n"
         "svg text.undef{font-style:italic}\n";
  css += ClassRules([](int c) { return std::string(kPalette[c]); });
  // Paper: dark text on white, each class in the dark form of its screen colour; a section
  // stays on one page when it fits, a page break of the report starts a new page.
  css += "@media print{\n"
         "@page{margin:15mm}\n"
         "body{margin:0;background:#fff;color:#000;font-size:10pt}\n"
         "section{break-inside:avoid;page-break-inside:avoid}\n"
         "hr.page{border:0;margin:0;break-after:page;page-break-after:always}\n"
         "h1{break-after:avoid}\n"
         "svg .track{stroke:#888}\n"
         "svg .bar{fill:#555}\n";
  // Still inside the @media block, whose closing brace is added by the return below.
  css += ClassRules([](int c) { return std::string(PrintColour(c)); });
  return css + "}\n";
}

// ---- markup ----

// The CSS class of a marker letter.
const char* MarkerClass(char m) {
  // The empty string doubles as the answer "not a marker", which LineHtml uses to ignore unknown
  // codes.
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

// These are the markers that give way to highlighting and underlining in LineHtml; titles and
// subtitles are not among them.
bool IsKindOrClass(char m) {
  return m == mark::kAggr || m == mark::kBasic || m == mark::kChain || m == mark::kGood ||
         m == mark::kBad;
}

// One line of markup as HTML, the visible characters in spans of the class the viewer would
// draw them in; characters beyond the report width in the class "over". Each line starts
// plain, as on the screen.
std::string LineHtml(std::string_view line, int width) {
  std::string out;
  std::string open;  // the class of the open span
  char marker = 0;
  bool hi = false, ul = false;
  int col = 0;
  // Takes the HTML of exactly one screen cell, already escaped, and advances one column whatever
  // its length: "&amp;" is five bytes but one cell.
  auto put = [&](const std::string& text) {
    // The first match wins: being beyond the width hides every other style, and highlighting or
    // underlining hides the marker's class.
    std::string cls = col >= width  ? "over"
                      : hi && ul   ? "hu"
                      : hi         ? "hi"
                      : ul         ? "ul"
                                   : MarkerClass(marker);
    // Spans change only when a visible character arrives, so neighbours of the same class share
    // one span and markers with no text between them leave no empty one.
    if (cls != open) {
      if (!open.empty()) out += "</span>";
      if (!cls.empty()) out += "<span class=\"" + cls + "\">";
      open = cls;
    }
    out += text;
    ++col;
  };
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // In first position this byte tells the kind of line; it is not shown and takes no column.
    if (i == 0 && (c == mark::kTitleLine || c == mark::kHeadLine)) continue;
    if (c != mark::kEsc) {
      std::string t;
      AppendChar(t, static_cast<std::uint8_t>(c));
      put(t);
      continue;
    }
    // An escape byte at the very end has no code after it, so the line simply ends there.
    if (++i >= line.size()) break;
    const char code = line[i];
    std::string t;
    switch (code) {
      case mark::kBox:
        if (++i < line.size()) {
          // The byte less 32 holds four base-3 digits, one per argument of BoxChr. Byte 82 gives
          // 50, which splits into 1, 2, 1, 2. A byte outside the 81 combinations is consumed but
          // draws nothing.
          const int j = static_cast<std::uint8_t>(line[i]) - 32;
          if (j >= 0 && j < 81) {
            platform::AppendUtf8(
                t, platform::Cp437ToUnicode(tui::BoxChr(j / 27, j / 9 % 3, j / 3 % 3, j % 3)));
            put(t);
          }
        }
        break;
      case mark::kAtLeast:
        put("\u2265");
        break;
      case mark::kAtMost:
        put("\u2264");
        break;
      case mark::kEq:
        put(" ");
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
        // An upper-case letter starts a class and its lower-case form ends it. The end sets the
        // marker to 0 whichever class was on, so markers do not nest.
        const char upper = code >= 'a' && code <= 'z' ? static_cast<char>(code - 32) : code;
        if (*MarkerClass(upper) == 0) break;
        // Under highlighting or underlining both the start and the end of a kind or class marker
        // are dropped, not postponed; the marker set earlier shows again once the style ends.
        if ((hi || ul) && IsKindOrClass(upper)) break;
        marker = upper == code ? code : 0;
        break;
      }
    }
  }
  if (!open.empty()) out += "</span>";
  return out;
}

// ---- charts ----

constexpr int kRowH = 16;
constexpr double kCharW = 7.3;  // 12px monospace

std::string ChartSvg(const EvalChart& c) {
  // Lengths are taken from the unescaped names, where one byte is one character; starting from 1
  // keeps the column from being empty.
  std::size_t longest = 1;
  for (const ChartAtt& a : c.atts) {
    longest = std::max(longest, a.name.size());
    // Value names are drawn 16 pixels to the right, about two characters, hence the 2 added to
    // their length.
    for (const ChartAtt::Bar& b : a.bars) longest = std::max(longest, b.value.size() + 2);
  }
  // The bars start right of the widest label: if longest is 10, at 8 + 73 + 8 = 89. The 48 added
  // in the next line leaves room for the number after the bar.
  const double bar_x = 8 + kCharW * static_cast<double>(longest) + 8;
  const double w = bar_x + kChartBarLen + 48;
  std::string body;
  int y = 0;
  // The text t goes in as it is, so callers must escape it. SVG places text by its baseline, which
  // is why 12 is added to the top of the row.
  auto text = [&](double x, const char* cls, const std::string& t) {
    body += "<text x=\"" + Fixed(x, 1) + "\" y=\"" + std::to_string(y + 12) + "\"";
    if (*cls) body += " class=\"" + std::string(cls) + "\"";
    body += ">" + t + "</text>\n";
  };
  for (const ChartAtt& a : c.atts) {
    const char* kind = a.kind == model::kAggregate ? "agg" : a.kind == model::kChain ? "chn" : "bas";
    text(0, kind, Html(a.name));
    y += kRowH;
    // An attribute with a message or a single number takes one row for it; an attribute with
    // neither text nor bars gets an empty row.
    if (!a.text.empty() || a.bars.empty()) {
      text(16, a.undefined ? "undef" : "", Html(a.text));
      y += kRowH;
    } else {
      for (const ChartAtt::Bar& b : a.bars) {
        const char* cls = b.cls == model::kClsGood ? "good" : b.cls == model::kClsBad ? "bad" : "";
        text(16, cls, Html(b.value));
        // Only the drawn length is clamped; the data attribute, the tooltip and the printed number
        // keep the value as it is. A mu of 0.25 fills a quarter of the track.
        const double len = std::clamp(b.mu, 0.0, 1.0) * kChartBarLen;
        body += "<rect class=\"track\" x=\"" + Fixed(bar_x, 1) + "\" y=\"" +
                std::to_string(y + 2) + "\" width=\"" + Fixed(kChartBarLen, 2) +
                "\" height=\"12\"/>\n";
        // Written after the track because SVG paints in document order, so the bar lies on top of
        // its frame.
        body += "<rect class=\"bar" + std::string(*cls ? " " : "") + cls + "\" x=\"" +
                Fixed(bar_x, 1) + "\" y=\"" + std::to_string(y + 2) + "\" width=\"" +
                Fixed(len, 2) + "\" height=\"12\" data-mu=\"" + Fixed(b.mu, 4) + "\"><title>" +
                Html(b.value) + ": " + Fixed(b.mu, 2) + "</title></rect>\n";
        text(bar_x + kChartBarLen + 6, "", Fixed(b.mu, 2));
        y += kRowH;
      }
    }
    // With this gap, an attribute with three bars takes 16 + 3 * 16 + 4 = 68 pixels. The final y
    // is the height of the picture, which is why the body is built before the svg tag.
    y += 4;
  }
  // The label is an attribute value, so it repeats the caption's words without the spans.
  std::string label = Html(c.option_name);
  if (!c.group_name.empty()) label += ", group " + Html(c.group_name);
  return "<figure class=\"chart\" data-option=\"" + std::to_string(c.option) +
         "\" data-group=\"" + std::to_string(c.group) + "\">\n<figcaption>Option <span class=\"hi\">" +
         Html(c.option_name) + "</span>" +
         (c.group_name.empty() ? std::string()
                               : ", group <span class=\"hi\">" + Html(c.group_name) + "</span>") +
         "</figcaption>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Fixed(w, 0) +
         "\" height=\"" + std::to_string(y) + "\" viewBox=\"0 0 " + Fixed(w, 0) + " " +
         std::to_string(y) + "\" role=\"img\" aria-label=\"" + label + "\">\n" + body +
         "</svg>\n</figure>\n";
}

std::string ChartsHtml(const std::vector<EvalChart>& charts) {
  if (charts.empty()) return {};
  std::string out = "<div class=\"charts\">\n";
  for (const EvalChart& c : charts) out += ChartSvg(c);
  return out + "</div>\n";
}

ChartAtt ChartOf(KnowledgeBase& kb, int a, const store::ValElem& e) {
  ChartAtt c;
  c.name = kb.A(a).text.Name();
  c.kind = kb.A(a).kind;
  const int size = model::DomSize(kb, a);
  // The negative sizes are special cases and have to be tested before "size < 2", which would
  // catch them too. This one must also return before the domain is locked below.
  if (size == -1) {
    c.text = "<undefined domain>";
    return c;
  }
  auto d = kb.LockDom(kb.A(a).dom);
  if (size == -2) {
    // At this size the element is a single number kept in the first membership slot, so it is
    // shown as text with its unit and no bars.
    c.text = tui::FmtReal(e.mem[0], 0, d->Decimals());
    if (d->Unit().name_len > 0) c.text += " " + d->Unit().Name();
  } else if (size < 2) {
    c.text = "<incomplete domain>";
  } else if (model::IsUndef(e)) {
    c.undefined = true;
    c.text = "undefined (*)";
  } else {
    for (int v = 1; v <= size; ++v) {
      // Value v has its membership at v - 1; values with membership 0 are kept too, as empty
      // tracks.
      c.bars.push_back({d->Value(v).Name(), d->Class(v), e.mem[v - 1]});
    }
  }
  return c;
}

std::vector<EvalChart> ChartsFor(Report& r, const std::vector<int>& opts) {
  KnowledgeBase& kb = r.kb;
  std::vector<int> tops;
  // The root gets no chart entry of its own; the attributes directly below it stand in for it.
  if (r.lay.subtree == model::kRoot) {
    const model::AttRec& root = kb.A(model::kRoot);
    for (int i = 1; i <= root.low_count; ++i) tops.push_back(root.links[i]);
  } else {
    tops.push_back(r.lay.subtree);
  }
  std::vector<EvalChart> charts;
  for (int o : opts) {
    // The option's vector is locked once and serves all of its groups.
    auto vec = kb.LockVal(kb.opt[o].vec);
    for (int g : r.Groups()) {
      EvalChart c;
      c.option = o;
      c.group = g;
      c.option_name = kb.opt[o].text.Name();
      // With a single group the name stays empty, which makes ChartSvg leave the group out of
      // caption and label.
      if (kb.grp_count > 1) c.group_name = kb.grp[g].Name();
      for (int a : tops) {
        // A basic attribute has one value in every group.
        const int slot_group = kb.A(a).kind == model::kBasic ? 1 : g;
        c.atts.push_back(ChartOf(kb, a, model::GetElem(kb, a, slot_group, *vec)));
      }
      charts.push_back(std::move(c));
    }
  }
  return charts;
}

// ---- the page ----

bool IsControl(std::string_view line, char c) { return line.size() == 1 && line[0] == c; }

// The visible text of a title line, for recognising the section.
std::string TitleText(std::string_view line) {
  std::string t;
  // Starts after the title-line byte and skips each escape with its code, so a marker inside the
  // title cannot spoil the comparison of its beginning.
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (line[i] == mark::kEsc) {
      ++i;
      continue;
    }
    t += line[i];
  }
  return t;
}

// Turns the report's lines into HTML as they arrive in order. Text opens a pre block when it is
// first needed, a title records which evaluation section has begun, and CloseSection ends the open
// elements and adds that section's charts. Finish has to be the last call, since it closes
// whatever the last line left open.
class Page {
 public:
  Page(int width, const EvalCharts& charts) : width_(width), charts_(charts) {}

  void Line(std::string_view line) {
    if (IsControl(line, mark::kSecStart)) {
      // Closing first covers a section that starts without an end line before it; if nothing is
      // open, this writes nothing.
      CloseSection();
      out_ += "<section>\n";
      in_section_ = true;
      return;
    }
    if (IsControl(line, mark::kPageBreak)) {
      CloseSection();
      out_ += "<hr class=\"page\">\n";
      return;
    }
    if (IsControl(line, mark::kSecEnd)) {
      // Printed as an empty line; what follows belongs to no section until the next starts.
      Text("");
      CloseSection();
      return;
    }
    if (!line.empty() && line[0] == mark::kTitleLine) {
      // A heading may not stand inside pre, so the text block ends here and the next plain line
      // opens a new one.
      ClosePre();
      const std::string title = TitleText(line);
      // Both evaluation sections have titles that begin this way, so 7 is only a first assumption,
      // corrected to 13 when the header line turns up. Another title in the same section sets the
      // value anew.
      eval_ = title.starts_with("EVALUATION RESULTS") ? 7 : 0;
      out_ += "<h2>" + LineHtml(line, width_) + "</h2>\n";
      return;
    }
    // Section 13's header names its first column "Option" as a column header; section 7 has
    // a highlighted "Option:" label.
    if (eval_ != 0 && !line.empty() && line[0] == mark::kHeadLine &&
        line.find("\x1bSOption") != std::string_view::npos) {
      eval_ = 13;
    }
    Text(line);
  }

  std::string Finish() {
    CloseSection();
    return out_;
  }

 private:
  void Text(std::string_view line) {
    if (!in_pre_) {
      // A line end right after <pre> is dropped by the parser: this one keeps the first line.
      out_ += "<pre>\n";
      in_pre_ = true;
    }
    out_ += LineHtml(line, width_) + "\n";
  }
  void ClosePre() {
    if (!in_pre_) return;
    out_ += "</pre>\n";
    in_pre_ = false;
  }
  void CloseSection() {
    // The order matters: pre lies inside the section and must close first, and the charts come
    // after the section so that they are not part of the block print tries to keep on one page.
    ClosePre();
    if (in_section_) out_ += "</section>\n";
    in_section_ = false;
    if (eval_ == 7) {
      // The sections and the chart blocks are paired by position: the second tree section takes
      // tree_blocks[1]. The counter moves on even when there is no block for it, and such a
      // section simply has no charts.
      if (tree_block_ < charts_.tree_blocks.size()) out_ += ChartsHtml(charts_.tree_blocks[tree_block_]);
      ++tree_block_;
    } else if (eval_ == 13) {
      out_ += ChartsHtml(charts_.list);
    }
    // Without this reset, the section start that follows a section end would close again and write
    // the same charts twice.
    eval_ = 0;
  }

  int width_;
  // Held by reference, so the charts must outlive the Page.
  const EvalCharts& charts_;
  std::string out_;
  bool in_pre_ = false;
  bool in_section_ = false;
  int eval_ = 0;  // the evaluation section being written: 7, 13 or 0
  std::size_t tree_block_ = 0;
};

}  // namespace

EvalCharts MakeEvalCharts(Report& r) {
  EvalCharts c;
  // With no options or no groups the charts stay empty, and the page is written without them.
  if (r.lay.opt_in == 0 || r.lay.grp_in == 0) return c;
  // Page relies on this order: the blocks must come in the same sequence as the tree sections in
  // the report.
  for (const std::vector<int>& block : EvalTreeColumns(r).blocks) {
    c.tree_blocks.push_back(ChartsFor(r, block));
  }
  // The list section is not split into blocks, so it gets the charts of all selected options
  // together.
  c.list = ChartsFor(r, r.Options());
  return c;
}

std::string HtmlPage(std::string_view report, int width, const EvalCharts& charts,
                     std::string_view title) {
  // Escaped once here for both the title element and the heading.
  const std::string t = Html(title);
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
      t + "</title>\n<style>\n" + StyleSheet() + "</style>\n</head>\n<body>\n<h1>" + t +
      "</h1>\n";
  Page page(width, charts);
  ForEachLine(report, [&](std::string_view line) { page.Line(line); });
  return out + page.Finish() + "</body>\n</html>\n";
}

std::string HtmlReport(Report& r) {
  std::string title = "KAV report";
  if (r.kb.text.name_len > 0) title += ": " + r.kb.text.Name();
  // The page is made from what r.out already holds, so the sections must have been written before
  // this call.
  return HtmlPage(r.out.Data(), r.lay.width, MakeEvalCharts(r), title);
}

}  // namespace kav::reports
