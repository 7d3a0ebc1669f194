// Texts, windows and consequences of every failure the program reports.
#include "app/errors.h"

#include <algorithm>
#include <cstdlib>
#include <istream>
#include <ostream>

#include "platform/cp437.h"

namespace kav::app {

namespace {

// Widest box. "File: " takes 6 of these columns, so a name or reason gets at most 68 characters.
constexpr int kMaxBoxWidth = 74;

std::string FileText(std::string_view file) { return BoxFileName(file, kMaxBoxWidth - 6); }

// The width of a box for a file name of text_size characters after "File: ", or a line as long.
int BoxWidth(std::size_t text_size, int minimum) {
  // The 6 is the length of "File: ". With a minimum of 32, a 10-character name gives 32, a
  // 40-character one 46, and 68 or more stops at 74.
  return std::min(std::max(static_cast<int>(text_size) + 6, minimum), kMaxBoxWidth);
}

// These codes have a first line that reads on into the next one, so a line for the reason follows
// it.
bool HasReasonLine(int code) { return code == -3 || code == -5 || code == kTextRefused; }

}  // namespace

namespace {
// Callers cast to unsigned char first: where char is signed, code page 437 characters from 128 up
// would be negative and pass for control characters.
bool IsControl(unsigned char c) { return c < 32 || c == 127; }
}  // namespace

// Message text is code page 437: as plain text it becomes UTF-8, control characters ^@ .. ^_
// and ^?.
std::string Visible(std::string_view text) {
  std::string s;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsControl(c)) {
      s += '^';
      // Flipping bit 6 gives the caret letter: 13 becomes 77, "^M", and 127 becomes 63, "^?".
      s += static_cast<char>(c ^ 0x40);
    } else {
      platform::AppendUtf8(s, platform::Cp437ToUnicode(c));
    }
  }
  return s;
}

namespace {

// The columns Visible(text) takes on a terminal.
std::size_t VisibleWidth(std::string_view text) {
  // One column for each character and one more for the '^' of each control character. The count is
  // made on the code page 437 bytes because the UTF-8 from Visible can take several bytes for one
  // column.
  return text.size() + static_cast<std::size_t>(std::count_if(
                           text.begin(), text.end(),
                           [](char c) { return IsControl(static_cast<unsigned char>(c)); }));
}

// Builds the box shared by fatal and ordinary I/O errors. The caller passes the height, while the
// number of lines follows from the code.
Message IoMessageBox(std::string title, int code, std::string_view file, std::string_view reason,
                     int height) {
  Message m;
  m.title = std::move(title);
  std::string name = FileText(file);
  const std::string_view why = HasReasonLine(code) ? reason.substr(0, kMaxBoxWidth - 6) : "";
  std::string first = IoMessage(code);
  // The first line is measured only together with a reason. The texts of the codes without one
  // have at most 31 characters and fit the minimum of 32.
  m.width = BoxWidth(std::max({name.size(), why.size(), why.empty() ? 0 : first.size()}), 32);
  m.height = height;
  m.lines.push_back(std::move(first));
  // Tests the code, not the text, so an empty reason still takes its line and "File: " stays in
  // third place.
  if (HasReasonLine(code)) m.lines.emplace_back(why);
  m.lines.push_back("File: " + name);
  return m;
}

}  // namespace

std::string BoxFileName(std::string_view bytes, int room) {
  while (!bytes.empty() && bytes.back() == ' ') bytes.remove_suffix(1);
  // Converted before measuring, so that the length compared with the room is that of the text
  // really shown.
  const std::string shown = platform::FileNameShown(bytes);
  const std::string_view file = shown;
  // At least 4, so that "..." is followed by one character or more, and a negative room cannot
  // wrap round to a huge unsigned value.
  const std::size_t fit = static_cast<std::size_t>(std::max(room, 4));
  if (file.size() <= fit) return std::string(file);
  // With room for 68, an 80-character name becomes "..." and its last 65 characters.
  return "..." + std::string(file.substr(file.size() - (fit - 3)));
}

// The leading blanks belong to the wording and place each text within the 40-column window of
// ModelErrorMessage. Codes without a refusal text, such as 0 and 24, give no lines.
std::vector<std::string> ErrCodeLines(ErrCode code, std::string_view att_name) {
  const std::string undefined = "    This operation is undefined for";
  switch (code) {
    case 1: return {"  Maximum number of attributes reached"};
    case 2: return {"    Too many lower-level attributes"};
    case 3: return {"    Maximum number of groups reached"};
    case 4: return {"Maximum number of domain values reached"};
    case 5: return {"   Maximum number of options reached"};
    case 6: return {" Maximum size of option vectors reached"};
    case 7: return {undefined, "    an aggregate attribute/subtree"};
    case 8: return {undefined, "    a basic attribute/subtree"};
    case 9: return {undefined, "    a chain attribute/subtree"};
    case 10: return {undefined, "    a member of a chain"};
    case 11: return {"      Circular chain of attributes"};
    case 12: return {"           Circular operation"};
    case 13: return {"          Incompatible domains"};
    case 14: return {"   Class conflicts with the declared", "   preference order of domain values"};
    case 15: return {"   Incompatible function environments"};
    case 16: return {" Attribute domain is undefined or empty"};
    case 17: return {"Attribute domain has less than 2 values"};
    case 18: return {"Undefined/incomplete lower-level domains"};
    case 19: return {"       Function(s) would be empty"};
    case 20: return {"     Function(s) would be too large"};
    case 21: return {"    Domain type is incompatible with", "    the existing function(s)"};
    case 22: {
      // Cut or padded to 16, which with the 24 characters before it fills the 40 columns exactly.
      std::string name(att_name.substr(0, 16));
      name.resize(16, ' ');
      return {" Unable to evaluate options: There is a", " cycle around attribute " + name};
    }
    case 23: return {"           No options defined"};
    case kNoMethodError:
      return {"  The propagation method is undefined:", "  Choose one in Settings, Propagation"};
    default: return {};
  }
}

std::vector<std::string> ConfirmWarningLines() {
  return {"Domains of lower-level attributes are", "undefined or have less than 2 values"};
}

std::string IoMessage(int code) {
  switch (code) {
    case 2: return "File not found";
    case 3: return "Path not found";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 6: return "Invalid file handle";
    case 12: return "Invalid file access";
    case 15: return "Invalid drive number";
    case 16: return "Cannot remove current directory";
    case 17: return "Cannot rename across drives";
    case 100: return "Disk read error";
    case 101: return "Disk write error";
    case 102: return "File not assigned";
    case 103: return "File not open";
    case 104: return "File not open for input";
    case 105: return "File not open for output";
    case 106: return "Invalid numeric format";
    case 160: return "Printer error";
    case -1: return "Invalid record structure";
    case -2: return "Invalid file format";
    case -3: return "Unable to load file:";
    case -4: return "Unable to delete file";
    case -5: return "Unable to rename file to";
    case kTextRefused: return "Character not allowed in ASCII file:";
    default: return "IO error " + std::to_string(code);
  }
}

Message InternalErrorMessage(std::string_view tag) {
  Message m;
  m.title = " Internal Error ";
  m.width = 20;
  m.height = 1;
  // The box is 20 wide, so a longer tag loses its end here. InternalFailure throws the tag uncut
  // in tests.
  m.lines.emplace_back(tag.substr(0, 20));
  m.kind = BoxKind::kInternal;
  // Plain output leaves out the title, so this prefix is what tells the reader the kind of error
  // there.
  m.plain_prefix = "Internal error: ";
  return m;
}

Message FatalIoMessage(int code, std::string_view file, std::string_view reason) {
  Message m = IoMessageBox(" Fatal Error ", code, file, reason, 2);
  m.kind = BoxKind::kInternal;
  return m;
}

Message IoErrorMessage(int code, std::string_view file, std::string_view reason) {
  return IoMessageBox(" Input/Output Error ", code, file, reason, HasReasonLine(code) ? 3 : 2);
}

Message DataInputMessage(int kind, std::string_view file, int line_no, std::string_view section,
                         std::string_view line, int column) {
  static const char* const kObjects[] = {"attribute", "function", "group", "option"};
  Message m;
  m.title = " Data Input Error ";
  std::string name = FileText(file);
  m.width = BoxWidth(name.size(), 42);
  m.height = 5;
  if (kind == 0) m.lines.emplace_back("Unknown parameter");
  if (kind == 1) m.lines.emplace_back("Invalid parameter value");
  // Kinds 2 to 5 index the table from 0: kind 2 is "attribute", kind 5 "option".
  if (kind >= 2 && kind <= 5) m.lines.push_back(std::string("Unable to create new ") + kObjects[kind - 2]);
  m.lines.push_back("File: " + name);
  m.lines.push_back("Line: " + std::to_string(line_no));
  m.lines.push_back("Sect: " + std::string(section.substr(0, 3)));
  std::string field(line.substr(0, 40));
  field.resize(40, ' ');
  m.excerpt = static_cast<int>(m.lines.size());
  m.lines.push_back(field);
  // Columns count from 1: column 5 puts four blanks before the caret, and 0 or less puts it at the
  // start.
  m.lines.push_back(std::string(std::max(column - 1, 0), ' ') + "^");
  return m;
}

Message DiskWarningMessage(char drive) {
  Message m;
  m.title = " Warning ";
  m.width = 51;
  m.height = 4;
  m.kind = BoxKind::kWarning;
  m.lines = {std::string("Virtual data size larger than free space on disk ") + drive + ":",
             "Further expansion of data may cause \"Disk full\" error", "",
             "See STATUS for details"};
  return m;
}

Message ModelErrorMessage(ErrCode code, std::string_view att_name) {
  Message m;
  m.title = " Error ";
  m.width = 40;
  m.height = 2;
  m.lines = ErrCodeLines(code, att_name);
  return m;
}

Message RefusalMessage(std::vector<std::string> lines) {
  Message m;
  m.title = " Error ";
  m.width = 40;
  for (const std::string& l : lines) m.width = std::max(m.width, static_cast<int>(l.size()));
  // The height must be read before the lines are moved into the message on the next line.
  m.height = static_cast<int>(lines.size());
  m.lines = std::move(lines);
  return m;
}

void WritePlain(std::ostream& out, const Message& msg) {
  for (std::size_t i = 0; i < msg.lines.size(); ++i) {
    const std::string& line = msg.lines[i];
    std::string text = Visible(line);
    // The position of the caret within its line, which is also the number of excerpt characters
    // before the one it names.
    const std::size_t blanks = line.find_first_not_of(' ');
    if (msg.excerpt >= 0 && i == static_cast<std::size_t>(msg.excerpt) + 1 &&
        blanks != std::string::npos) {
      // The caret's blanks stand for the excerpt's characters before the one it names.
      const std::size_t before = VisibleWidth(std::string_view(msg.lines[i - 1]).substr(0, blanks));
      // If the second of two characters before the caret is a control character, they show as
      // three columns, and the caret gets three blanks instead of two.
      text = std::string(before, ' ') + Visible(std::string_view(line).substr(blanks));
    }
    out << (i == 0 ? msg.plain_prefix : "") << text << '\n';
  }
  // The text has to be out before the program waits for an answer or ends.
  out.flush();
}

void PlainDisplay::Show(const Message& msg) { WritePlain(out_, msg); }

void PlainDisplay::WaitAck() {
  out_ << "Press Enter to continue ... ";
  out_.flush();
  std::string line;
  // What was typed is dropped. At end of input getline fails at once, so the wait cannot hang.
  std::getline(in_, line);
}

void Errors::SetIoResult(int code) {
  // Later errors are ignored until ClearIoResult, and a code of 0 changes nothing.
  if (io_result_ == 0) io_result_ = static_cast<std::int16_t>(code);
}

void Errors::InternalFailure(std::string_view tag) {
  error_flag_ = true;
  if (throw_on_fatal_) throw InternalError(std::string(tag));
  // While a stop is already under way nothing more is shown, since the display may be half closed
  // by then.
  if (!stopping_) Display().Show(InternalErrorMessage(tag));
  FatalStop();
}

void Errors::FatalIoFailure(int code, std::string_view file) {
  error_flag_ = true;
  if (throw_on_fatal_) throw FatalIoError(code, std::string(file));
  // The reason comes from the last SetReason, so it has to be set before the failure is raised.
  if (!stopping_) Display().Show(FatalIoMessage(code, file, reason_));
  FatalStop();
}

void Errors::LostInput() {
  error_flag_ = true;
  if (throw_on_fatal_) throw InternalError("Input lost");
  stopping_ = true;
  // Runs even if stopping_ was already set: input can be lost during the wait in FatalStop, which
  // comes before its shutdown. Program::Shutdown keeps count of its steps and repeats none.
  if (policy_.shutdown) policy_.shutdown();
  if (policy_.terminate) policy_.terminate(1);
  std::exit(1);
}

void Errors::FatalStop() {
  // An error raised by the shutdown itself must not start a second shutdown.
  if (!stopping_) {
    stopping_ = true;
    // The wait comes before the shutdown, which closes the windows and with them the message.
    if (screen_open_) Display().WaitAbort();
    if (policy_.shutdown) policy_.shutdown();
  }
  if (policy_.terminate) policy_.terminate(1);
  // Reached when no terminate function is installed or the installed one returns, as the one set
  // by Program does when it has nothing to call.
  std::exit(1);
}

void Errors::IoErrorReport(std::string_view file) {
  if (io_result_ == 0) return;
  // The accumulator is not cleared here. Until the caller does so, further errors are not
  // recorded.
  Display().Show(IoErrorMessage(io_result_, file, reason_));
  Display().WaitAck();
}

void Errors::DataInputError(int kind, std::string_view file, int line_no, std::string_view line,
                            int column) {
  // The section name travels in the reason text, so the reader must set it with SetReason first;
  // the message shows its first 3 characters.
  Display().Show(DataInputMessage(kind, file, line_no, reason_, line, column));
  Display().WaitAck();
}

void Errors::DiskWarning(char drive) {
  Display().Show(DiskWarningMessage(drive));
  Display().WaitAck();
}

void Errors::ModelError(ErrCode code, std::string_view att_name) {
  // Kept for RefusalCode after the box is gone, until the next ModelError replaces it.
  refusal_ = code;
  Display().Show(ModelErrorMessage(code, att_name));
  Display().WaitAck();
}

// Leaves refusal_ alone, as a refusal in its own words has no code.
void Errors::Refusal(std::vector<std::string> lines) {
  Display().Show(RefusalMessage(std::move(lines)));
  Display().WaitAck();
}

}  // namespace kav::app
