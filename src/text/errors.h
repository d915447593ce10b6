// The program's errors.
//
// Every failure the user is told about is an exception carrying its message as
// Shift-JIS bytes (the messages themselves are in text/messages.h). Handlers
// never catch them; the outermost entry from the window system does, and shows
// the message in the error box.
#pragma once

#include <exception>
#include <memory>
#include <string>

namespace text {

class ProgramError : public std::exception {
 public:
  explicit ProgramError(std::string sjisMessage)
      : message_(std::make_shared<const std::string>(std::move(sjisMessage))) {}
  // The message in Shift-JIS, exactly as the error box shows it (before the
  // full stop the box may add), every byte kept.
  const std::string& Message() const noexcept { return *message_; }
  // The same bytes as a C string (so it ends at a NUL byte of the message).
  const char* what() const noexcept override { return message_->c_str(); }

 private:
  // Shared, so that copying the exception while it is thrown cannot fail.
  std::shared_ptr<const std::string> message_;
};

// A text that is not an integer by the integer-text rule.
class ConvertError : public ProgramError {
  using ProgramError::ProgramError;
};

// File access failures of the settings file.
class FileError : public ProgramError {
  using ProgramError::ProgramError;
};

// A value a control cannot take (tab index, date element, text size); each
// control that refuses one names its own (platform::DateRangeError,
// platform::TabIndexRangeError).
class RangeError : public ProgramError {
  using ProgramError::ProgramError;
};

}  // namespace text
