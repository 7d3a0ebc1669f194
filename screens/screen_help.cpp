// The screens' purposes and the texts their keys share.
#include "screens/screen_help.h"

#include <string>

namespace kav::screens {

// The views returned point at string literals, so they stay valid for the whole run and a caller
// may keep them.
std::string_view ScreenPurpose(ScreenId id) {
  switch (id) {
    case ScreenId::Main:
      return "The decision problem, knowledge base and options; files and settings";
    case ScreenId::Report:
      return "The report: read it, page through its sections and print it";
    case ScreenId::KnowledgeBase:
      return "The trees of attributes: insert, copy, move and delete attributes";
    case ScreenId::AttributeEditor:
      return "One attribute: its name, description, type, domain and functions";
    case ScreenId::DomainEditor:
      return "The values of one attribute's domain, their classes and their order";
    case ScreenId::FunctionEditor:
      return "The rules of one utility function: enter, check and view them";
    case ScreenId::Options:
      return "The options: insert, copy, join, move and delete them";
    case ScreenId::Groups:
      return "The groups of functions: insert, copy, join, move and delete them";
    case ScreenId::OptionValues:
      return "The options' values on the basic attributes";
    case ScreenId::Evaluation:
      return "The options' evaluated values in the trees, group by group";
    // These two ids name no screen and share the empty result below. The switch has no default, so
    // a compiler that warns about unhandled enumerators can point out a new screen without a
    // purpose.
    case ScreenId::None:
    case ScreenId::Leave:
      break;
  }
  return {};
}

// Works on the queue passed in, in a fixed order: the two ways back, the Tab pair, then the
// caller's texts.
void DescribeKeys(tui::CommandQueue& cmds, std::string_view back,
                  std::initializer_list<KeyText> texts) {
  cmds.SetHelpText(tui::CmdBackslash, back);
  cmds.SetHelpText(tui::CmdCancel, back);
  // Both directions are entered under the one command CmdTab, so the key label is what tells them
  // apart.
  cmds.AddHelpKeys(tui::CmdTab, "Tab", "Next field");
  cmds.AddHelpKeys(tui::CmdTab, "Shift-Tab", "Previous field");
  // Runs last, so an entry for CmdCancel or CmdBackslash is set after the shared `back` text.
  for (const KeyText& t : texts) cmds.SetHelpText(t.cmd, t.text);
}

// Files everything under CmdPoint: three entries, or two when double_click is empty.
void DescribeMouse(tui::CommandQueue& cmds, std::string_view click,
                   std::string_view double_click, std::string_view wheel) {
  cmds.AddHelpKeys(tui::CmdPoint, "Click", click);
  if (!double_click.empty()) cmds.AddHelpKeys(tui::CmdPoint, "Double click", double_click);
  cmds.AddHelpKeys(tui::CmdPoint, "Mouse wheel", wheel);
}

void DescribeChoiceMouse(tui::CommandQueue& cmds) {
  // The wheel argument is left out, so the header's default of three lines applies.
  DescribeMouse(cmds, "Highlight the line clicked", "Choose it");
}

void DescribeTreeKeys(tui::CommandQueue& cmds) {
  const KeyText texts[] = {
      {tui::CmdUp, "Up to the attribute above"},
      {tui::CmdDown, "Down to one below"},
      {tui::CmdLeft, "Along the level"},
      {tui::CmdRight, "Along the level"},
      {tui::CmdWordLeft, "To the tree before"},
      {tui::CmdWordRight, "To the tree after"},
      {tui::CmdPgUp, "Show a level more above"},
      {tui::CmdPgDn, "Show a level less above"},
      {tui::CmdHome, "To the top of the tree"},
      {tui::CmdMinus, "Show a level less"},
      {tui::CmdPlus, "Show a level more"},
  };
  // One text per command; Esc, the backslash and Tab are not among them and come from
  // DescribeKeys.
  for (const KeyText& t : texts) cmds.SetHelpText(t.cmd, t.text);
}

// Typed characters share CmdChar, so each entry carries its own key label. A call with rule_keys
// false adds two entries, with true six.
void DescribeValueKeys(tui::CommandQueue& cmds, bool rule_keys) {
  cmds.AddHelpKeys(tui::CmdChar, "1..9, A..Z", "The value of that key, as the legend shows");
  cmds.AddHelpKeys(tui::CmdChar, "*", rule_keys ? "Any value" : "Undefined (any value)");
  if (!rule_keys) return;
  cmds.AddHelpKeys(tui::CmdChar, ">", "At least the value in the field");
  cmds.AddHelpKeys(tui::CmdChar, "<", "At most the value in the field");
  cmds.AddHelpKeys(tui::CmdChar, ". or :", "Interval: value keys then extend it");
  cmds.AddHelpKeys(tui::CmdChar, "?", "Explain the rule");
}

}  // namespace kav::screens
