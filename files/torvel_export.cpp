// The TORVEL writers: the text forms and widths of the exported files, the tree file in its
// two parts, the attribute file, the function file, the two option files, and the order in
// which the export writes them. Every line ends with CR LF.
#include "files/torvel_export.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "model/att_context.h"
#include "model/utility_function.h"
#include "model/value_vectors.h"
#include "platform/files.h"
#include "platform/guarded_open.h"
#include "store/file_names.h"

namespace kav::files {

namespace {

using model::AttRec;
using model::KnowledgeBase;
using platform::TextWriter;

constexpr int kShortLen = 8;
constexpr int kLongLen = 70;
constexpr int kOptionLen = 30;

std::string Padded(std::string_view s, int width, bool dots) {
  std::string out(s.substr(0, static_cast<std::size_t>(width)));
  if (dots) {
    for (char& c : out)
      if (c == '.') c = '_';
  }
  out.resize(static_cast<std::size_t>(width), ' ');
  return out;
}

// Right-aligned in width; width 0 is the digits alone.
std::string Int(std::int64_t v, int width = 0) {
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) < width)
    s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}

std::string Weight(double w) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%10.3f", w);
  return buf;
}

// The short texts of a's discrete values, one after the other; nothing for another domain.
std::string ValueTexts(KnowledgeBase& kb, int a) {
  const AttRec& r = kb.A(a);
  std::string s;
  if (r.dom_type != model::kDomDiscrete || r.dom == 0) return s;
  auto d = kb.LockDom(r.dom);
  for (int v = 1; v <= d->Count(); ++v) s += ShortText(d->Value(v).Name());
  return s;
}

bool HasRuleTable(KnowledgeBase& kb, int a, int g) {
  const AttRec& r = kb.A(a);
  if (r.fnc_type != model::kFncDiscrete || g < 1 || g > model::kMaxGroups || r.fnc[g] == 0)
    return false;
  return kb.LockFnc(r.fnc[g])->Repr() == 0;
}

// The short text the files name each attribute by, and so the base name of its files.
// Where the short-name rule gives a later aggregate attribute a file name already taken, its
// short text's last character becomes the first letter A..Z that gives a free one (AGG1 is
// written as "AGG1   A" and its files as AGG0000A.*), so that the files still name each other
// consistently.
class ExportNames {
 public:
  std::string Text(KnowledgeBase& kb, int a) const {
    const auto it = renamed_.find(a);
    return it != renamed_.end() ? it->second : ShortText(kb.A(a).text.Name());
  }
  std::string Base(KnowledgeBase& kb, int a) const { return ShortName(Text(kb, a), kShortLen); }
  void Rename(int a, std::string text) { renamed_[a] = std::move(text); }

 private:
  std::map<int, std::string> renamed_;
};

// Aggregate attributes of a's subtree in preorder, descending only through aggregates.
template <class F>
void AggregatesPre(KnowledgeBase& kb, int a, F f) {
  const AttRec& r = kb.A(a);
  if (r.kind != model::kAggregate) return;
  f(a);
  for (int i = 1; i <= r.low_count; ++i) AggregatesPre(kb, r.links[i], f);
}

// The same with the lower-level aggregates before each attribute.
template <class F>
void AggregatesPost(KnowledgeBase& kb, int a, F f) {
  const AttRec& r = kb.A(a);
  if (r.kind != model::kAggregate) return;
  for (int i = 1; i <= r.low_count; ++i) AggregatesPost(kb, r.links[i], f);
  f(a);
}

// f(top) for every tree.
template <class F>
void ForEachTree(KnowledgeBase& kb, F f) {
  const AttRec& root = kb.A(model::kRoot);
  if (root.kind != model::kAggregate) return;
  for (int i = 1; i <= root.low_count; ++i) f(root.links[i]);
}

// f(a, depth) for a's subtree in preorder, a at depth.
template <class F>
void PreorderDepth(KnowledgeBase& kb, int a, int depth, F f) {
  f(a, depth);
  const AttRec& r = kb.A(a);
  if (r.kind != model::kAggregate) return;
  for (int i = 1; i <= r.low_count; ++i) PreorderDepth(kb, r.links[i], depth + 1, f);
}

// The weights, the letters, the number of entered rules and the entered rules of a's function
// in group g, the first argument varying slowest. Without a rule table: an empty weights line,
// an empty letters line and the count 0.
void FunctionBody(KnowledgeBase& kb, int a, int g, TextWriter& out) {
  std::string weights, letters;
  std::vector<std::string> rules;
  if (HasRuleTable(kb, a, g)) {
    const int n = kb.A(a).low_count;
    model::AttCtx ctx;
    model::AccCtx(kb, a, g, ctx);
    for (int i = 1; i <= n; ++i) weights += Weight(ctx.function.ArgWeight(i));
    letters.assign(static_cast<std::size_t>(n), 'F');
    model::ArgVals first{};
    model::ArgVals last{};
    for (int i = 1; i <= n; ++i) {
      if (ctx.low_count[i] < 2) continue;
      first[i] = 1;
      last[i] = ctx.low_count[i];
    }
    model::RuleRange range;
    model::RngInit(ctx, first, last, range);
    const int count = ctx.function.RuleCount();
    do {
      const int k = model::RuleIdx(ctx, range.cur);
      // Never read past a table that is out of step with its arguments' domains.
      if (k >= count) break;
      const store::RuleRec q = ctx.function.Rule(k);
      if (!q.entered) continue;
      std::string line;
      for (int i = 1; i <= n; ++i) line += Int(range.cur[i]) + " ";
      rules.push_back(line + Int(q.low) + " " + Int(q.high));
    } while (model::RngNextRev(ctx, range));
    model::RelCtx(kb, ctx);
  }
  out.WriteLine(weights);
  out.WriteLine(letters);
  out.WriteLine(Int(static_cast<std::int64_t>(rules.size()), 10));
  for (const std::string& line : rules) out.WriteLine(line);
}

// The structure of a's utility function: its arguments with their values, its own values and
// the size of its rule table.
void AttributeFile(KnowledgeBase& kb, const ExportNames& names, int a, TextWriter& out) {
  const AttRec& r = kb.A(a);
  out.WriteLine(LongText(kb.text.Desc()));
  out.WriteLine(Int(r.low_count, 4));
  std::string counts;
  std::int64_t size = 1;
  for (int i = 1; i <= r.low_count; ++i) {
    const int n = model::DomSize(kb, r.links[i]);
    counts += Int(n, 4);
    if (n >= 2) size *= n;
  }
  out.WriteLine(counts);
  out.WriteLine(Int(model::DomSize(kb, a), 4));
  for (int i = 1; i <= r.low_count; ++i) {
    const int x = r.links[i];
    const AttRec& rx = kb.A(x);
    out.WriteLine((rx.kind == model::kAggregate ? ">" : " ") + names.Text(kb, x));
    out.WriteLine(ValueTexts(kb, x));
  }
  out.WriteLine("^" + names.Text(kb, a));
  out.WriteLine(ValueTexts(kb, a));
  out.WriteLine(Int(size, 10));
  out.WriteLine("^");
}

void TreeFile(KnowledgeBase& kb, const ExportNames& names, TextWriter& out) {
  ForEachTree(kb, [&](int top) {
    PreorderDepth(kb, top, 0, [&](int a, int depth) {
      out.WriteLine(Int(depth, 3) + Int(model::DomSize(kb, a), 3) + " " + names.Text(kb, a) +
                    ValueTexts(kb, a));
    });
  });
  ForEachTree(kb, [&](int top) {
    AggregatesPost(kb, top, [&](int a) {
      out.WriteLine("." + names.Text(kb, a));
      FunctionBody(kb, a, 1, out);
    });
  });
}

// One value per basic attribute in tree order: "*" for an undefined element, else the first
// discrete value with a membership above 0, or 0.
void OptionFile(KnowledgeBase& kb, bool compact, TextWriter& out) {
  for (int o = 1; o <= kb.opt_count; ++o) {
    out.WriteLine(OptionName(kb.opt[o].text.Name()));
    std::string values;
    auto vec = kb.LockVal(kb.opt[o].vec);
    model::PreorderTrees(kb, [&](int a) {
      const AttRec& r = kb.A(a);
      if (r.kind != model::kBasic) return;
      const model::ValElem e = model::GetElem(kb, a, 1, *vec);
      std::string v = "*";
      if (!model::IsUndef(e)) {
        int first = 0;
        const int n = r.dom_type == model::kDomDiscrete ? model::DomSize(kb, a) : 0;
        for (int i = 1; i <= n && first == 0; ++i) {
          if (e.mem[static_cast<std::size_t>(i - 1)] > 0) first = i;
        }
        v = Int(first);
      }
      if (compact) {
        values += v;
      } else {
        out.WriteLine(v + " 0");
      }
    });
    if (compact) out.WriteLine(values);
  }
}

// Writes the files of one export or graphics run into a directory, reporting the first
// failure with the file's name; after it, nothing more is written.
class FileSet {
 public:
  FileSet(KnowledgeBase& kb, const std::string& dir) : kb_(kb), dir_(dir) {
    kb_.errors.ClearIoResult();
  }

  bool Failed() const { return failed_; }
  int Result() const { return failed_ ? kb_.errors.IoResult() : 0; }

  void Write(std::string_view base, std::string_view ext,
             const std::function<void(TextWriter&)>& body) {
    if (failed_) return;
    const std::string path = store::JoinName(dir_, base, ext);
    TextWriter out;
    int fd = -1;
    int rc = platform::OpenNamed(path, false, &fd);
    if (rc == 0) {
      out.Adopt(fd);
      body(out);
      rc = out.Close();
    }
    if (rc == 0) return;
    failed_ = true;
    kb_.errors.SetIoResult(rc);
    kb_.errors.IoErrorReport(path);
  }

 private:
  KnowledgeBase& kb_;
  const std::string& dir_;
  bool failed_ = false;  // the export error flag
};

std::string Quoted(std::string_view kind, std::string_view name) {
  return std::string(kind) + " \"" + std::string(name) + "\"";
}

// The export's file names planned before anything is written: the tree and option files
// keep the knowledge base's name, and each aggregate attribute in the order of writing takes
// its attribute file and its function files, renamed by ExportNames where they are taken.
// Where the files could not tell two objects apart (two groups with one function-file
// extension, or a group's extension that is the knowledge base's), the export is refused,
// naming both; false then.
bool PlanNames(KnowledgeBase& kb, ExportNames& names, std::vector<std::string>* planned = nullptr) {
  const std::string kb_name = kb.text.Name();
  const std::string kb_base = ShortName(kb_name, kShortLen);
  const std::string att_ext = "." + ShortName(kb_name, 3);
  const std::string kb_obj = Quoted("knowledge base", kb_name);
  std::map<std::string, std::string> taken;  // file name: the object that writes it
  taken[kb_base + ".KKB"] = kb_obj;
  if (kb.opt_count > 0) {
    taken[kb_base + ".ALT"] = kb_obj;
    taken[kb_base + ".OPT"] = kb_obj;
  }
  auto fnc_ext = [&](int g) { return ".0" + ShortName(kb.grp[g].Name(), 2); };
  bool refused = false;
  auto refuse = [&](const std::string& one, const std::string& other, const std::string& file) {
    std::string first = one + " and " + other;
    if (first[0] >= 'a' && first[0] <= 'z') first[0] = static_cast<char>(first[0] - 'a' + 'A');
    kb.errors.Refusal({first, "would share the file " + file, "Nothing was exported."});
    refused = true;
  };
  ForEachTree(kb, [&](int top) {
    AggregatesPre(kb, top, [&](int a) {
      if (refused) return;
      std::vector<int> groups;
      for (int g = 1; g <= kb.grp_count; ++g) {
        if (HasRuleTable(kb, a, g)) groups.push_back(g);
      }
      const std::string base = names.Base(kb, a);
      for (std::size_t i = 0; i < groups.size() && !refused; ++i) {
        const std::string ext = fnc_ext(groups[i]);
        const std::string group = Quoted("group", kb.grp[groups[i]].Name());
        if (ext == att_ext) refuse(kb_obj, group, base + ext);
        for (std::size_t j = 0; j < i && !refused; ++j) {
          if (fnc_ext(groups[j]) == ext)
            refuse(Quoted("groups", kb.grp[groups[j]].Name()),
                   "\"" + kb.grp[groups[i]].Name() + "\"", base + ext);
        }
      }
      if (refused) return;
      auto files_of = [&](const std::string& b) {
        std::vector<std::string> files{b + att_ext};
        for (int g : groups) files.push_back(b + fnc_ext(g));
        return files;
      };
      auto clash = [&](const std::string& b) -> const std::string* {
        for (const std::string& f : files_of(b)) {
          if (const auto it = taken.find(f); it != taken.end()) return &it->first;
        }
        return nullptr;
      };
      std::string text = names.Text(kb, a);
      if (const std::string* first = clash(base)) {
        const std::string file = *first;
        bool free = false;
        for (char letter = 'A'; letter <= 'Z' && !free; ++letter) {
          text.back() = letter;
          free = clash(ShortName(text, kShortLen)) == nullptr;
        }
        if (!free) {
          refuse(taken[file], Quoted("attribute", kb.A(a).text.Name()), file);
          return;
        }
        names.Rename(a, text);
      }
      const std::string att = Quoted("attribute", kb.A(a).text.Name());
      for (const std::string& f : files_of(names.Base(kb, a))) taken[f] = att;
    });
  });
  if (planned != nullptr)
    for (const auto& entry : taken) planned->push_back(entry.first);
  return !refused;
}

}  // namespace

std::string ShortName(std::string_view name, int k) {
  std::string out(static_cast<std::size_t>(k), '0');
  for (int i = 0; i < k && i < static_cast<int>(name.size()); ++i) {
    const char c = name[static_cast<std::size_t>(i)];
    if (c >= 'A' && c <= 'Z') out[static_cast<std::size_t>(i)] = c;
    if (c >= 'a' && c <= 'z') out[static_cast<std::size_t>(i)] = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string ShortText(std::string_view name) {
  return Padded(name, kShortLen, true);
}
std::string LongText(std::string_view desc) {
  return Padded(desc, kLongLen, true);
}
std::string OptionName(std::string_view name) {
  return Padded(name, kOptionLen, false);
}

bool TorvelFileNames(KnowledgeBase& kb, std::vector<std::string>& files) {
  ExportNames names;
  files.clear();
  return PlanNames(kb, names, &files);
}

int WriteTorvelTo(KnowledgeBase& kb, const std::string& dir, ExportDisplay& display) {
  ExportNames names;
  if (!PlanNames(kb, names)) return kTorvelRefused;
  display.ShowStatus(kTorvelStatus);
  FileSet files(kb, dir);
  const std::string kb_name = kb.text.Name();
  ForEachTree(kb, [&](int top) {
    AggregatesPre(kb, top, [&](int a) {
      const std::string base = names.Base(kb, a);
      for (int g = 1; g <= kb.grp_count && !files.Failed(); ++g) {
        const std::string fnc_ext = ".0" + ShortName(kb.grp[g].Name(), 2);
        if (g == 1) {
          files.Write(base, "." + ShortName(kb_name, 3),
                      [&](TextWriter& out) { AttributeFile(kb, names, a, out); });
        }
        if (HasRuleTable(kb, a, g)) {
          files.Write(base, fnc_ext, [&](TextWriter& out) { FunctionBody(kb, a, g, out); });
        }
      }
    });
  });
  const std::string kb_base = ShortName(kb_name, kShortLen);
  files.Write(kb_base, ".KKB", [&](TextWriter& out) { TreeFile(kb, names, out); });
  if (kb.opt_count > 0) {
    files.Write(kb_base, ".ALT", [&](TextWriter& out) { OptionFile(kb, true, out); });
    files.Write(kb_base, ".OPT", [&](TextWriter& out) { OptionFile(kb, false, out); });
  }
  display.ClearStatus();
  return files.Result();
}

int WriteTorvel(KnowledgeBase& kb, ExportDisplay& display) {
  return WriteTorvelTo(kb, "", display);
}

int WriteTorvel(KnowledgeBase& kb) {
  ExportDisplay none;
  return WriteTorvel(kb, none);
}

int WriteGraphicsTo(KnowledgeBase& kb, int a, int g, const std::string& dir,
                    ExportDisplay& display) {
  display.ShowStatus(kGraphicsStatus);
  FileSet files(kb, dir);
  const ExportNames names;
  files.Write(kGraphicsAttFile, "", [&](TextWriter& out) { AttributeFile(kb, names, a, out); });
  files.Write(kGraphicsFncFile, "", [&](TextWriter& out) { FunctionBody(kb, a, g, out); });
  display.ClearStatus();
  return files.Result();
}

int WriteGraphics(KnowledgeBase& kb, int a, int g, ExportDisplay& display) {
  return WriteGraphicsTo(kb, a, g, "", display);
}

}  // namespace kav::files
