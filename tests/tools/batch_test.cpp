// The batch evaluation of a table of options on a small knowledge base: what each kind of
// cell gives, the header and quoting rules, and every fault with its line and column. The
// chain attributes copy the basic values they chain from, so their columns show each cell as
// the evaluation takes it.
#include "tools/batch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "eval/cycle.h"
#include "eval/evaluation.h"
#include "eval/propagation.h"
#include "files/ascii_load.h"
#include "model/att_context.h"
#include "model/attribute_tree.h"
#include "model/groups.h"
#include "model/options.h"
#include "model/utility_function.h"
#include "model/value_vectors.h"
#include "platform/cp437.h"
#include "reports/text_pieces.h"
#include "tests/files/kb_env.h"
#include "tests/model/model_fixture.h"
#include "tools/csv.h"

namespace kav::tools {
namespace {

using files::CrLf;
using files::KbEnv;
using namespace std::string_literals;

// Top (bad, good) over Colour (red, green, "blue, dark") and Hue, a chain of Colour; Weight
// (kg, one decimal) and Heavy, a chain of it. One group, no functions.
std::string TinyKif() {
  return CrLf({" KAV I1.5", " ATT Top", "L1", " DOM D+", "Nbad", "Ngood", " ATT Colour", "L2",
               " DOM D+", "Nred", "Ngreen", "Nblue, dark", " ATT Hue", "L2 C2", " DOM D+", "Nred",
               "Ngreen", "Nblue, dark", " ATT Weight", "L1", " DOM C~ d1Nkg", " ATT Heavy",
               "L1 C4", " DOM C~ d1Nkg", " GRP g"});
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class BatchTest : public ::testing::Test {
 protected:
  KbEnv env;

  void Load(const std::string& kif) {
    std::ofstream(env.Path("KB.KIF"), std::ios::binary) << kif;
    ASSERT_EQ(files::LoadAsc(env.kb(), env.Path("KB.KIF")), 0);
  }
  // The table evaluated; the results or "FAULT " and the fault.
  std::string Batch(const std::string& table) {
    std::ofstream(env.Path("IN.csv"), std::ios::binary) << table;
    Progress quiet(stderr, false);
    const BatchOutcome r = WriteBatch(env.kb(), env.Path("IN.csv"), env.Path("OUT.csv"), quiet);
    if (!r.fault.empty()) return "FAULT " + r.fault;
    EXPECT_TRUE(r.Ok()) << r.io_code << " " << r.cycle;
    return Slurp(env.Path("OUT.csv"));
  }
};

TEST_F(BatchTest, EveryKindOfCellAsTheEvaluationTakesIt) {
  Load(TinyKif());
  struct Case {
    std::string colour, weight;  // the cells as written in the table
    std::string hue, heavy;      // the chains' cells as written in the results
  };
  const std::vector<Case> cases{
      {"red", "12.5", "red", "12.5kg"},
      {"GREEN", "0", "green", "0.0kg"},
      {"\"  Blue, Dark \"", "-3.25", "\"blue, dark\"", "-3.2kg"},
      {"2", "1e2", "green", "100.0kg"},
      {"*", "7", "*", "7.0kg"},
      {"", "7", "*", "7.0kg"},
      {" red/0.5  green/1 ", "7", "\"red/0.50,green\"", "7.0kg"},
      {"\"blue, dark/0.25 red/.5\"", "7", "\"red/0.50,blue, dark/0.25\"", "7.0kg"},
      {"3/0.5 1", "7", "\"red,blue, dark/0.50\"", "7.0kg"},
      {"\"red/1 green/0.4 blue, dark\"", "7", "\"red,green/0.40,blue, dark\"", "7.0kg"},
      {"red/0", "7", "<null>", "7.0kg"},
  };
  // The input fields come back as they were read, quoted only where they must be.
  std::string table = "Colour,Weight\n";
  for (const Case& c : cases) table += c.colour + "," + c.weight + "\n";
  std::istringstream got(Batch(table));
  std::string line;
  std::getline(got, line);
  EXPECT_EQ(line, "Colour,Weight,Top,Hue,Heavy");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour + " " + c.weight);
    ASSERT_TRUE(std::getline(got, line));
    EXPECT_EQ(line, c.colour + "," + c.weight + ",*," + c.hue + "," + c.heavy);
  }
  EXPECT_FALSE(std::getline(got, line)) << line;
}

// The probabilistic method normalises basic values by their sum, undefined ones included,
// and so the undefined result of an aggregate without a function. A sum within rounding of
// 1 (the largest stored real below 1) is divided too.
TEST_F(BatchTest, BasicValuesAreNormalisedAsTheMethodDoes) {
  Load(TinyKif());
  env.kb().prop_comb = 2;
  env.kb().prop_norm = 2;
  EXPECT_EQ(Batch("Colour\nred/0.4 green/0.4\n*\n\"blue, dark/0.3\"\nred/0.9999999999990905\n"),
            "Colour,Top,Hue,Heavy\n"
            "red/0.4 green/0.4,\"bad/0.50,good/0.50\",\"red/0.50,green/0.50\",1.0kg\n"
            "*,\"bad/0.50,good/0.50\",\"red/0.33,green/0.33,blue, dark/0.33\",1.0kg\n"
            "\"blue, dark/0.3\",\"bad/0.50,good/0.50\",\"blue, dark\",1.0kg\n"
            "red/0.9999999999990905,\"bad/0.50,good/0.50\",red,1.0kg\n");
}

TEST_F(BatchTest, HeaderQuotingLineEndsAndTheOptionColumn) {
  Load(TinyKif());
  // A byte-order mark, CR LF line ends, a header in another case with blanks, the option
  // column, quoted fields with commas, quotes and a line end, no Weight column (so Heavy is
  // undefined: the report shows its first membership, 1.0), no line end at the end.
  EXPECT_EQ(Batch("\xEF\xBB\xBF OPTION , colour \r\n"
                  "\"say \"\"hi\"\", then\",red\r\n"
                  "\"two\r\nlines\",\"green\"\r\n"
                  ",blue, dark"),
            "FAULT 5:7: more fields where the header has 2");
  EXPECT_EQ(Batch("\xEF\xBB\xBF OPTION , colour \r\n"
                  "\"say \"\"hi\"\", then\",red\r\n"
                  "\"two\r\nlines\",\"green\"\r\n"
                  ",\"blue, dark\""),
            " OPTION , colour ,Top,Hue,Heavy\n"
            "\"say \"\"hi\"\", then\",red,*,red,1.0kg\n"
            "\"two\r\nlines\",green,*,green,1.0kg\n"
            ",\"blue, dark\",*,\"blue, dark\",1.0kg\n");
  // A header alone gives the header; an empty line is a row of one empty field.
  EXPECT_EQ(Batch("Weight\n"), "Weight,Top,Hue,Heavy\n");
  EXPECT_EQ(Batch("Weight\r\n"), "Weight,Top,Hue,Heavy\n");
  EXPECT_EQ(Batch("option\n\n"), "option,Top,Hue,Heavy\n,*,*,1.0kg\n");
  EXPECT_EQ(Batch("option,Weight\n\n"), "FAULT 2:1: 1 field where the header has 2");
}

TEST_F(BatchTest, GroupsNameTheResultColumns) {
  std::ofstream(env.Path("G.KIF"), std::ios::binary)
      << CrLf({" KAV I1.5", " ATT Top", "L1", " DOM D+", "Nbad", "Ngood", " ATT Colour", "L2",
               " DOM D+", "Nred", "Ngreen", " GRP Buyer", " FNC DI I1", "S2 MC+", "R1 R2",
               " GRP", " FNC DI I1", "S2 MC+", "R2 R1"});
  KbEnv two;
  ASSERT_EQ(files::LoadAsc(two.kb(), env.Path("G.KIF")), 0);
  std::ofstream(env.Path("IN.csv"), std::ios::binary) << "Colour\nred\ngreen/0.5 red/1\n";
  Progress quiet(stderr, false);
  ASSERT_TRUE(WriteBatch(two.kb(), env.Path("IN.csv"), env.Path("OUT.csv"), quiet).Ok());
  EXPECT_EQ(Slurp(env.Path("OUT.csv")),
            "Colour,Top [Buyer],Top [2]\n"
            "red,bad,good\n"
            "green/0.5 red/1,\"bad,good/0.50\",\"bad/0.50,good\"\n");
}

TEST_F(BatchTest, EveryFaultWithItsLineAndColumn) {
  Load(TinyKif());
  struct Case {
    std::string table;
    std::string fault;
  };
  const std::vector<Case> cases{
      {"", "1:1: no header row"},
      {"Colour,Size\n", "1:8: unknown attribute \"Size\""},
      {"Colour,,Weight\n", "1:8: unknown attribute \"\""},
      {"Hue\n", "1:1: unknown attribute \"Hue\""},  // a chain takes no values
      {"Colour, colour \n", "1:8: column \" colour \" named twice"},
      {"option,Colour,Option\n", "1:15: column \"Option\" named twice"},
      {"Colour\nred\npurple\n", "3:1: option 2: unknown value \"purple\" of Colour"},
      {"Colour\n4\n", "2:1: option 1: unknown value \"4\" of Colour"},
      {"Colour\nred green\n", "2:1: option 1: unknown value \"red green\" of Colour"},
      {"option,Colour\nAlpha,red/x\n", "2:7: option Alpha: membership \"x\" is not a number"},
      {"Colour\nred/ green/1\n", "2:1: option 1: membership \"\" is not a number"},
      {"Colour\nred/1.5\n", "2:1: option 1: membership \"1.5\" is not between 0 and 1"},
      {"Colour\nred/-0.1\n", "2:1: option 1: membership \"-0.1\" is not between 0 and 1"},
      {"Colour\nred/nan\n", "2:1: option 1: membership \"nan\" is not a number"},
      {"Colour\nred/0.5 purple/0.5\n", "2:1: option 1: unknown value \"purple\" of Colour"},
      {"Colour\nred/0.5 RED/0.2\n", "2:1: option 1: value \"RED\" named twice"},
      {"Weight\nheavy\n", "2:1: option 1: \"heavy\" is not a number"},
      {"Weight\n12kg\n", "2:1: option 1: \"12kg\" is not a number"},
      {"Colour,Weight\nred,1,2\n", "2:7: more fields where the header has 2"},
      {"Colour,Weight\nred\n", "2:4: 1 field where the header has 2"},
      {"Colour,Weight\r\nred,1\r\nred\r\n", "3:4: 1 field where the header has 2"},
      {"Colour\n\"red\n", "2:1: a quoted field is not closed"},
      {"Colour\n\"red\"x\n", "2:6: text after the closing quote of a field"},
      {"Colour\nre\"d\n", "2:3: a quote inside a field that is not quoted"},
      {"Colour\n\xFF\n", "2:1: not UTF-8"},
      {"Colour\n\xC0\xAF\n", "2:1: not UTF-8"},  // an overlong '/'
      {"Col\xC3our\n", "1:1: not UTF-8"},
      {"Colour\nr\xC3\xA9\x64\n", "2:1: option 1: unknown value \"r\xC3\xA9\x64\" of Colour"},
      {"Colour\n\xE2\x82\xAC\n", "2:1: option 1: unknown value \"\xE2\x82\xAC\" of Colour"},
      // Lines count line ends inside quoted fields; columns count characters, not bytes.
      {"option,Colour\n\"two\nlines\",purple\n",
       "3:8: option two\nlines: unknown value \"purple\" of Colour"},
      {"option,Colour\n\xC3\x84pfel,purple\n",
       "2:7: option \xC3\x84pfel: unknown value \"purple\" of Colour"},
      {"option,Colour\n,purple\n", "2:2: option 1: unknown value \"purple\" of Colour"},
      {"Colour\n" + std::string(CsvReader::kMaxField + 1, 'r') + "\n",
       "2:1: a field longer than 65536 bytes"},
      // A NUL byte would go into the results as it is: refused where it stands.
      {"option,Colour\nA\0b,red\n"s, "2:2: a NUL byte in a field"},
      {"option,Colour\n\"\xC3\x84\n\0\",red\n"s, "3:1: a NUL byte in a field"},
      {"option,Colour\nx,red\0\n"s, "2:6: a NUL byte in a field"},
      {"opt\0ion,Colour\n"s, "1:4: a NUL byte in a field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table.substr(0, 60));
    EXPECT_EQ(Batch(c.table), "FAULT " + c.fault);
  }
}

TEST_F(BatchTest, ACycleStopsBeforeTheTableIsRead) {
  Load(CrLf({" KAV I1.5", " ATT Alpha", "L1", " DOM D+", "Na", "Nb", " ATT x", "L2", " DOM D+",
             "Na", "Nb", " ATT c", "L2 C1", " DOM D+", "Na", "Nb", " GRP g"}));
  Progress quiet(stderr, false);
  const BatchOutcome r = WriteBatch(env.kb(), env.Path("NONE.csv"), env.Path("OUT.csv"), quiet);
  EXPECT_NE(r.cycle, 0);
  EXPECT_EQ(env.kb().A(r.cycle).text.Name(), "Alpha");
  EXPECT_EQ(r.io_code, 0);
  EXPECT_FALSE(std::filesystem::exists(env.Path("OUT.csv")));
}

// The model's own options and everything else of the knowledge base stay as they were.
TEST_F(BatchTest, TheKnowledgeBaseIsLeftAlone) {
  const std::string flat = std::string(KAV_EXAMPLES_DIR) + "/FLAT.KIF";
  ASSERT_EQ(files::LoadAsc(env.kb(), flat), 0);
  const auto dump = [&] {
    return files::DumpModel(
        env.kb(), [](std::ostream&, int, int) {},
        [](std::ostream& os, int, const store::ValElem& e) {
          os << int(e.flag);
          for (double m : e.mem) os << " " << m;
        });
  };
  const std::string before = dump();
  const bool modified = env.kb().modified, changed = env.kb().opt_changed;
  EXPECT_NE(Batch("Rent,Noise\nlow,quiet\nhigh,loud/0.5 quiet/0.5\n").substr(0, 6), "FAULT ");
  EXPECT_EQ(dump(), before);
  EXPECT_EQ(env.kb().modified, modified);
  EXPECT_EQ(env.kb().opt_changed, changed);
}

// The cuts between blocks: after whole records only, each block as short as it may be, with
// the line it starts on and the records before it counted as a reader of the whole table
// counts them (line ends in quotes, CR LF, lone CRs, the one at the very end).
TEST(CsvBlocksTest, BlocksEndAtRecordEnds) {
  KbEnv env;
  std::string table = "\xEF\xBB\xBFh1,h2\n";
  std::mt19937 rng(3);
  const char* pieces[] = {"a,b", "\"q\nq\",x", "\"c,\r\nd\"\"\",y", "", "zzzzzzzzzz,w"};
  const char* ends[] = {"\n", "\r\n", "\r"};
  for (int i = 0; i < 3000; ++i) table += std::string(pieces[rng() % 5]) + ends[rng() % 3];
  table += "last,\r";
  std::ofstream(env.Path("T.csv"), std::ios::binary) << table;
  for (std::size_t min : {1, 7, 100, 5000, 100000}) {
    SCOPED_TRACE(min);
    CsvBlocks blocks;
    ASSERT_EQ(blocks.Open(env.Path("T.csv")), 0);
    CsvReader whole;
    whole.Reset(std::string_view(table).substr(3), CsvPos{});
    std::vector<CsvField> fields, again;
    std::size_t count = 0, n = 0;
    CsvBlock b;
    std::string joined;
    long records = 0;
    int cuts = 0;
    while (blocks.Next(b, min)) {
      ++cuts;
      EXPECT_EQ(b.records, records);
      CsvReader part;
      part.Reset(b.text, b.start);
      long in_block = 0;
      while (part.Next(fields, count, 10)) {
        ASSERT_TRUE(whole.Next(again, n, 10));
        ASSERT_EQ(count, n);
        for (std::size_t i = 0; i < n; ++i) {
          ASSERT_EQ(fields[i].text, again[i].text);
          ASSERT_EQ(fields[i].pos.line, again[i].pos.line) << records + in_block;
          ASSERT_EQ(fields[i].pos.col, again[i].pos.col);
        }
        ++in_block;
      }
      ASSERT_EQ(part.Fault(), "");
      EXPECT_GT(in_block, 0);
      records += in_block;
      // Only the table's last block is shorter than asked; none holds a record more than it needs.
      if (joined.size() + b.text.size() + 3 < table.size()) EXPECT_GE(b.text.size(), min);
      joined += b.text;
    }
    EXPECT_EQ(blocks.IoError(), 0);
    EXPECT_FALSE(whole.Next(again, n, 10));
    EXPECT_EQ(joined, table.substr(3));
    if (min == 100) EXPECT_GT(cuts, 100);
  }
}

// A table of many blocks: every kind of line end, quoted fields with line ends and commas
// across the blocks' cuts. Evaluated on one thread and on four, the results are the same,
// in order, and a fault deep in the table is found at its own line and column.
TEST_F(BatchTest, BlocksOfALongTableOnSeveralThreads) {
  Load(TinyKif());
  const char* ends[] = {"\n", "\r\n", "\r"};
  const char* colours[] = {"red", "green", "\"blue, dark\"", "red/0.5 green/0.25", "*"};
  std::string table = "option,Colour,Weight\n", want = "option,Colour,Weight,Top,Hue,Heavy\n";
  long line = 2;
  for (int i = 0; i < 30000; ++i) {
    std::string name = "o" + std::to_string(i);
    long lines = 1;
    if (i % 7 == 0) {
      name = "\"o, " + std::to_string(i) + "\r\nsecond line\nthird\"";
      lines = 3;
    }
    const std::string colour = colours[i % 5];
    const std::string row = name + "," + colour + "," + std::to_string(i % 50);
    table += row + ends[i % 3];
    const char* hue[] = {"red", "green", "\"blue, dark\"", "\"red/0.50,green/0.25\"", "*"};
    want += row + ",*," + hue[i % 5] + "," + std::to_string(i % 50) + ".0kg\n";
    line += lines;
  }
  for (int jobs : {1, 4}) {
    SCOPED_TRACE(jobs);
    BatchOptions options;
    options.jobs = jobs;
    std::ofstream(env.Path("IN.csv"), std::ios::binary) << table;
    Progress quiet(stderr, false);
    const BatchOutcome r =
        WriteBatch(env.kb(), env.Path("IN.csv"), env.Path("OUT.csv"), quiet, options);
    ASSERT_TRUE(r.Ok()) << r.fault;
    EXPECT_EQ(r.rows, 30000);
    EXPECT_TRUE(Slurp(env.Path("OUT.csv")) == want);
    // Faults in two late blocks: the first one is shown.
    std::ofstream(env.Path("IN.csv"), std::ios::binary)
        << table << "\"x\r\ny\",purple,1\n" << table << "o,red,heavy\n";
    const BatchOutcome f =
        WriteBatch(env.kb(), env.Path("IN.csv"), env.Path("OUT.csv"), quiet, options);
    EXPECT_EQ(f.fault, std::to_string(line + 1) + ":4: option x\r\ny: unknown value \"purple\" of Colour");
  }
}

// A full disk while the blocks are written (by the main thread, or by the others) is a write
// error of the results.
TEST_F(BatchTest, AFullDiskIsAWriteError) {
  Load(TinyKif());
  std::string table;
  for (int i = 0; i < 20000; ++i) table += "red,1\n";
  std::ofstream(env.Path("IN.csv"), std::ios::binary) << table;
  std::ofstream(env.Path("COLS.csv"), std::ios::binary) << "Colour,Weight\n";
  for (int jobs : {1, 3}) {
    SCOPED_TRACE(jobs);
    // No header, so the first thing written is a block.
    BatchOptions options;
    options.jobs = jobs;
    options.header = false;
    options.columns = env.Path("COLS.csv");
    Progress quiet(stderr, false);
    const BatchOutcome r = WriteBatch(env.kb(), env.Path("IN.csv"), "/dev/full", quiet, options);
    EXPECT_EQ(r.io_code, 101);
    EXPECT_EQ(r.io_file, "/dev/full");
    EXPECT_EQ(r.fault, "");
  }
}

// Without a header the columns are named by another file's first record, and the results
// have no header either.
TEST_F(BatchTest, ColumnsFromAnotherFile) {
  Load(TinyKif());
  std::ofstream(env.Path("COLS.csv"), std::ios::binary) << "Weight,Colour\nignored,rows\n";
  std::ofstream(env.Path("IN.csv"), std::ios::binary) << "2,red\n3,green\n4,purple\n";
  BatchOptions options;
  options.header = false;
  options.columns = env.Path("COLS.csv");
  Progress quiet(stderr, false);
  BatchOutcome r = WriteBatch(env.kb(), env.Path("IN.csv"), env.Path("OUT.csv"), quiet, options);
  EXPECT_EQ(r.fault, "3:3: option 3: unknown value \"purple\" of Colour");
  EXPECT_EQ(r.fault_file, env.Path("IN.csv"));
  std::ofstream(env.Path("IN.csv"), std::ios::binary) << "2,red\n3,green\n";
  r = WriteBatch(env.kb(), env.Path("IN.csv"), env.Path("OUT.csv"), quiet, options);
  ASSERT_TRUE(r.Ok()) << r.fault;
  EXPECT_EQ(Slurp(env.Path("OUT.csv")), "2,red,*,red,2.0kg\n3,green,*,green,3.0kg\n");
  // A fault of the columns file names that file.
  std::ofstream(env.Path("COLS.csv"), std::ios::binary) << "Weight,Size\n";
  r = WriteBatch(env.kb(), env.Path("IN.csv"), env.Path("OUT.csv"), quiet, options);
  EXPECT_EQ(r.fault, "1:8: unknown attribute \"Size\"");
  EXPECT_EQ(r.fault_file, env.Path("COLS.csv"));
}

// Random knowledge bases (trees of 2 to 4 values, contiguous basic attributes, chains, up to
// three groups, functions with entered rules or none, each method) and random options, given
// both as options of the knowledge base and evaluated there, and as a table: every result
// cell is the report's text of what the evaluation computed, with one thread and with three.
class RandomBatchTest : public model::ModelTest {
 protected:
  std::mt19937 rng{1};
  int R(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  std::string Path(const std::string& name) { return (dir_ / name).string(); }

  std::vector<int> Atts(bool basic) {
    std::vector<int> out;
    for (int a = 2; a <= kb().max_att; ++a) {
      if (!kb().A(a).free && (kb().A(a).kind == model::kBasic) == basic) out.push_back(a);
    }
    return out;
  }
  void Build() {
    model::NewBase(kb());
    for (int i = R(0, 2); i > 0; --i) model::AddGrp(kb(), store::TextRec::Make("g" + std::to_string(i)));
    for (int i = R(4, 12); i > 0; --i) {
      std::vector<int> places{model::kRoot};
      for (int a : Atts(false)) places.push_back(a);
      for (int a : Atts(true)) places.push_back(a);
      const int a = Ins(places[R(0, static_cast<int>(places.size()) - 1)]);
      kb().A(a).text = store::TextRec::Make("a" + std::to_string(a));
    }
    for (int a = 2; a <= kb().max_att; ++a) {
      if (kb().A(a).free) continue;
      GiveDom(a, kb().A(a).kind == model::kBasic && R(0, 5) == 0 ? -1 : R(2, 4));
    }
    for (int i = R(0, 3); i > 0; --i) {
      const std::vector<int> basics = Atts(true), all = Atts(false);
      std::vector<int> sources = basics;
      sources.insert(sources.end(), all.begin(), all.end());
      const int a = basics[R(0, static_cast<int>(basics.size()) - 1)];
      const int src = sources[R(0, static_cast<int>(sources.size()) - 1)];
      const auto ok = [](app::ErrCode rc) { return rc == 0 || rc == app::kConfirmWarning; };
      if (a != src && kb().A(a).kind == model::kBasic && ok(model::CanChainSrc(kb(), a)) &&
          ok(model::CanChain(kb(), a, src))) {
        model::SetChain(kb(), a, src);
      }
    }
    for (int a : Atts(false)) {
      if (kb().A(a).kind != model::kAggregate) continue;
      int rules = 1;
      for (int i = 1; i <= kb().A(a).low_count; ++i) {
        const int n = model::DomSize(kb(), kb().A(a).links[i]);
        if (n >= 2) rules *= n;
      }
      const int n = model::DomSize(kb(), a);
      for (int g = 1; g <= kb().grp_count; ++g) {
        int size = 0;
        const app::ErrCode can = model::CreDisFnc(kb(), a, g, 0, size);
        if (R(0, 4) == 0 || (can != 0 && can != app::kConfirmWarning)) continue;
        std::vector<std::array<int, 3>> entered;
        std::vector<bool> used(rules, false);
        for (int k = R(0, std::min(rules, 6)); k > 0; --k) {
          const int r = R(0, rules - 1), lo = R(1, n);
          if (used[r]) continue;
          used[r] = true;
          entered.push_back({r, lo, R(0, 5) == 0 ? lo - 1 : R(lo, n)});
        }
        GiveFnc(a, g, entered);
      }
    }
    static constexpr int kMethods[3][2] = {{1, 0}, {1, 1}, {2, 2}};
    const auto& m = kMethods[R(0, 2)];
    eval::SetPropagation(kb(), m[0], m[1]);
  }
  // A random cell for basic attribute b, and the element it stands for.
  std::string Cell(int b, std::vector<double>& mem) {
    mem.assign(10, 0.0);
    const int n = model::DomSize(kb(), b);
    if (R(0, 5) == 0) {
      mem.assign(10, 1.0);
      return R(0, 1) ? "*" : "";
    }
    char buf[64];
    if (n == -2) {
      mem[0] = R(-100000, 100000) / 64.0;
      std::snprintf(buf, sizeof buf, "%.17g", mem[0]);
      return buf;
    }
    const int v = R(1, n);
    if (R(0, 1) == 0) {
      mem[v - 1] = 1.0;
      return R(0, 1) ? "v" + std::to_string(v) : std::to_string(v);
    }
    std::string cell;
    for (int x = 1; x <= n; ++x) {
      if (R(0, 2) == 0) continue;
      mem[x - 1] = R(0, 1) ? R(0, 4) / 4.0 : R(0, 1000) / 1000.0;
      std::snprintf(buf, sizeof buf, "%.17g", mem[x - 1]);
      cell += (cell.empty() ? "v" : " v") + std::to_string(x) + "/" + buf;
    }
    if (cell.empty()) mem.assign(10, 1.0);  // no value named: undefined
    return cell;
  }
};

TEST_F(RandomBatchTest, BatchGivesWhatTheEvaluationGives) {
  int compared = 0, crisp_rows = 0, chains = 0, groups = 0, cycles = 0;
  std::set<int> methods;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    rng.seed(seed);
    ASSERT_NO_FATAL_FAILURE(Build());
    model::KnowledgeBase& k = kb();
    if (eval::FindCycle(k) != 0) {
      // The chains made a cycle: the batch refuses as the evaluation does.
      std::ofstream(Path("IN.csv"), std::ios::binary) << "option\n";
      Progress quiet(stderr, false);
      EXPECT_NE(WriteBatch(k, Path("IN.csv"), Path("OUT.csv"), quiet).cycle, 0);
      ++cycles;
      continue;
    }
    methods.insert(k.prop_norm);
    groups = std::max(groups, k.grp_count);
    for (int a : Atts(true)) chains += k.A(a).kind == model::kChain;
    for (int a : Atts(false)) chains += k.A(a).kind == model::kChain;
    std::vector<int> cols;
    for (int b = k.first_basic; b != 0; b = k.A(b).links[2]) {
      if (R(0, 7) != 0) cols.push_back(b);
    }
    std::vector<std::pair<int, int>> results;
    model::PreorderTrees(k, [&](int a) {
      if (k.A(a).kind == model::kBasic) return;
      for (int g = 1; g <= k.grp_count; ++g) results.emplace_back(a, g);
    });
    std::string table = "option";
    for (int b : cols) table += "," + CsvFieldText(platform::Cp437ToUtf8(k.A(b).text.Name()));
    table += "\n";
    // Rounds of as many options as the knowledge base takes, each evaluated; one table.
    std::string want;
    for (int round = 0; round < 4; ++round) {
      model::DelAllOpts(k);
      std::vector<std::string> rows;
      for (int o = 1; o <= k.max_opt; ++o) {
        model::AddOpt(k, o);
        std::string row = "o" + std::to_string(o);
        bool crisp = true;
        for (int b : cols) {
          std::vector<double> mem;
          const std::string cell = Cell(b, mem);
          crisp = crisp && std::count(mem.begin(), mem.end(), 1.0) == 1;
          SetElem(o, b, 1, mem, 1);
          row += "," + CsvFieldText(cell);
        }
        crisp_rows += crisp;
        rows.push_back(row);
      }
      ASSERT_TRUE(eval::EvalAll(k));
      for (int o = 1; o <= k.max_opt; ++o) {
        table += rows[o - 1] + "\n";
        want += rows[o - 1];
        for (const auto& [a, g] : results) {
          want += "," + CsvFieldText(platform::Cp437ToUtf8(
                            reports::OptValText(k, a, o, g, 1 << 20).Text()));
        }
        want += "\n";
      }
    }
    std::ofstream(Path("IN.csv"), std::ios::binary) << table;
    for (int jobs : {1, 3}) {
      SCOPED_TRACE(jobs);
      Progress quiet(stderr, false);
      BatchOptions options;
      options.jobs = jobs;
      const BatchOutcome r = WriteBatch(k, Path("IN.csv"), Path("OUT.csv"), quiet, options);
      ASSERT_TRUE(r.Ok()) << r.fault << r.io_code;
      const std::string got = Slurp(Path("OUT.csv"));
      ASSERT_EQ(got.substr(got.find('\n') + 1), want) << table;
      ++compared;
    }
  }
  EXPECT_EQ(compared + 2 * cycles, 120);
  EXPECT_GT(compared, 100);
  EXPECT_EQ(methods.size(), 3u);
  EXPECT_GE(groups, 3);
  EXPECT_GT(chains, 5);
  EXPECT_GT(crisp_rows, 30);
}

TEST(ProgressTest, ShownOnlyPastTheThresholdAndWhenAsked) {
  const auto run = [](bool shown, long rows) {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* f = open_memstream(&data, &size);
    {
      Progress p(f, shown);
      for (long i = 1; i <= rows; ++i) p.Row(i);
      p.Finish(rows);
    }
    std::fclose(f);
    std::string s(data, size);
    std::free(data);
    return s;
  };
  EXPECT_EQ(run(true, 10000), "");
  EXPECT_EQ(run(false, 30000), "");
  const std::string s = run(true, 30000);
  // Rewritten in place: each update starts with a CR; the last one ends the line.
  ASSERT_GE(s.size(), 2u);
  EXPECT_EQ(s.front(), '\r');
  EXPECT_EQ(s.back(), '\n');
  EXPECT_EQ(s.find('\n'), s.size() - 1);
  const std::string last = s.substr(s.rfind('\r'));
  EXPECT_EQ(last.rfind("\r30000 rows, ", 0), 0u) << last;
  EXPECT_NE(last.find(" rows per second"), std::string::npos) << last;
  EXPECT_NE(s.find("\r10240 rows, "), std::string::npos) << s;
}

}  // namespace
}  // namespace kav::tools
