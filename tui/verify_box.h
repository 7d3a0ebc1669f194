// The verify boxes: the question before unsaved work is left, before an operation changes or
// deletes parts of the knowledge base (with the tally of what it would touch), and before an
// operation goes ahead on lower-level domains that cannot be used.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/change_tally.h"
#include "tui/commands.h"
#include "tui/tui.h"

namespace kav::tui {

// What a verify box shows: its body width and height, the prompt and the body lines.
struct VerifyText {
  int width = 0;
  int height = 0;
  std::string_view prompt;
  std::vector<std::string> lines;
};

// Kind 0: the file name and " not saved", "Save? [Y/N]". A name too long for the widest box
// keeps its end.
VerifyText SaveVerify(std::string_view file_name);
// Before a file that is not the knowledge base's own is replaced: the file name and
// "File exists. Overwrite? [Y/N]".
VerifyText OverwriteVerify(std::string_view file_name);
// Kind 1: "This operation will " and a line for each change and deletion the tally holds.
VerifyText ChangeVerify(const store::ChgTally& tally);
// Kind 2: the lower-level domains are undefined or have less than 2 values.
VerifyText DomainVerify();

// Shows the box and waits for Y, N or Esc (F2 and F4 work meanwhile); returns CmdYes, CmdNo
// or CmdCancel, left in CurCmd.
Cmd VerifyBox(Tui& ui, const VerifyText& text);

}  // namespace kav::tui
