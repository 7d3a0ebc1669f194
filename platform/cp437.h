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

// The capital of a letter where code page 437 has it (a-z, and é to É, ä to Ä, ñ to Ñ ...);
// any other byte as it is.
std::uint8_t Cp437Upper(std::uint8_t byte);

// The byte that shows a character: its code-page-437 byte, or '?' when code page 437 lacks it.
std::uint8_t ShownChar(char32_t ch);

// File names are the bytes the file system holds (UTF-8 in a UTF-8 locale); they are shown
// converted and never converted on their way back to the file system.
//
// A file name as the screen shows it: each character as its code-page-437 byte, '?' for a
// character that code page 437 lacks and for each byte that is not UTF-8.
std::string FileNameShown(std::string_view bytes);
// A file name as characters, for editing: a byte that is not UTF-8 becomes a character that
// cannot be typed, which FileNameBytes turns back into the same byte.
std::u32string FileNameChars(std::string_view bytes);
std::string FileNameBytes(std::u32string_view chars);

}  // namespace kav::platform
