// The directory listing object, its scan, its paging and its page on screen.
#include "tui/dir_listing.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/cp437.h"
#include "store/file_names.h"
#include "store/typed_access.h"
#include "tui/box_chars.h"
#include "tui/drawing.h"

namespace kav::tui {

namespace {
using Bytes = store::Locked<std::uint8_t*>;

// The object keeps only its handle, so every access takes the address afresh through here and no
// pointer into the listing is kept between calls.
Bytes Lock(store::ObjectStore& store, store::ObjHandle h) {
  return {store, h, static_cast<std::uint8_t*>(store.AccObj(h))};
}

constexpr std::string_view kParent = "../";

// The listing's window, in absolute corners.
constexpr int kWinX1 = 11, kWinY1 = 8, kWinX2 = 69, kWinY2 = 19;
// The window is 69 - 11 + 1 = 59 columns wide, 57 inside the frame; 54 characters and a blank on
// each side take 56 of them.
constexpr int kPatternShown = 54;
}  // namespace

DirListing::DirListing(store::ObjectStore& store) : store_(store) {
  const std::int32_t size = store_.MaxObjSize();
  // Only whole entries count: an object of 1000 bytes would hold (1000 - 6) / 14 = 71.
  capacity_ = std::min<int>(kMaxEntries, (size - kHeaderBytes) / kEntryBytes);
  void* address = nullptr;
  handle_ = store_.CreObj(size, &address);
  // Clearing the header is enough: with a count of 0 no entry is drawn, and Scan writes an entry's
  // bytes before the count covers them.
  std::memset(address, 0, kHeaderBytes);
  store_.RelObj(handle_);
}

DirListing::~DirListing() {
  if (handle_ != 0) store_.DelObj(handle_);
}

int DirListing::Header(int i) const {
  Bytes b = Lock(store_, handle_);
  return store::GetInt16(*b + 2 * i);
}

// The three fields are written together, so a caller that changes one passes the others back as
// they were.
void DirListing::SetHeader(int count, int current, int first) {
  Bytes b = Lock(store_, handle_);
  store::PutInt16(*b, count);
  store::PutInt16(*b + 2, current);
  store::PutInt16(*b + 4, first);
  b.Mod();
}

// The result has exactly kShownLen bytes, so a drawn entry covers whatever stood in its cells.
// "annual_report.txt" gives "annual_repor~"; two long names can therefore look alike, and only
// Name tells them apart.
std::string DirListing::ShownForm(std::string_view name) {
  const std::string converted = platform::FileNameShown(name);
  std::string shown = converted.substr(0, kShownLen);
  if (converted.size() > static_cast<std::size_t>(kShownLen)) shown.back() = '~';
  shown.resize(kShownLen, ' ');
  return shown;
}

int DirListing::Scan(std::string_view directory, std::string_view name) {
  std::vector<std::pair<Kind, std::string>> found;
  const auto list = [&](const std::string& pattern, int kinds, Kind kind) {
    store::Listing l;
    if (!store::FirstEntry(pattern, l, kinds)) return false;
    // Entries past the capacity are read but dropped. Files are listed before directories and the
    // sort comes later, so what is dropped depends on the order of arrival, not on the alphabet.
    while (store::NextEntry(l))
      if (static_cast<int>(found.size()) < capacity_) found.emplace_back(kind, l.Name());
    return true;
  };
  // The old listing is emptied first, so that results 2 and 3 leave a count of 0 and no names.
  SetHeader(0, 0, 0);
  names_.clear();
  if (!list(store::JoinName(directory, name, ""), store::kListFiles, kFile) ||
      !list(store::JoinName(directory, "*", ".*"), store::kListDirs, kDir))
    return 3;
  // The way up alone is no listing: there is nothing here to pick or to enter.
  if (found.empty() || (found.size() == 1 && found[0].second == kParent)) return 2;
  // Pairs compare by kind and then by the name's bytes, so kFile must stay below kDir; "Zeta"
  // comes before "alpha".
  std::sort(found.begin(), found.end());

  Bytes b = Lock(store_, handle_);
  std::uint8_t* entry = *b + kHeaderBytes;
  for (const auto& [kind, whole] : found) {
    const std::string shown = ShownForm(whole);
    std::memcpy(entry, shown.data(), kShownLen);
    entry[kShownLen] = kind;
    entry += kEntryBytes;
    // Names are added in the order the entries are written, which keeps names_[k - 1] the whole
    // name of entry k.
    names_.push_back(whole);
  }
  b.Mod();
  store::PutInt16(*b, static_cast<int>(found.size()));
  store::PutInt16(*b + 2, 1);
  store::PutInt16(*b + 4, 1);
  return 0;
}

bool DirListing::IsDir(int k) const {
  Bytes b = Lock(store_, handle_);
  // Entry 2 starts at byte 6 + 14 = 20 and has its kind at byte 33.
  return (*b)[kHeaderBytes + (k - 1) * kEntryBytes + kShownLen] == kDir;
}

std::string DirListing::Shown(int k) const {
  Bytes b = Lock(store_, handle_);
  const std::uint8_t* p = *b + kHeaderBytes + (k - 1) * kEntryBytes;
  return std::string(reinterpret_cast<const char*>(p), kShownLen);
}

bool DirListing::Move(Cmd cmd) {
  const int count = Count();
  int pos = Current();
  int first = FirstShown();
  switch (cmd) {
    case CmdLeft:
      pos -= 1;
      break;
    case CmdRight:
      pos += 1;
      break;
    case CmdUp:
      pos -= kRowLen;
      break;
    case CmdDown:
      pos += kRowLen;
      break;
    case CmdPgUp:
      pos -= kPageLen;
      break;
    case CmdPgDn:
      pos += kPageLen;
      break;
    case CmdHome:
      pos = 1;
      break;
    case CmdEnd:
      pos = count;
      break;
    default:
      return false;
  }
  // The upper bound of at least 1 keeps the clamp valid for an empty listing. With 42 entries,
  // Down from 40 asks for 44 and lands on 42.
  pos = std::clamp(pos, 1, std::max(count, 1));
  const int old_first = first;
  // Upward, the entry's row becomes the top row: entry 10 with 13 shown first gives 9. Downward,
  // the page advances by rows until the entry fits: entry 42 with 1 shown first gives 5.
  if (pos < first) first = (pos - 1) / kRowLen * kRowLen + 1;
  while (pos - first >= kPageLen) first += kRowLen;
  SetHeader(count, pos, first);
  return first != old_first;
}

int DirListing::EntryAt(int x, int y) const {
  // Screen cells become window cells, where 1 is the frame. Cell (27, 9) is column 17, row 2, the
  // second entry of the first row.
  const int col = x - kWinX1 + 1, row = y - kWinY1 + 1;
  if (col < 2 || col >= 2 + kRowLen * kEntryBytes || row < 2 || row >= 2 + kPageLen / kRowLen)
    return 0;
  const int k = FirstShown() + (row - 2) * kRowLen + (col - 2) / kEntryBytes;
  return k <= Count() ? k : 0;
}

void DirListing::MoveTo(int k) {
  // An entry off the page is ignored, so the first shown entry never has to change here.
  if (k >= FirstShown() && k < FirstShown() + kPageLen && k <= Count())
    SetHeader(Count(), k, FirstShown());
}

void DirListing::Step(ScreenOutput& out, Cmd cmd) {
  // This must come before Move, which overwrites the position of the entry to be drawn plain. The
  // new current entry is left plain too; highlighting it takes a DrawCurrent.
  DrawCurrent(out, Role::Listing);
  if (Move(cmd)) DrawPage(out);
}

void DirListing::DrawEntry(ScreenOutput& out, int k) const {
  const int slot = k - FirstShown();
  // The blank and the 13 characters fill 14 cells, so kEntryBytes also serves as the column step:
  // slot 5 starts at column 16, row 3. The colour is the caller's.
  out.GotoXY(slot % kRowLen * kEntryBytes + 2, slot / kRowLen + 2);
  out.Out(' ');
  out.OutText(Shown(k));
}

void DirListing::DrawPage(ScreenOutput& out) const {
  out.SetCol(Role::Listing);
  const int first = FirstShown(), count = Count();
  for (int slot = 0; slot < kPageLen; ++slot) {
    const int k = first + slot;
    if (k <= count) {
      DrawEntry(out, k);
    } else {
      out.GotoXY(slot % kRowLen * kEntryBytes + 2, slot / kRowLen + 2);
      // Without the blanks, names from the page before would remain after a short last page.
      out.OutSpaces(kEntryBytes);
    }
  }
}

void DirListing::DrawCurrent(ScreenOutput& out, Role role) const {
  if (Count() == 0) return;
  out.SetCol(role);
  DrawEntry(out, Current());
}

ListingWindow::ListingWindow(WindowStack& windows, ScreenOutput& out, const DirListing& listing,
                             std::string_view pattern)
    : window_(windows, kWinX1, kWinY1, kWinX2, kWinY2, Role::Listing) {
  const int width = kWinX2 - kWinX1 + 1;
  DrawFrame(out, 1, 1, width, kWinY2 - kWinY1 + 1, kSingleFrame, Role::Listing);
  const std::string top = " " + platform::FileNameShown(pattern).substr(0, kPatternShown) + " ";
  // Centred on the frame's top line: "*.txt" with its blanks is 7 wide and starts at (59 - 7) / 2
  // + 1 = 27.
  out.GotoXY((width - static_cast<int>(top.size())) / 2 + 1, 1);
  out.SetCol(Role::Listing);
  out.OutText(top);
  listing.DrawPage(out);
}

}  // namespace kav::tui
