// Text output at the cursor: fixed-width fields with their '$' end mark and '#' highlight
// toggle, counts with their nouns, domain orders, model names, file names, reals, the status
// line and the banner.
//
// A fixed-width field is handed over as its characters (a string_view as long as the field or
// shorter: characters after a '$' never matter).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tui/screen_output.h"

namespace kav::tui {

// Characters before the first '$', at most width (the whole field when there is none).
std::string_view FixText(std::string_view field, int width = 20);
// Number of characters before the first '$', width when there is none.
int FixLen(std::string_view field, int width = 20);
// FixLen without the '#' toggles: the number of cells the field shows.
int VisibleLen(std::string_view field, int width = 20);

// The characters before the first '$', '#' written as it is.
void WrFix(ScreenOutput& out, std::string_view field, int width = 40);
// The visible text centred between window columns left and right on row y, starting in role
// colour1 and switching roles at every '#'; at most max characters.
void WrHot(ScreenOutput& out, int left, int right, int y, std::string_view field, Role colour1,
           Role colour2, int max = 20);
// The highlighted words of a field as WrHot places it: each word and its first and last
// window column.
struct HotWord {
  std::string text;
  int x1, x2;
};
std::vector<HotWord> HotWords(int left, int right, std::string_view field, int max = 20);
// Writes a field starting in role colour1 and switching at every '#', at the cursor.
void WrToggled(ScreenOutput& out, std::string_view field, int width, Role colour1, Role colour2);

// "   3 attributes" and its kin at window position (x, y).
void WrCount(ScreenOutput& out, int x, int y, long n, std::string_view noun);
// The same without the width: "3 attributes", "1 conflict".
std::string CountText(long n, std::string_view noun);
namespace noun {
inline constexpr std::string_view kTree = "tree$    $";
inline constexpr std::string_view kAttribute = "attribute$";
inline constexpr std::string_view kDomain = "domain$  $";
inline constexpr std::string_view kGroup = "group$   $";
inline constexpr std::string_view kFunction = "function$$";
inline constexpr std::string_view kOption = "option$  $";
// Entered rules of a function that contradict the domain orders.
inline constexpr std::string_view kConflict = "conflict$$";
inline constexpr std::string_view kAggregate = "aggregate ";
inline constexpr std::string_view kBasic = "basic     ";
inline constexpr std::string_view kChain = "chain     ";
}  // namespace noun

// "None      ", "Increasing" or "Decreasing".
std::string_view OrderName(int kind);
void WrOrder(ScreenOutput& out, int kind);

// A model text (its bytes, as long as its length byte says) in role colour1; with width > 0
// at most width characters, padded with blanks in role colour2 up to width.
void WrName(ScreenOutput& out, std::string_view name, int width, Role colour1, Role colour2);
inline void WrDescr(ScreenOutput& out, std::string_view descr, int width, Role colour1,
                    Role colour2) {
  WrName(out, descr, width, colour1, colour2);
}

// A file-name field up to its first blank (at most 79 characters); with cut >= 0 the
// character at 0-based position cut is shown as a blank first, which ends the name there.
void WrFileName(ScreenOutput& out, std::string_view name, int cut = -1);

// A real as the output of the program formats it: decimals < 0 scientific; otherwise fixed
// with the decimals, in scientific form of width columns when the fixed form is wider than
// width; width <= 0 sets no minimum width.
std::string FmtReal(double x, int width, int decimals);
// FmtReal into a 128-character buffer padded with blanks; the length of the text.
int FmtReal(double x, int width, int decimals, char (&buffer)[128]);
void WrReal(ScreenOutput& out, double x, int width, int decimals);
// The first blank-delimited token of text as a decimal real; false when it is none.
bool ParseReal(std::string_view text, double* value);

// A message on row 25 in the status role; the window state is kept.
void WrStatus(ScreenOutput& out, std::string_view message);

// "KAV V1.05" and the banner's second line.
std::string BannerTitle();
std::string_view BannerLine();
// The start-up banner on row 25 in role 5: a blank, the program name and version.
void WrBanner(ScreenOutput& out);

}  // namespace kav::tui
