// Steps both file readers take to rebuild the model: the empty start, the size check of a
// file's announced contents, the making of the chains once the trees stand and the flags of
// the elements a file leaves without a value.
#pragma once

#include <string_view>
#include <vector>

#include "app/errors.h"
#include "model/knowledge_base.h"

namespace kav::files {

// Clears the error state and empties the model, without its default group: the file brings
// its groups. No attribute has a number until the file gives it one.
void StartLoad(model::KnowledgeBase& kb);

// The accumulator's code of a load refused before its contents ("Unable to load file:" and
// the reason text).
constexpr int kLoadRefused = -3;

// After the open of the file to read: an input that is not a regular file (a directory,
// device or pipe could block the reader or never end) is refused as a load is, with the
// reason "Not a regular file".
void RefuseIrregular(app::Errors& errors);

// The sizes a file announces before its contents.
struct KbSizes {
  double largest = 0;  // the largest object, in bytes
  int widest = 0, trees = 0, largest_dom = 0, groups = 0, options = 0;
  int aggregates = 0, basics = 0, chains = 0;
};

// The reason text of the first size the tables refuse ("Objects too large" .. "Too many
// options"), or "" when everything fits.
std::string_view CheckSizes(const model::KnowledgeBase& kb, const KbSizes& s);

// Whether a membership or a weight read from a file is one the writers give back as it was
// read: the interchange file writes a membership of 1 or more as 1 and drops a membership or
// weight that is not above 0, the binary file drops a membership below 0. So a membership
// lies within 0..1 and a weight is not negative; a file with another is refused.
inline bool IsMembership(double v) { return v >= 0.0 && v <= 1.0; }
inline bool IsWeight(double v) { return v >= 0.0; }

// Makes the chains once the trees stand. chain_src[a] is the source number attribute a asked
// for, 0 none; every entry is 0 afterwards. A source not found, or refused by CanChain, is
// dropped.
void ResolveChains(model::KnowledgeBase& kb, std::vector<int>& chain_src);

// Once option o's values are read: elements the file gave no value keep the flag of a new
// option, and the option's group flags follow them. v is the option's locked vector.
void FlagUnread(model::KnowledgeBase& kb, int o, store::ValView& v);

}  // namespace kav::files
