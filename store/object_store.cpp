// The object store: the object table with its recency list, eviction to the swap file and
// reading back, best-fit reuse of swap-file holes, and the disk-space check.
//
// The swap file's name is claimed for this process (platform/name_claim.h): the file is made
// exclusively, so that a second program started in the same directory, or a file or link
// planted there, makes this one take a name of its own (KAV_MEM.<pid>) instead of sharing it.
#include "store/object_store.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kav::store {

namespace {

// Both ends are permanent table entries, so linking and unlinking need no special case for an
// empty list or for its first and last object.
constexpr ObjHandle kHead = 1;  // most recently used end
constexpr ObjHandle kTail = 2;  // least recently used end

// "KAV_MEM" gives ".", "/KAV_MEM" gives "/" and "/tmp/KAV_MEM" gives "/tmp".
std::string SwapDirOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

ObjectStore::ObjectStore(app::Errors& errors, platform::Arena& arena, int obj_count,
                         std::int32_t max_obj_size, std::string swap_file)
    : errors_(errors),
      arena_(arena),
      obj_count_(obj_count),
      max_obj_size_(max_obj_size),
      swap_name_(std::move(swap_file)),
      table_(static_cast<std::size_t>(obj_count) + 1) {
  holes_.reserve(static_cast<std::size_t>(obj_count));
  table_[kHead].free = false;
  table_[kTail].free = false;
  table_[kHead].next = kTail;
  table_[kTail].prev = kHead;
  // The directory is copied into the function, so a new swap_name_ set by CreateSwapFile does not
  // affect it.
  disk_free_ = [dir = SwapDirOf(swap_name_)] { return platform::DiskFree(dir); };
}

ObjectStore::~ObjectStore() {
  // Whatever way the run ends, no swap file is left behind; failures can no longer be told.
  if (swap_created_) RemoveSwapFile();
  // The arena is not owned by the store, so the blocks of objects still in memory are handed back
  // one by one; evicted objects have none.
  for (int h = 3; h <= obj_count_; ++h) {
    ObjEntry& e = table_[h];
    if (!e.free && e.address != nullptr) arena_.Free(e.address, e.size);
  }
}

ObjectStore::ObjEntry& ObjectStore::Entry(ObjHandle h) {
  return table_[h];
}
const ObjectStore::ObjEntry& ObjectStore::Entry(ObjHandle h) const {
  return table_[h];
}

bool ObjectStore::IsObject(ObjHandle h) const {
  return h > kTail && h <= obj_count_ && !table_[h].free;
}

// Leaves the entry in no list, with links of 0. The caller must link it again or clear it at once,
// because MakeFreeMem finds objects through the list alone.
void ObjectStore::Unlink(ObjHandle h) {
  ObjEntry& e = Entry(h);
  Entry(e.prev).next = e.next;
  Entry(e.next).prev = e.prev;
  e.next = e.prev = 0;
}

void ObjectStore::LinkFirst(ObjHandle h) {
  ObjEntry& e = Entry(h);
  ObjHandle first = Entry(kHead).next;
  e.prev = kHead;
  e.next = first;
  Entry(kHead).next = h;
  Entry(first).prev = h;
}

// Making room may evict any unlocked object, so addresses held without a lock are no longer valid
// after this call.
ObjHandle ObjectStore::CreObj(std::int32_t size, void** address) {
  errors_.IntErr(size >= 1 && size <= max_obj_size_, "CreObj: Object size");
  // in_use_ counts the two list ends, so a table of 5 holds 3 objects. This check also guarantees
  // that the search for a free entry below ends.
  errors_.IntErr(in_use_ < obj_count_, "CreObj: Overflow");
  MakeFreeMem(size);
  ++in_use_;
  ObjHandle h = kTail + 1;
  while (!Entry(h).free) ++h;
  ObjEntry& e = Entry(h);
  e.free = false;
  e.file_pos = -1;
  e.size = size;
  // There is no swap copy yet, so the first eviction has to write the object.
  e.changed = true;
  e.locks = 1;
  LinkFirst(h);
  e.address = static_cast<std::uint8_t*>(arena_.Allocate(static_cast<std::size_t>(size)));
  errors_.IntErr(e.address != nullptr, "MakeFreeMem: Failed");
  memory_in_use_ += size;
  DiskCheck(virtual_size_ + size);
  if (address != nullptr) *address = e.address;
  return h;
}

void ObjectStore::DelObj(ObjHandle& handle) {
  // Handles that name no object (the list ends, free entries) are as wrong as NIL.
  errors_.IntErr(IsObject(handle), "DelObj: NIL object");
  ObjEntry& e = Entry(handle);
  DiskCheck(virtual_size_ - e.size);
  if (e.address != nullptr) {
    arena_.Free(e.address, static_cast<std::size_t>(e.size));
    memory_in_use_ -= e.size;
  }
  // The object's place in the swap file becomes a hole that AllocSwap can hand out again.
  if (e.file_pos >= 0) DelFObj(e.file_pos, e.size);
  Unlink(handle);
  // Must come after Unlink, which needs the links that this resets; it also marks the entry free
  // for CreObj.
  e = ObjEntry{};
  --in_use_;
  handle = 0;
}

void* ObjectStore::AccObj(ObjHandle handle) {
  errors_.IntErr(IsObject(handle), "AccObj: NIL object");
  ObjEntry& e = Entry(handle);
  // An object without an address was written by Evict at some time, so file_pos is valid here. It
  // keeps that place after reading, and if it is not modified its next eviction writes nothing.
  if (e.address == nullptr) {
    MakeFreeMem(e.size);
    e.address = static_cast<std::uint8_t*>(arena_.Allocate(static_cast<std::size_t>(e.size)));
    errors_.IntErr(e.address != nullptr, "MakeFreeMem: Failed");
    memory_in_use_ += e.size;
    errors_.FatalIoCheck(swap_.Seek(e.file_pos), swap_name_);
    errors_.FatalIoCheck(swap_.Read(e.address, static_cast<std::size_t>(e.size)), swap_name_);
    ++swap_reads_;
    e.changed = false;
  }
  ++e.locks;
  if (Entry(kHead).next != handle) {
    Unlink(handle);
    LinkFirst(handle);
  }
  return e.address;
}

// Locks are counted, so each CreObj or AccObj needs its own release. At 0 the object stays in
// memory, but its address holds only until room is next needed.
void ObjectStore::RelObj(ObjHandle handle) {
  errors_.IntErr(IsObject(handle), "RelObj: NIL object");
  errors_.IntErr(Entry(handle).locks > 0, "RelObj: Not locked");
  --Entry(handle).locks;
}

void ObjectStore::ModObj(ObjHandle handle) {
  errors_.IntErr(IsObject(handle), "ModObj: NIL object");
  Entry(handle).changed = true;
}

void ObjectStore::MakeFreeMem(std::int32_t size) {
  const auto need = static_cast<std::size_t>(std::max<std::int32_t>(size, 0));
  ObjHandle h = Entry(kTail).prev;
  // The largest single block counts, not the total: three separate free blocks of 100 bytes do not
  // satisfy a request for 200. Locked and already evicted objects are passed over.
  while (arena_.LargestFree() < need && h != kHead) {
    ObjHandle towards_head = Entry(h).prev;
    const ObjEntry& e = Entry(h);
    if (e.locks == 0 && e.address != nullptr) Evict(h);
    h = towards_head;
  }
  errors_.IntErr(arena_.LargestFree() >= need, "MakeFreeMem: Failed");
}

void ObjectStore::Evict(ObjHandle h) {
  ObjEntry& e = Entry(h);
  if (e.changed) {
    if (!swap_created_) CreateSwapFile();
    // An object's size never changes, so a place it already has in the file still fits and is
    // overwritten.
    if (e.file_pos < 0) e.file_pos = AllocSwap(e.size);
    errors_.FatalIoCheck(swap_.Seek(e.file_pos), swap_name_);
    errors_.FatalIoCheck(swap_.Write(e.address, static_cast<std::size_t>(e.size)), swap_name_);
    ++swap_writes_;
    swap_size_ = std::max<std::int64_t>(swap_size_, std::int64_t{e.file_pos} + e.size);
  }
  // The entry stays in the recency list with a null address; AccObj moves it to the front when it
  // is read back.
  arena_.Free(e.address, static_cast<std::size_t>(e.size));
  e.address = nullptr;
  e.changed = false;
  memory_in_use_ -= e.size;
}

// Takes the smallest hole that fits, or else the end of the file. For size 30, holes of 100 at 0
// and 40 at 200 give position 200 and leave a hole of 10 at 230. At the end of the file, Evict
// raises swap_size_ after the write.
std::int32_t ObjectStore::AllocSwap(std::int32_t size) {
  std::size_t best = holes_.size();
  for (std::size_t i = 0; i < holes_.size(); ++i) {
    if (holes_[i].len < size) continue;
    // Strictly smaller: on equal excess the lower position, met first, stays chosen.
    if (best == holes_.size() || holes_[i].len < holes_[best].len) best = i;
  }
  if (best == holes_.size()) return static_cast<std::int32_t>(swap_size_);
  SwapHole& hole = holes_[best];
  std::int32_t pos = hole.pos;
  if (hole.len == size) {
    holes_.erase(holes_.begin() + static_cast<std::ptrdiff_t>(best));
  } else {
    hole.pos += size;
    hole.len -= size;
  }
  return pos;
}

// Inserts the hole in position order, then merges from its predecessor on. With holes 0-9 and
// 30-34, freeing 20 bytes at 10 first joins to 0-29 and then to 0-34. After a merge i stays put,
// so the grown hole is tested against its next neighbour.
void ObjectStore::DelFObj(std::int32_t pos, std::int32_t len) {
  auto at = std::find_if(holes_.begin(), holes_.end(),
                         [pos](const SwapHole& hole) { return hole.pos > pos; });
  errors_.IntErr(holes_.size() < static_cast<std::size_t>(obj_count_), "DelFObj: Overflow");
  std::size_t i = static_cast<std::size_t>(at - holes_.begin());
  holes_.insert(at, SwapHole{pos, len});
  if (i > 0) --i;
  while (i + 1 < holes_.size()) {
    if (holes_[i].pos + holes_[i].len >= holes_[i + 1].pos) {
      holes_[i].len += holes_[i + 1].len;
      holes_.erase(holes_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    } else {
      ++i;
    }
  }
}

// Space the swap file already occupies counts as available. With 500 bytes free and a swap file of
// 200, a virtual size of 750 warns once, 760 stays silent, and 700 clears warned_ so that a later
// shortage warns again.
void ObjectStore::DiskCheck(std::int64_t new_virtual_size) {
  virtual_size_ = new_virtual_size;
  std::int64_t available = disk_free_() + (swap_created_ ? swap_size_ : 0);
  if (!warned_) {
    if (available < virtual_size_) {
      warned_ = true;
      // No drive letters here: the "drive" is the first character of the swap file name.
      errors_.DiskWarning(swap_name_.empty() ? ' ' : swap_name_[0]);
    }
  } else {
    warned_ = available < virtual_size_;
  }
}

void ObjectStore::CreateSwapFile() {
  const int code = swap_claim_.Claim(swap_name_, swap_);
  // The claim may have settled on another name; it is stored before the error report so that the
  // message names the right file.
  swap_name_ = swap_claim_.Name();
  if (code != 0) errors_.FatalIoFailure(code, swap_name_);
  // From here the file exists, is ours and open: it is erased at Close or destruction.
  swap_created_ = true;
  swap_size_ = 0;
}

int ObjectStore::RemoveSwapFile() {
  // Cleared first, so the destructor does not remove the file again after Close. Erasing is
  // attempted even if closing failed, and the earlier failure is the one returned.
  swap_created_ = false;
  int code = swap_.IsOpen() ? swap_.Close() : 0;
  const int erased = swap_claim_.EraseAndRelease();
  if (code == 0) code = erased;
  return code;
}

void ObjectStore::Close() {
  if (!swap_created_) return;
  errors_.FatalIoCheck(RemoveSwapFile(), swap_name_);
}

int ObjectStore::TotalLocks() const {
  int total = 0;
  for (int h = kTail + 1; h <= obj_count_; ++h) {
    if (!table_[h].free) total += table_[h].locks;
  }
  return total;
}

std::int32_t ObjectStore::LargestObject() const {
  std::int32_t largest = 0;
  for (int h = kTail + 1; h <= obj_count_; ++h) {
    if (!table_[h].free) largest = std::max(largest, table_[h].size);
  }
  return largest;
}

// This and the queries below answer a handle that names no object with a neutral value instead of
// raising an error. A file position of -1 also means an object never written to the swap file.
std::int32_t ObjectStore::ObjSize(ObjHandle h) const {
  return IsObject(h) ? Entry(h).size : 0;
}
std::int32_t ObjectStore::FilePos(ObjHandle h) const {
  return IsObject(h) ? Entry(h).file_pos : -1;
}
bool ObjectStore::InMemory(ObjHandle h) const {
  return IsObject(h) && Entry(h).address != nullptr;
}
bool ObjectStore::Changed(ObjHandle h) const {
  return IsObject(h) && Entry(h).changed;
}
int ObjectStore::LockCount(ObjHandle h) const {
  return IsObject(h) ? Entry(h).locks : 0;
}

}  // namespace kav::store
