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
  // Until ReleaseText (or the memo's first show), the editor keeps what it
  // shows and a text set meanwhile waits in Text(): laying the lines out is
  // most of what setting them costs, for a memo filled before a first frame
  // that does not show it.
  void HoldText();
  void ReleaseText();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void TakeUserEdit();
  void ShowText();

  std::string text_;
  bool settingText_ = false;
  bool held_ = false;
  bool waiting_ = false;  // text_ is not what the editor shows
};

}  // namespace platform
