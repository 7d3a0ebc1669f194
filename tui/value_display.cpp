// Domains, values, key tables and rule-table columns in their screen forms.
#include "tui/value_display.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "model/domain.h"
#include "model/value_vectors.h"
#include "tui/text_out.h"

namespace kav::tui {

namespace {

using model::KnowledgeBase;
using store::DomView;
using store::TextRec;

// Writing into a field of a fixed number of columns: text beyond its end is dropped, so a
// value never runs over a box border.
class Field {
 public:
  // A negative width counts as 0, so callers may pass the plain difference of two columns; every
  // later Put then writes nothing.
  Field(ScreenOutput& out, int width) : out_(out), left_(std::max(width, 0)) {}
  void Put(std::string_view text, Role role) {
    const int n = std::min(static_cast<int>(text.size()), left_);
    if (n <= 0) return;
    out_.SetCol(role);
    out_.OutText(text.substr(0, static_cast<std::size_t>(n)));
    left_ -= n;
  }
  // Blanks in role 3 (or the role given) to the field's end.
  void Pad(Role role = Role::Text) {
    // The field is full afterwards, so a Put after Pad is dropped.
    out_.SetCol(role);
    out_.OutSpaces(left_);
    left_ = 0;
  }
  int Left() const { return left_; }

 private:
  ScreenOutput& out_;
  int left_;
};

// The result points into name, which must outlive it. Without the clamp a negative limit would
// turn into a huge count and keep the whole name.
std::string_view Cut(const std::string& name, int limit) {
  return std::string_view(name).substr(0, static_cast<std::size_t>(std::max(limit, 0)));
}

int Longest(const std::vector<std::string>& names) {
  int n = 0;
  for (const std::string& s : names) n = std::max(n, static_cast<int>(s.size()));
  return n;
}

// A membership below 1 in p columns with its '/': 0.50, 0.5, 50 or 5. Rounded forms stop at
// 99 and 9, so a membership just below 1 never reads as a whole one.
std::string Membership(double m, int p) {
  if (p >= 5) return FmtReal(m, 4, 2);
  if (p == 4) return FmtReal(m, 3, 1);
  // p counts the '/', so p 3 leaves two digits and p 2 leaves one: 0.5 gives 50 or 5, and 0.996
  // would round to 100 but stops at 99.
  const long scaled = std::lround(m * (p == 3 ? 100.0 : 10.0));
  return std::to_string(std::min(scaled, p == 3 ? 99L : 9L));
}

// Writes the values whose membership is above 0, in domain order, a membership following only
// where it is below 1. With none above 0 the result is "<null>", which differs from the '*'
// WrValue writes for an undefined element.
void WrDistribution(Field& f, const DomView& dom, const store::ValElem& e, bool highlight) {
  std::vector<std::string> names;
  std::vector<int> cls;
  std::vector<double> mem;
  for (int v = 1; v <= dom.Count(); ++v) {
    // Domain values count from 1, memberships from 0.
    if (e.mem[v - 1] <= 0.0) continue;
    names.push_back(dom.Value(v).Name());
    cls.push_back(dom.Class(v));
    mem.push_back(e.mem[v - 1]);
  }
  const Role plain = highlight ? Role::Highlight : Role::Text;
  if (names.empty()) {
    f.Put("<null>", plain);
    return;
  }
  const int partial =
      static_cast<int>(std::count_if(mem.begin(), mem.end(), [](double m) { return m < 1.0; }));
  const int width = f.Left();
  int p = 5;
  // Each partial membership takes p columns away from the names. Take Low, Medium and High at 0.5,
  // 0.3 and 0.2 in 20 columns: p 5 leaves 5 columns and a cut of 1, p 4 leaves 8 and a cut of 2, p
  // 3 leaves 11 and a cut of 3, where the loop ends. The output is "Low/50,Med/30,Hig/20", exactly
  // 20 columns.
  int limit = FitNames(names, width - partial * p);
  // Shorter numbers buy room for the names while these are cut to two letters or less.
  while (NamesWidth(names, 20) > width - partial * p && limit <= 2 && p >= 3) {
    --p;
    limit = FitNames(names, width - partial * p);
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) f.Put(",", plain);
    f.Put(Cut(names[i], limit), highlight ? Role::Highlight : ValColor(cls[i]));
    if (mem[i] < 1.0) {
      f.Put("/", plain);
      f.Put(Membership(mem[i], p), plain);
    }
  }
}

}  // namespace

Role ValColor(int cls) {
  switch (cls) {
    case model::kClsBad:
      return Role::Bad;
    case model::kClsGood:
      return Role::Good;
    default:
      return Role::Text;
  }
}

std::vector<std::string> ValueNames(const DomView& dom) {
  std::vector<std::string> names;
  for (int v = 1; v <= dom.Count(); ++v) names.push_back(dom.Value(v).Name());
  return names;
}

// The sum starts with the separators, one fewer than the names, hence the early return for an
// empty list, which would start at -1.
int NamesWidth(const std::vector<std::string>& names, int limit) {
  if (names.empty()) return 0;
  int w = static_cast<int>(names.size()) - 1;
  for (const std::string& s : names) w += std::min(limit, static_cast<int>(s.size()));
  return w;
}

int NamesWidth(const DomView& dom, int limit) {
  return NamesWidth(ValueNames(dom), limit);
}

// The cut shrinks from the longest name's length until the names fit: Low, Medium and High need 13
// columns at 4, 11 at 3 and 8 at 2, so a width of 10 gives 2. An empty list gives 0.
int FitNames(const std::vector<std::string>& names, int width) {
  int limit = Longest(names);
  while (limit > 1 && NamesWidth(names, limit) > width) --limit;
  return limit;
}

int FitNames(const DomView& dom, int width) {
  return FitNames(ValueNames(dom), width);
}

ValKeys MakeValKeys(const DomView& dom, int width) {
  ValKeys k;
  const int n = dom.Count();
  // With fewer than two values there is nothing to pick, and the empty table keeps width / n below
  // from dividing by zero.
  if (n < 2) return k;
  // All number keys are reserved before any letter is given out, so a letter key cannot take one.
  // With ten values 'A' is the tenth's number key, and a name starting with A gets no letter key.
  for (int i = 1; i <= n; ++i) {
    k.number[i] = i < 10 ? static_cast<char>('0' + i) : static_cast<char>('A' + (i - 10));
    k.used[static_cast<unsigned char>(k.number[i])] = true;
  }
  for (int i = 1; i <= n; ++i) {
    const TextRec t = dom.Value(i);
    if (t.name_len == 0) continue;
    // The character goes through unsigned char because std::toupper is undefined for negative
    // values. Among names with the same first letter the earliest gets the key: after Medium, Many
    // has only its number.
    const auto c = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(t.name[0])));
    const bool key = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
    if (!key || k.used[c]) continue;
    k.letter[i] = static_cast<char>(c);
    k.used[c] = true;
  }
  // Number key, '-' and the closing blank take 3 columns of each entry: 60 columns for 4 values
  // leave 12 per entry and 9 for the name. In a narrow space this goes below 0, which WrKeyLegend
  // treats as 0.
  k.legend_width = width / n - 3;
  return k;
}

// A digit misleads only if it is the key of a different value: in a domain of three, the third
// value named "1 star" does, while "2" as the second value or a name starting with 7 does not.
bool MisleadingName(const DomView& dom, const ValKeys& keys, int v) {
  const TextRec t = dom.Value(v);
  if (t.name_len == 0 || t.name[0] < '1' || t.name[0] > '9') return false;
  for (int i = 1; i <= dom.Count(); ++i)
    if (i != v && keys.number[i] == t.name[0]) return true;
  return false;
}

void WrKeyLegend(ScreenOutput& out, const DomView& dom, const ValKeys& keys) {
  const Role role = out.CurRole();
  for (int i = 1; i <= dom.Count(); ++i) {
    // A name that begins with another value's number key: its own key stands out, so that
    // nobody types the name's digit for it.
    if (MisleadingName(dom, keys, i)) out.SetCol(Role::Highlight);
    out.Out(static_cast<std::uint8_t>(keys.number[i]));
    out.SetCol(role);
    out.Out('-');
    std::string field = dom.Value(i).Name();
    // The resize both cuts long names and pads short ones, which keeps the entries in even
    // columns.
    field.resize(static_cast<std::size_t>(std::max(keys.legend_width, 0)), ' ');
    if (keys.letter[i] != 0 && !field.empty()) field[0] = keys.letter[i];
    out.OutText(field);
    out.Out(' ');
  }
}

void WrDomain(ScreenOutput& out, KnowledgeBase& kb, int a, int width) {
  Field f(out, width);
  const model::AttRec& r = kb.A(a);
  // Tested before LockDom, so an attribute without a domain never reaches the lock.
  if (r.dom_type == model::kDomUndefined || r.dom == 0) {
    f.Put("<undefined", Role::Text);
    f.Put(">", Role::Text);
    f.Pad();
    return;
  }
  auto dom = kb.LockDom(r.dom);
  if (r.dom_type == model::kDomContiguous) {
    const int decimals = dom->Decimals();
    // Two decimals count as the usual case and are not shown. Any other number gets a suffix such
    // as " (0)", for which 5 columns are held back: in 20 columns the unit is cut or padded to 15,
    // so the suffix starts in the same column whatever the unit.
    const int reserved = decimals != 2 ? 5 : 0;
    const TextRec unit = dom->Unit();
    const int room = std::max(width - reserved, 0);
    std::string text = unit.name_len > 0 ? unit.Name() : std::string("<contiguous>");
    text.resize(static_cast<std::size_t>(room), ' ');
    f.Put(text, Role::Text);
    if (decimals != 2) f.Put(" (" + std::to_string(decimals) + ")", Role::Text);
    f.Pad();
    return;
  }
  if (dom->Count() == 0) {
    f.Put("<empty>   ", Role::Text);
    f.Pad();
    return;
  }
  const std::vector<std::string> names = ValueNames(*dom);
  const int limit = FitNames(names, width);
  for (int v = 1; v <= dom->Count(); ++v) {
    if (v > 1) f.Put(",", Role::Text);
    f.Put(Cut(names[v - 1], limit), ValColor(dom->Class(v)));
  }
  f.Pad();
}

// Only a contiguous value fills the whole width; the other forms stop after their text, so the
// caller blanks the field first, as DrawOptionValues does. The tests run from no domain to
// incomplete domain to undefined element, each ruling out what the next step could not handle.
void WrValue(ScreenOutput& out, KnowledgeBase& kb, int a, const store::ValElem& elem, int width,
             bool highlight) {
  Field f(out, width);
  const Role plain = highlight ? Role::Highlight : Role::Text;
  const model::AttRec& r = kb.A(a);
  if (r.dom_type == model::kDomUndefined || r.dom == 0) {
    // The long marker is exactly 18 characters, so it is used only where it fits uncut; the same
    // holds for the 19 of "<incomplete domain>".
    f.Put(width >= 18 ? "<undefined domain>" : "<undef domain>", plain);
    return;
  }
  auto dom = kb.LockDom(r.dom);
  if (r.dom_type == model::kDomContiguous) {
    // A contiguous value keeps its number in the first membership slot.
    f.Put(FmtReal(elem.mem[0], 0, dom->Decimals()), plain);
    if (f.Left() > 0) {
      std::string unit = dom->Unit().Name();
      unit.resize(static_cast<std::size_t>(f.Left()), ' ');
      f.Put(unit, plain);
    }
    return;
  }
  if (dom->Count() < 2) {
    f.Put(width >= 19 ? "<incomplete domain>" : "<incomplete dom>", plain);
    return;
  }
  if (model::IsUndef(elem)) {
    f.Put("*", plain);
    return;
  }
  WrDistribution(f, *dom, elem, highlight);
}

// Each column first gets its natural width, then the argument columns shrink until the table fits
// available, and only then are the start positions added up from start.
RuleCols RuleColumns(KnowledgeBase& kb, const model::AttCtx& ctx, int m, int available, int start) {
  RuleCols c;
  const model::AttRec& r = kb.A(ctx.attribute);
  auto column = [m](const DomView& dom, int count, int name_len) {
    if (!dom || count < 2) return 0;
    int w = name_len;
    // An interval holds two names and a separator: for a longest name of 6 letters this gives 6
    // with m 1 and 13 with m 2. The attribute's own name may need more, and one blank is added
    // between columns.
    for (int v = 1; v <= count; ++v) w = std::max(w, (dom.Value(v).name_len + 1) * m - 1);
    return w + 1;
  };
  const int n = r.kind == model::kAggregate ? r.low_count : 0;
  int total = 0;
  for (int i = 1; i <= n; ++i) {
    c.width[i] = column(ctx.low_dom[i], ctx.low_count[i], kb.A(r.links[i]).text.name_len);
    total += c.width[i];
  }
  c.own_width = column(ctx.domain, ctx.value_count, r.text.name_len);
  total += c.own_width;
  // One column at a time comes off the widest argument, the first among equals, while the
  // attribute's own column keeps its width. Arguments of 14 and 9 with an own column of 8 in 27
  // columns end as 10, 9 and 8.
  while (total > available && n > 0) {
    int widest = 1;
    for (int i = 2; i <= n; ++i)
      if (c.width[i] > c.width[widest]) widest = i;
    // No argument is cut once the widest is down to 2 * m, one letter and one separating column
    // per name, so the total can still exceed available.
    if (c.width[widest] <= 2 * m) break;
    --c.width[widest];
    --total;
  }
  int x = start;
  for (int i = 1; i <= n; ++i) {
    // An argument without a column has width 0 and shares its start with the next one, so the
    // width tells whether there is anything to draw.
    c.start[i] = x;
    x += c.width[i];
  }
  c.own_start = x;
  return c;
}

}  // namespace kav::tui
