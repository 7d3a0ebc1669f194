// The current date, read once at start-up for report headers.
#pragma once

namespace kav::platform {

struct Date {
  int day, month, year;
};

Date Today();

}  // namespace kav::platform
