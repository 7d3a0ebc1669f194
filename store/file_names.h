// File names: completing what the user typed into a full name by filling in or forcing a
// directory, a base name and an extension, the file operations on names, and the directory
// listing behind the file dialog.
//
// A name is held as its text in a std::string of any length; the fixed widths of the screen
// fields (a name 80, a directory 68, a listing entry 13) apply only where a name is shown, so
// a long path is never cut short of its file. Blanks around the text are field padding and
// are dropped; blanks inside it belong to the name, as the file system allows them.
// Directories end in '/'. Names keep the case they were typed in; patterns ('*', '?') match
// without regard to case.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace kav::store {

// The text of a name field: without the blanks that pad it.
std::string_view NameText(std::string_view name);

// The number of characters of the name's text.
int NameLen(std::string_view name);
// The same for a directory.
int DirLen(std::string_view directory);
// Whether the name's text holds '?' or '*'.
bool HasWild(std::string_view name);

// The name expanded to a full path (the current directory filled in, "." and ".." resolved)
// and split into directory (ending in '/'), base name and extension (with its dot).
void SplitName(std::string_view name, std::string& directory, std::string& base, std::string& ext);
// Directory, a '/' unless it is empty or ends in one, base name and extension. An extension
// that is a lone dot is no extension: the name ends with the base.
std::string JoinName(std::string_view directory, std::string_view base, std::string_view ext);

// Rewrites name by a rule of three letters for directory, base name and extension. Directory:
// 'S' puts the default in its place, any other letter keeps the expanded one. Base name and
// extension: ' ' keeps it, 'S' puts the default in its place, any other letter puts the
// default only where the name has none.
void MakeFileName(std::string& name, std::string_view def_dir, std::string_view def_base,
                  std::string_view def_ext, std::string_view rule);

// Whether a directory search for the name finds an entry of any kind.
bool FileExists(std::string_view name);
bool DelFile(std::string_view name);
// Refuses when new_name exists.
bool RenFile(std::string_view old_name, std::string_view new_name);

// The directory becomes the full expansion of directory + entry, for example "../" or a
// subdirectory's name with its '/'; it ends in '/'.
void SubDir(std::string& directory, std::string_view entry);

// Which entries a listing returns.
constexpr int kListFiles = 1;  // files, without hidden ones
constexpr int kListDirs = 2;   // every directory but "."
constexpr int kListBoth = 3;

// A directory listing in progress, for the file dialog.
class Listing {
 public:
  // The current entry: a directory's name ends in '/'.
  const std::string& Name() const { return name_; }
  bool IsDir() const { return is_dir_; }
  // Between a successful FirstEntry and the end of the search.
  bool Active() const { return active_; }

 private:
  friend bool FirstEntry(std::string_view pattern, Listing& listing, int kinds);
  friend bool NextEntry(Listing& listing);
  void Release();

  std::vector<platform::DirEntry> found_;
  std::size_t next_ = 0;
  int kinds_ = kListFiles;
  bool at_root_ = false;
  bool active_ = false;
  std::string name_;
  bool is_dir_ = false;
};

// Starts a listing of the entries matching pattern (a directory and a name pattern). False
// when the directory cannot be searched; a directory with no matching entry gives an empty
// listing and true.
bool FirstEntry(std::string_view pattern, Listing& listing, int kinds);
// Moves to the next entry of the listing; false, and the listing released, at its end.
bool NextEntry(Listing& listing);

}  // namespace kav::store
