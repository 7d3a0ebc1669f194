// The limits of the data model, fixed at start-up, and the memory check that guards them.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace kav::app {

struct Limits {
  std::int16_t MaxAtt = 25;  // the root counts as one
  std::int16_t MaxOpt = 10;
  std::int16_t PlanRules = 300;
  std::int32_t ObjCount = 0;
  std::int32_t MaxObjSize = 0;
  std::int16_t MaxRules = 0;
  std::int16_t MaxVecSlots = 0;
  std::int32_t available = 0;  // free memory when the tables were sized
  std::int32_t needed = 0;     // what the tables and three largest objects need
};

// Bytes of the fixed tables, per record.
constexpr int kAttRecBytes = 147;
constexpr int kOptRecBytes = 88;
constexpr int kObjEntryBytes = 20;
constexpr int kSwapEntryBytes = 8;

// Sizes the tables from MaxAtt, MaxOpt and PlanRules for the given free memory. False when
// the memory check fails; the figures are filled in either way.
bool SizeTables(Limits& limits, std::int64_t available);

// The start-up error report on standard output: banner, the message of the code and, for
// codes 0 to 6, the usage text.
void WriteStartupError(std::ostream& out, int code, char switch_letter, const Limits& limits);

}  // namespace kav::app
