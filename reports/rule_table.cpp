// Rule table columns and rows.
#include "reports/rule_table.h"

#include <algorithm>
#include <numeric>

#include "reports/report_file.h"
#include "reports/text_pieces.h"

namespace kav::reports {

namespace {

// Lays out the rule table once, then writes its rows from the stored texts. RuleLayout picks the
// arguments that count, fits the column widths and fills cells with the ranges lo..hi already cut
// and padded. The header and row writers take that same RuleCols, so it must be made first and for
// the same context. Index c runs over args, while args[c] is the position used in links, low_dom
// and the argument values; the own column comes last, at index args.size().
int LongestValue(const store::DomView& d, int n) {
  int longest = 0;
  for (int v = 1; v <= n; ++v) longest = std::max<int>(longest, d.Value(v).name_len);
  return longest;
}

// Each field of a column leaves its last position blank.
int FieldWidth(const RuleCols& cols, std::size_t c) {
  return std::max(cols.width[c] - 1, 1);
}

// The number ends at column 5, the text in after follows, and the padding reaches column 7, where
// the first cell starts. Row 12 with ". " is three blanks, two digits and two more characters, 7
// in all; with "." alone PadTo adds the missing blank.
void RowNumber(Report& r, std::string_view number, char marker, std::string_view after) {
  r.out.Blanks(RuleCols::kFirst - 3 - static_cast<int>(number.size()));
  if (marker) {
    r.out.Marked(marker, number);
  } else {
    r.out.Text(number);
  }
  r.out.Text(after);
  r.out.PadTo(RuleCols::kFirst - 1);
}

}  // namespace

RuleCols RuleLayout(KnowledgeBase& kb, const model::AttCtx& ctx, int k, int width) {
  RuleCols cols;
  const model::AttRec& rec = kb.A(ctx.attribute);
  auto column = [&](int att, const store::DomView& d, int n) {
    // A range of k values takes k names with a ":" between them: a longest name of 6 needs 6 for k
    // = 1 and 13 for k = 2. The 1 added below is the blank that parts the columns.
    const int values = d ? k * (LongestValue(d, n) + 1) - 1 : 0;
    return std::max<int>(kb.A(att).text.name_len, values) + 1;
  };
  for (int i = 1; i <= rec.low_count; ++i) {
    // An argument with fewer than two values cannot tell rules apart, so it gets no column.
    if (ctx.low_count[i] < 2) continue;
    cols.args.push_back(i);
    cols.width.push_back(column(rec.links[i], ctx.low_dom[i], ctx.low_count[i]));
  }
  cols.width.push_back(column(ctx.attribute, ctx.domain, std::max<int>(ctx.value_count, 0)));
  const std::size_t own = cols.width.size() - 1;
  // Takes one position at a time from the widest argument column, which levels the wide ones
  // before narrow ones suffer; the own column is never narrowed. With arguments 20 and 12, own 10
  // and width 40 the limit is 32: the first falls to 12, then both go to 11. It also stops once
  // the widest argument is down to 2 * k, even if the total is still over the limit.
  while (true) {
    const int total = std::accumulate(cols.width.begin(), cols.width.end(), 0);
    if (total <= width - 8 || own == 0) break;
    const auto widest = std::max_element(cols.width.begin(), cols.width.begin() + own);
    if (*widest <= 2 * k) break;
    --*widest;
  }
  // Every row takes its texts from these: a table of 784 rules has at most 55 ranges a column.
  auto lay_out = [&](const store::DomView& d, int n, int order, std::size_t c) {
    std::vector<std::string> cells(static_cast<std::size_t>(RuleCols::Cell(n, n)) + 1);
    if (!d) return cells;
    const int w = FieldWidth(cols, c);
    for (int lo = 1; lo <= n; ++lo) {
      for (int hi = lo; hi <= n; ++hi) {
        RptWriter out;
        out.Field(RangeText(d, n, order, lo, hi, w), w);
        if (c < own) out.Blanks(1);
        cells[RuleCols::Cell(lo, hi)] = out.Data();
      }
    }
    return cells;
  };
  for (std::size_t c = 0; c < cols.args.size(); ++c) {
    const int i = cols.args[c];
    cols.cells.push_back(lay_out(ctx.low_dom[i], ctx.low_count[i], ctx.low_order[i], c));
  }
  cols.cells.push_back(lay_out(ctx.domain, std::max<int>(ctx.value_count, 0),
                               ctx.domain ? ctx.domain.Order() : 0, own));
  return cols;
}

void RuleHeader(Report& r, const model::AttCtx& ctx, const RuleCols& cols) {
  const model::AttRec& rec = r.kb.A(ctx.attribute);
  // A column header: each name in subtitle markers around its own, the padding outside.
  auto name = [&](const Piece& piece, int width) {
    const int start = r.out.Col();
    // An empty name gets no marker pair. Width 0 keeps Field from padding inside the markers.
    if (piece.Width() > 0) {
      r.out.On(mark::kSub);
      r.out.Field(piece, 0);
      r.out.Off(mark::kSub);
    }
    r.out.PadTo(start + width);
  };
  r.out.HeadLine();
  r.out.Blanks(RuleCols::kFirst - 1);
  for (std::size_t c = 0; c < cols.args.size(); ++c) {
    const std::string arg = r.kb.A(rec.links[cols.args[c]]).text.Name();
    name(Piece(Cut(arg, FieldWidth(cols, c)), mark::kUnder), cols.width[c]);
  }
  const std::size_t own = cols.args.size();
  name(Piece().Add2(Cut(rec.text.Name(), FieldWidth(cols, own)), mark::kHigh, mark::kUnder),
       FieldWidth(cols, own));
  r.out.EndLine();
  r.out.EndHeader();
}

void RuleRow(Report& r, const model::AttCtx& ctx, const RuleCols& cols, int k, int v) {
  const store::RuleRec rule = ctx.function.Rule(k);
  const std::string number = std::to_string(k + 1);
  if (rule.entered) {
    RowNumber(r, number, mark::kHigh, ".");
  } else {
    RowNumber(r, number, 0, "- ");
  }
  model::ArgVals vals;
  model::RuleArgs(ctx, k, vals);
  for (std::size_t c = 0; c < cols.args.size(); ++c) {
    const int x = vals[cols.args[c]];
    r.out.Markup(cols.cells[c][RuleCols::Cell(x, x)], cols.width[c]);
  }
  const std::size_t own = cols.args.size();
  // A nonzero v replaces both ends of the rule's interval, so the cell shows that single value.
  const int lo = v ? v : rule.low;
  const int hi = v ? v : rule.high;
  // A rule's stored interval is trusted only inside the own domain.
  if (1 <= lo && lo <= hi && hi <= ctx.value_count) {
    r.out.Markup(cols.cells[own][RuleCols::Cell(lo, hi)], FieldWidth(cols, own));
  }
  r.out.EndLine();
}

void ComplexRow(Report& r, const RuleCols& cols, int n,
                const model::ArgVals& low, const model::ArgVals& high, int v) {
  RowNumber(r, std::to_string(n), 0, ". ");
  for (std::size_t c = 0; c < cols.args.size(); ++c) {
    const int i = cols.args[c];
    // The box is not checked here: low[i] and high[i] must lie inside the argument's domain with
    // low[i] <= high[i], since a reversed pair finds an empty cell.
    r.out.Markup(cols.cells[c][RuleCols::Cell(low[i], high[i])], cols.width[c]);
  }
  const std::size_t own = cols.args.size();
  r.out.Markup(cols.cells[own][RuleCols::Cell(v, v)], FieldWidth(cols, own));
  r.out.EndLine();
}

void OrdersRow(Report& r, const model::AttCtx& ctx, const RuleCols& cols) {
  r.out.Blanks(RuleCols::kFirst - 1);
  for (std::size_t c = 0; c < cols.args.size(); ++c) {
    r.out.Field(Piece(OrderText(ctx.low_order[cols.args[c]])), FieldWidth(cols, c));
    // Stands in for the separating blank that the argument cells carry, so the orders line up
    // under the rule rows.
    r.out.Blanks(1);
  }
  const std::size_t own = cols.args.size();
  r.out.Field(Piece(OrderText(ctx.domain ? ctx.domain.Order() : 0)), FieldWidth(cols, own));
  r.out.EndLine();
}

}  // namespace kav::reports
