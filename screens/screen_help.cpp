// The screens' purposes.
#include "screens/screen_help.h"

namespace kav::screens {

// Gives the one-line help text for a screen number. The texts are string literals, so the returned
// view stays valid for the whole run and a caller may keep it. The switch has no default: a
// ScreenId added without a case here falls out of it and gets an empty view.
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
    // Signals to go on or to leave, with no screen to describe, so the result is empty.
    case ScreenId::None:
    case ScreenId::Leave:
      break;
  }
  return {};
}

}  // namespace kav::screens
