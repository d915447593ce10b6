// A panel: a bevelled area with a centred caption that may also hold other
// controls. The caption is a Shift-JIS text the window reads back as shown.
// Screen readers see it as a label with the caption as its text.
#pragma once

#include <QLabel>
#include <string>
#include <string_view>

namespace platform {

class TPanel : public QLabel {
 public:
  TPanel(QWidget* parent, std::string_view sjisCaption);
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view sjis);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string caption_;
};

}  // namespace platform
