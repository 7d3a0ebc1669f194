// Error reporting: internal errors, fatal and non-fatal I/O errors, data input errors of the
// interchange reader, the disk-space warning and the refusal texts of model operations. Every
// message has a fixed window (title, width, height) and fixed wording; where it appears is up
// to the installed display: plain lines on standard output before the screen is open, a
// message box afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kav::app {

// Result of a checking operation: 0 go ahead, 1..23 and 25 refusals, 24 go ahead after a
// confirmed warning.
using ErrCode = std::int16_t;
constexpr ErrCode kGoAhead = 0;
constexpr ErrCode kCycleError = 22;
constexpr ErrCode kConfirmWarning = 24;
// Evaluation without a method: a file can bring a propagation setting that names none.
constexpr ErrCode kNoMethodError = 25;

// The lines of a refusal (1..23, 25); code 22 names the attribute on the cycle.
std::vector<std::string> ErrCodeLines(ErrCode code, std::string_view att_name = {});
// The two lines the verify box shows before an operation that returns 24 goes ahead.
std::vector<std::string> ConfirmWarningLines();

// A file name as a message box shows it: trailing blanks of the field dropped; a name longer
// than room keeps its end, where the name itself is, after "...".
std::string BoxFileName(std::string_view file, int room);

// The accumulator's code of an interchange file refused before it is written: a text holds a
// character that would end its line or the file. The reason text says which and where.
constexpr int kTextRefused = -6;

// The first line of an I/O message ("File not found", "IO error 30", ...); the reason text is
// the second line of codes -3, -5 and -6.
std::string IoMessage(int code);

// Message text (code page 437) as UTF-8, control characters as ^@ .. ^_ and ^?.
std::string Visible(std::string_view text);

// Which kind of box a message is shown in; the screen gives each kind its colours.
enum class BoxKind { kInternal, kError, kWarning };

struct Message {
  std::string title;
  int width = 0;
  int height = 0;
  std::vector<std::string> lines;
  BoxKind kind = BoxKind::kError;
  std::string plain_prefix;  // put before the first line when written as plain text
  // The line of file text that the next line's caret points into, or -1.
  int excerpt = -1;
};

Message InternalErrorMessage(std::string_view tag);
Message FatalIoMessage(int code, std::string_view file, std::string_view reason);
Message IoErrorMessage(int code, std::string_view file, std::string_view reason);
Message DataInputMessage(int kind, std::string_view file, int line_no, std::string_view section,
                         std::string_view line, int column);
Message DiskWarningMessage(char drive);
Message ModelErrorMessage(ErrCode code, std::string_view att_name = {});
// A refusal in words of its own (naming the objects it is about), in the model's " Error "
// window, widened to its longest line.
Message RefusalMessage(std::vector<std::string> lines);

// A message as plain lines of text: control characters as ^M-style escapes (a terminal would
// act on them or hide them), the caret under an excerpt moved so that it still stands under
// the character it names.
void WritePlain(std::ostream& out, const Message& msg);

// Where messages appear.
class MessageDisplay {
 public:
  virtual ~MessageDisplay() = default;
  virtual void Show(const Message& msg) = 0;
  // Waits until the user acknowledges (Esc; F2 and F4 work meanwhile) and closes the message.
  virtual void WaitAck() = 0;
  // The last wait of a fatal stop: Esc only, F4 shows the status report.
  virtual void WaitAbort() = 0;
};

// Before the screen is open: the lines on standard output, and a line read from standard
// input after "Press Enter to continue ... ".
class PlainDisplay : public MessageDisplay {
 public:
  PlainDisplay(std::ostream& out, std::istream& in) : out_(out), in_(in) {}
  void Show(const Message& msg) override;
  void WaitAck() override;
  void WaitAbort() override {}

 private:
  std::ostream& out_;
  std::istream& in_;
};

// What tests see instead of the program stopping.
struct InternalError : std::runtime_error {
  explicit InternalError(const std::string& tag) : std::runtime_error(tag), tag(tag) {}
  std::string tag;
};
struct FatalIoError : std::runtime_error {
  FatalIoError(int code, const std::string& file)
      : std::runtime_error("fatal I/O error " + std::to_string(code) + " on " + file),
        code(code), file(file) {}
  int code;
  std::string file;
};

class Errors {
 public:
  // How the program stops after an internal or fatal error, once the message was shown and
  // acknowledged: the shutdown runs, then the process ends with exit code 1. Tests install a
  // policy that throws instead.
  struct StopPolicy {
    std::function<void()> shutdown;
    std::function<void(int exit_code)> terminate;  // must not return
  };

  explicit Errors(MessageDisplay& plain) : plain_(&plain) {}

  // The display used once the screen is open (a message box).
  void SetScreenDisplay(MessageDisplay& display) { screen_display_ = &display; }
  void SetStopPolicy(StopPolicy policy) { policy_ = std::move(policy); }
  // Tests: internal and fatal errors throw InternalError / FatalIoError, nothing is shown.
  void ThrowOnFatal() { throw_on_fatal_ = true; }

  bool ScreenOpen() const { return screen_open_; }
  void SetScreenOpen(bool open) { screen_open_ = open; }
  bool ErrorFlag() const { return error_flag_; }

  // The I/O error accumulator: file operations leave the first error here and skip their
  // work while it is set.
  std::int16_t IoResult() const { return io_result_; }
  void SetIoResult(int code);  // keeps the first error
  void ClearIoResult() { io_result_ = 0; }
  const std::string& Reason() const { return reason_; }
  // At most 20 characters for codes -3 and -5; the text of code -6 is cut to its box.
  void SetReason(std::string_view reason, std::size_t max = 20) {
    reason_ = std::string(reason.substr(0, max));
  }
  ErrCode RefusalCode() const { return refusal_; }

  // The internal-error assertion: returns when cond holds, else reports tag and stops.
  void IntErr(bool cond, std::string_view tag) {
    if (!cond) InternalFailure(tag);
  }
  [[noreturn]] void InternalFailure(std::string_view tag);
  // Stops with a fatal error for file when code is not 0.
  void FatalIoCheck(int code, std::string_view file) {
    if (code != 0) FatalIoFailure(code, file);
  }
  [[noreturn]] void FatalIoFailure(int code, std::string_view file);
  // The keyboard is gone for good: nothing can be shown or acknowledged any more, so the
  // program stops at once through the shutdown.
  [[noreturn]] void LostInput();
  // Shows the I/O error in the accumulator for file, when there is one, and waits; the
  // accumulator stays as it was.
  void IoErrorReport(std::string_view file);
  void DataInputError(int kind, std::string_view file, int line_no, std::string_view line,
                      int column);
  void DiskWarning(char drive);
  void ModelError(ErrCode code, std::string_view att_name = {});
  void Refusal(std::vector<std::string> lines);

 private:
  MessageDisplay& Display() { return screen_open_ && screen_display_ ? *screen_display_ : *plain_; }
  [[noreturn]] void FatalStop();

  MessageDisplay* plain_;
  MessageDisplay* screen_display_ = nullptr;
  StopPolicy policy_;
  bool throw_on_fatal_ = false;
  bool stopping_ = false;
  bool screen_open_ = false;
  bool error_flag_ = false;
  std::int16_t io_result_ = 0;
  std::string reason_;
  ErrCode refusal_ = 0;
};

}  // namespace kav::app
