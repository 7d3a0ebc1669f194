// Picking a file from the directory listing: scanning, sorting, paging, entering directories
// and the errors of a directory with nothing to list.
#include "tui/pick_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "tui/dir_listing.h"
#include "tui_fixture.h"

namespace kav::tui {
namespace {

namespace fs = std::filesystem;

class PickFileTest : public TuiTest {
 protected:
  PickFileTest() : root_(Dir() + "/list/") { fs::create_directory(root_); }

  void Touch(const std::string& rel) { std::ofstream(root_ + rel).put('x'); }
  void MkDir(const std::string& rel) { fs::create_directories(root_ + rel); }
  void Numbered(int from, int to) {
    for (int i = from; i <= to; ++i) Touch(Numbered(i));
  }
  static std::string Numbered(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%03d.KAV", i);
    return name;
  }

  // Runs the dialog on the keys; true when a file was picked.
  bool Pick(const std::string& pattern, std::string_view keys) {
    Keys(keys);
    return PickFile(*ui, *store, errors, pattern, name_);
  }

  // Place 1..40 of the shown page: its 13 characters, trailing blanks dropped.
  std::string Place(int slot) const {
    const auto [x, y] = PlaceAt(slot);
    std::string s = Cut(y, x + 1, x + DirListing::kShownLen);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  // The place shown selected, 0 when none is.
  int Selected() const {
    for (int slot = 1; slot <= DirListing::kPageLen; ++slot) {
      const auto [x, y] = PlaceAt(slot);
      if (Roles(y, x, x + DirListing::kShownLen, {{Role::MenuSelected, 's'}}) ==
          std::string(DirListing::kEntryBytes, 's'))
        return slot;
    }
    return 0;
  }
  // The listing's top line, between its corners.
  std::string TopLine() const { return Cut(8, 12, 68); }
  static std::string TopFor(const std::string& pattern) {
    const std::string top = " " + pattern.substr(0, 54) + " ";
    std::string line(57, '\xC4');
    line.replace(static_cast<std::size_t>((59 - static_cast<int>(top.size())) / 2 - 1), top.size(),
                 top);
    return line;
  }

  // F4 (the status report) notes the first five places and the top line of the page.
  void WatchPages() {
    actions.on_report = [this] {
      pages_.push_back({Place(1), Place(2), Place(3), Place(4), Place(5)});
      tops_.push_back(TopLine());
    };
  }

  std::string name_ = "unchanged";
  std::string root_;
  std::vector<std::vector<std::string>> pages_;
  std::vector<std::string> tops_;

 private:
  // The screen position of the blank that starts a place.
  static std::pair<int, int> PlaceAt(int slot) {
    return {10 + (slot - 1) % 4 * 14 + 2, 7 + (slot - 1) / 4 + 2};
  }
};

// The first and last place of a page and the place shown selected.
struct Seen {
  std::string first, last;
  int selected;
  bool operator==(const Seen&) const = default;
  friend void PrintTo(const Seen& s, std::ostream* os) {
    *os << s.first << " .. " << s.last << " at " << s.selected;
  }
};

TEST_F(PickFileTest, PagesOfAHundredEntriesMoveByWholeRows) {
  Numbered(1, 99);  // with "../" a hundred entries
  std::vector<Seen> seen;
  std::string bar, top;
  actions.on_report = [&] {
    seen.push_back({Place(1), Place(40), Selected()});
    if (bar.empty()) bar = Row(25);
    if (top.empty()) top = TopLine();
  };
  const int objects = store->ObjectsInUse(), depth = ui->cmds.StackDepth();
  EXPECT_FALSE(Pick(root_ + "*.KAV", "F4 PgDn F4 End F4 Home F4 Esc"));

  // Entry 1 to 40 at first; PgDn selects 41 and shows 5 to 44; End selects 100 (the way up,
  // after the files) and shows 61 to 100; Home selects 1 and shows 1 to 40.
  EXPECT_EQ(seen, (std::vector<Seen>{{"F001.KAV", "F040.KAV", 1},
                                     {"F005.KAV", "F044.KAV", 37},
                                     {"F061.KAV", "../", 40},
                                     {"F001.KAV", "F040.KAV", 1}}));

  EXPECT_EQ(top, TopFor(root_ + "*.KAV"));
  EXPECT_NE(bar.find("ESC-Cancel"), std::string::npos) << bar;
  EXPECT_NE(bar.find("PgDn"), std::string::npos) << bar;

  // Esc: nothing picked, and nothing left behind.
  EXPECT_EQ(ui->cmds.CurCmd(), CmdCancel);
  EXPECT_EQ(name_, "unchanged");
  EXPECT_EQ(store->ObjectsInUse(), objects);
  EXPECT_EQ(ui->windows.Depth(), 1);
  EXPECT_EQ(ui->cmds.StackDepth(), depth);
}

TEST_F(PickFileTest, CursorMovesAndThePageFollows) {
  Numbered(1, 99);
  const std::map<std::string, Cmd> cmd = {{"Left", CmdLeft}, {"Right", CmdRight}, {"Up", CmdUp},
                                          {"Down", CmdDown}, {"PgUp", CmdPgUp},   {"PgDn", CmdPgDn},
                                          {"Home", CmdHome}, {"End", CmdEnd}};
  struct Case {
    std::vector<std::string> keys;
    int current, first;
  };
  const Case cases[] = {
      {{"Left"}, 1, 1},
      {{"Up"}, 1, 1},
      {{"Right"}, 2, 1},
      {{"Down"}, 5, 1},
      {{"PgDn"}, 41, 5},
      {{"PgDn", "Up"}, 37, 5},
      {{"PgDn", "Down"}, 45, 9},
      {{"PgDn", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up"}, 5, 5},
      {{"PgDn", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Left"}, 4, 1},
      {{"PgDn", "PgDn", "PgDn"}, 100, 61},
      {{"End"}, 100, 61},
      {{"End", "Right"}, 100, 61},
      {{"End", "PgUp"}, 60, 57},
      {{"End", "PgUp", "PgUp"}, 20, 17},
      {{"End", "Home"}, 1, 1},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const std::string& k : c.keys) trace += k + " ";
    SCOPED_TRACE(trace);
    DirListing listing(*store);
    ASSERT_EQ(listing.Scan(root_, "*.KAV"), 0);
    ASSERT_EQ(listing.Count(), 100);
    for (const std::string& k : c.keys) listing.Move(cmd.at(k));
    EXPECT_EQ(listing.Current(), c.current);
    EXPECT_EQ(listing.FirstShown(), c.first);
  }
}

// A press on an entry makes it current and a double click opens it; the wheel moves three rows.
TEST_F(PickFileTest, PressesMoveTheCursorAndDoubleClicksOpen) {
  Numbered(1, 30);  // then "../" and "sub/": 32 entries
  MkDir("sub");
  Touch("sub/in.KAV");
  auto at = [](int slot, std::string_view what = "Click") {
    return std::string(what) + "(" + std::to_string(12 + (slot - 1) % 4 * 14 + 1) + "," +
           std::to_string(9 + (slot - 1) / 4) + ")";
  };
  struct Case {
    std::string keys;
    int selected;        // at F4
    const char* picked;  // "" when nothing is
  };
  const Case cases[] = {
      {at(6) + " F4 Esc", 6, ""},
      {at(6) + " " + at(3) + " F4 Esc", 3, ""},
      {"Click(11,10) F4 Esc", 1, ""},  // the frame
      {"Click(70,12) F4 Esc", 1, ""},  // beside the listing
      {"Wheel(+1) F4 Esc", 13, ""},
      {"Wheel(+1) Wheel(-1) F4 Esc", 1, ""},
      {at(7, "DoubleClick"), 0, "F007.KAV"},
      {at(32, "DoubleClick") + " " + at(1, "DoubleClick"), 0, "sub/in.KAV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    int selected = 0;
    actions.on_report = [&] { selected = Selected(); };
    name_ = "unchanged";
    EXPECT_EQ(Pick(root_ + "*.KAV", c.keys), *c.picked != 0);
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(name_, *c.picked ? root_ + c.picked : "unchanged");
    while (console_.KeysLeft()) console_.ReadKey();  // a double click's last release
  }
}

TEST_F(PickFileTest, OnlySubdirectoriesWhenNoFileMatches) {
  MkDir("sub1");
  MkDir("Sub2");
  MkDir(".cache");
  Touch("notes.txt");
  Touch(".hidden.KAV");
  std::vector<std::string> places;
  actions.on_report = [&] {
    for (int slot = 1; slot <= 6; ++slot) places.push_back(Place(slot));
  };
  EXPECT_FALSE(Pick(root_ + "*.KAV", "F4 Esc"));
  // Hidden files are not listed, hidden directories are; in ascending character order.
  EXPECT_EQ(places, (std::vector<std::string>{"../", ".cache/", "Sub2/", "sub1/", "", ""}));
}

TEST_F(PickFileTest, FilesFirstThenDirectoriesEachByName) {
  Touch("b.KAV");
  Touch("B.kav");
  Touch("a.KAV");
  Touch("other.txt");
  MkDir("a.kav");  // a directory whose name matches lists with the directories
  MkDir("z");
  std::vector<std::string> places;
  actions.on_report = [&] {
    for (int slot = 1; slot <= 7; ++slot) places.push_back(Place(slot));
  };
  EXPECT_FALSE(Pick(root_ + "*.kav", "F4 Esc"));
  EXPECT_EQ(places,
            (std::vector<std::string>{"B.kav", "a.KAV", "b.KAV", "../", "a.kav/", "z/", ""}));
}

TEST_F(PickFileTest, NothingToListIsAnInputOutputError) {
  MkDir("empty");
  Touch("plain");
  struct Case {
    std::string pattern, message;
  };
  const Case cases[] = {
      {root_ + "empty/*.KAV", "File not found"},  // only the way up
      {root_ + "missing/*.KAV", "Path not found"},
      {root_ + "plain/*.KAV", "Path not found"},  // a file is no directory
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const int objects = store->ObjectsInUse(), depth = ui->cmds.StackDepth();
    std::string text;
    actions.on_report = [&] { text = Text(); };
    // F4 while the box waits shows what it shows.
    EXPECT_FALSE(Pick(c.pattern, "F4 Esc"));
    EXPECT_NE(text.find(" Input/Output Error "), std::string::npos) << text;
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
    EXPECT_NE(text.find("File: " + c.pattern), std::string::npos) << text;
    EXPECT_EQ(ui->cmds.CurCmd(), CmdCancel);
    EXPECT_EQ(name_, "unchanged");
    EXPECT_EQ(errors.IoResult(), 0);
    EXPECT_EQ(store->ObjectsInUse(), objects);
    EXPECT_EQ(ui->windows.Depth(), 1);
    EXPECT_EQ(ui->cmds.StackDepth(), depth);
  }
}

TEST_F(PickFileTest, AnEnteredDirectoryWithNothingToPickLeadsBackToTheListing) {
  Touch("x.KAV");
  MkDir("only_kif");
  Touch("only_kif/a.KIF");
  std::vector<std::string> texts, tops;
  std::vector<int> selected;
  actions.on_report = [&] {
    texts.push_back(Text());
    selected.push_back(Selected());
    tops.push_back(TopLine());
  };
  // Into only_kif/ (x.KAV, ../, only_kif/): the box, then the listing with only_kif/ current.
  EXPECT_TRUE(Pick(root_ + "*.KAV", "Right Right Enter F4 Esc F4 Home Enter"));
  EXPECT_EQ(name_, root_ + "x.KAV");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0].find("File not found"), std::string::npos) << texts[0];
  EXPECT_NE(texts[0].find("File: " + root_ + "only_kif/*.KAV"), std::string::npos) << texts[0];
  EXPECT_EQ(texts[1].find("File not found"), std::string::npos) << texts[1];
  EXPECT_EQ(selected[1], 3);
  EXPECT_EQ(tops[1], TopFor(root_ + "*.KAV"));
  EXPECT_EQ(errors.IoResult(), 0);
  EXPECT_EQ(ui->windows.Depth(), 1);
}

TEST_F(PickFileTest, LongNamesShowCutAndArePickedWhole) {
  Touch("a_very_long_file_name.KAV");
  Touch("exactly13.KAV");
  MkDir("a_long_directory");
  MkDir("twelve_chars");
  Touch("a_long_directory/inner_file_with_long_name.KAV");
  std::vector<std::vector<std::string>> pages;
  std::vector<std::string> tops;
  actions.on_report = [&] {
    pages.push_back({Place(1), Place(2), Place(3), Place(4), Place(5)});
    tops.push_back(TopLine());
  };
  // The first file, then into the long directory and its one file.
  EXPECT_TRUE(Pick(root_ + "*.KAV", "F4 Enter"));
  EXPECT_EQ(name_, root_ + "a_very_long_file_name.KAV");
  EXPECT_EQ(ui->cmds.CurCmd(), CmdReturn);
  EXPECT_TRUE(Pick(root_ + "*.KAV", "Right Right Right Enter F4 Enter"));
  EXPECT_EQ(name_, root_ + "a_long_directory/inner_file_with_long_name.KAV");

  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0], (std::vector<std::string>{"a_very_long_~", "exactly13.KAV", "../",
                                                "a_long_direc~", "twelve_chars/"}));
  EXPECT_EQ(pages[1], (std::vector<std::string>{"inner_file_w~", "../", "", "", ""}));
  EXPECT_EQ(tops[1], TopFor(root_ + "a_long_directory/*.KAV"));
}

TEST_F(PickFileTest, NamesAreShownConvertedAndPickedByTheirBytes) {
  Touch("bad\x82.KAV");                   // not UTF-8
  Touch("caf\xc3\xa9.KAV");               // e acute: code page 437 has it
  Touch("\xc5\xbdiga_caf\xc3\xa9s.KAV");  // Z caron: it has not; 14 characters
  MkDir("d\xc3\xa9j\xc3\xa0");
  Touch("d\xc3\xa9j\xc3\xa0/in.KAV");
  WatchPages();
  EXPECT_TRUE(Pick(root_ + "*.KAV", "F4 Enter"));
  EXPECT_EQ(name_, root_ + "bad\x82.KAV");
  EXPECT_TRUE(Pick(root_ + "*.KAV", "Right Right Enter"));
  EXPECT_EQ(name_, root_ + "\xc5\xbdiga_caf\xc3\xa9s.KAV");
  EXPECT_TRUE(Pick(root_ + "*.KAV", "Right Right Right Right Enter F4 Enter"));
  EXPECT_EQ(name_, root_ + "d\xc3\xa9j\xc3\xa0/in.KAV");
  ASSERT_EQ(pages_.size(), 2u);
  // Cut by characters, never inside one.
  EXPECT_EQ(pages_[0], (std::vector<std::string>{"bad?.KAV", "caf\x82.KAV", "?iga_caf\x82s.K~",
                                                 "../", "d\x82j\x85/"}));
  EXPECT_EQ(tops_[1], TopFor(root_ + "d\x82j\x85/*.KAV"));
}

TEST_F(PickFileTest, NamesThatTheNameRulesWouldChangeArePickedAsListed) {
  Touch("odd.");
  Touch("two words.KAV");
  EXPECT_TRUE(Pick(root_ + "*", "Enter"));
  EXPECT_EQ(name_, root_ + "odd.");
  EXPECT_TRUE(Pick(root_ + "*", "Right Enter"));
  EXPECT_EQ(name_, root_ + "two words.KAV");
}

TEST_F(PickFileTest, TheWayUpListsTheParentWithTheSameName) {
  MkDir("sub");
  Touch("sub/inner.KAV");
  Touch("sub/inner.txt");
  Touch("top.KAV");
  std::vector<std::string> tops, firsts;
  actions.on_report = [&] {
    tops.push_back(TopLine());
    firsts.push_back(Place(1));
  };
  EXPECT_TRUE(Pick(root_ + "sub/*.KAV", "F4 Right Enter F4 Enter"));
  EXPECT_EQ(name_, root_ + "top.KAV");
  ASSERT_EQ(tops.size(), 2u);
  EXPECT_EQ(tops[0], TopFor(root_ + "sub/*.KAV"));
  EXPECT_EQ(firsts[0], "inner.KAV");
  EXPECT_EQ(tops[1], TopFor(root_ + "*.KAV"));
  EXPECT_EQ(firsts[1], "top.KAV");
}

TEST_F(PickFileTest, TheListingHoldsWhatTheObjectHolds) {
  Numbered(1, 300);
  const int objects = store->ObjectsInUse();
  const std::int64_t size = store->VirtualSize();
  {
    DirListing listing(*store);
    // 4000-byte objects hold 285 entries of 14 bytes after the header.
    EXPECT_EQ(listing.Capacity(), 285);
    EXPECT_EQ(store->ObjectsInUse(), objects + 1);
    EXPECT_EQ(store->VirtualSize(), size + store->MaxObjSize());
    ASSERT_EQ(listing.Scan(root_, "*.KAV"), 0);
    // The files beyond the capacity and the way up are neither stored nor counted.
    EXPECT_EQ(listing.Count(), 285);
    EXPECT_EQ(listing.Name(285), "F285.KAV");
    EXPECT_FALSE(listing.IsDir(285));
  }
  EXPECT_EQ(store->ObjectsInUse(), objects);
  EXPECT_EQ(store->VirtualSize(), size);
}

}  // namespace
}  // namespace kav::tui
