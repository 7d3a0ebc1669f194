// The HTML report in a real browser: headless Chromium loads the page kavtool writes for an
// example with every section, renders it to screenshots in the light and the dark scheme and
// to PDFs on A4 and Letter without errors, its own parse of the page has the structure the
// page was written with, and at the width of a printed page nothing reaches past its edge.
// The page, the screenshots and the PDFs stay in the build directory's artefacts/ for a
// person to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "tests/support/shell.h"

namespace {

namespace fs = std::filesystem;

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t p = 0; (p = text.find(what, p)) != std::string::npos; p += what.size()) ++n;
  return n;
}

using kav::testing::ScratchDir;
using kav::testing::Slurp;
using Result = kav::testing::ShellResult;

Result Sh(const std::string& cmd, const fs::path& dir) {
  return kav::testing::Shell(cmd, dir);
}

// The lines of the browser's log that report an error of its own. Without a desktop session
// it cannot reach D-Bus, which it logs as errors that say nothing about the page.
std::string BrowserErrors(const std::string& log) {
  std::istringstream in(log);
  std::string line, errors;
  while (std::getline(in, line)) {
    const bool error = line.find(":ERROR:") != std::string::npos ||
                       line.find("Uncaught") != std::string::npos ||
                       line.find("CONSOLE") != std::string::npos;
    if (error && line.find(":ERROR:dbus/") == std::string::npos) errors += line + "\n";
  }
  return errors;
}

class Browser : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v chromium >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "chromium is not on PATH (Debian package chromium; scripts/deps.sh "
                      "installs it as root with KAV_WITH_BROWSER=1): the HTML report was not "
                      "rendered in a browser";
    }
    scratch_ = std::make_unique<ScratchDir>("kav_browser_");
    tmp_ = scratch_->Path();
    ASSERT_FALSE(tmp_.empty());
    fs::create_directories(art_);
  }

  // chromium headless with a profile of its own for this run, and args.
  Result Chromium(const std::string& name, const std::string& args) {
    const fs::path profile = tmp_ / ("profile-" + name);
    std::string cmd =
        "timeout 180 chromium --headless --disable-gpu --no-first-run "
        "--disable-background-networking --disable-component-update "
        "--disable-sync --user-data-dir='" +
        profile.string() + "'";
    // Its sandbox refuses to run as root.
    if (::geteuid() == 0) cmd += " --no-sandbox";
    return Sh(cmd + " " + args, tmp_);
  }

  std::unique_ptr<ScratchDir> scratch_;
  fs::path tmp_;
  const fs::path art_ = fs::path(KAV_ARTEFACT_DIR);
};

// The PNG's width and height.
std::pair<unsigned, unsigned> PngSize(const std::string& image) {
  auto be32 = [&](std::size_t at) {
    return (static_cast<unsigned>(static_cast<unsigned char>(image[at])) << 24) |
           (static_cast<unsigned>(static_cast<unsigned char>(image[at + 1])) << 16) |
           (static_cast<unsigned>(static_cast<unsigned char>(image[at + 2])) << 8) |
           static_cast<unsigned>(static_cast<unsigned char>(image[at + 3]));
  };
  return {be32(16), be32(20)};
}

// The example of a flat to rent with every section selected, its page in the artefacts.
class BrowserExample : public Browser {
 protected:
  void SetUp() override {
    Browser::SetUp();
    if (IsSkipped()) return;
    std::string kif = Slurp(fs::path(KAV_EXAMPLES_DIR) / "FLAT.KIF");
    const std::string own = " RPT RIKACDEgfo ";
    const std::size_t at = kif.find(own);
    ASSERT_NE(at, std::string::npos) << "the example's report settings changed";
    kif.replace(at, own.size(), " RPT RIKACDFEdgfoveX ");
    const fs::path in = tmp_ / "FLAT.KIF";
    { std::ofstream(in, std::ios::binary) << kif; }
    page_ = tmp_ / "FLAT.html";
    const Result k =
        Sh(std::string(KAVTOOL_BINARY) + " report '" + in.string() + "' '" + page_.string() + "'",
           tmp_);
    ASSERT_EQ(k.code, 0) << k.err;
    html_ = Slurp(page_);
    ASSERT_FALSE(html_.empty());
  }
  std::string Url(const fs::path& p) const { return "'file://" + p.string() + "'"; }

  // In the test's own directory: the tests may run at the same time.
  fs::path page_;
  std::string html_;
};

// On screen, light and under a dark colour scheme: both render without errors, and the dark
// one is another picture.
TEST_F(BrowserExample, ScreenshotsLightAndDark) {
  std::string images[2];
  const char* names[2] = {"FLAT.png", "FLAT-dark.png"};
  for (int dark = 0; dark < 2; ++dark) {
    const fs::path png = art_ / names[dark];
    fs::remove(png);
    const Result shot =
        Chromium(dark ? "dark" : "light", std::string(dark ? "--force-dark-mode " : "") +
                                              "--window-size=1100,3000 --screenshot='" +
                                              png.string() + "' " + Url(page_));
    EXPECT_EQ(shot.code, 0) << shot.err;
    EXPECT_EQ(BrowserErrors(shot.err), "") << shot.err;
    images[dark] = Slurp(png);
    ASSERT_GT(images[dark].size(), 24u) << names[dark];
    EXPECT_EQ(images[dark].substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(PngSize(images[dark]), std::make_pair(1100u, 3000u));
    // A page of text, tables and charts does not compress to the size of an empty picture.
    EXPECT_GT(images[dark].size(), 50u * 1024) << names[dark] << " looks empty";
  }
  EXPECT_NE(images[0], images[1]) << "the dark scheme changed nothing";
  fs::copy_file(page_, art_ / "FLAT.html", fs::copy_options::overwrite_existing);

  // The browser's own parse of the page: the same sections, headings, tables and charts.
  const Result dom = Chromium("dom", "--dump-dom " + Url(page_));
  EXPECT_EQ(dom.code, 0) << dom.err;
  EXPECT_EQ(BrowserErrors(dom.err), "") << dom.err;
  for (const std::string tag : {"<section>", "<h2 ", "<table ", "<thead>", "<svg ", "<figure ",
                                "<rect class=\"bar", "<rect class=\"seg", "<a href=\"#"}) {
    EXPECT_GT(Count(html_, tag), 0u) << tag;
    EXPECT_EQ(Count(dom.out, tag), Count(html_, tag)) << tag;
  }
  EXPECT_EQ(Count(dom.out, "<script"), 0u);
}

// On paper: an A4 and a Letter PDF of several pages, and at the width of an A4 page (the
// narrower of the two) with the print stylesheet, no table, chart or text block reaches past
// the page's right edge.
TEST_F(BrowserExample, PrintsOnA4AndLetterWithNothingCut) {
  const struct {
    const char* name;
    const char* size;
    double w, h;  // points
  } papers[] = {{"FLAT-A4.pdf", "A4", 595.3, 841.9}, {"FLAT-Letter.pdf", "letter", 612, 792}};
  for (const auto& paper : papers) {
    SCOPED_TRACE(paper.name);
    // The page leaves the paper to the printer; here it is chosen.
    std::string sized = html_;
    const std::size_t style = sized.find("<style>\n");
    ASSERT_NE(style, std::string::npos);
    sized.insert(style + 8, std::string("@page{size:") + paper.size + "}\n");
    const fs::path in = tmp_ / (std::string(paper.size) + ".html");
    { std::ofstream(in, std::ios::binary) << sized; }
    const fs::path pdf = art_ / paper.name;
    fs::remove(pdf);
    const Result print = Chromium(
        paper.size, "--no-pdf-header-footer --print-to-pdf='" + pdf.string() + "' " + Url(in));
    EXPECT_EQ(print.code, 0) << print.err;
    EXPECT_EQ(BrowserErrors(print.err), "") << print.err;
    const std::string doc = Slurp(pdf);
    EXPECT_TRUE(doc.starts_with("%PDF-"));
    EXPECT_NE(doc.find("%%EOF", doc.size() > 32 ? doc.size() - 32 : 0), std::string::npos);
    const std::size_t box = doc.find("/MediaBox [0 0 ");
    ASSERT_NE(box, std::string::npos);
    double w = 0, h = 0;
    ASSERT_EQ(std::sscanf(doc.c_str() + box, "/MediaBox [0 0 %lf %lf", &w, &h), 2);
    EXPECT_NEAR(w, paper.w, 1.0);
    EXPECT_NEAR(h, paper.h, 1.0);
    EXPECT_GE(Count(doc, "/Type /Page\n") + Count(doc, "/Type /Page "), 5u);
  }

  // The page in a frame as wide as an A4 page's text (210 mm less 12 mm margins on each side,
  // at 96 pixels to the inch), its print rules made to hold on screen, each element measured.
  const fs::path measure = tmp_ / "measure.html";
  {
    std::ofstream(measure, std::ios::binary)
        << "<!DOCTYPE html><html><body style=\"margin:0\">\n"
           "<iframe id=\"f\" src=\"file://"
        << page_.string()
        << "\" style=\"width:703px;height:400000px;border:0\"></iframe>\n"
           "<pre id=\"result\">not measured</pre>\n<script>\n"
           "document.getElementById('f').addEventListener('load', () => {\n"
           "  const d = document.getElementById('f').contentDocument;\n"
           "  for (const sheet of d.styleSheets) for (const rule of sheet.cssRules)\n"
           "    if (rule.media && rule.media.mediaText.includes('print')) rule.media.mediaText = "
           "'all';\n"
           "  const page = d.documentElement.clientWidth;\n"
           "  let out = '', n = 0, cut = 0;\n"
           "  for (const e of d.querySelectorAll('table, svg, pre')) {\n"
           "    const r = e.getBoundingClientRect();\n"
           "    ++n;\n"
           "    if (r.right > page + 0.5 || e.scrollWidth > e.clientWidth + 1) {\n"
           "      ++cut;\n"
           "      const s = e.closest('section');\n"
           "      out += 'CUT ' + e.tagName + ' right ' + r.right + ' in ' +\n"
           "             (s ? s.querySelector('h2,h3').textContent : '') + '\\n';\n"
           "    }\n"
           "  }\n"
           "  document.getElementById('result').textContent =\n"
           "      out + 'page ' + page + ' measured ' + n + ' cut ' + cut + ' end';\n"
           "});\n</script>\n</body></html>\n";
  }
  const Result dom = Chromium("measure",
                              "--allow-file-access-from-files "
                              "--virtual-time-budget=20000 --dump-dom " +
                                  Url(measure));
  EXPECT_EQ(dom.code, 0) << dom.err;
  const std::size_t at = dom.out.find("<pre id=\"result\">");
  ASSERT_NE(at, std::string::npos) << dom.out.substr(0, 2000);
  const std::string result = dom.out.substr(at, dom.out.find("</pre>", at) - at);
  EXPECT_NE(result.find("page 703 measured "), std::string::npos) << result;
  EXPECT_NE(result.find(" cut 0 end"), std::string::npos) << result;
  EXPECT_GT(Count(html_, "<table "), 40u);
}

}  // namespace
