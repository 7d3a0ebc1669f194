// The current date from the local clock.
#include "platform/date.h"

#include <ctime>

namespace kav::platform {

Date Today() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  if (localtime_r(&now, &tm) == nullptr) return Date{1, 1, 1970};
  return Date{tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900};
}

}  // namespace kav::platform
