// Alt-letter key codes from the keyboard's scan codes.
#include "platform/keys.h"

#include <gtest/gtest.h>

namespace kav::platform {
namespace {

TEST(KeysTest, AltKeysHaveTheScanCodesKavBinds) {
  struct Case {
    char letter;
    KeyCode code;
  };
  // A code is 256 plus the letter's PC scan code: X has scan code 45, so Alt-X is 256 + 45 = 301.
  const Case cases[] = {{'X', 301}, {'E', 274}, {'R', 275}, {'S', 287}, {'F', 289},
                        {'Q', 272}, {'P', 281}, {'A', 286}, {'L', 294}, {'Z', 300},
                        {'M', 306}, {'x', 301}, {'f', 289}};
  for (const Case& c : cases) EXPECT_EQ(AltKey(c.letter), c.code) << c.letter;
}

TEST(KeysTest, AltLetterInvertsAltKeyForEveryLetter) {
  // Scan codes follow the keyboard rows, not the alphabet, so the inverse is checked letter by
  // letter.
  for (char c = 'A'; c <= 'Z'; ++c) {
    KeyCode k = AltKey(c);
    EXPECT_NE(k, kNoKey) << c;
    EXPECT_EQ(AltKey(static_cast<char>(c - 'A' + 'a')), k) << c;
    EXPECT_EQ(AltLetter(k), c) << c;
  }
}

TEST(KeysTest, NonLettersAndOtherKeysAreNoAltKeys) {
  for (char c : {'\0', '1', '[', ' ', '@'}) EXPECT_EQ(AltKey(c), kNoKey) << int(c);
  // Scan codes 26, 29 and 51 lie just after P (25), before A (30) and after M (50), where a range
  // test would slip.
  for (KeyCode k : {KeyCode{'x'}, KeyF1, KeyUp, KeyAlt1, KeyCode{kExtended + 26},
                    KeyCode{kExtended + 29}, KeyCode{kExtended + 51}}) {
    EXPECT_EQ(AltLetter(k), 0) << k;
  }
}

}  // namespace
}  // namespace kav::platform
