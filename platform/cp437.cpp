// Code page 437 to Unicode: one fixed table of 256 code points. The control range 1-31 and
// 127 are the glyphs the display adapter showed for them, not control characters.
#include "platform/cp437.h"

#include <array>

namespace kav::platform {

namespace {

constexpr std::array<char32_t, 256> kCp437 = {
    // 0x00: 0 shows as a blank; 1-31 are the symbol glyphs.
    U' ',
    U'\u263A',
    U'\u263B',
    U'\u2665',
    U'\u2666',
    U'\u2663',
    U'\u2660',
    U'\u2022',
    U'\u25D8',
    U'\u25CB',
    U'\u25D9',
    U'\u2642',
    U'\u2640',
    U'\u266A',
    U'\u266B',
    U'\u263C',
    // 0x10
    U'\u25BA',
    U'\u25C4',
    U'\u2195',
    U'\u203C',
    U'\u00B6',
    U'\u00A7',
    U'\u25AC',
    U'\u21A8',
    U'\u2191',
    U'\u2193',
    U'\u2192',
    U'\u2190',
    U'\u221F',
    U'\u2194',
    U'\u25B2',
    U'\u25BC',
    // 0x20-0x7E: ASCII
    U' ',
    U'!',
    U'"',
    U'#',
    U'$',
    U'%',
    U'&',
    U'\'',
    U'(',
    U')',
    U'*',
    U'+',
    U',',
    U'-',
    U'.',
    U'/',
    U'0',
    U'1',
    U'2',
    U'3',
    U'4',
    U'5',
    U'6',
    U'7',
    U'8',
    U'9',
    U':',
    U';',
    U'<',
    U'=',
    U'>',
    U'?',
    U'@',
    U'A',
    U'B',
    U'C',
    U'D',
    U'E',
    U'F',
    U'G',
    U'H',
    U'I',
    U'J',
    U'K',
    U'L',
    U'M',
    U'N',
    U'O',
    U'P',
    U'Q',
    U'R',
    U'S',
    U'T',
    U'U',
    U'V',
    U'W',
    U'X',
    U'Y',
    U'Z',
    U'[',
    U'\\',
    U']',
    U'^',
    U'_',
    U'`',
    U'a',
    U'b',
    U'c',
    U'd',
    U'e',
    U'f',
    U'g',
    U'h',
    U'i',
    U'j',
    U'k',
    U'l',
    U'm',
    U'n',
    U'o',
    U'p',
    U'q',
    U'r',
    U's',
    U't',
    U'u',
    U'v',
    U'w',
    U'x',
    U'y',
    U'z',
    U'{',
    U'|',
    U'}',
    U'~',
    // 0x7F: the house
    U'\u2302',
    // 0x80
    U'\u00C7',
    U'\u00FC',
    U'\u00E9',
    U'\u00E2',
    U'\u00E4',
    U'\u00E0',
    U'\u00E5',
    U'\u00E7',
    U'\u00EA',
    U'\u00EB',
    U'\u00E8',
    U'\u00EF',
    U'\u00EE',
    U'\u00EC',
    U'\u00C4',
    U'\u00C5',
    // 0x90
    U'\u00C9',
    U'\u00E6',
    U'\u00C6',
    U'\u00F4',
    U'\u00F6',
    U'\u00F2',
    U'\u00FB',
    U'\u00F9',
    U'\u00FF',
    U'\u00D6',
    U'\u00DC',
    U'\u00A2',
    U'\u00A3',
    U'\u00A5',
    U'\u20A7',
    U'\u0192',
    // 0xA0
    U'\u00E1',
    U'\u00ED',
    U'\u00F3',
    U'\u00FA',
    U'\u00F1',
    U'\u00D1',
    U'\u00AA',
    U'\u00BA',
    U'\u00BF',
    U'\u2310',
    U'\u00AC',
    U'\u00BD',
    U'\u00BC',
    U'\u00A1',
    U'\u00AB',
    U'\u00BB',
    // 0xB0
    U'\u2591',
    U'\u2592',
    U'\u2593',
    U'\u2502',
    U'\u2524',
    U'\u2561',
    U'\u2562',
    U'\u2556',
    U'\u2555',
    U'\u2563',
    U'\u2551',
    U'\u2557',
    U'\u255D',
    U'\u255C',
    U'\u255B',
    U'\u2510',
    // 0xC0
    U'\u2514',
    U'\u2534',
    U'\u252C',
    U'\u251C',
    U'\u2500',
    U'\u253C',
    U'\u255E',
    U'\u255F',
    U'\u255A',
    U'\u2554',
    U'\u2569',
    U'\u2566',
    U'\u2560',
    U'\u2550',
    U'\u256C',
    U'\u2567',
    // 0xD0
    U'\u2568',
    U'\u2564',
    U'\u2565',
    U'\u2559',
    U'\u2558',
    U'\u2552',
    U'\u2553',
    U'\u256B',
    U'\u256A',
    U'\u2518',
    U'\u250C',
    U'\u2588',
    U'\u2584',
    U'\u258C',
    U'\u2590',
    U'\u2580',
    // 0xE0
    U'\u03B1',
    U'\u00DF',
    U'\u0393',
    U'\u03C0',
    U'\u03A3',
    U'\u03C3',
    U'\u00B5',
    U'\u03C4',
    U'\u03A6',
    U'\u0398',
    U'\u03A9',
    U'\u03B4',
    U'\u221E',
    U'\u03C6',
    U'\u03B5',
    U'\u2229',
    // 0xF0
    U'\u2261',
    U'\u00B1',
    U'\u2265',
    U'\u2264',
    U'\u2320',
    U'\u2321',
    U'\u00F7',
    U'\u2248',
    U'\u00B0',
    U'\u2219',
    U'\u00B7',
    U'\u221A',
    U'\u207F',
    U'\u00B2',
    U'\u25A0',
    U'\u00A0',
};

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t byte) {
  return kCp437[byte];
}

int UnicodeToCp437(char32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return static_cast<int>(ch);
  if (ch < 0x80) return -1;  // control characters have no glyph of their own
  // Byte 0 shares the blank with 32 and is never the answer; search the rest.
  for (int b = 1; b < 256; ++b) {
    if (kCp437[b] == ch) return b;
  }
  return -1;
}

void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) AppendUtf8(out, kCp437[static_cast<std::uint8_t>(c)]);
  return out;
}

namespace {

// The UTF-8 sequence at text[i]: its length, and the character in *ch; 0 when the bytes there
// are not UTF-8 (an overlong form, a surrogate or a sequence cut short included).
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t* ch) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  const std::uint8_t b = byte(i);
  if (b < 0x80) {
    *ch = b;
    return 1;
  }
  // The length of the sequence and the least value that needs it.
  std::size_t n = 0;
  char32_t c = 0, least = 0;
  if ((b & 0xE0) == 0xC0) {
    n = 2, c = b & 0x1F, least = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    n = 3, c = b & 0x0F, least = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    n = 4, c = b & 0x07, least = 0x10000;
  }
  bool ok = n > 0 && i + n <= text.size();
  for (std::size_t k = 1; ok && k < n; ++k) {
    ok = (byte(i + k) & 0xC0) == 0x80;
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  ok = ok && c >= least && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
  if (!ok) return 0;
  *ch = c;
  return n;
}

// A byte of a file name that is not UTF-8 stands, while the name is edited, for a character
// that nothing can type (a lone surrogate), so that writing the name back restores the byte.
constexpr char32_t kRawByteBase = 0xDC00;

}  // namespace

bool Utf8ToCp437(std::string_view text, std::string& out, bool* all_mapped,
                 std::size_t* bad_at) {
  out.clear();
  *all_mapped = true;
  for (std::size_t i = 0; i < text.size();) {
    char32_t ch = 0;
    const std::size_t n = DecodeUtf8(text, i, &ch);
    if (n == 0) {
      *bad_at = i;
      return false;
    }
    const int c = UnicodeToCp437(ch);
    if (c < 0) {
      *all_mapped = false;
    } else {
      out += static_cast<char>(c);
    }
    i += n;
  }
  return true;
}

std::u32string FileNameChars(std::string_view bytes) {
  std::u32string chars;
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t ch = 0;
    const std::size_t n = DecodeUtf8(bytes, i, &ch);
    chars += n == 0 ? kRawByteBase + static_cast<std::uint8_t>(bytes[i]) : ch;
    i += n == 0 ? 1 : n;
  }
  return chars;
}

std::string FileNameBytes(std::u32string_view chars) {
  std::string bytes;
  for (const char32_t ch : chars) {
    if (ch >= kRawByteBase + 0x80 && ch <= kRawByteBase + 0xFF)
      bytes += static_cast<char>(ch - kRawByteBase);
    else
      AppendUtf8(bytes, ch);
  }
  return bytes;
}

std::uint8_t ShownChar(char32_t ch) {
  const int c = UnicodeToCp437(ch);
  return c < 0 ? static_cast<std::uint8_t>('?') : static_cast<std::uint8_t>(c);
}

std::string FileNameShown(std::string_view bytes) {
  std::string shown;
  for (const char32_t ch : FileNameChars(bytes)) shown += static_cast<char>(ShownChar(ch));
  return shown;
}

std::uint8_t Cp437Upper(std::uint8_t byte) {
  if (byte >= 'a' && byte <= 'z') return static_cast<std::uint8_t>(byte - 32);
  // The lower-case letters whose capitals code page 437 holds: ç ü é ä å æ ö ñ σ φ.
  static constexpr std::uint8_t kPairs[][2] = {{135, 128}, {129, 154}, {130, 144}, {132, 142},
                                               {134, 143}, {145, 146}, {148, 153}, {164, 165},
                                               {229, 228}, {237, 232}};
  for (const auto& pair : kPairs)
    if (pair[0] == byte) return pair[1];
  return byte;
}

}  // namespace kav::platform
