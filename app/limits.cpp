// Sizing of the fixed tables and the object store, and the start-up error texts.
#include "app/limits.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "app/command_line.h"
#include "app/version.h"

namespace kav::app {

namespace {
// Planning constant: a share 1 / (1 + g) of the attributes is taken as aggregate.
constexpr double kPlanG = 1.5;
constexpr int kDomObjSize = 812;
constexpr int kFncHeaderSize = 80;
constexpr int kRuleSize = 5;
constexpr int kValElemSize = 61;

std::int64_t Nearest(double x) { return static_cast<std::int64_t>(std::llround(x)); }
}  // namespace

// With the defaults of 25 attributes, 10 options and 300 rules, obj_count is 10 + 75 + 20 = 105,
// max_obj 4000, needed 19495, MaxRules 784 and MaxVecSlots 65.
bool SizeTables(Limits& lim, std::int64_t available) {
  lim.available = static_cast<std::int32_t>(std::min<std::int64_t>(available, INT32_MAX));
  // A limit of zero or less is sized as one; the field itself is left alone.
  const std::int64_t a = std::max<int>(lim.MaxAtt, 1);
  const std::int64_t o = std::max<int>(lim.MaxOpt, 1);
  const std::int64_t obj_count = o + Nearest(a * (1 + 5 / (1 + kPlanG))) + 20;
  // The largest of four candidates. The last grows with the attributes: 25 give 3966, below the
  // floor of 4000, and 26 give 4125.
  const std::int64_t max_obj =
      std::max({std::int64_t{4000}, std::int64_t{kDomObjSize},
                std::int64_t{kRuleSize} * lim.PlanRules + kFncHeaderSize,
                Nearest(kValElemSize * a * (kPlanG + 5) / (kPlanG + 1)) + 1});
  // The 28 is kObjEntryBytes plus kSwapEntryBytes, which ReserveTables charges separately for each
  // object.
  const std::int64_t needed = kAttRecBytes * a + kOptRecBytes * o + 28 * obj_count + 3 * max_obj;
  lim.ObjCount = static_cast<std::int32_t>(obj_count);
  lim.MaxObjSize = static_cast<std::int32_t>(max_obj);
  lim.needed = static_cast<std::int32_t>(needed);
  lim.MaxRules = static_cast<std::int16_t>((max_obj - kFncHeaderSize) / kRuleSize);
  lim.MaxVecSlots = static_cast<std::int16_t>(max_obj / kValElemSize);
  // Compares the full available, not the clamped copy. The bound on max_obj also keeps MaxRules
  // within 16 bits, at most 12983.
  return needed < available && obj_count <= 3250 && max_obj < 65000;
}

void WriteStartupError(std::ostream& out, int code, char switch_letter, const Limits& lim) {
  out << '\n' << kProgramName << " V" << kVersion << '\n' << kBannerLine << "\n\n";
  switch (code) {
    case kTooManyArguments: out << "Too many arguments\n"; break;
    case kInvalidSwitch: out << "Invalid switch: /" << switch_letter << '\n'; break;
    case kNoScreen: out << "Fatal error: Unable to establish 80-column screen\n"; break;
    // These figures come from SizeTables, which must have run first.
    case kNoMemory:
      out << "Insufficient memory for " << lim.MaxAtt << " attributes and " << lim.MaxOpt
          << " options\n\nMemory: " << lim.available << " bytes available, " << lim.needed
          << " bytes needed\n";
      break;
    default: break;
  }
  // Covers the command-line errors and /H, which has no message of its own; screen and memory
  // failures get no usage text.
  if (code >= 0 && code <= 6) {
    out << "\nUsage: " << kProgramName << "  [ file [.KAV] ] [ /H ]\n\n"
        << "       /H  : help (display this text)\n\n";
  }
  out.flush();
}

}  // namespace kav::app
