// The table the threads of a batch run share: what it keeps, when it is full, and threads
// adding the same keys at once.
#include "tools/shared_table.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace kav::tools {
namespace {

std::string Found(const SharedTable& t, const std::string& key) {
  std::size_t size = 0;
  const char* v = t.Find(key, HashBytes(key), &size);
  return v == nullptr ? "<none>" : std::string(v, size);
}

const char* Add(SharedTable& t, const std::string& key, const std::string& value) {
  std::size_t size = 0;
  const char* v = t.Add(key, HashBytes(key), value, &size);
  if (v != nullptr) {
    EXPECT_EQ(std::string(v, size), Found(t, key));
  }
  return v;
}

TEST(SharedTableTest, KeysAreWholeByteStrings) {
  SharedTable t(64, 1 << 20);
  // Keys that differ only by their length, a NUL, or the last byte of a long key.
  const std::vector<std::string> keys = {"", "a", "ab", std::string("a\0", 2),
                                         std::string(100, 'x'), std::string(99, 'x') + "y"};
  for (std::size_t i = 0; i < keys.size(); ++i) Add(t, keys[i], "v" + std::to_string(i));
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(Found(t, keys[i]), "v" + std::to_string(i));
  EXPECT_EQ(Found(t, "b"), "<none>");
  // A key kept already keeps its first value.
  EXPECT_STREQ(std::string(Add(t, "a", "other"), 2).c_str(), "v1");
  // Values of any size, an empty one too, and one larger than the table's chunks of memory.
  Add(t, "empty", "");
  Add(t, "long", std::string(70000, 'z'));
  EXPECT_EQ(Found(t, "empty"), "");
  EXPECT_EQ(Found(t, "long"), std::string(70000, 'z'));
}

TEST(SharedTableTest, AFullTableTakesNothingMoreAndKeepsWhatItHas) {
  struct Case {
    std::size_t entries, bytes;
    int kept;  // of the keys "0", "1", ... with 8-byte values
  };
  // An entry takes 16 bytes of its own, then its key and value rounded up to 8 bytes.
  for (const Case c : {Case{3, 1 << 16, 3}, Case{100, 5 * 32, 5}, Case{100, 5 * 32 - 1, 4}}) {
    SCOPED_TRACE(c.entries);
    SharedTable t(c.entries, c.bytes);
    for (int i = 0; i < 10; ++i) {
      const bool kept = Add(t, std::to_string(i), "value " + std::to_string(i) + ".") != nullptr;
      EXPECT_EQ(kept, i < c.kept) << i;
    }
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(Found(t, std::to_string(i)),
                i < c.kept ? "value " + std::to_string(i) + "." : "<none>");
    }
  }
}

TEST(SharedTableTest, ThreadsAddingTheSameKeysShareOneEntry) {
  SharedTable t(4096, 1 << 20);
  constexpr int kKeys = 2000;
  std::vector<std::vector<const char*>> seen(4, std::vector<const char*>(kKeys));
  std::vector<std::thread> threads;
  for (int n = 0; n < 4; ++n) {
    threads.emplace_back([&, n] {
      for (int i = 0; i < kKeys; ++i) {
        const int k = n % 2 == 0 ? i : kKeys - 1 - i;  // two from each end
        const std::string key = "key " + std::to_string(k);
        std::size_t size = 0;
        const char* v = t.Find(key, HashBytes(key), &size);
        if (v == nullptr) v = t.Add(key, HashBytes(key), "value " + std::to_string(k), &size);
        seen[n][k] = v;
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int k = 0; k < kKeys; ++k) {
    ASSERT_NE(seen[0][k], nullptr);
    EXPECT_EQ(std::string(seen[0][k], 6 + std::to_string(k).size()), "value " + std::to_string(k));
    for (int n = 1; n < 4; ++n) EXPECT_EQ(seen[n][k], seen[0][k]) << k;
  }
}

}  // namespace
}  // namespace kav::tools
