// Tests of the record file on real files in a directory of each test's own: the bytes on
// disk, reading back across buffer refills, positioning, records cut off by the end of the
// file, and the I/O error accumulator stopping every operation.
#include "store/rec_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "app/errors.h"

namespace kav::store {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class NullDisplay : public app::MessageDisplay {
 public:
  void Show(const app::Message&) override {}
  void WaitAck() override {}
  void WaitAbort() override {}
};

RecBuf MakeRec(std::uint8_t tag, int len, std::uint32_t seed) {
  RecBuf r;
  r.tag = tag;
  r.len = static_cast<std::int16_t>(len);
  for (int i = 0; i < len; ++i) r.data[i] = static_cast<std::uint8_t>(seed * 31 + i * 7);
  return r;
}

// The bytes a sequence of records occupies on disk, built from the record layout alone.
Bytes DiskBytes(const std::vector<RecBuf>& recs) {
  Bytes out;
  for (const RecBuf& r : recs) {
    out.push_back(r.tag);
    out.push_back(static_cast<std::uint8_t>(r.len));
    out.insert(out.end(), r.data.begin(), r.data.begin() + r.len);
  }
  return out;
}

::testing::AssertionResult SameRec(const RecBuf& want, const RecBuf& got) {
  if (want.tag != got.tag || want.len != got.len ||
      !std::equal(want.data.begin(), want.data.begin() + want.len, got.data.begin())) {
    return ::testing::AssertionFailure()
           << "want tag " << int(want.tag) << " len " << want.len << ", got tag " << int(got.tag)
           << " len " << got.len << (want.len == got.len ? " (data differs)" : "");
  }
  return ::testing::AssertionSuccess();
}

// Records whose on-disk sizes add up to exactly total bytes (total > 1).
std::vector<RecBuf> Filler(int total) {
  std::vector<RecBuf> recs;
  while (total > 0) {
    int take = std::min(257, total);
    if (total - take == 1) --take;  // no record is 1 byte long
    recs.push_back(MakeRec(0x51, take - 2, static_cast<std::uint32_t>(recs.size())));
    total -= take;
  }
  return recs;
}

class RecFileTest : public ::testing::Test {
 protected:
  RecFileTest() : errors_(display_) { errors_.ThrowOnFatal(); }

  void SetUp() override {
    char tmpl[] = "/tmp/kav_rec_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name = "T.KAV") const { return (dir_ / name).string(); }

  void Put(const std::string& path, const Bytes& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  }
  Bytes Get(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }

  void WriteAll(const std::string& path, const std::vector<RecBuf>& recs) {
    RecFile f(errors_);
    f.OpenRec(path, kRecWrite);
    for (const RecBuf& r : recs) f.WriteRec(r);
    f.CloseRec();
    ASSERT_EQ(errors_.IoResult(), 0);
  }

  // Reads the file to its end; the accumulator tells how it ended.
  std::vector<RecBuf> ReadAll(const std::string& path) {
    RecFile f(errors_);
    f.OpenRec(path, kRecRead);
    std::vector<RecBuf> got;
    RecBuf r;
    while (f.ReadRec(r)) got.push_back(r);
    f.Abandon();
    return got;
  }

  // Written, compared byte for byte with the layout, read back with the right positions.
  void RoundTrip(const std::vector<RecBuf>& recs) {
    WriteAll(Path(), recs);
    ASSERT_EQ(Get(Path()), DiskBytes(recs));
    std::vector<RecBuf> got = ReadAll(Path());
    EXPECT_EQ(errors_.IoResult(), 0);
    ASSERT_EQ(got.size(), recs.size());
    std::int32_t pos = 0;
    for (std::size_t i = 0; i < recs.size(); ++i) {
      EXPECT_TRUE(SameRec(recs[i], got[i])) << "record " << i;
      EXPECT_EQ(got[i].pos, pos) << "record " << i;
      pos += recs[i].len + 2;
    }
  }

  NullDisplay display_;
  app::Errors errors_;
  fs::path dir_;
};

TEST_F(RecFileTest, EmptyFileEndsAtOnceWithoutError) {
  Put(Path(), {});
  RecFile f(errors_);
  f.OpenRec(Path(), kRecRead);
  RecBuf r;
  EXPECT_FALSE(f.ReadRec(r));
  EXPECT_EQ(errors_.IoResult(), 0);
  EXPECT_FALSE(f.ReadRec(r));
  EXPECT_EQ(errors_.IoResult(), 0);
}

struct CutCase {
  const char* what;
  Bytes bytes;
  std::size_t good;  // records read before the end
  int code;          // the accumulator afterwards
};

TEST_F(RecFileTest, RecordCutOffByTheEndOfTheFile) {
  // A record whose data would cross the buffer end, cut 50 bytes into it: the re-read at its
  // data still finds it short.
  Bytes across = DiskBytes(Filler(10225));
  const std::size_t across_good = Filler(10225).size();
  across.push_back(0x21);
  across.push_back(255);
  across.insert(across.end(), 50, 9);

  const std::vector<CutCase> cases = {
      {"tag, length 10, 4 data bytes", {0x21, 10, 1, 2, 3, 4}, 0, kBadRecord},
      {"a tag alone", {0x21}, 0, kBadRecord},
      {"a whole record, then a cut one", {0x11, 2, 7, 8, 0x21, 10, 1, 2, 3, 4}, 1, kBadRecord},
      {"whole records to the last byte", {0x11, 2, 7, 8, 0x02, 0}, 2, 0},
      {"cut across the buffer end", across, across_good, kBadRecord},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.what);
    errors_.ClearIoResult();
    Put(Path(), c.bytes);
    EXPECT_EQ(ReadAll(Path()).size(), c.good);
    EXPECT_EQ(errors_.IoResult(), c.code);
  }
}

TEST_F(RecFileTest, HundredFullRecordsRoundTripAcrossRefills) {
  std::vector<RecBuf> recs;
  for (int i = 0; i < 100; ++i) recs.push_back(MakeRec(static_cast<std::uint8_t>(i), 255, i));
  RoundTrip(recs);
}

TEST_F(RecFileTest, RecordsOfEveryLengthRoundTrip) {
  std::mt19937 rng(7);
  std::vector<RecBuf> recs;
  for (int i = 0; i < 3000; ++i) {
    recs.push_back(
        MakeRec(static_cast<std::uint8_t>(rng() % 112), static_cast<int>(rng() % 256), rng()));
  }
  recs.push_back(MakeRec(0x02, 0, 0));
  RoundTrip(recs);
}

TEST_F(RecFileTest, RecordStartingNearTheBufferEndMovesTheBuffer) {
  // Records of 257 and 256 bytes starting at buffer positions 9984 to 9988: each needs the
  // bytes up to the end of the buffer or past it.
  for (int before : {9983, 9984, 9985, 9986, 9987}) {
    for (int len : {254, 255}) {
      SCOPED_TRACE("starting at file position " + std::to_string(before) + ", length " +
                   std::to_string(len));
      errors_.ClearIoResult();
      std::vector<RecBuf> recs = Filler(before);
      recs.push_back(MakeRec(0x33, len, 99));
      recs.push_back(MakeRec(0x34, 255, 98));
      RoundTrip(recs);
    }
  }
}

TEST_F(RecFileTest, SeekInsideTheBufferKeepsItAndOutsideReloads) {
  std::vector<RecBuf> recs;
  for (int i = 0; i < 100; ++i) recs.push_back(MakeRec(static_cast<std::uint8_t>(i), 255, i));
  WriteAll(Path(), recs);
  auto pos = [](int i) { return static_cast<std::int32_t>(i * 257); };

  RecFile f(errors_);
  f.OpenRec(Path(), kRecRead);
  RecBuf r;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(f.ReadRec(r));

  f.SeekRec(pos(1));
  EXPECT_EQ(f.BufStart(), 0);
  ASSERT_TRUE(f.ReadRec(r));
  EXPECT_TRUE(SameRec(recs[1], r));

  f.SeekRec(pos(90));
  EXPECT_EQ(f.BufStart(), pos(90));
  ASSERT_TRUE(f.ReadRec(r));
  EXPECT_TRUE(SameRec(recs[90], r));
  EXPECT_EQ(r.pos, pos(90));
  ASSERT_TRUE(f.ReadRec(r));
  EXPECT_TRUE(SameRec(recs[91], r));

  // Before the buffer start is outside it too.
  f.SeekRec(pos(2));
  EXPECT_EQ(f.BufStart(), pos(2));
  ASSERT_TRUE(f.ReadRec(r));
  EXPECT_TRUE(SameRec(recs[2], r));

  // The window ends where fewer than 255 bytes would follow in the buffer.
  const std::int32_t start = f.BufStart();
  f.SeekRec(start + RecFile::kSeekWindow);
  EXPECT_EQ(f.BufStart(), start);
  EXPECT_EQ(f.Position(), RecFile::kSeekWindow + 1);
  f.SeekRec(start + RecFile::kSeekWindow + 1);
  EXPECT_EQ(f.BufStart(), start + RecFile::kSeekWindow + 1);
  EXPECT_EQ(f.Position(), 1);
  EXPECT_EQ(errors_.IoResult(), 0);
}

TEST_F(RecFileTest, FileOpenedForWritingReadsBackAndTakesChanges) {
  std::vector<RecBuf> recs;
  for (int i = 0; i < 60; ++i) recs.push_back(MakeRec(0x21, 255, i));

  RecFile f(errors_);
  f.OpenRec(Path(), kRecWrite);
  for (const RecBuf& r : recs) f.WriteRec(r);
  // Back to the start: outside the buffer, so the buffer is written first.
  f.SeekRec(0);
  RecBuf r;
  for (std::size_t i = 0; i < recs.size(); ++i) {
    ASSERT_TRUE(f.ReadRec(r)) << "record " << i;
    EXPECT_TRUE(SameRec(recs[i], r)) << "record " << i;
  }
  EXPECT_FALSE(f.ReadRec(r));
  EXPECT_EQ(errors_.IoResult(), 0);
  // At the end: writing appends.
  recs.push_back(MakeRec(0x02, 0, 0));
  f.WriteRec(recs.back());
  // A record replaced in place, in a part of the file that was written out already.
  recs[10] = MakeRec(0x22, 255, 1000);
  f.SeekRec(10 * 257);
  f.WriteRec(recs[10]);
  f.CloseRec();
  ASSERT_EQ(errors_.IoResult(), 0);
  EXPECT_EQ(Get(Path()), DiskBytes(recs));

  // Records still in the buffer read back without a trip to the disk.
  std::vector<RecBuf> few = {MakeRec(0x11, 3, 1), MakeRec(0x12, 0, 2), MakeRec(0x13, 200, 3)};
  f.OpenRec(Path("B.KAV"), kRecWrite);
  for (const RecBuf& w : few) f.WriteRec(w);
  f.SeekRec(0);
  for (const RecBuf& w : few) {
    ASSERT_TRUE(f.ReadRec(r));
    EXPECT_TRUE(SameRec(w, r));
  }
  EXPECT_FALSE(f.ReadRec(r));
  f.CloseRec();
  EXPECT_EQ(errors_.IoResult(), 0);
  EXPECT_EQ(Get(Path("B.KAV")), DiskBytes(few));
}

TEST_F(RecFileTest, NothingHappensWhileTheAccumulatorIsSet) {
  RecFile f(errors_);
  errors_.SetIoResult(5);
  f.OpenRec(Path(), kRecWrite);
  EXPECT_FALSE(f.IsOpen());
  EXPECT_FALSE(fs::exists(Path()));
  errors_.ClearIoResult();

  f.OpenRec(Path(), kRecWrite);
  f.WriteRec(MakeRec(0x11, 10, 1));
  const int pos = f.Position();
  errors_.SetIoResult(100);
  f.WriteRec(MakeRec(0x11, 10, 2));
  EXPECT_EQ(f.Position(), pos);
  f.SeekRec(0);
  EXPECT_EQ(f.Position(), pos);
  RecBuf r = MakeRec(0x77, 3, 3);
  EXPECT_FALSE(f.ReadRec(r));
  EXPECT_TRUE(SameRec(MakeRec(0x77, 3, 3), r));
  f.fFlush();
  EXPECT_TRUE(f.Changed());
  f.CloseRec();
  EXPECT_TRUE(f.IsOpen());
  EXPECT_EQ(fs::file_size(Path()), 0u);
  EXPECT_EQ(errors_.IoResult(), 100);
  // The caller lets go of the file itself.
  f.Abandon();
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(fs::file_size(Path()), 0u);
}

TEST_F(RecFileTest, OpenFailuresLeaveTheirCode) {
  struct Case {
    std::string path;
    int code;
  };
  const std::vector<Case> cases = {
      {Path("MISSING.KAV"), 2},
      {Path("NODIR/MISSING.KAV"), 3},
      // Reading takes regular files only; the readers refuse the rest with a reason.
      {dir_.string(), platform::kNotRegularFile},
      {"/dev/zero", platform::kNotRegularFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    errors_.ClearIoResult();
    RecFile f(errors_);
    f.OpenRec(c.path, kRecRead);
    EXPECT_EQ(errors_.IoResult(), c.code);
    RecBuf r;
    EXPECT_FALSE(f.ReadRec(r));
    f.CloseRec();
    EXPECT_EQ(errors_.IoResult(), c.code);
  }
}

TEST_F(RecFileTest, WriteFailureStopsTheRestOfTheSequence) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  RecFile f(errors_);
  f.OpenRec("/dev/full", kRecWrite);
  ASSERT_EQ(errors_.IoResult(), 0);
  for (int i = 0; i < 100; ++i) f.WriteRec(MakeRec(0x21, 255, i));
  // The first refill could not write the full buffer.
  EXPECT_EQ(errors_.IoResult(), 101);
  EXPECT_LT(f.Position(), RecFile::kBufSize);
  f.CloseRec();
  EXPECT_TRUE(f.IsOpen());
  f.Abandon();
}

TEST_F(RecFileTest, ChangedBufferOfAReadFileIsAnInternalError) {
  WriteAll(Path(), {MakeRec(0x11, 4, 1)});
  RecFile f(errors_);
  f.OpenRec(Path(), kRecRead);
  f.WriteRec(MakeRec(0x12, 4, 2));
  try {
    f.CloseRec();
    ADD_FAILURE() << "no internal error";
  } catch (const app::InternalError& e) {
    EXPECT_EQ(e.tag, "fFlush: Read mode");
  }
  // Nothing reached the file.
  EXPECT_EQ(Get(Path()), DiskBytes({MakeRec(0x11, 4, 1)}));
}

TEST_F(RecFileTest, RecordLongerThanItsBufferIsAnInternalError) {
  RecFile f(errors_);
  f.OpenRec(Path(), kRecWrite);
  RecBuf r = MakeRec(0x11, 255, 1);
  r.len = 256;
  try {
    f.WriteRec(r);
    ADD_FAILURE() << "no internal error";
  } catch (const app::InternalError& e) {
    EXPECT_EQ(e.tag, "WriteRec: Length");
  }
}

}  // namespace
}  // namespace kav::store
