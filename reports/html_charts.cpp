// The charts of the HTML page, as inline SVG, and the grid of the options' values.
#include "reports/html_charts.h"

#include <algorithm>
#include <cstdio>

#include "model/att_context.h"
#include "model/domain.h"
#include "model/value_vectors.h"
#include "reports/html_markup.h"
#include "reports/sections.h"
#include "reports/text_pieces.h"
#include "tui/text_out.h"

namespace kav::reports {

namespace {

// The buffer holds 31 characters and the end mark; a longer number is cut by snprintf, not written
// past the end.
std::string Fixed(double v, int decimals) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// Any kind other than aggregate or chain gets the basic class, so a new kind would be shown as
// basic until it is added here.
const char* KindClass(int kind) {
  return kind == model::kAggregate ? "agg" : kind == model::kChain ? "chn" : "bas";
}

// A value that is neither Good nor Bad gives an empty string, never null: Svg::Text looks at the
// first character to decide whether to write a class attribute.
const char* ClassOf(int cls) {
  return cls == model::kClsGood ? "good" : cls == model::kClsBad ? "bad" : "";
}

// ---- data ----

ChartAtt ChartOf(KnowledgeBase& kb, int a, const store::ValElem& e) {
  // The result has one of two forms, and both SVG builders choose by it: a text with no bars (no
  // usable domain, undefined, or a number with its unit), or one bar per domain value with no
  // text.
  ChartAtt c;
  c.name = kb.A(a).text.Name();
  c.kind = kb.A(a).kind;
  const int size = model::DomSize(kb, a);
  // A size of -1 means there is no domain, so this return has to come before the domain is locked;
  // -2 means a continuous domain, whose single number is in mem[0].
  if (size == -1) {
    c.text = "<undefined domain>";
    return c;
  }
  auto d = kb.LockDom(kb.A(a).dom);
  if (size == -2) {
    c.contiguous = true;
    c.number = e.mem[0];
    c.text = tui::FmtReal(e.mem[0], 0, d->Decimals());
    if (d->Unit().name_len > 0) c.text += " " + d->Unit().Name();
  } else if (size < 2) {
    c.text = "<incomplete domain>";
  } else if (model::IsUndef(e)) {
    c.undefined = true;
    c.text = "undefined (*)";
  } else {
    // Domain values count from 1 and their degrees from 0: the degree of value 3 is mem[2]. Bars
    // keep the domain's order, zero degrees included, which Shade and the legend rely on.
    for (int v = 1; v <= size; ++v) {
      c.bars.push_back({d->Value(v).Name(), d->Class(v), e.mem[v - 1]});
    }
  }
  return c;
}

// The top attributes of the report: the trees', or the subtree's own attribute.
std::vector<int> Tops(const Report& r) {
  // The root itself is never charted. Its links are read from 1 to low_count, so a report on the
  // whole model can have several top attributes.
  std::vector<int> tops;
  if (r.lay.subtree == model::kRoot) {
    const model::AttRec& root = r.kb.A(model::kRoot);
    for (int i = 1; i <= root.low_count; ++i) tops.push_back(root.links[i]);
  } else {
    tops.push_back(r.lay.subtree);
  }
  return tops;
}

// A basic attribute has one value in every group.
store::ValElem ElemOf(KnowledgeBase& kb, int a, int g, const store::ValView& vec) {
  // Group 1 is read for a basic attribute whatever g is, so callers can pass the group they are
  // working on without checking the kind.
  return model::GetElem(kb, a, kb.A(a).kind == model::kBasic ? 1 : g, vec);
}

// Charts come out by option in the order of opts, and within an option by group. Two options and
// three groups give six charts, each holding all the top attributes.
std::vector<EvalChart> ChartsFor(Report& r, const std::vector<int>& opts) {
  KnowledgeBase& kb = r.kb;
  const std::vector<int> tops = Tops(r);
  std::vector<EvalChart> charts;
  for (int o : opts) {
    auto vec = kb.LockVal(kb.opt[o].vec);
    for (int g : r.Groups()) {
      EvalChart c;
      c.option = o;
      c.group = g;
      c.option_name = kb.opt[o].text.Name();
      // The name stays empty when there is only one group, and the captions and headings leave the
      // group out on an empty name.
      if (kb.grp_count > 1) c.group_name = kb.grp[g].Name();
      for (int a : tops) c.atts.push_back(ChartOf(kb, a, ElemOf(kb, a, g, *vec)));
      charts.push_back(std::move(c));
    }
  }
  return charts;
}

// Turns the data round: one chart per top attribute and group, with a row per option. A basic
// attribute gets one chart only, so with three groups one basic and one aggregate top give 1 + 3 =
// 4 charts.
std::vector<Comparison> Comparisons(Report& r) {
  KnowledgeBase& kb = r.kb;
  std::vector<Comparison> out;
  for (int a : Tops(r)) {
    const bool basic = kb.A(a).kind == model::kBasic;
    for (int g : r.Groups()) {
      Comparison c;
      c.att = a;
      // Group 0 marks a comparison that holds for every group; GlanceHtml picks these out by that
      // number and prints them after the groups.
      c.group = basic ? 0 : g;
      c.att_name = kb.A(a).text.Name();
      c.kind = kb.A(a).kind;
      if (!basic && kb.grp_count > 1) c.group_name = kb.grp[g].Name();
      for (int o : r.Options()) {
        auto vec = kb.LockVal(kb.opt[o].vec);
        ChartAtt v = ChartOf(kb, a, ElemOf(kb, a, g, *vec));
        // ChartOf put the attribute's name here, but the rows of a comparison are options.
        v.name = kb.opt[o].text.Name();
        // The first option that has bars supplies the legend, since undefined options have none.
        // It stays empty for a continuous domain, and then no legend is drawn.
        if (c.legend.empty()) c.legend = v.bars;
        c.options.push_back(o);
        c.values.push_back(std::move(v));
      }
      out.push_back(std::move(c));
      if (basic) break;
    }
  }
  return out;
}

// Wide enough that no value name is cut.
constexpr int kGridField = 200;

// Gives 0 for bad, 1 for neutral, 2 for good and 3 for mixed, from the classes of the values with
// a degree above zero. Good with Bad is tested first, so it is mixed even when a None value is
// present too; Good 0.6 with None 0.4 is neutral.
int Tone(KnowledgeBase& kb, int a, const store::ValElem& e) {
  const int size = model::DomSize(kb, a);
  // This also catches the negative sizes, so the domain is locked only when it has at least two
  // values to look at.
  if (size < 2 || model::IsUndef(e)) return 1;
  auto d = kb.LockDom(kb.A(a).dom);
  bool good = false, bad = false, other = false;
  for (int v = 1; v <= size; ++v) {
    if (e.mem[v - 1] <= 0) continue;
    const int cls = d->Class(v);
    good = good || cls == model::kClsGood;
    bad = bad || cls == model::kClsBad;
    other = other || cls == model::kClsNone;
  }
  if (good && bad) return 3;
  if (other || (!good && !bad)) return 1;
  return good ? 2 : 0;
}

std::vector<Overview> Overviews(Report& r) {
  KnowledgeBase& kb = r.kb;
  // The columns are collected once and shared by all groups. Chains get no column of their own.
  std::vector<int> atts;
  for (int top : Tops(r)) {
    model::Preorder(kb, top, [&](int a) {
      if (kb.A(a).kind != model::kChain) atts.push_back(a);
    });
  }
  std::vector<Overview> out;
  for (int g : r.Groups()) {
    Overview v;
    v.group = g;
    if (kb.grp_count > 1) v.group_name = kb.grp[g].Name();
    v.atts = atts;
    for (int a : atts) {
      v.att_names.push_back(kb.A(a).text.Name());
      v.att_kinds.push_back(kb.A(a).kind);
    }
    for (int o : r.Options()) {
      v.options.push_back(o);
      v.option_names.push_back(kb.opt[o].text.Name());
      auto vec = kb.LockVal(kb.opt[o].vec);
      // Cells and tones are filled in step with atts, one entry per column; OverviewHtml reads
      // both with the same indexes.
      std::vector<std::string> cells;
      std::vector<int> tones;
      for (int a : atts) {
        RptWriter w;
        w.Field(OptValText(kb, a, o, g, kGridField), 0);
        std::string m = w.Data();
        while (!m.empty() && m.back() == ' ') m.pop_back();
        cells.push_back(std::move(m));
        tones.push_back(Tone(kb, a, ElemOf(kb, a, g, *vec)));
      }
      v.cells.push_back(std::move(cells));
      v.tones.push_back(std::move(tones));
    }
    out.push_back(std::move(v));
  }
  return out;
}

// ---- SVG ----

constexpr int kRowH = 16;
constexpr double kCharW = 7.3;  // 12px monospace

// Collects elements in body first, because the size is known only after the last row is placed;
// Done then wraps them. Strings are inserted as they are, so names must have gone through Html
// before they get here.
struct Svg {
  std::string body;
  void Text(double x, double y, const char* cls, const std::string& t,
            const char* anchor = nullptr) {
    body += "<text x=\"" + Fixed(x, 1) + "\" y=\"" + Fixed(y, 1) + "\"";
    if (*cls) body += " class=\"" + std::string(cls) + "\"";
    if (anchor != nullptr) body += " text-anchor=\"" + std::string(anchor) + "\"";
    body += ">" + t + "</text>\n";
  }
  // The rectangle of a class; Bad ones are also striped, so that they differ from Good ones
  // without colour.
  void Rect(double x, double y, double w, double h, const std::string& cls,
            const std::string& extra = "", const std::string& title = "") {
    // The extra attributes follow the closing quote directly, so extra has to begin with a blank.
    body += "<rect class=\"" + cls + "\" x=\"" + Fixed(x, 1) + "\" y=\"" + Fixed(y, 1) +
            "\" width=\"" + Fixed(w, 2) + "\" height=\"" + Fixed(h, 1) + "\"" + extra;
    body += title.empty() ? "/>\n" : "><title>" + title + "</title></rect>\n";
    if (cls.find("bad") != std::string::npos && w >= 3) {
      std::string d;
      // Diagonals start every 5 units and are shortened to end at the right edge. With x = 10, w =
      // 12 and h = 12 they start at 13 and 18 and rise by 9 and 4, both ending at 22.
      for (double sx = x + 3; sx < x + w; sx += 5)
        d += "M" + Fixed(sx, 1) + " " + Fixed(y + h, 1) + "l" + Fixed(std::min(h, x + w - sx), 1) +
             " " + Fixed(-std::min(h, x + w - sx), 1);
      body += "<path class=\"stripe\" d=\"" + d + "\"/>\n";
    }
  }
  std::string Done(double w, double h, const std::string& label) const {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Fixed(w, 0) + "\" height=\"" +
           Fixed(h, 0) + "\" viewBox=\"0 0 " + Fixed(w, 0) + " " + Fixed(h, 0) +
           "\" role=\"img\" aria-label=\"" + label + "\">\n" + body + "</svg>\n";
  }
};

std::string ChartSvg(const EvalChart& c) {
  std::size_t longest = 1;
  for (const ChartAtt& a : c.atts) {
    longest = std::max(longest, a.name.size());
    // The two added characters allow for the indent of 16 at which value names are written.
    for (const ChartAtt::Bar& b : a.bars) longest = std::max(longest, b.value.size() + 2);
  }
  // A longest entry of 10 characters puts the bars at 8 + 73 + 8 = 89. The 48 after the bar leaves
  // room for the printed degree.
  const double bar_x = 8 + kCharW * static_cast<double>(longest) + 8;
  const double w = bar_x + kChartBarLen + 48;
  Svg svg;
  int y = 0;
  for (const ChartAtt& a : c.atts) {
    svg.Text(0, y + 12, KindClass(a.kind), Html(a.name));
    y += kRowH;
    if (!a.text.empty() || a.bars.empty()) {
      svg.Text(16, y + 12, a.undefined ? "undef" : "", Html(a.text));
      y += kRowH;
    } else {
      for (const ChartAtt::Bar& b : a.bars) {
        const std::string cls = ClassOf(b.cls);
        svg.Text(16, y + 12, cls.c_str(), Html(b.value));
        // Only the drawn length is limited to the track. A degree of 1.2 fills the bar but is
        // still printed as 1.20 and kept in data-mu.
        const double len = std::clamp(b.mu, 0.0, 1.0) * kChartBarLen;
        svg.Rect(bar_x, y + 2, kChartBarLen, 12, "track");
        svg.Rect(bar_x, y + 2, len, 12, "bar" + std::string(cls.empty() ? "" : " ") + cls,
                 " data-mu=\"" + Fixed(b.mu, 4) + "\"", Html(b.value) + ": " + Fixed(b.mu, 2));
        svg.Text(bar_x + kChartBarLen + 6, y + 12, "", Fixed(b.mu, 2));
        y += kRowH;
      }
    }
    y += 4;
  }
  std::string label = Html(c.option_name);
  if (!c.group_name.empty()) label += ", group " + Html(c.group_name);
  return "<figure class=\"chart\" data-option=\"" + std::to_string(c.option) + "\" data-group=\"" +
         std::to_string(c.group) + "\">\n<figcaption>Option <span class=\"hi\">" +
         Html(c.option_name) + "</span>" +
         (c.group_name.empty() ? std::string()
                               : ", group <span class=\"hi\">" + Html(c.group_name) + "</span>") +
         "</figcaption>\n" + svg.Done(w, y, label) + "</figure>\n";
}

// The shade of a value of class None: the values between the two ends of a domain differ in
// lightness, in the order of the domain.
int Shade(const std::vector<ChartAtt::Bar>& legend, std::size_t v) {
  // Here v counts from 0, k is the number of None values before it and n the number of all of
  // them. Three give shades 1, 2, 3; four give 1, 1, 2, 3 by integer division; a single one gets
  // the middle shade 2. As k is below n, the result cannot pass 3.
  int n = 0, k = 0;
  for (std::size_t i = 0; i < legend.size(); ++i) {
    if (legend[i].cls != model::kClsNone) continue;
    if (i < v) ++k;
    ++n;
  }
  return n <= 1 ? 2 : 1 + k * 3 / n;  // 1..3
}

std::string SegClass(const std::vector<ChartAtt::Bar>& bars, std::size_t v) {
  const int cls = bars[v].cls;
  if (cls == model::kClsGood) return "seg good";
  if (cls == model::kClsBad) return "seg bad";
  return "seg n" + std::to_string(Shade(bars, v));
}

std::string ComparisonSvg(const Comparison& c) {
  std::size_t longest = 6;
  double most = 0, max_number = 0;
  for (const ChartAtt& v : c.values) {
    longest = std::max(longest, std::min<std::size_t>(v.name.size(), 30));
    double sum = 0;
    for (const ChartAtt::Bar& b : v.bars) sum += std::max(0.0, b.mu);
    // Degrees need not add up to 1, so the longest stack of any option sets the width: a sum of
    // 1.4 reaches 1.4 bar lengths.
    most = std::max(most, sum);
    if (v.contiguous) max_number = std::max(max_number, v.number);
  }
  const double bar_x = 8 + kCharW * static_cast<double>(longest) + 8;
  const double row = 22, bar_h = 16;
  double reach = bar_x + std::max(1.0, most) * kChartBarLen;
  Svg svg;
  double y = 4;
  for (std::size_t i = 0; i < c.values.size(); ++i) {
    const ChartAtt& v = c.values[i];
    // A cut name is 29 characters and the mark, 30 in all, which matches the limit used for the
    // name column above.
    const std::string name = v.name.size() > 30 ? v.name.substr(0, 29) + "~" : v.name;
    svg.Text(bar_x - 8, y + 12, "opt", Html(name), "end");
    svg.body += "<g class=\"cbar\" data-option=\"" + std::to_string(c.options[i]) + "\">\n";
    double x = bar_x;
    // Numbers are drawn relative to the largest in the chart: with 20 and 50 the first bar gets
    // 0.4 of the full length. A negative number gets length 0, and without a positive number no
    // bar is drawn.
    if (v.contiguous && max_number > 0) {
      const double len = std::max(0.0, v.number) / max_number * kChartBarLen;
      svg.Rect(x, y, len, bar_h, "seg num", " data-number=\"" + Fixed(v.number, 4) + "\"",
               Html(v.text));
      x += len;
    } else if (!v.text.empty() || v.bars.empty()) {
      x += 4;
    }
    for (std::size_t b = 0; b < v.bars.size(); ++b) {
      const double mu = v.bars[b].mu;
      // Skipped values still count in b, so data-value remains the value's position in the domain,
      // from 1.
      if (mu <= 0) continue;
      const double len = mu * kChartBarLen;
      svg.Rect(x, y, len, bar_h, SegClass(v.bars, b),
               " data-value=\"" + std::to_string(b + 1) + "\" data-mu=\"" + Fixed(mu, 4) + "\"",
               Html(v.name) + ": " + Html(v.bars[b].value) + " " + Fixed(mu, 2));
      // The value's name inside its part of the bar where it fits.
      const std::string& vn = v.bars[b].value;
      // The 6 is the margin: a name of 5 characters needs a part at least 42.5 wide. A name that
      // does not fit is still in the tooltip.
      if (kCharW * static_cast<double>(vn.size()) + 6 <= len)
        svg.Text(x + len / 2, y + 12, "in", Html(vn), "middle");
      x += len;
    }
    svg.body += "</g>\n";
    if (!v.text.empty()) {
      svg.Text(x + 6, y + 12, v.undefined ? "undef" : "", Html(v.text));
      // The text stands after the bar and may run past it, so the width of the drawing has to
      // follow.
      reach = std::max(reach, x + 6 + kCharW * static_cast<double>(v.text.size()));
    }
    y += row;
  }
  // The legend: every value of the domain in its colour, Good and Bad named as such.
  double lx = 0;
  y += 4;
  for (std::size_t b = 0; b < c.legend.size(); ++b) {
    const ChartAtt::Bar& v = c.legend[b];
    const std::string label = Html(v.value) + (v.cls == model::kClsGood  ? " (Good)"
                                               : v.cls == model::kClsBad ? " (Bad)"
                                                                         : "");
    const double w = 18 + kCharW * static_cast<double>(label.size()) + 12;
    // The test for lx > 0 keeps an entry wider than the limit on the row it starts, instead of
    // leaving an empty row before it.
    if (lx > 0 && lx + w > std::max(reach, 420.0)) {
      lx = 0;
      y += 18;
    }
    // The same class function as for the bars, over the same domain order, keeps the legend's
    // shades equal to those in the stacks.
    svg.Rect(lx, y, 14, 12, SegClass(c.legend, b) + " key");
    svg.Text(lx + 18, y + 11, "", label);
    lx += w;
    reach = std::max(reach, lx);
  }
  if (!c.legend.empty()) y += 18;
  std::string label = Html(c.att_name);
  if (!c.group_name.empty()) label += ", group " + Html(c.group_name);
  return "<figure class=\"compare\" data-att=\"" + std::to_string(c.att) + "\" data-group=\"" +
         std::to_string(c.group) + "\">\n<figcaption><span class=\"" + KindClass(c.kind) + "\">" +
         Html(c.att_name) + "</span>" +
         (c.group_name.empty() ? std::string()
                               : ", group <span class=\"hi\">" + Html(c.group_name) + "</span>") +
         "</figcaption>\n" + svg.Done(reach + 8, y + 4, label) + "</figure>\n";
}

const char* ToneClass(int tone) {
  switch (tone) {
    case 0:
      return "tbad";
    case 2:
      return "tgood";
    case 3:
      return "tmix";
    default:
      return "";
  }
}

std::string OverviewHtml(const Overview& v) {
  std::string out = "<table class=\"grid\" data-group=\"" + std::to_string(v.group) +
                    "\">\n<thead>\n<tr><th>Option</th>";
  for (std::size_t a = 0; a < v.atts.size(); ++a)
    out += "<th><span class=\"" + std::string(KindClass(v.att_kinds[a])) + "\">" +
           Html(v.att_names[a]) + "</span></th>";
  out += "</tr>\n</thead>\n<tbody>\n";
  for (std::size_t o = 0; o < v.options.size(); ++o) {
    out += "<tr><th class=\"opt\">" + Html(v.option_names[o]) + "</th>";
    for (std::size_t a = 0; a < v.atts.size(); ++a) {
      const char* tone = ToneClass(v.tones[o][a]);
      out += "<td";
      if (*tone) out += " class=\"" + std::string(tone) + "\"";
      out += ">" + GlyphsHtml(DecodeLine(v.cells[o][a], kGridField)) + "</td>";
    }
    out += "</tr>\n";
  }
  return out + "</tbody>\n</table>\n";
}

}  // namespace

EvalCharts MakeEvalCharts(Report& r) {
  EvalCharts c;
  // With no options or no groups included everything stays empty, and ChartsHtml and GlanceHtml
  // then give an empty string.
  if (r.lay.opt_in == 0 || r.lay.grp_in == 0) return c;
  // The tree's charts are split into the same blocks of options as its columns, while list holds
  // the charts of all options in one run.
  for (const std::vector<int>& block : EvalTreeColumns(r).blocks) {
    c.tree_blocks.push_back(ChartsFor(r, block));
  }
  c.list = ChartsFor(r, r.Options());
  c.compare = Comparisons(r);
  c.overview = Overviews(r);
  return c;
}

std::string ChartsHtml(const std::vector<EvalChart>& charts) {
  if (charts.empty()) return {};
  std::string out = "<div class=\"charts\">\n";
  for (const EvalChart& c : charts) out += ChartSvg(c);
  return out + "</div>\n";
}

std::string GlanceHtml(const EvalCharts& charts) {
  std::string out;
  // Per group: the charts of its aggregate top attributes, then its grid; the charts of basic
  // top attributes, the same for every group, come last.
  for (const Overview& v : charts.overview) {
    if (!v.group_name.empty()) out += "<h3>Group " + Html(v.group_name) + "</h3>\n";
    out += "<div class=\"charts\">\n";
    // Comparisons are matched to their grid by group number, so the order of the two lists does
    // not have to agree.
    for (const Comparison& c : charts.compare)
      if (c.group == v.group) out += ComparisonSvg(c);
    out += "</div>\n<div class=\"wide\">\n" + OverviewHtml(v) + "</div>\n";
  }
  std::string basic;
  for (const Comparison& c : charts.compare)
    if (c.group == 0) basic += ComparisonSvg(c);
  if (!basic.empty()) out += "<div class=\"charts\">\n" + basic + "</div>\n";
  return out;
}

}  // namespace kav::reports
