// File names and the directory listing, over the platform's file calls.
#include "store/file_names.h"

#include <string>

namespace kav::store {

namespace {

// A rule letter; a short rule keeps what it does not name.
char RuleLetter(std::string_view rule, std::size_t i) {
  // Completes typed file names and walks directory listings, leaving the file access itself to the
  // platform calls. MakeFileName splits the expanded name, chooses each part by its rule letter
  // and joins the parts again. A listing starts with FirstEntry, which collects the matches in
  // found_ at once; NextEntry then filters them one at a time and releases the listing at its end.
  return i < rule.size() ? rule[i] : ' ';
}

// Base name or extension by one rule letter.
std::string_view Pick(std::string_view typed, std::string_view def, char letter) {
  if (letter == ' ') return typed;
  if (letter == 'S' || typed.empty()) return def;
  return typed;
}

bool Wanted(const platform::DirEntry& e, int kinds, bool at_root) {
  if (e.is_dir) {
    // The root has no parent to go up to.
    if (e.name == "." || (at_root && e.name == "..")) return false;
    return (kinds & kListDirs) != 0;
  }
  return (kinds & kListFiles) != 0 && !e.hidden;
}

}  // namespace

// The result is a view into the argument, so it must not outlive the caller's string.
std::string_view NameText(std::string_view name) {
  std::size_t first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = name.find_last_not_of(' ');
  return name.substr(first, last - first + 1);
}

int NameLen(std::string_view name) {
  return static_cast<int>(NameText(name).size());
}

int DirLen(std::string_view directory) {
  return NameLen(directory);
}

bool HasWild(std::string_view name) {
  return NameText(name).find_first_of("?*") != std::string_view::npos;
}

void SplitName(std::string_view name, std::string& directory, std::string& base, std::string& ext) {
  platform::FSplit(platform::FExpand(NameText(name)), &directory, &base, &ext);
}

std::string JoinName(std::string_view directory, std::string_view base, std::string_view ext) {
  std::string out(NameText(directory));
  if (!out.empty() && out.back() != '/') out += '/';
  out += NameText(base);
  ext = NameText(ext);
  // "NAME." is NAME to the system the names come from; here the dot would make a second file.
  if (ext != ".") out += ext;
  return out;
}

// With the name "/d/car", default extension ".txt" and rule " DS", the directory and the base stay
// and the extension is forced: "/d/car.txt".
void MakeFileName(std::string& name, std::string_view def_dir, std::string_view def_base,
                  std::string_view def_ext, std::string_view rule) {
  std::string dir, base, ext;
  SplitName(name, dir, base, ext);
  // No case for a missing directory is needed, since the expansion in SplitName has filled one in.
  std::string_view d = RuleLetter(rule, 0) == 'S' ? def_dir : std::string_view(dir);
  std::string_view b = Pick(base, NameText(def_base), RuleLetter(rule, 1));
  std::string_view e = Pick(ext, NameText(def_ext), RuleLetter(rule, 2));
  // JoinName builds a new string before name is overwritten, so the defaults may themselves be
  // views into name.
  name = JoinName(d, b, e);
}

bool FileExists(std::string_view name) {
  std::string_view text = NameText(name);
  return !text.empty() && platform::FileExists(std::string(text));
}

bool DelFile(std::string_view name) {
  return platform::EraseFile(std::string(NameText(name))) == 0;
}

bool RenFile(std::string_view old_name, std::string_view new_name) {
  return platform::RenameFile(std::string(NameText(old_name)), std::string(NameText(new_name))) ==
         0;
}

void SubDir(std::string& directory, std::string_view entry) {
  std::string path(NameText(directory));
  if (!path.empty() && path.back() != '/') path += '/';
  path += NameText(entry);
  // The expansion resolves the step up: "/a/b/" with "../" becomes "/a/".
  directory = platform::FExpand(path);
  if (directory.back() != '/') directory += '/';
}

void Listing::Release() {
  found_.clear();
  found_.shrink_to_fit();
  next_ = 0;
  active_ = false;
  name_.clear();
  is_dir_ = false;
}

bool FirstEntry(std::string_view pattern, Listing& listing, int kinds) {
  listing.Release();
  std::string dir, base, ext;
  platform::FSplit(NameText(pattern), &dir, &base, &ext);
  if (platform::FindFiles(dir, base + ext, &listing.found_) != 0) {
    listing.Release();
    return false;
  }
  listing.kinds_ = kinds;
  // Tested on the expanded directory, so a relative path that leads to the root counts as the root
  // too.
  listing.at_root_ = platform::FExpand(dir) == "/";
  listing.active_ = true;
  return true;
}

bool NextEntry(Listing& listing) {
  if (!listing.active_) return false;
  while (listing.next_ < listing.found_.size()) {
    // The position moves on before the filter, so a rejected entry is not met again.
    const platform::DirEntry& e = listing.found_[listing.next_++];
    if (!Wanted(e, listing.kinds_, listing.at_root_)) continue;
    listing.name_ = e.is_dir ? e.name + '/' : e.name;
    listing.is_dir_ = e.is_dir;
    return true;
  }
  // This also clears the current name, so a caller that needs the last entry must copy it before
  // this call.
  listing.Release();
  return false;
}

}  // namespace kav::store
