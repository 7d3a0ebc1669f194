// The colour roles: output never names an attribute, it selects a role by its use, and the
// colour scheme in force turns the role into an attribute byte.
#pragma once

#include <cstdint>

namespace kav::tui {

enum class Role : std::uint8_t {
  PanelTitle = 0,       // main screen panel titles
  Entered = 1,          // entered names and descriptions, finished edit fields
  Title = 2,            // screen titles, status report headings
  Text = 3,             // ordinary screen text, frames of screens and tree boxes
  PanelHot = 4,         // hot letters of the main screen's panel titles
  Highlight = 5,        // selected panel title, tree cursor, field awaiting editing, banner
  Editing = 6,          // field being edited
  Good = 7,             // domain values of class Good
  Bad = 8,              // domain values of class Bad
  Listing = 9,          // directory listing window
  MenuText = 10,        // menu window, menu text
  MenuHot = 11,         // menu hot-key letters, check marks
  MenuSelected = 12,    // the selected menu entry
  KeyBarText = 13,      // function-key bar text
  KeyBarKey = 14,       // function-key bar key names
  Status = 15,          // status message on row 25
  Prompt = 16,          // prompt line on row 1
  InputFrame = 17,      // file-name, number and attribute-name boxes: window and frame
  InputTitle = 18,      // the same boxes: title
  InputFinished = 19,   // file-name box: finished name
  InputEditing = 20,    // file-name and attribute-name boxes: name being edited
  FatalFrame = 21,      // internal and fatal error box
  FatalTitle = 22,
  FatalText = 23,
  FatalHigh = 24,
  ErrorFrame = 25,      // error, input/output error and data input error boxes
  ErrorTitle = 26,
  ErrorText = 27,
  ErrorHigh = 28,
  WarningFrame = 29,    // warning box
  WarningTitle = 30,
  WarningText = 31,
  WarningHigh = 32,
  VerifyFrame = 33,     // verify box
  VerifyTitle = 34,
  VerifyText = 35,
  VerifyHigh = 36,
  ViewerText = 37,      // report viewer: plain text
  ViewerAggregate = 38, // report viewer: names of aggregate, basic and chain attributes
  ViewerBasic = 39,
  ViewerChain = 40,
  ViewerSection = 41,   // report viewer: section titles and column headers
  ViewerHeader = 42,
  ViewerUnderline = 43, // report viewer: underlined, highlighted, both
  ViewerHigh = 44,
  ViewerBoth = 45,
  ViewerBeyond = 46,    // report viewer: characters beyond the report width
};

constexpr int kColourRoles = 47;

constexpr int RoleIndex(Role r) { return static_cast<int>(r); }

// The four roles of a message box, frame first.
struct BoxRoles {
  Role frame, title, text, high;
};
constexpr BoxRoles kFatalBox{Role::FatalFrame, Role::FatalTitle, Role::FatalText, Role::FatalHigh};
constexpr BoxRoles kErrorBox{Role::ErrorFrame, Role::ErrorTitle, Role::ErrorText, Role::ErrorHigh};
constexpr BoxRoles kWarningBox{Role::WarningFrame, Role::WarningTitle, Role::WarningText,
                               Role::WarningHigh};
constexpr BoxRoles kVerifyBox{Role::VerifyFrame, Role::VerifyTitle, Role::VerifyText,
                              Role::VerifyHigh};

}  // namespace kav::tui
