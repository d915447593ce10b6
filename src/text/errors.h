// The program's errors.
//
// Every failure the user is told about is an exception carrying its message as
// Shift-JIS bytes. Handlers never catch them; the outermost entry from the
// window system does, and shows the message in the error box.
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

// A value a control cannot take (tab index, date element, text size).
class RangeError : public ProgramError {
  using ProgramError::ProgramError;
};

// The error of a date the month grid cannot hold (a year outside 1…9999, a day
// its month lacks): "日付に変換できない値が渡されました".
RangeError DateRangeError();

// The error of a tab index the tab strip does not have (below −1 or not below
// its number of tabs): "タブインデックスが範囲を超えています".
RangeError TabIndexRangeError();

}  // namespace text
