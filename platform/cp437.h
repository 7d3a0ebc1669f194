// Code page 437, the character set of every text in KAV, and its mapping to Unicode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kav::platform {

// The Unicode character shown for a byte. Glyphs 1-31 and 127 are the familiar symbols
// (smileys, arrows, house); 0 shows as a blank.
char32_t Cp437ToUnicode(std::uint8_t byte);

// The byte for a Unicode character, or -1 when code page 437 lacks it.
int UnicodeToCp437(char32_t ch);

// Appends the UTF-8 encoding of a character.
void AppendUtf8(std::string& out, char32_t ch);

// Code-page-437 bytes as UTF-8 text.
std::string Cp437ToUtf8(std::string_view bytes);

// UTF-8 text as code-page-437 bytes, into out (replaced). A character that code page 437
// lacks is left out and clears *all_mapped. False when text is not UTF-8 (an overlong form, a
// surrogate or a sequence cut short included); *bad_at is then the offset of the first byte of
// the faulty sequence.
bool Utf8ToCp437(std::string_view text, std::string& out, bool* all_mapped,
                 std::size_t* bad_at);

}  // namespace kav::platform
