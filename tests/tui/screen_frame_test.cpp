// The frame of a screen: title, level text and the context line.
#include "tui/screen_frame.h"

#include <gtest/gtest.h>

#include "tui_fixture.h"

namespace kav::tui {
namespace {

// Frame passes window_ in by reference, and the window it opens stays open until window_ is reset
// or the fixture is destroyed. A test can therefore inspect the drawn frame after Frame has
// returned, then close it and look again.
class ScreenFrameTest : public TuiTest {
 protected:
  void Frame(std::string_view title, std::string_view context, int column,
             std::string_view level, const FrameNames& names) {
    ScreenFrame(*tui_, window_, title, context, column, level, names);
  }
  std::optional<OpenWindow> window_;
};

// The title without its '$' is 5 characters in 80 columns, so it takes columns 38 to 42 and the
// border continues at 37 and 43. The level text has 13 characters and ends at 78, so it starts at
// 66.
TEST_F(ScreenFrameTest, TitleCentredLevelAtTheRightAndTheFrame) {
  Frame(" KAV $", "   ", 0, " Main Screen $", {});
  EXPECT_EQ(tui_->windows.Depth(), 2);
  EXPECT_EQ(LiveCut(2, 37, 43), "\xCD KAV \xCD");
  EXPECT_EQ(LiveCut(2, 65, 80), "\xCD Main Screen \xCD\xB8");
  EXPECT_EQ(LiveCut(2, 1, 1), "\xD5");
  EXPECT_EQ(LiveCut(3, 1, 1), "\xB3");
  EXPECT_EQ(LiveCut(24, 1, 2), "\xC0\xC4");
  EXPECT_EQ(LiveCut(24, 80, 80), "\xD9");
  EXPECT_EQ(LiveCut(3, 1, 80), "\xB3" + std::string(78, ' ') + "\xB3");
  EXPECT_EQ(LiveRoles(2, 37, 43, {{Role::Text, '-'}, {Role::Title, 'T'}}), "-TTTTT-");
  EXPECT_EQ(LiveRoles(2, 66, 78, {{Role::Text, '-'}}), std::string(13, '-'));
  // Rows 1 and 25 are not the frame's.
  EXPECT_EQ(LiveRow(1), std::string(80, ' '));
  EXPECT_EQ(LiveRow(25), std::string(80, ' '));

  // Resetting the optional closes the window, which must give back the rows it covered.
  window_.reset();
  EXPECT_EQ(tui_->windows.Depth(), 1);
  EXPECT_EQ(LiveRow(2), std::string(80, ' '));
}

TEST_F(ScreenFrameTest, AShortLevelTextEndsAtColumn78) {
  Frame(" KNOWLEDGE BASE $", "  P", 0, "1$", {"", "", "", "FLATS"});
  // The literal is split because a hex escape takes in every hex digit after it: "\xCD1" would be
  // read as one oversized character.
  EXPECT_EQ(LiveCut(2, 77, 80), "\xCD" "1\xCD\xB8");
  EXPECT_EQ(LiveCut(2, 32, 49), "\xCD KNOWLEDGE BASE \xCD");
  EXPECT_EQ(LiveCut(3, 73, 80), " FLATS \xB3");
}

struct ContextCase {
  const char* name;
  const char* context;
  int column;
  FrameNames names;
  // The border columns 1 and 80 are not part of it, so it has to be exactly 78 characters long.
  std::string row3;  // columns 2..79
};
void PrintTo(const ContextCase& c, std::ostream* os) { *os << c.name; }

// The parameter interface is added alone because the fixture already brings the test base class;
// TestWithParam would bring a second one.
class ContextLine : public ScreenFrameTest, public ::testing::WithParamInterface<ContextCase> {};

TEST_P(ContextLine, ShowsTheNamesTheContextAsksFor) {
  const ContextCase& c = GetParam();
  Frame(" ATTRIBUTE $", c.context, c.column, "2$", c.names);
  EXPECT_EQ(LiveCut(3, 2, 79), c.row3);
}

// Index 0 stands for column 2, hence from - 2. The right text ends at index 76, column 78, and
// column 79 stays blank.
std::string Row3(std::string_view left, int from, std::string_view right = {}) {
  std::string row(78, ' ');
  row.replace(static_cast<std::size_t>(from - 2), left.size(), left);
  row.replace(77 - right.size(), right.size(), right);  // to end at column 78
  return row;
}

// In the last two cases the left text is 61 characters from column 6, so it ends at 66. KBNAME
// takes 73 to 78 and is shown; one more letter would start it at 72, and the whole name is dropped
// rather than cut.
INSTANTIATE_TEST_SUITE_P(
    Contexts, ContextLine,
    ::testing::Values(
        ContextCase{"attribute and group", "AG ", 3, {"PRICE", "MAIN", "", "FLATS"},
                    Row3("Attribute: PRICE   Group: MAIN", 6)},
        ContextCase{"option and the knowledge base", "O P", 3, {"", "", "FLAT A", "FLATS"},
                    Row3("Option: FLAT A", 6, "FLATS")},
        ContextCase{"group second", " GP", 0, {"", "ALL", "", "KB"},
                    Row3("Group: ALL", 3, "KB")},
        ContextCase{"the name fits up to column 76",
                    "AGP",
                    3,
                    {"AAAAAAAAAAAAAAAAAAAA", "GGGGGGGGGGGGGGGGGGGG", "", "KBNAME"},
                    Row3("Attribute: AAAAAAAAAAAAAAAAAAAA   Group: GGGGGGGGGGGGGGGGGGGG", 6,
                         "KBNAME")
                        },
        ContextCase{"a name past column 76 is left out",
                    "AGP",
                    3,
                    {"AAAAAAAAAAAAAAAAAAAA", "GGGGGGGGGGGGGGGGGGGG", "", "KBNAME7"},
                    Row3("Attribute: AAAAAAAAAAAAAAAAAAAA   Group: GGGGGGGGGGGGGGGGGGGG", 6)
                        }));

}  // namespace
}  // namespace kav::tui
