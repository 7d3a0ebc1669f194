// The directory listing of the file dialog: the files that match a pattern, then the
// subdirectories of its directory, sorted and shown in pages of 40 entries in rows of four.
//
// The listing is an object of the object store, as large as the store's largest object: a
// count, the current and the first shown entry (16 bits each), then one entry of 14 bytes for
// each name: the 13 characters the entry shows and its kind. The whole names, which a Linux
// directory makes longer than 13 characters, are kept beside the object in entry order as the
// file system's bytes; an entry shows its name converted for the screen, and a name longer
// than 13 characters shows its first 12 and '~'.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/object_store.h"
#include "tui/commands.h"
#include "tui/guards.h"
#include "tui/screen_output.h"
#include "tui/windows.h"

namespace kav::tui {

class DirListing {
 public:
  static constexpr int kHeaderBytes = 6;
  static constexpr int kEntryBytes = 14;
  static constexpr int kShownLen = 13;
  static constexpr int kMaxEntries = 4642;
  static constexpr int kRowLen = 4;
  static constexpr int kPageLen = 40;
  enum Kind : std::uint8_t { kFile = 0, kDir = 1 };

  // Creates the list object, empty.
  explicit DirListing(store::ObjectStore& store);
  ~DirListing();
  DirListing(const DirListing&) = delete;
  DirListing& operator=(const DirListing&) = delete;

  // At most kMaxEntries, and never more than the object holds.
  int Capacity() const { return capacity_; }

  // Lists the files of directory that match name (a name with its extension), then every
  // subdirectory of it; entries beyond the capacity are left out. Sorted by kind, files
  // first, then by name; the first entry is current and shown first. Returns 0, 2 when
  // nothing but the way up was found, or 3 when the directory cannot be searched.
  int Scan(std::string_view directory, std::string_view name);

  int Count() const { return Header(0); }
  int Current() const { return Header(1); }
  int FirstShown() const { return Header(2); }
  // Entry k, 1..Count(): its kind, what it shows (13 characters) and its whole name; a
  // directory's name ends in '/'.
  bool IsDir(int k) const;
  std::string Shown(int k) const;
  const std::string& Name(int k) const { return names_[static_cast<std::size_t>(k - 1)]; }

  // Moves the current entry by a cursor command of the listing (one entry left or right, a
  // row up or down, a page, the first or the last), keeping the page on whole rows of four.
  // True when the first shown entry changed.
  bool Move(Cmd cmd);
  // The entry shown at screen cell (x, y) of the listing's window, 0 when none is there.
  int EntryAt(int x, int y) const;
  // Makes entry k of the page shown current.
  void MoveTo(int k);
  // One step of the dialog after a command: the current entry drawn plain, moved, and the
  // page drawn again when it moved.
  void Step(ScreenOutput& out, Cmd cmd);

  // In the listing's window: the page from the first shown entry, free places blank; the
  // current entry in the role.
  void DrawPage(ScreenOutput& out) const;
  void DrawCurrent(ScreenOutput& out, Role role) const;

  // What entry k of the page would show, for a name as listed.
  static std::string ShownForm(std::string_view name);

 private:
  int Header(int i) const;
  void SetHeader(int count, int current, int first);
  void DrawEntry(ScreenOutput& out, int k) const;

  store::ObjectStore& store_;
  store::ObjHandle handle_ = 0;
  int capacity_ = 0;
  std::vector<std::string> names_;
};

// The listing's window, open while this lives: a single frame, the pattern on its top line
// and the listing's page.
class ListingWindow {
 public:
  ListingWindow(WindowStack& windows, ScreenOutput& out, const DirListing& listing,
                std::string_view pattern);

 private:
  OpenWindow window_;
};

}  // namespace kav::tui
