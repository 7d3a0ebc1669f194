// The object store: variable-sized objects (domains, utility functions, value vectors, saved
// screen areas) addressed by handle, kept in memory while there is room and moved to the swap
// file KAV_MEM, least recently used first, when there is not.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/errors.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/name_claim.h"

namespace kav::store {

// Number of an object-table entry; 0 means no object. Entries 1 and 2 are the ends of the
// recency list, so objects have handles from 3 on.
using ObjHandle = std::int16_t;

class ObjectStore {
 public:
  struct SwapHole {
    std::int32_t pos, len;
  };

  // obj_count and max_obj_size come from the start-up sizing. The swap file is created on
  // first need under swap_file.
  ObjectStore(app::Errors& errors, platform::Arena& arena, int obj_count, std::int32_t max_obj_size,
              std::string swap_file);
  ~ObjectStore();
  ObjectStore(const ObjectStore&) = delete;
  ObjectStore& operator=(const ObjectStore&) = delete;

  // A new object of size bytes, in memory, locked once, marked changed; contents undefined.
  ObjHandle CreObj(std::int32_t size, void** address);
  // Deletes the object, locked or not, and sets handle to 0.
  void DelObj(ObjHandle& handle);
  // Brings the object into memory, locks it and returns its address.
  void* AccObj(ObjHandle handle);
  void RelObj(ObjHandle handle);
  // The memory copy differs from the swap-file copy: write it before dropping it.
  void ModObj(ObjHandle handle);
  // Evicts unlocked objects, least recently used first, until a block of size bytes is free.
  void MakeFreeMem(std::int32_t size);
  // Shutdown: closes and erases the swap file if it was created.
  void Close();

  // Figures for the status report and the knowledge-base file.
  int ObjectsInUse() const { return in_use_; }  // the two list ends included
  int TotalLocks() const;
  std::int64_t VirtualSize() const { return virtual_size_; }
  std::int64_t MemoryInUse() const { return memory_in_use_; }
  bool SwapFileCreated() const { return swap_created_; }
  std::int32_t LargestObject() const;
  const std::string& SwapFileName() const { return swap_name_; }
  // Free bytes on the swap file's file system, as the disk check sees them.
  std::int64_t DiskFree() const { return disk_free_(); }
  std::int32_t MaxObjSize() const { return max_obj_size_; }
  int ObjCount() const { return obj_count_; }

  // What tests look at.
  std::int32_t ObjSize(ObjHandle h) const;
  std::int32_t FilePos(ObjHandle h) const;
  bool InMemory(ObjHandle h) const;
  bool Changed(ObjHandle h) const;
  int LockCount(ObjHandle h) const;
  const std::vector<SwapHole>& SwapHoles() const { return holes_; }
  int SwapWrites() const { return swap_writes_; }
  int SwapReads() const { return swap_reads_; }
  bool DiskWarningStanding() const { return warned_; }
  // The free space the disk check sees; tests replace it.
  void SetDiskFree(std::function<std::int64_t()> disk_free) { disk_free_ = std::move(disk_free); }

 private:
  struct ObjEntry {
    bool free = true;
    std::int32_t file_pos = -1;
    std::int32_t size = 0;
    std::uint8_t* address = nullptr;
    std::int16_t next = 0;
    std::int16_t prev = 0;
    bool changed = false;
    std::int16_t locks = 0;
  };

  ObjEntry& Entry(ObjHandle h);
  const ObjEntry& Entry(ObjHandle h) const;
  void Unlink(ObjHandle h);
  void LinkFirst(ObjHandle h);
  void Evict(ObjHandle h);
  std::int32_t AllocSwap(std::int32_t size);
  void DelFObj(std::int32_t pos, std::int32_t len);
  void DiskCheck(std::int64_t new_virtual_size);
  void CreateSwapFile();
  bool IsObject(ObjHandle h) const;
  // Closes and erases the swap file and gives up its lock; the first failure is returned.
  int RemoveSwapFile();

  app::Errors& errors_;
  platform::Arena& arena_;
  int obj_count_;
  std::int32_t max_obj_size_;
  std::string swap_name_;
  std::vector<ObjEntry> table_;  // index 0 unused
  std::vector<SwapHole> holes_;  // sorted by position, none adjacent
  int in_use_ = 2;
  std::int64_t memory_in_use_ = 0;
  std::int64_t virtual_size_ = 0;
  bool swap_created_ = false;
  bool warned_ = false;
  std::int64_t swap_size_ = 0;
  platform::File swap_;
  // An advisory lock held on the swap file for as long as it exists: it tells a second
  // program in the same directory that this file is taken.
  platform::NameClaim swap_claim_;
  std::function<std::int64_t()> disk_free_;
  int swap_writes_ = 0;
  int swap_reads_ = 0;
};

}  // namespace kav::store
