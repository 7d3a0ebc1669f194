// The report viewer.
#include "screens/report_viewer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "model/kb_settings.h"
#include "platform/files.h"
#include "reports/report_file.h"
#include "screens/screen_exit.h"
#include "screens/screen_help.h"
#include "store/file_names.h"
#include "tui/input_boxes.h"
#include "tui/screen_frame.h"
#include "tui/text_out.h"

namespace kav::screens {

using tui::MenuId;
using tui::PadLabel;
using tui::Role;

namespace {

constexpr std::uint8_t kAtLeastChar = 242, kAtMostChar = 243, kMoreChar = 4;
// While a pipe has no reader yet, or a reader or device takes nothing.
constexpr std::string_view kWaitStatus = "Waiting for a reader ... ESC gives up";
// No report line is anywhere near this long.
constexpr int kMaxOffset = 30000;

std::string Value(std::string_view text) {
  // A long name loses its beginning and keeps its extension: "LONGREPORT.RPT" is shown as
  // "REPORT.RPT".
  if (text.size() > 10) text = text.substr(text.size() - 10);
  return std::string(10 - text.size(), ' ') + std::string(text);
}

bool IsSpecialFile(const std::string& path) {
  struct stat st{};
  // A path that does not exist gives false and is treated as an ordinary file still to be made.
  // Since stat follows links, a link to a device counts as the device.
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

std::string Trimmed(std::string name) {
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

}  // namespace

ViewerEntries::ViewerEntries(tui::Menus& m)
    : print_to(m.CreEntry('P', PadLabel("P#rint to", 15))),
      height(m.CreEntry('H', PadLabel("H#eight [lines]", 15))),
      width(m.CreEntry('W', PadLabel("W#idth  [chars]", 15))),
      indent(m.CreEntry('I', PadLabel("I#ndent [chars]", 15))),
      controls(m.CreEntry('C', "C#ontrols")),
      epson(m.CreEntry('E', "> E#pson")),
      epson_color(m.CreEntry('C', "># Epson #C#olor")),
      laserjet(m.CreEntry('H', "> H#P LaserJet")),
      ascii(m.CreEntry('A', "> A#SCII")),
      html(m.CreEntry('T', "> H#T#ML")) {}

ReportViewer::ReportViewer(Session& session, ReportMenu& reports)
    : s_(session),
      ui_(session.ui),
      reports_(reports),
      printer_(session.errors, session.start_dir + "KAV.RPT"),
      date_(reports::DateText(reports::kDateTemplate, platform::Today())) {
  // The printer calls this while it has to wait. The function holds a pointer to this viewer, so
  // the viewer must stay where it is in memory as long as printer_ can call it.
  printer_.SetWait([this] { return KeepWaiting(); });
}

bool ReportViewer::KeepWaiting() {
  tui::WrStatus(ui_.out, kWaitStatus);
  // No command is read during the wait, so the text has to be sent to the screen here.
  ui_.out.Flush();
  platform::Console& con = ui_.out.Con();
  // Only Esc counts here; other keys are dropped.
  while (con.KeyPressed()) {
    // False tells the printer to give up. Keys typed after Esc stay unread for the command loop.
    if (con.ReadKey() == platform::KeyEsc) return false;
  }
  // Once the input is gone no Esc can arrive, and the wait would have no end.
  return !con.InputLost();
}

void ReportViewer::BuildMenus() {
  tui::Menus& m = ui_.menus;
  const BarEntries& t = s_.bar;
  // Gives back the entries already made if the table has not been truncated since; otherwise it
  // makes new ones, whose marks and values ShowSettings must then set.
  const ViewerEntries& a = entries_.Make(m);
  m.BeginMenus(3);
  bar_ = m.CreMenu();
  m.PlaceMenu(bar_, 1, 1, platform::kScreenCols);
  settings_ = m.CreMenu();
  controls_ = m.CreMenu();
  m.AddMainMenu(bar_, t.print, MenuId::None, 0, 3);
  m.AddMainMenu(bar_, t.eject, MenuId::None, 0, 3);
  m.AddMainMenu(bar_, t.settings, settings_, 25, 3);
  m.AddMenu(settings_, a.print_to, MenuId::None, 0, true);
  m.AddMenu(settings_, a.height, MenuId::None, 0, true);
  m.AddMenu(settings_, a.width, MenuId::None, 0, true);
  m.AddMenu(settings_, a.indent, MenuId::None, 0, true);
  m.AddMenu(settings_, a.controls, controls_, 14, false);
  // Moves the submenu to the right of where it was attached, so the move has to follow AddMenu.
  m.MoveMenu(controls_, 15, 0);
  m.AddMenu(controls_, a.epson, MenuId::None, 0, false);
  m.AddMenu(controls_, a.epson_color, MenuId::None, 0, false);
  m.AddMenu(controls_, a.laserjet, MenuId::None, 0, false);
  m.AddMenu(controls_, a.ascii, MenuId::None, 0, false);
  m.AddMenu(controls_, a.html, MenuId::None, 0, false);
  m.AddMainMenu(bar_, t.quit, MenuId::None, 0, 3);
}

void ReportViewer::ShowSettings() {
  tui::Menus& m = ui_.menus;
  // Fails if the menus have not been built yet, so BuildMenus has to run before this.
  const ViewerEntries& a = *entries_;
  const reports::PrintSettings& p = printer_.Settings();
  const std::string& dest = p.dest;
  const std::size_t slash = dest.rfind('/');
  // Only the part after the last slash is shown: "/home/KAV.RPT" appears as "KAV.RPT" with three
  // blanks before it.
  m.SetShortcut(a.print_to, Value(slash == std::string::npos ? dest : dest.substr(slash + 1)));
  m.SetShortcutNum(a.height, p.height);
  // The width belongs to the knowledge base, since reports are made to it; the other values are
  // the printer's own.
  m.SetShortcutNum(a.width, s_.kb.settings.width);
  m.SetShortcutNum(a.indent, p.indent);
  static constexpr reports::PrinterType kTypes[] = {
      reports::PrinterType::kEpson, reports::PrinterType::kEpsonColor,
      reports::PrinterType::kLaserJet, reports::PrinterType::kAscii, reports::PrinterType::kHtml};
  // Runs parallel to kTypes: the entry at each index stands for the type at the same index, and
  // the loop's 5 is the length of both. A new type has to be added in all three places.
  const tui::EntryId radios[] = {a.epson, a.epson_color, a.laserjet, a.ascii, a.html};
  for (int i = 0; i < 5; ++i)
    if (kTypes[i] == p.type) m.MarkRadio(controls_, radios[i]);
}

void ReportViewer::DrawLine(int row, const std::string& line) {
  tui::ScreenOutput& out = ui_.out;
  out.GotoXY(1, row);
  out.SetCol(Role::ViewerText);
  // A line holding just one of these marks is for the printer and the section search; on the
  // screen it is an empty row.
  if (line.size() == 1 && (line[0] == reports::mark::kSecStart ||
                           line[0] == reports::mark::kPageBreak ||
                           line[0] == reports::mark::kSecEnd)) {
    out.ClrEol();
    return;
  }
  const int width = s_.kb.settings.width;
  Role role = Role::ViewerText;
  bool under = false, high = false;
  int col = 0;   // the line's visible column, from 0
  int next = 1;  // the next window column not yet drawn
  // Draws one visible character and returns false once the right edge is passed, which ends the
  // line. col advances for characters left of the view too, so with offset_ 10 the column 10 lands
  // at x = 1.
  auto put = [&](std::uint8_t ch) {
    const int c = col++;
    if (c < offset_) return true;
    const int x = c - offset_ + 1;
    if (x > kCols) {
      out.GotoXY(kCols, row);
      out.SetCol(Role::ViewerText);
      // This character does not fit any more. The one already in the last column is overwritten
      // with the sign that the line goes on, so a line that fits exactly keeps its last character.
      out.Out(kMoreChar);
      // Past the last column, so the clearing at the end is left out and the sign survives.
      next = kCols + 1;
      return false;
    }
    out.GotoXY(x, row);
    // Columns count from 0: with a width of 80, columns 0 to 79 have their role and the rest is
    // shown as lying beyond the report's width.
    out.SetCol(c >= width ? Role::ViewerBeyond : role);
    out.Out(ch);
    next = x + 1;
    return true;
  };
  // When both kinds of emphasis are off the role falls back to plain text, not to the colour that
  // was in force before.
  auto emphasis = [&] {
    role = under && high ? Role::ViewerBoth
           : under       ? Role::ViewerUnderline
           : high        ? Role::ViewerHigh
                         : Role::ViewerText;
  };
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto c = static_cast<std::uint8_t>(line[i]);
    // These marks classify the line and take up no column.
    if (c == reports::mark::kTitleLine || c == reports::mark::kHeadLine) continue;
    if (c != reports::mark::kEsc) {
      if (!put(c)) break;
      continue;
    }
    // An escape is followed by a code byte; one at the very end of the line has none and ends the
    // drawing.
    if (++i >= line.size()) break;
    const char code = line[i];
    bool more = true;
    switch (code) {
      case 'U':
      case 'u':
        // The capital letter switches on, the small one off.
        under = code == 'U';
        emphasis();
        break;
      case 'H':
      case 'h':
        high = code == 'H';
        emphasis();
        break;
      case '+':
        // This code takes a further byte that selects the junction; if the line ends first,
        // nothing is drawn.
        if (++i < line.size()) more = put(reports::JunctionBox(line[i]));
        break;
      case '>':
        more = put(kAtLeastChar);
        break;
      case '<':
        more = put(kAtMostChar);
        break;
      case '=':
        more = put(' ');
        break;
      default: {
        // Emphasis goes before colour: while either kind is on, colour codes are read and dropped.
        if (under || high) break;
        switch (code) {
          case 'T':
            role = Role::ViewerSection;
            break;
          case 'S':
            role = Role::ViewerHeader;
            break;
          case 'A':
            role = Role::ViewerAggregate;
            break;
          case 'B':
            role = Role::ViewerBasic;
            break;
          case 'C':
            role = Role::ViewerChain;
            break;
          case 'G':
            role = Role::Good;
            break;
          case 'O':
            role = Role::Bad;
            break;
          case 't':
          case 's':
          case 'a':
          case 'b':
          case 'c':
          case 'g':
          case 'o':
            // Colours do not nest. Any of the closing codes returns to plain text, whichever
            // colour was open.
            role = Role::ViewerText;
            break;
          default:
            break;
        }
        break;
      }
    }
    if (!more) break;
  }
  // With the line scrolled wholly out to the left, next is still 1 and the entire row is cleared.
  // The colour is set first so that the cleared part doesn't take the last character's role.
  if (next <= kCols) {
    out.GotoXY(next, row);
    out.SetCol(Role::ViewerText);
    out.ClrEol();
  }
}

void ReportViewer::Draw() {
  tui::ScreenOutput& out = ui_.out;
  const tui::WinState saved = out.GetWin();
  // From here on rows and columns count from 1 inside the frame. The window before is put back at
  // the end, since other drawing relies on its own coordinates.
  out.Window(2, 3, 1 + kCols, 2 + kRows);
  std::int64_t pos = top_;
  for (int row = 1; row <= kRows; ++row) {
    if (pos < file_.Size()) {
      DrawLine(row, file_.LineAt(pos));
      pos = file_.NextLine(pos);
    } else {
      // Rows after the end of the file are cleared, or lines of the page shown before would
      // remain.
      out.GotoXY(1, row);
      out.SetCol(Role::ViewerText);
      out.ClrEol();
    }
  }
  out.SetWin(saved);
}

namespace {
// The top line of the last page: kRows lines before the end, or the first line.
std::int64_t LastTop(ReportWindow& file) {
  std::int64_t pos = file.Size();
  for (int i = 0; i < ReportViewer::kRows && pos > 0; ++i) pos = file.PrevLine(pos);
  return pos;
}
}  // namespace

void ReportViewer::Scroll(int lines) {
  // At most one of the two loops runs. Search and GoToTitle can put top_ beyond last_top_;
  // scrolling down then does nothing, while scrolling up still works.
  for (; lines > 0 && top_ < last_top_; --lines) top_ = file_.NextLine(top_);
  for (; lines < 0 && top_ > 0; ++lines) top_ = file_.PrevLine(top_);
}

void ReportViewer::LastPage() {
  top_ = last_top_;
  offset_ = 0;
}

void ReportViewer::Search(bool forward) {
  tui::WrStatus(ui_.out, forward ? "Searching next section ..." : "Searching previous section ...");
  auto is_start = [&](std::int64_t pos) {
    return file_.IsControlLine(pos, reports::mark::kSecStart) ||
           file_.IsControlLine(pos, reports::mark::kPageBreak);
  };
  std::int64_t pos = top_;
  bool found = false;
  if (forward) {
    // Starts behind the top line, as a section that already begins there would otherwise be found
    // again and the view would stand still.
    for (pos = file_.NextLine(pos); pos < file_.Size(); pos = file_.NextLine(pos)) {
      if (is_start(pos)) {
        found = true;
        break;
      }
    }
  } else {
    while (pos > 0) {
      pos = file_.PrevLine(pos);
      if (is_start(pos)) {
        found = true;
        break;
      }
    }
  }
  if (found) {
    // The mark's own line becomes the top line, even if less than a full page follows it. The
    // column offset stays.
    top_ = pos;
  } else {
    ui_.out.Beep();
  }
  ui_.cmds.DrawKeyBar();
}

bool ReportViewer::ReadAll(std::string& text) {
  const std::string& path = reports_.Made().path;
  platform::File f;
  std::int64_t size = 0;
  int rc = f.Open(path, false);
  // Each step runs only if the one before succeeded, so rc holds the first error and the message
  // tells about that one.
  if (rc == 0) rc = f.Size(&size);
  if (rc == 0) {
    text.assign(static_cast<std::size_t>(size), '\0');
    // An empty file is a valid, empty text and needs no read.
    if (size > 0) rc = f.Read(text.data(), text.size());
  }
  if (f.IsOpen()) f.Close();
  if (rc != 0) {
    reports::ReportIoError(s_.errors, rc, path);
    return false;
  }
  return true;
}

void ReportViewer::Print() {
  std::string text;
  if (!ReadAll(text)) return;
  tui::WrStatus(ui_.out, "Printing ...");
  // HTML goes its own way because a page can't be appended to the printout before.
  if (printer_.Settings().type == reports::PrinterType::kHtml) {
    PrintHtml(text);
    ui_.cmds.DrawKeyBar();
    return;
  }
  const std::string name = s_.kb.text.Name();
  const std::string desc = s_.kb.text.Desc();
  // The destination stays open as a printer would: a further printout follows the one
  // before, which the status line says until the next key.
  const bool follows = printer_.IsOpen();
  // IsOpen was asked before this call, which may open the destination and so make a first printout
  // look like a further one. If printing fails, the ordinary key bar comes back below.
  if (printer_.Print(text, s_.kb.settings.width, {date_, name, desc}) == 0 && follows) {
    tui::WrStatus(ui_.out, "Printed after the printout before");
    ui_.cmds.SuspendBar();
    return;
  }
  ui_.cmds.DrawKeyBar();
}

void ReportViewer::PrintHtml(const std::string& text) {
  // A page is whole: the destination gets it anew, with ".HTML" when its name has none.
  std::string name = printer_.Settings().dest;
  if (!IsSpecialFile(name)) {
    const std::size_t slash = name.rfind('/');
    // Only a dot after the last slash counts: "/tmp/a.b/page" becomes "/tmp/a.b/page.HTML", while
    // "page.htm" stays. The change is made to the local name; the printer's setting keeps what the
    // user typed.
    if (name.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos)
      name += ".HTML";
  }
  const MadeReport& made = reports_.Made();
  printer_.PrintWhole(
      name, reports::HtmlPage(text, s_.kb.settings.width, made.charts, made.title, made.head));
}

void ReportViewer::PrintTo() {
  std::string name = printer_.Settings().dest;
  if (tui::FileNameBox(ui_, 5, 7, " Print File Name $", name) != tui::CmdReturn) return;
  name = Trimmed(name);
  // A name of blanks only is taken as no answer, and the old destination stays.
  if (name.empty()) return;
  // A device keeps its name; a file gets the default directory, name and extension.
  // An HTML page gets ".HTML" where the name has no extension.
  const bool html = printer_.Settings().type == reports::PrinterType::kHtml;
  if (!IsSpecialFile(name))
    store::MakeFileName(name, s_.start_dir, "KAV", html ? ".HTML" : ".RPT", "DDD");
  printer_.SetDest(name);
  ShowSettings();
}

void ReportViewer::AskSetting(tui::EntryId entry, std::string_view title, int low, int high,
                              int& value) {
  const tui::Menus::Menu& menu = ui_.menus.MenuAt(settings_);
  // The box edits a double, and value is written only at the very end. After a cancel, an
  // unchanged number or one out of range it is as before, so the callers can store it without
  // asking what happened.
  double number = value;
  bool changed = false;
  const int y = menu.y1 + ui_.menus.EntryAt(entry).row + 1;
  if (tui::NumberBox(ui_, menu.x1 + 2, y, 5, 0, title, number, changed) != tui::CmdReturn ||
      !changed) {
    return;
  }
  // Rounded before the range test, so 98.7 becomes 99 and passes an upper bound of 99.
  const long v = std::lround(number);
  if (v < low || v > high) {
    ui_.out.Beep();
    return;
  }
  value = static_cast<int>(v);
}

void ReportViewer::MenuChoice() {
  MenuDialogue(ui_.menus, ui_.cmds, bar_, screen_cmds_, [&](tui::EntryId entry) {
    const ViewerEntries& a = *entries_;
    const BarEntries& t = s_.bar;
    if (entry == t.print) {
      Print();
      // False ends the dialogue, as for Eject and Quit. The settings below return true, so several
      // can be changed in one visit to the menu.
      return false;
    }
    if (entry == t.eject) {
      printer_.Eject();
      return false;
    }
    if (entry == t.quit) {
      // The loop in Run sees this once the dialogue is over and leaves through Leave.
      leave_ = true;
      return false;
    }
    if (entry == a.print_to) {
      PrintTo();
    } else if (entry == a.height) {
      // A copy, since the printer's settings are changed through its setters only.
      int h = printer_.Settings().height;
      AskSetting(entry, " Height $", 0, 999, h);
      printer_.SetHeight(h);
    } else if (entry == a.width) {
      // Copied to an int because AskSetting writes through an int reference and the setting has a
      // smaller type.
      int w = s_.kb.settings.width;
      AskSetting(entry, " Width $", model::kMinReportWidth, model::kMaxReportWidth, w);
      // The view shows the new width once the menus are closed.
      model::SetReportSetting(s_.kb, &model::KbSettings::width, w);
    } else if (entry == a.indent) {
      int i = printer_.Settings().indent;
      AskSetting(entry, " Indent $", 0, 99, i);
      printer_.SetIndent(i);
    } else if (entry == a.epson) {
      printer_.SetType(reports::PrinterType::kEpson);
    } else if (entry == a.epson_color) {
      printer_.SetType(reports::PrinterType::kEpsonColor);
    } else if (entry == a.laserjet) {
      printer_.SetType(reports::PrinterType::kLaserJet);
    } else if (entry == a.ascii) {
      printer_.SetType(reports::PrinterType::kAscii);
    } else if (entry == a.html) {
      printer_.SetType(reports::PrinterType::kHtml);
    }
    // One refresh serves all settings, including the radio mark after a new printer type.
    ShowSettings();
    return true;
  });
}

void ReportViewer::Leave() {
  // The file is closed before it is deleted. DeleteReport also frees the name for the next report.
  file_.Close();
  reports_.DeleteReport();
  window_.reset();
  s_.next = s_.prev;
}

bool ReportViewer::Open() {
  top_ = 0;
  offset_ = 0;
  if (file_.Open(reports_.Made().path) != 0) return false;
  // Worked out once, since the file does not change while it is shown. Scroll and LastPage rely on
  // it.
  last_top_ = LastTop(file_);
  return true;
}

void ReportViewer::GoToTitle(int y) {
  const int row = y - 2;
  if (row < 1 || row > kRows) return;
  std::int64_t pos = top_;
  for (int r = 1; r < row && pos < file_.Size(); ++r) pos = file_.NextLine(pos);
  if (pos >= file_.Size()) return;
  const std::string line = file_.LineAt(pos);
  if (line.empty() || line[0] != reports::mark::kTitleLine) return;
  // If a section or page mark stands directly before the title, the view starts there, at the same
  // line that Search would stop at.
  if (pos > 0) {
    const std::int64_t before = file_.PrevLine(pos);
    if (file_.IsControlLine(before, reports::mark::kSecStart) ||
        file_.IsControlLine(before, reports::mark::kPageBreak))
      pos = before;
  }
  top_ = pos;
}

bool ReportViewer::Move(tui::Cmd cmd) {
  switch (cmd) {
    case tui::CmdPoint:
      GoToTitle(ui_.cmds.Mouse().y);
      return true;
    case tui::CmdUp:
      Scroll(-1);
      return true;
    case tui::CmdDown:
      Scroll(1);
      return true;
    case tui::CmdPgUp:
      // One line less than a page, so that a line of the page before stays in sight.
      Scroll(-(kRows - 1));
      return true;
    case tui::CmdPgDn:
      Scroll(kRows - 1);
      return true;
    case tui::CmdHome:
      top_ = 0;
      offset_ = 0;
      return true;
    case tui::CmdEnd:
      LastPage();
      return true;
    case tui::CmdLeft:
      offset_ = std::max(0, offset_ - 1);
      return true;
    case tui::CmdRight:
      offset_ = std::min(offset_ + 1, kMaxOffset);
      return true;
    case tui::CmdWordLeft:
      offset_ = std::max(0, offset_ - 10);
      return true;
    case tui::CmdWordRight:
      offset_ = std::min(offset_ + 10, kMaxOffset);
      return true;
    case tui::CmdNext:
      Search(true);
      return true;
    case tui::CmdPrevious:
      Search(false);
      return true;
    default:
      // Not a command for the view; Run passes it on to ScreenCmd.
      return false;
  }
}

void ReportViewer::Run(bool /*fresh*/) {
  tui::CommandQueue& cmds = ui_.cmds;
  tui::Menus& menus = ui_.menus;
  const BarEntries& t = s_.bar;
  const tui::CmdState state(cmds);
  const MadeReport& made = reports_.Made();
  tui::ScreenFrame(ui_, window_, made.title, "   ", 0, Dispatcher::LevelText(ScreenId::Report),
                   {});
  // The entries have to exist before their values are set, and the values before the bar is shown.
  BuildMenus();
  ShowSettings();
  menus.ShowBar(bar_);

  cmds.ResetLocCmds();
  alt_.emplace(cmds, std::initializer_list<AltEntries::Binding>{
                         {'Q', t.quit}, {'P', t.print}, {'E', t.eject}, {'S', t.settings}});
  // The commands of the Alt keys are known only after alt_ is made. The same set later ends the
  // menu dialogue in MenuChoice.
  screen_cmds_ = alt_->Cmds() | kScreenCmds;
  cmds.SetCmds(tui::GlobalCmds | screen_cmds_ | tui::ListCmds |
               tui::CmdSet{tui::CmdWordLeft, tui::CmdWordRight, tui::CmdNext, tui::CmdPrevious,
                           tui::CmdCancel, tui::CmdPoint});
  // Fewer than the commands accepted above: the ten-column steps and the mouse are left out here
  // and described in the help instead.
  cmds.SetShown(tui::GlobalCmds | tui::ListCmds |
                tui::CmdSet{tui::CmdPrevious, tui::CmdNext, tui::CmdMenu, tui::CmdCancel});
  alt_->Describe(menus, cmds);
  DescribeKeys(cmds, "Leave the report",
               {{tui::CmdNext, "Next section"},
                {tui::CmdPrevious, "Previous section"},
                {tui::CmdWordLeft, "Ten columns left"},
                {tui::CmdWordRight, "Ten columns right"}});
  cmds.AddHelpKeys(tui::CmdPoint, "Click", "On a section's title: that section");
  cmds.AddHelpKeys(tui::CmdPoint, "Wheel", "Three lines up or down");

  leave_ = false;
  if (!Open()) {
    reports::ReportIoError(s_.errors, file_.Error(), made.path);
    // The loop is skipped, but Leave still runs and returns to the screen before.
    leave_ = true;
  }
  while (!leave_) {
    Draw();
    // Reading goes on while drawing and searching, so an error from either is noticed here, before
    // the next command is awaited.
    if (file_.Error() != 0) {
      reports::ReportIoError(s_.errors, file_.Error(), made.path);
      break;
    }
    cmds.WaitCmd();
    const tui::Cmd cmd = cmds.CurCmd();
    if (Move(cmd)) continue;
    ScreenCmd(cmd, menus, *alt_, [&] { MenuChoice(); }, [&](bool requeue) {
      // Back to the screen the report came from, which carries the command out.
      if (requeue) cmds.PutCmd();
      leave_ = true;
    });
  }
  // Reached by every way out of the loop, after errors too, so the report file does not outlast
  // the viewer.
  Leave();
}

}  // namespace kav::screens
