// Report sections as preformatted text and tables. A table's columns come from its header
// block: every header text starts a column (a label ending in ":" only names the row of
// headers it begins), moved left within the gap before it to where the fewest rows would be
// cut, so right-aligned numbers and names longer than their header stay whole. A header that
// wraps into several blocks makes one wide table: each row's continuation lines take the
// columns of the blocks after the first.
#include "reports/html_tables.h"

#include <algorithm>
#include <set>

#include "reports/html_markup.h"
#include "reports/report_file.h"

namespace kav::reports {

namespace {

using Line = std::vector<Glyph>;

bool BlankAt(const Line& l, std::size_t i) {
  return i >= l.size() || l[i].blank;
}

bool HasText(const Line& l, std::size_t from = 0, std::size_t to = std::string::npos) {
  for (std::size_t i = from; i < to && i < l.size(); ++i)
    if (!l[i].blank) return true;
  return false;
}

bool IsLoneHeadLine(std::string_view s) {
  return s.size() == 1 && s[0] == mark::kHeadLine;
}
bool IsHeadLine(std::string_view s) {
  return !s.empty() && s[0] == mark::kHeadLine;
}

// A line whose visible text is all header text: a column header written without the heading
// line's mark.
bool AllHead(const Line& l) {
  bool any = false;
  for (const Glyph& g : l) {
    if (g.blank) continue;
    if (!g.head) return false;
    any = true;
  }
  return any;
}

// Whether l has text other than tree drawing in [from, to).
bool Named(const Line& l, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to && i < l.size(); ++i)
    if (!l[i].blank && !l[i].box) return true;
  return false;
}

// A header text: glyphs [begin, end); a label ends in ":".
struct Run {
  std::size_t begin, end;
  bool label;
};

// The header texts of a line: runs of header glyphs, split where two blanks or more stand
// between words or where a blank lies outside the marker of the word before it.
std::vector<Run> HeaderRuns(const Line& l) {
  std::vector<Run> runs;
  std::size_t i = 0;
  while (i < l.size()) {
    if (!l[i].head || l[i].blank) {
      ++i;
      continue;
    }
    std::size_t end = i;
    std::size_t j = i;
    while (j < l.size() && l[j].head) {
      if (!l[j].blank) {
        end = j + 1;
      } else if ((j + 1 < l.size() && l[j + 1].blank) ||
                 std::string_view(l[j].cls) != l[end - 1].cls) {
        // Two blanks, or a blank outside the marker of the text before it: a new text.
        break;
      }
      ++j;
    }
    runs.push_back({i, end, l[end - 1].html == ":"});
    i = std::max(j, end);
  }
  return runs;
}

// The glyphs of a cell as HTML: trailing blanks dropped, leading ones too unless the column
// draws (a tree or chain drawing keeps its indent).
std::string CellHtml(const Line& l, std::size_t b, std::size_t e, bool drawing) {
  e = std::min(e, l.size());
  while (e > b && l[e - 1].blank) --e;
  if (!drawing)
    while (b < e && l[b].blank) ++b;
  return b < e ? GlyphsHtml(l, b, e) : std::string();
}

bool IsNumber(const std::string& s) {
  if (s.empty()) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '%' || c == '?' || c == '.' || c == ' ';
  });
}

struct HeadCell {
  std::string html;
  std::size_t span = 1;
  bool number = false;
};

// One block of headers and the lines of the rows that take its columns.
struct Segment {
  std::vector<Line> heads;
  std::vector<const Line*> lines;
  std::vector<std::size_t> starts;  // of the columns kept
  std::vector<std::size_t> ends;
  std::vector<bool> drawing, number;

  // Column starts from the header texts, each moved left within its gap.
  void Columns() {
    std::set<std::size_t> s;
    for (const Line& h : heads)
      for (const Run& r : HeaderRuns(h))
        if (!r.label) s.insert(r.begin);
    std::vector<std::size_t> v(s.begin(), s.end());
    if (v.empty() || v[0] > 0) v.insert(v.begin(), 0);
    auto cuts = [&](std::size_t p) {
      std::size_t n = 0;
      for (const Line* l : lines)
        if (!BlankAt(*l, p - 1) && !BlankAt(*l, p)) ++n;
      return n;
    };
    for (std::size_t i = 1; i < v.size(); ++i) {
      std::size_t best = v[i], least = cuts(v[i]);
      for (std::size_t p = v[i]; p-- > v[i - 1] + 1;) {
        const std::size_t c = cuts(p);
        if (c < least) best = p, least = c;
      }
      v[i] = best;
    }
    // A column with neither a header nor anything but drawing in it is only the indent of
    // wrapped rows.
    std::vector<std::size_t> e(v.begin() + 1, v.end());
    e.push_back(std::string::npos);
    for (std::size_t c = 0; c < v.size(); ++c) {
      bool used = false;
      for (const Line& h : heads) used = used || HasText(h, v[c], e[c]);
      for (const Line* l : lines) used = used || Named(*l, v[c], e[c]);
      if (!used) continue;
      starts.push_back(v[c]);
      ends.push_back(e[c]);
    }
    for (std::size_t c = 0; c < starts.size(); ++c) {
      bool box = false, num = true, any = false;
      for (const Line* l : lines) {
        if (Cuts(*l)) continue;  // a note
        for (std::size_t i = starts[c]; i < ends[c] && i < l->size(); ++i) box = box || (*l)[i].box;
        std::string text;
        for (std::size_t i = starts[c]; i < ends[c] && i < l->size(); ++i) text += (*l)[i].html;
        const std::size_t first = text.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        any = true;
        num = num && IsNumber(text.substr(first));
      }
      drawing.push_back(box);
      number.push_back(any && num && !box);
    }
  }

  std::size_t ColumnOf(std::size_t pos) const {
    std::size_t c = 0;
    while (c + 1 < starts.size() && starts[c + 1] <= pos) ++c;
    return c;
  }

  // Whether line l has text across a column's start.
  bool Cuts(const Line& l) const {
    for (std::size_t c = 1; c < starts.size(); ++c)
      if (!BlankAt(l, starts[c] - 1) && !BlankAt(l, starts[c])) return true;
    return false;
  }

  // The header cells of every header line. A header text reaches over the columns up to the
  // next text on its line, but not beyond the cell above it.
  std::vector<std::vector<HeadCell>> HeadRows() const {
    std::vector<std::vector<HeadCell>> rows;
    std::vector<std::size_t> limit(starts.size(), starts.size());  // end of the cell above
    for (const Line& h : heads) {
      std::vector<std::string> text(starts.size());
      std::vector<bool> has(starts.size());
      for (const Run& r : HeaderRuns(h)) {
        const std::size_t c = ColumnOf(r.begin);
        if (has[c]) text[c] += " ";
        text[c] += GlyphsHtml(h, r.begin, r.end);
        has[c] = true;
      }
      std::vector<HeadCell> row;
      std::vector<std::size_t> next(starts.size());
      for (std::size_t c = 0; c < starts.size();) {
        std::size_t span = 1;
        if (has[c])
          while (c + span < limit[c] && !has[c + span]) ++span;
        row.push_back({text[c], span, span == 1 && number[c]});
        for (std::size_t k = c; k < c + span; ++k) next[k] = c + span;
        c += span;
      }
      limit = next;
      rows.push_back(std::move(row));
    }
    return rows;
  }

  std::string Cells(const Line* l) const {
    std::string out;
    for (std::size_t c = 0; c < starts.size(); ++c) {
      out += "<td";
      if (drawing[c]) {
        out += " class=\"draw\"";
      } else if (number[c]) {
        out += " class=\"num\"";
      }
      out += ">";
      if (l != nullptr) out += CellHtml(*l, starts[c], ends[c], drawing[c]);
      out += "</td>";
    }
    return out;
  }
};

// Whether l has text other than tree drawing before column indent: a line without it continues
// the row above.
bool Named(const Line& l, std::size_t indent) {
  return Named(l, 0, indent);
}

// A header block that wrapped within itself, as its parts: when rows have up to n lines (the
// later ones without a name before the columns) and the block falls into n equal parts, the
// first led by labels ("Option:") and the others not, or into n wrapped lines and the column
// headers they share (the functions' summary), line k of a row goes under part k. Otherwise
// the block stays whole and each line is a row.
std::vector<std::vector<Line>> Unwrapped(std::vector<Line> block, const std::vector<Line>& body) {
  std::size_t indent = std::string::npos;
  for (const Run& r : HeaderRuns(block[0]))
    if (!r.label) indent = std::min(indent, r.begin);
  // n: the most lines a row has (a basic attribute's row in the functions' summary has one).
  std::size_t n = 0, lines = 0;
  auto row_end = [&] {
    n = std::max(n, lines);
    lines = 0;
  };
  for (const Line& l : body) {
    if (!HasText(l)) {
      row_end();
    } else if (lines == 0 || Named(l, indent)) {
      row_end();
      lines = 1;
    } else {
      ++lines;
    }
  }
  row_end();
  std::vector<std::vector<Line>> parts;
  auto labelled = [](const Line& l) {
    for (const Run& r : HeaderRuns(l))
      if (r.label) return true;
    return false;
  };
  if (indent == std::string::npos || indent == 0 || n < 2 || block.size() < n) {
    parts.push_back(std::move(block));
    return parts;
  }
  if (block.size() % n != 0) {
    // n lines that wrap (the first led by a label), then column headers that every part
    // shares: a part after the first takes them from where the wrapped lines begin.
    bool wraps = labelled(block[0]);
    for (std::size_t k = 1; k < block.size(); ++k) wraps = wraps && !labelled(block[k]);
    for (std::size_t k = 1; k < n; ++k) wraps = wraps && !Named(block[k], indent);
    if (!wraps) {
      parts.push_back(std::move(block));
      return parts;
    }
    for (std::size_t k = 0; k < n; ++k) {
      std::vector<Line> heads{block[k]};
      for (std::size_t j = n; j < block.size(); ++j) {
        Line shared = block[j];
        if (k > 0)
          for (std::size_t i = 0; i < indent && i < shared.size(); ++i)
            shared[i] = Glyph{" ", "", true};
        heads.push_back(std::move(shared));
      }
      parts.push_back(std::move(heads));
    }
    return parts;
  }
  const std::size_t part = block.size() / n;
  for (std::size_t k = 0; k < n; ++k) {
    for (std::size_t j = 0; j < part; ++j) {
      bool label = false;
      for (const Run& r : HeaderRuns(block[k * part + j])) label = label || r.label;
      if (label != (k == 0)) {
        parts.assign(1, std::move(block));
        return parts;
      }
    }
  }
  for (std::size_t k = 0; k < n; ++k)
    parts.emplace_back(std::make_move_iterator(block.begin() + static_cast<long>(k * part)),
                       std::make_move_iterator(block.begin() + static_cast<long>((k + 1) * part)));
  return parts;
}

// The table of the header blocks heads and the lines under them.
std::string TableHtml(std::vector<std::vector<Line>> heads, const std::vector<Line>& body) {
  if (heads.size() == 1 && heads[0].size() > 1) heads = Unwrapped(std::move(heads[0]), body);
  std::vector<Segment> segs(heads.size());
  for (std::size_t k = 0; k < heads.size(); ++k) segs[k].heads = std::move(heads[k]);
  // Rows: a line of each block's columns; with several blocks a row's later lines are those
  // without a name up to where the later blocks' headers begin.
  std::size_t indent = std::string::npos;
  for (std::size_t k = 1; k < segs.size(); ++k)
    for (const Line& h : segs[k].heads)
      for (const Run& r : HeaderRuns(h)) indent = std::min(indent, r.begin);
  struct Row {
    std::vector<const Line*> lines;
    bool group_start = false;
  };
  std::vector<Row> rows;
  bool gap = false;
  for (const Line& l : body) {
    if (!HasText(l)) {
      gap = !rows.empty();
      continue;
    }
    const bool cont = segs.size() > 1 && !rows.empty() && !gap && !Named(l, indent) &&
                      rows.back().lines.size() < segs.size();
    if (cont) {
      rows.back().lines.push_back(&l);
    } else {
      rows.push_back({{&l}, gap});
    }
    gap = false;
  }
  for (const Row& r : rows)
    for (std::size_t k = 0; k < r.lines.size(); ++k) segs[k].lines.push_back(r.lines[k]);
  for (Segment& s : segs) s.Columns();

  std::size_t head_rows = 0, cols = 0;
  for (const Segment& s : segs) {
    head_rows = std::max(head_rows, s.heads.size());
    cols += s.starts.size();
  }
  // A table of many columns is set smaller on paper.
  std::string out = std::string("<div class=\"wide\">\n<table class=\"rpt") +
                    (cols > 10 ? " many" : "") + "\">\n<thead>\n";
  std::vector<std::vector<std::vector<HeadCell>>> head_cells;
  for (const Segment& s : segs) head_cells.push_back(s.HeadRows());
  for (std::size_t i = 0; i < head_rows; ++i) {
    std::vector<HeadCell> row;
    // A block with fewer header lines leaves the rows below them empty (its attributes stand
    // beside the others' attributes); a name in the top row that a wrap split over two
    // blocks is one again (below it, names such as groups repeat from column to column).
    for (std::size_t k = 0; k < segs.size(); ++k) {
      if (i >= segs[k].heads.size()) {
        for (std::size_t c = 0; c < segs[k].starts.size(); ++c) row.push_back({});
        continue;
      }
      const std::vector<HeadCell>& cells = head_cells[k][i];
      for (std::size_t c = 0; c < cells.size(); ++c) {
        if (i == 0 && c == 0 && k > 0 && !row.empty() && !cells[c].html.empty() &&
            row.back().html == cells[c].html) {
          row.back().span += cells[c].span;
          row.back().number = false;
          continue;
        }
        row.push_back(cells[c]);
      }
    }
    out += "<tr>";
    for (const HeadCell& c : row) {
      out += "<th";
      if (c.span > 1) out += " colspan=\"" + std::to_string(c.span) + "\"";
      if (c.number) out += " class=\"num\"";
      out += ">" + c.html + "</th>";
    }
    out += "</tr>\n";
  }
  out += "</thead>\n<tbody>\n";
  for (const Row& r : rows) {
    if (r.group_start) out += "</tbody>\n<tbody>\n";
    if (segs.size() == 1 && segs[0].Cuts(*r.lines[0])) {
      // A line that does not keep to the columns, as a note over the whole row.
      out += "<tr><td class=\"note\" colspan=\"" + std::to_string(cols) + "\">" +
             CellHtml(*r.lines[0], 0, std::string::npos, true) + "</td></tr>\n";
      continue;
    }
    out += "<tr>";
    for (std::size_t k = 0; k < segs.size(); ++k)
      out += segs[k].Cells(k < r.lines.size() ? r.lines[k] : nullptr);
    out += "</tr>\n";
  }
  return out + "</tbody>\n</table>\n</div>\n";
}

// A line of nothing but a title: a heading inside a section.
bool TitleOnly(const Line& l) {
  bool any = false;
  for (const Glyph& g : l) {
    if (g.blank) continue;
    if (std::string_view(g.cls) != "t") return false;
    any = true;
  }
  return any;
}

// Lines as preformatted text, a title among them as a heading of its own; empty lines at the
// ends of a block only space it out, which the page's margins do already.
std::string PreHtml(const std::vector<Line>& lines) {
  std::string out;
  std::vector<const Line*> block;
  auto flush = [&] {
    std::size_t b = 0, e = block.size();
    while (b < e && !HasText(*block[b])) ++b;
    while (e > b && !HasText(*block[e - 1])) --e;
    if (b < e) {
      // A line end right after <pre> is dropped by the parser: this one keeps the first line.
      out += "<pre>\n";
      for (std::size_t i = b; i < e; ++i) out += GlyphsHtml(*block[i]) + "\n";
      out += "</pre>\n";
    }
    block.clear();
  };
  for (const Line& l : lines) {
    if (TitleOnly(l)) {
      flush();
      out += "<h4>" + CellHtml(l, 0, l.size(), false) + "</h4>\n";
    } else {
      block.push_back(&l);
    }
  }
  flush();
  return out;
}

}  // namespace

std::string SectionBodyHtml(const std::vector<std::string_view>& lines, int width, bool titled) {
  std::string out;
  std::vector<Line> prose;
  std::size_t i = 0;
  // The line after the title holds only the heading mark.
  if (i < lines.size() && IsLoneHeadLine(lines[i])) ++i;
  const std::size_t first = i;
  while (i < lines.size()) {
    const std::string_view s = lines[i];
    Line l = DecodeLine(s, width);
    const bool block = IsHeadLine(s) && HasText(l);
    const bool bare = titled && i == first && !IsHeadLine(s) && AllHead(l);
    if (!block && !bare) {
      prose.push_back(std::move(l));
      ++i;
      continue;
    }
    out += PreHtml(prose);
    prose.clear();
    std::vector<std::vector<Line>> heads;
    if (bare) {
      heads.push_back({std::move(l)});
      ++i;
    } else {
      // Header blocks, each ended by a line holding only the heading mark.
      while (i < lines.size() && IsHeadLine(lines[i]) && !IsLoneHeadLine(lines[i])) {
        std::vector<Line> block_lines;
        while (i < lines.size() && IsHeadLine(lines[i]) && !IsLoneHeadLine(lines[i]))
          block_lines.push_back(DecodeLine(lines[i++], width));
        heads.push_back(std::move(block_lines));
        if (i < lines.size() && IsLoneHeadLine(lines[i])) ++i;
      }
    }
    // The rows reach to the next header block or title.
    std::vector<Line> body;
    while (i < lines.size()) {
      Line row = DecodeLine(lines[i], width);
      if ((IsHeadLine(lines[i]) && HasText(row)) || TitleOnly(row)) break;
      body.push_back(std::move(row));
      ++i;
    }
    // Trailing empty lines belong to no row.
    while (!body.empty() && !HasText(body.back())) body.pop_back();
    out += TableHtml(std::move(heads), body);
  }
  return out + PreHtml(prose);
}

}  // namespace kav::reports
