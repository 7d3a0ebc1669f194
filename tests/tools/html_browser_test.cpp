// The HTML report in a real browser: headless Chromium loads the page kavtool writes for an
// example, renders it to a screenshot and to a PDF without errors, and its own parse of the
// page has the structure the page was written with. The page, the screenshot and the PDF
// stay in the build directory's artefacts/ for a person to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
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

Result Sh(const std::string& cmd, const fs::path& dir) { return kav::testing::Shell(cmd, dir); }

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
    std::string cmd = "timeout 180 chromium --headless --disable-gpu --no-first-run "
                      "--disable-background-networking --disable-component-update "
                      "--disable-sync --user-data-dir='" + profile.string() + "'";
    // Its sandbox refuses to run as root.
    if (::geteuid() == 0) cmd += " --no-sandbox";
    return Sh(cmd + " " + args, tmp_);
  }

  std::unique_ptr<ScratchDir> scratch_;
  fs::path tmp_;
  const fs::path art_ = fs::path(KAV_ARTEFACT_DIR);
};

TEST_F(Browser, RendersTheExampleReportToAScreenshotAndAPdf) {
  const fs::path page = art_ / "FLAT.html";
  const fs::path png = art_ / "FLAT.png";
  const fs::path pdf = art_ / "FLAT.pdf";
  for (const fs::path& p : {page, png, pdf}) fs::remove(p);
  const Result k = Sh(std::string(KAVTOOL_BINARY) + " report '" + KAV_EXAMPLES_DIR +
                          "/FLAT.KIF' '" + page.string() + "'",
                      tmp_);
  ASSERT_EQ(k.code, 0) << k.err;
  const std::string html = Slurp(page);
  const std::string url = "'file://" + page.string() + "'";

  const Result shot = Chromium("shot", "--window-size=1100,3000 --screenshot='" + png.string() +
                                           "' " + url);
  EXPECT_EQ(shot.code, 0) << shot.err;
  EXPECT_EQ(BrowserErrors(shot.err), "") << shot.err;
  const std::string image = Slurp(png);
  ASSERT_GT(image.size(), 24u);
  EXPECT_EQ(image.substr(0, 8), "\x89PNG\r\n\x1a\n");
  auto be32 = [&](std::size_t at) {
    return (static_cast<unsigned char>(image[at]) << 24) |
           (static_cast<unsigned char>(image[at + 1]) << 16) |
           (static_cast<unsigned char>(image[at + 2]) << 8) | static_cast<unsigned char>(image[at + 3]);
  };
  EXPECT_EQ(be32(16), 1100u);
  EXPECT_EQ(be32(20), 3000u);
  // A page of text and charts does not compress to the size of an empty picture.
  EXPECT_GT(image.size(), 50u * 1024) << "the screenshot looks empty";

  const Result print = Chromium("pdf", "--no-pdf-header-footer --print-to-pdf='" +
                                           pdf.string() + "' " + url);
  EXPECT_EQ(print.code, 0) << print.err;
  EXPECT_EQ(BrowserErrors(print.err), "") << print.err;
  const std::string doc = Slurp(pdf);
  EXPECT_TRUE(doc.starts_with("%PDF-"));
  EXPECT_NE(doc.find("%%EOF", doc.size() > 32 ? doc.size() - 32 : 0), std::string::npos);
  // The report's page breaks give several pages.
  EXPECT_GE(Count(doc, "/Type /Page\n") + Count(doc, "/Type /Page "), 3u);

  // The browser's own parse of the page: the same sections, headings and charts.
  const Result dom = Chromium("dom", "--dump-dom " + url);
  EXPECT_EQ(dom.code, 0) << dom.err;
  EXPECT_EQ(BrowserErrors(dom.err), "") << dom.err;
  for (const std::string tag : {"<section>", "<h2>", "<svg ", "<figure ", "<rect class=\"bar"}) {
    EXPECT_GT(Count(html, tag), 0u) << tag;
    EXPECT_EQ(Count(dom.out, tag), Count(html, tag)) << tag;
  }
  EXPECT_EQ(Count(dom.out, "<script"), 0u);
}

}  // namespace
