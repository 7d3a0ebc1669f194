// Fixed-width fields and the small output operations every screen uses.
#include "tui/text_out.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/version.h"
#include "platform/cp437.h"

namespace kav::tui {

// A '$' beyond width is never found, because the cut to width comes first. A field without a '$'
// comes back whole, and a negative width gives an empty text. The result is a view into field, so
// the caller's characters must outlive it.
std::string_view FixText(std::string_view field, int width) {
  field = field.substr(0, static_cast<std::size_t>(std::max(width, 0)));
  return field.substr(0, std::min(field.find('$'), field.size()));
}

// Unlike FixText this measures the padded field: "ab" with width 20 gives 20, while "ab$" gives 2.
int FixLen(std::string_view field, int width) {
  // A field shorter than its width stands for one padded with blanks.
  const std::size_t end = field.substr(0, static_cast<std::size_t>(std::max(width, 0))).find('$');
  return end == std::string_view::npos ? width : static_cast<int>(end);
}

// Counts the characters really present, so a short field without a '$' is not taken as padded
// here: "ab" with width 20 gives 2, where FixLen gives 20. Centring in WrHot and HotWords relies
// on that.
int VisibleLen(std::string_view field, int width) {
  const std::string_view text = FixText(field, width);
  return static_cast<int>(text.size() - std::count(text.begin(), text.end(), '#'));
}

void WrFix(ScreenOutput& out, std::string_view field, int width) {
  out.OutText(FixText(field, width));
}

// The '#' itself takes no cell. The role in force at the end stays set, so a caller that goes on
// writing must set its own.
void WrToggled(ScreenOutput& out, std::string_view field, int width, Role colour1, Role colour2) {
  bool first = true;
  out.SetCol(colour1);
  for (char c : FixText(field, width)) {
    if (c == '#') {
      first = !first;
      out.SetCol(first ? colour1 : colour2);
    } else {
      out.Out(static_cast<std::uint8_t>(c));
    }
  }
}

// With left 1, right 20 and "#F#ile$", four cells show, the start is (1 + 20 - 4 + 1) / 2 = 9, and
// the text fills columns 9 to 12.
void WrHot(ScreenOutput& out, int left, int right, int y, std::string_view field, Role colour1,
           Role colour2, int max) {
  const int start = (left + right - VisibleLen(field, max) + 1) / 2;
  out.GotoXY(start, y);
  WrToggled(out, field, max, colour1, colour2);
}

std::vector<HotWord> HotWords(int left, int right, std::string_view field, int max) {
  std::vector<HotWord> words;
  // Must stay the same formula as the start in WrHot, or the reported columns no longer match the
  // drawn words.
  int x = (left + right - VisibleLen(field, max) + 1) / 2;
  bool high = false;
  for (char c : FixText(field, max)) {
    if (c == '#') {
      high = !high;
      // x2 starts one left of x1 and is moved on by each character, so a word's span is inclusive.
      // In "#F#ile$" between 1 and 20, "F" gets x1 = x2 = 9. A word with no closing '#' runs to
      // the end of the field.
      if (high) words.push_back({{}, x, x - 1});
      continue;
    }
    if (high) {
      words.back().text += c;
      words.back().x2 = x;
    }
    ++x;
  }
  // Two '#' in a row open and close a word without cells, which would leave x2 below x1.
  std::erase_if(words, [](const HotWord& w) { return w.text.empty(); });
  return words;
}

namespace {
// The tenth character decides: '$' marks a noun that takes an "s", a blank one that never does, as
// in "aggregate ". Zero counts as plural.
bool Plural(long n, std::string_view noun) { return n != 1 && noun.size() >= 10 && noun[9] == '$'; }
}  // namespace

void WrCount(ScreenOutput& out, int x, int y, long n, std::string_view noun) {
  out.GotoXY(x, y);
  out.OutInt(n, 4);
  out.Out(' ');
  out.OutText(FixText(noun, 10));
  // The blank in place of the "s" keeps both forms equally long, so "1 tree " written over "2
  // trees" leaves no stray letter.
  out.Out(Plural(n, noun) ? 's' : ' ');
}

std::string CountText(long n, std::string_view noun) {
  return std::to_string(n) + ' ' + std::string(FixText(noun, 10)) + (Plural(n, noun) ? "s" : "");
}

// Each name is ten characters long, so one written over another covers it fully. A kind other than
// 1 or 2 reads as no order.
std::string_view OrderName(int kind) {
  switch (kind) {
    case 1:
      return "Increasing";
    case 2:
      return "Decreasing";
    default:
      return "None      ";
  }
}

void WrOrder(ScreenOutput& out, int kind) {
  out.OutText(OrderName(kind));
}

// With no width the name is written whole and colour1 stays set; otherwise colour2 is the role
// left behind, even when no padding was needed.
void WrName(ScreenOutput& out, std::string_view name, int width, Role colour1, Role colour2) {
  out.SetCol(colour1);
  if (width <= 0) {
    out.OutText(name);
    return;
  }
  const std::string_view shown = name.substr(0, static_cast<std::size_t>(width));
  out.OutText(shown);
  out.SetCol(colour2);
  out.OutSpaces(width - static_cast<int>(shown.size()));
}

void WrFileName(ScreenOutput& out, std::string_view bytes, int cut) {
  // The converted string needs a name of its own because the views below point into it. The limit
  // of 79 and the cut position count converted characters, not the bytes passed in.
  const std::string converted = platform::FileNameShown(bytes);
  std::string_view name = std::string_view(converted).substr(0, 79);
  if (cut >= 0 && static_cast<std::size_t>(cut) < name.size()) name = name.substr(0, cut);
  out.OutText(name.substr(0, std::min(name.find(' '), name.size())));
}

namespace {

// Scientific form in width columns: a sign place, one digit, the point, the fraction, "E",
// the exponent's sign and two digits; at least one digit of fraction.
std::string Scientific(double x, int width) {
  if (width <= 0) width = 17;
  // The 7 columns besides the fraction are the sign place, the digit, the point, "E", the
  // exponent's sign and its two digits. 1234.5 in 12 columns gets 5 decimals: " 1.23450E+03".
  const int fraction = std::max(width - 7, 1);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*E", fraction, std::fabs(x));
  std::string s = buf;
  // The sign is put on by hand, since a positive number needs a blank there; a negative zero shows
  // no minus. A three-digit exponent makes the text one column wider than asked.
  std::string text = (std::signbit(x) && x != 0 ? "-" : " ") + s;
  return std::string(static_cast<std::size_t>(std::max(width - static_cast<int>(text.size()), 0)),
                     ' ') +
         text;
}

}  // namespace

std::string FmtReal(double x, int width, int decimals) {
  if (decimals < 0) return Scientific(x, width);
  // Large enough for the longest double: 309 digits, a sign, the point and at most 24 decimals.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%*.*f", std::max(width, 0), std::min(decimals, 24), x);
  std::string fixed = buf;
  // 1234567.5 in 9 columns with 2 decimals would be "1234567.50", ten characters, and becomes "
  // 1.23E+06". Below 8 columns even the scientific form is wider than width, so callers can't
  // count on the limit there.
  if (width > 0 && static_cast<int>(fixed.size()) > width) return Scientific(x, width);
  return fixed;
}

// The buffer gets no terminating zero; the text is its first characters, as many as the returned
// length, and anything past 128 is dropped.
int FmtReal(double x, int width, int decimals, char (&buffer)[128]) {
  const std::string text = FmtReal(x, width, decimals).substr(0, 128);
  std::memset(buffer, ' ', sizeof buffer);
  std::memcpy(buffer, text.data(), text.size());
  return static_cast<int>(text.size());
}

void WrReal(ScreenOutput& out, double x, int width, int decimals) {
  out.OutText(FmtReal(x, width, decimals));
}

// The syntax is checked by hand first because from_chars would also take words such as "inf" and
// "nan". "5." and ".5" pass; ".", "1E" and "2x" fail. On failure *value is left as it was.
bool ParseReal(std::string_view text, double* value) {
  text = text.substr(0, 128);
  std::size_t i = 0;
  while (i < text.size() && i < 127 && text[i] == ' ') ++i;
  std::string_view token = text.substr(i);
  token = token.substr(0, std::min(token.find(' '), token.size()));
  // The decimal real syntax: sign, digits, optional fraction, optional exponent.
  std::size_t p = 0;
  if (p < token.size() && (token[p] == '+' || token[p] == '-')) ++p;
  std::size_t digits = 0;
  while (p < token.size() && token[p] >= '0' && token[p] <= '9') ++p, ++digits;
  if (p < token.size() && token[p] == '.') {
    ++p;
    while (p < token.size() && token[p] >= '0' && token[p] <= '9') ++p, ++digits;
  }
  // This also turns away an empty token before its first character is read below.
  if (digits == 0) return false;
  if (p < token.size() && (token[p] == 'e' || token[p] == 'E')) {
    ++p;
    if (p < token.size() && (token[p] == '+' || token[p] == '-')) ++p;
    std::size_t exp_digits = 0;
    while (p < token.size() && token[p] >= '0' && token[p] <= '9') ++p, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  if (p != token.size()) return false;
  // from_chars takes no leading '+'.
  std::string_view number = token.substr(token[0] == '+' ? 1 : 0);
  // A number that fits the syntax but not a double, such as "1E999", is reported through ec and
  // refused.
  double v = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
  if (ec != std::errc() || end != number.data() + number.size()) return false;
  *value = v;
  return true;
}

// The one-row window confines the output to the bottom row, and clearing to the end of the line
// removes what a longer earlier message left. The message ends at a '$' or after 40 characters.
void WrStatus(ScreenOutput& out, std::string_view message) {
  const WinState saved = out.GetWin();
  out.Window(1, platform::kScreenRows, platform::kScreenCols, platform::kScreenRows);
  out.SetCol(Role::Status);
  out.Out(' ');
  WrFix(out, message, 40);
  out.ClrEol();
  out.SetWin(saved);
}

std::string BannerTitle() {
  return std::string(app::kProgramName) + " V" + app::kVersion;
}

std::string_view BannerLine() {
  return app::kBannerLine;
}

void WrBanner(ScreenOutput& out) {
  const WinState saved = out.GetWin();
  out.Window(1, platform::kScreenRows, platform::kScreenCols, platform::kScreenRows);
  out.SetCol(Role::Highlight);
  out.Out(' ');
  out.OutText(BannerTitle());
  out.ClrEol();
  out.SetWin(saved);
}

}  // namespace kav::tui
