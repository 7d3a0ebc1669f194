// Rule fields: how an interval is drawn in a column and what the edit keys do to a field,
// under each domain order.
#include "screens/rule_fields.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "model/knowledge_base.h"

namespace kav::screens {
namespace {

constexpr char kLe = '\xF3';
constexpr char kGe = '\xF2';

// A discrete domain in a buffer of its own.
struct Dom {
  Dom(int order, const std::vector<std::string>& names) : view(bytes.data()) {
    view.SetCount(static_cast<int>(names.size()));
    view.SetOrder(order);
    for (std::size_t i = 0; i < names.size(); ++i)
      view.SetValue(static_cast<int>(i) + 1, store::TextRec::Make(names[i]));
  }
  std::array<std::uint8_t, store::DomView::kSize> bytes{};
  store::DomView view;
};

struct DrawCase {
  int order, low, high, width;
  bool as_range;
  std::string shown;
};

TEST(RuleFieldsTest, IntervalsByOrderAndWidth) {
  const std::string lo = std::string(1, kLe) + " ", ge = std::string(1, kGe) + " ";
  const DrawCase cases[] = {
      {model::kOrderIncreasing, 2, 2, 8, false, "medium  "},
      {model::kOrderIncreasing, 1, 3, 8, false, "*       "},
      {model::kOrderIncreasing, 1, 2, 8, false, lo + "medium"},
      {model::kOrderIncreasing, 2, 3, 8, false, ge + "medium"},
      {model::kOrderDecreasing, 1, 2, 8, false, ge + "medium"},
      {model::kOrderDecreasing, 2, 3, 8, false, lo + "medium"},
      {model::kOrderIncreasing, 1, 2, 5, false, lo + "med"},     // the name cut to width - 2
      {model::kOrderNone, 1, 2, 12, false, "low:medium  "},
      {model::kOrderNone, 1, 2, 8, false, "low:medi"},           // the longer name gives way
      {model::kOrderNone, 2, 3, 6, false, "me:hig"},
      {model::kOrderNone, 1, 3, 8, false, "*       "},
      {model::kOrderIncreasing, 2, 2, 12, true, "mediu:medium"},  // as a range while edited
      {model::kOrderIncreasing, 1, 3, 10, true, "low:high  "},
      {model::kOrderIncreasing, 3, 2, 6, false, "      "},         // never stored: blank
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.shown);
    const Dom d(c.order, {"low", "medium", "high"});
    EXPECT_EQ(IntervalText(d.view, c.low, c.high, c.width, c.as_range), c.shown);
  }
}

struct KeyCase {
  int order;
  const char* keys;
  int low, high;
  bool entered;
};

TEST(RuleFieldsTest, EditKeysByOrder) {
  // Every field starts as the not-entered 1..4 of a four-valued domain.
  const KeyCase cases[] = {
      {model::kOrderIncreasing, "2", 2, 2, true},
      {model::kOrderIncreasing, "h", 3, 3, true},   // letter keys, either case
      {model::kOrderIncreasing, "X", 4, 4, true},
      {model::kOrderIncreasing, "2>", 2, 4, true},
      {model::kOrderIncreasing, "3<", 1, 3, true},
      {model::kOrderDecreasing, "2>", 1, 2, true},  // the best end is value 1
      {model::kOrderDecreasing, "3<", 3, 4, true},
      {model::kOrderNone, "2>", 2, 4, true},
      {model::kOrderIncreasing, "3*", 1, 4, true},
      {model::kOrderIncreasing, "2.4", 2, 4, true},
      {model::kOrderIncreasing, "2.41", 1, 2, true},  // below low: the old low becomes high
      {model::kOrderIncreasing, "2:3:4", 4, 4, true},  // ":" toggles range mode off again
      {model::kOrderIncreasing, "5", 1, 4, false},    // no fifth value
      {model::kOrderIncreasing, "?", 1, 4, false},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.keys);
    const Dom d(c.order, {"low", "mid", "high", "xtra"});
    const tui::ValKeys keys = tui::MakeValKeys(d.view, 60);
    FieldBuf b{1, 4, false, false};
    const std::string typed = c.keys;
    bool handled = true;
    for (char k : typed) handled = EditKey(b, static_cast<unsigned char>(k), 4, c.order, keys);
    EXPECT_EQ(b.low, c.low);
    EXPECT_EQ(b.high, c.high);
    EXPECT_EQ(b.entered, c.entered);
    EXPECT_EQ(handled, c.entered);
  }
}

}  // namespace
}  // namespace kav::screens
