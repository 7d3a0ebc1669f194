// Code page 437: the table against glibc's converter where the two agree, the glyphs of the
// control range, and the way back from Unicode.
#include "platform/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <clocale>
#include <cwchar>
#include <string>

namespace kav::platform {
namespace {

// glibc's CP437 of one byte as UTF-8, or empty when it has none.
std::string IconvCp437(unsigned char byte) {
  iconv_t cd = iconv_open("UTF-8", "CP437");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* ip = in;
  char* op = out;
  size_t il = 1, ol = sizeof out;
  size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) return {};
  return std::string(out, static_cast<size_t>(op - out));
}

TEST(Cp437Test, AgreesWithIconvOutsideTheControlRange) {
  if (IconvCp437('A') != "A") GTEST_SKIP() << "iconv has no CP437 here";
  for (int b = 32; b < 256; ++b) {
    if (b == 127) continue;  // iconv: DEL; the screen: the house glyph
    SCOPED_TRACE(b);
    std::string ours;
    AppendUtf8(ours, Cp437ToUnicode(static_cast<std::uint8_t>(b)));
    EXPECT_EQ(ours, IconvCp437(static_cast<unsigned char>(b)));
  }
}

TEST(Cp437Test, ControlRangeShowsGlyphs) {
  struct Case {
    std::uint8_t byte;
    char32_t ch;
  } cases[] = {
      {0, U' '},       {1, U'\u263A'},  {3, U'\u2665'},  {7, U'\u2022'},   {13, U'\u266A'},
      {16, U'\u25BA'}, {17, U'\u25C4'}, {18, U'\u2195'}, {20, U'\u00B6'},  {21, U'\u00A7'},
      {24, U'\u2191'}, {25, U'\u2193'}, {26, U'\u2192'}, {27, U'\u2190'},  {28, U'\u221F'},
      {29, U'\u2194'}, {30, U'\u25B2'}, {31, U'\u25BC'}, {127, U'\u2302'},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437ToUnicode(c.byte), c.ch) << int(c.byte);
}

TEST(Cp437Test, EveryGlyphIsOneColumnWide) {
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(Cp437ToUnicode(static_cast<std::uint8_t>(b)))), 1) << b;
  }
  std::setlocale(LC_CTYPE, "C");
}

TEST(Cp437Test, UnicodeRoundTrip) {
  for (int b = 1; b < 256; ++b) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(b))), b) << b;
  }
  EXPECT_EQ(UnicodeToCp437(U' '), 32);       // the blank is 32, not the 0 that also shows as one
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), -1);  // euro sign
  EXPECT_EQ(UnicodeToCp437(U'\u0001'), -1);  // a control character is no glyph
  EXPECT_EQ(UnicodeToCp437(U'\u007F'), -1);
  EXPECT_EQ(UnicodeToCp437(U'\U0001F600'), -1);
}

TEST(Cp437Test, Utf8Encoding) {
  struct Case {
    char32_t ch;
    std::string utf8;
  } cases[] = {
      {U'A', "A"},
      {U'\u00E9', "\xc3\xa9"},
      {U'\u2554', "\xe2\x95\x94"},
      {U'\U0001F600', "\xf0\x9f\x98\x80"},
  };
  for (const Case& c : cases) {
    std::string out = "x";
    AppendUtf8(out, c.ch);
    EXPECT_EQ(out, "x" + c.utf8);
  }
  EXPECT_EQ(Cp437ToUtf8("\xc9\xcd\xbb A\x01"), "\u2554\u2550\u2557 A\u263A");
  EXPECT_EQ(Cp437ToUtf8(std::string("\0", 1)), " ");
}

// Every glyph comes back from its UTF-8 form; what is not UTF-8 is refused at its first byte.
TEST(Cp437Test, Utf8Decoding) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  std::string out;
  bool mapped = false;
  std::size_t bad = 99;
  ASSERT_TRUE(Utf8ToCp437(Cp437ToUtf8(all), out, &mapped, &bad));
  EXPECT_TRUE(mapped);
  EXPECT_EQ(out, all);
  // The euro sign and an emoji are UTF-8 but not in the code page: left out.
  ASSERT_TRUE(Utf8ToCp437("a\xe2\x82\xac\xf0\x9f\x98\x80\xc3\xa9", out, &mapped, &bad));
  EXPECT_FALSE(mapped);
  EXPECT_EQ(out, "a\x82");
  struct Case {
    std::string text;
    std::size_t bad_at;
  } cases[] = {
      {"ab\xff", 2},                    // no lead byte
      {"a\x80", 1},                     // a continuation byte alone
      {"a\xc3", 1},                     // cut short at the end
      {"\xc3(", 0},                     // a continuation byte missing
      {"\xc0\xaf", 0},                  // overlong '/'
      {"\xe0\x80\xaf", 0},              // overlong '/' in three bytes
      {"x\xed\xa0\x80", 1},             // a surrogate
      {"\xf4\x90\x80\x80", 0},          // above U+10FFFF
      {"\xf8\x88\x80\x80\x80", 0},      // five bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(Utf8ToCp437(c.text, out, &mapped, &bad));
    EXPECT_EQ(bad, c.bad_at);
  }
}

}  // namespace
}  // namespace kav::platform

namespace kav::platform {
namespace {

// File names: the bytes on disk, shown converted, edited as characters and written back
// unchanged.
TEST(FileNames, ShownConvertedAndRoundTripped) {
  struct Case {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"PLAIN.KAV", "PLAIN.KAV"},
      {"caf\xc3\xa9 \xc3\xa4.KAV", "caf\x82 \x84.KAV"},        // UTF-8 accents: their glyphs
      {"\xc5\xbdiga.KAV", "?iga.KAV"},                         // Z caron: no glyph
      {"caf\x82.KAV", "caf?.KAV"},                             // a byte that is not UTF-8
      {"a\xc3", "a?"},                                         // a sequence cut short
      {"\xe2\x95\x94\xe2\x82\xac\xf0\x9f\x98\x80", "\xc9??"},  // a box corner, euro, emoji
      {"a\tb", "a?b"},                                         // a control has no glyph
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(FileNameShown(c.bytes), c.shown);
    EXPECT_EQ(FileNameBytes(FileNameChars(c.bytes)), c.bytes);
  }
  EXPECT_EQ(FileNameChars("\xc5\xbdZ"), std::u32string(U"\u017DZ"));
  EXPECT_EQ(FileNameBytes(U"Caf\u00E9"), "Caf\xc3\xa9");
}

TEST(Cp437Upper, EveryLetterWhoseCapitalTheCodePageHas) {
  std::string lower, upper;
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    if (Cp437Upper(byte) != byte) {
      lower += static_cast<char>(byte);
      upper += static_cast<char>(Cp437Upper(byte));
    }
  }
  EXPECT_EQ(Cp437ToUtf8(lower),
            "abcdefghijklmnopqrstuvwxyz\u00FC\u00E9\u00E4\u00E5\u00E7"
            "\u00E6\u00F6\u00F1\u03C3\u03C6");
  EXPECT_EQ(Cp437ToUtf8(upper),
            "ABCDEFGHIJKLMNOPQRSTUVWXYZ\u00DC\u00C9\u00C4\u00C5\u00C7"
            "\u00C6\u00D6\u00D1\u03A3\u03A6");
}

}  // namespace
}  // namespace kav::platform
