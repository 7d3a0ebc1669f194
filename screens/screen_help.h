// What each screen is for, in one line, for the help that F1 opens.
#pragma once

#include <string_view>

#include "screens/screen_id.h"

namespace kav::screens {

std::string_view ScreenPurpose(ScreenId id);

}  // namespace kav::screens
