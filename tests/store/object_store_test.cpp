// Tests of the object store in small arenas, so that eviction to the swap file, reading back,
// hole reuse and merging really happen. Each test has a directory of its own for the swap file.
#include "store/object_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "app/errors.h"
#include "platform/memory.h"

namespace kav::store {

// Shown when a hole list comparison fails.
inline bool operator==(const ObjectStore::SwapHole& a, const ObjectStore::SwapHole& b) {
  // Both fields count: a hole with the right start but the wrong length is a different hole.
  // Comparing two Holes vectors goes through this operator element by element, so the order of the
  // holes matters too.
  return a.pos == b.pos && a.len == b.len;
}
// It stands in kav::store, not in the unnamed namespace below, because GoogleTest finds it by
// argument-dependent lookup, which searches the namespace of SwapHole and does not look into
// unnamed namespaces.
inline void PrintTo(const ObjectStore::SwapHole& h, std::ostream* os) {
  *os << "(" << h.pos << "," << h.len << ")";
}

namespace {

namespace fs = std::filesystem;
using Holes = std::vector<ObjectStore::SwapHole>;

// Keeps each message instead of drawing it, and returns from the waits at once, so a test that
// provokes a warning runs on without a key press.
class RecordingDisplay : public app::MessageDisplay {
 public:
  void Show(const app::Message& msg) override { shown.push_back(msg); }
  void WaitAck() override {}
  void WaitAbort() override {}
  // Counts by the exact title, blanks included; messages with other titles stay in shown but are
  // not counted.
  int Warnings() const {
    int n = 0;
    for (const app::Message& m : shown) n += m.title == " Warning " ? 1 : 0;
    return n;
  }
  std::vector<app::Message> shown;
};

// 2^40 bytes, far above the virtual size of the stores here, so the disk check stays quiet unless
// a test installs a figure of its own.
constexpr std::int64_t kAmpleDisk = std::int64_t{1} << 40;

// Byte i is seed + 7 * i modulo 256: seed 1 gives 1, 8, 15 and so on. As 7 is odd, the pattern
// repeats only after 256 bytes, and two different seeds differ in every byte, so shifted or
// exchanged contents are noticed.
void Fill(void* p, std::int32_t size, std::uint8_t seed) {
  auto* b = static_cast<std::uint8_t*>(p);
  for (std::int32_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7);
}

bool Holds(const void* p, std::int32_t size, std::uint8_t seed) {
  const auto* b = static_cast<const std::uint8_t*>(p);
  for (std::int32_t i = 0; i < size; ++i) {
    if (b[i] != static_cast<std::uint8_t>(seed + i * 7)) return false;
  }
  return true;
}

// Turns the exception into a string, so that a failed comparison shows which tag came instead, or
// that none came. Exceptions of other types pass through to the test.
std::string InternalTag(const std::function<void()>& f) {
  try {
    f();
  } catch (const app::InternalError& e) {
    return e.tag;
  }
  return "(no internal error)";
}

class StoreTest : public ::testing::Test {
 protected:
  // With ThrowOnFatal an error arrives as an exception that InternalTag or a test's own catch can
  // examine, instead of ending the test program.
  StoreTest() : errors_(display_) { errors_.ThrowOnFatal(); }

  void SetUp() override {
    // mkdtemp writes the generated name over the six X characters, so this has to be a writable
    // array and not a pointer to a literal.
    char tmpl[] = "/tmp/kav_store_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    // The store goes while its directory still exists: it removes its own swap file, and a swap
    // file that is already gone at Close is a fatal error.
    store_.reset();
    fs::remove_all(dir_);
  }

  std::string SwapPath() const { return (dir_ / "KAV_MEM").string(); }

  // Replaces the fixture's store, so a reference from an earlier call is dead afterwards. Two
  // table entries are in use from the start, which is why the first handle is 3 and the default of
  // 105 entries leaves room for 103 objects.
  ObjectStore& MakeStore(std::size_t arena_size, int obj_count = 105,
                         std::int32_t max_obj_size = 4000, std::string swap = {}) {
    // The old store must go first, because the next line destroys the arena it was built on.
    store_.reset();
    arena_ = std::make_unique<platform::Arena>(arena_size);
    store_ = std::make_unique<ObjectStore>(errors_, *arena_, obj_count, max_obj_size,
                                           swap.empty() ? SwapPath() : swap);
    store_->SetDiskFree([] { return kAmpleDisk; });
    return *store_;
  }

  // A new object filled with a pattern, released.
  ObjHandle Make(std::int32_t size, std::uint8_t seed = 1) {
    void* p = nullptr;
    // CreObj hands the object out locked, so p can be filled before RelObj makes the object
    // evictable. No ModObj is needed: a new object counts as changed and is written when it is
    // first evicted.
    ObjHandle h = store_->CreObj(size, &p);
    Fill(p, size, seed);
    store_->RelObj(h);
    return h;
  }
  // Every unlocked object out of memory.
  void EvictAll() { store_->MakeFreeMem(static_cast<std::int32_t>(arena_->Capacity())); }
  // Not a passive look: AccObj makes the object the most recently used and, if it is out of
  // memory, reads it back, which may evict others. The lock is given back, so lock counts are the
  // same afterwards.
  bool Reads(ObjHandle h, std::int32_t size, std::uint8_t seed) {
    bool ok = Holds(store_->AccObj(h), size, seed);
    store_->RelObj(h);
    return ok;
  }
  // The order of a directory listing is unspecified; the callers compare only with no name or with
  // a single one.
  std::vector<std::string> DirFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    return names;
  }

  // The order of the members matters: errors_ is built on display_, and destruction runs
  // backwards, so store_ goes before arena_ and errors_.
  RecordingDisplay display_;
  app::Errors errors_;
  fs::path dir_;
  std::unique_ptr<platform::Arena> arena_;  // outlives store_
  std::unique_ptr<ObjectStore> store_;
};

TEST_F(StoreTest, ObjectSizeLimits) {
  struct Case {
    std::int32_t size;
    bool ok;
  };
  // Both ends of the range 1 to 4000 are tried from inside and outside, each on a fresh store so
  // that the handle is 3 every time.
  for (Case c :
       {Case{4000, true}, Case{4001, false}, Case{1, true}, Case{0, false}, Case{-1, false}}) {
    SCOPED_TRACE(c.size);
    ObjectStore& s = MakeStore(8000);
    if (c.ok) {
      void* p = nullptr;
      ObjHandle h = s.CreObj(c.size, &p);
      EXPECT_EQ(h, 3);
      EXPECT_NE(p, nullptr);
      EXPECT_EQ(s.ObjSize(h), c.size);
      EXPECT_EQ(s.VirtualSize(), c.size);
    } else {
      EXPECT_EQ(InternalTag([&] { s.CreObj(c.size, nullptr); }), "CreObj: Object size");
      // A refused creation must not leave a table entry behind; only the two initial entries
      // remain.
      EXPECT_EQ(s.ObjectsInUse(), 2);
    }
  }
}

TEST_F(StoreTest, TableHolds103ObjectsAndReusesLowestEntry) {
  ObjectStore& s = MakeStore(8000);
  // Handles run from 3 to 105. The objects are one byte each, so in an arena of 8000 bytes it is
  // the table that runs out and not the memory.
  for (int i = 0; i < 103; ++i) ASSERT_EQ(Make(1), 3 + i);
  EXPECT_EQ(s.ObjectsInUse(), 105);
  EXPECT_EQ(InternalTag([&] { s.CreObj(1, nullptr); }), "CreObj: Overflow");

  // DelObj sets the caller's handle to 0, so it needs variables and not literals. Entry 40 is
  // freed first, yet 7 is handed out first.
  ObjHandle h40 = 40, h7 = 7;
  s.DelObj(h40);
  s.DelObj(h7);
  EXPECT_EQ(Make(1), 7);
  EXPECT_EQ(Make(1), 40);
}

TEST_F(StoreTest, DeleteNeedsAnObject) {
  ObjectStore& s = MakeStore(1000);
  // Zero, a negative number, the two entries in use from the start, and an entry never filled: all
  // must be refused like a deleted object.
  for (ObjHandle bad : {ObjHandle{0}, ObjHandle{-3}, ObjHandle{1}, ObjHandle{2}, ObjHandle{9}}) {
    SCOPED_TRACE(bad);
    ObjHandle h = bad;
    EXPECT_EQ(InternalTag([&] { s.DelObj(h); }), "DelObj: NIL object");
  }
  ObjHandle h = Make(10);
  s.DelObj(h);
  EXPECT_EQ(h, 0);
  // Deleting cleared h, but a copy of the old number can survive elsewhere. While entry 3 is free,
  // each operation must refuse that copy.
  ObjHandle again = 3;
  EXPECT_EQ(InternalTag([&] { s.DelObj(again); }), "DelObj: NIL object");
  EXPECT_EQ(InternalTag([&] { s.AccObj(3); }), "AccObj: NIL object");
  EXPECT_EQ(InternalTag([&] { s.RelObj(3); }), "RelObj: NIL object");
  EXPECT_EQ(InternalTag([&] { s.ModObj(3); }), "ModObj: NIL object");
  // This object exists but Make has released it, so RelObj must complain about the missing lock
  // and not about the object.
  ObjHandle live = Make(10);
  EXPECT_EQ(InternalTag([&] { s.RelObj(live); }), "RelObj: Not locked");
}

TEST_F(StoreTest, DeleteFreesMemorySwapSpaceAndEntry) {
  ObjectStore& s = MakeStore(300);
  ObjHandle a = Make(100), b = Make(150);
  EvictAll();  // a at 0, b at 100
  void* p = s.AccObj(b);
  ASSERT_NE(p, nullptr);
  ObjHandle c = Make(50);  // in memory, never written
  s.DelObj(b);             // locked, in memory, with a file position
  EXPECT_EQ(b, 0);
  EXPECT_EQ(s.SwapHoles(), (Holes{{100, 150}}));
  // c never had a file position, so deleting it adds no hole. Deleting a then frees bytes 0 to 99,
  // which join b's hole at 100: 100 + 150 = 250.
  s.DelObj(c);
  s.DelObj(a);
  EXPECT_EQ(s.SwapHoles(), (Holes{{0, 250}}));
  EXPECT_EQ(s.ObjectsInUse(), 2);
  EXPECT_EQ(s.VirtualSize(), 0);
  EXPECT_EQ(s.MemoryInUse(), 0);
  // b was deleted while locked, so deletion has to take its lock out of the total as well.
  EXPECT_EQ(s.TotalLocks(), 0);
  EXPECT_EQ(arena_->FreeMemory(), 300u);
}

TEST_F(StoreTest, EvictsLeastRecentlyUsedUnlockedFirstAndOnlyWhatIsNeeded) {
  ObjectStore& s = MakeStore(300);
  ObjHandle a = Make(100, 1), b = Make(100, 2), c = Make(100, 3);
  s.AccObj(a);  // recency now a, c, b
  s.RelObj(a);
  s.AccObj(c);  // c, a, b; c stays locked
  // Three objects of 100 bytes fill the arena of 300, so d needs exactly one of them to go: b, the
  // least recently used.
  ObjHandle d = s.CreObj(100, nullptr);
  EXPECT_FALSE(s.InMemory(b));
  EXPECT_TRUE(s.InMemory(a));
  EXPECT_TRUE(s.InMemory(c));
  EXPECT_EQ(s.SwapWrites(), 1);

  ObjHandle e = s.CreObj(100, nullptr);  // b is out, c and d are locked: a goes
  EXPECT_FALSE(s.InMemory(a));
  EXPECT_TRUE(s.InMemory(c));
  EXPECT_TRUE(s.InMemory(d));
  EXPECT_EQ(s.LockCount(c), 1);
  // The locks are those of c, d and e, which also make up the 300 bytes in memory; the virtual
  // size counts all five objects.
  EXPECT_EQ(s.TotalLocks(), 3);
  EXPECT_EQ(s.MemoryInUse(), 300);
  EXPECT_EQ(s.VirtualSize(), 500);
  EXPECT_EQ(s.LargestObject(), 100);

  s.RelObj(c);
  s.RelObj(d);
  s.RelObj(e);
  EXPECT_TRUE(Reads(a, 100, 1));
  EXPECT_TRUE(Reads(b, 100, 2));
  EXPECT_TRUE(Reads(c, 100, 3));
}

TEST_F(StoreTest, CleanObjectIsDroppedWithoutWriting) {
  ObjectStore& s = MakeStore(100);  // room for one object
  ObjHandle a = Make(100, 1);
  ObjHandle b = Make(100, 2);  // a written
  EXPECT_EQ(s.SwapWrites(), 1);
  EXPECT_TRUE(s.SwapFileCreated());
  EXPECT_TRUE(Reads(a, 100, 1));  // b written, a read
  EXPECT_FALSE(s.Changed(a));
  EXPECT_TRUE(Reads(b, 100, 2));  // a dropped clean, b read
  EXPECT_TRUE(Reads(a, 100, 1));  // b dropped clean
  EXPECT_EQ(s.SwapWrites(), 2);
  // The reads are a, b, a. Only the first of them had to write something, namely b, so with the
  // initial write of a the writes stay at 2.
  EXPECT_EQ(s.SwapReads(), 3);

  const std::int32_t pos = s.FilePos(a);
  Fill(s.AccObj(a), 100, 9);
  // ModObj is what tells the store that the bytes differ from the file copy. Without it a would be
  // dropped as unchanged and the pattern of seed 9 lost.
  s.ModObj(a);
  EXPECT_TRUE(s.Changed(a));
  s.RelObj(a);
  EXPECT_TRUE(Reads(b, 100, 2));  // a rewritten in place
  EXPECT_EQ(s.SwapWrites(), 3);
  EXPECT_EQ(s.FilePos(a), pos);
  EXPECT_TRUE(Reads(a, 100, 9));
  // Two places of 100 bytes: the rewrite of a went to its old position and did not lengthen the
  // file.
  EXPECT_EQ(fs::file_size(s.SwapFileName()), 200u);
}

TEST_F(StoreTest, EverythingLockedMeansMakeFreeMemFails) {
  ObjectStore& s = MakeStore(200);
  ObjHandle a = Make(100);
  s.CreObj(100, nullptr);
  s.CreObj(100, nullptr);  // a evicted; both others stay locked
  EXPECT_FALSE(s.InMemory(a));
  // Even one byte cannot be had, since locked objects are not evicted. Access to a fails the same
  // way, because reading it back needs memory too.
  EXPECT_EQ(InternalTag([&] { s.CreObj(1, nullptr); }), "MakeFreeMem: Failed");
  EXPECT_EQ(InternalTag([&] { s.AccObj(a); }), "MakeFreeMem: Failed");
  EXPECT_EQ(InternalTag([&] { s.MakeFreeMem(1); }), "MakeFreeMem: Failed");
}

// Lays a (100), b (200), c (300) and a keeper k (50) end to end in the swap file.
TEST_F(StoreTest, AdjacentHolesMergeAndAreReusedExactly) {
  // order names the objects in the order they are deleted; merged is the hole list expected after
  // the last deletion.
  struct Case {
    const char* order;
    Holes merged;
  };
  // In "ac" the live b keeps the two holes apart. In "acb" the deletion of b closes the gap
  // between them, and three pieces become one hole of 600.
  const Case cases[] = {
      {"ab", {{0, 300}}},  {"ba", {{0, 300}}},  {"ac", {{0, 100}, {300, 300}}},
      {"acb", {{0, 600}}}, {"cab", {{0, 600}}}, {"bc", {{100, 500}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    ObjectStore& s = MakeStore(1000);
    std::map<char, ObjHandle> h = {{'a', Make(100)}, {'b', Make(200)}, {'c', Make(300)}};
    // k occupies bytes 600 to 649 behind c and stays alive, so its contents show at the end
    // whether reuse of a hole wrote past its limit.
    ObjHandle k = Make(50, 4);
    EvictAll();
    ASSERT_EQ(s.FilePos(h['a']), 0);
    ASSERT_EQ(s.FilePos(h['b']), 100);
    ASSERT_EQ(s.FilePos(h['c']), 300);
    ASSERT_EQ(s.FilePos(k), 600);
    for (const char* p = c.order; *p; ++p) s.DelObj(h[*p]);
    EXPECT_EQ(s.SwapHoles(), c.merged);

    // An object exactly as long as the first hole uses it up, so that hole leaves the list without
    // a remainder and the file stays at 650 bytes.
    ObjHandle reuse = Make(c.merged.front().len);
    EvictAll();
    EXPECT_EQ(s.FilePos(reuse), c.merged.front().pos);
    EXPECT_EQ(s.SwapHoles(), Holes(c.merged.begin() + 1, c.merged.end()));
    EXPECT_EQ(fs::file_size(s.SwapFileName()), 650u);
    EXPECT_TRUE(Reads(k, 50, 4));
  }
}

TEST_F(StoreTest, SwapSpaceIsBestFitLowestPositionOnTiesElseAppended) {
  ObjectStore& s = MakeStore(1000);
  // Holes of 300, 100, 150 and 100 bytes, each followed by a 10-byte keeper.
  std::vector<ObjHandle> gone, kept;
  // The keepers stop neighbouring holes from merging. Eviction writes the objects in the order
  // they were made, so the sizes add up to the positions: 300 + 10 = 310, then 420, then 580, with
  // the file ending at 690.
  for (std::int32_t size : {300, 100, 150, 100}) {
    gone.push_back(Make(size));
    kept.push_back(Make(10));
  }
  EvictAll();
  for (ObjHandle& h : gone) s.DelObj(h);
  ASSERT_EQ(s.SwapHoles(), (Holes{{0, 300}, {310, 100}, {420, 150}, {580, 100}}));

  struct Step {
    std::int32_t size, pos;
    Holes after;
  };
  // The steps build on each other, as their objects stay alive. For 120 bytes the hole of 150
  // leaves 30 over and the hole of 300 would leave 180, so 420 is taken and 540 with 30 bytes
  // remains.
  const Step steps[] = {
      {100, 310, {{0, 300}, {420, 150}, {580, 100}}},  // equal fits: the lower one
      {100, 580, {{0, 300}, {420, 150}}},
      {120, 420, {{0, 300}, {540, 30}}},  // smallest excess, takes the hole's start
      {400, 690, {{0, 300}, {540, 30}}},  // nothing fits: appended
      {300, 0, {{540, 30}}},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.size);
    ObjHandle h = Make(st.size, 5);
    EvictAll();
    EXPECT_EQ(s.FilePos(h), st.pos);
    EXPECT_EQ(s.SwapHoles(), st.after);
    EXPECT_TRUE(Reads(h, st.size, 5));
  }
  // 690 bytes from the first layout plus the one appended object of 400.
  EXPECT_EQ(fs::file_size(s.SwapFileName()), 1090u);
}

TEST_F(StoreTest, DiskWarningOncePerShortage) {
  // The arena holds everything made here, so no swap file comes into being and the virtual size is
  // compared with the free figure alone.
  ObjectStore& s = MakeStore(4000);
  std::int64_t disk = 1000;
  // The lambda captures disk by reference, so a later assignment takes effect at the store's next
  // check and not by itself.
  s.SetDiskFree([&] { return disk; });
  ObjHandle a = Make(600);
  EXPECT_EQ(display_.Warnings(), 0);
  ObjHandle b = Make(500);  // 1100 > 1000
  EXPECT_EQ(display_.Warnings(), 1);
  EXPECT_TRUE(s.DiskWarningStanding());
  ASSERT_FALSE(display_.shown.empty());
  EXPECT_EQ(display_.shown.back().lines.at(0),
            "Virtual data size larger than free space on disk /:");
  Make(100);  // still short: no second warning
  EXPECT_EQ(display_.Warnings(), 1);
  s.DelObj(b);  // 700: cleared
  EXPECT_FALSE(s.DiskWarningStanding());
  EXPECT_EQ(display_.Warnings(), 1);
  b = Make(500);  // 1200: short again
  EXPECT_EQ(display_.Warnings(), 2);
  disk = 5000;
  Make(1);  // the disk grew: cleared without a message
  EXPECT_FALSE(s.DiskWarningStanding());
  disk = 100;
  // The virtual size falls from 1201 to 601, which is still more than the 100 bytes now free.
  s.DelObj(a);  // a deletion can find a shortage too
  EXPECT_EQ(display_.Warnings(), 3);
}

TEST_F(StoreTest, DiskCheckCountsTheSwapFileOnceCreated) {
  struct Case {
    std::size_t arena;
    int warnings;
  };
  // Two 400-byte objects against 500 free bytes: only when the first went to the swap file
  // are its 400 bytes available again.
  for (Case c : {Case{400, 0}, Case{1000, 1}}) {
    SCOPED_TRACE(c.arena);
    // The display belongs to the fixture and not to the store, so the warnings of the case before
    // would be counted again.
    display_.shown.clear();
    ObjectStore& s = MakeStore(c.arena);
    s.SetDiskFree([] { return std::int64_t{500}; });
    Make(400);
    Make(400);
    EXPECT_EQ(s.SwapFileCreated(), c.arena == 400);
    // With an arena of 400 the second object pushes the first into the file, and 500 free + 400 in
    // the file cover the 800 needed. With 1000 both stay in memory, and 800 exceeds 500.
    EXPECT_EQ(display_.Warnings(), c.warnings);
  }
}

// No SetDiskFree here: the store asks for the real figures, so the test relies on the disk having
// room for 500 bytes.
TEST_F(StoreTest, RealDiskFiguresDoNotWarnForASmallStore) {
  platform::Arena arena(1000);
  ObjectStore s(errors_, arena, 105, 4000, SwapPath());
  ObjHandle h = s.CreObj(500, nullptr);
  EXPECT_EQ(display_.Warnings(), 0);
  s.DelObj(h);
}

TEST_F(StoreTest, NoSwapFileIsLeftBehind) {
  enum class End { kCloseUnused, kClose, kCloseTwice, kDestroy };
  for (End end : {End::kCloseUnused, End::kClose, End::kCloseTwice, End::kDestroy}) {
    SCOPED_TRACE(static_cast<int>(end));
    ObjectStore& s = MakeStore(100);
    // One object fills the arena. The swap file appears only when the second one below forces an
    // eviction, so kCloseUnused closes a store that never had a file.
    Make(100);
    if (end != End::kCloseUnused) {
      Make(100);
      ASSERT_TRUE(fs::exists(s.SwapFileName()));
    }
    // After the reset s refers to a destroyed store, so SwapFileCreated can be asked only in the
    // other branch.
    if (end == End::kDestroy) {
      store_.reset();
    } else {
      s.Close();
      if (end == End::kCloseTwice) s.Close();
      EXPECT_FALSE(s.SwapFileCreated());
    }
    EXPECT_TRUE(DirFiles().empty());
  }
}

TEST_F(StoreTest, SwapFileGoneAtCloseIsFatal) {
  ObjectStore& s = MakeStore(100);
  Make(100);
  Make(100);
  const std::string name = s.SwapFileName();
  // Taken away behind the store's back, after the second object has made sure that the file
  // exists.
  fs::remove(name);
  try {
    s.Close();
    ADD_FAILURE() << "no fatal error";
  } catch (const app::FatalIoError& e) {
    EXPECT_EQ(e.file, name);
    EXPECT_EQ(e.code, 2);
  }
}

TEST_F(StoreTest, SwapDirectoryMissingIsFatalNamingTheSwapFile) {
  const std::string swap = (dir_ / "missing" / "KAV_MEM").string();
  ObjectStore& s = MakeStore(100, 105, 4000, swap);
  // This succeeds although the directory is missing: the path is first used when the second object
  // needs the memory of this one.
  Make(100);
  try {
    Make(100);
    ADD_FAILURE() << "no fatal error";
  } catch (const app::FatalIoError& e) {
    EXPECT_EQ(e.file, swap);
    EXPECT_EQ(e.code, 3);  // "Path not found"
  }
  EXPECT_FALSE(s.SwapFileCreated());
}

TEST_F(StoreTest, SecondStoreNeitherSharesNorDestroysTheFirstsSwapFile) {
  ObjectStore& first = MakeStore(100);
  ObjHandle a = Make(100, 1);
  Make(100, 2);
  ASSERT_EQ(first.SwapFileName(), SwapPath());

  platform::Arena arena2(100);
  // Same path as the first store, whose file already exists under that name, so this one must
  // choose a name with a suffix.
  auto second = std::make_unique<ObjectStore>(errors_, arena2, 105, 4000, SwapPath());
  second->SetDiskFree([] { return kAmpleDisk; });
  void* p = nullptr;
  ObjHandle x = second->CreObj(100, &p);
  Fill(p, 100, 7);
  second->RelObj(x);
  second->CreObj(100, nullptr);  // x written
  // x + 1 is the object just created, still locked. It has to be released, or reading x back below
  // would find no memory to free.
  second->RelObj(x + 1);
  EXPECT_NE(second->SwapFileName(), SwapPath());
  EXPECT_EQ(second->SwapFileName().rfind(SwapPath() + ".", 0), 0u);
  EXPECT_TRUE(fs::exists(second->SwapFileName()));
  EXPECT_TRUE(Holds(second->AccObj(x), 100, 7));
  second->RelObj(x);

  // Both a and x were written at the start of their store's file. In a shared file the pattern of
  // seed 7 would have replaced that of a.
  EXPECT_TRUE(Reads(a, 100, 1));  // the first store's copy is untouched
  second->Close();
  second.reset();
  EXPECT_EQ(DirFiles(), std::vector<std::string>{"KAV_MEM"});
  EXPECT_TRUE(Reads(a, 100, 1));
  first.Close();
  EXPECT_TRUE(DirFiles().empty());
}

TEST_F(StoreTest, AFileAlreadyNamedKavMemIsNeverUsedOrTouched) {
  // A leftover of a dead program, or a file planted there: either way not this run's.
  {
    std::ofstream old(SwapPath(), std::ios::binary);
    old << std::string(10000, 'x');
  }
  ObjectStore& s = MakeStore(100);
  ObjHandle a = Make(100, 1);
  ObjHandle b = Make(100, 2);
  // The name taken when the plain one is occupied ends in the process number.
  const std::string own = SwapPath() + "." + std::to_string(::getpid());
  EXPECT_EQ(s.SwapFileName(), own);
  EXPECT_EQ(fs::file_size(SwapPath()), 10000u);
  EXPECT_EQ(fs::status(own).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(Reads(a, 100, 1));
  // b got its position when the access to a pushed it out; it lies directly behind a in the new
  // file.
  EXPECT_EQ(s.FilePos(b), 100);
  s.Close();
  EXPECT_EQ(DirFiles(), std::vector<std::string>{"KAV_MEM"});
}

// Random create/access/modify/delete/evict in a tiny arena, against a map of the contents.
// Besides the contents it checks that only changed objects are written, that only objects
// out of memory are read, and that the holes stay sorted, apart, and clear of live objects.
TEST_F(StoreTest, RandomWorkKeepsContents) {
  constexpr int kObjCount = 20;
  constexpr std::int32_t kMaxSize = 400;
  // At most one object is locked between steps. Even if it has 400 bytes and lies in the middle,
  // 400 of the 1200 bytes are free on one side, so a request of up to kMaxSize can be met.
  ObjectStore& s = MakeStore(1200, kObjCount, kMaxSize);
  // A fixed seed makes a failing step number repeatable.
  std::mt19937 rng(20240613);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  std::map<ObjHandle, std::vector<std::uint8_t>> model;
  ObjHandle held = 0;  // one object kept locked across steps
  int reused_holes = 0;

  auto random_bytes = [&](std::int32_t size) {
    std::vector<std::uint8_t> v(static_cast<std::size_t>(size));
    for (auto& b : v) b = static_cast<std::uint8_t>(rng());
    return v;
  };
  // Callers must check that the model is not empty: pick(0) would ask for a number from 0 to -1.
  auto any_object = [&] {
    auto it = model.begin();
    std::advance(it, pick(static_cast<int>(model.size())));
    return it->first;
  };

  for (int step = 0; step < 6000; ++step) {
    struct Before {
      bool in_memory, changed;
      std::int32_t pos;
    };
    std::map<ObjHandle, Before> before;
    // The state before the step is kept so that the reads and writes of this one operation can be
    // predicted and compared below.
    for (const auto& [h, bytes] : model) before[h] = {s.InMemory(h), s.Changed(h), s.FilePos(h)};
    const int writes = s.SwapWrites(), reads = s.SwapReads();
    const std::int64_t file_size = s.SwapFileCreated() ? fs::file_size(s.SwapFileName()) : 0;
    int expected_reads = 0;

    // Of ten values, 0 and 1 create, 2 to 4 read, 5 and 6 also modify, 7 deletes, 8 evicts, and 9
    // takes or gives back the held lock. With a full table 0 and 1 fall through to a read.
    const int op = model.empty() ? 0 : pick(10);
    if (op <= 1 && s.ObjectsInUse() < kObjCount) {
      std::int32_t size = 1 + pick(kMaxSize);
      void* p = nullptr;
      ObjHandle h = s.CreObj(size, &p);
      ASSERT_EQ(model.count(h), 0u);
      model[h] = random_bytes(size);
      std::memcpy(p, model[h].data(), model[h].size());
      s.RelObj(h);
    } else if (op <= 6 && !model.empty()) {
      ObjHandle h = any_object();
      // Asked before AccObj, which brings the object into memory and would make the answer always
      // true.
      expected_reads = s.InMemory(h) ? 0 : 1;
      auto* p = static_cast<std::uint8_t*>(s.AccObj(h));
      ASSERT_EQ(std::memcmp(p, model[h].data(), model[h].size()), 0) << "object " << h;
      if (op >= 5) {
        model[h] = random_bytes(static_cast<std::int32_t>(model[h].size()));
        std::memcpy(p, model[h].data(), model[h].size());
        s.ModObj(h);
      }
      s.RelObj(h);
    } else if (op == 7 && !model.empty()) {
      const ObjHandle h = any_object();
      // The lock goes with the object; releasing the handle later would hit a free entry or a new
      // object.
      if (h == held) held = 0;
      ObjHandle d = h;
      s.DelObj(d);
      model.erase(h);
    } else if (op == 8) {
      s.MakeFreeMem(1 + pick(kMaxSize));
    } else if (!model.empty()) {
      if (held != 0) {
        s.RelObj(held);
        held = 0;
      } else {
        held = any_object();
        expected_reads = s.InMemory(held) ? 0 : 1;
        s.AccObj(held);
      }
    }

    // Writes: exactly the changed objects that left memory.
    int expected_writes = 0;
    for (const auto& [h, b] : before) {
      // An object deleted in this step has nothing left to compare, and its bytes need not be
      // written.
      if (!model.count(h)) continue;
      if (b.in_memory && !s.InMemory(h) && b.changed) ++expected_writes;
      if (b.pos >= 0) {
        ASSERT_EQ(s.FilePos(h), b.pos) << "an object keeps its file position";
      }
      // A first position below the old end of the file can only be a hole taken again, since
      // appended objects start at or after that end.
      if (b.pos < 0 && s.FilePos(h) >= 0 && s.FilePos(h) < file_size) ++reused_holes;
    }
    ASSERT_EQ(s.SwapWrites() - writes, expected_writes) << "step " << step;
    ASSERT_EQ(s.SwapReads() - reads, expected_reads) << "step " << step;

    // Figures and the layout of the swap file.
    std::int64_t virt = 0, mem = 0;
    std::vector<ObjectStore::SwapHole> blocks;
    for (const auto& [h, bytes] : model) {
      virt += s.ObjSize(h);
      if (s.InMemory(h)) mem += s.ObjSize(h);
      if (s.FilePos(h) >= 0) blocks.push_back({s.FilePos(h), s.ObjSize(h)});
      ASSERT_EQ(s.ObjSize(h), static_cast<std::int32_t>(bytes.size()));
    }
    ASSERT_EQ(s.VirtualSize(), virt);
    ASSERT_EQ(s.MemoryInUse(), mem);
    ASSERT_EQ(s.ObjectsInUse(), static_cast<int>(model.size()) + 2);
    ASSERT_EQ(s.TotalLocks(), held != 0 ? 1 : 0);
    const Holes& holes = s.SwapHoles();
    // At most one hole more than there are objects in the file: the table can never fill.
    ASSERT_LE(holes.size(), blocks.size() + 1);
    for (std::size_t i = 0; i + 1 < holes.size(); ++i) {
      // Strictly less: two holes that touch should have been merged. The check over all blocks
      // below allows equality, as objects and holes may lie side by side.
      ASSERT_LT(holes[i].pos + holes[i].len, holes[i + 1].pos) << "sorted and apart";
    }
    blocks.insert(blocks.end(), holes.begin(), holes.end());
    std::sort(blocks.begin(), blocks.end(),
              [](const auto& x, const auto& y) { return x.pos < y.pos; });
    for (std::size_t i = 0; i + 1 < blocks.size(); ++i) {
      ASSERT_LE(blocks[i].pos + blocks[i].len, blocks[i + 1].pos) << "no overlap";
    }
    if (!blocks.empty()) {
      ASSERT_LE(blocks.back().pos + blocks.back().len,
                static_cast<std::int64_t>(fs::file_size(s.SwapFileName())));
    }
  }
  // Guards against a run that proves little: with a different mix of sizes the checks above might
  // hold merely because hardly anything was swapped.
  EXPECT_GT(s.SwapWrites(), 500);
  EXPECT_GT(s.SwapReads(), 500);
  EXPECT_GT(reused_holes, 20);

  if (held != 0) s.RelObj(held);
  for (auto& [h, bytes] : model) {
    auto* p = static_cast<std::uint8_t*>(s.AccObj(h));
    EXPECT_EQ(std::memcmp(p, bytes.data(), bytes.size()), 0) << "object " << h;
    s.RelObj(h);
  }
  for (auto& [h, bytes] : model) {
    // Map keys are const and DelObj clears the handle it is given, so it works on a copy.
    ObjHandle d = h;
    s.DelObj(d);
  }
  // Every byte of the file belonged to some object; now all of it is one hole.
  EXPECT_EQ(s.SwapHoles(),
            (Holes{{0, static_cast<std::int32_t>(fs::file_size(s.SwapFileName()))}}));
  EXPECT_EQ(arena_->FreeMemory(), arena_->Capacity());
}

}  // namespace
}  // namespace kav::store
