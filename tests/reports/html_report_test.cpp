// The HTML page of a report, read back as a browser would: the page is well formed and self-
// contained, every section title is a heading, the markup becomes the classes and characters
// of the screen, and each evaluation section has one chart per option and group whose bars
// are the memberships of the evaluated values.
#include "reports/html_report.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "files/ascii_load.h"
#include "model/att_context.h"
#include "model/domain.h"
#include "model/value_vectors.h"
#include "platform/cp437.h"
#include "reports/main_report.h"
#include "reports/text_pieces.h"
#include "tests/reports/report_fixture.h"

namespace kav::reports {
namespace {

// An element of the page: its name, its attributes and everything inside it as text.
struct Element {
  std::string name;
  std::map<std::string, std::string> attrs;
  std::size_t begin = 0;  // just after the start tag
  std::size_t end = 0;    // at its end tag
  std::string Attr(const std::string& a) const {
    auto it = attrs.find(a);
    return it == attrs.end() ? "" : it->second;
  }
};

// A small reader of the page: every element with its attributes and extent, failing the test
// on a tag closed out of order or left open.
class Dom {
 public:
  explicit Dom(const std::string& html) : html_(html) { Parse(html); }

  // The headings of the report's sections (h2 and h3 with an id, the charts' own left out),
  // in the page's order.
  std::vector<const Element*> Headings() const {
    std::vector<const Element*> v;
    for (const Element& e : elements_)
      if ((e.name == "h2" || e.name == "h3") && e.Attr("id").starts_with("s") &&
          Text(e) != "OPTIONS AT A GLANCE")
        v.push_back(&e);
    return v;
  }
  std::vector<const Element*> All(const std::string& name, std::size_t from = 0,
                                  std::size_t to = std::string::npos) const {
    std::vector<const Element*> v;
    for (const Element& e : elements_)
      if (e.name == name && e.begin >= from && e.begin < to) v.push_back(&e);
    return v;
  }
  // The text inside e without its tags, entities as they are.
  std::string Text(const Element& e) const {
    std::string t;
    bool in_tag = false;
    for (std::size_t i = e.begin; i < e.end; ++i) {
      if (html_[i] == '<') in_tag = true;
      if (!in_tag) t += html_[i];
      if (html_[i] == '>') in_tag = false;
    }
    return t;
  }

 private:
  void Parse(const std::string& html) {
    static const std::set<std::string> kVoid = {"meta", "hr", "br", "link", "img", "input"};
    std::vector<std::size_t> open;
    std::size_t pos = 0;
    while ((pos = html.find('<', pos)) != std::string::npos) {
      if (html.compare(pos, 9, "<!DOCTYPE") == 0) {
        pos = html.find('>', pos);
        continue;
      }
      const std::size_t close = html.find('>', pos);
      ASSERT_NE(close, std::string::npos) << "tag not closed at " << pos;
      std::string tag = html.substr(pos + 1, close - pos - 1);
      pos = close + 1;
      if (tag.starts_with("/")) {
        ASSERT_FALSE(open.empty()) << "end tag " << tag << " without start";
        Element& e = elements_[open.back()];
        ASSERT_EQ("/" + e.name, tag) << "closed out of order";
        e.end = close + 1 - tag.size() - 2;
        open.pop_back();
        continue;
      }
      const bool self = tag.ends_with("/");
      if (self) tag.pop_back();
      Element e;
      std::size_t i = 0;
      while (i < tag.size() && std::isalnum(static_cast<unsigned char>(tag[i]))) e.name += tag[i++];
      // Attributes: name="value", separated by blanks.
      while ((i = tag.find('=', i)) != std::string::npos) {
        std::size_t n = i;
        while (n > 0 && tag[n - 1] != ' ') --n;
        const std::size_t v = i + 2;
        const std::size_t q = tag.find('"', v);
        ASSERT_TRUE(tag[i + 1] == '"' && q != std::string::npos) << tag;
        e.attrs[tag.substr(n, i - n)] = tag.substr(v, q - v);
        i = q + 1;
      }
      e.begin = e.end = pos;
      elements_.push_back(e);
      if (!self && !kVoid.contains(e.name)) open.push_back(elements_.size() - 1);
    }
    EXPECT_TRUE(open.empty()) << "elements left open: " << open.size();
  }

  const std::string& html_;
  std::vector<Element> elements_;
};

bool ValidUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (n < 0 || i + n >= s.size() + (n == 0 ? 1 : 0)) return false;
    for (int k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    i += n + 1;
  }
  return true;
}

std::string Utf8(std::string_view cp437) {
  std::string out;
  for (char c : cp437) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b >= 32 && b < 127) {
      out += c;
    } else {
      platform::AppendUtf8(out, platform::Cp437ToUnicode(b));
    }
  }
  return out;
}

std::string Unescape(std::string s) {
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}}) {
    for (std::size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size())
      s.replace(p, from.size(), to);
  }
  return s;
}

// The visible titles of the report's title lines, in order.
std::vector<std::string> Titles(const std::string& report) {
  std::vector<std::string> titles;
  std::size_t pos = 0;
  while (pos < report.size()) {
    std::size_t end = report.find("\r\n", pos);
    if (end == std::string::npos) end = report.size();
    const std::string line = report.substr(pos, end - pos);
    pos = end + 2;
    if (line.empty() || line[0] != 1) continue;
    std::string t;
    for (std::size_t i = 1; i < line.size(); ++i) {
      if (line[i] == 27) {
        ++i;
      } else {
        t += line[i];
      }
    }
    titles.push_back(Utf8(t));
  }
  return titles;
}

// A table of the page as its cells' texts: the header rows and the body rows, a cell with a
// colspan repeated over its columns, and the number of row groups.
struct Table {
  std::string heading;  // the section heading above it
  std::string cls;
  std::vector<std::vector<std::string>> head, body;
  std::size_t groups = 0;
  std::size_t Columns() const { return head.empty() ? 0 : head.back().size(); }
};

std::vector<Table> Tables(const Dom& dom) {
  std::vector<Table> tables;
  const auto headings = dom.Headings();
  for (const Element* t : dom.All("table")) {
    Table table;
    table.cls = t->Attr("class");
    for (const Element* h : headings)
      if (h->begin < t->begin) table.heading = Unescape(dom.Text(*h));
    for (const Element* tr : dom.All("tr", t->begin, t->end)) {
      std::vector<std::string> row;
      bool head = true;
      for (const std::string cell : {"th", "td"}) {
        for (const Element* c : dom.All(cell, tr->begin, tr->end)) {
          const std::string span = c->Attr("colspan");
          for (int k = 0; k < (span.empty() ? 1 : std::stoi(span)); ++k)
            row.push_back(k == 0 ? Unescape(dom.Text(*c)) : "");
          if (cell == "td") head = false;
        }
      }
      const bool in_head = !dom.All("thead", t->begin, tr->begin).empty() &&
                           dom.All("tbody", t->begin, tr->begin).empty();
      (in_head && head ? table.head : table.body).push_back(row);
    }
    table.groups = dom.All("tbody", t->begin, t->end).size();
    tables.push_back(std::move(table));
  }
  return tables;
}

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

class HtmlReportTest : public ReportTest {
 protected:
  // The main report of the loaded knowledge base into r, and its page after the checks that
  // hold for any page.
  std::string MainPage(Report& r) {
    ReportDisplay display;
    MainReport(r, display);
    const std::string html = HtmlReport(r);
    EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\n<html lang=\"en\">"));
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_TRUE(ValidUtf8(html));
    // Nothing to fetch and nothing to run.
    for (const std::string outside : {"<script", "src=", "url(", "@import", "<link"})
      EXPECT_EQ(html.find(outside), std::string::npos) << outside;
    // Links go to the page's own sections only, each of which exists.
    for (std::size_t p = 0; (p = html.find("href=\"", p)) != std::string::npos; p += 6) {
      EXPECT_EQ(html.compare(p + 6, 1, "#"), 0) << html.substr(p, 40);
      const std::string id = html.substr(p + 7, html.find('"', p + 7) - p - 7);
      EXPECT_NE(html.find(" id=\"" + id + "\""), std::string::npos) << id;
    }
    // The markup's control characters are all turned into something else.
    EXPECT_EQ(html.find_first_of(std::string("\x01\x02\x0b\x0c\x18\x1b\r", 7)), std::string::npos);
    // Good and Bad differ without colour too, before any scheme's colours.
    const std::size_t dark = html.find("@media (prefers-color-scheme:dark){");
    EXPECT_NE(dark, std::string::npos);
    EXPECT_LT(html.find(".good{font-weight:bold}.bad{font-style:italic"), dark);
    // A print stylesheet that keeps a section on one page.
    const std::size_t print = html.find("@media print{");
    EXPECT_NE(print, std::string::npos);
    EXPECT_NE(html.find("section{break-inside:avoid", print), std::string::npos);
    return html;
  }
};

// The example of a flat to rent with every section selected: all fourteen kinds, section 7
// in blocks, charts over the two trees (one of them contiguous) for six options, two groups.
TEST_F(HtmlReportTest, ExampleWithEverySectionAndItsCharts) {
  ASSERT_EQ(files::LoadAsc(kb(), std::string(KAV_EXAMPLES_DIR) + "/FLAT.KIF"), 0);
  kb().settings.sections.fill(1);
  Report r(kb(), "FLAT.KAV");
  const std::string html = MainPage(r);
  const Dom dom(html);

  // Every title of the report is a heading, in the report's order.
  std::vector<std::string> headings;
  for (const Element* h : dom.Headings()) headings.push_back(Unescape(dom.Text(*h)));
  const std::vector<std::string> titles = Titles(r.out.Data());
  EXPECT_EQ(headings, titles);
  for (const std::string t :
       {"DECISION KNOWLEDGE BASE", "SUMMARY", "TREES OF ATTRIBUTES", "CHAINS", "ATTRIBUTE DOMAINS",
        "SUMMARY OF UTILITY FUNCTIONS", "DOMAINS", "GROUPS", "OPTIONS", "OPTION VALUES",
        "EVALUATION RESULTS", "COMPLEX RULES"})
    EXPECT_NE(std::find(headings.begin(), headings.end(), t), headings.end()) << t;
  ASSERT_EQ(dom.All("h1").size(), 1u);
  // The contents link every heading in order; a title that comes more than once is told
  // apart by the name its section highlights first.
  std::vector<std::string> links;
  for (const Element* a : dom.All("a")) links.push_back(Unescape(dom.Text(*a)));
  ASSERT_EQ(links.size(), headings.size() + 1) << "and the options at a glance";
  EXPECT_EQ(std::count(links.begin(), links.end(), "UTILITY FUNCTION SUMMARY: COSTS"), 2);
  EXPECT_EQ(std::count(links.begin(), links.end(), "UTILITY FUNCTION SUMMARY"), 0);
  EXPECT_EQ(links[0], "DECISION KNOWLEDGE BASE");

  // The evaluation sections: several blocks of section 7, then section 13. Each figure that
  // follows an evaluation heading (up to the next heading) belongs to that section.
  std::vector<std::size_t> eval_at, next_at;
  const auto h2 = dom.Headings();
  for (std::size_t i = 0; i < h2.size(); ++i) {
    if (!dom.Text(*h2[i]).starts_with("EVALUATION RESULTS")) continue;
    eval_at.push_back(h2[i]->begin);
    next_at.push_back(i + 1 < h2.size() ? h2[i + 1]->begin : std::string::npos);
  }
  ASSERT_GE(eval_at.size(), 3u) << "section 7 in blocks and section 13";
  const std::vector<int> os = r.Options();
  const std::vector<int> gs = r.Groups();
  ASSERT_EQ(os.size(), 6u);
  ASSERT_EQ(gs.size(), 2u);
  std::vector<std::pair<int, int>> every;
  for (int o : os)
    for (int g : gs) every.emplace_back(o, g);
  std::vector<std::pair<int, int>> tree, list;
  std::size_t bars = 0;
  for (std::size_t s = 0; s < eval_at.size(); ++s) {
    for (const Element* f : dom.All("figure", eval_at[s], next_at[s])) {
      if (f->Attr("class") != "chart") continue;
      const int o = std::stoi(f->Attr("data-option"));
      const int g = std::stoi(f->Attr("data-group"));
      (s + 1 == eval_at.size() ? list : tree).emplace_back(o, g);
      SCOPED_TRACE("option " + std::to_string(o) + " group " + std::to_string(g));
      EXPECT_EQ(dom.All("svg", f->begin, f->end).size(), 1u);
      const std::string caption = dom.Text(*dom.All("figcaption", f->begin, f->end).at(0));
      EXPECT_NE(caption.find(kb().opt[o].text.Name()), std::string::npos);
      EXPECT_NE(caption.find(kb().grp[g].Name()), std::string::npos);
      // The bars of the top attribute FLAT: one per value, as long as its membership.
      std::vector<const Element*> rects;
      for (const Element* e : dom.All("rect", f->begin, f->end))
        if (e->Attr("class").starts_with("bar")) rects.push_back(e);
      const int flat = kb().A(model::kRoot).links[1];
      auto vec = kb().LockVal(kb().opt[o].vec);
      const store::ValElem e = model::GetElem(kb(), flat, g, *vec);
      ASSERT_FALSE(model::IsUndef(e));
      auto d = kb().LockDom(kb().A(flat).dom);
      ASSERT_EQ(rects.size(), 4u);
      for (int v = 1; v <= 4; ++v) {
        EXPECT_NEAR(std::stod(rects[v - 1]->Attr("width")), e.mem[v - 1] * kChartBarLen, 0.005)
            << v;
        const std::string cls = d->Class(v) == 2   ? "bar good"
                                : d->Class(v) == 0 ? "bar bad"
                                                   : "bar";
        EXPECT_EQ(rects[v - 1]->Attr("class"), cls);
        ++bars;
      }
      // The contiguous second tree shows its value as text, with the unit.
      auto fvec = kb().A(model::kRoot).links[2];
      const store::ValElem area = model::GetElem(kb(), fvec, 1, *vec);
      char want[32];
      std::snprintf(want, sizeof want, "%.1f m2", area.mem[0]);
      EXPECT_NE(dom.Text(*f).find(want), std::string::npos) << want;
    }
  }
  EXPECT_EQ(tree, every);
  EXPECT_EQ(list, every);
  std::size_t figures = 0;
  for (const Element* f : dom.All("figure")) figures += f->Attr("class") == "chart";
  EXPECT_EQ(figures, 2 * every.size());
  // Not all bars are full or empty: the example has distributions.
  EXPECT_NE(html.find("width=\"100.00\""), std::string::npos);
  EXPECT_EQ(bars, 2 * every.size() * 4);
}

// The examples with every section: each columned section is a table of one cell per value
// whose rows and columns are those of the model, and every row has as many cells as the
// header has columns.
TEST_F(HtmlReportTest, ExampleTablesHaveTheRowsAndColumnsOfTheModel) {
  for (const std::string name : {"FLAT", "SUPPLIER"}) {
    SCOPED_TRACE(name);
    files::KbEnv fresh;
    KnowledgeBase& k = fresh.kb();
    ASSERT_EQ(files::LoadAsc(k, std::string(KAV_EXAMPLES_DIR) + "/" + name + ".KIF"), 0);
    k.settings.sections.fill(1);
    Report r(k, name + ".KAV");
    ReportDisplay display;
    MainReport(r, display);
    const std::string html = HtmlReport(r);
    const Dom dom(html);
    int atts = 0, basic = 0;
    model::Preorder(k, model::kRoot, [&](int a) {
      if (a == model::kRoot) return;
      ++atts;
      basic += k.A(a).kind == model::kBasic;
    });
    const std::size_t opts = r.Options().size(), groups = r.Groups().size();
    std::map<std::string, std::size_t> seen;
    std::size_t value_cols = 0, tree_cols = 0;
    for (const Table& t : Tables(dom)) {
      if (t.cls != "rpt") continue;
      SCOPED_TRACE(t.heading);
      ++seen[t.heading];
      ASSERT_FALSE(t.head.empty());
      for (const auto& row : t.head) EXPECT_EQ(row.size(), t.Columns());
      for (const auto& row : t.body) EXPECT_EQ(row.size(), t.Columns());
      const std::string& h = t.heading;
      if (h == "TREES OF ATTRIBUTES" || h == "CHAINS" || h == "ATTRIBUTE DOMAINS") {
        EXPECT_EQ(t.body.size(), static_cast<std::size_t>(atts));
        EXPECT_EQ(t.Columns(), 2u);
        if (h != "CHAINS") {
          EXPECT_EQ(t.groups, 2u) << "two trees";
        }
        EXPECT_EQ(t.head.back()[0], "Attribute");
      } else if (h.starts_with("DOMAIN OF ")) {
        int a = 0;
        model::Preorder(k, model::kRoot, [&](int x) {
          if (x != model::kRoot && "DOMAIN OF " + Utf8(k.A(x).text.Name()) == h) a = x;
        });
        ASSERT_NE(a, 0);
        auto d = k.LockDom(k.A(a).dom);
        bool desc = false;
        for (int v = 1; v <= model::DomSize(k, a); ++v) desc = desc || d->Value(v).desc_len > 0;
        EXPECT_EQ(t.body.size(), static_cast<std::size_t>(model::DomSize(k, a)));
        EXPECT_EQ(t.Columns(), desc ? 4u : 3u);
        EXPECT_EQ(t.body[0][1], Utf8(d->Value(1).Name()));
      } else if (h == "GROUPS") {
        EXPECT_EQ(t.body.size(), static_cast<std::size_t>(k.grp_count));
        EXPECT_EQ(t.head.back(),
                  (std::vector<std::string>{"", "Group", "Description", "Functions"}));
        EXPECT_EQ(t.body[0][1], Utf8(k.grp[1].Name()));
      } else if (h == "OPTIONS") {
        EXPECT_EQ(t.body.size(), opts);
        EXPECT_EQ(t.Columns(), 3u);
        EXPECT_EQ(t.body[0][1], Utf8(k.opt[r.Options()[0]].text.Name()));
      } else if (h == "OPTION VALUES") {
        EXPECT_EQ(t.body.size(), static_cast<std::size_t>(basic));
        value_cols += t.Columns() - 1;
      } else if (h == "SUMMARY OF UTILITY FUNCTIONS") {
        // Written with one group a line: its rows unwrapped, each group's columns side by side.
        EXPECT_EQ(t.body.size(), static_cast<std::size_t>(atts));
        std::vector<std::string> head = {"Attribute", "Size"};
        for (std::size_t g = 0; g < groups; ++g)
          for (const std::string c : {"Rules", "Def", "Det"}) head.push_back(c);
        EXPECT_EQ(t.head.back(), head);
        EXPECT_EQ(t.head[0][2], Utf8(k.grp[1].Name()));
      } else if (h == "EVALUATION RESULTS" && t.head.back()[0].empty()) {
        // The list: options as rows, one column per basic attribute and per group of any other.
        EXPECT_EQ(t.body.size(), opts);
        EXPECT_EQ(t.Columns(), 2 + basic + (atts - basic) * groups);
        EXPECT_EQ(t.head[0][1], "Option");
      } else if (h == "EVALUATION RESULTS") {
        EXPECT_EQ(t.body.size(), static_cast<std::size_t>(atts));
        tree_cols += t.Columns() - 1;
      } else if (h == "COMPLEX RULES") {
        EXPECT_GE(t.Columns(), 3u);
        for (const auto& row : t.body) EXPECT_TRUE(row[0].ends_with(".")) << row[0];
      }
    }
    EXPECT_EQ(value_cols, opts);
    EXPECT_EQ(tree_cols, opts * groups);
    for (const std::string h :
         {"TREES OF ATTRIBUTES", "CHAINS", "ATTRIBUTE DOMAINS", "GROUPS", "OPTIONS",
          "OPTION VALUES", "SUMMARY OF UTILITY FUNCTIONS", "EVALUATION RESULTS", "COMPLEX RULES"})
      EXPECT_GT(seen[h], 0u) << h;
  }
}

// Options at a glance: per group a grid of every option's value texts on the aggregate and
// basic attributes in tree order, and per top attribute and group a chart with a bar for
// every option whose parts are its memberships, coloured by the values' classes.
TEST_F(HtmlReportTest, GlanceGridAndComparisonCharts) {
  ASSERT_EQ(files::LoadAsc(kb(), std::string(KAV_EXAMPLES_DIR) + "/FLAT.KIF"), 0);
  Report r(kb(), "FLAT.KAV");
  const std::string html = MainPage(r);
  const Dom dom(html);
  const std::vector<int> os = r.Options(), gs = r.Groups();
  std::vector<int> atts;
  model::Preorder(kb(), model::kRoot, [&](int a) {
    if (a != model::kRoot && kb().A(a).kind != model::kChain) atts.push_back(a);
  });
  std::size_t grids = 0;
  for (const Table& t : Tables(dom)) {
    if (t.cls != "grid") continue;
    const int g = gs.at(grids++);
    SCOPED_TRACE(g);
    ASSERT_EQ(t.head.size(), 1u);
    ASSERT_EQ(t.head[0].size(), atts.size() + 1);
    for (std::size_t c = 0; c < atts.size(); ++c)
      EXPECT_EQ(t.head[0][c + 1], Utf8(kb().A(atts[c]).text.Name()));
    ASSERT_EQ(t.body.size(), os.size());
    for (std::size_t o = 0; o < os.size(); ++o) {
      EXPECT_EQ(t.body[o][0], Utf8(kb().opt[os[o]].text.Name()));
      for (std::size_t c = 0; c < atts.size(); ++c)
        EXPECT_EQ(t.body[o][c + 1], Utf8(Trimmed(OptValText(kb(), atts[c], os[o], g, 200).Text())))
            << o << " " << c;
    }
  }
  EXPECT_EQ(grids, gs.size());

  // FLAT in each group, Floor area (basic: the same in every group) once.
  const int flat = kb().A(model::kRoot).links[1], area = kb().A(model::kRoot).links[2];
  std::vector<std::pair<int, int>> charts;
  for (const Element* f : dom.All("figure")) {
    if (f->Attr("class") != "compare") continue;
    const int a = std::stoi(f->Attr("data-att")), g = std::stoi(f->Attr("data-group"));
    charts.emplace_back(a, g);
    SCOPED_TRACE(std::to_string(a) + " " + std::to_string(g));
    const auto bars = dom.All("g", f->begin, f->end);
    ASSERT_EQ(bars.size(), os.size());
    for (std::size_t o = 0; o < os.size(); ++o) {
      EXPECT_EQ(bars[o]->Attr("data-option"), std::to_string(os[o]));
      auto vec = kb().LockVal(kb().opt[os[o]].vec);
      const store::ValElem e = model::GetElem(kb(), a, g == 0 ? 1 : g, *vec);
      const auto segs = dom.All("rect", bars[o]->begin, bars[o]->end);
      if (a == area) {
        ASSERT_EQ(segs.size(), 1u);
        EXPECT_NEAR(std::stod(segs[0]->Attr("data-number")), e.mem[0], 1e-4);
        continue;
      }
      if (model::IsUndef(e)) {
        EXPECT_TRUE(segs.empty());
        continue;
      }
      auto d = kb().LockDom(kb().A(a).dom);
      std::size_t s = 0;
      for (int v = 1; v <= model::DomSize(kb(), a); ++v) {
        if (e.mem[v - 1] <= 0) continue;
        ASSERT_LT(s, segs.size());
        const Element& seg = *segs[s++];
        EXPECT_EQ(seg.Attr("data-value"), std::to_string(v));
        EXPECT_NEAR(std::stod(seg.Attr("data-mu")), e.mem[v - 1], 1e-4);
        EXPECT_NEAR(std::stod(seg.Attr("width")), e.mem[v - 1] * kChartBarLen, 0.005);
        const std::string cls = seg.Attr("class");
        const int c = d->Class(v);
        EXPECT_EQ(cls.substr(0, 5), c == model::kClsGood  ? "seg g"
                                    : c == model::kClsBad ? "seg b"
                                                          : "seg n")
            << cls;
      }
      EXPECT_EQ(s, segs.size());
    }
  }
  std::vector<std::pair<int, int>> want;
  for (int g : gs) want.emplace_back(flat, g);
  want.emplace_back(area, 0);
  std::sort(charts.begin(), charts.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(charts, want);
  // The comparison comes before the first evaluation section.
  EXPECT_LT(html.find("OPTIONS AT A GLANCE</h2>"),
            html.find("<span class=\"t\">EVALUATION RESULTS"));
}

// A small knowledge base: an undefined value is shown as such, a distribution as bars, names
// are escaped, and without groups of several there is no group in the caption.
TEST_F(HtmlReportTest, UndefinedValuesAndEscapedNames) {
  Load({" KKB A&B <test>", " ATT Fit", "L1 I1", " DOM D+", "Bbad", "Nso-so", "Gfine & \"ok\"",
        " GRP g", " OPT One", " VAL G1 I1", "V1=0.5 V3=0.25", " OPT Two", " VAL * G1 I1",
        " OPT Thr\x82", " VAL G1 I1"});
  kb().settings.sections.fill(1);
  Report r(kb(), "T.KAV");
  const std::string html = MainPage(r);
  const Dom dom(html);
  EXPECT_NE(html.find("<title>KAV report: A&amp;B &lt;test&gt;</title>"), std::string::npos);
  std::vector<const Element*> figs;
  for (const Element* f : dom.All("figure"))
    if (f->Attr("class") == "chart") figs.push_back(f);
  ASSERT_EQ(figs.size(), 6u);  // sections 7 and 13, three options each
  for (std::size_t i = 0; i < figs.size(); ++i) {
    const Element& f = *figs[i];
    SCOPED_TRACE(i);
    std::vector<std::string> widths;
    for (const Element* e : dom.All("rect", f.begin, f.end))
      if (e->Attr("class").starts_with("bar")) widths.push_back(e->Attr("width"));
    const std::string text = dom.Text(f);
    EXPECT_EQ(text.find(" group "), std::string::npos);
    switch (i % 3) {
      case 0:
        EXPECT_EQ(widths, (std::vector<std::string>{"100.00", "0.00", "50.00"}));
        EXPECT_NE(text.find("fine &amp; &quot;ok&quot;"), std::string::npos);
        break;
      case 1:
        EXPECT_TRUE(widths.empty());
        EXPECT_NE(text.find("undefined"), std::string::npos);
        break;
      default:
        // No value of positive membership: three empty bars, and the name in UTF-8.
        EXPECT_EQ(widths, (std::vector<std::string>{"0.00", "0.00", "0.00"}));
        EXPECT_NE(text.find("Thr\xc3\xa9"), std::string::npos);
    }
  }
}

// Tables from markup: the header texts give the columns, a right-aligned number or a name
// longer than its header stays whole, an empty line starts a new group of rows, a line that
// keeps to no column is a note over the row, and a header wrapped into blocks, or within its
// block, makes one wide table whose rows take their continuation lines.
TEST(HtmlPage, TablesTakeTheirColumnsFromTheHeaders) {
  const std::string report =
      M("^K\r\n^A{TT{t\r\n^B\r\n"
        "^B{SAttribute{s   {S  Size{s  {SGroup name{s\r\n^B\r\n"
        "{Alonger name{a 1200000? a b\r\n"
        "{+?{+*{Bx{b               9 {Gc{g\r\n"
        "\r\n"
        "{By{b                    \r\n"
        "a-note-that-keeps-to-no-column\r\n^X\r\n"
        "^K\r\n^A{TW{t\r\n^B\r\n"
        "^B  {SOption{s {UA{u   {UB{u\r\n^B\r\n"
        "^B         {UC{u   {UD{u\r\n^B\r\n"
        "1. one   a1   b1\r\n"
        "         c1   d1\r\n"
        "2. two   a2   b2\r\n"
        "         c2\r\n^X\r\n"
        "^K\r\n^A{TV{t\r\n^B\r\n"
        "^B   {H{UOption:{u{h {UA{u  {UB{u\r\n"
        "^B           {UC{u\r\n^B\r\n"
        " 1. x      a  b\r\n"
        "           c\r\n"
        " 2. y      a2 b2\r\n"
        "           c2\r\n^X\r\n"
        "^K\r\n^A{TU{t\r\n^B\r\n"
        "^B{S{URooms{u {UBalcony{u {UQuiet nights{u{s\r\n^B\r\n"
        "2     yes     quiet\r\n^X\r\n"
        "^K\r\n^A{TS{t\r\n^B\r\n"
        "^B   {H{UOption:{u{h {UA{u\r\n"
        "^B    {H{UGroup:{u{h {Ug{u\r\n"
        "^B           {UB{u\r\n"
        "^B           {Ug{u\r\n^B\r\n"
        "x          a\r\n"
        "           b\r\n^X\r\n");
  const std::string page = HtmlPage(report, 78, {}, "t");
  const Dom dom(page);
  const std::vector<Table> t = Tables(dom);
  ASSERT_EQ(t.size(), 5u);
  EXPECT_EQ(t[0].head,
            (std::vector<std::vector<std::string>>{{"Attribute", "Size", "Group name"}}));
  EXPECT_EQ(t[0].body,
            (std::vector<std::vector<std::string>>{{"longer name", "1200000?", "a b"},
                                                   {"\u251c\u2500x", "9", "c"},
                                                   {"y", "", ""},
                                                   {"a-note-that-keeps-to-no-column", "", ""}}));
  EXPECT_EQ(t[0].groups, 2u);
  EXPECT_NE(page.find("<td class=\"num\">1200000?</td>"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"note\" colspan=\"3\">"), std::string::npos);
  EXPECT_EQ(t[1].head, (std::vector<std::vector<std::string>>{{"", "Option", "A", "B", "C", "D"}}));
  EXPECT_EQ(t[1].body,
            (std::vector<std::vector<std::string>>{{"1.", "one", "a1", "b1", "c1", "d1"},
                                                   {"2.", "two", "a2", "b2", "c2", ""}}));
  // A header that wrapped within its block, its rows continued on lines without a name.
  EXPECT_EQ(t[2].head, (std::vector<std::vector<std::string>>{{"Option:", "A", "B", "C"}}));
  EXPECT_EQ(t[2].body, (std::vector<std::vector<std::string>>{{"1. x", "a", "b", "c"},
                                                              {"2. y", "a2", "b2", "c2"}}));
  // Names each in its own marker within one column header, one blank apart.
  EXPECT_EQ(t[3].head,
            (std::vector<std::vector<std::string>>{{"Rooms", "Balcony", "Quiet nights"}}));
  EXPECT_EQ(t[3].body, (std::vector<std::vector<std::string>>{{"2", "yes", "quiet"}}));
  // Each part of a wrapped block with its own "Option:" and "Group:" lines.
  EXPECT_EQ(t[4].head,
            (std::vector<std::vector<std::string>>{{"Option:", "A", "B"}, {"Group:", "g", "g"}}));
  EXPECT_EQ(t[4].body, (std::vector<std::vector<std::string>>{{"x", "a", "b"}}));
}

// Markup to HTML, one line at a time: the classes the viewer's roles give, box junctions as
// Unicode box drawing, relations as their signs, characters past the width marked.
TEST(HtmlPage, MarkupBecomesClassesAndCharacters) {
  const struct {
    std::string markup;
    std::string html;
    int width = 40;
  } cases[] = {
      {M("{Hname{h and {Uunder{u"),
       "<span class=\"hi\">name</span> and <span class=\"ul\">under</span>"},
      {M("{H{Uboth{u{h"), "<span class=\"hu\">both</span>"},
      {M("{Aagg{a {Bbas{b {Cchn{c"),
       "<span class=\"agg\">agg</span> <span class=\"bas\">bas</span> <span "
       "class=\"chn\">chn</span>"},
      {M("{Ggood{g/{Obad{o"), "<span class=\"good\">good</span>/<span class=\"bad\">bad</span>"},
      // Kind and class markers do not count while highlight or underline is on.
      {M("{H{Gx{g{h"), "<span class=\"hi\">x</span>"},
      {M("|`}#%&"), "\u2502\u2514\u251c\u2500\u2510\u2518"},
      {M("{>{=low {<high"), "\u2265 low \u2264high"},
      {M("head {Scol{s"), "head <span class=\"s\">col</span>"},
      {"a<b & \x82\x9c", "a&lt;b &amp; \u00e9\u00a3"},
      {M("0123456789{Gab{g"), "01234567<span class=\"over\">89ab</span>", 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.markup);
    const std::string page = HtmlPage(c.markup + "\r\n", c.width, {}, "t");
    const std::size_t b = page.find("<pre>\n");
    ASSERT_NE(b, std::string::npos);
    EXPECT_EQ(page.substr(b + 6, page.find("\n</pre>") - b - 6), c.html);
  }
}

// The frame of sections: the title block, the contents linking to the sections, a section per
// section start with its title as a heading, a page break between them.
TEST(HtmlPage, SectionsTitlesAndPageBreaks) {
  const std::string report =
      M("^K\r\n^A{TONE{t\r\n^B\r\nbody\r\n^X\r\n^L\r\n^K\r\n^A{TTWO{t\r\n^X\r\n");
  const std::string page = HtmlPage(report, 78, {}, "Caf\x82");
  EXPECT_NE(page.find("<title>Caf\u00e9</title>"), std::string::npos);
  const std::size_t body = page.find("<body>");
  EXPECT_EQ(page.substr(body),
            "<body>\n<header class=\"doc\">\n<h1>Caf\u00e9</h1>\n</header>\n"
            "<nav class=\"toc\">\n<h2>Contents</h2>\n<ol>\n"
            "<li><a href=\"#s1\">ONE</a></li>\n<li><a href=\"#s2\">TWO</a></li>\n</ol>\n</nav>\n"
            "<main>\n"
            "<section>\n<h2 id=\"s1\"><span class=\"t\">ONE</span></h2>\n<pre>\nbody\n</pre>\n"
            "</section>\n<hr class=\"page\">\n"
            "<section>\n<h2 id=\"s2\"><span class=\"t\">TWO</span></h2>\n</section>\n"
            "</main>\n</body>\n</html>\n");
}

}  // namespace
}  // namespace kav::reports
