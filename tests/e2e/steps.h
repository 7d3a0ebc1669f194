// Steps a user takes in the real kav, each checked on the screen as it goes: the scenarios
// share them instead of typing the same keys and checks again. Each returns the first check
// that failed, with the pane.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/tmux_session.h"

namespace kav::e2e {

// The tree cursor of the knowledge base screen: what stands out in the tree area.
std::string TreeCursor(TmuxSession& s);
// Sends the keys one at a time, each after the last one was answered, and waits until the
// tree cursor stands on the text.
::testing::AssertionResult MoveTo(TmuxSession& s, const std::vector<std::string>& keys,
                                  const std::string& cursor);

// From the main screen of an empty knowledge base: K opens the knowledge base screen with its
// bar active, Edit Insert names the first tree's root.
::testing::AssertionResult InsertFirstAttribute(TmuxSession& s, const std::string& name);
// F7 on the knowledge base screen: the attribute named, put where the keys move the position
// cursor from where it starts. Names are typed in lower case and shown in upper case.
::testing::AssertionResult InsertAttribute(TmuxSession& s, const std::string& name,
                                           const std::vector<std::string>& keys);
// The discrete domain of the attribute under the tree cursor (its editor showing name): the
// values typed on the NEW line (the classes follow the order, the first Bad, the last Good),
// then the quit key (Alt-Q or Esc) twice back to the knowledge base screen.
::testing::AssertionResult DiscreteDomain(TmuxSession& s, const std::string& name,
                                          const std::vector<std::string>& values,
                                          const std::string& quit = "M-q");

}  // namespace kav::e2e
