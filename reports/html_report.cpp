// The HTML page of a report.
#include "reports/html_report.h"

#include <map>
#include <vector>

#include "platform/date.h"
#include "reports/html_markup.h"
#include "reports/html_tables.h"
#include "reports/printer.h"
#include "reports/report_file.h"

namespace kav::reports {

namespace {

// ---- style ----

// Colours of the classes on a light and on a dark page: each chosen for contrast on its
// background. Good and Bad also differ in weight and slant, for readers and printers without
// colour.
struct Scheme {
  // Both schemes below fill these fields by position, so a colour added, removed or moved here
  // must change at the same place in each: the fifth value, for instance, is the background of
  // table headers.
  const char *bg, *fg, *muted, *rule, *head_bg, *title, *agg, *bas, *chn, *good, *bad, *over;
  const char *seg_good, *seg_bad, *seg_n1, *seg_n2, *seg_n3, *seg_num, *tone_good, *tone_bad,
      *tone_mix, *track;
};
constexpr Scheme kLight = {"#ffffff", "#1b1f24", "#59636e", "#d0d7de", "#f1f4f7", "#0a3069",
                           "#0a4a9c", "#116149", "#6f32a8", "#116329", "#b3261e", "#8a5a00",
                           "#2f9e55", "#d9534f", "#d5dae0", "#b4bcc6", "#939ead", "#5b8def",
                           "#dcf3e2", "#fbe3e1", "#f6eed6", "#b4bcc6"};
constexpr Scheme kDark = {"#14171b", "#e6e9ed", "#9aa4af", "#3a424b", "#20262d", "#9ecbff",
                          "#8cb8ff", "#6fd3b5", "#d5a6ff", "#7ee29a", "#ff9b94", "#e3b341",
                          "#3fb760", "#e5534b", "#a3acb7", "#87919d", "#6c7683", "#6c9ef8",
                          "#1d3826", "#47211f", "#3a341f", "#4a525d"};

// Holds nothing but colour rules, so that the style sheet can repeat them for light, dark and
// print. The selectors are the same each time, hence the last block that applies wins.
std::string Colours(const Scheme& s) {
  const std::string bg = s.bg, fg = s.fg;
  return std::string("body{background:") + bg + ";color:" + fg + "}\n" + "a{color:" + s.title +
         "}\n" + ".muted,.doc dt,figcaption{color:" + s.muted + "}\n" +
         "table,th,td,hr.page,.doc,nav.toc{border-color:" + s.rule + "}\n" +
         "th{background:" + s.head_bg + "}\n" + "h2,h3,.t{color:" + s.title + "}\n" +
         ".agg{color:" + s.agg + "}.bas{color:" + s.bas + "}.chn{color:" + s.chn + "}\n" +
         ".good{color:" + s.good + "}.bad{color:" + s.bad + "}.over{color:" + s.over + "}\n" +
         "svg text{fill:" + fg + "}svg text.in{fill:#000}\n" + "svg text.agg{fill:" + s.agg +
         "}svg text.bas{fill:" + s.bas + "}svg text.chn{fill:" + s.chn +
         "}svg text.good{fill:" + s.good + "}svg text.bad{fill:" + s.bad + "}\n" +
         "svg .track{fill:none;stroke:" + s.track + "}svg .bar{fill:" + s.muted + "}\n" +
         "svg .bar.good,svg .seg.good{fill:" + s.seg_good +
         "}svg .bar.bad,svg .seg.bad{fill:" + s.seg_bad + "}\n" + "svg .seg.n1{fill:" + s.seg_n1 +
         "}svg .seg.n2{fill:" + s.seg_n2 + "}svg .seg.n3{fill:" + s.seg_n3 +
         "}svg .seg.num{fill:" + s.seg_num + "}\n" + "svg .seg{stroke:" + bg + "}\n" +
         "td.tgood{background:" + s.tone_good + "}td.tbad{background:" + s.tone_bad +
         "}td.tmix{background:" + s.tone_mix + "}\n";
}

std::string StyleSheet() {
  // Layout and type come first. The border shorthands in here also reset the border colour, so the
  // rules from Colours must follow them to have an effect.
  std::string css =
      ":root{--sans:system-ui,\"Segoe UI\",\"DejaVu Sans\",\"Liberation Sans\",Arial,"
      "sans-serif;--mono:\"DejaVu Sans Mono\",\"Liberation Mono\",Consolas,monospace}\n"
      "body{margin:0 auto;padding:1.5em 2em;max-width:72em;font:15px/1.45 var(--sans)}\n"
      ".doc{border-bottom:2px solid;padding-bottom:.8em;margin-bottom:1em}\n"
      ".doc h1{font-size:1.9em;margin:.1em 0 .2em;line-height:1.2}\n"
      ".doc .kicker{margin:0;text-transform:uppercase;letter-spacing:.08em;font-size:.8em}\n"
      ".doc p.desc{font-size:1.15em;margin:.2em 0 .6em}\n"
      ".doc dl{display:grid;grid-template-columns:max-content 1fr;gap:.1em 1em;margin:0}\n"
      ".doc dd{margin:0;overflow-wrap:anywhere}\n"
      "nav.toc{border-bottom:1px solid;padding-bottom:.6em;margin-bottom:1.2em}\n"
      "nav.toc h2{margin-top:0}\n"
      "nav.toc ol{margin:.2em 0;padding-left:1.6em}\n"
      "nav.toc>ol{columns:2 22em;column-gap:2em}\n"
      "nav.toc li{break-inside:avoid}\n"
      "h2{font-size:1.2em;margin:1.4em 0 .4em;letter-spacing:.02em}\n"
      "h3{font-size:1.05em;margin:1.1em 0 .3em}\n"
      "h2,h3{break-after:avoid;page-break-after:avoid}\n"
      "pre,td.draw,td.num{font-family:var(--mono);font-size:13px}\n"
      "pre{margin:.2em 0;line-height:1.3;white-space:pre}\n"
      "section{margin-bottom:.8em}\n"
      ".hi,.hu,.s,th{font-weight:bold}\n"
      ".ul,.hu{text-decoration:underline}\n"
      // Told apart without colour: Good bold, Bad italic with a dotted underline.
      ".good{font-weight:bold}.bad{font-style:italic;text-decoration:underline dotted}\n"
      "hr.page{border:0;border-top:1px dashed;margin:1.6em 0}\n"
      ".wide{overflow-x:auto;max-width:100%}\n"
      "table{border-collapse:collapse;margin:.4em 0 .8em}\n"
      "th,td{border:1px solid;padding:1px 7px;text-align:left;vertical-align:top}\n"
      "thead th{vertical-align:bottom}\n"
      "tbody+tbody{border-top:3px solid}\n"
      "td.draw{white-space:pre;padding-top:0;padding-bottom:0;line-height:1.45}\n"
      "td.num,th.num{text-align:right}\n"
      "td.note{font-style:italic;white-space:pre-wrap}\n"
      // A table of many columns scrolls sideways rather than squeezing its cells.
      "table.many td,table.many th{white-space:nowrap}\n"
      "table.grid td{font-family:var(--mono);font-size:13px;white-space:nowrap}\n"
      "table.grid th.opt{text-align:left;white-space:nowrap}\n"
      ".charts{display:flex;flex-wrap:wrap;gap:1em 2em;margin:.5em 0 1em}\n"
      "figure{margin:0;break-inside:avoid;page-break-inside:avoid}\n"
      "figcaption{margin-bottom:.3em;font-weight:bold}\n"
      "svg{max-width:100%;height:auto}\n"
      "svg text{font-family:var(--mono);font-size:12px}\n"
      "svg text.good{font-weight:bold}svg text.bad,svg text.undef{font-style:italic}\n"
      "svg .seg{stroke-width:1}\n"
      "svg .stripe{stroke:#fff;stroke-opacity:.55;stroke-width:1.2;fill:none}\n"
      // A value's name inside its bar, over the stripes of a Bad one, keeps a light halo.
      "svg text.in{paint-order:stroke;stroke:#fff;stroke-opacity:.7;stroke-width:3px}\n";
  // The order matters: light is the default, the dark block overrides it when the reader's scheme
  // asks for it, and the print block comes last because the dark query can hold while printing
  // too.
  css += Colours(kLight);
  css += "@media (prefers-color-scheme:dark){\n" + Colours(kDark) + "}\n";
  // Paper: the light colours whatever the screen's scheme; a section that does not fit on
  // the rest of a page starts a new one, a table's header repeats on every page it covers,
  // and what is too wide wraps or shrinks rather than being cut.
  css += "@media print{\n" + Colours(kLight) +
         "@page{margin:12mm}\n"
         "body{padding:0;max-width:none;font-size:10pt}\n"
         "pre,td.draw,td.num{font-size:8pt}\n"
         "table.rpt td,table.rpt th{font-size:8pt}\n"
         "table.grid td,table.grid th,table.many td,table.many th{font-size:6.5pt}\n"
         "table.many td,table.many th{padding:0 1px}\n"
         "pre{white-space:pre-wrap;overflow-wrap:anywhere}\n"
         "section{break-inside:avoid;page-break-inside:avoid}\n"
         "hr.page{border:0;margin:0;break-after:page;page-break-after:always}\n"
         "nav.toc{break-after:page}\n"
         ".wide{overflow:visible}\n"
         "table{max-width:100%}\n"
         "th,td{padding:0 3px;overflow-wrap:anywhere}\n"
         "table.grid td,table.grid th.opt,table.many td,table.many th{white-space:normal}\n"
         "thead{display:table-header-group}\n"
         "tr{break-inside:avoid;page-break-inside:avoid}\n"
         "}\n";
  return css;
}

// ---- the page ----

bool IsControl(std::string_view line, char c) {
  // The line must be the mark alone; a title or heading line, which starts with a mark and goes on
  // with text, does not match.
  return line.size() == 1 && line[0] == c;
}

// The glyphs are escaped already, so the result goes into HTML as it is; passing it through Html
// would escape it twice.
std::string PlainText(const std::vector<Glyph>& g) {
  std::string t;
  for (const Glyph& c : g) t += c.html;
  return t;
}

// A line with something to show after its heading mark.
bool Visible(std::string_view line, int width) {
  // DecodeLine drops the heading mark and the codes, so a line made only of marks and blanks
  // counts as nothing to show.
  for (const Glyph& g : DecodeLine(line, width))
    if (!g.blank) return true;
  return false;
}

// Line gathers lines until a mark ends the block, and Flush turns the block into HTML in body_ and
// an entry in toc_. The lines are kept as views and the charts by reference, so the report text
// and the charts must live until Finish has returned. Contents is complete only after that.
class Page {
 public:
  Page(int width, const EvalCharts& charts) : width_(width), charts_(charts) {}

  void Line(std::string_view line) {
    if (IsControl(line, mark::kSecStart)) {
      // Flushed before the flag is set, so that text waiting from before the section is written as
      // text outside it.
      Flush();
      in_section_ = true;
      return;
    }
    if (IsControl(line, mark::kPageBreak)) {
      Flush();
      body_ += "<hr class=\"page\">\n";
      // A page break ends the chapter: the sections after it are level 2 again. Flush has to come
      // first, as the block still waiting belongs to the old chapter.
      chapter_ = false;
      return;
    }
    if (IsControl(line, mark::kSecEnd)) {
      Flush();
      return;
    }
    lines_.push_back(line);
  }

  std::string Finish() {
    // Writes what is left when the report does not end with a closing mark.
    Flush();
    return body_;
  }

  // The table of contents: the sections' titles as links, a section under the heading of a
  // chapter (a section with nothing but its title) one level down.
  std::string Contents() const {
    // With a single section or none a list of links would be of no use.
    if (toc_.size() < 2) return {};
    std::string out = "<nav class=\"toc\">\n<h2>Contents</h2>\n<ol>\n";
    // Counts the titles first, so that the detail is added to every entry of a repeated title, the
    // first one included.
    std::map<std::string, int> times;
    for (const Entry& e : toc_) ++times[e.text];
    bool sub = false;
    // Each item is left open until the next entry shows whether a nested list goes inside it.
    // Levels 2, 3, 3, 2 give item A holding a list of B and C, then item D; the last open tags are
    // closed after the loop.
    for (std::size_t i = 0; i < toc_.size(); ++i) {
      const Entry& e = toc_[i];
      if (i > 0) {
        if (e.level == 3 && !sub) {
          out += "\n<ol>\n";
          sub = true;
        } else if (e.level == 3) {
          out += "</li>\n";
        } else {
          // Closes the last nested item and its list before the chapter's own item, which has
          // stayed open around them.
          if (sub) out += "</li>\n</ol>\n";
          sub = false;
          out += "</li>\n";
        }
      }
      std::string text = e.text;
      if (times[e.text] > 1 && !e.detail.empty()) text += ": " + e.detail;
      out += "<li><a href=\"#" + e.id + "\">" + text + "</a>";
    }
    if (sub) out += "</li>\n</ol>\n";
    return out + "</li>\n</ol>\n</nav>\n";
  }

 private:
  struct Entry {
    int level;
    std::string id, text;
    std::string detail;  // added to a title that comes more than once
  };

  void Flush() {
    // The state is taken over and reset before any return, so each block starts afresh. The clear
    // is needed because a vector that was moved from is not guaranteed to be empty.
    std::vector<std::string_view> lines = std::move(lines_);
    lines_.clear();
    const bool section = in_section_;
    in_section_ = false;
    // Nothing between two marks writes nothing, but a section opened and closed without lines
    // still gives an empty section element.
    if (lines.empty() && !section) return;
    if (lines.empty() || lines[0].empty() || lines[0][0] != mark::kTitleLine) {
      // Text outside a section, or a section without a title.
      if (section) body_ += "<section>\n";
      body_ += SectionBodyHtml(lines, width_, false);
      if (section) body_ += "</section>\n";
      return;
    }
    const std::vector<Glyph> title = DecodeLine(lines[0], width_);
    const std::vector<std::string_view> rest(lines.begin() + 1, lines.end());
    // A title with no visible line after it is a chapter heading; blank lines do not make it a
    // section with content.
    bool empty = true;
    for (std::string_view l : rest) empty = empty && !Visible(l, width_);
    const std::string text = PlainText(title);
    int eval = 0;
    if (text.starts_with("EVALUATION RESULTS")) {
      // Section 13 names its first column "Option" as a column header; section 7 has a
      // highlighted "Option:" label.
      eval = 7;
      // Looks for the raw marker bytes in front of the word, on heading lines only, so that the
      // word elsewhere in the section does not switch the result from 7 to 13.
      for (std::string_view l : rest)
        if (!l.empty() && l[0] == mark::kHeadLine &&
            l.find("\x1bSOption") != std::string_view::npos)
          eval = 13;
    }
    // Goes before this section's own id is made: the glance section takes the next number and its
    // place in the contents ahead of the first evaluation section.
    if (eval != 0 && !glance_done_) Glance();
    // A chapter heading is always level 2, even when another chapter is open. A title alone, a
    // section with text, a page break and another section with text give 2, 3, 2.
    const int level = empty ? 2 : chapter_ ? 3 : 2;
    if (empty) chapter_ = true;
    // Numbers follow toc_, so the first is s1. They stay unique as long as every id made this way
    // is followed by a push to toc_.
    const std::string id = "s" + std::to_string(toc_.size() + 1);
    toc_.push_back({level, id, text, FirstHighlighted(rest)});
    const std::string h = "h" + std::to_string(level);
    body_ += "<section>\n<" + h + " id=\"" + id + "\">" + GlyphsHtml(title) + "</" + h + ">\n" +
             SectionBodyHtml(rest, width_, true) + "</section>\n";
    if (eval == 7) {
      // The charts are matched to the sections by order alone. The counter moves on even when
      // there is no list for this block, and blocks beyond the end of the lists get no charts.
      if (tree_block_ < charts_.tree_blocks.size())
        body_ += ChartsHtml(charts_.tree_blocks[tree_block_]);
      ++tree_block_;
    } else if (eval == 13) {
      body_ += ChartsHtml(charts_.list);
    }
  }

  // The first highlighted name in lines: what tells apart the entries of a title that comes
  // several times (each function's summary).
  std::string FirstHighlighted(const std::vector<std::string_view>& lines) const {
    // Takes the first unbroken run of class "hi" in the first line that has one. Characters both
    // highlighted and underlined have class "hu", and those beyond the width "over", so neither
    // belongs to a run.
    for (std::string_view l : lines) {
      const std::vector<Glyph> g = DecodeLine(l, width_);
      std::size_t b = 0;
      while (b < g.size() && std::string_view(g[b].cls) != "hi") ++b;
      std::size_t e = b;
      while (e < g.size() && std::string_view(g[e].cls) == "hi") ++e;
      if (b < e) return PlainText(std::vector<Glyph>(g.begin() + b, g.begin() + e));
    }
    return {};
  }

  // The options compared at a glance, before the first evaluation section.
  void Glance() {
    // Set even if there turns out to be nothing to compare, so the question is asked once per
    // page.
    glance_done_ = true;
    if (charts_.compare.empty() && charts_.overview.empty()) return;
    const std::string id = "s" + std::to_string(toc_.size() + 1);
    toc_.push_back({2, id, "OPTIONS AT A GLANCE", ""});
    body_ += "<section class=\"glance\">\n<h2 id=\"" + id + "\">OPTIONS AT A GLANCE</h2>\n" +
             GlanceHtml(charts_) + "</section>\n";
  }

  int width_;
  const EvalCharts& charts_;
  std::string body_;
  // Views into the report text handed to Line, not copies; they wait here for the next Flush.
  std::vector<std::string_view> lines_;
  std::vector<Entry> toc_;
  // Set by a section's start mark and taken back by the Flush that writes the block.
  bool in_section_ = false;
  bool chapter_ = false;
  bool glance_done_ = false;
  // Index of the next list in charts_.tree_blocks.
  std::size_t tree_block_ = 0;
};

// The page's one h1 is the problem's name, with the report title as a small line above it; without
// a name the title itself becomes the h1. The texts are escaped here, so they must come in as raw
// code page 437.
std::string TitleBlock(std::string_view title, const PageHead& head) {
  std::string out = "<header class=\"doc\">\n";
  if (head.problem.empty()) {
    out += "<h1>" + Html(title) + "</h1>\n";
  } else {
    out +=
        "<p class=\"kicker muted\">" + Html(title) + "</p>\n<h1>" + Html(head.problem) + "</h1>\n";
  }
  if (!head.description.empty()) out += "<p class=\"desc\">" + Html(head.description) + "</p>\n";
  // Gathered first, so that no empty list is written when both file and date are missing.
  std::string dl;
  if (!head.file.empty()) dl += "<dt>File</dt><dd>" + Html(head.file) + "</dd>\n";
  if (!head.date.empty()) dl += "<dt>Date</dt><dd>" + Html(head.date) + "</dd>\n";
  if (!dl.empty()) out += "<dl>\n" + dl + "</dl>\n";
  return out + "</header>\n";
}

}  // namespace

PageHead MakePageHead(const Report& r, std::string date) {
  PageHead h;
  h.problem = r.kb.text.Name();
  h.description = r.kb.text.Desc();
  h.file = r.file_name;
  h.date = std::move(date);
  return h;
}

std::string HtmlPage(std::string_view report, int width, const EvalCharts& charts,
                     std::string_view title, const PageHead& head) {
  // A window title has blanks around it.
  while (title.starts_with(' ')) title.remove_prefix(1);
  while (title.ends_with(' ')) title.remove_suffix(1);
  const std::string t = Html(title);
  Page page(width, charts);
  ForEachLine(report, [&](std::string_view line) { page.Line(line); });
  // Kept in a variable on purpose of order: Finish fills the table of contents that Contents
  // reads, though the contents stand before the body in the page.
  const std::string body = page.Finish();
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<meta name=\"color-scheme\" content=\"light dark\">\n<title>" +
         t + "</title>\n<style>\n" + StyleSheet() + "</style>\n</head>\n<body>\n" +
         TitleBlock(title, head) + page.Contents() + "<main>\n" + body +
         "</main>\n</body>\n</html>\n";
}

// Expects a report that is evaluated and already written to r.out, since the page is made from
// that text and the charts from the evaluation. The title is "KAV report", with a colon and the
// name added when the knowledge base has one.
std::string HtmlReport(Report& r) {
  std::string title = "KAV report";
  if (r.kb.text.name_len > 0) title += ": " + r.kb.text.Name();
  return HtmlPage(r.out.Data(), r.lay.width, MakeEvalCharts(r), title,
                  MakePageHead(r, DateText(kDateTemplate, platform::Today())));
}

}  // namespace kav::reports
