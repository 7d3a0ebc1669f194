// The limit a batch run is measured against: a minimal program that does the same work for a
// table of crisp rows of known values, with no knowledge base at all. It reads the results of
// every combination of the values (a table that kavtool batch wrote, header first) and then
// the table IN: each row split at its commas, each cell found among its column's values, the
// results looked up by the combination's number and written after the row.
//   batch_limit ALL_RESULTS.csv COLUMNS IN.csv OUT.csv
// COLUMNS: how many of ALL_RESULTS' columns are input columns.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: batch_limit ALL_RESULTS.csv COLUMNS IN.csv OUT.csv\n");
    return 2;
  }
  const std::size_t width = std::stoul(argv[2]);
  std::ifstream all(argv[1], std::ios::binary);
  std::string line, header;
  std::getline(all, header);
  std::vector<std::vector<std::string>> values(width);
  std::vector<std::pair<std::vector<int>, std::string>> rows;
  while (std::getline(all, line)) {
    std::vector<int> at;
    std::size_t p = 0;
    for (std::size_t i = 0; i < width; ++i) {
      const std::size_t e = line.find(',', p);
      const std::string v = line.substr(p, e - p);
      auto& vs = values[i];
      std::size_t k = 0;
      while (k < vs.size() && vs[k] != v) ++k;
      if (k == vs.size()) vs.push_back(v);
      at.push_back(static_cast<int>(k));
      p = e + 1;
    }
    rows.emplace_back(at, line.substr(p - 1) + "\n");
  }
  std::vector<std::size_t> stride(width, 1);
  for (std::size_t i = 1; i < width; ++i) stride[i] = stride[i - 1] * values[i - 1].size();
  std::vector<std::string> table(stride[width - 1] * values[width - 1].size());
  for (const auto& [at, text] : rows) {
    std::size_t k = 0;
    for (std::size_t i = 0; i < width; ++i) k += at[i] * stride[i];
    table[k] = text;
  }
  std::FILE* in = std::fopen(argv[3], "rb");
  std::FILE* out = std::fopen(argv[4], "wb");
  if (in == nullptr || out == nullptr) return 1;
  std::vector<char> buf(1 << 20);
  std::string outbuf, rest;
  bool first = true;
  long n = 0;
  for (;;) {
    const std::size_t got = std::fread(buf.data(), 1, buf.size(), in);
    if (got == 0) break;
    rest.append(buf.data(), got);
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = rest.find('\n', start);
      if (end == std::string::npos) break;
      const char* p = rest.data() + start;
      const char* stop = rest.data() + end;
      outbuf.append(p, stop);
      if (first) {
        outbuf.resize(outbuf.size() - (stop - p));
        outbuf += header + "\n";
        first = false;
      } else {
        std::size_t k = 0;
        for (std::size_t i = 0; i < width; ++i) {
          const char* e = static_cast<const char*>(std::memchr(p, ',', stop - p));
          if (e == nullptr) e = stop;
          const auto& vs = values[i];
          std::size_t x = 0;
          while (x < vs.size() && (vs[x].size() != static_cast<std::size_t>(e - p) ||
                                   std::memcmp(vs[x].data(), p, e - p) != 0)) {
            ++x;
          }
          if (x == vs.size()) return 1;
          k += x * stride[i];
          p = e + 1;
        }
        outbuf += table[k];
        ++n;
      }
      start = end + 1;
      if (outbuf.size() > (1 << 20)) {
        std::fwrite(outbuf.data(), 1, outbuf.size(), out);
        outbuf.clear();
      }
    }
    rest.erase(0, start);
  }
  std::fwrite(outbuf.data(), 1, outbuf.size(), out);
  std::fclose(out);
  std::fclose(in);
  std::fprintf(stderr, "%ld rows\n", n);
  return 0;
}
