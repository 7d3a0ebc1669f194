// The upper-case mode of the line editor: while it is on, typed characters are upper-cased
// before they are stored. The editors of knowledge-base and attribute names turn it on while
// they run when names are upper case (the setting is on from start); descriptions, numbers
// and file names are never upper-cased.
#pragma once

namespace kav::tui {

struct UpperCaseMode {
  bool on = false;
  // Names are typed in upper case.
  bool names = true;
};

// The mode set for the length of a scope, then put back.
class [[nodiscard]] UpperCaseScope {
 public:
  UpperCaseScope(UpperCaseMode& mode, bool on) : mode_(mode), was_(mode.on) { mode_.on = on; }
  ~UpperCaseScope() { mode_.on = was_; }
  UpperCaseScope(const UpperCaseScope&) = delete;
  UpperCaseScope& operator=(const UpperCaseScope&) = delete;

 private:
  UpperCaseMode& mode_;
  bool was_;
};

}  // namespace kav::tui
