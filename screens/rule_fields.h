// The fields of a rule table on screen: an interval of a discrete domain's values drawn in a
// column, and the edit buffer of one field that the value keys, ">", "<", "*", "." and Del
// act on. The utility function editor uses them for the rule value and, in a complex rule,
// for the argument ranges too.
#pragma once

#include <string>

#include "platform/keys.h"
#include "store/typed_access.h"
#include "tui/screen_output.h"
#include "tui/value_display.h"

namespace kav::screens {

// low..high of a domain with its values' names and order, in exactly width columns at the
// cursor: a single name, "*" for every value, the two names around ":" (always so when
// as_range is set, and for a domain without order), or the order sign (243 "at most" / 242
// "at least") and one name when the interval reaches an end of the domain.
std::string IntervalText(const store::DomView& dom, int low, int high, int width, bool as_range);
void WrInterval(tui::ScreenOutput& out, const store::DomView& dom, int low, int high, int width,
                bool as_range);

// One field being edited: an interval and whether it is entered.
struct FieldBuf {
  int low = 1;
  int high = 1;
  bool entered = false;
  bool range_mode = false;  // "." or ":" toggled: value keys extend the interval
  bool operator==(const FieldBuf&) const = default;
};

// What a key does to the field of a domain with n values and its order; false when the key
// is no edit key of the domain (nothing changed then).
bool EditKey(FieldBuf& buf, platform::KeyCode key, int n, int order, const tui::ValKeys& keys);

}  // namespace kav::screens
