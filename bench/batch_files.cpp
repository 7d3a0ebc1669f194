// The files the batch figures (scripts/batch_figures) are measured on, written into a
// directory: the largest knowledge base the limits allow (LARGEST.KAV) with a table of crisp
// rows and one of two-value distributions, a knowledge base of the car-evaluation data set's
// shape (CAR.KAV: six basic attributes under four functions, 10 attributes) with a table of
// crisp rows, and every combination of the car's values (CAR_ALL.csv), from which the
// minimal lookup program (batch_limit) makes its tables.
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "files/kb_save.h"
#include "model/att_context.h"
#include "model/attribute_tree.h"
#include "model/domain.h"
#include "model/utility_function.h"
#include "tests/files/kb_env.h"

namespace {

using kav::files::KbEnv;
using kav::model::KnowledgeBase;
using kav::store::TextRec;

// Car (unacc, acc, good, vgood) over Price (buying, maint) and Tech (Comfort (doors,
// persons, lug_boot), safety). A rule gives the one value nearest to the mean of its
// arguments' positions, so crisp rows give crisp results, as in the data set.
void BuildCarKb(KnowledgeBase& kb) {
  kb.text = TextRec::Make("CAR");
  const auto att = [&](int parent, int k, const std::string& name,
                       const std::vector<std::string>& values) {
    const int a = kav::model::InsAtt(kb, parent, k);
    kb.A(a).text = TextRec::Make(name);
    kav::model::MakeDom(kb, a, kav::model::kDomDiscrete);
    for (std::size_t v = 0; v < values.size(); ++v) {
      kav::model::AddDomVal(kb, a, static_cast<int>(v + 1), TextRec::Make(values[v]), true);
    }
    return a;
  };
  const int car = att(kav::model::kRoot, 1, "car", {"unacc", "acc", "good", "vgood"});
  const int price = att(car, 1, "price", {"high", "med", "low", "vlow"});
  const int tech = att(car, 2, "tech", {"bad", "acc", "good", "vgood"});
  att(price, 1, "buying", {"vhigh", "high", "med", "low"});
  att(price, 2, "maint", {"vhigh", "high", "med", "low"});
  const int comfort = att(tech, 1, "comfort", {"bad", "acc", "good", "vgood"});
  att(tech, 2, "safety", {"low", "med", "high"});
  att(comfort, 1, "doors", {"2", "3", "4", "5more"});
  att(comfort, 2, "persons", {"2", "4", "more"});
  att(comfort, 3, "lug_boot", {"small", "med", "big"});
  for (int a : {car, price, tech, comfort}) {
    kav::model::AttCtx ctx;
    kav::model::AccCtx(kb, a, 1, ctx);
    std::vector<int> counts;
    for (int i = 1; i <= kb.A(a).low_count; ++i) counts.push_back(ctx.low_count[i]);
    kav::model::RelCtx(kb, ctx);
    int size = 0;
    kav::model::CreDisFnc(kb, a, 1, 0, size);
    kav::model::CreFnc(kb, a, 1, 0, size);
    auto f = kb.LockFnc(kb.A(a).fnc[1]);
    for (int k = 0; k < size; ++k) {
      double mean = 0;
      int rest = k;
      for (int n : counts) {
        mean += static_cast<double>(rest % n) / (n - 1) / counts.size();
        rest /= n;
      }
      const auto v = static_cast<std::int16_t>(1 + static_cast<int>(mean * 3 + 0.5));
      f->SetRule(k, kav::store::RuleRec{1, v, v});
    }
    f->SetEntered(size);
    f.Mod();
  }
}

struct Column {
  std::string name;
  std::vector<std::string> values;
};

std::vector<Column> Basics(KnowledgeBase& kb) {
  std::vector<Column> cols;
  for (int b = kb.first_basic; b != 0; b = kb.A(b).links[2]) {
    Column c{kb.A(b).text.Name(), {}};
    auto d = kb.LockDom(kb.A(b).dom);
    for (int v = 1; v <= d->Count(); ++v) c.values.push_back(d->Value(v).Name());
    cols.push_back(c);
  }
  return cols;
}

// A header naming every basic attribute, then rows of cells by name: crisp, or two values
// with memberships.
void WriteTable(const std::vector<Column>& cols, const std::string& path, long rows,
                bool distributions) {
  std::mt19937 rng(7);
  std::ofstream out(path, std::ios::binary);
  for (std::size_t i = 0; i < cols.size(); ++i) out << (i ? "," : "") << cols[i].name;
  out << '\n';
  const char* mems[] = {"0.25", "0.5", "0.75", "1"};
  std::string line;
  for (long r = 1; r <= rows; ++r) {
    line.clear();
    for (std::size_t i = 0; i < cols.size(); ++i) {
      const auto& v = cols[i].values;
      const std::size_t n = v.size();
      const std::size_t x = rng() % n;
      if (i) line += ',';
      line += v[x];
      if (distributions && n > 1) {
        line += '/';
        line += mems[rng() % 4];
        line += ' ';
        line += v[(x + 1) % n];
        line += '/';
        line += mems[rng() % 4];
      }
    }
    line += '\n';
    out << line;
  }
}

void WriteAll(const std::vector<Column>& cols, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  for (std::size_t i = 0; i < cols.size(); ++i) out << (i ? "," : "") << cols[i].name;
  out << '\n';
  std::vector<std::size_t> at(cols.size(), 0);
  for (;;) {
    for (std::size_t i = 0; i < cols.size(); ++i) out << (i ? "," : "") << cols[i].values[at[i]];
    out << '\n';
    std::size_t i = 0;
    while (i < cols.size() && ++at[i] == cols[i].values.size()) at[i++] = 0;
    if (i == cols.size()) break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: batch_files DIR ROWS\n");
    return 2;
  }
  const std::string dir = argv[1];
  const long rows = std::stol(argv[2]);
  {
    KbEnv env;
    kav::files::BuildLargestKb(env.kb());
    if (kav::files::SaveBase(env.kb(), dir + "/LARGEST.KAV") != 0) return 1;
    const auto cols = Basics(env.kb());
    WriteTable(cols, dir + "/LARGEST_CRISP.csv", rows, false);
    WriteTable(cols, dir + "/LARGEST_DIST.csv", rows, true);
  }
  {
    KbEnv env;
    BuildCarKb(env.kb());
    if (kav::files::SaveBase(env.kb(), dir + "/CAR.KAV") != 0) return 1;
    const auto cols = Basics(env.kb());
    WriteTable(cols, dir + "/CAR.csv", rows * 5, false);
    WriteAll(cols, dir + "/CAR_ALL.csv");
  }
  return 0;
}
