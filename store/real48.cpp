// Conversion between doubles and the 6-byte reals.
#include "store/real48.h"

#include <cstring>

namespace kav::store {

namespace {
constexpr int kFracBits = 39;
constexpr std::uint64_t kFracOne = std::uint64_t{1} << kFracBits;
constexpr int kBias = 129;
constexpr int kDoubleBias = 1023;
}  // namespace

// Straight from the bits of the double: its 52-bit fraction rounded to 39 bits (ties to even),
// its exponent rebiased. Doubles below the normal range are far below 2^-128.
void PutReal48(double value, std::uint8_t* out) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  std::memset(out, 0, kRealSize);
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t f52 = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0) return;                 // zero or below the normal range
  if (biased == 0x7FF && f52 != 0) return;  // NaN
  int exponent = 0;
  std::uint64_t frac = 0;
  if (biased == 0x7FF) {
    exponent = 255;
    frac = kFracOne - 1;
  } else {
    constexpr int kDrop = 52 - kFracBits;
    constexpr std::uint64_t kHalf = std::uint64_t{1} << (kDrop - 1);
    frac = f52 >> kDrop;
    const std::uint64_t rest = f52 & ((std::uint64_t{1} << kDrop) - 1);
    if (rest > kHalf || (rest == kHalf && (frac & 1) != 0)) ++frac;
    exponent = biased - kDoubleBias + kBias;
    if (frac == kFracOne) {
      frac = 0;
      ++exponent;
    }
    if (exponent <= 0) return;
    if (exponent > 255) {
      exponent = 255;
      frac = kFracOne - 1;
    }
  }
  out[0] = static_cast<std::uint8_t>(exponent);
  for (int i = 0; i < 5; ++i) out[1 + i] = static_cast<std::uint8_t>(frac >> (8 * i));
  if (negative) out[5] |= 0x80;
}

// Every 6-byte real is a normal double: the bits are put together directly.
double GetReal48(const std::uint8_t* in) {
  if (in[0] == 0) return 0.0;
  std::uint64_t frac = 0;
  for (int i = 0; i < 5; ++i) frac |= std::uint64_t{in[1 + i]} << (8 * i);
  frac &= kFracOne - 1;
  const std::uint64_t biased = static_cast<std::uint64_t>(in[0]) - kBias + kDoubleBias;
  std::uint64_t bits = (biased << 52) | (frac << (52 - kFracBits));
  if ((in[5] & 0x80) != 0) bits |= std::uint64_t{1} << 63;
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The rounding of PutReal48 done on the double's own bits, without the bytes between: the
// batch evaluation rounds every membership it computes.
double RoundReal48(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
  constexpr int kDrop = 52 - kFracBits;
  constexpr std::uint64_t kHalf = std::uint64_t{1} << (kDrop - 1);
  const std::uint64_t sign = bits & kSign;
  std::uint64_t mag = bits & ~kSign;
  const int biased = static_cast<int>(mag >> 52);
  if (biased == 0 || (biased == 0x7FF && (mag & ((std::uint64_t{1} << 52) - 1)) != 0)) return 0.0;
  // The largest 6-byte real, for infinities and what rounds beyond it.
  constexpr std::uint64_t kLargest =
      (std::uint64_t{255 - kBias + kDoubleBias} << 52) | ((kFracOne - 1) << kDrop);
  std::uint64_t out = kLargest;
  if (biased != 0x7FF) {
    const std::uint64_t rest = mag & ((std::uint64_t{1} << kDrop) - 1);
    mag >>= kDrop;
    // A carry out of the fraction goes on into the exponent, as it should.
    if (rest > kHalf || (rest == kHalf && (mag & 1) != 0)) ++mag;
    mag <<= kDrop;
    const int exponent = static_cast<int>(mag >> 52) - kDoubleBias + kBias;
    if (exponent <= 0) return 0.0;
    if (exponent <= 255) out = mag;
  }
  out |= sign;
  double r = 0;
  std::memcpy(&r, &out, sizeof r);
  return r;
}

}  // namespace kav::store
