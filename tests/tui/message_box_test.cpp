// Message boxes of the error reporting on the window stack.
#include "tui/message_box.h"

#include <gtest/gtest.h>

#include "tui_fixture.h"

namespace kav::tui {
namespace {

class MessageBoxTest : public TuiTest {
 protected:
  BoxMessageDisplay& display_ = *boxes;
};

TEST_F(MessageBoxTest, ErrorBoxWaitsForEscWithGlobalCommandsAndCloses) {
  const std::string before = Rows1To24(console_.Shown());
  tui_->cmds.SetCmds({CmdChar});
  tui_->cmds.SetShown({CmdHelp});
  display_.Show(app::ModelErrorMessage(1));
  EXPECT_EQ(tui_->windows.Depth(), 2);
  // 40 wide: the box spans columns 18 to 61 and rows 10 to 15.
  EXPECT_EQ(Cut(10, 18, 18), "\xC9");
  EXPECT_EQ(Cut(15, 61, 61), "\xBC");
  EXPECT_EQ(Cut(10, 36, 42), " Error ");
  EXPECT_EQ(Cut(14, 35, 43), "Press ESC");
  EXPECT_EQ(Roles(14, 35, 43, {{Role::ErrorText, 't'}, {Role::ErrorHigh, 'h'}}), "tttttthhh");
  EXPECT_EQ(Cut(11, 20, 21), "  ");  // the body starts at the box's left column + 2
  EXPECT_EQ(screen_.Get(18, 10).attr, out_.RoleAttr(Role::ErrorFrame));

  console_.PushKey('x');                       // not accepted
  console_.PushKey(platform::FunctionKey(2));  // save works meanwhile
  console_.PushKey(platform::KeyEsc);
  display_.WaitAck();
  EXPECT_EQ(actions.saves, 1);
  EXPECT_EQ(tui_->windows.Depth(), 1);
  EXPECT_EQ(LiveRow(12), std::string(80, ' '));
  EXPECT_TRUE(tui_->cmds.Enabled() == CmdSet{CmdChar});
  EXPECT_EQ(Rows1To24(console_.Shown()), before);
}

TEST_F(MessageBoxTest, BoxShowsItsKeyBarWhileWaiting) {
  display_.Show(app::DiskWarningMessage('C'));
  EXPECT_EQ(Cut(11, 14, 64), "Virtual data size larger than free space on disk C:");
  // The body reaches the box's right column, so this 53-character line shows whole.
  EXPECT_EQ(Cut(12, 14, 66), "Further expansion of data may cause \"Disk full\" error");
  console_.PushKey(platform::KeyEsc);
  display_.WaitAck();
  // The bar drawn while the box waited: Esc, F2 and F4 only.
  EXPECT_EQ(Row(25).substr(0, 34), " F2-Save  F4-Status  ESC-Continue ");
}

// In the box every byte of the excerpt is one cell, a control character its code-page-437
// glyph, so the caret stands under the character it names.
TEST_F(MessageBoxTest, DataInputExcerptShowsControlCharactersAsGlyphs) {
  display_.Show(app::DataInputMessage(0, "T.KIF", 3, "ATT", "L1\tQ\x1b\x7f", 4));
  // 42 wide: the body starts at column 19, the excerpt on row 15 and its caret below.
  EXPECT_EQ(Cut(15, 19, 24), "L1\tQ\x1b\x7f");
  EXPECT_EQ(Row(15).substr(Row(15).find("L1"), 12), "L1\u25CBQ\u2190\u2302");
  EXPECT_EQ(Cut(16, 19, 22), "   ^");
  console_.PushKey(platform::KeyEsc);
  display_.WaitAck();
}

TEST_F(MessageBoxTest, InternalErrorWithFullStackAcceptsOnlyF4AndEsc) {
  for (int i = 0; i < 14; ++i) tui_->windows.NewWnd(1, 1, 10, 2, Role::Text);
  EXPECT_NE(ErrTag([&] { tui_->windows.NewWnd(1, 1, 10, 2, Role::Text); }), "");
  display_.Show(app::InternalErrorMessage("NewWnd: Window stack"));
  EXPECT_EQ(tui_->windows.Depth(), 15);
  EXPECT_EQ(Cut(11, 30, 49), "NewWnd: Window stack");
  EXPECT_EQ(Cut(10, 32, 47), " Internal Error ");
  console_.PushKey(platform::FunctionKey(2));  // ignored
  console_.PushKey(platform::FunctionKey(4));  // the status report
  console_.PushKey(platform::KeyEsc);
  display_.WaitAbort();
  EXPECT_EQ(actions.saves, 0);
  EXPECT_EQ(actions.reports, 1);
  EXPECT_EQ(Row(24), std::string(80, ' '));
  EXPECT_EQ(Row(25), std::string(80, ' '));
}

}  // namespace
}  // namespace kav::tui
