// The batch evaluation of a table of options.
#include "tools/batch.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iostream>
#include <vector>

#include "eval/batch_plan.h"
#include "eval/cycle.h"
#include "eval/evaluation.h"
#include "files/kb_build.h"
#include "model/att_context.h"
#include "model/value_vectors.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "reports/text_pieces.h"
#include "tools/csv.h"
#include "tools/shared_table.h"

namespace kav::tools {

namespace {

using model::KnowledgeBase;
using store::ValElem;

// The cells and value texts kept for reuse by all threads, in tables of bounded size.
// Distributions give many texts, each costly to make.
constexpr std::size_t kMaxCells = 16384;
constexpr std::size_t kCellBytes = 2 << 20;
constexpr std::size_t kMaxTexts = 32768;
constexpr std::size_t kTextBytes = 6 << 20;
// A block of rows: about this many bytes of the table, fewer where its rows give much longer
// results, so that a block's results stay near kBlockResults; how many blocks are read ahead
// of the threads, so that none waits while the results are written.
constexpr std::size_t kBlockBytes = 131072;
constexpr std::size_t kMinBlockBytes = 4096;
constexpr std::size_t kBlockResults = 98304;
constexpr std::size_t kBlocksAhead = 2;
// How many times a thread out of work looks for more before it sleeps.
constexpr int kLooks = 200;
// How much of the results is written before their writing out to the disk is started.
constexpr std::int64_t kFlushStep = 8 << 20;
// The cells of a column looked at before the table of cells.
constexpr std::size_t kRecentCells = 8;

// Code page 437 folded to lower case, as a table: every capital that the code page has for a
// small letter becomes that letter. Names are compared cell by cell.
std::array<unsigned char, 256> MakeFold() {
  std::array<unsigned char, 256> f{};
  for (int i = 0; i < 256; ++i) f[i] = static_cast<unsigned char>(i);
  for (int i = 0; i < 256; ++i) {
    const std::uint8_t upper = platform::Cp437Upper(static_cast<std::uint8_t>(i));
    if (upper != i) f[upper] = static_cast<unsigned char>(i);
  }
  return f;
}
const std::array<unsigned char, 256> kFold = MakeFold();

// The result is a view into the caller's text and lives no longer than that. Text of nothing but
// blanks and tabs gives an empty view.
std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Trimmed and folded, for comparing names.
std::string Key(std::string_view cp437) {
  std::string k(Trim(cp437));
  // The cast to unsigned char matters: where char is signed, codes from 128 up would index before
  // the table.
  for (char& c : k) c = static_cast<char>(kFold[static_cast<unsigned char>(c)]);
  return k;
}

// Only text is trimmed and folded here; key must already be in the form that Key gives.
// SameKey("option", " Option ") is true, but a key of "Option" would match nothing.
bool SameKey(std::string_view key, std::string_view text) {
  text = Trim(text);
  if (text.size() != key.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (kFold[static_cast<unsigned char>(text[i])] != static_cast<unsigned char>(key[i])) {
      return false;
    }
  }
  return true;
}

// The whole text has to be a finite number: "2x" stops early, "1e999" is out of range, and "inf"
// is parsed but then turned down. After a false return x may have been changed, so it must not be
// used.
bool ParseNumber(std::string_view s, double& x) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), x);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(x);
}

std::string Quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

std::string Where(CsvPos p) {
  return std::to_string(p.line) + ":" + std::to_string(p.col) + ": ";
}

// An input column: the option column (att 0) or a basic attribute with what its cells need.
struct Column {
  int att = 0;
  int slot = 0;
  int size = -1;  // as DomSize: -1 no domain, -2 contiguous, else the number of values
  std::array<std::string, model::kMaxValues> keys;  // the values' names, folded
  std::string name;                                 // the attribute's name in UTF-8
};

// A block of rows and what became of it.
struct Job {
  CsvBlock in;
  long row0 = 0;  // the data rows before it
  std::string out;
  std::string fault;
  CsvPos fault_pos;
  long rows = 0;
  std::atomic<bool> done = false;  // evaluated
  // Ready for another block, keeping the buffers unless they grew much larger than a block's
  // results now need (the first blocks' sizes are guesses).
  void Reuse() {
    if (out.capacity() > 2 * kBlockResults) std::string().swap(out);
    out.reserve(kBlockResults + kBlockResults / 4);
    fault.clear();
    rows = 0;
    done = false;
  }
};

class Batch;

// A cell's element as the table of cells keeps it.
struct Known {
  ValElem e;
  int one = -1;  // as BatchRow::One
};

// What one thread needs to evaluate blocks: its row, its reader, and the last cells of each
// column.
class Worker {
 public:
  explicit Worker(Batch& b);
  void Run(Job& job);

 private:
  bool Row(long row);
  // The element of a cell (code page 437); "" or what is wrong with it.
  std::string Cell(const Column& c, std::string_view text, ValElem& e) const;
  // Field i's element into the row, when it is none of the column's last cells; false on a
  // fault.
  bool SetCell(std::size_t i, long row);
  // The results' texts after the record: those found in the table of texts are looked up all
  // at once, so that the table's memory is fetched for all of them together.
  void AppendTexts(std::string& out);
  bool Fault(CsvPos pos, const std::string& what) {
    job_->fault = what;
    job_->fault_pos = pos;
    return false;
  }

  Batch& b_;
  eval::BatchRow row_;
  CsvReader reader_;
  std::vector<CsvField> fields_;
  std::string cp437_;
  std::string key_;
  // By result: its key in the table of texts (attribute, memberships) and its hash, or the
  // crisp result it is.
  static constexpr std::size_t kTextKey = sizeof(std::int32_t) + sizeof(ValElem::mem);
  std::vector<char> text_keys_;
  struct Pending {
    std::uint64_t hash;
    int crisp;
  };
  std::vector<Pending> pending_;
  Job* job_ = nullptr;
  // By column: the last few cells it met, kept here, close at hand.
  struct Recent {
    std::string text;
    Known known;
  };
  std::vector<std::vector<Recent>> recent_;
  unsigned next_recent_ = 0;
  void Remember(std::vector<Recent>& recent, std::string_view text, const Known& k) {
    if (recent.size() < kRecentCells) {
      recent.push_back({std::string(text), k});
    } else {
      Recent& r = recent[next_recent_++ % kRecentCells];
      r.text.assign(text);
      r.known = k;
    }
  }
  // Short texts compare faster byte by byte than through memcmp.
  static bool Same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }
};

class Batch {
 public:
  Batch(KnowledgeBase& kb, Progress& progress, const BatchOptions& options)
      : kb_(kb), progress_(progress), options_(options) {}

  BatchOutcome Run(const std::string& table, const std::string& out);

 private:
  friend class Worker;
  bool Header(const std::vector<CsvField>& fields, std::size_t count);
  bool ReadHeader(const std::string& file, CsvBlocks& blocks);
  // Value v (1..n) named by a value name or number; 0 when none.
  int Value(const Column& c, std::string_view text) const;
  void ResultsHeader(std::string& record) const;
  // An evaluated job in its turn: counted, or its fault kept. False when the run stops there.
  bool Place(Job& job);
  // The size of the next block to read, from the sizes of the results so far.
  std::size_t NextBlockBytes() const;
  bool Fault(CsvPos pos, const std::string& what) {
    out_.fault = Where(pos) + what;
    return false;
  }
  // The value text of attribute a's element e, for the results; any thread.
  std::string ResultText(int a, const ValElem& e);
  // The same for crisp result id, made once for all threads.
  const std::string& CrispText(int id, int a, const ValElem& e);
  // 0 or the DOS code of writing the results.
  int Evaluate(CsvBlocks& blocks, platform::File& results);

  KnowledgeBase& kb_;
  Progress& progress_;
  const BatchOptions& options_;
  BatchOutcome out_;
  std::vector<Column> cols_;
  int option_col_ = -1;
  std::vector<int> basics_;
  // The results' columns: attribute, group and slot, in preorder.
  struct Result {
    int att, grp, slot;
  };
  std::vector<Result> results_;
  std::unique_ptr<eval::BatchPlan> plan_;
  // The basic attributes without a column: slot and element, the same in every row.
  std::vector<std::pair<int, ValElem>> undefined_;
  std::string header_record_;
  std::string cp437_;
  // By attribute, for the results' texts: its DomSize and a copy of its domain, so that the
  // threads never go to the object store.
  std::vector<int> sizes_;
  std::vector<std::vector<std::uint8_t>> doms_;
  std::int64_t written_ = 0;  // the size of the results placed so far
  std::int64_t read_ = 0;     // the size of the blocks placed so far
  std::int64_t end_ = 0;      // the size of the results' file
  std::int64_t flushed_ = 0;  // the part of it whose writing out was started
  // Shared by the threads: cells by column and text, the texts of results by attribute and
  // element.
  SharedTable cells_{kMaxCells, kCellBytes};
  SharedTable texts_{kMaxTexts, kTextBytes};
  // By crisp result, its text once made (read without a lock; made under texts_mutex_, kept
  // in crisp_store_ where it never moves).
  std::unique_ptr<std::atomic<const std::string*>[]> crisp_texts_;
  std::mutex texts_mutex_;
  std::deque<std::string> crisp_store_;
};

bool Batch::Header(const std::vector<CsvField>& fields, std::size_t count) {
  std::vector<bool> taken(kb_.max_att + 1, false);
  for (std::size_t i = 0; i < count; ++i) {
    const CsvField& f = fields[i];
    bool mapped = true;
    std::size_t bad = 0;
    if (!platform::Utf8ToCp437(f.text, cp437_, &mapped, &bad)) return Fault(f.pos, "not UTF-8");
    Column c;
    if (mapped && SameKey("option", cp437_)) {
      if (option_col_ >= 0) return Fault(f.pos, "column " + Quoted(f.text) + " named twice");
      option_col_ = static_cast<int>(i);
      cols_.push_back(c);
      continue;
    }
    const std::string key = Key(cp437_);
    for (int b : basics_) {
      if (mapped && SameKey(key, kb_.A(b).text.Name())) {
        c.att = b;
        break;
      }
    }
    if (c.att == 0) return Fault(f.pos, "unknown attribute " + Quoted(f.text));
    if (taken[c.att]) return Fault(f.pos, "column " + Quoted(f.text) + " named twice");
    taken[c.att] = true;
    c.slot = model::AttSlot(kb_, c.att, 1);
    c.size = model::DomSize(kb_, c.att);
    c.name = platform::Cp437ToUtf8(kb_.A(c.att).text.Name());
    if (c.size > 0) {
      auto d = kb_.LockDom(kb_.A(c.att).dom);
      for (int v = 1; v <= c.size; ++v) c.keys[v - 1] = Key(d->Value(v).Name());
    }
    cols_.push_back(c);
  }
  // The basic attributes without a column are undefined in every row.
  for (int b : basics_) {
    if (taken[b]) continue;
    ValElem e;
    model::ClrElem(e);
    plan_->FinishBasic(model::DomSize(kb_, b), e);
    undefined_.emplace_back(model::AttSlot(kb_, b, 1), e);
  }
  header_record_.clear();
  for (std::size_t i = 0; i < count; ++i) AppendCsvField(header_record_, fields[i].text, i == 0);
  ResultsHeader(header_record_);
  return true;
}

// The header: the first record of file, read from blocks.
bool Batch::ReadHeader(const std::string& file, CsvBlocks& blocks) {
  out_.fault_file = file;
  CsvBlock block;
  if (!blocks.Next(block, 1)) {
    if (blocks.IoError() != 0) {
      out_.io_code = blocks.IoError();
      out_.io_file = file;
      return false;
    }
    return Fault(CsvPos{}, "no header row");
  }
  CsvReader reader;
  reader.Reset(block.text, block.start);
  std::vector<CsvField> fields;
  std::size_t count = 0;
  // A header wider than the attributes could fill names one of them twice or none.
  if (!reader.Next(fields, count, static_cast<std::size_t>(kb_.max_att) + 1)) {
    return Fault(reader.FaultPos(), reader.Fault().empty() ? "no header row" : reader.Fault());
  }
  return Header(fields, count);
}

// Names go before numbers. In a domain whose values are named "3", "2" and "1", the cell "3" means
// the first value, not the third. With a negative size, no domain or a contiguous one, the result
// is 0.
int Batch::Value(const Column& c, std::string_view text) const {
  for (int v = 1; v <= c.size; ++v) {
    if (SameKey(c.keys[v - 1], text)) return v;
  }
  text = Trim(text);
  int v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  const bool number = !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size();
  return number && v >= 1 && v <= c.size ? v : 0;
}

void Batch::ResultsHeader(std::string& record) const {
  bool first = cols_.empty();
  for (const Result& r : results_) {
    std::string h = platform::Cp437ToUtf8(kb_.A(r.att).text.Name());
    if (kb_.grp_count > 1) {
      const std::string grp = kb_.grp[r.grp].Name();
      h += " [" + (grp.empty() ? std::to_string(r.grp) : platform::Cp437ToUtf8(grp)) + "]";
    }
    AppendCsvField(record, h, first);
    first = false;
  }
  record += '\n';
}

std::string Batch::ResultText(int a, const ValElem& e) {
  store::DomView d(const_cast<std::uint8_t*>(doms_[a].data()));
  const std::string text = reports::OptValText(d, sizes_[a], e, reports::kWholeWidth).Text();
  return CsvFieldText(platform::Cp437ToUtf8(text));
}

const std::string& Batch::CrispText(int id, int a, const ValElem& e) {
  if (const std::string* t = crisp_texts_[id].load(std::memory_order_acquire)) return *t;
  std::string text = ResultText(a, e);
  std::lock_guard<std::mutex> lock(texts_mutex_);
  const std::string* t = crisp_texts_[id].load(std::memory_order_relaxed);
  if (t == nullptr) {
    t = &crisp_store_.emplace_back(std::move(text));
    crisp_texts_[id].store(t, std::memory_order_release);
  }
  return *t;
}

Worker::Worker(Batch& b)
    : b_(b), row_(*b.plan_), text_keys_(b.results_.size() * kTextKey),
      pending_(b.results_.size()), recent_(b.cols_.size()) {
  for (const auto& [s, e] : b.undefined_) row_.Set(s, e);
}

std::string Worker::Cell(const Column& c, std::string_view text, ValElem& e) const {
  text = Trim(text);
  if (text.empty() || text == "*") {
    model::ClrElem(e);
    return "";
  }
  const auto shown = [](std::string_view s) { return Quoted(platform::Cp437ToUtf8(Trim(s))); };
  if (c.size == -1) return "attribute " + c.name + " has no domain: only * or nothing";
  e.mem.fill(0.0);
  if (c.size == -2) return ParseNumber(text, e.mem[0]) ? "" : shown(text) + " is not a number";
  if (const int v = b_.Value(c, text); v > 0) {
    e.mem[v - 1] = 1.0;
    return "";
  }
  if (text.find('/') == std::string_view::npos) {
    return "unknown value " + shown(text) + " of " + c.name;
  }
  // A distribution: items "name/membership", the last one's membership possibly left out.
  std::array<bool, model::kMaxValues> named{};
  while (!text.empty()) {
    const std::size_t slash = text.find('/');
    const std::string_view name = text.substr(0, slash);
    double m = 1.0;
    std::string_view rest;
    if (slash != std::string_view::npos) {
      const std::string_view after = text.substr(slash + 1);
      const std::size_t end = after.find_first_of(" \t");
      const std::string_view mem = after.substr(0, end);
      if (end != std::string_view::npos) rest = after.substr(end);
      if (!ParseNumber(mem, m)) return "membership " + shown(mem) + " is not a number";
      if (m < 0.0 || m > 1.0) return "membership " + shown(mem) + " is not between 0 and 1";
    }
    const int v = b_.Value(c, name);
    if (v == 0) return "unknown value " + shown(name) + " of " + c.name;
    if (named[v - 1]) return "value " + shown(name) + " named twice";
    named[v - 1] = true;
    e.mem[v - 1] = m;
    text = Trim(rest);
  }
  return "";
}

bool Worker::SetCell(std::size_t i, long row) {
  const Column& c = b_.cols_[i];
  const CsvField& f = fields_[i];
  auto& recent = recent_[i];
  // The table's key: the column, then the text.
  const auto column = static_cast<std::uint32_t>(i);
  key_.assign(reinterpret_cast<const char*>(&column), sizeof column);
  key_ += f.text;
  const std::uint64_t hash = HashBytes(key_);
  std::size_t size = 0;
  if (const char* v = b_.cells_.Find(key_, hash, &size)) {
    Known known;
    std::memcpy(&known, v, sizeof known);
    row_.Set(c.slot, known.e, known.one);
    Remember(recent, f.text, known);
    return true;
  }
  bool mapped = true;
  std::size_t bad = 0;
  if (!platform::Utf8ToCp437(f.text, cp437_, &mapped, &bad)) return Fault(f.pos, "not UTF-8");
  Known k;
  std::string what = Cell(c, cp437_, k.e);
  if (what.empty() && !mapped) what = "unknown value " + Quoted(f.text) + " of " + c.name;
  if (!what.empty()) {
    const int oc = b_.option_col_;
    const std::string name =
        oc >= 0 && !fields_[oc].text.empty() ? std::string(fields_[oc].text) : std::to_string(row);
    return Fault(f.pos, "option " + name + ": " + what);
  }
  b_.plan_->FinishBasic(c.size, k.e);
  row_.Set(c.slot, k.e);
  k.one = row_.One(c.slot);
  b_.cells_.Add(key_, hash, std::string_view(reinterpret_cast<const char*>(&k), sizeof k), &size);
  Remember(recent, f.text, k);
  return true;
}

bool Worker::Row(long row) {
  for (std::size_t i = 0; i < b_.cols_.size(); ++i) {
    const Column& c = b_.cols_[i];
    if (c.att == 0) continue;
    // The last cells of the column first: a column holds few texts again and again.
    const auto hit = std::find_if(recent_[i].begin(), recent_[i].end(),
                                  [&](const Recent& r) { return Same(r.text, fields_[i].text); });
    if (hit != recent_[i].end()) {
      row_.Set(c.slot, hit->known.e, hit->known.one);
    } else if (!SetCell(i, row)) {
      return false;
    }
  }
  row_.Eval();
  std::string& out = job_->out;
  // A record without quotes is written as it was read; else each field as it must be quoted.
  const std::string_view record = reader_.Record();
  if (record.find('"') == std::string_view::npos) {
    out += record;
  } else {
    for (std::size_t i = 0; i < b_.cols_.size(); ++i) AppendCsvField(out, fields_[i].text, i == 0);
  }
  AppendTexts(out);
  out += '\n';
  return true;
}

// The results of a table repeat the same texts again and again, so they are kept: by crisp
// result, else by the element itself.
void Worker::AppendTexts(std::string& out) {
  const std::vector<Batch::Result>& results = b_.results_;
  const std::size_t n = results.size();
  for (std::size_t i = 0; i < n; ++i) {
    Pending& p = pending_[i];
    p.crisp = row_.CrispId(results[i].slot);
    if (p.crisp >= 0) continue;
    char* key = &text_keys_[i * kTextKey];
    const auto att = static_cast<std::int32_t>(results[i].att);
    std::memcpy(key, &att, sizeof att);
    std::memcpy(key + sizeof att, row_.Get(results[i].slot).mem.data(), sizeof(ValElem::mem));
    p.hash = HashBytes({key, kTextKey});
    b_.texts_.Prefetch(p.hash);
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (pending_[i].crisp < 0) b_.texts_.PrefetchEntry(pending_[i].hash);
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 || !b_.cols_.empty()) out += ',';
    const Batch::Result& r = results[i];
    const Pending& p = pending_[i];
    const ValElem& e = row_.Get(r.slot);
    if (p.crisp >= 0) {
      out += b_.CrispText(p.crisp, r.att, e);
      continue;
    }
    const std::string_view key(&text_keys_[i * kTextKey], kTextKey);
    std::size_t size = 0;
    if (const char* t = b_.texts_.Find(key, p.hash, &size)) {
      out.append(t, size);
      continue;
    }
    const std::string text = b_.ResultText(r.att, e);
    b_.texts_.Add(key, p.hash, text, &size);
    out += text;
  }
}

void Worker::Run(Job& job) {
  job_ = &job;
  job.out.clear();
  reader_.Reset(job.in.text, job.in.start);
  const std::size_t width = b_.cols_.size();
  std::size_t count = 0;
  long row = job.row0;
  while (reader_.Next(fields_, count, width)) {
    ++row;
    if (count != width) {
      const std::string want = " where the header has " + std::to_string(width);
      if (count > width) Fault(fields_[width].pos, "more fields" + want);
      else Fault(reader_.End(), std::to_string(count) + (count == 1 ? " field" : " fields") + want);
      break;
    }
    if (!Row(row)) break;
    ++job.rows;
  }
  if (job.fault.empty() && !reader_.Fault().empty()) Fault(reader_.FaultPos(), reader_.Fault());
}

bool Batch::Place(Job& job) {
  if (!job.fault.empty()) return Fault(job.fault_pos, job.fault);
  written_ += static_cast<std::int64_t>(job.out.size());
  read_ += static_cast<std::int64_t>(job.in.text.size());
  for (long i = 1; i <= job.rows; ++i) progress_.Row(out_.rows + i);
  out_.rows += job.rows;
  return true;
}

std::size_t Batch::NextBlockBytes() const {
  // Small blocks until the results' size is known.
  if (written_ == 0 || read_ == 0) return kMinBlockBytes;
  const double per_byte = static_cast<double>(written_) / static_cast<double>(read_);
  const double bytes = static_cast<double>(kBlockResults) / per_byte;
  return static_cast<std::size_t>(std::clamp(bytes, double{kMinBlockBytes}, double{kBlockBytes}));
}

// The blocks in order. With several jobs each block is evaluated by the next free thread, and
// this thread reads the blocks, takes them back in order and writes their results: one writer
// of the results, which a file system serialises anyway. The blocks in flight are bounded.
int Batch::Evaluate(CsvBlocks& blocks, platform::File& results) {
  const long header_records = options_.header ? 1 : 0;
  const int jobs = std::max(1, options_.jobs);
  const auto write = [&](const Job& job) {
    const int rc = results.Write(job.out.data(), job.out.size());
    end_ += static_cast<std::int64_t>(job.out.size());
    if (rc == 0 && options_.flush_early && end_ - flushed_ >= kFlushStep) {
      results.StartFlush(flushed_);
      flushed_ = end_;
    }
    return rc;
  };
  if (jobs == 1) {
    Worker w(*this);
    Job job;
    while (blocks.Next(job.in, NextBlockBytes())) {
      job.row0 = job.in.records - header_records;
      job.Reuse();
      w.Run(job);
      if (!Place(job)) return 0;
      if (const int rc = write(job); rc != 0) return rc;
    }
    return 0;
  }
  std::mutex m;
  std::condition_variable work, done;
  std::deque<Job*> todo;
  bool stop = false;
  // A thread out of work looks for a while before it sleeps: waking a sleeping thread costs the
  // thread that wakes it a system call, and this thread (reading and writing) bounds the run.
  std::atomic<std::size_t> queued{0};
  const auto look = [](const auto& ready) {
    for (int i = 0; i < kLooks && !ready(); ++i) std::this_thread::yield();
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < jobs; ++i) {
    threads.emplace_back([&] {
      // Made by its own thread, so that what it writes row by row lies in that thread's own
      // memory and never shares a cache line with another thread's.
      Worker worker(*this);
      for (;;) {
        Job* job = nullptr;
        look([&] { return queued.load(std::memory_order_relaxed) > 0; });
        {
          std::unique_lock<std::mutex> lock(m);
          work.wait(lock, [&] { return stop || !todo.empty(); });
          if (todo.empty()) return;
          job = todo.front();
          todo.pop_front();
          queued.store(todo.size(), std::memory_order_relaxed);
        }
        worker.Run(*job);
        std::lock_guard<std::mutex> lock(m);
        job->done.store(true, std::memory_order_release);
        done.notify_all();
      }
    });
  }
  std::deque<std::unique_ptr<Job>> flight;  // being evaluated, in order
  // Written jobs are used again, so that their buffers are not made anew for every block.
  std::vector<std::unique_ptr<Job>> spare;
  int rc = 0;
  const std::size_t limit = static_cast<std::size_t>(jobs) + kBlocksAhead;
  bool more = true;
  while (rc == 0 && (more || !flight.empty())) {
    if (more && flight.size() < limit) {
      std::unique_ptr<Job> job;
      if (spare.empty()) {
        job = std::make_unique<Job>();
      } else {
        job = std::move(spare.back());
        spare.pop_back();
      }
      job->Reuse();
      more = blocks.Next(job->in, NextBlockBytes());
      if (more) {
        job->row0 = job->in.records - header_records;
        std::lock_guard<std::mutex> lock(m);
        todo.push_back(job.get());
        queued.store(todo.size(), std::memory_order_relaxed);
        flight.push_back(std::move(job));
        work.notify_one();
      }
      continue;
    }
    Job& front = *flight.front();
    look([&] { return front.done.load(std::memory_order_acquire); });
    {
      std::unique_lock<std::mutex> lock(m);
      done.wait(lock, [&] { return front.done.load(std::memory_order_relaxed); });
    }
    if (!Place(front)) break;
    rc = write(front);
    spare.push_back(std::move(flight.front()));
    flight.pop_front();
  }
  {
    std::lock_guard<std::mutex> lock(m);
    stop = true;
    todo.clear();
    work.notify_all();
  }
  for (std::thread& t : threads) t.join();
  return rc;
}

// The results' file, created anew. An empty one (kavtool's temporary file) is written as it is:
// truncating a file, even one that is empty, makes some file systems (ext4) write all of it
// out at once when it is closed, which the run would wait for.
int CreateResults(const std::string& out, platform::File& results) {
  std::int64_t size = -1;
  if (results.Open(out, true) == 0) {
    if (results.IsRegular() && results.Size(&size) == 0 && size == 0) return 0;
    results.Close();
  }
  return results.Create(out);
}

BatchOutcome Batch::Run(const std::string& table, const std::string& out) {
  out_.cycle = eval::FindCycle(kb_);
  if (out_.cycle != 0) return out_;
  for (int b = kb_.first_basic; b != 0; b = kb_.A(b).links[2]) basics_.push_back(b);
  plan_ = std::make_unique<eval::BatchPlan>(kb_);
  crisp_texts_ = std::make_unique<std::atomic<const std::string*>[]>(plan_->CrispCount());
  for (int i = 0; i < plan_->CrispCount(); ++i) crisp_texts_[i].store(nullptr);
  sizes_.assign(kb_.max_att + 1, -1);
  doms_.resize(kb_.max_att + 1);
  model::PreorderTrees(kb_, [&](int a) {
    if (kb_.A(a).kind == model::kBasic) return;
    for (int g = 1; g <= kb_.grp_count; ++g) results_.push_back({a, g, model::AttSlot(kb_, a, g)});
    sizes_[a] = model::DomSize(kb_, a);
    if (sizes_[a] == -1) return;
    auto d = kb_.LockDom(kb_.A(a).dom);
    doms_[a].assign(d->Bytes(), d->Bytes() + store::DomView::kSize);
  });

  const auto io_failed = [&](int code, const std::string& file) {
    out_.io_code = code;
    out_.io_file = file;
    return out_;
  };
  CsvBlocks blocks;
  if (const int rc = blocks.Open(table); rc != 0) return io_failed(rc, table);
  if (options_.header) {
    if (!ReadHeader(table, blocks)) return out_;
  } else {
    CsvBlocks columns;
    if (const int rc = columns.Open(options_.columns); rc != 0) {
      return io_failed(rc, options_.columns);
    }
    if (!ReadHeader(options_.columns, columns)) return out_;
  }
  out_.fault_file = table;
  platform::File results;
  int rc = CreateResults(out, results);
  if (rc == 0 && options_.header) {
    rc = results.Write(header_record_.data(), header_record_.size());
    end_ = static_cast<std::int64_t>(header_record_.size());
  }
  if (rc == 0) rc = Evaluate(blocks, results);
  if (!out_.fault.empty()) return out_;
  if (rc == 0 && blocks.IoError() != 0) return io_failed(blocks.IoError(), table);
  const int closed = results.Close();
  if (rc == 0) rc = closed;
  if (rc != 0) return io_failed(rc, out);
  return out_;
}

}  // namespace

int AvailableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::max(1, CPU_COUNT(&set));
}

BatchOutcome WriteBatch(KnowledgeBase& kb, const std::string& table, const std::string& out,
                        Progress& progress, const BatchOptions& options) {
  Batch batch(kb, progress, options);
  return batch.Run(table, out);
}

int BatchVerb(KnowledgeBase& kb, app::Errors& errors, const std::string& table,
              const std::string& out, const BatchOptions& options) {
  Progress progress(stderr, ::isatty(STDERR_FILENO) == 1);
  const BatchOutcome r = WriteBatch(kb, table, out, progress, options);
  progress.Finish(r.rows);
  const auto shown = [](const std::string& file) {
    return file == "-" ? std::string("(standard input)") : file;
  };
  if (r.cycle != 0) {
    errors.ModelError(app::kCycleError, kb.A(r.cycle).text.Name());
    return kBatchShown;
  }
  if (!r.fault.empty()) {
    std::cerr << shown(r.fault_file) << ':' << r.fault << '\n';
    return kBatchShown;
  }
  if (r.io_code != 0 && r.io_file == out) return r.io_code;
  if (r.io_code != 0) {
    errors.ClearIoResult();
    errors.SetIoResult(r.io_code);
    files::RefuseIrregular(errors);
    errors.IoErrorReport(shown(r.io_file));
    return kBatchShown;
  }
  return 0;
}

}  // namespace kav::tools
