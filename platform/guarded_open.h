// Opens that a neighbour in a shared directory cannot turn against the user: the program's
// own scratch files are made exclusively and privately, and a file the program names itself
// is never written through another user's symbolic link. Each gives 0 and the descriptor, or
// the DOS code (5 for a refusal); the caller owns the descriptor (File::Adopt takes it over).
#pragma once

#include <string>

namespace kav::platform {

// A new file, read and write, readable by this user alone. A name that exists already in any
// form, a link included (dangling or not), is refused (5): nothing is ever written through it.
int CreatePrivate(const std::string& path, int* fd);

// A file the program names itself, write-only: created, or an existing one emptied; in_place
// opens it as it is (a device or pipe), creating and emptying nothing. A symbolic link by
// that name is followed only when it belongs to this user (or to root, as the links under
// /dev do); another user's is refused (5).
// The open never waits: a pipe without a reader is kNoReader in place (try again later) and
// refused (5) otherwise, and the descriptor of a pipe or device stays non-blocking.
int OpenNamed(const std::string& path, bool in_place, int* fd);

// Not a DOS code: a pipe has no reader yet (try again later).
constexpr int kNoReader = 1001;

}  // namespace kav::platform
