// The groups screen as a user meets it.
#include "screens/groups_screen.h"

#include <gtest/gtest.h>

#include "tests/screens/tree_screens_fixture.h"

namespace kav::screens {
namespace {

TEST(GroupsScreenPlaceholder, Builds) {}

}  // namespace
}  // namespace kav::screens
