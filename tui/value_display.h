// The compact forms in which values of the knowledge base appear on screen: the description
// of an attribute's domain, an option's value of an attribute, the key table that picks a
// discrete value with one keystroke and its legend, and the column layout of a rule table.
// Each fits its text into a given width by cutting value names to one common length. Callers
// place the cursor before every write.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/att_context.h"
#include "model/knowledge_base.h"
#include "store/typed_access.h"
#include "tui/roles.h"
#include "tui/screen_output.h"

namespace kav::tui {

// The role a value of class Bad, None or Good is written in.
Role ValColor(int cls);

// The names of a discrete domain's values, in domain order.
std::vector<std::string> ValueNames(const store::DomView& dom);

// The width of the names written one after another, each cut to limit, one separator between
// two.
int NamesWidth(const std::vector<std::string>& names, int limit);
int NamesWidth(const store::DomView& dom, int limit);
// The longest cut that lets the names fit in width; never below 1, so a width too narrow for
// even one letter of each name leaves the caller to clip.
int FitNames(const std::vector<std::string>& names, int width);
int FitNames(const store::DomView& dom, int width);

// The key table of a discrete domain: every value's number key ('1'..'9', 'A' for the tenth)
// and, where its first letter or digit is still free, a letter key.
struct ValKeys {
  std::array<bool, 256> used{};
  std::array<char, model::kMaxValues + 1> number{};  // 1..10
  std::array<char, model::kMaxValues + 1> letter{};  // 1..10, 0 for none
  int legend_width = 0;
};
ValKeys MakeValKeys(const store::DomView& dom, int width);
// Whether value v's name begins with a digit that is another value's number key (in a domain
// "2, 3, 4, 5more" typing 2 picks "3"); such a name's digit is never its letter key.
bool MisleadingName(const store::DomView& dom, const ValKeys& keys, int v);
// "1-Low  2-Medium ..." at the cursor: each value's number key, '-', its name in the legend
// width with the letter key in place of its first character, and a blank. The number key of
// a misleading name is written in the highlight role.
void WrKeyLegend(ScreenOutput& out, const store::DomView& dom, const ValKeys& keys);

// Attribute a's domain in exactly width columns: its value names in their class colours, its
// unit, or a marker for no domain, an empty one or a contiguous one without unit.
void WrDomain(ScreenOutput& out, model::KnowledgeBase& kb, int a, int width);
// An option's value of attribute a in width columns: a number with its unit, the values the
// element allows with their memberships, or a marker; highlight writes all of it in role 5.
void WrValue(ScreenOutput& out, model::KnowledgeBase& kb, int a, const store::ValElem& elem,
             int width, bool highlight);

// The columns of a rule table: one per argument of the context's attribute and one for the
// attribute's own values, m = 1 for single values and 2 for intervals. An argument whose
// domain has fewer than 2 values gets no column.
struct RuleCols {
  std::array<int, model::kMaxLow + 1> start{};  // argument columns 1..count
  std::array<int, model::kMaxLow + 1> width{};
  int own_width = 0;
  int own_start = 0;
};
RuleCols RuleColumns(model::KnowledgeBase& kb, const model::AttCtx& ctx, int m, int available,
                     int start);

}  // namespace kav::tui
