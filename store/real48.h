// The 6-byte reals kept inside store objects and in the knowledge-base file: byte 0 is the
// binary exponent biased by 129 (0 means the value 0), bytes 1..5 the 39-bit fraction, least
// significant byte first, with the sign in bit 7 of byte 5.
#pragma once

#include <cstdint>

namespace kav::store {

constexpr int kRealSize = 6;

// Stores the nearest 6-byte real (ties to even). Magnitudes below 2^-128 and NaN store as 0;
// magnitudes beyond the largest 6-byte real store as the largest, with their sign.
void PutReal48(double value, std::uint8_t* out);
// Exact: every 6-byte real is a double.
double GetReal48(const std::uint8_t* in);
// The value a double has once stored.
double RoundReal48(double value);

}  // namespace kav::store
