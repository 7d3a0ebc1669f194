// kavtool's swap directory and the temporary files of its output live in the run's scratch
// registry (platform/scratch.h), which removes them on every way out.
#pragma once

#include "platform/scratch.h"

namespace kav::tools {

using platform::HoldSignals;
using platform::Scratch;

}  // namespace kav::tools
