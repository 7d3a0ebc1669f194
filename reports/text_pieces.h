// The text pieces report sections are built from: the tree drawing of an attribute's row and
// its continuation, the texts of a domain, of an option's value and of a value range, value
// names in their class markers, and the names of orders and setting codes.
#pragma once

#include <string>
#include <string_view>

#include "reports/report.h"
#include "store/typed_access.h"

namespace kav::reports {

// The attribute line start: tree drawing, the name in its kind markers, blanks to the name
// column; for the root only the blanks.
void AttLineStart(Report& r, int a);
// The same drawing without the name, then blanks to the name column.
void TreeCont(Report& r, int a);

// The marker of a value's class: Good and Bad have one, None none.
char ClassMarker(int cls);
// Value v's name, cut to cut characters when cut > 0, in its class markers.
Piece ValName(const store::DomView& d, int v, int cut = 0);
// The domain text of attribute a for a field of width w.
Piece DomText(KnowledgeBase& kb, int a, int w);
// The text of an option's element e on attribute a for a field of width w.
Piece OptValText(KnowledgeBase& kb, int a, const store::ValElem& e, int w);
// A field width no value text is ever shortened for: for texts that leave the report whole
// (tables, lists) or are cut by their column.
inline constexpr int kWholeWidth = 1 << 20;
// The same from the attribute's domain (size as DomSize; none needed when it is -1), for
// callers that keep a copy of it.
Piece OptValText(const store::DomView& d, int size, const store::ValElem& e, int w);
// Option o's value on attribute a in group g.
Piece OptValText(KnowledgeBase& kb, int a, int o, int g, int w);
// The range lo..hi of a domain of n values in the given order, for a field of width w.
Piece RangeText(const store::DomView& d, int n, int order, int lo, int hi, int w);

// "Increasing", "Decreasing" or "None".
std::string_view OrderText(int order);
// The printed name of a setting code.
std::string_view SetCodeName(int code);

// Text cut to n characters (n <= 0: all of it).
std::string Cut(std::string_view text, int n);
// n right-aligned in width positions.
std::string Num(long n, int width);

}  // namespace kav::reports
