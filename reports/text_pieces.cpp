// Names, tree drawing and the value texts of reports.
#include "reports/text_pieces.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "model/att_context.h"
#include "model/domain.h"
#include "model/value_vectors.h"
#include "tui/text_out.h"

namespace kav::reports {

using model::AttRec;

namespace {

char KindMarker(int kind) {
  switch (kind) {
    case model::kAggregate:
      return mark::kAggr;
    case model::kChain:
      return mark::kChain;
    default:
      return mark::kBasic;
  }
}

// The drawing before the name: the ancestors' lines, a's own junction and, for an aligned
// basic attribute, the lines that bring its name to the basic attributes' column.
void Drawing(Report& r, int a, int level) {
  // Collected from the parent upwards but drawn from the outermost inwards, hence the reversed
  // loop. For an attribute at level 4 it holds the ancestors at levels 3 and 2; one at level 1
  // gets no line.
  std::vector<int> up;  // ancestors at levels level-1 down to 2
  for (int x = r.kb.A(a).parent, l = level - 1; l >= 2; x = r.kb.A(x).parent, --l) {
    up.push_back(x);
  }
  for (auto it = up.rbegin(); it != up.rend(); ++it) {
    // Each ancestor takes two positions, with a vertical line only where its own level goes on
    // further down.
    if (HasNext(r.kb, *it)) {
      r.out.Box(1, 0, 1, 0);
      r.out.Blanks(1);
    } else {
      r.out.Blanks(2);
    }
  }
  if (level > 1) {
    // The junction goes on downwards only if another attribute follows at this level, so the last
    // one closes the line.
    r.out.Box(1, 0, HasNext(r.kb, a) ? 1 : 0, 1);
    r.out.Box(0, 1, 0, 1);
  }
  if (r.set.align_basic && r.kb.A(a).kind == model::kBasic) {
    // Each level short of the deepest is worth two positions: at level 3 in a tree of depth 5 the
    // line grows by 4.
    for (int i = 0; i < 2 * (r.lay.depth - level); ++i) r.out.Box(0, 1, 0, 1);
  }
}

// The largest common length, from longest down to 1, at which names cut to it and extra
// columns fit in w; 0 when not even one character each fits.
int CommonLen(const std::vector<int>& lens, int extra, int w) {
  // Names shorter than the common length count with their own length. Lengths 4, 6 and 3 with 2
  // extra columns in a width of 12 need 13 at length 4 and 11 at length 3, so the result is 3.
  const int longest = lens.empty() ? 0 : *std::max_element(lens.begin(), lens.end());
  for (int l = longest; l >= 1; --l) {
    int total = extra;
    for (int n : lens) total += std::min(n, l);
    if (total <= w) return l;
  }
  return 0;
}

// A membership in one of the four forms, most precise first.
std::string MemText(double m, int form) {
  char buf[32];
  switch (form) {
    case 0:
    case 1: {
      // The same digits as FmtReal's %.*f, without the cost of printf on every membership.
      const char* end = std::to_chars(buf, buf + sizeof buf, m, std::chars_format::fixed,
                                      form == 0 ? 2 : 1).ptr;
      return std::string(buf, static_cast<std::size_t>(end - buf));
    }
    case 2: {
      // The form without "0." has room for two digits, so 0.997 is held at 99 instead of becoming
      // 100.
      const long n = std::min(std::lround(m * 100), 99L);
      std::snprintf(buf, sizeof buf, "%2ld", n);
      return buf;
    }
    default: {
      // For the same reason 0.96 gives 9 here, not 10.
      const long n = std::min(std::lround(m * 10), 9L);
      std::snprintf(buf, sizeof buf, "%1ld", n);
      return buf;
    }
  }
}
// The width of each MemText form for a membership below 1: 0.72 is written "0.72", "0.7", "72" or
// "7". OptValText counts with these widths, so they must match the forms.
constexpr int kMemWidth[4] = {4, 3, 2, 1};

}  // namespace

void AttLineStart(Report& r, int a) {
  // The padding counts from the column where the line began, so the drawing also works behind
  // other text.
  const int start = r.out.Col();
  if (a != model::kRoot) {
    const int level = Level(r.kb, a);
    Drawing(r, a, level);
    const AttRec& rec = r.kb.A(a);
    r.out.Marked(KindMarker(rec.kind), rec.text.Name());
  }
  r.out.PadTo(start + r.lay.name_col);
}

void TreeCont(Report& r, int a) {
  const int start = r.out.Col();
  if (a != model::kRoot) Drawing(r, a, Level(r.kb, a));
  r.out.PadTo(start + r.lay.name_col);
}

char ClassMarker(int cls) {
  if (cls == model::kClsGood) return mark::kGood;
  if (cls == model::kClsBad) return mark::kBad;
  return 0;
}

Piece ValName(const store::DomView& d, int v, int cut) {
  return Piece(Cut(d.Value(v).Name(), cut), ClassMarker(d.Class(v)));
}

// Tries to keep the text within w, but gives each value at least one character, so a domain with
// many values can come out wider.
Piece DomText(KnowledgeBase& kb, int a, int w) {
  const AttRec& rec = kb.A(a);
  if (rec.dom == 0 || rec.dom_type == model::kDomUndefined) return Piece("<undefined>");
  auto d = kb.LockDom(rec.dom);
  if (rec.dom_type == model::kDomContiguous) {
    const std::string unit = d->Unit().Name();
    Piece p(unit.empty() ? "<contiguous>" : unit);
    // Two decimals are left unsaid. Any other number is added only when 5 positions are free; "
    // (3)" takes 4 of them.
    if (d->Decimals() != 2 && w - p.Width() >= 5) {
      p.Add(" (" + std::to_string(d->Decimals()) + ")");
    }
    return p;
  }
  const int n = d->Count();
  if (n == 0) return Piece("<empty>");
  std::vector<int> lens;
  for (int v = 1; v <= n; ++v) lens.push_back(d->Value(v).name_len);
  // The separators ", " take 2 * (n - 1) positions. A length of 0 is raised to 1 because ValName
  // takes 0 as no cut and would write the names whole.
  const int len = std::max(CommonLen(lens, 2 * (n - 1), w), 1);
  Piece p;
  for (int v = 1; v <= n; ++v) {
    if (v > 1) p.Add(", ");
    p.Append(ValName(*d, v, len));
  }
  return p;
}

Piece OptValText(KnowledgeBase& kb, int a, const store::ValElem& e, int w) {
  // The size is checked before the domain is locked, since an undefined domain leaves nothing to
  // lock.
  const int size = model::DomSize(kb, a);
  if (size == -1) return Piece("<undefined domain>");
  auto d = kb.LockDom(kb.A(a).dom);
  return OptValText(*d, size, e, w);
}

Piece OptValText(const store::DomView& domain, int size, const store::ValElem& e, int w) {
  if (size == -1) return Piece("<undefined domain>");
  const store::DomView* d = &domain;
  // Size -2 marks a contiguous domain, whose number is kept in the first membership.
  if (size == -2) {
    Piece p(tui::FmtReal(e.mem[0], 0, d->Decimals()));
    // The unit gets what the number leaves. The test is needed because Cut with 0 would return the
    // whole unit.
    if (w > p.Width()) p.Add(Cut(d->Unit().Name(), w - p.Width()));
    return p;
  }
  if (size < 2) return Piece("<incomplete domain>");
  if (model::IsUndef(e)) return Piece("*");
  std::vector<int> listed, lens;
  int partial = 0;
  for (int v = 1; v <= size; ++v) {
    // Only values with a positive membership are listed, and only those below 1 are followed by
    // "/" and the number, so these alone are counted for the extra width.
    if (e.mem[v - 1] <= 0) continue;
    listed.push_back(v);
    lens.push_back(d->Value(v).name_len);
    if (e.mem[v - 1] < 1.0) ++partial;
  }
  if (listed.empty()) return Piece("<null>");
  const int longest = *std::max_element(lens.begin(), lens.end());
  const int commas = static_cast<int>(listed.size()) - 1;
  int form = 0, len = 0;
  // Precision is given up before readable names: a form is taken once the names are whole or have
  // 3 characters. Two names of 6 with memberships 0.72 and 0.28 in a width of 16 leave 5 positions
  // for names in the first form, too few, but 7 in the second, so 3 characters each with "/0.7"
  // and "/0.3".
  for (; form < 4; ++form) {
    len = CommonLen(lens, commas + partial * (1 + kMemWidth[form]), w);
    if (len > 0 && (len == longest || len >= 3)) break;
  }
  // If no form was good enough, the shortest is used with whatever length it allowed, at least 1,
  // and the text may then exceed w.
  if (form == 4) form = 3;
  len = std::max(len, 1);
  Piece p;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const int v = listed[i];
    if (i > 0) p.Add(",");
    p.Append(ValName(*d, v, len));
    if (e.mem[v - 1] < 1.0) p.Add("/" + MemText(e.mem[v - 1], form));
  }
  return p;
}

Piece OptValText(KnowledgeBase& kb, int a, int o, int g, int w) {
  // The option's vector stays locked until the text is built from its element.
  auto vec = kb.LockVal(kb.opt[o].vec);
  return OptValText(kb, a, model::GetElem(kb, a, g, *vec), w);
}

// Tries the short ways first: a single value, "*" for the whole domain, a relation for a range
// that touches an end of an ordered domain, and last the two names with a colon.
Piece RangeText(const store::DomView& d, int n, int order, int lo, int hi, int w) {
  if (lo == hi) return ValName(d, lo);
  if (lo == 1 && hi == n) return Piece("*");
  const bool wide = w > 1;
  auto relation = [&](char rel, int v) {
    Piece p;
    // The second argument is the visible width, as the marker characters take no column. A field
    // of one position has room for the relation sign alone, without the equals sign.
    p.Raw(wide ? std::string{mark::kEsc, rel, mark::kEsc, mark::kEq} : std::string{mark::kEsc, rel},
          wide ? 2 : 1);
    return p.Append(ValName(d, v));
  };
  if (order != model::kOrderNone && lo == 1) {
    // With five increasing values, 1..3 is written as at most value 3 and 3..5 as at least value
    // 3. In a decreasing order the relations change places.
    return relation(order == model::kOrderIncreasing ? mark::kAtMost : mark::kAtLeast, hi);
  }
  if (order != model::kOrderNone && hi == n) {
    return relation(order == model::kOrderIncreasing ? mark::kAtLeast : mark::kAtMost, lo);
  }
  int a = d.Value(lo).name_len;
  int b = d.Value(hi).name_len;
  // Takes characters from the longer name, or from the second when equal, until both and the colon
  // fit. Names of 6 and 5 in a width of 8 end at 4 and 3. Neither goes below 1.
  while (a + b + 1 > w && (a > 1 || b > 1)) {
    if (a > b) {
      --a;
    } else {
      --b;
    }
  }
  Piece p = ValName(d, lo, a);
  p.Add(":");
  return p.Append(ValName(d, hi, std::max(w - a - 1, b)));
}

std::string_view OrderText(int order) {
  switch (order) {
    case model::kOrderIncreasing:
      return "Increasing";
    case model::kOrderDecreasing:
      return "Decreasing";
    default:
      return "None";
  }
}

std::string_view SetCodeName(int code) {
  static constexpr std::string_view kNames[] = {"None",
                                                "Default",
                                                "Yes",
                                                "Elementary rules",
                                                "Elementary rules, ordered by utility",
                                                "Complex rules",
                                                "Decision tree (ID3)"};
  return code >= 0 && code <= 6 ? kNames[code] : "";
}

std::string Cut(std::string_view text, int n) {
  return std::string(n > 0 ? text.substr(0, static_cast<std::size_t>(n)) : text);
}

std::string Num(long n, int width) {
  // 24 characters hold any 64-bit number with its sign.
  char buf[24];
  const char* end = std::to_chars(buf, buf + sizeof buf, n).ptr;
  const int len = static_cast<int>(end - buf);
  // A number longer than width gets no blanks and is written in full.
  std::string s(static_cast<std::size_t>(std::max(width - len, 0)), ' ');
  return s.append(buf, static_cast<std::size_t>(len));
}

}  // namespace kav::reports
