// What another local user can do in a shared directory, for tests of what the program lets a
// neighbour do to the user: plant files and links before the program runs.
#pragma once

#include <functional>

namespace kav::testing {

// Whether there is another user to act as (the tests run as root: "nobody").
bool HaveOtherUser();
// Runs plant in a child process as the other user; true when it ran and returned true.
bool AsOtherUser(const std::function<bool()>& plant);

}  // namespace kav::testing
