// Conversion between doubles and the 6-byte reals.
#include "store/real48.h"

#include <cmath>
#include <cstring>

namespace kav::store {

namespace {
constexpr int kFracBits = 39;
constexpr std::uint64_t kFracOne = std::uint64_t{1} << kFracBits;
constexpr int kBias = 129;
}  // namespace

void PutReal48(double value, std::uint8_t* out) {
  std::memset(out, 0, kRealSize);
  if (std::isnan(value) || value == 0.0) return;
  const bool negative = std::signbit(value);
  const double mag = std::fabs(value);
  int exponent = 0;
  std::uint64_t frac = 0;
  if (std::isinf(mag)) {
    exponent = 255;
    frac = kFracOne - 1;
  } else {
    int ex = 0;
    const double m = std::frexp(mag, &ex);  // mag = m * 2^ex, 0.5 <= m < 1
    // mag = (1 + frac / 2^39) * 2^(exponent - 129) with 1 + frac / 2^39 = 2m.
    exponent = ex + kBias - 1;
    frac = static_cast<std::uint64_t>(std::nearbyint(std::ldexp(2 * m - 1, kFracBits)));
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

double GetReal48(const std::uint8_t* in) {
  if (in[0] == 0) return 0.0;
  std::uint64_t frac = 0;
  for (int i = 0; i < 5; ++i) frac |= std::uint64_t{in[1 + i]} << (8 * i);
  frac &= kFracOne - 1;
  const double mag =
      std::ldexp(static_cast<double>(kFracOne | frac), static_cast<int>(in[0]) - kBias - kFracBits);
  return (in[5] & 0x80) ? -mag : mag;
}

double RoundReal48(double value) {
  std::uint8_t b[kRealSize];
  PutReal48(value, b);
  return GetReal48(b);
}

}  // namespace kav::store
