// The batch evaluation of a table of options.
#include "tools/batch.h"

#include <unistd.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iostream>
#include <unordered_map>
#include <vector>

#include "eval/cycle.h"
#include "eval/evaluation.h"
#include "files/kb_build.h"
#include "model/att_context.h"
#include "model/value_vectors.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "reports/text_pieces.h"
#include "tools/csv.h"

namespace kav::tools {

namespace {

using model::KnowledgeBase;
using store::ValElem;

// Wide enough that a value text is never shortened.
constexpr int kUnlimited = 1 << 20;
// The value texts kept for reuse; a full cache starts again, so its memory stays bounded.
constexpr std::size_t kMaxCachedTexts = 4096;

// Code page 437 folded to lower case: ASCII and the letters that the code page has in both
// cases.
std::array<unsigned char, 256> MakeFold() {
  std::array<unsigned char, 256> f{};
  // Starting from the identity keeps digits, punctuation and letters without a partner comparable
  // as themselves.
  for (int i = 0; i < 256; ++i) f[i] = static_cast<unsigned char>(i);
  for (int c = 'A'; c <= 'Z'; ++c) f[c] = static_cast<unsigned char>(c - 'A' + 'a');
  // Each pair is the upper case code and then the lower case one: 128 is folded to 135, so either
  // byte gives the same key.
  const int pairs[][2] = {{128, 135}, {154, 129}, {144, 130}, {142, 132}, {143, 134},
                          {146, 145}, {153, 148}, {165, 164}};
  for (const auto& p : pairs) f[p[0]] = static_cast<unsigned char>(p[1]);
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

// Run prepares the columns and the order of evaluation once, then sends each data row through Row,
// which fills vec_ and leaves the finished line in record_. The lists are appended to and never
// cleared, so an object serves for one Run.
class Batch {
 public:
  Batch(KnowledgeBase& kb, Progress& progress)
      : kb_(kb), progress_(progress), buf_(store::ValView::Size(kb.vec_capacity)),
        vec_(buf_.data()) {}

  BatchOutcome Run(const std::string& table, const std::string& out);

 private:
  bool Header(const std::vector<CsvField>& fields, std::size_t count);
  void Undefined();
  bool Row(const std::vector<CsvField>& fields, long row);
  // The element of a cell (code page 437); "" or what is wrong with it.
  std::string Cell(const Column& c, std::string_view text, ValElem& e) const;
  // Value v (1..n) named by a value name or number; 0 when none.
  int Value(const Column& c, std::string_view text) const;
  const std::string& Text(int a, const ValElem& e);
  void ResultsHeader(std::string& record) const;
  void Order(int a, std::vector<bool>& done);
  // Returns false so that Header and Row can record a fault and leave in one statement.
  bool Fault(CsvPos pos, const std::string& what) {
    out_.fault = Where(pos) + what;
    return false;
  }

  KnowledgeBase& kb_;
  Progress& progress_;
  BatchOutcome out_;
  std::vector<Column> cols_;
  int option_col_ = -1;
  std::vector<int> basics_;
  // The aggregates and chains in an order of evaluation: each after what it depends on.
  std::vector<int> order_;
  // The results' columns: attribute and group, in preorder.
  std::vector<std::pair<int, int>> results_;
  // Declared before vec_, which is built on its data: members are initialised in this order.
  // Resizing it later would leave vec_ on freed memory.
  std::vector<std::uint8_t> buf_;
  store::ValView vec_;
  std::string cp437_;
  std::string record_;
  std::string key_;
  std::unordered_map<std::string, std::string> texts_;
};

// Depth first, an attribute is appended after everything below it. If aggregate 5 has basic 2 and
// chain 3 below it, and 3 links to aggregate 7, the order is 7, 3, 5. One reached by two paths is
// appended once. Marking it before the descent is sound because Run has already ruled out cycles.
void Batch::Order(int a, std::vector<bool>& done) {
  if (done[a]) return;
  done[a] = true;
  const model::AttRec& r = kb_.A(a);
  if (r.kind == model::kChain) Order(r.links[1], done);
  if (r.kind == model::kAggregate) {
    for (int i = 1; i <= r.low_count; ++i) Order(r.links[i], done);
  }
  // Basic attributes get their values from the cells, and the root serves just to reach the
  // others.
  if (r.kind != model::kBasic && a != model::kRoot) order_.push_back(a);
}

// Each field accepted adds exactly one entry to cols_, the option column included. Row relies on
// this to pair cols_[i] with fields[i].
bool Batch::Header(const std::vector<CsvField>& fields, std::size_t count) {
  std::vector<bool> taken(kb_.max_att + 1, false);
  for (std::size_t i = 0; i < count; ++i) {
    const CsvField& f = fields[i];
    bool mapped = true;
    std::size_t bad = 0;
    if (!platform::Utf8ToCp437(f.text, cp437_, &mapped, &bad)) return Fault(f.pos, "not UTF-8");
    Column c;
    // Tested before the attributes, so a basic attribute that is itself called "option" gives way
    // to the column of names.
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
    // Basic values are stored under group 1 alone, although the attributes above them are
    // evaluated in every group.
    c.slot = model::AttSlot(kb_, c.att, 1);
    c.size = model::DomSize(kb_, c.att);
    c.name = platform::Cp437ToUtf8(kb_.A(c.att).text.Name());
    if (c.size > 0) {
      // The names are copied out folded, so the rows can be matched without locking the domain
      // again.
      auto d = kb_.LockDom(kb_.A(c.att).dom);
      for (int v = 1; v <= c.size; ++v) c.keys[v - 1] = Key(d->Value(v).Name());
    }
    cols_.push_back(c);
  }
  return true;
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

// The element in e counts only when the returned text is empty; a fault can leave it half filled.
std::string Batch::Cell(const Column& c, std::string_view text, ValElem& e) const {
  text = Trim(text);
  if (text.empty() || text == "*") {
    model::ClrElem(e);
    return "";
  }
  const auto shown = [](std::string_view s) { return Quoted(platform::Cp437ToUtf8(Trim(s))); };
  if (c.size == -1) return "attribute " + c.name + " has no domain: only * or nothing";
  // Values that a distribution does not name keep membership 0.
  e.mem.fill(0.0);
  if (c.size == -2) return ParseNumber(text, e.mem[0]) ? "" : shown(text) + " is not a number";
  // The whole cell is tried as one value before it is split, so a value name containing a blank or
  // a slash still works.
  if (const int v = Value(c, text); v > 0) {
    e.mem[v - 1] = 1.0;
    return "";
  }
  if (text.find('/') == std::string_view::npos) {
    return "unknown value " + shown(text) + " of " + c.name;
  }
  // A distribution: items "name/membership", the last one's membership possibly left out.
  std::array<bool, model::kMaxValues> named{};
  // A name runs up to the next slash and may contain blanks; a membership ends at the first blank.
  // "low/0.2 high" gives low 0.2, then "high" has no slash and takes 1. An item without a
  // membership must therefore come last: "low high/0.5" asks for a value named "low high". The
  // memberships need not add up to 1.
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
    const int v = Value(c, name);
    if (v == 0) return "unknown value " + shown(name) + " of " + c.name;
    if (named[v - 1]) return "value " + shown(name) + " named twice";
    named[v - 1] = true;
    e.mem[v - 1] = m;
    text = Trim(rest);
  }
  return "";
}

// The basic attributes without a column are undefined in every row: set once, as the
// evaluation normalises them.
void Batch::Undefined() {
  // Index 0 exists for the option column, whose att is 0.
  std::vector<bool> column(kb_.max_att + 1, false);
  for (const Column& c : cols_) column[c.att] = true;
  for (int b : basics_) {
    if (column[b]) continue;
    const int s = model::AttSlot(kb_, b, 1);
    ValElem e;
    model::ClrElem(e);
    vec_.Put(s, e);
    // No column of Row writes to this slot, so the value stays good for the whole table.
    vec_.Put(s, eval::ElemValue(kb_, b, 1, vec_, s));
  }
}

bool Batch::Row(const std::vector<CsvField>& fields, long row) {
  for (std::size_t i = 0; i < cols_.size(); ++i) {
    const Column& c = cols_[i];
    if (c.att == 0) continue;
    const CsvField& f = fields[i];
    bool mapped = true;
    std::size_t bad = 0;
    if (!platform::Utf8ToCp437(f.text, cp437_, &mapped, &bad)) return Fault(f.pos, "not UTF-8");
    ValElem e;
    std::string what = Cell(c, cp437_, e);
    // A cell with characters outside the code page is refused even if its converted text happened
    // to be accepted.
    if (what.empty() && !mapped) what = "unknown value " + Quoted(f.text) + " of " + c.name;
    if (!what.empty()) {
      const std::string name =
          option_col_ >= 0 && !fields[option_col_].text.empty() ? fields[option_col_].text
                                                                : std::to_string(row);
      return Fault(f.pos, "option " + name + ": " + what);
    }
    // Stored first, so that it is normalised from the stored reals as an option's value is.
    vec_.Put(c.slot, e);
    vec_.Put(c.slot, eval::ElemValue(kb_, c.att, 1, vec_, c.slot));
  }
  // Then the rest in every group.
  for (int g = 1; g <= kb_.grp_count; ++g) {
    // The order matters: ElemValue works from what vec_ already holds, and a value evaluated too
    // early would use the previous row's results.
    for (int a : order_) {
      const int s = model::AttSlot(kb_, a, g);
      vec_.Put(s, eval::ElemValue(kb_, a, g, vec_, s));
    }
  }
  record_.clear();
  // The input fields are written as they were read, not as converted or normalised.
  for (std::size_t i = 0; i < cols_.size(); ++i) AppendCsvField(record_, fields[i].text, i == 0);
  bool first = cols_.empty();
  for (const auto& [a, g] : results_) {
    AppendCsvField(record_, Text(a, model::GetElem(kb_, a, g, vec_)), first);
    first = false;
  }
  record_ += '\n';
  return true;
}

// The report's value text in UTF-8. The rows of a table repeat the same results again and
// again, so the texts are kept.
const std::string& Batch::Text(int a, const ValElem& e) {
  // The key is the bytes of the attribute number and of all the memberships, so a text is reused
  // only for exactly the same reals.
  key_.assign(reinterpret_cast<const char*>(&a), sizeof a);
  key_.append(reinterpret_cast<const char*>(e.mem.data()), sizeof e.mem);
  if (const auto it = texts_.find(key_); it != texts_.end()) return it->second;
  // Emptied before the new text goes in, so the reference returned is valid, but only until a
  // later call empties the cache.
  if (texts_.size() >= kMaxCachedTexts) texts_.clear();
  const std::string text = reports::OptValText(kb_, a, e, kUnlimited).Text();
  return texts_.emplace(key_, platform::Cp437ToUtf8(text)).first->second;
}

// Walks results_ just as Row does, which keeps headings and values in line. With several groups an
// unnamed group 2 gives "PRICE [2]"; with a single group the bare name is enough.
void Batch::ResultsHeader(std::string& record) const {
  bool first = cols_.empty();
  for (const auto& [a, g] : results_) {
    std::string h = platform::Cp437ToUtf8(kb_.A(a).text.Name());
    if (kb_.grp_count > 1) {
      const std::string grp = kb_.grp[g].Name();
      h += " [" + (grp.empty() ? std::to_string(g) : platform::Cp437ToUtf8(grp)) + "]";
    }
    AppendCsvField(record, h, first);
    first = false;
  }
  record += '\n';
}

BatchOutcome Batch::Run(const std::string& table, const std::string& out) {
  // Comes first because the evaluation order exists only without a cycle.
  out_.cycle = eval::FindCycle(kb_);
  if (out_.cycle != 0) return out_;
  // In a basic attribute links[2] leads to the next basic one, with 0 at the end; in an aggregate
  // the same array holds the attributes below it.
  for (int b = kb_.first_basic; b != 0; b = kb_.A(b).links[2]) basics_.push_back(b);
  std::vector<bool> done(kb_.max_att + 1, false);
  Order(model::kRoot, done);
  model::PreorderTrees(kb_, [&](int a) {
    if (kb_.A(a).kind == model::kBasic) return;
    for (int g = 1; g <= kb_.grp_count; ++g) results_.emplace_back(a, g);
  });

  CsvReader reader;
  const auto io_failed = [&](int code, const std::string& file) {
    out_.io_code = code;
    out_.io_file = file;
    return out_;
  };
  if (const int rc = reader.Open(table); rc != 0) return io_failed(rc, table);
  std::vector<CsvField> fields;
  std::size_t count = 0;
  // A header wider than the attributes could fill names one of them twice or none.
  if (!reader.Next(fields, count, static_cast<std::size_t>(kb_.max_att) + 1)) {
    if (reader.IoError() != 0) return io_failed(reader.IoError(), table);
    Fault(reader.FaultPos(), reader.Fault().empty() ? "no header row" : reader.Fault());
    return out_;
  }
  if (!Header(fields, count)) return out_;
  Undefined();
  platform::TextWriter writer;
  // Created only once the header has been accepted, so a table that cannot be opened or has a bad
  // header leaves an existing results file alone.
  if (const int rc = writer.Create(out); rc != 0) return io_failed(rc, out);
  record_.clear();
  for (std::size_t i = 0; i < count; ++i) AppendCsvField(record_, fields[i].text, i == 0);
  ResultsHeader(record_);
  writer.Write(record_);
  const std::size_t width = cols_.size();
  long row = 0;
  while (reader.Next(fields, count, width)) {
    ++row;
    if (count != width) {
      const std::string want = " where the header has " + std::to_string(width);
      // A surplus is reported at the first field too many, a shortage at the place where the
      // reader stopped.
      if (count > width) Fault(fields[width].pos, "more fields" + want);
      else Fault(reader.End(), std::to_string(count) + (count == 1 ? " field" : " fields") + want);
      return out_;
    }
    if (!Row(fields, row)) return out_;
    // The loop is just left here; the code of a failed write is taken from Close below.
    if (writer.Write(record_) != 0) break;
    out_.rows = row;
    progress_.Row(row);
  }
  // Next returns false at the end of the table, on a failed read and on a malformed row alike;
  // these checks tell them apart.
  if (reader.IoError() != 0) return io_failed(reader.IoError(), table);
  if (!reader.Fault().empty()) {
    Fault(reader.FaultPos(), reader.Fault());
    return out_;
  }
  if (const int rc = writer.Close(); rc != 0) return io_failed(rc, out);
  return out_;
}

}  // namespace

BatchOutcome WriteBatch(KnowledgeBase& kb, const std::string& table, const std::string& out,
                        Progress& progress) {
  Batch batch(kb, progress);
  return batch.Run(table, out);
}

int BatchVerb(KnowledgeBase& kb, app::Errors& errors, const std::string& table,
              const std::string& out) {
  Progress progress(stderr, ::isatty(STDERR_FILENO) == 1);
  const BatchOutcome r = WriteBatch(kb, table, out, progress);
  // Done before any failure is shown, since the progress line and the messages share standard
  // error.
  progress.Finish(r.rows);
  if (r.cycle != 0) {
    errors.ModelError(app::kCycleError, kb.A(r.cycle).text.Name());
    return kBatchShown;
  }
  if (!r.fault.empty()) {
    std::cerr << table << ':' << r.fault << '\n';
    return kBatchShown;
  }
  // The file name tells a failed write from a failed read: the first goes back to the caller as a
  // code, the second is reported here.
  if (r.io_code != 0 && r.io_file == out) return r.io_code;
  if (r.io_code != 0) {
    errors.ClearIoResult();
    errors.SetIoResult(r.io_code);
    files::RefuseIrregular(errors);
    errors.IoErrorReport(table);
    return kBatchShown;
  }
  return 0;
}

}  // namespace kav::tools
