// Loading the test knowledge bases and reading reports back.
#include "tests/reports/report_fixture.h"

#include "files/ascii_load.h"
#include "model/attribute_tree.h"
#include "reports/ascii_print.h"

namespace kav::reports {

void ReportTest::Load(const std::vector<std::string>& lines) {
  std::string text = " KAV I1.5\r\n";
  for (const std::string& l : lines) text += l + "\r\n";
  const std::string path = env.Path("T.KIF");
  files::WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
  // A fatal assertion returns from Load alone, so after a failed load the calling test still goes
  // on to its own checks.
  ASSERT_EQ(files::LoadAsc(kb(), path), 0);
}

namespace {

// A closing separator adds no empty last line, while an empty line inside is kept: "a\n\nb\n"
// split at "\n" gives "a", "" and "b". An empty text gives no lines.
std::vector<std::string> Split(const std::string& text, std::string_view end) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t e = text.find(end, pos);
    // Without a further separator e is npos; the count e - pos then exceeds what is left, and
    // substr stops at the end of the text.
    lines.push_back(text.substr(pos, e - pos));
    if (e == std::string::npos) break;
    pos = e + end.size();
  }
  return lines;
}

}  // namespace

std::vector<std::string> ReportTest::Printed(const Report& r) {
  return Split(AsciiText(r.out.Data(), r.lay.width), "\n");
}

std::vector<std::string> ReportTest::Lines(const Report& r) {
  return Split(r.out.Data(), "\r\n");
}

int ReportTest::Att(int n) {
  int a = 0;
  EXPECT_TRUE(model::FindAtt(kb(), n, a)) << n;
  return a;
}

void ExpectLines(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
  // Not fatal, so the loop still compares the lines that both lists have; the smaller size keeps
  // it inside both.
  EXPECT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
    EXPECT_EQ(actual[i], expected[i]) << "line " << i;
  }
}

std::string M(std::string_view readable) {
  // {X: ESC X. Junctions: | vertical, ` up-right, } up-down-right, # horizontal,
  // % left-down, & up-left. ^A ^B ^K ^L ^X: characters 1, 2, 11, 12, 24.
  std::string out;
  for (std::size_t i = 0; i < readable.size(); ++i) {
    const char c = readable[i];
    auto box = [&](char j) {
      out += '\x1b';
      out += '+';
      out += j;
    };
    // A "{" or "^" at the very end has no partner and is copied as it stands. Taking the partner
    // with ++i keeps it from being read as a junction: "{|" is ESC and "|".
    if (c == '{' && i + 1 < readable.size()) {
      out += '\x1b';
      out += readable[++i];
    } else if (c == '^' && i + 1 < readable.size()) {
      // "^K" gives 75 - 64 = 11.
      out += static_cast<char>(readable[++i] - '@');
    } else if (c == '|') {
      box(62);
    } else if (c == '`') {
      box(60);
    } else if (c == '}') {
      box(63);
    } else if (c == '#') {
      box(42);
    } else if (c == '%') {
      box(44);
    } else if (c == '&') {
      box(68);
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace kav::reports
