// Rule fields: intervals drawn in a column and the edit keys of one field.
#include "screens/rule_fields.h"

#include <algorithm>
#include <cctype>

#include "model/knowledge_base.h"

namespace kav::screens {

namespace {
// Turns an interval of value numbers into text of a fixed width, and applies one key press to the
// interval held in a FieldBuf. Value numbers run from 1 to the domain's count, both ends included.
// IntervalText builds the text from the names the DomView gives, and WrInterval sends that text to
// the screen. EditKey works on numbers alone, and the domain's order matters there just for '>'
// and '<'.
constexpr char kAtMost = '\xF3';   // code page 437: less than or equal
constexpr char kAtLeast = '\xF2';  // greater than or equal

std::string Fit(std::string s, int width) {
  s.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
  return s;
}

// Two names around ":", the longer one shortened first until both fit.
std::string Range(std::string a, std::string b, int width) {
  // On equal lengths the left name gives way: "medium" and "high" in 8 columns end as "med:high".
  while (static_cast<int>(a.size() + b.size()) + 1 > width && !(a.empty() && b.empty())) {
    if (a.size() >= b.size())
      a.pop_back();
    else
      b.pop_back();
  }
  return Fit(a + ':' + b, width);
}
}  // namespace

std::string IntervalText(const store::DomView& dom, int low, int high, int width,
                         bool as_range) {
  const int n = dom.Count();
  const int order = dom.Order();
  // Blanks for an interval outside the domain; an empty domain ends here too, before Value is
  // called.
  if (low < 1 || high > n || high < low) return Fit("", width);
  const std::string lo = dom.Value(low).Name(), hi = dom.Value(high).Name();
  if (as_range) return Range(lo, hi, width);
  if (low == high) return Fit(lo, width);
  if (low == 1 && high == n) return Fit("*", width);
  if (order == model::kOrderNone) return Range(lo, hi, width);
  const bool inc = order == model::kOrderIncreasing;
  // In a decreasing domain value 1 is the highest, so 1..2 of 4 reads "at least" the second name.
  if (low == 1) return Fit(std::string(1, inc ? kAtMost : kAtLeast) + ' ' + Fit(hi, width - 2), width);
  if (high == n) return Fit(std::string(1, inc ? kAtLeast : kAtMost) + ' ' + Fit(lo, width - 2), width);
  return Range(lo, hi, width);
}

void WrInterval(tui::ScreenOutput& out, const store::DomView& dom, int low, int high, int width,
                bool as_range) {
  out.OutText(IntervalText(dom, low, high, width, as_range));
}

bool EditKey(FieldBuf& buf, platform::KeyCode key, int n, int order, const tui::ValKeys& keys) {
  if (key > 255 || n < 2) return false;
  const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
  const bool decreasing = order == model::kOrderDecreasing;
  switch (c) {
    case '>':
      buf.entered = true;
      // Only one end moves; the other keeps its value.
      if (decreasing)
        buf.low = 1;
      else
        buf.high = n;
      return true;
    case '<':
      buf.entered = true;
      if (decreasing)
        buf.high = n;
      else
        buf.low = 1;
      return true;
    case '*':
      buf.entered = true;
      buf.low = 1;
      buf.high = n;
      return true;
    case '.':
    case ':':
      buf.range_mode = !buf.range_mode;
      return true;
    default:
      break;
  }
  for (int v = 1; v <= n; ++v) {
    // A letter of 0 means the value has no letter key; without the test, key code 0 would match
    // it.
    if (c != keys.number[v] && (keys.letter[v] == 0 || c != keys.letter[v])) continue;
    buf.entered = true;
    if (!buf.range_mode) {
      buf.low = buf.high = v;
    } else if (v < buf.low) {
      // With 2..4 held, key 1 gives 1..2, as the old low becomes the high; key 3 gives 2..3.
      buf.high = buf.low;
      buf.low = v;
    } else {
      buf.high = v;
    }
    return true;
  }
  return false;
}

}  // namespace kav::screens
