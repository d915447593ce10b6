// A multi-line edit with both scroll bars. Its text is held as Shift-JIS bytes
// exactly as set (line breaks and undecodable bytes included), so what is
// written back is what was loaded; edits the user makes in it replace that
// text with what the user sees, lines joined by CR LF.
#pragma once

#include <QPlainTextEdit>
#include <string>

namespace platform {

class TMemo : public QPlainTextEdit {
 public:
  explicit TMemo(QWidget* parent);
  const std::string& Text() const { return text_; }
  void SetText(std::string sjis);

 private:
  void TakeUserEdit();

  std::string text_;
  bool settingText_ = false;
};

}  // namespace platform
